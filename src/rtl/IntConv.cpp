// Integer text conversions. One reader gives sign and magnitude; each width checks its range.
#include "rtl/IntConv.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

#include <limits>

namespace rtl {

namespace {

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // 99 is above both bases, so the caller's single test against the base rejects non-digits,
    // just as it rejects letters in decimal.
    return 99;
}

// Reads the sign and the magnitude; false for any other text or a magnitude beyond 64 bits.
bool ReadInteger(StringView s, bool& negative, uint64_t& magnitude) {
    size_t i = 0;
    negative = false;
    // The sign is taken before the prefix, so "-$1F" reads as -31.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    unsigned base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16, ++i;
    } else if (i < s.size() && (s[i] == u'x' || s[i] == u'X')) {
        base = 16, ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16, i += 2;
    }
    // Nothing left means an empty text, a lone sign or a bare prefix such as "0x".
    if (i >= s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const unsigned d = DigitValue(s[i]);
        if (d >= base) return false;
        // Tested before multiplying, so v cannot wrap. In decimal, with v at 1844674407370955161,
        // a next digit of 5 still fits and 6 is refused.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / base) return false;
        v = v * base + d;
    }
    magnitude = v;
    return true;
}

template <class T> bool TryStrToSigned(StringView s, T& value) {
    bool negative;
    uint64_t m;
    if (!ReadInteger(s, negative, m)) return false;
    constexpr uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<T>::max());
    // The negative side reaches one further: as int32_t, -2147483648 is accepted and 2147483648 is
    // not. That minimum is set directly because its magnitude has no positive T to negate.
    // Hexadecimal does not wrap to negative, so "$FFFFFFFF" fails as int32_t.
    if (negative) {
        if (m > maxPos + 1) return false;
        value = m == maxPos + 1 ? std::numeric_limits<T>::min() : -static_cast<T>(m);
    } else {
        if (m > maxPos) return false;
        value = static_cast<T>(m);
    }
    return true;
}

} // namespace

bool TryStrToInt(StringView s, int32_t& value) { return TryStrToSigned(s, value); }
bool TryStrToInt64(StringView s, int64_t& value) { return TryStrToSigned(s, value); }

bool TryStrToUInt64(StringView s, uint64_t& value) {
    bool negative;
    uint64_t m;
    // A minus sign passes only with zero: "-0" gives 0, "-1" fails.
    if (!ReadInteger(s, negative, m) || (negative && m != 0)) return false;
    value = m;
    return true;
}

void RaiseInvalidInteger(StringView s) { throw EConvertError(Format(SInvalidInteger, {s})); }

int32_t StrToInt(StringView s) {
    int32_t v;
    if (!TryStrToInt(s, v)) RaiseInvalidInteger(s);
    return v;
}

int64_t StrToInt64(StringView s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) RaiseInvalidInteger(s);
    return v;
}

uint64_t StrToUInt64(StringView s) {
    uint64_t v;
    if (!TryStrToUInt64(s, v)) RaiseInvalidInteger(s);
    return v;
}

namespace {

// The decimal digits of a magnitude, with a '-' before them when asked.
String Digits(uint64_t v, bool negative) {
    // Filled from the end, lowest digit first; the 20 digits of the largest uint64_t and a sign
    // fit in 24.
    char16_t buf[24];
    char16_t* p = buf + 24;
    do {
        *--p = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) *--p = u'-';
    return String(p, buf + 24);
}

} // namespace

String UIntToStr(uint64_t v) { return Digits(v, false); }

String IntToStr(int64_t v) {
    // Negating as unsigned gives the right magnitude even for the lowest int64_t,
    // 9223372036854775808, where signed negation would overflow.
    return v >= 0 ? Digits(static_cast<uint64_t>(v), false) : Digits(0 - static_cast<uint64_t>(v), true);
}

} // namespace rtl

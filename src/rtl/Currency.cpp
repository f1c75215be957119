// Currency text conversions, exact in decimal: the digits are scaled by moving the decimal point,
// never by multiplying a binary float, so "0.1" is exactly 1000 ten-thousandths.
#include "rtl/Currency.h"

#include "rtl/FloatConv.h"
#include "rtl/IntConv.h"

#include <limits>

namespace rtl {

bool Currency::TryFromInt64(int64_t whole, Currency& value) noexcept {
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / Scale;
    if (whole > limit || whole < -limit) return false;
    value = FromRaw(whole * Scale);
    return true;
}

namespace {

// Appends a decimal digit to an unsigned magnitude unless it would pass `limit`.
bool PushDigit(uint64_t& v, unsigned digit, uint64_t limit) {
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
    return true;
}

} // namespace

bool TryStrToCurr(StringView s, Currency& value, const TFormatSettings& fs) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == u' ') ++i;
    while (n > i && s[n - 1] == u' ') --n;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';

    std::string digits; // the significant digits, leading zeros dropped
    int64_t fractionDigits = 0;
    bool anyDigit = false, seenSeparator = false;
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (seenSeparator) ++fractionDigits;
            if (c != u'0' || !digits.empty()) digits.push_back(static_cast<char>(c));
        } else if (c == fs.DecimalSeparator && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    // The exponent stops counting once it reaches kExponentCap. No text holds that many digits,
    // so with the fraction's digits taken off, such an exponent still puts every digit beyond the
    // range (or, negative, below the last decimal) exactly as the whole exponent would: the
    // result is the same range error or zero.
    constexpr int64_t kExponentCap = 100'000'000'000'000'000;
    int64_t exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) expNegative = s[i++] == u'-';
        const size_t first = i;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i)
            if (exponent < kExponentCap) exponent = exponent * 10 + (s[i] - u'0');
        if (i == first) return false;
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return false;

    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t raw = 0;
    if (!digits.empty()) {
        // The amount is digits × 10^shift ten-thousandths; a negative shift cuts digits off. The
        // counts are 64-bit and each far below 2^62, so `shift` and `kept` are exact.
        const int64_t count = static_cast<int64_t>(digits.size());
        const int64_t shift = exponent - fractionDigits + 4;
        const int64_t kept = count + shift;
        if (kept > 19) return false;
        for (int64_t d = 0; d < kept; ++d) {
            const unsigned digit =
                d < count ? static_cast<unsigned>(digits[static_cast<size_t>(d)] - '0') : 0u;
            if (!PushDigit(raw, digit, limit)) return false;
        }
        if (kept >= 0 && kept < count) {
            const char first = digits[static_cast<size_t>(kept)];
            bool beyondHalf = false;
            for (size_t d = static_cast<size_t>(kept) + 1; d < digits.size() && !beyondHalf; ++d)
                beyondHalf = digits[d] != '0';
            if (first > '5' || (first == '5' && (beyondHalf || (raw & 1) != 0))) {
                if (raw == limit) return false;
                ++raw;
            }
        }
    }
    value = Currency::FromRaw(negative ? static_cast<int64_t>(0 - raw) : static_cast<int64_t>(raw));
    return true;
}

Currency StrToCurr(StringView s, const TFormatSettings& fs) {
    Currency c;
    if (!TryStrToCurr(s, c, fs)) RaiseInvalidFloat(s);
    return c;
}

String CurrToStr(Currency value, const TFormatSettings& fs) {
    const int64_t raw = value.Raw();
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    String text = raw < 0 ? u"-" : u"";
    text += UIntToStr(magnitude / Currency::Scale);
    unsigned fraction = static_cast<unsigned>(magnitude % Currency::Scale);
    if (fraction != 0) {
        char16_t buf[4];
        int len = 4;
        for (int k = 3; k >= 0; --k, fraction /= 10) buf[k] = static_cast<char16_t>(u'0' + fraction % 10);
        while (buf[len - 1] == u'0') --len;
        text.push_back(fs.DecimalSeparator);
        text.append(buf, static_cast<size_t>(len));
    }
    return text;
}

} // namespace rtl

// Floating-point text conversions. Digits come from the standard library's exact conversions
// (std::to_chars and std::from_chars), so results never depend on the C library's locale.
#include "rtl/FloatConv.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rtl {

String FloatToStrGeneral(double value, int precision, const TFormatSettings& fs) {
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
    if (value == 0) return u"0";
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;

    // d.ddddde±XX, correctly rounded to `precision` significant digits. The shortest text that
    // reads back as the value is quicker to make; when it has no more digits than asked for, it
    // is that rounding already (the value lies within half a unit of its last binary place of
    // it, far less than half a step of the decimal digits asked for, up to 15).
    char buf[40];
    const double magnitude = std::fabs(value);
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    int shortestDigits = 0;
    for (const char* q = buf; q < res.ptr && *q != 'e'; ++q) shortestDigits += *q != '.';
    if (shortestDigits > precision || precision > 15)
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision - 1);
    char digits[20];
    int k = 0;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    int exp10 = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    while (k > 1 && digits[k - 1] == '0') --k; // drop trailing zeros
    const int E = exp10 + 1;                   // value = 0.d1d2...dk × 10^E

    String out;
    out.reserve(k + 8);
    if (value < 0) out.push_back(u'-');
    if (E > precision || E < -3) {
        out.push_back(static_cast<char16_t>(digits[0]));
        if (k > 1) {
            out.push_back(fs.DecimalSeparator);
            for (int i = 1; i < k; ++i) out.push_back(static_cast<char16_t>(digits[i]));
        }
        out.push_back(u'E');
        int e = E - 1;
        if (e < 0) out.push_back(u'-'), e = -e;
        char eb[8];
        const auto er = std::to_chars(eb, eb + sizeof eb, e);
        for (const char* q = eb; q < er.ptr; ++q) out.push_back(static_cast<char16_t>(*q));
    } else if (E <= 0) {
        out.push_back(u'0');
        out.push_back(fs.DecimalSeparator);
        out.append(static_cast<size_t>(-E), u'0');
        for (int i = 0; i < k; ++i) out.push_back(static_cast<char16_t>(digits[i]));
    } else {
        for (int i = 0; i < E; ++i) out.push_back(i < k ? static_cast<char16_t>(digits[i]) : u'0');
        if (k > E) {
            out.push_back(fs.DecimalSeparator);
            for (int i = E; i < k; ++i) out.push_back(static_cast<char16_t>(digits[i]));
        }
    }
    return out;
}

namespace {

// Checks the grammar and copies the number into `out` as plain C-locale text without its sign.
// Returns false for text that is no number; `decimalExponent` estimates the magnitude's power of
// ten, to tell an overflow from an underflow.
// Where NormalizeNumber writes: the text is never longer than its input.
struct NumberText {
    char* data;
    size_t size = 0;
    void push_back(char c) { data[size++] = c; }
};

bool NormalizeNumber(StringView s, char16_t separator, NumberText& out, bool& negative,
                     int64_t& decimalExponent) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == u' ') ++i;
    while (n > i && s[n - 1] == u' ') --n;
    negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int64_t digits = 0, leadingIntDigits = 0, zerosAfterPoint = 0;
    bool seenSeparator = false, seenNonZero = false;
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            if (c != u'0') seenNonZero = true;
            if (!seenSeparator && seenNonZero) ++leadingIntDigits;
            if (seenSeparator && !seenNonZero) ++zerosAfterPoint;
            out.push_back(static_cast<char>(c));
        } else if (c == separator && !seenSeparator && digits > 0) { // among or after the digits
            seenSeparator = true;
            out.push_back('.');
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    // The exponent stops counting at kExponentCap, beyond the digits any text holds, so that it
    // still outweighs the zeros after the point as the whole exponent would.
    constexpr int64_t kExponentCap = 100'000'000'000'000'000;
    int64_t exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        out.push_back('e');
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            out.push_back(static_cast<char>(s[i++]));
        }
        const size_t firstDigit = i;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            out.push_back(static_cast<char>(s[i]));
            if (exponent < kExponentCap) exponent = exponent * 10 + (s[i] - u'0');
        }
        if (i == firstDigit) return false;
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return false;
    decimalExponent = (leadingIntDigits > 0 ? leadingIntDigits : -zerosAfterPoint) + exponent;
    return true;
}

template <class F> bool TryTextToFloatImpl(StringView s, F& value, const TFormatSettings& fs) {
    char small[64]; // number texts are short: no allocation for them
    std::string large;
    if (s.size() > sizeof small) large.resize(s.size());
    NumberText text{s.size() > sizeof small ? large.data() : small};
    bool negative;
    int64_t decimalExponent;
    if (!NormalizeNumber(s, fs.DecimalSeparator, text, negative, decimalExponent)) return false;
    F v{};
    const auto res = std::from_chars(text.data, text.data + text.size, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        v = decimalExponent > 0 ? std::numeric_limits<F>::infinity() : F(0);
    } else if (res.ec != std::errc() || res.ptr != text.data + text.size) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

bool TryTextToFloat(StringView s, double& value, const TFormatSettings& fs) {
    return TryTextToFloatImpl(s, value, fs);
}

bool TryTextToFloat(StringView s, long double& value, const TFormatSettings& fs) {
    return TryTextToFloatImpl(s, value, fs);
}

void RaiseInvalidFloat(StringView s) { throw EConvertError(Format(SInvalidFloat, {s})); }

double StrToFloat(StringView s, const TFormatSettings& fs) {
    double v;
    if (!TryTextToFloat(s, v, fs)) RaiseInvalidFloat(s);
    return v;
}

long double StrToExtended(StringView s, const TFormatSettings& fs) {
    long double v;
    if (!TryTextToFloat(s, v, fs)) RaiseInvalidFloat(s);
    return v;
}

} // namespace rtl

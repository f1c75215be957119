// The locale-independent text forms of field values and the conversions into a field's kind.
#include "data/detail/ValueText.h"

#include "data/DataMessages.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatConv.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Iso8601.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace data::detail {

using rtl::Currency;
using rtl::TDateTime;

// Groups the field types by how their values are held and converted; ValueText, TryTextToValue and
// TryVariantToValue all branch on the result. ftBCD shares the Currency kind with ftCurrency,
// while ftFMTBcd is Decimal, whose values stay text.
TFieldKind FieldKindOf(TFieldType type) noexcept {
    switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftOraClob:
    case ftGuid:
    case ftOraInterval:
    case ftTimeStampOffset: return TFieldKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return TFieldKind::Integer;
    case ftBoolean: return TFieldKind::Boolean;
    case ftFloat:
    case ftExtended: return TFieldKind::Float;
    case ftSingle: return TFieldKind::Single;
    case ftCurrency:
    case ftBCD: return TFieldKind::Currency;
    case ftFMTBcd: return TFieldKind::Decimal;
    case ftDate: return TFieldKind::Date;
    case ftTime: return TFieldKind::Time;
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp: return TFieldKind::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return TFieldKind::Bytes;
    case ftVariant: return TFieldKind::Variant;
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftInterface:
    case ftIDispatch:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject: return TFieldKind::Unsupported;
    }
    // Every type has its case above (a new one without a case does not compile: -Werror=switch);
    // this is only for a number outside the enumeration.
    return TFieldKind::Unsupported;
}

// Both bounds are inclusive. The type is expected to be of the Integer kind; any other type
// silently gets the 32-bit range of the default case.
void IntegerRange(TFieldType type, int64_t& low, int64_t& high) noexcept {
    switch (type) {
    case ftSmallint: low = INT16_MIN, high = INT16_MAX; break;
    case ftWord: low = 0, high = UINT16_MAX; break;
    case ftLongWord: low = 0, high = UINT32_MAX; break;
    case ftShortint: low = INT8_MIN, high = INT8_MAX; break;
    case ftByte: low = 0, high = UINT8_MAX; break;
    case ftLargeint: low = INT64_MIN, high = INT64_MAX; break;
    default: low = INT32_MIN, high = INT32_MAX; break; // ftInteger, ftAutoInc
    }
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------
namespace {

// to_chars without a precision writes the fewest digits that read back as the same value of type
// F. That is why float has its own instance: 0.1f gives "0.1", but widened to double first it
// would give "0.10000000149011612".
template <class F> String ShortestText(F value) {
    // NaN and the infinities get fixed spellings, which TryReadFloat accepts in any letter case.
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
    // The shortest form of a double takes at most 24 characters, so the buffer can't run out and
    // r.ec needs no test.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return rtl::AsciiToString(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

String Digits(const char* format, int a, int b, int c) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, format, a, b, c);
    return rtl::AsciiToString(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

// Appends v in exactly `width` decimal digits (0 <= v < 10^width).
void PutDigits(String& s, int v, int width) {
    const size_t at = s.size();
    s.resize(at + static_cast<size_t>(width));
    // Fills from the right, taking the last digit of v each time, so unused places on the left
    // become zeros: v = 7 with width 2 gives "07".
    for (int i = width - 1; i >= 0; --i, v /= 10)
        s[at + static_cast<size_t>(i)] = static_cast<char16_t>(u'0' + v % 10);
}

// YYYY-MM-DD; years outside 0..9999 (no date-time holds one) through the general formatter.
String DateDigits(const rtl::TDateTimeParts& p) {
    // Keeps PutDigits within its precondition: four digits for the year, two each for month and
    // day.
    if (p.Year < 0 || p.Year > 9999 || p.Month < 0 || p.Month > 99 || p.Day < 0 || p.Day > 99)
        return Digits("%04d-%02d-%02d", p.Year, p.Month, p.Day);
    String s;
    // Room for the longest text DateTimeText builds on this string: 10 for the date, 1 for the
    // blank and 12 for "hh:mm:ss.zzz".
    s.reserve(23);
    PutDigits(s, p.Year, 4);
    s += u'-';
    PutDigits(s, p.Month, 2);
    s += u'-';
    PutDigits(s, p.Day, 2);
    return s;
}

String TimePart(const rtl::TDateTimeParts& p) {
    String s = Digits("%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    // The fraction appears only when it isn't zero: "12:30:05" but "12:30:05.250". The two zeros
    // fill Digits' fixed parameters; snprintf ignores arguments its format doesn't use.
    if (p.MilliSecond != 0) s += Digits(".%03d", p.MilliSecond, 0, 0);
    return s;
}

} // namespace

String FloatText(double value) { return ShortestText(value); }
String SingleText(float value) { return ShortestText(value); }

String DateText(TDateTime value) { return DateDigits(rtl::DecodeDateTime(value)); }

String TimeText(TDateTime value) { return TimePart(rtl::DecodeDateTime(value)); }

String DateTimeText(TDateTime value) {
    // Decoded once for both halves, so date and time come from the same parts.
    const auto p = rtl::DecodeDateTime(value);
    return DateDigits(p) + u' ' + TimePart(p);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------
namespace {

char16_t LowerAscii(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Only text is folded, so lower must already be in lower case; a capital letter in it would never
// match.
bool EqualsAsciiNoCase(StringView text, std::u16string_view lower) noexcept {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lower[i]) return false;
    return true;
}

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

} // namespace

// Reads the special spellings ShortestText writes and leaves ordinary numbers to the rtl reader
// with invariant settings, so the user's locale has no say.
bool TryReadFloat(StringView text, double& value) {
    StringView t = text;
    double sign = 1;
    if (!t.empty() && (t[0] == u'-' || t[0] == u'+')) {
        sign = t[0] == u'-' ? -1 : 1;
        t.remove_prefix(1);
    }
    // The size test is true only if no sign was removed, so "+nan" and "-nan" aren't taken here
    // and go on to the general reader.
    if (EqualsAsciiNoCase(t, u"nan") && sign > 0 && t.size() == text.size()) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // A sign is allowed here: "-INF" gives minus infinity, "inf" and "+inf" plus infinity.
    if (EqualsAsciiNoCase(t, u"inf")) {
        value = sign * std::numeric_limits<double>::infinity();
        return true;
    }
    // Passes the original text, not t, because the sign has been cut off t.
    return rtl::TryTextToFloat(text, value, rtl::TFormatSettings::Invariant());
}

bool TryReadBoolean(StringView text, bool& value) {
    // The comma expression assigns value and then returns true. The words match in any letter
    // case; numbers other than 1 and 0 are refused.
    if (EqualsAsciiNoCase(text, u"true") || text == u"1") return value = true, true;
    if (EqualsAsciiNoCase(text, u"false") || text == u"0") return value = false, true;
    return false;
}

bool TryReadDateTime(StringView text, TDateTime& value) {
    if (text.empty()) return false;
    String iso;
    // A colon at index 2 tells "12:30" from a date such as "2024-05-01". The hour needs two
    // digits, so "9:30" isn't taken as a time.
    if (text.size() >= 5 && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == u':') {
        // A time alone: the time of day on day 0.
        iso = u"1899-12-30T";
        // "12:30:05" becomes "1899-12-30T12:30:05", which the ISO 8601 reader below can take as a
        // full date-time.
        iso += text;
    } else {
        iso = String(text);
        // The blank between date and time stands where ISO 8601 writes 'T'.
        if (iso.size() > 10 && iso[10] == u' ') iso[10] = u'T';
    }
    return rtl::TryISO8601ToDate(iso, value, true);
}

// Checks the form only and converts nothing. An optional sign, digits with at most one point and
// an optional exponent are accepted: "5.", ".5" and "-1.25e-3" pass; blanks, "." and "1e" don't.
bool IsDecimalText(StringView text) noexcept {
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    size_t digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so one on either side is enough.
    if (digits == 0) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over, such as a second point or a trailing blank, makes the text invalid.
    return i == n;
}

// ---------------------------------------------------------------------------------------------
// Values of a field type
// ---------------------------------------------------------------------------------------------
String ValueText(TFieldType type, const TVariant& value) {
    if (value.IsNull()) return String();
    switch (FieldKindOf(type)) {
    case TFieldKind::Date:
        // A date field's text leaves out the time of day, and a time field's text below leaves out
        // the date. Values of another variant type, and all other kinds, go to VarToStr.
        if (value.VarType() == TVarType::DateTime) return DateText(value.AsDateTime());
        break;
    case TFieldKind::Time:
        if (value.VarType() == TVarType::DateTime) return TimeText(value.AsDateTime());
        break;
    default: break;
    }
    return VarToStr(value);
}

namespace {

// Takes the date-time apart and encodes it again at midnight, so the time of day is dropped. On
// failure value is left as it was.
bool DatePart(TDateTime in, TVariant& value) {
    const auto p = rtl::DecodeDateTime(in);
    TDateTime d;
    if (!rtl::TryEncodeDateTime(p.Year, p.Month, p.Day, 0, 0, 0, 0, d)) return false;
    value = d;
    return true;
}

// An overload of the TimePart that writes text; this one yields a value. The time is put on
// 1899-12-30, the day TryReadDateTime gives a time alone, so equal times are equal values whatever
// date they came with.
bool TimePart(TDateTime in, TVariant& value) {
    const auto p = rtl::DecodeDateTime(in);
    TDateTime t;
    if (!rtl::TryEncodeDateTime(1899, 12, 30, p.Hour, p.Minute, p.Second, p.MilliSecond, t)) return false;
    value = t;
    return true;
}

// Bytes are held as text with one code unit per byte, so each unit must fit in 8 bits: U+00E9
// passes, U+20AC doesn't.
bool IsByteText(StringView text) noexcept {
    for (char16_t c : text)
        if (c > 0xFF) return false;
    return true;
}

} // namespace

// Converts by the field's kind and assigns value only on success; a false return leaves it
// untouched.
bool TryTextToValue(TFieldType type, StringView text, TVariant& value) {
    const TFieldKind kind = FieldKindOf(type);
    // Must come before the test for empty text: here an empty text stays an empty string, while
    // for the kinds below it means null.
    if (kind == TFieldKind::Text || kind == TFieldKind::Variant) {
        value = String(text);
        return true;
    }
    // Tested before the empty text too, so an unsupported type refuses even that.
    if (kind == TFieldKind::Unsupported) return false;
    if (text.empty()) {
        value = TVariant();
        return true;
    }
    switch (kind) {
    case TFieldKind::Integer: {
        int64_t v, low, high;
        IntegerRange(type, low, high);
        // The order matters: v is compared only once the parse has succeeded. "300" parses but is
        // refused for ftByte, whose range ends at 255.
        if (!rtl::TryStrToInt64(text, v) || v < low || v > high) return false;
        value = v;
        return true;
    }
    case TFieldKind::Boolean: {
        bool b;
        if (!TryReadBoolean(text, b)) return false;
        value = b;
        return true;
    }
    case TFieldKind::Float: {
        double d;
        if (!TryReadFloat(text, d)) return false;
        value = d;
        return true;
    }
    case TFieldKind::Single: {
        double d;
        if (!TryReadFloat(text, d)) return false;
        // Casting a finite double beyond float's range is undefined, so 1e39 is refused here.
        // Infinities and NaN skip the test, because float can hold them.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
        value = static_cast<float>(d);
        return true;
    }
    case TFieldKind::Currency: {
        Currency c;
        if (!rtl::TryStrToCurr(text, c, rtl::TFormatSettings::Invariant())) return false;
        value = c;
        return true;
    }
    case TFieldKind::Decimal:
        // The number is kept as its text, so no digit is lost to rounding.
        if (!IsDecimalText(text)) return false;
        value = String(text);
        return true;
    case TFieldKind::Date:
    case TFieldKind::Time:
    case TFieldKind::DateTime: {
        TDateTime dt;
        if (!TryReadDateTime(text, dt)) return false;
        // The whole text must be readable first, then the part the field doesn't hold is dropped:
        // "2024-05-01 12:30" in a date field becomes that day at midnight.
        if (kind == TFieldKind::Date) return DatePart(dt, value);
        if (kind == TFieldKind::Time) return TimePart(dt, value);
        value = dt;
        return true;
    }
    case TFieldKind::Bytes:
        if (!IsByteText(text)) return false;
        value = String(text);
        return true;
    default: return false;
    }
}

// A variant that already has the field's own type is taken over directly, with a range test for
// integers; other pairs go through the variant's text and TryTextToValue. As there, value changes
// only on success.
bool TryVariantToValue(TFieldType type, const TVariant& in, TVariant& value) {
    // Null comes before the kind is looked at, so even an unsupported type accepts it.
    if (in.IsNull()) {
        value = TVariant();
        return true;
    }
    const TFieldKind kind = FieldKindOf(type);
    const TVarType vt = in.VarType();
    switch (kind) {
    case TFieldKind::Variant: value = in; return true;
    case TFieldKind::Unsupported: return false;
    case TFieldKind::Integer:
        if (vt == TVarType::Integer) {
            int64_t low, high;
            IntegerRange(type, low, high);
            // Refused at once, without trying the text form.
            if (in.AsInteger() < low || in.AsInteger() > high) return false;
            value = in;
            return true;
        }
        break;
    case TFieldKind::Float:
        if (vt == TVarType::Double) return value = in, true;
        // Widening directly keeps the float's exact value: 0.1f becomes 0.10000000149011612.
        if (vt == TVarType::Single) return value = static_cast<double>(in.AsSingle()), true;
        break;
    case TFieldKind::Single:
        // A Double isn't cast here; it takes the text path at the end, where TryTextToValue checks
        // it against float's range.
        if (vt == TVarType::Single) return value = in, true;
        break;
    case TFieldKind::Boolean:
        if (vt == TVarType::Boolean) return value = in, true;
        break;
    case TFieldKind::Currency:
        if (vt == TVarType::Currency) return value = in, true;
        break;
    case TFieldKind::Date:
        if (vt == TVarType::DateTime) return DatePart(in.AsDateTime(), value);
        break;
    case TFieldKind::Time:
        if (vt == TVarType::DateTime) return TimePart(in.AsDateTime(), value);
        break;
    case TFieldKind::DateTime:
        if (vt == TVarType::DateTime) return value = in, true;
        break;
    case TFieldKind::Text:
    case TFieldKind::Decimal:
    case TFieldKind::Bytes:
        // Text isn't simply copied, because Decimal and Bytes fields still need their checks in
        // TryTextToValue.
        if (vt == TVarType::Text) return TryTextToValue(type, in.AsString(), value);
        break;
    }
    // Reached when the variant's type differs from the field's: an Integer 1 for a Boolean field
    // becomes "1", which TryReadBoolean reads as true.
    return TryTextToValue(type, VarToStr(in), value);
}

void RaiseFieldValueInvalid(StringView text, StringView fieldName, TFieldType type) {
    throw rtl::EConvertError(rtl::Format(SFieldValueInvalid, {text, fieldName, FieldTypeName(type)}));
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------
namespace {

// Maps one code unit to one code unit, so folding never changes a name's length; SameName relies
// on that when it compares sizes first. Characters outside the ranges below are returned
// unchanged.
char16_t FoldCase(char16_t c) noexcept {
    if (c < 0x80) return LowerAscii(c);
    // Latin-1 capitals lie 32 below their small letters: 0xC0 becomes 0xE0. 0xD7 is the
    // multiplication sign and has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    // In these ranges the capital is even and its small letter is the next odd number, so setting
    // the lowest bit folds the pair: 0x100 becomes 0x101.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return char16_t(c | 1);
    // Here the pairs start on odd numbers instead: 0x141 becomes 0x142, and an even unit is
    // already small.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) != 0 ? char16_t(c + 1) : c;
    // The small letter of this capital lies back in Latin-1, away from the pairs around it.
    if (c == 0x178) return 0xFF;
    // Greek capitals; 0x3A2 is an unassigned gap in the block.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    // The Cyrillic capitals before 0x410 have their small letters 80 further on: 0x401 becomes
    // 0x451.
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    return c;
}

} // namespace

// Must fold exactly as FoldedNameHash does; if only one of them changed, names equal here could
// get different hashes and a hashed lookup would miss them.
bool SameName(StringView a, StringView b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

size_t FoldedNameHash(StringView name) noexcept {
    // FNV-1a over the folded code units.
    uint64_t h = 14695981039346656037ull;
    for (char16_t c : name) {
        // Mixes in a whole 16-bit unit at a time, not single bytes. The unsigned product wraps
        // around by design, and "Id" and "ID" give the same hash because both fold to "id".
        h = (h ^ FoldCase(c)) * 1099511628211ull;
    }
    // Where size_t has 32 bits, this keeps the lower half of the hash.
    return static_cast<size_t>(h);
}

} // namespace data::detail

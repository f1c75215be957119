// The locale-independent text forms of field values, shared by the fields and the database back
// ends: one reading and one writing per kind of value, so a table written on one machine reads
// back on any other.
#pragma once

#include "data/FieldTypes.h"
#include "data/Variant.h"

namespace data::detail {

// How a field type keeps its value; the value in a row is a TVariant of the listed kind.
enum class TFieldKind : uint8_t {
    Text,        // String
    Integer,     // Integer, within the type's range
    Boolean,     // Boolean
    Float,       // Double
    Single,      // Single
    Currency,    // Currency
    Decimal,     // String holding a decimal number exactly as given
    Date,        // DateTime, whole days
    Time,        // DateTime, the time of day on day 0
    DateTime,    // DateTime
    Bytes,       // String, one code unit per byte (U+0000 to U+00FF)
    Variant,     // any
    Unsupported, // a type no dataset here can hold (cursors, interfaces, nested datasets, ...)
};

TFieldKind FieldKindOf(TFieldType type) noexcept;
// The range of an integer type.
void IntegerRange(TFieldType type, int64_t& low, int64_t& high) noexcept;

// Value texts.
String FloatText(double value);
String SingleText(float value);
String DateText(rtl::TDateTime value);
String TimeText(rtl::TDateTime value);
String DateTimeText(rtl::TDateTime value);

// Readers: false when the text is not of the form (the output is then unchanged).
bool TryReadFloat(StringView text, double& value);
bool TryReadBoolean(StringView text, bool& value);
// YYYY-MM-DD, YYYY-MM-DD hh:mm:ss[.fff], hh:mm:ss[.fff] (day 0) and ISO 8601 with 'T'; an
// offset ('Z', +hh:mm) is taken away, giving UTC. The machine's time zone plays no part.
bool TryReadDateTime(StringView text, rtl::TDateTime& value);
// Optional sign, digits with at most one '.', at least one digit, optional exponent.
bool IsDecimalText(StringView text) noexcept;

// The text of a value of the field type, as AsString gives it (null: the empty text).
String ValueText(TFieldType type, const TVariant& value);
// Reads a text into a value of the field type (its kind in the table above). The empty text is
// null for every kind but Text and Variant. False when the type cannot take the text.
bool TryTextToValue(TFieldType type, StringView text, TVariant& value);
// Converts a variant of any kind to a value of the field type: a variant of the type's own kind
// as it is (integers range-checked), a null as null, anything else through its text.
bool TryVariantToValue(TFieldType type, const TVariant& in, TVariant& value);

// Raises EConvertError SFieldValueInvalid naming the text, the field and its type.
[[noreturn]] void RaiseFieldValueInvalid(StringView text, StringView fieldName, TFieldType type);

// Case-insensitive equality of names: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// letters are folded; other characters compare as they are.
bool SameName(StringView a, StringView b) noexcept;
// A hash of the name that names equal under SameName share.
size_t FoldedNameHash(StringView name) noexcept;

} // namespace data::detail

// Number text with the invariant format.
#include "json/JsonNumber.h"

#include "rtl/FloatConv.h"

namespace json {

// Converts doubles to text and back under one shared settings object, built on first use.
const rtl::TFormatSettings& JsonNumberFormat() noexcept {
    static const rtl::TFormatSettings invariant = rtl::TFormatSettings::Invariant();
    return invariant;
}

// Fifteen digits may not round-trip: 0.1 + 0.2 gives "0.3", which reads back as a different
// double.
rtl::String FormatJsonNumber(double Value) { return rtl::FloatToStrGeneral(Value, 15, JsonNumberFormat()); }

double ScanJsonNumber(rtl::StringView Text) { return rtl::StrToFloat(Text, JsonNumberFormat()); }

} // namespace json

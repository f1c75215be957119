// Number text: doubles to JSON number text and back, with the invariant number format.
#pragma once

#include "rtl/FormatSettings.h"
#include "rtl/Strings.h"

namespace json {

// The invariant number format: decimal separator ".", thousands separator ",".
const rtl::TFormatSettings& JsonNumberFormat() noexcept;

// The general format with 15 significant digits and JsonNumberFormat: 123.456 gives "123.456",
// 1E15 gives "1E15", 0.00001 gives "1E-5"; NaN gives "NAN", the infinities "INF" and "-INF".
rtl::String FormatJsonNumber(double Value);

// Blanks, an optional sign, digits with at most one '.', an optional exponent, blanks. Any
// other text raises EConvertError "'%s' is not a valid floating point value". A magnitude
// beyond the range of a double gives an infinity of its sign; one below it gives zero.
double ScanJsonNumber(rtl::StringView Text);

} // namespace json

// Floating-point text conversions with a given format settings record.
#pragma once

#include "rtl/FormatSettings.h"

namespace rtl {

// The general format with `precision` significant digits (1 to 17): "NAN", "INF", "-INF"; "0" for
// zero; otherwise the shortest of plain and scientific notation as the general format chooses it:
// scientific ("1.5E-7", "1E15") when the decimal exponent is above `precision` or below -3.
String FloatToStrGeneral(double value, int precision, const TFormatSettings& fs);

// Reads blanks (U+0020), an optional sign, digits with at most one decimal separator among or
// after them (so at least one digit comes first), an optional exponent ('e' or 'E', optional
// sign, digits) and blanks, and nothing else. A magnitude beyond the range gives an infinity of that sign;
// one below the smallest gives zero. False for any other text.
bool TryTextToFloat(StringView s, double& value, const TFormatSettings& fs);
bool TryTextToFloat(StringView s, long double& value, const TFormatSettings& fs);

// As above; failure raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(StringView s, const TFormatSettings& fs);
long double StrToExtended(StringView s, const TFormatSettings& fs);

// Raises EConvertError "'%s' is not a valid floating point value" for the text.
[[noreturn]] void RaiseInvalidFloat(StringView s);

} // namespace rtl

// Boolean text conversions.
#pragma once

#include "rtl/FormatSettings.h"
#include "rtl/Strings.h"

namespace rtl {

// A text that reads as a number with the settings' decimal separator (the user's locale by
// default) gives true when the number is not zero and false when it is; otherwise "true" or
// "false" in any letter case. False for anything else; Value is written only on success.
bool TryStrToBool(StringView s, bool& Value, const TFormatSettings& fs = FormatSettings());
// As above; failure raises EConvertError "'%s' is not a valid boolean value".
bool StrToBool(StringView s, const TFormatSettings& fs = FormatSettings());

// "true" or "false".
String BoolToStr(bool Value);

} // namespace rtl

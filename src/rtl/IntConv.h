// Integer text conversions: decimal, or hexadecimal after $, x, X, 0x or 0X, with an optional sign.
#pragma once

#include "rtl/Strings.h"

namespace rtl {

// The whole text must be read: an optional '+' or '-', then decimal digits, or hexadecimal digits
// after one of the prefixes; no blanks. The value, sign applied, must lie within the width.
bool TryStrToInt(StringView s, int32_t& value);
bool TryStrToInt64(StringView s, int64_t& value);
bool TryStrToUInt64(StringView s, uint64_t& value);

// As above; failure raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(StringView s);
int64_t StrToInt64(StringView s);
uint64_t StrToUInt64(StringView s);

// Decimal digits, '-' before a negative value, no leading zeros.
String IntToStr(int64_t v);
String UIntToStr(uint64_t v);

// Raises EConvertError "'%s' is not a valid integer value" for the text.
[[noreturn]] void RaiseInvalidInteger(StringView s);

} // namespace rtl

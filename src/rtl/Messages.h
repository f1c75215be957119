// Every message text of the runtime layer, in one place.
#pragma once

namespace rtl {

// UTF-16 message texts for conversion, range, cast, format and date errors, kept as shared
// constants. A text with %s is a template: whoever raises the error has to fill in one string
// argument, while the texts without it are complete as they stand.
inline constexpr const char16_t* SInvalidInteger = u"'%s' is not a valid integer value";
inline constexpr const char16_t* SInvalidFloat = u"'%s' is not a valid floating point value";
inline constexpr const char16_t* SInvalidBoolean = u"'%s' is not a valid boolean value";
inline constexpr const char16_t* SArgumentOutOfRange = u"Argument out of range";
inline constexpr const char16_t* SInvalidCast = u"Invalid class typecast";
inline constexpr const char16_t* SInvalidFormat = u"Format '%s' invalid or incompatible with argument";

// Dates and times.
inline constexpr const char16_t* SInvalidDateString = u"Invalid date string: %s";
inline constexpr const char16_t* SInvalidTimeString = u"Invalid time string: %s";
inline constexpr const char16_t* SInvalidOffsetString = u"Invalid time Offset string: %s";
// Has no placeholder, so the rejected argument does not appear in the text.
inline constexpr const char16_t* SDateEncodeError = u"Invalid argument to date encode";

} // namespace rtl

// Every message text of the JSON library, in one place.
#pragma once

namespace json {

// UTF-8 reading (the parser's byte reader).
inline constexpr const char16_t* SUTF8InvalidHeaderByte =
    u"UTF8: Type cannot be determined out of header byte at position %s";
inline constexpr const char16_t* SUTF8Start =
    u"UTF8: A start byte not followed by enough continuation bytes in position %s";
inline constexpr const char16_t* SUTF8UnexpectedByte =
    u"UTF8: An unexpected continuation byte in %s-byte UTF8 in position %s";

// Path expressions.
inline constexpr const char16_t* SJSONPathUnexpectedRootChar = u"Unexpected char for root element: .";
inline constexpr const char16_t* SJSONPathUnexpectedIndexedChar =
    u"Unexpected character while parsing indexer: %s";
inline constexpr const char16_t* SJSONPathEndedOpenBracket = u"Path ended with an open bracket";
inline constexpr const char16_t* SJSONPathEndedOpenString = u"Path ended with an open string";
inline constexpr const char16_t* SJSONPathInvalidArrayIndex = u"Invalid index for array: %s";
inline constexpr const char16_t* SJSONPathDotsEmptyName = u"Empty name not allowed in dot notation, use ['']";

// Typed access.
inline constexpr const char16_t* SCannotConvertJSONValueToType =
    u"Conversion from %0:s to %1:s is not supported";
inline constexpr const char16_t* SValueNotFound = u"Value '%s' not found";

} // namespace json

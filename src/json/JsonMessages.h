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

// The diagnosis of a path that finds nothing (JsonPathText.h): which step failed, and what the
// walk had reached before it.
inline constexpr const char16_t* SJSONPathStepRoot = u"the root";
inline constexpr const char16_t* SJSONPathStepResolved = u"%s resolved (%s); %s";
inline constexpr const char16_t* SJSONPathNoMember = u"it has no member '%s'";
inline constexpr const char16_t* SJSONPathNotObject = u"it is not an object, so it has no member '%s'";
inline constexpr const char16_t* SJSONPathIndexOutOfRange = u"[%s] is out of range";
inline constexpr const char16_t* SJSONPathNotArray = u"it is not an array, so it has no element [%s]";
inline constexpr const char16_t* SJSONPathTrailingDot = u"a path cannot end in a dot";
inline constexpr const char16_t* SJSONPathMalformedStep = u"the next step is malformed: %s";
inline constexpr const char16_t* SJSONPathWholeResolved = u"the whole path resolved";
// How a node is described in a diagnosis and counted in a tree.
inline constexpr const char16_t* SJSONCountMembers = u"%s members";
inline constexpr const char16_t* SJSONCountOneMember = u"1 member";
inline constexpr const char16_t* SJSONCountElements = u"%s elements";
inline constexpr const char16_t* SJSONCountOneElement = u"1 element";
inline constexpr const char16_t* SJSONNoMembers = u"no members";

} // namespace json

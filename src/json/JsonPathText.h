// Path texts made from a tree, and the diagnosis of a path that finds nothing.
//
// PathOfName and PathOfIndex write one step of a path in the syntax ResolvePath reads (see
// JsonPath.h), so that the path of any node reads back to that node:
// - a name goes dotted ("a.b", bare at the start) when the dotted form reads it back exactly: it
//   is not empty, holds no '.' and no '[', and neither starts nor ends with white space or a
//   control character (those are skipped between tokens or trimmed from dotted names);
// - any other name goes in brackets and single quotes ("['x.y']", "['']"), a quote in it written
//   \'. A quoted name ends at the first quote not preceded by a backslash, so a name that needs
//   quoting and ends in a backslash cannot be written at all: PathOfName then gives nothing.
// An object with two members of one name is read by its first; a path names the later ones only
// in that sense (IsFirstOfName tells).
//
// DiagnosePath walks a path as ResolvePath does, one step at a time, and says where it stopped:
// "a[2].arr resolved (TJSONArray, 3 elements); [9] is out of range". Only the public API of the
// value model is used.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <optional>

namespace json {

using rtl::String;
using rtl::StringView;

class TJSONValue;
class TJSONObject;

// The step that reads member Name, appended to the path Parent (empty for the root); nothing
// when the name cannot be written (see above).
std::optional<String> PathOfName(StringView Parent, StringView Name);
// The step that reads element Index: Parent + "[Index]".
String PathOfIndex(StringView Parent, int32_t Index);
// The member at Index is the first of its name in Object (so a path by its name reads it).
bool IsFirstOfName(const TJSONObject& Object, int32_t Index);

// "3 members", "1 member", "2 elements", ...: the size of a container as the tree shows it.
String CountText(const TJSONValue& Value);
// What a diagnosis says a node is: "TJSONObject: city, country", "TJSONObject, no members",
// "TJSONArray, 3 elements", "TJSONString: Ann" (long values and long member lists cut with ...).
String DescribeValue(const TJSONValue& Value);

struct TJSONPathDiagnosis {
    // The whole path resolved; Reached is then its node.
    bool Resolved = false;
    // The path of the last node reached, written again step by step (empty for the root).
    String ReachedPath;
    const TJSONValue* Reached = nullptr;
    // Why the next step found nothing ("it has no member 'town'"); empty when Resolved.
    String Problem;
    // "addr resolved (TJSONObject: city); it has no member 'town'" ("the root resolved (...)"
    // when the first step failed), or for a path that resolved "k.z resolved (TJSONString:
    // abc); the whole path resolved".
    String Text() const;
};

// Walks APath from Root as ResolvePath does. A malformed step is a Problem, not an exception;
// a path too long for the tokenizer raises as ResolvePath does.
TJSONPathDiagnosis DiagnosePath(const TJSONValue& Root, StringView APath);

} // namespace json

// The types a value can be read as by path, as `get --as` and the explorer's path box offer them:
// the name the command line takes, the C++ type a program writes, and the read itself.
#pragma once

#include "json/JsonValue.h"
#include "rtl/Strings.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace app {

struct TReadType {
    std::string_view Name;    // "int32", as --as takes it
    std::string_view CppType; // "int32_t", as GetPathValue<...> takes it
    // Reads the value at Path below Root as the type and gives its text (as `get` prints it):
    // GetPathValue, or TryGetPathValue when TryOnly (false, Text untouched, when that finds
    // nothing usable). Raises what the library raises. The text of a JSON value stops after
    // MaxUnits code units, followed by "..." (a screen shows the start of a large document);
    // given Node, a JSON value found is handed there instead, for the caller to write (Text
    // stays empty).
    bool (*Read)(const json::TJSONValue& Root, rtl::StringView Path, bool TryOnly, rtl::String& Text,
                 size_t MaxUnits, const json::TJSONValue** Node);
};

// Every type, string (the default) first.
std::span<const TReadType> ReadTypes();
// The type of that name, or absent.
const TReadType* FindReadType(std::string_view Name);
// Which step of Path failed below Root and what the walk had reached ("addr resolved
// (TJSONObject: city); it has no member 'town'"), or, when the whole path resolved, that the
// value there does not read as the type. Nothing for a path the tokenizer refuses outright.
std::optional<rtl::String> PathFailureNote(const json::TJSONValue& Root, rtl::StringView Path,
                                           const TReadType& Type);

// The type whose C++ spelling is CppType, or absent.
const TReadType* FindReadTypeByCpp(std::string_view CppType);

} // namespace app

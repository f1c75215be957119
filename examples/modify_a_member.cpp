// Modify a member: parse a document, remove its member "age" and add it again with a new value,
// then write the document as text. The window's modify button (修改) runs SetAge on the input
// area's text and puts the result back there; this program reads the document from standard input
// (without any, the window's start-up sample) and prints the same.
//
//   c++ -std=c++20 modify_a_member.cpp $(pkg-config --cflags --libs json-primer) -o modify_a_member
#include "json/Json.h"
#include "rtl/Utf8.h"

#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace modify_a_member {

using json::TJSONNumber;
using json::TJSONObject;
using json::TJSONPair;
using json::TJSONValue;
using rtl::String;

// The document the window's input area holds at start-up.
const char16_t* const StartUpSample = u"{\n"
                                      u"  \"name\":\"张三\",\n"
                                      u"  \"age\": 33,\n"
                                      u"  \"sex\": true,\n"
                                      u"  \"weight\": 123.456,\n"
                                      u"  \"tel\": [\"86-1111111\", \"86-2222222\"],\n"
                                      u"  \"addresses\":{\"address\":\"A省B市\", \"pc\":\"100001\"},\n"
                                      u"  \"children\": [\n"
                                      u"    {\n"
                                      u"      \"name\": \"张继\",\n"
                                      u"      \"age\": \"22\",\n"
                                      u"      \"sex\": true\n"
                                      u"    },\n"
                                      u"    {\n"
                                      u"      \"name\": \"张承\",\n"
                                      u"      \"age\": \"11\",\n"
                                      u"      \"sex\": false\n"
                                      u"    }\n"
                                      u"  ]\n"
                                      u"}";

// The document of Text with "age" set to 38, as text; nothing when Text is blank (said in a
// message box) or no object with members. A root of another class raises EInvalidCast.
std::optional<String> SetAge(const String& Text, const std::function<void(const String&)>& ShowMessage) {
    if (rtl::Trim(Text).empty()) {
        ShowMessage(u"要解析数据不能为空！");
        return std::nullopt;
    }
    // Held before the checked cast, so that a root of another class is destroyed too.
    const rtl::TBytes data = rtl::Utf8Bytes(rtl::Trim(Text));
    const std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(data, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
    TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr || doc->Count() == 0) return std::nullopt;
    // RemovePair hands the pair back to the caller; AddPair hands the new one to the object.
    std::unique_ptr<TJSONPair> removed(doc->RemovePair(u"age"));
    doc->AddPair(new TJSONPair(u"age", new TJSONNumber(int32_t{38})));
    return doc->ToString();
}

} // namespace modify_a_member

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const rtl::String text =
        input.empty() ? rtl::String(modify_a_member::StartUpSample) : rtl::Utf8Decode(input);
    try {
        const auto showMessage = [](const rtl::String& message) {
            std::cout << rtl::Utf8Encode(message) << '\n';
        };
        if (const auto changed = modify_a_member::SetAge(text, showMessage))
            std::cout << rtl::Utf8Encode(*changed) << '\n';
    } catch (const rtl::Exception& e) {
        std::cerr << rtl::Utf8Encode(e.Message()) << '\n';
        return 1;
    }
}
#endif

// Parse and walk: parse a JSON text into a tree of objects, then read it two ways, member after
// member and element by element by name. The window's parse button (解析) runs Walk and shows its
// entries in the output area, one after another; this program prints the same entries.
//
//   c++ -std=c++20 parse_and_walk.cpp $(pkg-config --cflags --libs json-primer) -o parse_and_walk
#include "json/Json.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <iostream>
#include <memory>
#include <vector>

namespace parse_and_walk {

using json::TJSONAncestor;
using json::TJSONArray;
using json::TJSONObject;
using json::TJSONValue;
using rtl::String;

// The document the button parses (it shows it in the input area first).
const char16_t* const Sample =
    u"{\"name\": \"张三\",\"age\": 33,\"sex\": true,\"weight\": 123.456,\"tel\": [\"86-1111111\", "
    u"\"86-2222222\"],\"addresses\":{\"address\":\"A省B市\", \"pc\":\"100001\"}, \"children\": [{ "
    u"\"name\": \"张继\",\"age\": \"22\", \"sex\": true },{ \"name\": \"张承\",\"age\": \"11\",\"sex\": "
    u"false }]}";

// A member the sample always has; were one absent, it would show as nothing.
String ValueOf(const TJSONValue* v) { return v != nullptr ? v->Value() : String(); }
String TextOf(const TJSONAncestor* v) { return v != nullptr ? v->ToString() : String(); }

// The entries the walk writes, in order; the output area shows each on a new line.
std::vector<String> Walk(const String& Text) {
    std::vector<String> out;
    // The text as UTF-8 bytes, parsed with {IsUTF8}; the caller owns the root the parser returns
    // (nil for a text that is no JSON). Held before the checked cast, so any root is destroyed.
    const rtl::TBytes data = rtl::Utf8Bytes(rtl::Trim(Text));
    const std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(data, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
    TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return out;

    // Every member in turn: Get(i) is the pair, ToString() its text.
    out.push_back(u"遍历JSON数据：\r\n");
    out.push_back(u"JSON数据数量：" + rtl::IntToStr(doc->Count()));
    String members;
    for (int32_t i = 0; i < doc->Count(); ++i) members += doc->Get(i)->ToString() + u"\r\n";
    out.push_back(members);
    out.push_back(u"------------------------------");

    // Member by member, by name: GetValue(name) is the value, Value() its text.
    out.push_back(u"按元素解析JSON数据：\r\n");
    out.push_back(u"name = " + ValueOf(doc->GetValue(u"name")) + u"\r\n");
    out.push_back(u"age = " + ValueOf(doc->GetValue(u"age")) + u"\r\n");
    out.push_back(u"sex = " + ValueOf(doc->GetValue(u"sex")) + u"\r\n");
    out.push_back(u"weight = " + ValueOf(doc->GetValue(u"weight")) + u"\r\n");

    // An array: Count() elements, Items(i) each.
    const TJSONArray* tel = rtl::As<TJSONArray>(doc->GetValue(u"tel"));
    String entry = u"tel = " + TextOf(tel) + u"\r\n";
    if (tel != nullptr)
        for (int32_t i = 0; i < tel->Count(); ++i)
            entry += u"电话" + rtl::IntToStr(i + 1) + u" : " + tel->Items(i)->Value() + u"\r\n";
    out.push_back(entry);

    // An object inside the object.
    const TJSONObject* addresses = rtl::As<TJSONObject>(doc->GetValue(u"addresses"));
    entry = u"addresses = " + TextOf(addresses) + u"\r\n";
    if (addresses != nullptr && addresses->Count() > 0) {
        entry += u"address: " + ValueOf(addresses->GetValue(u"address")) + u"\r\n";
        entry += u"pc: " + ValueOf(addresses->GetValue(u"pc")) + u"\r\n";
    }
    out.push_back(entry);

    // An array of objects.
    if (doc->Get(u"children") != nullptr) {
        const TJSONArray* children = rtl::As<TJSONArray>(doc->GetValue(u"children"));
        entry = u"children = " + TextOf(children) + u"\r\n";
        if (children != nullptr)
            for (int32_t i = 0; i < children->Count(); ++i) {
                const TJSONObject* child = rtl::As<TJSONObject>(children->Items(i));
                entry += u"孩子" + rtl::IntToStr(i + 1) + u" : " + TextOf(child) + u"\r\n";
                if (child != nullptr && child->Count() > 0) {
                    entry += u"name: " + ValueOf(child->GetValue(u"name")) + u"\r\n";
                    entry += u"age: " + ValueOf(child->GetValue(u"age")) + u"\r\n";
                    entry += u"sex: " + ValueOf(child->GetValue(u"sex")) + u"\r\n";
                }
            }
        out.push_back(entry);
    }
    return out;
}

} // namespace parse_and_walk

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    // The output area starts each entry on a new line.
    const std::vector<rtl::String> entries = parse_and_walk::Walk(parse_and_walk::Sample);
    for (size_t i = 0; i < entries.size(); ++i)
        std::cout << (i > 0 ? "\n" : "") << rtl::Utf8Encode(entries[i]);
    std::cout << '\n';
}
#endif

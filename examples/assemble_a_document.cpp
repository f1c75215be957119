// Assemble a document: build a tree of objects in code (an object, its pairs, an array, an object
// inside) and write it as text. The window's assemble button (组装) puts Assemble's text into the
// input area; this program prints it.
//
//   c++ -std=c++20 assemble_a_document.cpp $(pkg-config --cflags --libs json-primer) -o assemble_a_document
#include "json/Json.h"
#include "rtl/Utf8.h"

#include <iostream>
#include <memory>

namespace assemble_a_document {

using json::TJSONArray;
using json::TJSONNumber;
using json::TJSONObject;
using json::TJSONPair;
using json::TJSONTrue;
using rtl::String;

// The document built in code, as text.
String Assemble() {
    // The root is ours; everything added to a container belongs to the container from then on.
    const auto root = std::make_unique<TJSONObject>();
    root->AddPair(new TJSONPair(u"name", u"张三"));
    root->AddPair(new TJSONPair(u"age", new TJSONNumber(int32_t{33})));
    root->AddPair(new TJSONPair(u"sex", new TJSONTrue()));
    root->AddPair(new TJSONPair(u"weight", new TJSONNumber(123.456)));
    auto* tel = new TJSONArray();
    root->AddPair(new TJSONPair(u"tel", tel));
    tel->Add(u"86-1111111");
    tel->Add(u"86-2222222");
    auto* addresses = new TJSONObject();
    root->AddPair(new TJSONPair(u"addresses", addresses));
    addresses->AddPair(new TJSONPair(u"address", u"A省B市"));
    addresses->AddPair(new TJSONPair(u"pc", u"100001"));
    return root->ToString();
}

} // namespace assemble_a_document

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() { std::cout << rtl::Utf8Encode(assemble_a_document::Assemble()) << '\n'; }
#endif

// Read by path: typed reads of single values deep inside a document by their path
// ("o.1234567890.create date", "a[0].arr[2]"), a date read as a date. The window's path button
// (泛型解析) shows each value in a message box and the document in the output area; this program
// prints the values, then the document.
//
//   c++ -std=c++20 read_by_path.cpp $(pkg-config --cflags --libs json-primer) -o read_by_path
#include "json/Json.h"
#include "rtl/DateTime.h"
#include "rtl/Utf8.h"

#include <functional>
#include <iostream>
#include <memory>

namespace read_by_path {

using json::TJSONObject;
using json::TJSONValue;
using rtl::String;

// The document read (one line, its runs of blanks included).
const char16_t* const Sample = u"{ \"o\": {     "
                               u"\"1234567890\": {    "
                               u"\"last use date\": \"2010-10-17T01:23:20\",    "
                               u"\"create date\": \"2010-10-17T01:23:20\",    "
                               u"\"name\": \"iPhone 8s\"        "
                               u"}  "
                               u"},  "
                               u"\"Index\": 0,   "
                               u"\"Data\": {\"Index2\": 1},   "
                               u"\"a\": [{    "
                               u"\"last use date\": \"2010-10-17T01:23:20\",    "
                               u"\"create date\": \"2010-11-17T01:23:20\",    "
                               u"\"name\": \"iPhone 8s\",    "
                               u"\"arr\": [1,2,3]   "
                               u"},   "
                               u"{    "
                               u"\"message\": \"hello\"  "
                               u"}]}";

// Six values of the document of Text, each handed to ShowMessage. GetPathValue<T> converts the
// value it finds to T, or raises EJSONPathException when the path leads nowhere.
void ReadValues(const String& Text, const std::function<void(const String&)>& ShowMessage) {
    const std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(Text, false));
    TJSONObject* root = rtl::As<TJSONObject>(parsed.get());
    if (root == nullptr) return;
    ShowMessage(rtl::DateTimeToStr(root->GetPathValue<rtl::TDateTime>(u"o.1234567890.last use date")));
    ShowMessage(root->GetPathValue<String>(u"o.1234567890.create date"));
    ShowMessage(root->GetPathValue<String>(u"Data.Index2"));
    ShowMessage(root->GetPathValue<String>(u"a[0].name"));
    ShowMessage(root->GetPathValue<String>(u"a[0].arr[2]"));
    ShowMessage(root->GetPathValue<String>(u"a[1].message"));
}

} // namespace read_by_path

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    try {
        read_by_path::ReadValues(read_by_path::Sample, [](const rtl::String& value) {
            std::cout << rtl::Utf8Encode(value) << '\n';
        });
    } catch (const rtl::Exception& e) {
        std::cerr << rtl::Utf8Encode(e.Message()) << '\n';
        return 1;
    }
    // The button shows the document in the output area.
    std::cout << rtl::Utf8Encode(read_by_path::Sample) << '\n';
}
#endif

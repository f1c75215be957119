// IP location: the request that asks a web service where an IP address is, and the reading of its
// answer, a JSON object whose "data" holds the provider and the place. The window's IP button
// (查询ip返回的json及解析) sends the request, shows the answer in the input area and the location in
// the output area. This program sends nothing: it shows the request on standard error, reads a
// saved answer from standard input and prints what the output area shows.
//
//   c++ -std=c++20 ip_location.cpp $(pkg-config --cflags --libs json-primer) -o ip_location
//   ./ip_location < answer.json
#include "json/Json.h"
#include "rtl/Utf8.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace ip_location {

using json::TJSONObject;
using json::TJSONValue;
using rtl::String;

// The request: the service's address, its path (two slashes and all) and the IP address, which the
// caller has percent-encoded so that it can never add a parameter.
String RequestURL(const String& BaseURL, const String& EncodedAddress) {
    return BaseURL + u"//service/getIpInfo.php?ip=" + EncodedAddress;
}

struct TShown {
    std::optional<String> Document; // the answer as the input area shows it, once it parsed
    std::optional<String> Location; // the output area's entry, when the answer has one
};

// A member the service left out shows as nothing.
String ValueOf(const TJSONValue* v) { return v != nullptr ? v->Value() : String(); }

// Reads the answer: an object whose "code" is "0" on success and whose "data" object holds the
// location.
TShown ReadAnswer(const String& Answer) {
    TShown out;
    const rtl::TBytes bytes = rtl::Utf8Bytes(rtl::Trim(Answer));
    const std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(bytes, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return out;
    out.Document = doc->ToString();
    if (ValueOf(doc->GetValue(u"code")) != u"0") return out;
    // Without a data object there is no location to show.
    const auto* data = dynamic_cast<const TJSONObject*>(doc->GetValue(u"data"));
    if (data == nullptr) return out;
    out.Location = String(u"解析的详细数据\r\n") + u" I S P:" + ValueOf(data->GetValue(u"isp")) + u"\r" +
                   u"国家:" + ValueOf(data->GetValue(u"country")) + u"\r" + u"地区:" +
                   ValueOf(data->GetValue(u"area")) + u"\r" + u"省份:" + ValueOf(data->GetValue(u"region")) +
                   u"\r" + u"城市:" + ValueOf(data->GetValue(u"city")) + u"\r\n";
    return out;
}

} // namespace ip_location

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    // The window asks its IpLocationHost setting, or its own sample service when that is empty.
    std::cerr << "GET " << rtl::Utf8Encode(ip_location::RequestURL(u"http://127.0.0.1:8080", u"203.0.113.8"))
              << '\n';
    const std::string answer{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const ip_location::TShown shown = ip_location::ReadAnswer(rtl::Utf8Decode(answer));
    if (shown.Location) std::cout << rtl::Utf8Encode(*shown.Location) << '\n';
}
#endif

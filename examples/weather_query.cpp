// Weather query: the request that asks a web service for the weather of 西安, and the reading of
// its answer, a JSON object with a "results" array whose first element holds the city, the
// indexes and the coming days. The window's weather button (查询天气的json及解析) sends the request,
// shows the answer in the input area and one line per value in the output area. This program sends
// nothing: it shows the request on standard error, reads a saved answer from standard input and
// prints the lines of the output area.
//
//   c++ -std=c++20 weather_query.cpp $(pkg-config --cflags --libs json-primer) -o weather_query
//   ./weather_query < answer.json
#include "json/Json.h"
#include "rtl/Utf8.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace weather_query {

using json::TJSONArray;
using json::TJSONObject;
using json::TJSONValue;
using rtl::String;

// The city asked about.
const char16_t* const City = u"西安";

// The request: the service's address, the path, the city (which the caller has percent-encoded,
// "=" included) and the access key.
String RequestURL(const String& BaseURL, const String& EncodedCity, const String& AccessKey) {
    return BaseURL + u"/telematics/v3/weather?location=" + EncodedCity + u"&output=json&ak=" + AccessKey;
}

struct TShown {
    std::optional<String> Document; // the answer as the input area shows it, once it parsed
    std::vector<String> Lines;      // the output area's lines
};

// A member the service left out shows as nothing after its name.
String ValueOf(const TJSONValue* v) { return v != nullptr ? v->Value() : String(); }

// An element that should be an object with members, or nothing (it is skipped).
const TJSONObject* ObjectWithMembers(const TJSONValue* v) {
    const auto* object = dynamic_cast<const TJSONObject*>(v);
    return object != nullptr && object->Count() > 0 ? object : nullptr;
}

// One line per member: its name, ": " and its value.
template <size_t N>
void AddFieldLines(std::vector<String>& out, const TJSONObject& object, const char16_t* const (&members)[N]) {
    for (const char16_t* name : members) out.push_back(name + String(u": ") + ValueOf(object.GetValue(name)));
}

const char16_t* const AnswerMembers[] = {u"date"};
const char16_t* const ResultMembers[] = {u"currentCity", u"pm25"};
const char16_t* const IndexMembers[] = {u"title", u"zs", u"tipt", u"des"};
const char16_t* const DayMembers[] = {u"date",    u"dayPictureUrl", u"nightPictureUrl",
                                      u"weather", u"wind",          u"temperature"};

// Reads the answer: an object whose "error" is "0" on success. TryGetPathValue answers false
// where GetPathValue would raise, so a missing array just ends the reading.
TShown ReadAnswer(const String& Answer) {
    TShown shown;
    std::vector<String>& out = shown.Lines;
    const std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(Answer, false));
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return shown;
    shown.Document = doc->ToString();
    if (ValueOf(doc->GetValue(u"error")) != u"0") return shown;

    AddFieldLines(out, *doc, AnswerMembers);
    TJSONArray* results = nullptr;
    if (!doc->TryGetPathValue<TJSONArray*>(u"results", results) || results->Count() == 0) return shown;
    const TJSONObject* first = ObjectWithMembers(results->Items(0));
    if (first == nullptr) return shown;
    AddFieldLines(out, *first, ResultMembers);
    TJSONArray* index = nullptr;
    if (first->TryGetPathValue<TJSONArray*>(u"index", index))
        for (int32_t i = 0; i < index->Count(); ++i)
            if (const TJSONObject* item = ObjectWithMembers(index->Items(i)))
                AddFieldLines(out, *item, IndexMembers);
    TJSONArray* days = nullptr;
    if (first->TryGetPathValue<TJSONArray*>(u"weather_data", days))
        for (int32_t i = 0; i < days->Count(); ++i)
            if (const TJSONObject* day = ObjectWithMembers(days->Items(i)))
                AddFieldLines(out, *day, DayMembers);
    return shown;
}

} // namespace weather_query

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    // The window asks its WeatherHost setting (or its own sample service) with its access key.
    std::cerr << "GET "
              << rtl::Utf8Encode(
                     weather_query::RequestURL(u"http://127.0.0.1:8080", u"%E8%A5%BF%E5%AE%89", u"KEY"))
              << '\n';
    const std::string answer{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const weather_query::TShown shown = weather_query::ReadAnswer(rtl::Utf8Decode(answer));
    // The output area starts each line on a new line.
    for (size_t i = 0; i < shown.Lines.size(); ++i)
        std::cout << (i > 0 ? "\n" : "") << rtl::Utf8Encode(shown.Lines[i]);
    std::cout << '\n';
}
#endif

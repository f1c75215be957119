// Parcel tracking: the request that asks a web service for the events of a parcel, and the reading
// of its answer, a JSON object whose "data" array lists the events. The window's parcel button
// (查询快递的json及解析) sends the request for the number typed beside it, shows the answer in the
// input area and one line per event in the output area. This program sends nothing: it shows the
// request on standard error, reads a saved answer from standard input and prints the events.
//
//   c++ -std=c++20 parcel_tracking.cpp $(pkg-config --cflags --libs json-primer) -o parcel_tracking
//   ./parcel_tracking < answer.json
#include "json/Json.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace parcel_tracking {

using json::TJSONArray;
using json::TJSONObject;
using json::TJSONValue;
using rtl::String;

// The request: the service's address, the courier's code and the tracking number, which the caller
// has percent-encoded so that what a user typed can never add a parameter.
String RequestURL(const String& BaseURL, const String& EncodedNumber) {
    return BaseURL + rtl::Format(u"/query?type=%s&postid=%s", {u"zhongtong", EncodedNumber});
}

struct TShown {
    std::optional<String> Document; // the answer as the input area shows it, once it parsed
    std::optional<String> Events;   // the output area's text, when the answer lists events
};

// A member the service left out shows as nothing.
String ValueOf(const TJSONValue* v) { return v != nullptr ? v->Value() : String(); }

// Reads the answer: an object whose "message" is "ok" on success and whose "data" array holds one
// object per event.
TShown ReadAnswer(const String& Answer) {
    TShown out;
    const rtl::TBytes bytes = rtl::Utf8Bytes(Answer);
    const std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(bytes, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return out;
    out.Document = doc->ToString();
    TJSONArray* events = nullptr;
    if (ValueOf(doc->GetValue(u"message")) != u"ok" || !doc->TryGetPathValue<TJSONArray*>(u"data", events))
        return out;
    String text;
    for (int32_t i = 0; i < events->Count(); ++i) {
        // An element that is no object with members adds nothing; the ones after it keep their
        // positions.
        const auto* event = dynamic_cast<const TJSONObject*>(events->Items(i));
        if (event == nullptr || event->Count() == 0) continue;
        text += rtl::IntToStr(i) + u": " + ValueOf(event->GetValue(u"context")) + u"时间: " +
                ValueOf(event->GetValue(u"time")) + u"\r\n";
    }
    out.Events = text;
    return out;
}

} // namespace parcel_tracking

#ifndef JSON_PRIMER_PROGRAM // the program builds this file into its screens, without main
int main() {
    // The window asks its ParcelTrackingHost setting, or its own sample service when that is empty.
    std::cerr << "GET "
              << rtl::Utf8Encode(parcel_tracking::RequestURL(u"http://127.0.0.1:8080", u"719084649711"))
              << '\n';
    const std::string answer{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const parcel_tracking::TShown shown = parcel_tracking::ReadAnswer(rtl::Utf8Decode(answer));
    if (shown.Events) std::cout << rtl::Utf8Encode(*shown.Events) << '\n';
}
#endif

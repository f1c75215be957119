// libFuzzer target: arbitrary bytes through the parser in UTF-8 and byte mode, every text form
// of what it accepts (also handed to a sink), and the JSON text form parsed again, which must
// give the same text. The located diagnosis refuses exactly what the parser refuses, inside the
// input, the check that builds nothing gives the parser's verdict, and the strict check accepts
// nothing the parser refuses.
#include "json/JsonParseError.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace json;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Makes every node of a tree (a parsed container makes its children on first access).
void MakeAll(TJSONValue& v) {
    if (auto* o = dynamic_cast<TJSONObject*>(&v))
        for (TJSONPair* p : *o) MakeAll(*p->JsonValue());
    else if (auto* a = dynamic_cast<TJSONArray*>(&v))
        for (TJSONValue* e : *a) MakeAll(*e);
}

void CheckTree(const TJSONValue& v) {
    const String json = v.ToJSON();
    const String display = v.ToString();
    for (char16_t c : json)
        if (c >= 0x80) Fail("the JSON text form is not ASCII");

    // The byte form fits its estimate and is the JSON text form byte for byte.
    const int32_t estimate = v.EstimatedByteSize();
    TBytes bytes(static_cast<size_t>(estimate));
    const int32_t end = v.ToBytes(bytes, 0);
    if (end < 0 || end > estimate) Fail("ToBytes wrote past its estimate");
    if (String(bytes.begin(), bytes.begin() + end) != json) Fail("ToBytes differs from ToJSON");

    // The sink forms join to the same texts.
    String parts, displayParts;
    v.WriteJSON([&](StringView part) { parts += part; });
    v.WriteString([&](StringView part) { displayParts += part; });
    if (parts != json || displayParts != display) Fail("a sink form differs from its text form");
    std::string utf8, displayUtf8;
    v.WriteJSONUtf8([&](std::string_view part) { utf8 += part; });
    v.WriteStringUtf8([&](std::string_view part) { displayUtf8 += part; });
    if (utf8 != rtl::Utf8Encode(json) || displayUtf8 != rtl::Utf8Encode(display))
        Fail("a UTF-8 form differs from its text form");

    // A parsed document's texts are written from its entries: a copy with every node made
    // writes the same.
    std::unique_ptr<TJSONValue> made(v.Clone());
    MakeAll(*made);
    if (made->ToJSON() != json || made->ToString() != display || made->EstimatedByteSize() != estimate)
        Fail("the nodes write another text than the entries");

    std::unique_ptr<TJSONValue> copy(v.Clone());
    if (copy->ToJSON() != json) Fail("Clone changed the text");

    // Round trip: the JSON text form parses back to the same tree.
    const std::string ascii(json.begin(), json.end());
    std::unique_ptr<TJSONValue> again(TJSONObject::ParseJSONValue(ascii));
    if (!again) Fail("the JSON text form does not parse");
    if (again->ToJSON() != json) Fail("round trip changed the JSON text form");
    if (again->ToString() != display) Fail("round trip changed the display form");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const TBytes input(data, data + size);
    const auto n = static_cast<int32_t>(size);
    for (const bool utf8 : {true, false}) {
        TJSONObject::TJSONParseOptions options;
        if (utf8) options = options + TJSONObject::IsUTF8;
        if (size > 0 && (data[0] & 1)) options = options + TJSONObject::UseBool;
        bool parsed = false;
        std::string raised;
        try {
            std::unique_ptr<TJSONValue> root(TJSONObject::ParseJSONValue(input, 0, n, options));
            parsed = root != nullptr;
            if (root) CheckTree(*root);
        } catch (const EJSONException& e) {
            if (!utf8) Fail("byte mode raised a UTF-8 error");
            raised = e.what();
        }
        // The check that builds nothing decides, and raises, as the parse does.
        try {
            if (TJSONObject::IsJSONValue(input, 0, n, options) != parsed || !raised.empty())
                Fail("the check and the parser disagree");
        } catch (const EJSONException& e) {
            if (raised != e.what()) Fail("the check and the parser raise differently");
        }
        const TJSONParseError e = DiagnoseJSONText(input, 0, n, utf8);
        if (e.Failed() == parsed) Fail("the diagnosis and the parser disagree");
        if (e.Failed() && (e.Offset < 0 || e.Offset > n || e.Line < 1 || e.Column < 1 || e.Reason.empty()))
            Fail("a diagnosis outside the input");
        TJSONParseError strict;
        std::vector<TJSONParseWarning> warnings;
        TJSONCheckOptions check;
        check.IsUTF8 = utf8;
        check.Strict = true;
        check.Warnings = true;
        if (CheckJSONText(input, 0, n, check, strict, &warnings) && !parsed)
            Fail("strict accepts what the parser refuses");
    }
    // Filling an object: whatever the outcome, every member left in it is complete; after a
    // success the object is a whole document. (A failed read may leave a begun value, such as
    // the number text "-", which is no JSON text of its own.)
    TJSONObject target;
    int32_t r = 0;
    try {
        r = target.Parse(input, 0);
    } catch (const EJSONException&) {
    }
    for (const TJSONPair* p : target)
        if (p->JsonString() == nullptr || p->JsonValue() == nullptr) Fail("Parse left an incomplete member");
    if (r > 0) {
        CheckTree(target);
    } else {
        std::unique_ptr<TJSONObject> copy(target.Clone());
        if (copy->ToString() != target.ToString()) Fail("Clone changed a partly read object");
    }
    return 0;
}

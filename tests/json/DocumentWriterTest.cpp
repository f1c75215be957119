// The text forms of a parsed document written straight from its compact entries: the same bytes
// as the node writers give for the same values once their nodes are made, in every form (ToJSON,
// ToString, the streamed parts, UTF-8, the byte form and its estimate), without making a node.
#include "json/JsonValue.h"
#include "json/detail/JsonAccess.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace json;

namespace {

struct Forms {
    String json, display, jsonParts, displayParts;
    std::string jsonUtf8, displayUtf8;
    TBytes bytes;
    int32_t estimate = 0;
};

Forms Write(const TJSONValue& v) {
    Forms f;
    f.json = v.ToJSON();
    f.display = v.ToString();
    v.WriteJSON([&](StringView part) { f.jsonParts += part; });
    v.WriteString([&](StringView part) { f.displayParts += part; });
    v.WriteJSONUtf8([&](std::string_view part) { f.jsonUtf8 += part; });
    v.WriteStringUtf8([&](std::string_view part) { f.displayUtf8 += part; });
    f.estimate = v.EstimatedByteSize();
    f.bytes.assign(static_cast<size_t>(f.estimate), 0);
    f.bytes.resize(static_cast<size_t>(v.ToBytes(f.bytes, 0)));
    return f;
}

// Whether a container's children are still entries of its document.
bool IsLazy(const TJSONValue& v) {
    if (v.Kind() == TJSONKind::Object)
        return detail::TJsonAccess::LazyFlag(static_cast<const TJSONObject*>(&v)).load() != 0;
    if (v.Kind() == TJSONKind::Array)
        return detail::TJsonAccess::LazyFlag(static_cast<const TJSONArray*>(&v)).load() != 0;
    return false;
}

// Makes every node of the tree.
void MakeAll(TJSONValue& v) {
    if (auto* o = dynamic_cast<TJSONObject*>(&v))
        for (TJSONPair* p : *o) MakeAll(*p->JsonValue());
    else if (auto* a = dynamic_cast<TJSONArray*>(&v))
        for (TJSONValue* e : *a) MakeAll(*e);
}

// Parses the text twice, writes one tree from its entries and the other from its nodes, and
// compares every form; the streamed and UTF-8 forms must also agree with the whole ones.
void ExpectSameForms(const std::unique_ptr<TJSONValue>& lazy, const std::unique_ptr<TJSONValue>& made,
                     const std::string& label) {
    ASSERT_TRUE(lazy != nullptr && made != nullptr) << label;
    // A parsed object or array that is not empty starts out held by its document.
    const bool container = lazy->Kind() == TJSONKind::Object || lazy->Kind() == TJSONKind::Array;
    EXPECT_EQ(IsLazy(*lazy), container && lazy->ToJSON().size() > 2) << label;
    MakeAll(*made);
    const bool wasLazy = IsLazy(*lazy);
    const Forms fromEntries = Write(*lazy);
    EXPECT_EQ(IsLazy(*lazy), wasLazy) << label << ": a writer made nodes";
    const Forms fromNodes = Write(*made);
    EXPECT_FALSE(IsLazy(*made)) << label;
    EXPECT_TRUE(fromEntries.json == fromNodes.json) << label << "\n" << rtl::Utf8Encode(fromEntries.json);
    EXPECT_TRUE(fromEntries.display == fromNodes.display) << label << "\n"
                                                          << rtl::Utf8Encode(fromEntries.display);
    EXPECT_EQ(fromEntries.estimate, fromNodes.estimate) << label;
    EXPECT_TRUE(fromEntries.bytes == fromNodes.bytes) << label;
    for (const Forms* f : {&fromEntries, &fromNodes}) {
        EXPECT_TRUE(f->jsonParts == f->json) << label;
        EXPECT_TRUE(f->displayParts == f->display) << label;
        EXPECT_EQ(f->jsonUtf8, rtl::Utf8Encode(f->json)) << label;
        EXPECT_EQ(f->displayUtf8, rtl::Utf8Encode(f->display)) << label;
        EXPECT_EQ(std::string(f->bytes.begin(), f->bytes.end()), f->jsonUtf8) << label;
    }
}

void ExpectSameForms(const String& text, bool useBool = false) {
    const std::string label = rtl::Utf8Encode(text.substr(0, 200));
    ExpectSameForms(std::unique_ptr<TJSONValue>(TJSONObject::ParseJSONValue(text, useBool)),
                    std::unique_ptr<TJSONValue>(TJSONObject::ParseJSONValue(text, useBool)), label);
}

String Repeat(const String& s, size_t n) {
    String out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST(DocumentWriter, TrickyValuesAsTheNodesWriteThem) {
    const String longPlain = Repeat(u"abcdefghij", 1000); // beyond a slice, one byte a unit
    const String longMixed =
        Repeat(u"a\\\"b\\n\u00E9\u5F20\\ud83d\\ude00/\\u0001", 700); // escapes across slices
    const String longLatin1 = Repeat(u"\u00E9t\u00E9 ", 2000);
    const String deep = Repeat(u"[", 500) + u"{\"k\":[]}" + Repeat(u"]", 500);
    const String cases[] = {
        u"[]",
        u"{}",
        u"[[],{},[[]],{\"\":{}}]",
        u"{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}",
        // Escapes, controls, '/' and '"' in names and values; exactly 13, 14 and 15 units.
        u"{\"q\\\"uote\":\"back\\\\slash\",\"s/l\":\"\\b\\f\\n\\r\\t\\u0000\\u001f\\u007f\"}",
        u"[\"abcdefghijklm\",\"abcdefghijklmn\",\"abcdefghijklmno\",\"abcdefghijklm\\n\",\"\"]",
        // Latin-1, beyond Latin-1, a surrogate pair, lone surrogates, U+2028 and U+2029.
        u"[\"caf\u00E9\",\"\u00FF\u0100\",\"\u5F20\u4E09\",\"\\ud83d\\ude00\",\"\\ud800\",\"x\\udc00y\","
        u"\"\\ud800\\ud800\","
        u"\"\u2028\u2029\","
        u"\"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\"]",
        u"{\"\u5F20\":\"\\ud800\",\"\\udfff\":{\"\u00E9\":[\"\\\"\u5F20\\\"\"]}}",
        // Numbers held in every way: short, packed, long, exponents and signs.
        u"[0,-0,1,-1,0.5,-12.25e+10,1E-7,123456789012345,1234567890123456789012345678,"
        u"12345678901234567890123456789,-1.7976931348623157e308,4.9e-324,"
        u"123456789012345678901234567890123456789012345678901234567890]",
        u"[" + Repeat(u"1234567890", 600) + u"]", // a number text beyond a slice
        u"[\"" + longPlain + u"\",\"" + longMixed + u"\",\"" + longLatin1 + u"\"]",
        u"{\"" + longMixed + u"\":\"" + longPlain + u"\"}",
        deep,
        u"  [ 1 , \"a\" , { \"b\" : [ 2 , 3 ] } ]  ",
    };
    for (const String& text : cases) ExpectSameForms(text);
    // Booleans made as TJSONBool.
    ExpectSameForms(u"{\"t\":true,\"f\":[false,true]}", true);
    // A root scalar is a node as before.
    ExpectSameForms(u"\"\\ud800 lone\"");
}

TEST(DocumentWriter, CorporaAsTheNodesWriteThem) {
    for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
        std::ifstream in(std::string(JP_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const TBytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSameForms(std::unique_ptr<TJSONValue>(TJSONObject::ParseJSONValue(data, 0, true)),
                        std::unique_ptr<TJSONValue>(TJSONObject::ParseJSONValue(data, 0, true)), name);
    }
}

// Containers still held by their document inside a tree of nodes: a parsed tree whose root alone
// has made its children, and a hand-built tree holding a subtree taken from a parsed one.
TEST(DocumentWriter, LazySubtreesInsideNodes) {
    const String text = u"{\"a\":[1,{\"b\":\"\u00E9\\n\"}],\"c\":{\"d\":[[],{}]},\"e\":\"\\ud800\"}";
    std::unique_ptr<TJSONValue> partly(TJSONObject::ParseJSONValue(text));
    std::unique_ptr<TJSONValue> whole(TJSONObject::ParseJSONValue(text));
    auto* root = static_cast<TJSONObject*>(partly.get());
    ASSERT_NE(root->Get(0), nullptr); // the root's members are made, the containers below are not
    ASSERT_FALSE(IsLazy(*root));
    ASSERT_TRUE(IsLazy(*root->GetValue(u"a")));
    const String expectedJson = whole->ToJSON(), expectedDisplay = whole->ToString();
    MakeAll(*whole);
    EXPECT_TRUE(whole->ToJSON() == expectedJson);
    EXPECT_TRUE(partly->ToJSON() == expectedJson);
    EXPECT_TRUE(partly->ToString() == expectedDisplay);
    EXPECT_TRUE(IsLazy(*root->GetValue(u"c")));

    TJSONObject built;
    built.AddPair(u"x", new TJSONNumber(5));
    TJSONPair* taken = root->RemovePair(u"c");
    ASSERT_NE(taken, nullptr);
    built.AddPair(taken);
    partly.reset(); // the taken subtree keeps its document
    ASSERT_TRUE(IsLazy(*built.GetValue(u"c")));
    const Forms forms = Write(built);
    EXPECT_TRUE(forms.json == u"{\"x\":5,\"c\":{\"d\":[[],{}]}}");
    EXPECT_TRUE(forms.display == forms.json);
    EXPECT_EQ(forms.jsonUtf8, rtl::Utf8Encode(forms.json));
    EXPECT_EQ(std::string(forms.bytes.begin(), forms.bytes.end()), forms.jsonUtf8);
}

// Long texts: a document of more entries than the writers buffer (measured first and written
// straight into the result), and one of few entries whose text outgrows the buffer midway (moved
// into the result then), in both forms.
TEST(DocumentWriter, LongTextsAsTheNodesWriteThem) {
    const String many = u"[" + Repeat(u"7,", (size_t{1} << 20) + 100) + u"\"\u00E9\"]";
    String few = u"{";
    for (int i = 0; i < 300; ++i)
        few += (i == 0 ? u"\"" : u",\"") + rtl::Utf8Decode(std::to_string(i)) + u"\":\"" +
               Repeat(u"a\\n\u00E9\u5F20\\\"", 2000) + u"\"";
    few += u"}";
    for (const String* text : {&many, static_cast<const String*>(&few)}) {
        std::unique_ptr<TJSONValue> lazy(TJSONObject::ParseJSONValue(*text));
        std::unique_ptr<TJSONValue> made(TJSONObject::ParseJSONValue(*text));
        ASSERT_TRUE(lazy != nullptr && made != nullptr);
        MakeAll(*made);
        const String json = lazy->ToJSON(), display = lazy->ToString();
        EXPECT_GT(json.size(), text == &many ? size_t{2} << 20 : size_t{4} << 20); // the cases meant
        EXPECT_TRUE(IsLazy(*lazy));
        EXPECT_TRUE(json == made->ToJSON());
        EXPECT_TRUE(display == made->ToString());
    }
}

// Path texts of nodes (every name reads back through ResolvePath), the diagnosis of a path that
// finds nothing, and laid-out text.
#include "json/JsonLayout.h"
#include "json/JsonParser.h"
#include "json/JsonPathText.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace json;

std::unique_ptr<TJSONValue> Parse(const std::string& text) {
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(text));
    EXPECT_NE(v, nullptr) << text;
    return v;
}

// The node at Path, as the public lookup finds it (nil when it finds nothing).
const TJSONValue* Find(const TJSONValue& root, StringView path) {
    TJSONValue* found = nullptr;
    return root.TryGetPathValue<TJSONValue*>(path, found) ? found : nullptr;
}

// Each awkward name, as a member of an object inside an object and of the root, must give a path
// that resolves to exactly that member's value.
TEST(PathText, EveryWritableNameReadsBack) {
    const String names[] = {
        u"plain",      u"x.y",         u"a[0]",
        u"",           u" lead",       u"trail ",
        u"in side",    u"it's",        u"say \"hi\"",
        u"\\",         u"back\\slash", u"\\'",
        u"]",          u"[",           u".",
        u"..",         u"张三",        u"名.字",
        u"\u3000wide", u"nbsp\u00A0",  u"tab\t",
        u"new\nline",  u"0",           u"-1",
        u"$",          u"😀",           String(1, u'\xD800'),
        u"a'b'c",      u"x\\'].y",
    };
    for (const String& name : names) {
        SCOPED_TRACE(rtl::Utf8Encode(name));
        auto root = std::make_unique<TJSONObject>();
        auto* inner = new TJSONObject();
        root->AddPair(new TJSONPair(u"outer", inner));
        auto* deep = new TJSONString(u"deep");
        inner->AddPair(new TJSONPair(name, deep));
        auto* top = new TJSONString(u"top");
        root->AddPair(new TJSONPair(name, top));

        const auto innerPath = PathOfName(u"outer", name);
        const auto topPath = PathOfName(u"", name);
        ASSERT_TRUE(innerPath && topPath);
        EXPECT_EQ(Find(*root, *innerPath), deep) << rtl::Utf8Encode(*innerPath);
        // A name equal to "outer" would be shadowed; none of the table is.
        EXPECT_EQ(Find(*root, *topPath), top) << rtl::Utf8Encode(*topPath);
        EXPECT_EQ(root->GetPathValue<String>(*innerPath), u"deep");
    }
}

TEST(PathText, StepForms) {
    EXPECT_EQ(PathOfName(u"", u"a"), u"a");
    EXPECT_EQ(PathOfName(u"a", u"b"), u"a.b");
    EXPECT_EQ(PathOfName(u"a", u"x.y"), u"a['x.y']");
    EXPECT_EQ(PathOfName(u"", u""), u"['']");
    EXPECT_EQ(PathOfName(u"", u"it's"), u"it's");
    EXPECT_EQ(PathOfName(u"", u"it's.x"), u"['it\\'s.x']");
    EXPECT_EQ(PathOfIndex(u"a", 3), u"a[3]");
    EXPECT_EQ(PathOfIndex(u"", 0), u"[0]");
    // A quoted name cannot end in a backslash: the closing quote would read as escaped.
    EXPECT_EQ(PathOfName(u"", u"x.y\\"), std::nullopt);
    EXPECT_EQ(PathOfName(u"", u"xy\\"), u"xy\\"); // dotted needs no quote
}

TEST(PathText, DuplicateNamesReadTheFirst) {
    auto root = Parse(R"({"a":1,"b":2,"a":3})");
    const auto& object = dynamic_cast<const TJSONObject&>(*root);
    EXPECT_TRUE(IsFirstOfName(object, 0));
    EXPECT_TRUE(IsFirstOfName(object, 1));
    EXPECT_FALSE(IsFirstOfName(object, 2));
}

TEST(PathText, DiagnosisSaysWhichStepFailed) {
    auto root = Parse(R"({"addr":{"city":"X"},"a":[0,1,{"arr":[1,2,3]}],"s":"text",
                         "big":{"m1":1,"m2":2,"m3":3,"m4":4,"m5":5,"m6":6,"m7":7},"e":{},"n":[]})");
    struct Case {
        const char16_t* Path;
        const char16_t* Text;
    };
    const Case cases[] = {
        {u"addr.town", u"addr resolved (TJSONObject: city); it has no member 'town'"},
        {u"a[2].arr[9]", u"a[2].arr resolved (TJSONArray, 3 elements); [9] is out of range"},
        {u"a[-1]", u"a resolved (TJSONArray, 3 elements); [-1] is out of range"},
        {u"nothing", u"the root resolved (TJSONObject: addr, a, s, big, e, n); it has no member 'nothing'"},
        {u"s.x", u"s resolved (TJSONString: text); it is not an object, so it has no member 'x'"},
        {u"addr[0]", u"addr resolved (TJSONObject: city); it is not an array, so it has no element [0]"},
        {u"big.zz",
         u"big resolved (TJSONObject: m1, m2, m3, m4, m5, m6, ... (7 members)); it has no member 'zz'"},
        {u"e.x", u"e resolved (TJSONObject, no members); it has no member 'x'"},
        {u"n[0]", u"n resolved (TJSONArray, 0 elements); [0] is out of range"},
        {u"addr.", u"addr resolved (TJSONObject: city); a path cannot end in a dot"},
        {u"a[1x]",
         u"a resolved (TJSONArray, 3 elements); the next step is malformed: Invalid index for array: 1x"},
        {u" a [2] . arr [0]", u"a[2].arr[0] resolved (TJSONNumber: 1); the whole path resolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rtl::Utf8Encode(c.Path));
        const TJSONPathDiagnosis d = DiagnosePath(*root, c.Path);
        EXPECT_EQ(rtl::Utf8Encode(d.Text()), rtl::Utf8Encode(c.Text));
        // The diagnosis agrees with the lookup (which raises for the malformed step).
        const TJSONValue* found = nullptr;
        try {
            found = Find(*root, c.Path);
        } catch (const rtl::Exception&) {
        }
        EXPECT_EQ(d.Resolved, found != nullptr);
    }
}

TEST(Layout, TreeAndTextLayoutsAgreeAndReadBack) {
    const std::string docs[] = {
        R"({"a":[1,2,{"b":null,"c":[]}],"d":{},"e":"x, y: {z}","f":"q\"\\"})",
        R"([])",
        R"("just a string")",
        R"([[[]],{"":{"k":true}}])",
        R"({"\ud83d\ude00":["\ud800","é张","x\udc00"]})",
    };
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        auto root = Parse(doc);
        for (int32_t indent : {0, 2, 4, 8}) {
            const String tree = LaidOut(*root, indent);
            EXPECT_EQ(tree, RelaidJSONText(root->ToJSON(), indent));
            std::unique_ptr<TJSONValue> again(TJSONObject::ParseJSONValue(tree));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->ToJSON(), root->ToJSON());
            // As UTF-8, the same text encoded (a lone surrogate as U+FFFD).
            for (const bool json : {true, false}) {
                std::string utf8;
                WriteLaidOutUtf8(*root, indent, json, [&](std::string_view part) { utf8 += part; });
                EXPECT_EQ(utf8, rtl::Utf8Encode(LaidOut(*root, indent, json)));
            }
        }
        EXPECT_EQ(LaidOut(*root, 0), root->ToJSON());
        EXPECT_EQ(LaidOut(*root, 0, false), root->ToString());
    }
    auto root = Parse(R"({"a":[1,{}],"b":"张"})");
    EXPECT_EQ(LaidOut(*root, 2, false), u"{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"张\"\n}");
    // The text layout keeps what the strings were written with.
    EXPECT_EQ(RelaidJSONText(u"{ \"k\" : \"\\u00e9 \" ,\"n\":[ ] }", 2),
              u"{\n  \"k\": \"\\u00e9 \",\n  \"n\": []\n}");
    EXPECT_THROW(LaidOut(*root, 9), rtl::Exception);
}

} // namespace

// Parsed documents: ParseJSONValue writes a compact document and its containers make their
// children on first access; TJSONObject::Parse builds nodes at once. Both must give the same
// tree, texts stored the same way, and parsed containers must behave as built ones whatever is
// done to them before or after their children are made.
#include "json/JsonValue.h"
#include "json/detail/JsonDocument.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace json;

namespace {

bool IsLazy(const TJSONValue* v) {
    uint32_t entry;
    return static_cast<bool>(detail::PinLazyDocument(v, entry));
}

// Every string and number of a tree with how its text is stored, in document order.
void CollectTexts(const TJSONValue* v, std::vector<std::string>& out) {
    auto text = [&out](const TJSONString* s) {
        const TJSONTextView view = s->TextView();
        out.push_back(std::string(view.IsWide() ? "wide:" : "narrow:") + std::to_string(view.size()) + ":" +
                      rtl::Utf8Encode(view.ToString()));
    };
    if (v->Kind() == TJSONKind::Object) {
        for (const TJSONPair* p : *static_cast<const TJSONObject*>(v)) {
            text(p->JsonString());
            CollectTexts(p->JsonValue(), out);
        }
    } else if (v->Kind() == TJSONKind::Array) {
        for (const TJSONValue* e : *static_cast<const TJSONArray*>(v)) CollectTexts(e, out);
    } else if (v->Kind() == TJSONKind::PlainString || v->Kind() == TJSONKind::Number) {
        text(static_cast<const TJSONString*>(v));
    }
}

} // namespace

// Texts at each boundary of the document's storage (inline or not, one byte a unit or two,
// numbers packed or not) and at the very end of the input, where fewer bytes can be read ahead:
// the document gives what the node builder gives, class by class and text by text.
TEST(Document, TextsMatchTheNodeBuilderAtEveryStorageBoundary) {
    const std::vector<std::string> values = {
        R"("")",
        R"("abcdefghijklm")",                                    // 13
        R"("abcdefghijklmn")",                                   // 14: the most inline
        R"("abcdefghijklmno")",                                  // 15
        R"("12345678901234567890")",                             // digits as a string
        R"("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9")", // escapes, all below U+0100
        R"("\u4e09\u4e09\u4e09\u4e09\u4e09\u4e09\u4e09")",       // 7 two-byte units
        R"("\u4e09\u4e09\u4e09\u4e09\u4e09\u4e09\u4e09\u4e09")", // 8
        R"("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9")",
        R"("mixed \u4e09 text longer than an entry")",
        R"("x\ud800")", // a lone surrogate
        "\"\xe4\xb8\x89 and \xf0\x9f\x98\x80 in UTF-8\"",
        R"("tab\tquote\"slash\/")",
        "0",
        "-0",
        "12345678901234",
        "123456789012345",
        "-1.2345678901234567890123e+45", // 29
        "-1.234567890123456789012e+45",  // 28
        "1E-7",
        "true",
        "false",
        "null",
        "[]",
        "{}",
        R"([[],{}])",
    };
    for (const std::string& value : values) {
        for (const std::string& doc : {R"({"k":)" + value + R"(,"a":[)" + value + "]}",
                                       R"({"a":[1,)" + value + "]}", R"({"n":)" + value + "}"}) {
            for (bool useBool : {false, true}) {
                const TBytes bytes(doc.begin(), doc.end()); // exactly the document: nothing after it
                std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(
                    bytes, 0, static_cast<int32_t>(bytes.size()),
                    useBool ? TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8, TJSONObject::UseBool}
                            : TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
                ASSERT_NE(parsed, nullptr) << doc;
                TJSONObject built;
                ASSERT_EQ(built.Parse(bytes, 0, useBool), static_cast<int32_t>(bytes.size())) << doc;
                EXPECT_EQ(parsed->ToJSON(), built.ToJSON()) << doc;
                EXPECT_EQ(parsed->ToString(), built.ToString()) << doc;
                std::vector<std::string> a, b;
                CollectTexts(parsed.get(), a);
                CollectTexts(&built, b);
                EXPECT_EQ(a, b) << doc;
                const TJSONValue* first = static_cast<TJSONObject*>(parsed.get())->Get(0)->JsonValue();
                const TJSONValue* builtFirst = built.Get(0)->JsonValue();
                EXPECT_EQ(first->ClassName(), builtFirst->ClassName()) << doc;
            }
        }
    }
}

// What a caller may do to a parsed container before, while and after its children are made:
// each step is applied to a parsed tree and to the same tree built by TJSONObject::Parse, and
// both must read the same afterwards; the nodes taken out live on after their tree is destroyed.
TEST(Document, ParsedContainersBehaveAsBuiltOnes) {
    const std::string text = R"({"id":7,"list":[1,[2,3],{"x":"y"}],"obj":{"a":{"b":[true,null]},"c":"d"},)"
                             R"("e":[],"f":{}})";
    const TBytes bytes(text.begin(), text.end());
    using Step = std::function<std::vector<TJSONAncestor*>(TJSONObject*)>; // gives nodes to keep
    struct Case {
        const char* name;
        Step step;
    };
    auto obj = [](TJSONObject* root, const char16_t* name) {
        return static_cast<TJSONObject*>(root->GetValue(name));
    };
    auto arr = [](TJSONObject* root, const char16_t* name) {
        return static_cast<TJSONArray*>(root->GetValue(name));
    };
    const std::vector<Case> cases = {
        {"nothing", [](TJSONObject*) { return std::vector<TJSONAncestor*>{}; }},
        {"count only",
         [](TJSONObject* root) {
             EXPECT_EQ(root->Count(), 5);
             return std::vector<TJSONAncestor*>{};
         }},
        {"remove a pair whose value was never read",
         [](TJSONObject* root) { return std::vector<TJSONAncestor*>{root->RemovePair(u"obj")}; }},
        {"remove an element, clone a container",
         [&](TJSONObject* root) {
             TJSONArray* list = arr(root, u"list");
             return std::vector<TJSONAncestor*>{list->Remove(1), list->Get(1)->Clone(),
                                                obj(root, u"obj")->Clone()};
         }},
        {"clone, then read into the original",
         [&](TJSONObject* root) {
             TJSONAncestor* copy = root->Clone();
             EXPECT_EQ(obj(obj(root, u"obj"), u"a")->Count(), 1);
             return std::vector<TJSONAncestor*>{copy};
         }},
        {"keep a value by clearing its flag",
         [&](TJSONObject* root) {
             TJSONObject* o = obj(root, u"obj");
             o->SetOwned(false);
             return std::vector<TJSONAncestor*>{o};
         }},
        {"change containers",
         [&](TJSONObject* root) {
             root->AddPair(u"z", new TJSONNumber(1));
             obj(root, u"obj")->AddPair(u"c", u"again");
             arr(root, u"list")->Add(u"more");
             return std::vector<TJSONAncestor*>{};
         }},
        {"replace the members unread",
         [&](TJSONObject* root) {
             // A parsed container gives up members it never made; a built one leaves its old
             // members to the caller, who destroys them here.
             TJSONObject* o = obj(root, u"obj");
             TJSONArray* a = arr(root, u"list");
             std::vector<std::unique_ptr<TJSONAncestor>> old;
             if (!IsLazy(o))
                 for (TJSONPair* p : *o) old.emplace_back(p);
             if (!IsLazy(a))
                 for (TJSONValue* e : *a) old.emplace_back(e);
             o->SetPairs(new TJSONPairList());
             a->SetElements(new TJSONValueList());
             EXPECT_EQ(o->Count() + a->Count(), 0);
             return std::vector<TJSONAncestor*>{};
         }},
        {"parse into a parsed object",
         [&](TJSONObject* root) {
             const std::string more = R"({"more":[1,2]})";
             EXPECT_EQ(obj(root, u"obj")->Parse(TBytes(more.begin(), more.end()), 0),
                       static_cast<int32_t>(more.size()));
             return std::vector<TJSONAncestor*>{};
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TJSONObject> parsed(static_cast<TJSONObject*>(TJSONObject::ParseJSONValue(text)));
        ASSERT_NE(parsed, nullptr);
        EXPECT_TRUE(IsLazy(parsed.get()));
        auto built = std::make_unique<TJSONObject>();
        ASSERT_EQ(built->Parse(bytes, 0), static_cast<int32_t>(bytes.size()));
        std::vector<TJSONAncestor*> keptParsed = c.step(parsed.get()), keptBuilt = c.step(built.get());
        ASSERT_EQ(keptParsed.size(), keptBuilt.size()) << c.name;
        EXPECT_EQ(parsed->ToJSON(), built->ToJSON()) << c.name;
        EXPECT_EQ(parsed->Count(), built->Count()) << c.name;
        parsed.reset();
        built.reset();
        for (size_t i = 0; i < keptParsed.size(); ++i) {
            std::unique_ptr<TJSONAncestor> a(keptParsed[i]), b(keptBuilt[i]);
            EXPECT_EQ(a->ToJSON(), b->ToJSON()) << c.name << " kept " << i;
            EXPECT_EQ(a->ToString(), b->ToString()) << c.name << " kept " << i;
        }
    }
}

// Count answers from the document; nothing is made until the list is used, and then only the
// direct children (child containers wait in turn).
TEST(Document, ChildrenAreMadeOneLevelAtATime) {
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(R"([{"a":[1,2,3]},[4],5])"));
    auto* root = static_cast<TJSONArray*>(v.get());
    EXPECT_EQ(root->Count(), 3);
    EXPECT_TRUE(IsLazy(root));
    const TJSONValue* first = root->Get(0);
    EXPECT_FALSE(IsLazy(root));
    EXPECT_TRUE(IsLazy(first));
    EXPECT_TRUE(IsLazy(root->Get(1)));
    EXPECT_EQ(static_cast<const TJSONObject*>(first)->Count(), 1);
    EXPECT_EQ(first->GetPathValue<int>(u"a[2]"), 3);
    EXPECT_FALSE(IsLazy(first));
    EXPECT_TRUE(IsLazy(root->Get(1)));
}

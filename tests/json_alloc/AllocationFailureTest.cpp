// Running out of memory at any allocation: each library operation either completes as usual or
// raises std::bad_alloc, leaving its inputs as they were (a refused node stays the caller's, a
// string keeps its text, an object Parse filled holds only complete members). The sanitizer
// build's leak check proves that nothing made before the failure is lost.
//
// This binary replaces the global operator new, so the failure can be placed at the n-th
// allocation from a given point; n grows until the operation goes through.
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {
// Allocations left before the next one fails; negative when none is to fail.
thread_local long gAllocationsLeft = -1;
} // namespace

void* operator new(std::size_t n) {
    if (gAllocationsLeft == 0) throw std::bad_alloc();
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace json;

namespace {

// Runs `attempt` with the n-th allocation failing, n = 0, 1, ..., until it runs through; `check`
// looks at the state after each failure. Returns the number of failures seen.
int UntilItSucceeds(const std::function<void()>& attempt, const std::function<void()>& check) {
    for (int n = 0;; ++n) {
        gAllocationsLeft = n;
        try {
            attempt();
            gAllocationsLeft = -1;
            return n;
        } catch (const std::bad_alloc&) {
            gAllocationsLeft = -1;
            check();
        }
    }
}

const std::string kDocument = R"({"name":"a long name that needs a block of its own","esc":"\u00e9\n\"",)"
                              R"("list":[1,2,3,4,5,6,7,8,9,10,11,12,-1.5e+300,true,false,null,{"x":[]}],)"
                              R"("deep":{"a":{"b":{"c":"12345678901234567890"}}}})";

} // namespace

TEST(AllocationFailure, ParsingAndCopying) {
    std::unique_ptr<TJSONValue> expected(TJSONObject::ParseJSONValue(kDocument));
    ASSERT_NE(expected, nullptr);
    const String json = expected->ToJSON();

    std::unique_ptr<TJSONValue> parsed;
    UntilItSucceeds([&] { parsed.reset(TJSONObject::ParseJSONValue(kDocument)); }, [] {});
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->ToJSON(), json);

    std::unique_ptr<TJSONValue> copy;
    UntilItSucceeds([&] { copy.reset(parsed->Clone()); }, [] {});
    EXPECT_EQ(copy->ToJSON(), json);

    // Parse into an object that already holds a member: after a failure, every member is whole.
    auto target = std::make_unique<TJSONObject>();
    const TBytes bytes(kDocument.begin(), kDocument.end());
    int32_t r = 0;
    const int failures = UntilItSucceeds(
        [&] {
            target = std::make_unique<TJSONObject>();
            auto first = std::make_unique<TJSONNull>();
            target->AddPair(u"first", first.get());
            first.release();
            r = target->Parse(bytes, 0);
        },
        [&] {
            if (!target) return;
            for (const TJSONPair* p : *target)
                EXPECT_TRUE(p->JsonString() != nullptr && p->JsonValue() != nullptr);
        });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(r, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(target->Count(), 1 + static_cast<TJSONObject*>(parsed.get())->Count());
}

// A parsed container makes its children on first access; running out of memory there leaves
// it as it was (nothing made is published, nothing leaks), and a later access makes them all.
TEST(AllocationFailure, MakingTheChildrenOfAParsedContainer) {
    std::unique_ptr<TJSONValue> expected(TJSONObject::ParseJSONValue(kDocument));
    const String json = expected->ToJSON();
    std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(kDocument));
    auto* root = static_cast<TJSONObject*>(parsed.get());
    const TJSONValue* list = nullptr;
    UntilItSucceeds([&] { list = root->GetValue(u"list"); }, [&] { EXPECT_EQ(root->Count(), 4); });
    ASSERT_NE(list, nullptr);
    const String listJson = static_cast<TJSONObject*>(expected.get())->GetValue(u"list")->ToJSON();
    String written;
    UntilItSucceeds([&] { written = list->ToJSON(); },
                    [&] { EXPECT_EQ(static_cast<const TJSONArray*>(list)->Count(), 17); });
    EXPECT_EQ(written, listJson);
    std::unique_ptr<TJSONValue> copy;
    UntilItSucceeds([&] { copy.reset(root->GetValue(u"deep")->Clone()); }, [] {});
    UntilItSucceeds([&] { written = root->ToJSON(); }, [] {});
    EXPECT_EQ(written, json);
    parsed.reset();
    EXPECT_EQ(copy->ToJSON(), static_cast<TJSONObject*>(expected.get())->GetValue(u"deep")->ToJSON());
}

TEST(AllocationFailure, BuildingKeepsRefusedNodesWithTheCaller) {
    auto o = std::make_unique<TJSONObject>();
    // Enough members that the list must grow while the test runs.
    for (int i = 0; i < 20; ++i) {
        auto value = std::make_unique<TJSONNumber>(i);
        const String text = value->ToString();
        const int32_t before = o->Count();
        UntilItSucceeds([&] { o->AddPair(u"n", value.get()), value.release(); },
                        [&] {
                            EXPECT_EQ(o->Count(), before);
                            EXPECT_EQ(value->ToString(), text); // alive, and still the caller's to destroy
                        });
        auto name = std::make_unique<TJSONString>(u"s");
        auto other = std::make_unique<TJSONTrue>();
        UntilItSucceeds([&] { o->AddPair(name.get(), other.get()), name.release(), other.release(); },
                        [&] { EXPECT_EQ(name->Value(), u"s"); });
        UntilItSucceeds([&] { o->AddPair(u"t", u"text"); }, [] {});
    }
    EXPECT_EQ(o->Count(), 60);

    auto a = std::make_unique<TJSONArray>();
    for (int i = 0; i < 20; ++i) {
        UntilItSucceeds([&] { a->Add(u"a string of more than thirteen characters"); }, [] {});
        UntilItSucceeds([&] { a->Add(i); }, [] {});
        UntilItSucceeds([&] { a->Add(static_cast<TJSONObject*>(nullptr)); }, [] {});
    }
    EXPECT_EQ(a->Count(), 60);
}

TEST(AllocationFailure, AddCharKeepsTheText) {
    TJSONString s(u"");
    String expected;
    for (int i = 0; i < 300; ++i) {
        const char16_t c = i % 7 == 0 ? u'\u4E09' : static_cast<char16_t>(u'a' + i % 26);
        UntilItSucceeds([&] { s.AddChar(c); }, [&] { EXPECT_EQ(s.Value(), expected); });
        expected.push_back(c);
    }
    EXPECT_EQ(s.Value(), expected);
}

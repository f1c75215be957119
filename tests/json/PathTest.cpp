// Path lookup: the tokenizer, the walk, and where a malformed path raises.
#include "WalkthroughDocument.h"
#include "json/JsonPath.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace json;
using TToken = TJSONPathParser::TToken;

// The node is a bare heap allocation, so each caller must pass it to an owner at once, as the
// scalar table below does with unique_ptr.
TJSONNumber* Int(int32_t v) { return new TJSONNumber(v); }
using json::testing::WalkthroughDocument;

// The tokens of a path, read to its end, as "Name x" / "ArrayIndex n" / "Eof" / "Error".
std::vector<std::string> Tokens(const char16_t* path) {
    TJSONPathParser parser(path);
    std::vector<std::string> out;
    // The end is tested before each token is asked for. An empty path therefore yields no tokens
    // at all, while a path of two blanks is not yet at its end and yields one Eof.
    while (!parser.IsEof()) {
        switch (parser.NextToken()) {
        case TToken::Name: out.push_back("Name " + rtl::Utf8Encode(parser.TokenName())); break;
        case TToken::ArrayIndex:
            out.push_back("ArrayIndex " + std::to_string(parser.TokenArrayIndex()));
            break;
        case TToken::Eof: out.push_back("Eof"); break;
        case TToken::Error: out.push_back("Error"); break;
        case TToken::Undefined: out.push_back("Undefined"); break;
        }
    }
    return out;
}

using V = std::vector<std::string>;

TEST(PathParser, CutsPathsIntoTokens) {
    // The rows pin down trimming and number forms. In " a . b " the first name loses its blanks
    // because a dot follows, but the last keeps both and becomes " b ". An index may be
    // hexadecimal, so $A, 0x0A and X0a all give 10, and it may carry a sign. A trailing dot gives
    // an Error token without an exception, unlike a bad index.
    const struct {
        const char16_t* path;
        V tokens;
    } cases[] = {
        {u"o.1234567890.last use date", {"Name o", "Name 1234567890", "Name last use date"}},
        {u"a[0].arr[2]", {"Name a", "ArrayIndex 0", "Name arr", "ArrayIndex 2"}},
        {u"a [0]", {"Name a", "ArrayIndex 0"}},
        {u" a . b ", {"Name a", "Name  b "}}, // the last name runs to the end, untrimmed
        {u"[ 'x.y' ]", {"Name x.y"}},
        {u"['a[1]'][\"it's\"]['it\\'s']['a\\b']", {"Name a[1]", "Name it's", "Name it's", "Name a\\b"}},
        {u"['']", {"Name "}},
        {u"a[$A][0x0A][X0a][-3][+7][ 1 ]",
         {"Name a", "ArrayIndex 10", "ArrayIndex 10", "ArrayIndex 10", "ArrayIndex -3", "ArrayIndex 7",
          "ArrayIndex 1"}},
        // White space between tokens includes the Unicode separators; after the last one, Eof.
        {u"\u3000a [\u00A01]\u2028\u0085", {"Name a", "ArrayIndex 1", "Eof"}},
        // ... but a name is trimmed of characters up to U+0020 only.
        {u"a\u2028[0]", {"Name a\u2028", "ArrayIndex 0"}},
        {u"  ", {"Eof"}},
        {u"", {}},
        {u"a.", {"Name a", "Error"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.path), c.tokens) << rtl::Utf8Encode(c.path);
}

TEST(PathParser, KeepsTheOtherFieldWhenSettingAToken) {
    TJSONPathParser parser(u"a[3]");
    EXPECT_EQ(parser.Token(), TToken::Undefined);
    EXPECT_EQ(parser.TokenName(), u"");
    EXPECT_EQ(parser.TokenArrayIndex(), 0);
    EXPECT_EQ(parser.NextToken(), TToken::Name);
    EXPECT_EQ(parser.NextToken(), TToken::ArrayIndex);
    // The name is left over from the previous step. Both fields hold a value here, so only Token()
    // tells which one belongs to the current token.
    EXPECT_EQ(parser.TokenName(), u"a");
    EXPECT_EQ(parser.TokenArrayIndex(), 3);
    // The closing bracket was consumed together with the index, so no separate Eof token follows.
    EXPECT_TRUE(parser.IsEof());
}

TEST(PathParser, FailedTokenLeavesTheParserInspectable) {
    TJSONPathParser parser(u"a[x]");
    parser.NextToken();
    // The first call took the name "a", so this one reads the bracket. The token must already be
    // Error when the exception leaves, since the parser is still queried afterwards.
    EXPECT_THROW(parser.NextToken(), EJSONPathException);
    EXPECT_EQ(parser.Token(), TToken::Error);
}

// The value found at a path, or nullptr; a malformed path raises from here.
TJSONValue* Find(const TJSONValue* root, const char16_t* path) {
    TJSONValue* found = nullptr;
    // The result is a node of the tree itself, not a copy: it stays owned by the tree and must not
    // be deleted or used after the root is gone.
    return root->TryGetPathValue<TJSONValue*>(path, found) ? found : nullptr;
}

TEST(PathLookup, WorkedExamplesOfTheWalkthrough) {
    const auto doc = WalkthroughDocument();
    // The expected text is the display form, so strings carry their quotes. Digits after a dot are
    // a member name: 1234567890 is looked up in "o" by name, and only brackets make an index.
    const struct {
        const char16_t* path;
        const char16_t* json;
    } cases[] = {
        {u"o.1234567890.last use date", u"\"2010-10-17T01:23:20\""},
        {u"o.1234567890.create date", u"\"2010-10-17T01:23:20\""},
        {u"Data.Index2", u"1"},
        {u"a[0].name", u"\"iPhone 8s\""},
        {u"a[0].arr[2]", u"3"},
        {u"a[1].message", u"\"hello\""},
        {u"a[0].create date", u"\"2010-11-17T01:23:20\""},
        {u"Index", u"0"},
    };
    for (const auto& c : cases) {
        const TJSONValue* v = Find(doc.get(), c.path);
        // A missing value must end the test here, because the next line dereferences it.
        ASSERT_NE(v, nullptr) << rtl::Utf8Encode(c.path);
        EXPECT_EQ(v->ToString(), c.json) << rtl::Utf8Encode(c.path);
    }
}

TEST(PathLookup, FindsWhatTheStepsReachAndNothingElse) {
    auto doc = std::make_unique<TJSONObject>();
    doc->AddPair(u"a", (new TJSONArray())->Add(1)->Add(u"x")->Add(true))
        ->AddPair(u"n", Int(5))
        ->AddPair(u"dup", Int(1))
        ->AddPair(u"dup", Int(2))
        ->AddPair(u" b", u"blank");
    // Borrowed from the document, so that the checks below can compare node addresses rather than
    // equal-looking values.
    TJSONArray* a = static_cast<TJSONArray*>(doc->GetValue(u"a"));

    EXPECT_EQ(Find(doc.get(), u""), doc.get());
    // On an object a blank path gives the object itself; a scalar answers the same kind of path
    // with nullptr.
    EXPECT_EQ(Find(doc.get(), u" \t "), doc.get());
    EXPECT_EQ(Find(a, u"[0]"), a->Get(0));
    EXPECT_EQ(Find(doc.get(), u"a [1]"), a->Get(1));
    EXPECT_EQ(Find(doc.get(), u"a[\u00A02 ]"), a->Get(2));
    EXPECT_EQ(Find(doc.get(), u"dup")->ToString(), u"1"); // the first of equal names
    EXPECT_EQ(Find(doc.get(), u"n. b"), nullptr);
    // Quotes inside brackets keep the leading blank, which makes the member " b" reachable.
    EXPECT_EQ(Find(doc.get(), u"[' b']")->ToString(), u"\"blank\"");

    // Some of these paths are malformed further on, yet give nullptr because the walk ends first:
    // "missing" is not found before ".[" is read, and index 9 is outside the three elements before
    // the open string is met. A trailing dot also gives nullptr rather than an exception.
    for (const char16_t* path : {u"[0]", u"A", u"missing", u"a[3]", u"a[-1]", u"a[-1].x", u"a[0].x", u"a.x",
                                 u"n.b", u"n[0]", u"a.", u"a[0].", u"missing.[", u"missing[0]x", u"a[9]['"}) {
        EXPECT_EQ(Find(doc.get(), path), nullptr) << rtl::Utf8Encode(path);
    }
    EXPECT_EQ(Find(a, u"x"), nullptr);
}

TEST(PathLookup, ScalarsAnswerOnlyTheEmptyPath) {
    std::unique_ptr<TJSONValue> scalars[] = {
        std::make_unique<TJSONString>(u"s"), std::make_unique<TJSONString>(),
        std::unique_ptr<TJSONValue>(Int(1)), std::make_unique<TJSONTrue>(),
        std::make_unique<TJSONFalse>(),      std::make_unique<TJSONBool>(true),
        std::make_unique<TJSONNull>()};
    for (const auto& v : scalars) {
        EXPECT_EQ(Find(v.get(), u""), v.get()) << rtl::Utf8Encode(v->ClassName());
        EXPECT_EQ(Find(v.get(), u" "), nullptr);
        EXPECT_EQ(Find(v.get(), u"[0"), nullptr); // not even looked at
    }
}

TEST(PathLookup, MalformedPathsRaiseWhereTheWalkReachesThem) {
    auto doc = std::make_unique<TJSONObject>();
    doc->AddPair(u"a", (new TJSONArray())->Add(1))->AddPair(u"present", Int(0));
    // Each step is cut from the path before it is looked up, so a['b'x] raises although "a" is an
    // array without names. "present.[" raises because the member exists and the walk goes on,
    // where "missing.[" would not. 2147483648 is one more than a 32-bit index can hold.
    const struct {
        const char16_t* path;
        const char16_t* message;
    } cases[] = {
        {u".a", u"Unexpected char for root element: ."},
        {u" .a", u"Unexpected char for root element: ."},
        {u"a..b", u"Empty name not allowed in dot notation, use ['']"},
        {u"a.[0]", u"Empty name not allowed in dot notation, use ['']"},
        {u"a. .b", u"Empty name not allowed in dot notation, use ['']"},
        {u"a. [0]", u"Empty name not allowed in dot notation, use ['']"},
        {u"present.[", u"Empty name not allowed in dot notation, use ['']"},
        {u"a[x]", u"Invalid index for array: x"},
        {u"a[]", u"Invalid index for array: "},
        {u"a[ 1 2 ]", u"Invalid index for array: 1 2"},
        {u"a[1\u00A0]", u"Invalid index for array: 1\u00A0"}, // trimming stops at U+0020
        {u"a[2147483648]", u"Invalid index for array: 2147483648"},
        {u"a[0", u"Path ended with an open bracket"},
        {u"a[", u"Path ended with an open bracket"},
        {u"a[ \u3000", u"Path ended with an open bracket"},
        {u"a['b'", u"Path ended with an open bracket"},
        {u"a['b' ", u"Path ended with an open bracket"},
        {u"a['b", u"Path ended with an open string"},
        {u"a['b\\'", u"Path ended with an open string"},
        {u"a[0]x", u"Unexpected character while parsing indexer: x"},
        {u"a['b'x]", u"Unexpected character while parsing indexer: x"},
        {u"a[0 ]]", u"Unexpected character while parsing indexer: ]"},
        {u"a[0]\u00A0x", u"Unexpected character while parsing indexer: x"},
    };
    for (const auto& c : cases) {
        try {
            Find(doc.get(), c.path);
            // Records the failure without leaving the loop, so the remaining paths are still
            // checked.
            ADD_FAILURE() << "no exception for " << rtl::Utf8Encode(c.path);
        } catch (const EJSONPathException& e) {
            EXPECT_EQ(e.Message(), c.message) << rtl::Utf8Encode(c.path);
            EXPECT_EQ(e.ClassName(), u"EJSONPathException");
        }
    }
}

// Positions in a path are 32-bit: a longer path is refused before any of it is read. The path lies
// in pages mapped without backing, which stay untouched.
TEST(PathParser, RefusesAPathBeyond32BitPositions) {
    // One more than INT32_MAX, the smallest length that must be refused; at two bytes a unit the
    // mapping spans 4 GiB.
    const size_t units = size_t{1} << 31;
    void* pages = mmap(nullptr, units * sizeof(char16_t), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    const StringView path(static_cast<const char16_t*>(pages), units);
    // The braces matter: with parentheses the statement would declare a new variable named path
    // instead of building a parser from this one.
    EXPECT_THROW(TJSONPathParser{path}, rtl::EArgumentOutOfRangeException);
    const auto doc = WalkthroughDocument();
    // A value other than zero shows that the refused lookup does not even reset its output.
    int32_t untouched = 7;
    EXPECT_THROW(doc->TryGetPathValue<int32_t>(path, untouched), rtl::EArgumentOutOfRangeException);
    EXPECT_EQ(untouched, 7);
    munmap(pages, units * sizeof(char16_t));
}

TEST(PathLookup, PathExceptionIsNoJsonException) {
    // Neither type derives from the other, so a handler for EJSONException does not catch a
    // malformed path; code that wants both must name both.
    static_assert(!std::is_base_of_v<EJSONException, EJSONPathException>);
    static_assert(!std::is_base_of_v<EJSONPathException, EJSONException>);
    TJSONArray a;
    // The array is empty, but the open bracket is noticed before any element is sought.
    EXPECT_THROW(Find(&a, u"[0"), EJSONPathException);
}

TEST(PathLookup, LeavesTheTreeAsItWas) {
    const auto doc = WalkthroughDocument();
    const String before = doc->ToString();
    Find(doc.get(), u"a[0].arr[2]");
    // A lookup past the end must not add elements, so a miss is tried as well as a hit.
    Find(doc.get(), u"a[7]");
    EXPECT_EQ(doc->ToString(), before);
    EXPECT_EQ(doc->Count(), 4);
}

} // namespace

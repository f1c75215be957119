// WalkJSON: the visits and every typed read of its scalars equal those of a walk over the nodes,
// on trees still held by their document, fully made and partly made, and while other threads
// make the nodes of the tree being walked.
#include "json/JsonWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace json;

namespace {

// The units of a text as raw bytes, two a unit.
std::string Units(const TJSONTextView& t) {
    std::string out(t.size() * 2, '\0');
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t u = t[i];
        out[2 * i] = static_cast<char>(u & 0xFF);
        out[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return out;
}

// A number text with a point or an exponent: its integer reads raise on both sides, which the
// table of edge values checks; on the corpora only the reads that give a value are compared
// (an exception per number is slow under the sanitizers).
bool HasFraction(const TJSONTextView& t) {
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == u'.' || t[i] == u'e' || t[i] == u'E') return true;
    return false;
}
bool gEveryRead = true;

// The value read, bit for bit, or "raises".
template <class T> std::string Outcome(const std::function<T()>& read) {
    try {
        const T v = read();
        std::string out(sizeof v, '\0');
        std::memcpy(out.data(), &v, sizeof v); // bit for bit: -0 is not 0
        return out;
    } catch (const std::exception&) {
        return "raises";
    }
}

// One line per visit; a scalar with its kind, text and every typed read.
std::string ScalarLine(TJSONKind kind, const TJSONTextView& text, const std::function<double()>& d,
                       const std::function<int64_t()>& i64, const std::function<int32_t()>& i32,
                       const std::function<bool()>& b) {
    const bool integerReads = gEveryRead || kind != TJSONKind::Number || !HasFraction(text);
    return "scalar " + std::to_string(static_cast<int>(kind)) + " [" + Units(text) + "] " + Outcome(d) + ' ' +
           (integerReads ? Outcome(i64) + ' ' + Outcome(i32) : std::string("-")) + ' ' + Outcome(b);
}

struct Recorder {
    std::vector<std::string> lines;
    void BeginObject(int32_t n) { lines.push_back("{" + std::to_string(n)); }
    void EndObject() { lines.push_back("}"); }
    void BeginArray(int32_t n) { lines.push_back("[" + std::to_string(n)); }
    void EndArray() { lines.push_back("]"); }
    void Name(const TJSONTextView& name) { lines.push_back("name [" + Units(name) + "]"); }
    void Scalar(const TJSONScalar& s) {
        lines.push_back(ScalarLine(
            s.Kind(), s.TextView(), [&] { return s.AsDouble(); }, [&] { return s.AsInt64(); },
            [&] { return s.AsInt(); }, [&] { return s.AsBoolean(); }));
    }
};

// The same record from the nodes, through their own typed reads (making every node).
void RecordNodes(const TJSONValue* v, std::vector<std::string>& lines) {
    switch (v->Kind()) {
    case TJSONKind::Object: {
        const auto* o = static_cast<const TJSONObject*>(v);
        lines.push_back("{" + std::to_string(o->Count()));
        for (const TJSONPair* p : *o) {
            lines.push_back("name [" + Units(p->JsonString()->TextView()) + "]");
            RecordNodes(p->JsonValue(), lines);
        }
        lines.push_back("}");
        return;
    }
    case TJSONKind::Array: {
        const auto* a = static_cast<const TJSONArray*>(v);
        lines.push_back("[" + std::to_string(a->Count()));
        for (const TJSONValue* e : *a) RecordNodes(e, lines);
        lines.push_back("]");
        return;
    }
    default: break;
    }
    const auto* n = v->Kind() == TJSONKind::Number ? static_cast<const TJSONNumber*>(v) : nullptr;
    const auto* b = dynamic_cast<const TJSONBool*>(v);
    const auto* s = dynamic_cast<const TJSONString*>(v);
    auto notA = []() -> int64_t { throw std::runtime_error("not a number"); };
    lines.push_back(ScalarLine(
        v->Kind(), s != nullptr ? s->TextView() : TJSONTextView(),
        [&]() -> double { return n != nullptr ? n->AsDouble() : static_cast<double>(notA()); },
        [&]() -> int64_t { return n != nullptr ? n->AsInt64() : notA(); },
        [&]() -> int32_t { return n != nullptr ? n->AsInt() : static_cast<int32_t>(notA()); },
        [&]() -> bool { return b != nullptr ? b->AsBoolean() : notA() != 0; }));
}

// Makes the children of every container at an even depth (the root's included).
void MakeEvenDepths(const TJSONValue* v, int depth) {
    if (v->Kind() == TJSONKind::Object) {
        if (depth % 2 == 0)
            for (const TJSONPair* p : *static_cast<const TJSONObject*>(v))
                MakeEvenDepths(p->JsonValue(), depth + 1);
    } else if (v->Kind() == TJSONKind::Array) {
        if (depth % 2 == 0)
            for (const TJSONValue* e : *static_cast<const TJSONArray*>(v)) MakeEvenDepths(e, depth + 1);
    }
}

bool StillHeldByDocument(const TJSONValue* v) {
    uint32_t entry;
    return static_cast<bool>(detail::PinLazyDocument(v, entry));
}

using Parse = std::function<TJSONValue*()>;

// WalkJSON on a tree still held by its document (after which it still is), a fully made one
// and a partly made one, each against the record of the nodes.
void ExpectWalksAsNodes(const Parse& parse, const std::string& what) {
    std::unique_ptr<TJSONValue> reference(parse());
    ASSERT_NE(reference, nullptr) << what;
    std::vector<std::string> expected;
    RecordNodes(reference.get(), expected);

    std::unique_ptr<TJSONValue> lazy(parse());
    const bool wasHeld = StillHeldByDocument(lazy.get());
    Recorder r;
    WalkJSON(*lazy, r);
    EXPECT_EQ(r.lines, expected) << what << " (held by its document)";
    EXPECT_EQ(StillHeldByDocument(lazy.get()), wasHeld) << what << ": the walk made nodes";

    WalkJSON(*reference, r = Recorder());
    EXPECT_EQ(r.lines, expected) << what << " (made)";

    std::unique_ptr<TJSONValue> partly(parse());
    MakeEvenDepths(partly.get(), 0);
    WalkJSON(*partly, r = Recorder());
    EXPECT_EQ(r.lines, expected) << what << " (partly made)";
}

TBytes Corpus(const char* name) {
    std::ifstream in(std::string(JP_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Walk, EdgeValuesAsTheNodesReadThem) {
    // Every text form of an entry (inline, packed, arena; one and two bytes a unit) and the
    // numbers on each side of the typed readers' fast paths.
    const std::vector<std::string> values = {"0",
                                             "-0",
                                             "7",
                                             "-7",
                                             "1.5",
                                             "-1.5e3",
                                             "1E5",
                                             "0.1",
                                             "2147483647",
                                             "2147483648",
                                             "-2147483649",
                                             "123456789012345678",
                                             "1234567890123456789",
                                             "9223372036854775807",
                                             "9223372036854775808",
                                             "-9223372036854775808",
                                             "0.30000000000000004",
                                             "-12345.678901234567",
                                             "1234567890.12345678901234567",
                                             "12345678901234567890123456789",
                                             "2.2250738585072011e-308",
                                             "1e400",
                                             "-1e-400",
                                             "5e-324",
                                             "\"\"",
                                             "\"a\"",
                                             "\"fourteen chars\"",
                                             "\"fifteen chars!!\"",
                                             "\"\\u00e9t\\u00e9\"",
                                             "\"\\u20ac\"",
                                             "\"\\u20ac and a longer wide text\"",
                                             "\"\\u0000\\n\\\"\"",
                                             "\"\\ud800\"",
                                             "\"12\"",
                                             "true",
                                             "false",
                                             "null",
                                             "[]",
                                             "{}",
                                             "[[],{},[{}]]",
                                             R"({"\u00e9":{"":[1,"x",{"k":null}]}})"};
    for (const std::string& value : values) {
        for (const std::string& doc :
             {value, "[" + value + "]", R"({"k":)" + value + R"(,"a":[)" + value + ",[" + value + "]]}"}) {
            for (bool useBool : {false, true}) {
                const TBytes bytes(doc.begin(), doc.end());
                ExpectWalksAsNodes(
                    [&] {
                        return TJSONObject::ParseJSONValue(
                            bytes, 0, static_cast<int32_t>(bytes.size()),
                            useBool
                                ? TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8, TJSONObject::UseBool}
                                : TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8});
                    },
                    doc + (useBool ? " (UseBool)" : ""));
            }
        }
    }
}

TEST(Walk, CorporaAsTheNodesReadThem) {
    gEveryRead = false;
    for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
        const TBytes data = Corpus(name);
        ASSERT_FALSE(data.empty()) << name;
        EXPECT_TRUE(StillHeldByDocument(
            std::unique_ptr<TJSONValue>(TJSONObject::ParseJSONValue(data, 0, true)).get()));
        ExpectWalksAsNodes([&] { return TJSONObject::ParseJSONValue(data, 0, true); }, name);
    }
    gEveryRead = true;
}

// A subtree taken from a parsed tree into a tree built by hand: held by its document inside nodes.
TEST(Walk, BuiltTreeHoldingAParsedSubtree) {
    std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(u"{\"a\":[1,{\"b\":[2.5,\"c\"]}],\"d\":true}"));
    TJSONObject built;
    built.AddPair(u"n", new TJSONNumber(int64_t{-42}));
    built.AddPair(u"taken", static_cast<TJSONObject*>(parsed.get())->Get(0)->JsonValue()->Clone());
    built.AddPair(u"s", new TJSONString(u"text"));
    std::vector<std::string> expected;
    RecordNodes(std::unique_ptr<TJSONValue>(built.Clone()).get(), expected);
    Recorder r;
    WalkJSON(built, r);
    EXPECT_EQ(r.lines, expected);
}

// Walks of one tree while other threads make its nodes by reading it: every walk sees the whole
// document, and (under ThreadSanitizer) no walk reads a document being freed.
TEST(Walk, WhileOtherThreadsMakeTheNodes) {
    std::string text = "{\"items\":[";
    for (int i = 0; i < 400; ++i) {
        if (i != 0) text += ',';
        text += "{\"n\":" + std::to_string(i) + ",\"x\":-" + std::to_string(i) +
                ".25,\"name\":\"item \\u00e9 " + std::to_string(i) +
                "\",\"tags\":[\"a\",[true,null],{\"k\":[]}]}";
    }
    text += "]}";
    const TBytes data(text.begin(), text.end());
    std::vector<std::string> expected;
    {
        std::unique_ptr<TJSONValue> reference(TJSONObject::ParseJSONValue(data, 0, true));
        RecordNodes(reference.get(), expected);
    }
    for (int round = 0; round < 10; ++round) {
        std::unique_ptr<TJSONValue> shared(TJSONObject::ParseJSONValue(data, 0, true));
        std::vector<std::vector<std::string>> seen(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                if (t % 2 == 0) {
                    Recorder r;
                    WalkJSON(*shared, r);
                    seen[static_cast<size_t>(t)] = std::move(r.lines);
                } else {
                    RecordNodes(shared.get(), seen[static_cast<size_t>(t)]);
                }
            });
        }
        for (auto& th : threads) th.join();
        for (size_t t = 0; t < seen.size(); ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
    }
}

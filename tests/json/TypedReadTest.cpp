// Typed reads of numbers (AsDouble, AsInt64, AsInt, ValueAs, GetPathValue) and the view of a
// node's stored text. The numbers are read from the stored bytes without a string; these tests
// hold every result to the general readers applied to the number's text, bit for bit, on a table
// of edge texts and on every number of the benchmark corpora.
#include "json/JsonNumber.h"
#include "json/JsonValue.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatConv.h"
#include "rtl/IntConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace json;

namespace {

// For messages: ASCII as it is, anything else as '?'.
std::string Narrow(const String& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// "value" or "raises", comparable across the two ways of reading.
template <class T> std::string Outcome(const std::function<T()>& read) {
    try {
        const T v = read();
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v); // bit for bit: -0 is not 0
        return std::string(reinterpret_cast<const char*>(bytes), sizeof v);
    } catch (const rtl::Exception& e) {
        return std::string("raises ") + e.what();
    }
}

// Every typed read of n against the general readers on its text.
void ExpectReadsAsText(const TJSONNumber* n) {
    const String text = n->ToString(); // a number's display form is its text
    SCOPED_TRACE(Narrow(text));
    EXPECT_EQ(Outcome<double>([&] { return n->AsDouble(); }),
              Outcome<double>([&] { return ScanJsonNumber(text); }));
    EXPECT_EQ(Outcome<int64_t>([&] { return n->AsInt64(); }),
              Outcome<int64_t>([&] { return rtl::StrToInt64(text); }));
    EXPECT_EQ(Outcome<int32_t>([&] { return n->AsInt(); }),
              Outcome<int32_t>([&] { return rtl::StrToInt(text); }));
    EXPECT_EQ(Outcome<double>([&] { return n->ValueAs<double>(); }), Outcome<double>([&] {
                  return static_cast<double>(rtl::StrToExtended(text, JsonNumberFormat()));
              }));
    EXPECT_EQ(Outcome<int64_t>([&] { return n->ValueAs<int64_t>(); }),
              Outcome<int64_t>([&] { return rtl::StrToInt64(text); }));
    EXPECT_EQ(n->TextView().ToString(), text);
}

std::vector<TJSONNumber*> Numbers(const TJSONValue* v) {
    std::vector<TJSONNumber*> out;
    std::function<void(const TJSONValue*)> walk = [&](const TJSONValue* x) {
        if (x->Kind() == TJSONKind::Number)
            out.push_back(const_cast<TJSONNumber*>(static_cast<const TJSONNumber*>(x)));
        if (const auto* o = dynamic_cast<const TJSONObject*>(x))
            for (const TJSONPair* p : *o) walk(p->JsonValue());
        if (const auto* a = dynamic_cast<const TJSONArray*>(x))
            for (const TJSONValue* e : *a) walk(e);
    };
    walk(v);
    return out;
}

} // namespace

TEST(TypedRead, EdgeNumbersReadAsTheirText) {
    // Valid JSON numbers, parsed (stored inline, packed or on the heap by length), and texts only
    // AddChar can make, which the general readers judge.
    const char* const parsed[] = {"0",
                                  "-0",
                                  "1",
                                  "-1",
                                  "7.5",
                                  "-0.0",
                                  "0.1",
                                  "0.30000000000000004",
                                  "123.456",
                                  "-65.613616999999977",
                                  "2147483647",
                                  "2147483648",
                                  "-2147483648",
                                  "-2147483649",
                                  "999999999",
                                  "1000000000",
                                  "9007199254740993",
                                  "123456789012345678",
                                  "999999999999999999",
                                  "-999999999999999999",
                                  "9223372036854775807",
                                  "-9223372036854775808",
                                  "9223372036854775808",
                                  "18446744073709551616",
                                  "123456789012345.6",
                                  "1234567890123456.7",
                                  "0.000000000000000000001",
                                  "1.0000000000000000000001",
                                  "1e10",
                                  "1E-5",
                                  "-2.5e+3",
                                  "1.7976931348623157e308",
                                  "1e309",
                                  "-1e309",
                                  "4.9e-324",
                                  "1e-400",
                                  "100000000000000000000000",
                                  "0.1234567890123456789012345678901234567890"};
    std::string array = "[";
    for (const char* t : parsed) array += std::string(array.size() > 1 ? "," : "") + t;
    std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(array + "]"));
    ASSERT_NE(doc, nullptr);
    const std::vector<TJSONNumber*> numbers = Numbers(doc.get());
    ASSERT_EQ(numbers.size(), std::size(parsed));
    for (const TJSONNumber* n : numbers) ExpectReadsAsText(n);
    // The typed path getters read the same.
    EXPECT_EQ(doc->GetPathValue<double>(u"[4]"), 7.5);
    EXPECT_EQ(doc->GetPathValue<int64_t>(u"[21]"), INT64_MIN);

    const char16_t* const made[] = {u"",   u"-",   u"1.",   u".5", u"00012", u"-00.50", u" 12", u"12 ",
                                    u"+5", u"$1F", u"0x10", u"1e", u"--1",   u"1.2.3",  u"12a", u"\u0661"};
    for (const char16_t* t : made) {
        TJSONNumber n;
        for (const char16_t* c = t; *c; ++c) n.AddChar(*c);
        ExpectReadsAsText(&n);
    }
}

TEST(TypedRead, CorpusNumbersReadAsTheirText) {
    for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
        std::ifstream in(std::string(JP_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(bytes));
        ASSERT_NE(doc, nullptr) << name;
        const std::vector<TJSONNumber*> numbers = Numbers(doc.get());
        EXPECT_GT(numbers.size(), 1000u) << name;
        int failures = 0;
        // Without exceptions (slow under the sanitizers): every corpus number is a double, and
        // AsInt64 is compared where the text is an integer; raising is the edge table's part.
        for (const TJSONNumber* n : numbers) {
            const String text = n->ToString();
            const double d = n->AsDouble(), expected = ScanJsonNumber(text);
            int64_t i = 0;
            const bool same = std::memcmp(&d, &expected, sizeof d) == 0 &&
                              (!rtl::TryStrToInt64(text, i) || n->AsInt64() == i);
            if (!same && ++failures <= 5) ADD_FAILURE() << name << ": " << Narrow(text);
        }
        EXPECT_EQ(failures, 0) << name;
    }
}

TEST(TypedRead, LongDecimalsReadAsTheirText) {
    // Plain decimals of 16 to 18 digits with a point take a path of their own; random ones, and
    // the texts of random doubles at 17 digits (the form of most long numbers in the wild), must
    // read as the general reader reads them, bit for bit.
    std::mt19937_64 random(20261217);
    std::string array = "[";
    auto add = [&array](const std::string& text) { array += (array.size() > 1 ? "," : "") + text; };
    for (int i = 0; i < 60000; ++i) {
        const int digits = 16 + static_cast<int>(random() % 3);
        std::string text = std::to_string(random() % 9 + 1);
        while (static_cast<int>(text.size()) < digits) text += static_cast<char>('0' + random() % 10);
        const int point = 1 + static_cast<int>(random() % (digits - 1));
        text.insert(static_cast<size_t>(point), ".");
        add((random() & 1) ? "-" + text : text);
        double d;
        do {
            const uint64_t bits = random();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d) || std::fabs(d) < 1e-3 || std::fabs(d) >= 1e15);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", d);
        if (std::strchr(buffer, 'e') == nullptr) add(buffer);
    }
    std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(array + "]"));
    ASSERT_NE(doc, nullptr);
    int failures = 0;
    for (const TJSONNumber* n : Numbers(doc.get())) {
        const String text = n->ToString();
        const double d = n->AsDouble(), expected = ScanJsonNumber(text);
        if (std::memcmp(&d, &expected, sizeof d) != 0 && ++failures <= 5) ADD_FAILURE() << Narrow(text);
    }
    EXPECT_EQ(failures, 0);
}

TEST(TypedRead, TextViewShowsEveryStorage) {
    struct Case {
        String text;
        bool wide;
    };
    const Case cases[] = {
        {u"", false},                                            // empty
        {u"short", false},                                       // inline, a byte a unit
        {u"caf\u00e9 cr\u00e8me", false},                        // Latin-1, inline
        {u"\u20ac\u4e2d", true},                                 // inline, two bytes a unit
        {String(100, u'x') + u"\u00ff", false},                  // on the heap, a byte a unit
        {String(50, u'y') + u"\u20ac" + String(50, u'z'), true}, // on the heap, two bytes a unit
    };
    for (const Case& c : cases) {
        const TJSONString s(c.text);
        const TJSONTextView view = s.TextView();
        EXPECT_EQ(view.ToString(), c.text);
        EXPECT_TRUE(view.Equals(c.text));
        EXPECT_EQ(view.size(), c.text.size());
        if (!c.text.empty()) {
            EXPECT_EQ(view.IsWide(), c.wide) << Narrow(c.text);
        }
        for (size_t i = 0; i < c.text.size(); ++i) ASSERT_EQ(view[i], c.text[i]);
    }
    // A packed number text is seen unpacked, and a copy of the view outlives the original.
    std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(String(u"[-12345678901234.5678e-12]")));
    ASSERT_NE(doc, nullptr);
    std::unique_ptr<TJSONTextView> first(new TJSONTextView(
        static_cast<const TJSONNumber*>(static_cast<TJSONArray*>(doc.get())->Get(0))->TextView()));
    const TJSONTextView copy = *first;
    first.reset();
    EXPECT_EQ(copy.ToString(), u"-12345678901234.5678e-12");
    // The null string is an empty view.
    EXPECT_TRUE(TJSONString().TextView().empty());
}

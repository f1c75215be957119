// Typed access: every value class against every target category, through ValueAs, GetPathValue
// and TryGetPathValue, and the accessors' own failures.
#include "WalkthroughDocument.h"
#include "json/JsonNumber.h"
#include "json/JsonValue.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Iso8601.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace typed_test {
// An enumeration other than bool. No node converts to it, so the table expects even "s:1" and
// "s:Red" to be refused by its type name. Blue is the value that Sentinel plants.
enum class TColor { Red, Green, Blue };
// A plain class type that none of the node classes can produce, so reading one must end in the
// "not supported" message whichever node is asked.
struct TPoint {
    int X = 0, Y = 0;
};
} // namespace typed_test

namespace {

using namespace json;
using typed_test::TColor;
using typed_test::TPoint;

// A node from a short description: "s:text" a string, "n:text" a number with that text,
// "nullstr" the null string, "true", "false", "bool:1"/"bool:0" a TJSONBool, "null", "{}", "[]".
TJSONValue* Make(const std::string& desc) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // bare "s:" gives an empty string node, which is built differently from "nullstr" below.
    if (desc.rfind("s:", 0) == 0) return new TJSONString(rtl::Utf8Decode(desc.substr(2)));
    if (desc.rfind("n:", 0) == 0) {
        // The text goes in one character at a time, so the node keeps it exactly as written:
        // "1.50" and "000000000042" come back unchanged when read as a string. Each byte is
        // widened on its own, so the text after "n:" must be ASCII.
        auto* n = new TJSONNumber();
        for (char c : desc.substr(2)) n->AddChar(static_cast<char16_t>(c));
        return n;
    }
    // The default constructor gives the null string. Read as text it is "", while the integer and
    // float targets reject it as an empty number.
    if (desc == "nullstr") return new TJSONString();
    if (desc == "true") return new TJSONTrue();
    if (desc == "false") return new TJSONFalse();
    // A TJSONBool itself, not a TJSONTrue. The difference shows in the class targets: "bool:1"
    // read as TJSONTrue* is a bad cast, while "true" read as TJSONBool* succeeds.
    if (desc == "bool:1") return new TJSONBool(true);
    if (desc == "bool:0") return new TJSONBool(false);
    if (desc == "null") return new TJSONNull();
    if (desc == "{}") return new TJSONObject(new TJSONPair(u"k", u"v"));
    // Add returns the array and not the new element, so the whole expression is the array holding
    // the number 1.
    if (desc == "[]") return (new TJSONArray())->Add(1);
    // ADD_FAILURE records the mistake without leaving the function, so a real node must still be
    // returned: Convert puts it in a tree and calls it straight away.
    ADD_FAILURE() << "unknown node " << desc;
    return new TJSONNull();
}

// A result as text; a JSON node as its class name and whether it is the node asked about.
template <class T> std::string Render(const T& v, const TJSONValue* self) {
    // Only the branch that fits T is compiled, so the others may use members T lacks. The order
    // matters: bool and char16_t are also integers and would print as numbers if they reached
    // std::to_string at the end. int8_t does go there and is promoted to int, so 127 prints as
    // "127" and not as a character.
    if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else if constexpr (std::is_same_v<T, char16_t>)
        return rtl::Utf8Encode(String(1, v));
    else if constexpr (std::is_same_v<T, String>)
        return rtl::Utf8Encode(v);
    else if constexpr (std::is_same_v<T, std::string>)
        return v;
    else if constexpr (std::is_floating_point_v<T>)
        return rtl::Utf8Encode(FormatJsonNumber(static_cast<double>(v)));
    else if constexpr (std::is_same_v<T, rtl::Currency>)
        return rtl::Utf8Encode(rtl::CurrToStr(v, rtl::TFormatSettings::Invariant()));
    else if constexpr (std::is_same_v<T, rtl::TDateTime> || std::is_same_v<T, rtl::TDate> ||
                       std::is_same_v<T, rtl::TTime>) {
        // All three date types are printed with both date and time, so the table can show that a
        // TDate read from "2010-10-17T01:23:20" still carries 01:23:20. Day 0 is 1899-12-30, which
        // is why true, read as 1, becomes 1899-12-31.
        const rtl::TDateTimeParts p = rtl::DecodeDateTime(rtl::TDateTime(v.Value()));
        char buf[40];
        // A four-digit year gives 23 characters and the terminator, well within the 40 bytes;
        // snprintf would cut off anything longer.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                      p.Minute, p.Second, p.MilliSecond);
        return buf;
    } else if constexpr (std::is_pointer_v<T>)
        return v == nullptr ? "nullptr" : rtl::Utf8Encode(v->ClassName()) + (v == self ? "@self" : "@other");
    else if constexpr (std::is_enum_v<T>)
        return "enum " + std::to_string(static_cast<int>(v));
    else if constexpr (std::is_same_v<T, TPoint>)
        return "point";
    else
        return std::to_string(v);
}

// What the caller had in the result variable before TryGetPathValue.
template <class T> T Sentinel() {
    // Static because the pointer handed out must stay valid after the return. There is one node
    // for each T, so repeated calls give the same pointer. For TJSONValue* and TJSONNull* the cast
    // below succeeds and renders as "TJSONNull@other"; for node classes that a TJSONNull is not,
    // it gives nullptr.
    static TJSONNull sentinelNode;
    if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (std::is_same_v<T, char16_t>)
        return u'#';
    else if constexpr (std::is_same_v<T, String>)
        return u"sentinel";
    else if constexpr (std::is_same_v<T, std::string>)
        return "sentinel";
    else if constexpr (std::is_same_v<T, rtl::Currency>)
        return rtl::Currency::FromRaw(-77);
    else if constexpr (std::is_same_v<T, rtl::TDateTime> || std::is_same_v<T, rtl::TDate> ||
                       std::is_same_v<T, rtl::TTime>)
        return T(-5.25);
    else if constexpr (std::is_pointer_v<T>)
        return dynamic_cast<T>(static_cast<TJSONValue*>(&sentinelNode));
    else if constexpr (std::is_enum_v<T>)
        return TColor::Blue;
    else if constexpr (std::is_same_v<T, TPoint>)
        return TPoint{7, 7};
    else
        return T(99);
}

// The outcome of a call: the rendered result, or "!" and the exception's class and message.
template <class T> std::string Outcome(const std::function<T()>& call, const TJSONValue* self) {
    // Only the library's own exception type becomes text; anything else escapes and fails the
    // test. A range error reads, for example, "!EConvertError: '128' is not a valid integer
    // value", and Convert recognises failure by the leading "!".
    try {
        return Render<T>(call(), self);
    } catch (const rtl::Exception& e) {
        return "!" + rtl::Utf8Encode(e.ClassName() + u": " + e.Message());
    }
}

// Converts the node, held as member "v" of an object, through all three accessors; checks that
// they agree and that TryGetPathValue leaves its result untouched on failure. Returns the outcome.
template <class T> std::string Convert(const std::string& desc) {
    // The holder lives until the function returns, so the raw node pointer stays usable through
    // all the checks below. Only rendered text leaves the function, never a pointer into this
    // tree.
    TJSONObject holder;
    TJSONValue* node = Make(desc);
    holder.AddPair(u"v", node);
    // The direct conversion is the yardstick for the other two accessors. Comparing outcomes as
    // text covers exceptions too: the class and message must be the same by every route.
    const std::string direct = Outcome<T>([&] { return node->ValueAs<T>(); }, node);
    // An empty path names the node it is asked of, so this must behave just like ValueAs.
    EXPECT_EQ(Outcome<T>([&] { return node->GetPathValue<T>(u""); }, node), direct) << desc;
    EXPECT_EQ(Outcome<T>([&] { return holder.GetPathValue<T>(u"v"); }, node), direct) << desc;
    // Filled with a known value first, so that a write made before a failure is noticed.
    T result = Sentinel<T>();
    const bool ok = holder.TryGetPathValue<T>(u"v", result);
    // A successful result may be empty, as when null is read as a string. Indexing an empty
    // std::string at 0 yields the zero character, so that case still counts as success.
    EXPECT_EQ(ok, direct[0] != '!') << desc;
    // Reading "s:128" as int8_t fails, so result must still render as "99", the sentinel. On
    // success it must match the direct conversion instead, including the "@self" mark that shows a
    // pointer is to the very node in the tree.
    EXPECT_EQ(Render<T>(result, node), ok ? direct : Render<T>(Sentinel<T>(), node)) << desc;
    return direct;
}

// Turns a target name known only at run time into a template instance, so the cases can sit in one
// table. A new target needs a line here, and usually a branch in Render and Sentinel as well.
std::string ConvertTo(const std::string& target, const std::string& desc) {
    if (target == "string") return Convert<String>(desc);
    if (target == "utf8") return Convert<std::string>(desc);
    if (target == "int8") return Convert<int8_t>(desc);
    if (target == "uint8") return Convert<uint8_t>(desc);
    if (target == "int16") return Convert<int16_t>(desc);
    if (target == "uint16") return Convert<uint16_t>(desc);
    if (target == "int32") return Convert<int32_t>(desc);
    if (target == "uint32") return Convert<uint32_t>(desc);
    if (target == "int64") return Convert<int64_t>(desc);
    if (target == "uint64") return Convert<uint64_t>(desc);
    if (target == "char") return Convert<char16_t>(desc);
    if (target == "boolean") return Convert<bool>(desc);
    if (target == "TColor") return Convert<TColor>(desc);
    if (target == "single") return Convert<float>(desc);
    if (target == "double") return Convert<double>(desc);
    if (target == "extended") return Convert<long double>(desc);
    if (target == "currency") return Convert<rtl::Currency>(desc);
    if (target == "datetime") return Convert<rtl::TDateTime>(desc);
    if (target == "date") return Convert<rtl::TDate>(desc);
    if (target == "time") return Convert<rtl::TTime>(desc);
    if (target == "TPoint") return Convert<TPoint>(desc);
    if (target == "value*") return Convert<TJSONValue*>(desc);
    if (target == "string*") return Convert<TJSONString*>(desc);
    if (target == "number*") return Convert<TJSONNumber*>(desc);
    if (target == "bool*") return Convert<TJSONBool*>(desc);
    if (target == "true*") return Convert<TJSONTrue*>(desc);
    if (target == "null*") return Convert<TJSONNull*>(desc);
    if (target == "object*") return Convert<TJSONObject*>(desc);
    if (target == "array*") return Convert<TJSONArray*>(desc);
    // A misspelt target is reported here by name; the empty result then usually fails the row's
    // own comparison too.
    ADD_FAILURE() << "unknown target " << target;
    return "";
}

// Here "to" is the type's name as the message spells it, which can differ from the table's key:
// "utf8" appears as "UTF8String" and "int8" as "ShortInt".
std::string NotSupported(const std::string& from, const std::string& to) {
    return "!EJSONException: Conversion from " + from + " to " + to + " is not supported";
}
// The message quotes the source text and not the number read from it: "0x80" is 128, too large for
// int8_t, and is reported as '0x80'.
std::string BadInt(const std::string& s) {
    return "!EConvertError: '" + s + "' is not a valid integer value";
}
// Currency failures use this same wording, as the "s:abc" row shows.
std::string BadFloat(const std::string& s) {
    return "!EConvertError: '" + s + "' is not a valid floating point value";
}
std::string BadBool(const std::string& s) {
    return "!EConvertError: '" + s + "' is not a valid boolean value";
}
// The kind tells which part was rejected, but the text quoted is the whole input: a bad hour in
// "2010-10-17T25:00" is a "time string" error that still shows the date.
std::string BadDate(const std::string& kind, const std::string& s) {
    return "!EDateTimeException: Invalid " + kind + ": " + s;
}
// This message names neither the node's class nor the target, so one constant serves all the class
// targets.
const std::string kBadCast = "!EInvalidCast: Invalid class typecast";

// Each row also runs the agreement checks in Convert. Some expected values come from arithmetic:
// 09:23:20+08:00 is 01:23:20 in UTC, and currency keeps four decimals, so 12.34567 becomes
// 12.3457, while 1.00005, half way between 1 and 1.0001, is expected as 1.
TEST(TypedAccess, EveryClassAgainstEveryTargetCategory) {
    const struct {
        const char* target;
        const char* node;
        // A std::string and not a pointer, since many expected texts are built by the helpers
        // above and the row must own them.
        std::string expected;
    } cases[] = {
        // text
        {"string", "s:abc", "abc"},
        {"string", "s:张三", "张三"},
        {"string", "n:1.50", "1.50"}, // the stored text, not the number's Value
        {"string", "n:1", "1"},
        {"string", "n:000000000042", "000000000042"},
        {"string", "true", "true"},
        {"string", "false", "false"},
        {"string", "bool:1", "true"},
        {"string", "null", ""},
        {"string", "nullstr", ""},
        {"string", "{}", NotSupported("TJSONObject", "string")},
        {"string", "[]", NotSupported("TJSONArray", "string")},
        {"utf8", "s:张三", "张三"},
        {"utf8", "null", ""},
        {"utf8", "{}", NotSupported("TJSONObject", "UTF8String")},
        // small integers: read as 32-bit, then checked against the width
        {"int8", "s:127", "127"},
        {"int8", "s:128", BadInt("128")},
        {"int8", "s:-128", "-128"},
        {"int8", "s:-129", BadInt("-129")},
        {"int8", "s:$7F", "127"},
        {"int8", "s:0x80", BadInt("0x80")},
        {"int8", "s:1.0", BadInt("1.0")},
        {"int8", "nullstr", BadInt("")},
        {"int8", "true", "1"},
        {"int8", "false", "0"},
        {"int8", "null", NotSupported("TJSONNull", "ShortInt")},
        {"int8", "[]", NotSupported("TJSONArray", "ShortInt")},
        {"uint8", "s:255", "255"},
        {"uint8", "s:256", BadInt("256")},
        {"uint8", "s:-1", BadInt("-1")},
        {"int16", "s:-32768", "-32768"},
        {"int16", "s:32768", BadInt("32768")},
        {"uint16", "n:65535", "65535"},
        {"uint16", "n:65536", BadInt("65536")},
        {"uint16", "bool:1", "1"},
        // 32 and 64 bits
        {"int32", "s:2147483647", "2147483647"},
        {"int32", "s:-2147483649", BadInt("-2147483649")},
        {"int32", "n:1.5", BadInt("1.5")},
        {"int32", "n:1e3", BadInt("1e3")},
        {"int32", "s:0x10", "16"},
        {"int32", "s: 1", BadInt(" 1")},
        {"int32", "true", "1"},
        {"int32", "false", "0"},
        {"int32", "{}", NotSupported("TJSONObject", "Integer")},
        {"uint32", "s:4294967295", "4294967295"},
        {"uint32", "s:4294967296", BadInt("4294967296")},
        {"uint32", "s:-1", BadInt("-1")},
        {"uint32", "true", "1"},
        {"int64", "s:-9223372036854775808", "-9223372036854775808"},
        {"int64", "s:9223372036854775808", BadInt("9223372036854775808")},
        {"int64", "n:000000000042", "42"},
        {"int64", "null", NotSupported("TJSONNull", "Int64")},
        {"uint64", "s:18446744073709551615", "18446744073709551615"},
        {"uint64", "s:18446744073709551616", BadInt("18446744073709551616")},
        {"uint64", "s:-1", BadInt("-1")},
        {"uint64", "false", "0"},
        // character: exactly one code unit
        {"char", "s:A", "A"},
        {"char", "n:7", "7"},
        {"char", "s:AB", NotSupported("TJSONString", "Char")},
        {"char", "s:", NotSupported("TJSONString", "Char")},
        {"char", "nullstr", NotSupported("TJSONString", "Char")},
        {"char", "s:😀", NotSupported("TJSONString", "Char")}, // two code units
        {"char", "true", NotSupported("TJSONTrue", "Char")},
        {"char", "null", NotSupported("TJSONNull", "Char")},
        {"char", "{}", NotSupported("TJSONObject", "Char")},
        // boolean and other enumerations
        {"boolean", "s:TRUE", "true"},
        {"boolean", "s:0", "false"},
        {"boolean", "s:yes", BadBool("yes")},
        {"boolean", "s:", BadBool("")},
        {"boolean", "n:2.5", "true"},
        {"boolean", "n:0", "false"},
        {"boolean", "true", "true"},
        {"boolean", "false", "false"},
        {"boolean", "bool:0", "false"},
        {"boolean", "null", NotSupported("TJSONNull", "Boolean")},
        {"boolean", "[]", NotSupported("TJSONArray", "Boolean")},
        {"TColor", "s:1", NotSupported("TJSONString", "TColor")},
        {"TColor", "s:Red", NotSupported("TJSONString", "TColor")},
        {"TColor", "true", NotSupported("TJSONTrue", "TColor")},
        {"TColor", "null", NotSupported("TJSONNull", "TColor")},
        // plain floats: read with "." whatever the locale
        {"single", "s:1.5", "1.5"},
        {"single", "s:1,5", BadFloat("1,5")},
        {"single", "true", "1"},
        {"double", "n:123.456", "123.456"},
        {"double", "s: 1e3 ", "1000"},
        {"double", "s:0x10", BadFloat("0x10")},
        {"double", "nullstr", BadFloat("")},
        {"double", "false", "0"},
        {"double", "null", NotSupported("TJSONNull", "Double")},
        {"extended", "s:0.1", "0.1"},
        {"extended", "n:-2.5E-7", "-2.5E-7"},
        {"extended", "{}", NotSupported("TJSONObject", "Extended")},
        // currency
        {"currency", "s:12.34567", "12.3457"},
        {"currency", "n:1.00005", "1"},
        {"currency", "s:abc", BadFloat("abc")},
        {"currency", "true", "1"},
        {"currency", "[]", NotSupported("TJSONArray", "Currency")},
        // date-time: ISO 8601 in UTC
        {"datetime", "s:2010-10-17T01:23:20", "2010-10-17 01:23:20.000"},
        {"datetime", "s:2010-10-17T09:23:20+08:00", "2010-10-17 01:23:20.000"},
        {"datetime", "s:2010-10-17", "2010-10-17 00:00:00.000"},
        {"datetime", "n:1", BadDate("date string", "1")},
        {"datetime", "s:2010-10-17T25:00", BadDate("time string", "2010-10-17T25:00")},
        {"datetime", "s:2010-10-17T01:00+1", BadDate("time Offset string", "2010-10-17T01:00+1")},
        {"datetime", "true", "1899-12-31 00:00:00.000"},
        {"datetime", "false", "1899-12-30 00:00:00.000"},
        {"datetime", "null", NotSupported("TJSONNull", "TDateTime")},
        {"datetime", "{}", NotSupported("TJSONObject", "TDateTime")},
        {"date", "s:2010-10-17T01:23:20", "2010-10-17 01:23:20.000"},
        {"date", "null", NotSupported("TJSONNull", "TDate")},
        {"time", "s:2010-10-17T01:23:20", "2010-10-17 01:23:20.000"},
        {"time", "bool:1", "1899-12-31 00:00:00.000"},
        // a type no value class gives
        {"TPoint", "s:x", NotSupported("TJSONString", "TPoint")},
        {"TPoint", "n:1", NotSupported("TJSONNumber", "TPoint")},
        {"TPoint", "true", NotSupported("TJSONTrue", "TPoint")},
        {"TPoint", "null", NotSupported("TJSONNull", "TPoint")},
        {"TPoint", "{}", NotSupported("TJSONObject", "TPoint")},
        // JSON classes: the node itself when it is one, else an invalid cast
        {"value*", "s:x", "TJSONString@self"},
        {"value*", "nullstr", "TJSONString@self"},
        {"value*", "null", "TJSONNull@self"},
        {"value*", "{}", "TJSONObject@self"},
        {"value*", "[]", "TJSONArray@self"},
        {"string*", "n:1", "TJSONNumber@self"}, // a number is a string
        {"string*", "true", kBadCast},
        {"number*", "s:1", kBadCast},
        {"number*", "n:1", "TJSONNumber@self"},
        {"bool*", "true", "TJSONTrue@self"},
        {"bool*", "bool:1", "TJSONBool@self"},
        {"bool*", "null", kBadCast},
        {"true*", "false", kBadCast},
        {"true*", "bool:1", kBadCast},
        {"null*", "null", "TJSONNull@self"},
        {"null*", "nullstr", kBadCast},
        {"object*", "{}", "TJSONObject@self"},
        {"object*", "[]", kBadCast},
        {"array*", "[]", "TJSONArray@self"},
        {"array*", "{}", kBadCast},
        {"array*", "s:x", kBadCast},
        {"array*", "null", kBadCast},
    };
    // EXPECT lets the loop carry on after a mismatch, so one run reports all the failing rows,
    // each labelled with its target and node.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertTo(c.target, c.node), c.expected) << c.target << " from " << c.node;
}

// A string's text is the user's: a boolean reads it with the locale's decimal separator. A
// number's text is JSON: every target reads it with '.', whatever the locale.
TEST(TypedAccess, BooleanFromAStringFollowsTheUsersDecimalSeparatorNumbersAndFloatsDoNot) {
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    // The settings apply while this object lives, so it needs a name: an unnamed temporary would
    // be gone before the first check.
    const rtl::TFormatSettingsOverride user(comma);
    EXPECT_EQ(ConvertTo("boolean", "s:0,0"), "false");
    EXPECT_EQ(ConvertTo("boolean", "s:0,5"), "true");
    // With these settings the point is the thousand separator, so the text is refused outright and
    // not read as a half.
    EXPECT_EQ(ConvertTo("boolean", "s:0.5"), BadBool("0.5"));
    EXPECT_EQ(ConvertTo("boolean", "n:0.5"), "true");
    EXPECT_EQ(ConvertTo("boolean", "n:0.0"), "false");
    // Any value other than zero is true, including a small negative one that would round to 0.
    EXPECT_EQ(ConvertTo("boolean", "n:-1e-3"), "true");
    // The nodes above were built with AddChar; this number comes from the parser, and must ignore
    // the user's separator in the same way.
    std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(std::string("[0.5]")));
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->GetPathValue<bool>(u"[0]"));
    // Float and currency targets read even a string's text with the point, so only the boolean
    // target changes with the settings.
    EXPECT_EQ(ConvertTo("double", "s:1.5"), "1.5");
    EXPECT_EQ(ConvertTo("double", "s:1,5"), BadFloat("1,5"));
    EXPECT_EQ(ConvertTo("currency", "s:1.5"), "1.5");
}

TEST(TypedAccess, NothingAtThePath) {
    auto doc = std::make_unique<TJSONObject>();
    doc->AddPair(u"a", new TJSONNumber(1));
    // Written as try and catch, not EXPECT_THROW, because the message is checked as well. FAIL
    // returns from the test, so a missing exception cannot pass unnoticed.
    try {
        doc->GetPathValue<String>(u"a.b");
        FAIL() << "no exception";
    } catch (const EJSONException& e) {
        // The member "a" exists and only "b" is missing, yet the message gives the full path as
        // the caller wrote it.
        EXPECT_EQ(e.Message(), u"Value 'a.b' not found");
    }
    // Indexing a number finds nothing either. A pointer target raises like the others and does not
    // return nullptr for a missing value.
    EXPECT_THROW(doc->GetPathValue<TJSONValue*>(u"a[0]"), EJSONException);
    String text = u"untouched";
    // The first path breaks off below an existing member and the second at the root. Both use the
    // same variable, so the check after them shows that neither wrote to it.
    EXPECT_FALSE(doc->TryGetPathValue(u"a.b", text));
    EXPECT_FALSE(doc->TryGetPathValue(u"x", text));
    EXPECT_EQ(text, u"untouched");
}

TEST(TypedAccess, MalformedPathRaisesEvenFromTry) {
    TJSONArray a;
    a.Add(1);
    // Starts as a non-null pointer, so that a reset to nullptr on the way to the exception would
    // be seen.
    TJSONArray* result = &a;
    try {
        // TryGetPathValue returns false for a missing value or a failed conversion, but a path
        // that cannot be parsed is an error in the call itself and raises.
        a.TryGetPathValue(u"[0", result);
        FAIL() << "no exception";
    } catch (const EJSONPathException& e) {
        EXPECT_EQ(e.Message(), u"Path ended with an open bracket");
    }
    EXPECT_EQ(result, &a);
    // Element 0 exists, so the fault lies only in the "x" that follows the bracket with no
    // separator.
    EXPECT_THROW(a.GetPathValue<int32_t>(u"[0]x"), EJSONPathException);
}

TEST(TypedAccess, ClassTargetsBorrowTheNodeInTheTree) {
    auto doc = std::make_unique<TJSONObject>();
    // Add and AddPair return the container they were called on, which lets the array be filled
    // inside the argument and the two pairs be chained.
    doc->AddPair(u"list", (new TJSONArray())->Add(u"x"))->AddPair(u"obj", new TJSONObject());
    TJSONArray* list = nullptr;
    // ASSERT and not EXPECT, because list is dereferenced below and would still be null after a
    // failure.
    ASSERT_TRUE(doc->TryGetPathValue(u"list", list));
    // The same address proves that the tree's own node was returned and not a copy. The tree keeps
    // ownership, so a caller must not delete it.
    EXPECT_EQ(list, doc->GetValue(u"list"));
    EXPECT_TRUE(list->GetOwned());
    // The node is there but has the wrong class. GetPathValue would raise the invalid cast; the
    // Try form returns false and leaves list pointing at the earlier array.
    EXPECT_FALSE(doc->TryGetPathValue(u"obj", list));
    EXPECT_FALSE(doc->TryGetPathValue(u"list[0]", list));
    EXPECT_EQ(list, doc->GetValue(u"list"));
    EXPECT_EQ(doc->ToString(), u"{\"list\":[\"x\"],\"obj\":{}}");
}

TEST(TypedAccess, PathWalkthroughReads) {
    const auto doc = json::testing::WalkthroughDocument();
    // A path segment made only of digits is a member name when it stands between dots; an index
    // needs brackets. Names may also contain spaces without quoting.
    EXPECT_EQ(doc->GetPathValue<rtl::TDateTime>(u"o.1234567890.last use date"),
              rtl::EncodeDateTime(2010, 10, 17, 1, 23, 20));
    // Read as a string, a date stays the stored ISO text, with no conversion.
    EXPECT_EQ(doc->GetPathValue<String>(u"o.1234567890.create date"), u"2010-10-17T01:23:20");
    EXPECT_EQ(doc->GetPathValue<String>(u"Data.Index2"), u"1");
    EXPECT_EQ(doc->GetPathValue<String>(u"a[0].name"), u"iPhone 8s");
    // Indexes count from zero, so [2] is the third element, and names and indexes can be mixed in
    // one path.
    EXPECT_EQ(doc->GetPathValue<String>(u"a[0].arr[2]"), u"3");
    EXPECT_EQ(doc->GetPathValue<String>(u"a[1].message"), u"hello");
}

} // namespace

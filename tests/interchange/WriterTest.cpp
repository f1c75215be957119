// Dataset to JSON: the worked example in both record forms, header sizes, empty and inactive
// datasets, nulls, and the dataset's state afterwards.
#include "Tables.h"
#include "json/Json.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace data;
using namespace tables;

// Fills tables with known rows, writes them as JSON and compares the exact text. Write returns the
// whole text at once, Stream collects the parts handed to a callback, and the last test requires
// both to agree. Two switches choose the form: a header record in front, and object instead of
// array records. Writing moves the dataset's cursor, so the tests also look at its state
// afterwards. This function builds the example table that the first two tests share.
void WorkedTable(TMemTable& t) {
    Define(t, {{u"ID", ftAutoInc}, {u"Name", ftString, 20}});
    Row(t, {u"1", u"abc"});
    Row(t, {u"2", u"def"});
}

TEST(Writer, WorkedExampleInBothForms) {
    TMemTable t;
    WorkedTable(t);
    EXPECT_EQ(Write(t), R"([{"IsStru":1,"ID":"I","Name":"S20"},["1","abc"],["2","def"]])");
    EXPECT_EQ(Write(t, false, true), R"([{"ID":"1","Name":"abc"},{"ID":"2","Name":"def"}])");
    EXPECT_EQ(Write(t, true, true),
              R"([{"IsStru":1,"ID":"I","Name":"S20"},{"ID":"1","Name":"abc"},{"ID":"2","Name":"def"}])");
    EXPECT_EQ(Write(t, false, false), R"([["1","abc"],["2","def"]])");
    // The walk leaves the dataset after its last row and its display updates resumed.
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.ControlsDisabled());
}

TEST(Writer, ArrayBelongsToTheCaller) {
    TMemTable t;
    WorkedTable(t);
    // The returned array is owned by the caller, hence the smart pointer. Its count of 3 is the
    // header plus two rows.
    std::unique_ptr<json::TJSONArray> a(interchange::DataSetToJSONArray(&t, true, true));
    ASSERT_EQ(a->Count(), 3);
    EXPECT_EQ(a->Get(0)->ToString(), u"{\"IsStru\":1,\"ID\":\"I\",\"Name\":\"S20\"}");
    EXPECT_EQ(a->Get(0)->ClassName(), u"TJSONObject");
    // The header mark is a JSON number, unlike the codes beside it, which are strings.
    EXPECT_EQ(static_cast<json::TJSONObject*>(a->Get(0))->GetValue(u"IsStru")->ClassName(), u"TJSONNumber");
}

// An open table without rows still gives its header, even when it has no fields. A closed one
// gives an empty array although a header was asked for.
TEST(Writer, EmptyAndInactiveDatasets) {
    TMemTable t;
    Define(t, {{u"ID", ftAutoInc}, {u"Name", ftString, 20}});
    EXPECT_EQ(Write(t), R"([{"IsStru":1,"ID":"I","Name":"S20"}])");
    EXPECT_EQ(Write(t, false), "[]");
    t.Close();
    EXPECT_EQ(Write(t), "[]");
    EXPECT_FALSE(t.Active()); // never opened by the writer
    TMemTable noFields;
    noFields.Open();
    EXPECT_EQ(Write(noFields), R"([{"IsStru":1}])");
}

// Only the code S carries a size here. The wide string of 50 gives S101, which is 2 * 50 + 1; the
// blob and the wide memo give S-1, and ftBCD gives S33 although its definition names no size.
TEST(Writer, HeaderCodesAndSizes) {
    TMemTable t;
    Define(t, {{u"s", ftString, 20},
               {u"w", ftWideString, 50},
               {u"fc", ftFixedChar, 1},
               {u"blob", ftBlob},
               {u"wm", ftWideMemo},
               {u"neg", ftString, -1},
               {u"bcd", ftBCD},
               {u"guid", ftGuid, 38},
               {u"m", ftMemo},
               {u"ts", ftTimeStamp},
               {u"c", ftCurrency},
               {u"t", ftTime},
               {u"v", ftVariant},
               {u"b", ftBoolean}});
    EXPECT_EQ(Write(t), R"([{"IsStru":1,"s":"S20","w":"S101","fc":"S1","blob":"S-1","wm":"S-1","neg":"S-1",)"
                        R"("bcd":"S33","guid":"S38","m":"M","ts":"I","c":"F","t":"D","v":"V","b":"B"}])");
}

// The text does not tell a null from an empty string, whatever the field's type.
TEST(Writer, NullIsTheEmptyStringInBothForms) {
    TMemTable t;
    Define(t, {{u"n", ftInteger}, {u"d", ftDateTime}, {u"s", ftString, 5}, {u"v", ftVariant}});
    Row(t, {nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(Write(t, false, false), R"([["","","",""]])");
    EXPECT_EQ(Write(t, false, true), R"([{"n":"","d":"","s":"","v":""}])");
}

TEST(Writer, ValuesAsText) {
    TMemTable t;
    Define(t, {{u"f", ftFloat},
               {u"c", ftCurrency},
               {u"b", ftBoolean},
               {u"d", ftDate},
               {u"dt", ftDateTime},
               {u"s", ftString, 9}});
    Row(t, {u"0.1", u"2.50", u"true", u"2024-05-06", u"2024-05-06 07:08:09.010", u"中\"\\/\u0001"});
    // Values appear in the field's own text rather than as entered: 2.50 loses its last zero and
    // true becomes True. The slash and the non-ASCII character are escaped.
    EXPECT_EQ(Write(t, false, false),
              R"([["0.1","2.5","True","2024-05-06","2024-05-06 07:08:09.010","\u4E2D\"\\\/\u0001"]])");
    // Object records take the value's variant text: a date field's value is a date-time.
    EXPECT_EQ(Write(t, false, true),
              R"([{"f":"0.1","c":"2.5","b":"True","d":"2024-05-06 00:00:00","dt":"2024-05-06 07:08:09.010",)"
              R"("s":"\u4E2D\"\\\/\u0001"}])");
}

TEST(Writer, StreamedTextIsTheSameBytesInEveryForm) {
    TMemTable t;
    Define(t, {{u"i", ftInteger},
               {u"big", ftLargeint},
               {u"f", ftFloat},
               {u"c", ftCurrency},
               {u"b", ftBoolean},
               {u"d", ftDate},
               {u"tm", ftTime},
               {u"dt", ftDateTime},
               {u"sg", ftSingle},
               {u"blob", ftBlob},
               {u"v", ftVariant},
               {u"s \"/\u00E9\u4E2D", ftString, 50}});
    // Every unit the JSON text escapes: controls, '"', '\\', '/', non-ASCII, a surrogate pair and
    // a lone surrogate; DEL stays as it is.
    const char16_t* tricky = u"\u0002\b\t\n\f\r\u001F \"\\/\u007F\u0080\u00FF\u4E2D\U0001F600\xD800x";
    // Three rows cover the limits: the smallest integers and the earliest date here, then nulls
    // throughout, then the largest 64-bit integer and currency, the special floats and empty
    // texts.
    Row(t, {u"-2147483648", u"-9223372036854775808", u"1e-7", u"-0.0001", u"false", u"0001-01-01",
            u"23:59:59.999", u"9999-12-31 23:59:59.999", u"0.15", u"\u00FF\u0001", u"v", tricky});
    Row(t, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr});
    Row(t, {u"7", u"9223372036854775807", u"NAN", u"922337203685477.5807", u"true", u"2024-02-29",
            u"00:00:00", u"2024-02-29", u"-INF", u"", u"", u""});
    for (bool header : {true, false})
        for (bool objects : {false, true}) {
            // Write leaves the table after its last row, so Stream gives the same text only if it
            // goes back to the first row itself.
            const std::string held = Write(t, header, objects);
            // A failure prints the two switches as digits: 10 means a header with array records.
            EXPECT_EQ(Stream(t, header, objects), held) << header << objects;
        }
    EXPECT_TRUE(t.Eof());
    EXPECT_FALSE(t.ControlsDisabled());
    // No rows, no fields, not open.
    TMemTable empty;
    // Without rows the two writers must still agree on the header and the closing bracket.
    Define(empty, {{u"a", ftString, 3}});
    EXPECT_EQ(Stream(empty), Write(empty));
    TMemTable noFields;
    noFields.Open();
    EXPECT_EQ(Stream(noFields, true, true), R"([{"IsStru":1}])");
    noFields.Close();
    // Closed again, the same table loses even the header, as with Write.
    EXPECT_EQ(Stream(noFields), "[]");
}

} // namespace

// JSON to dataset: headers and the definitions they give, both record forms, persistent fields,
// what arrives as a field's text, the mended faults, and every error with the dataset's state
// after it.
#include "Tables.h"
#include "data/DataExceptions.h"
#include "json/Json.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace data;
using namespace tables;

// Loads JSON texts into memory tables and compares the resulting field layout, rows and dataset
// state with expected strings. Load parses and fills, Layout describes the fields, and Rows walks
// the records, which moves the cursor to the end. Checks of the position after a load therefore
// have to come before Rows. Failing loads go through a table of cases whose end state ExpectState
// compares. This text is the shared example: a header, then two array records.
const char* kWorked = R"([{"IsStru":1,"ID":"I","Name":"S20"},["1","abc"],["2","def"]])";

// The second text gives the same rows from object records: members may come in another order and
// letter case, and a member without a field, such as extra, is ignored.
TEST(Reader, WorkedExampleInBothRecordForms) {
    for (const char* text :
         {kWorked, R"([{"IsStru":1,"ID":"I","Name":"S20"},{"name":"abc","ID":"1","extra":"x"},)"
                   R"({"ID":"2","NAME":"def"}])"}) {
        TMemTable t;
        Load(text, t);
        EXPECT_TRUE(t.Active());
        EXPECT_EQ(Layout(t), "ID:ftInteger:0 Name:ftString:20 ");
        EXPECT_EQ(t.RecordCount(), 2);
        // Position and current value are read before Rows moves the cursor past the last row.
        EXPECT_EQ(t.RecNo(), 1); // left on the first row
        EXPECT_EQ(t.Fields()->Fields(1)->AsString(), u"abc");
        EXPECT_EQ(Rows(t), "1|abc|;2|def|;");
        EXPECT_FALSE(t.ControlsDisabled());
        EXPECT_EQ(t.FieldDefs()->UpdateCount(), 0);
    }
}

// The size is the number after the code letter, and S$10 shows that hexadecimal is accepted: $10
// is 16. An unknown letter still keeps its size, so X7 becomes a string of 7. The code S-1 alone
// gives a string of size -1, as neg shows, while the field _Image with the same code becomes a
// blob.
TEST(Reader, HeaderDefinesFieldsFromCodesAndSizes) {
    TMemTable t;
    Load(
        R"([{"IsStru":1,"i":"I","s":"S20","w":"S101","b":"B","d":"D","f":"F","m":"M","v":"V","x":"X7","e":"",)"
        R"("l":"s","neg":"S-1","_Image":"S-1","hex":"S$10","num":5}])",
        t);
    EXPECT_EQ(Layout(t),
              "i:ftInteger:0 s:ftString:20 w:ftString:101 b:ftBoolean:0 d:ftDateTime:0 f:ftFloat:0 "
              "m:ftMemo:0 v:ftVariant:0 x:ftString:7 e:ftString:0 l:ftString:0 neg:ftString:-1 "
              "_Image:ftBlob:0 hex:ftString:16 num:ftString:0 ");
    EXPECT_EQ(t.RecordCount(), 0);
}

// The presence of the member makes the record a header, whatever its value and wherever it stands;
// the third header has it last.
TEST(Reader, IsStruValueIsNotChecked) {
    for (const char* header :
         {R"({"IsStru":0,"a":"I"})", R"({"IsStru":"no","a":"I"})", R"({"a":"I","IsStru":null})"}) {
        TMemTable t;
        Load(std::string("[") + header + R"(,["5"]])", t);
        EXPECT_EQ(Layout(t), "a:ftInteger:0 ") << header;
        EXPECT_EQ(Rows(t), "5|;") << header;
    }
}

// The table starts with a row of its own, which the load replaces. Five records leave three rows,
// because the empty array and the object without a matching member add none.
TEST(Reader, WithoutHeaderTheFieldsStay) {
    TMemTable t;
    Define(t, {{u"A", ftString, 5}, {u"B", ftInteger}, {u"C", ftBoolean}});
    Row(t, {u"old", u"1", u"true"});
    // Fewer values than fields, a row that sets nothing (dropped), members matched by name.
    Load(R"([["x"],[],{"nothing":"here"},{"c":"false","b":"2"},["y","3","1"]])", t);
    EXPECT_EQ(Layout(t), "A:ftString:5 B:ftInteger:0 C:ftBoolean:0 ");
    EXPECT_EQ(Rows(t), "x|<null>|<null>|;<null>|2|False|;y|3|True|;");
}

TEST(Reader, PersistentFieldsTakeTheHeaderAsARecord) {
    TMemTable t;
    t.AddField(u"ID", ftString, 5);
    t.AddField(u"Name", ftString, 20);
    Load(kWorked, t);
    EXPECT_EQ(Rows(t), "I|S20|;1|abc|;2|def|;");

    TMemTable typed;
    typed.AddField(u"ID", ftInteger);
    try {
        Load(kWorked, typed);
        FAIL() << "loaded";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'I' is not a valid value for field 'ID' (ftInteger)");
    }
    EXPECT_FALSE(typed.ControlsDisabled());
}

TEST(Reader, ValuesArriveAsTheirOwnText) {
    TMemTable t;
    Define(t, {{u"s", ftString, 40}});
    // A string's own characters (quotes and backslashes included); the literal text of null,
    // true and numbers; the compact display text of objects and arrays.
    Load(R"([["a\"b"],["back\\slash \/ \u4E2D"],[null],[true],[1.50],[-0e3],[{"k": ["v", 1]}],[[]],[""]])",
         t);
    // A JSON null arrives as the four letters null and not as a null value, which Rows would print
    // as <null>. Numbers keep their spelling, so 1.50 is not shortened.
    EXPECT_EQ(Rows(t), "a\"b|;back\\slash / 中|;null|;true|;1.50|;-0e3|;{\"k\":[\"v\",1]}|;[]|;|;");
}

TEST(Reader, HeaderIsRecognisedByItsShapeOnly) {
    // A first record that merely contains the letters is data.
    TMemTable t;
    Define(t, {{u"Name", ftString, 20}});
    // Closed first, so the load must open the table itself from the existing definitions.
    t.Close();
    Load(R"([{"Name":"IsStru inside"},{"IsStruX":"1","Name":"b"}])", t);
    EXPECT_EQ(Layout(t), "Name:ftString:20 ");
    EXPECT_EQ(Rows(t), "IsStru inside|;b|;");
    // The name must be exactly IsStru.
    TMemTable other;
    // Field names match without regard to letter case, but the header mark does not: isstru here
    // is an ordinary member that fills the field.
    Define(other, {{u"isstru", ftString, 5}});
    Load(R"([{"isstru":"x"}])", other);
    EXPECT_EQ(Rows(other), "x|;");
}

// Text that looks like JSON inside a string does not count: the first record is an array although
// its first value begins with a brace.
TEST(Reader, RecordKindIsTheElementsClass) {
    TMemTable t;
    Define(t, {{u"a", ftString, 20}, {u"b", ftString, 20}});
    Load(R"([["{not an object}", "x"], {"b": "[1]"}])", t);
    EXPECT_EQ(Rows(t), "{not an object}|x|;<null>|[1]|;");
}

// The state a failed load leaves.
struct TAfter {
    bool active;
    // Compared only when the dataset is active.
    int rows;
    TDataSetState state;
    // Holds the Layout text for an active dataset, but just the definition names, each followed by
    // a space, for a closed one.
    const char* layout;
};

// Display updates and definition updates must be balanced again after a failure too, so both are
// checked before the active and closed cases part.
void ExpectState(TMemTable& t, const TAfter& after) {
    EXPECT_EQ(t.Active(), after.active);
    EXPECT_FALSE(t.ControlsDisabled());
    EXPECT_EQ(t.FieldDefs()->UpdateCount(), 0);
    EXPECT_EQ(t.State(), after.state);
    if (after.active) {
        EXPECT_EQ(t.RecordCount(), after.rows);
        EXPECT_EQ(Layout(t), after.layout);
    } else {
        std::string defs;
        for (int32_t i = 0; i < t.FieldDefs()->Count(); ++i)
            defs += rtl::Utf8Encode(t.FieldDefs()->Items(i)->Name()) + " ";
        EXPECT_EQ(defs, after.layout);
    }
}

// The cases follow the stages of a load. A text that fails to parse or is no array changes
// nothing; a header fault comes after the dataset was closed; a bad record comes after the new
// definitions and earlier rows are in place. In the dsInsert case the count is 1, since the row
// being filled is not posted.
TEST(Reader, ErrorsAndTheStateTheyLeave) {
    const struct {
        const char* text;
        const char* error; // ClassName: message
        TAfter after;
    } cases[] = {
        // Rows before the bad element stay, posted.
        {R"([{"IsStru":1,"a":"S5"},["x"],5,["y"]])",
         "EConvertError: Element 2 of the array is neither an object nor an array",
         {true, 1, TDataSetState::dsBrowse, "a:ftString:5 "}},
        {R"([{"IsStru":1,"a":"S5"},["x"],"IsStru"])",
         "EConvertError: Element 2 of the array is neither an object nor an array",
         {true, 1, TDataSetState::dsBrowse, "a:ftString:5 "}},
        {R"([{"IsStru":1,"a":"S5"},["x"],["y","z"]])",
         "EConvertError: Element 2 of the array has 2 values, but the dataset has 1 fields",
         {true, 1, TDataSetState::dsBrowse, "a:ftString:5 "}},
        // A value the field cannot take: the row being filled stays unposted.
        {R"([{"IsStru":1,"a":"S5","n":"I"},["x","1"],["y","abc"]])",
         "EConvertError: 'abc' is not a valid value for field 'n' (ftInteger)",
         {true, 1, TDataSetState::dsInsert, "a:ftString:5 n:ftInteger:0 "}},
        // Header faults leave the definitions as they were, and the dataset closed.
        {R"([{"IsStru":1,"a":"Sx"}])",
         "EConvertError: 'x' is not a valid integer value",
         {false, 0, TDataSetState::dsInactive, "old "}},
        {R"([{"IsStru":1,"a":"S","A":"I"}])",
         "EDatabaseError: Duplicate field name 'A'",
         {false, 0, TDataSetState::dsInactive, "old "}},
        {R"([["IsStru"]])",
         "EConvertError: The first element of the array contains \"IsStru\" but is no object, so it is no "
         "header",
         {false, 0, TDataSetState::dsInactive, "old "}},
        // Text that is no JSON array leaves the dataset untouched: open, with its row.
        {R"([1,)",
         "EConvertError: The text is not JSON\nline 1, column 4: unexpected end of input inside the array "
         "opened "
         "at 1:1",
         {true, 1, TDataSetState::dsBrowse, "old:ftString:5 "}},
        {"",
         "EConvertError: The text is not JSON\nline 1, column 1: unexpected end of input: the text is empty",
         {true, 1, TDataSetState::dsBrowse, "old:ftString:5 "}},
        {R"({"IsStru":1})",
         "EInvalidCast: Invalid class typecast",
         {true, 1, TDataSetState::dsBrowse, "old:ftString:5 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh table with one row per case, so that the name old in the result tells whether
        // the load had replaced the definitions.
        TMemTable t;
        Define(t, {{u"old", ftString, 5}});
        Row(t, {u"kept"});
        // No case expects this text, so a load that wrongly succeeds fails the comparison below.
        std::string error = "none";
        try {
            Load(c.text, t);
        } catch (const rtl::Exception& e) {
            error = rtl::Utf8Encode(e.ClassName() + u": " + e.Message());
        }
        EXPECT_EQ(error, c.error);
        ExpectState(t, c.after);
    }
}

// The width is settled per field from the values of the records: 2147483647 still fits ftInteger,
// 2147483648 in the second record makes n an ftLargeint while m stays. An object member counts for
// its field in any letter case. 9223372036854775808 exceeds 64 bits as well, so it widens nothing.
TEST(Reader, IntegerFieldsWidenForValuesOnly64BitsHold) {
    const struct {
        const char* Text;
        const char* Layout;
    } cases[] = {
        {R"([{"IsStru":1,"n":"I","m":"I"},["2147483647","-2147483648"]])", "n:ftInteger:0 m:ftInteger:0 "},
        {R"([{"IsStru":1,"n":"I","m":"I"},["1","2"],["2147483648",""]])", "n:ftLargeint:0 m:ftInteger:0 "},
        {R"([{"IsStru":1,"n":"I","m":"I"},{"M":"-9223372036854775808"},["x"]])",
         "n:ftInteger:0 m:ftLargeint:0 "},
        {R"([{"IsStru":1,"n":"I","m":"I"},["9223372036854775808"]])", "n:ftInteger:0 m:ftInteger:0 "},
    };
    for (const auto& c : cases) {
        TMemTable t;
        try {
            Load(c.Text, t);
        } catch (const rtl::EConvertError&) {
            // "x" and a value beyond 64 bits are refused by the field, after the header is read.
        }
        // Checked after failed loads too, because the fields are already defined when a value is
        // refused.
        EXPECT_EQ(Layout(t), c.Layout) << c.Text;
    }
    TMemTable t;
    Load(R"([{"IsStru":1,"n":"I"},["-3000000000"],{"n":"3000000000"}])", t);
    EXPECT_EQ(Rows(t), "-3000000000|;3000000000|;");
}

TEST(Reader, WideHeadersAndRecordsFindFieldsByName) {
    // 64,000 fields, names told apart without regard to letter case, records as objects.
    std::string header = R"([{"IsStru":1)", record = "{", expected;
    for (int i = 0; i < 64000; ++i) {
        const std::string name = "f" + std::to_string(i);
        header += ",\"" + name + "\":\"S3\"";
        // Gives a value to 64 of the 64,000 fields, under an upper-case name: f63000 gets one, its
        // neighbour f63001 does not.
        if (i % 1000 == 0) {
            record += std::string(record.size() > 1 ? "," : "") + "\"F" + std::to_string(i) + "\":\"v\"";
        }
    }
    TMemTable t;
    Load(header + "}," + record + "}]", t);
    // Fatal, because the lookups below dereference the fields they find.
    ASSERT_EQ(t.Fields()->Count(), 64000);
    EXPECT_EQ(t.FindField(u"F63999")->Index(), 63999);
    EXPECT_EQ(t.FieldByName(u"f63000")->AsString(), u"v");
    EXPECT_EQ(t.FieldByName(u"f63001")->AsString(), u"");
    TMemTable twice;
    // Letter case is disregarded beyond ASCII as well, so these two names are duplicates.
    EXPECT_THROW(Load(R"([{"IsStru":1,"ä":"S3","Ä":"M"}])", twice), data::EDatabaseError);
}

// The old row goes but the fields stay. A table without definitions is opened as well, with no
// fields.
TEST(Reader, EmptyArrayGivesAnOpenTableWithoutRows) {
    TMemTable t;
    Define(t, {{u"a", ftString, 5}});
    Row(t, {u"x"});
    Load("[]", t);
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(Layout(t), "a:ftString:5 ");
    TMemTable bare;
    Load("[]", bare);
    EXPECT_TRUE(bare.Active());
    EXPECT_EQ(bare.Fields()->Count(), 0);
}

TEST(Reader, ArrayStaysTheCallers) {
    std::unique_ptr<json::TJSONValue> parsed(json::TJSONObject::ParseJSONValue(std::string(kWorked)));
    auto* array = rtl::As<json::TJSONArray>(parsed.get());
    TMemTable t;
    interchange::JSONArrayToDataSet(array, &t);
    // The second load replaces the rows instead of appending, so two remain. The array is still
    // owned by the smart pointer, and its text must equal the source.
    interchange::JSONArrayToDataSet(array, &t); // again: the array is unchanged
    EXPECT_EQ(Rows(t), "1|abc|;2|def|;");
    EXPECT_EQ(rtl::Utf8Encode(array->ToJSON()), kWorked);
    EXPECT_THROW(interchange::JSONArrayToDataSet(nullptr, &t), rtl::EArgumentException);
    EXPECT_THROW(interchange::JSONArrayToDataSet(array, nullptr), rtl::EArgumentException);
}

} // namespace

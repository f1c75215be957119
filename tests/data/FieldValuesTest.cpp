// Field values as text and as variants: the same texts on every machine, every kind of field,
// and the errors that name the text and the field.
#include "Fixtures.h"
#include "data/DataExceptions.h"
#include "data/MemTable.h"
#include "rtl/FormatSettings.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace data;
using fixtures::OpenTable;

// The text a field of the type shows after taking the input, or "error" when it refuses it.
std::string RoundTrip(TFieldType type, const char16_t* input, int32_t size = 0) {
    // A fresh one-field table for each call keeps the cases apart. The row is appended but not
    // posted, so the value is read back from the row still being filled.
    TMemTable t;
    OpenTable(t, {{u"F", type, size}});
    t.Append();
    try {
        // The conversion is checked as the text is set, not at Post. Only EConvertError becomes
        // "error"; any other exception escapes and fails the test.
        t.Fields()->Fields(0)->SetAsString(input);
    } catch (const rtl::EConvertError&) {
        return "error";
    }
    // IsNull is asked before the text is read, because a null and an empty text must stay
    // distinct: u"" gives "null" for ftInteger but "" for ftString.
    const TField* f = t.Fields()->Fields(0);
    return f->IsNull() ? "null" : rtl::Utf8Encode(f->AsString());
}

TEST(FieldValues, TextsInAndOut) {
    // The cases carry no size, so every field is made with size 0, the text fields included. Many
    // pairs sit on both sides of a limit, as 255 and 256 for ftByte. Currency keeps four decimals,
    // so 1.23455 shows as 1.2346. A time with an offset is brought to UTC: 03:04:05+02:00 becomes
    // 01:04:05. A blob takes one byte per character, so U+00FF fits and shows as the UTF-8 pair C3
    // BF, while 中 is refused.
    const struct {
        TFieldType type;
        const char16_t* input;
        const char* shown;
    } cases[] = {
        {ftInteger, u"42", "42"},
        {ftInteger, u"-2147483648", "-2147483648"},
        {ftInteger, u"2147483648", "error"},
        {ftInteger, u"4.5", "error"},
        {ftInteger, u" 4", "error"},
        {ftInteger, u"", "null"},
        {ftSmallint, u"32767", "32767"},
        {ftSmallint, u"32768", "error"},
        {ftWord, u"-1", "error"},
        {ftByte, u"255", "255"},
        {ftByte, u"256", "error"},
        {ftShortint, u"-128", "-128"},
        {ftLongWord, u"4294967295", "4294967295"},
        {ftLargeint, u"-9223372036854775808", "-9223372036854775808"},
        {ftAutoInc, u"7", "7"},
        {ftTimeStamp, u"2024-01-02 03:04:05", "2024-01-02 03:04:05"},
        {ftFloat, u"0.1", "0.1"},
        {ftFloat, u"1e20", "1e+20"},
        {ftFloat, u"-2.5E-3", "-0.0025"},
        {ftFloat, u"1,5", "error"},
        {ftFloat, u"inf", "INF"},
        {ftFloat, u"NAN", "NAN"},
        {ftExtended, u"3", "3"},
        {ftSingle, u"0.1", "0.1"},
        {ftSingle, u"1e39", "error"},
        {ftCurrency, u"12.3456", "12.3456"},
        {ftCurrency, u"1.23455", "1.2346"},
        {ftCurrency, u"-0.5000", "-0.5"},
        {ftCurrency, u"12,5", "error"},
        {ftBCD, u"7.25", "7.25"},
        {ftFMTBcd, u"123.4500", "123.4500"},
        {ftFMTBcd, u"1.2.3", "error"},
        {ftBoolean, u"TRUE", "True"},
        {ftBoolean, u"false", "False"},
        {ftBoolean, u"1", "True"},
        {ftBoolean, u"0", "False"},
        {ftBoolean, u"yes", "error"},
        {ftDate, u"2024-02-29", "2024-02-29"},
        {ftDate, u"2024-02-29 13:45:00", "2024-02-29"},
        {ftDate, u"2023-02-29", "error"},
        {ftDate, u"29.02.2024", "error"},
        {ftTime, u"13:45:30", "13:45:30"},
        {ftTime, u"13:45:30.250", "13:45:30.250"},
        {ftTime, u"2024-01-01T08:00:00", "08:00:00"},
        {ftTime, u"25:00:00", "error"},
        {ftDateTime, u"2024-01-02 03:04:05", "2024-01-02 03:04:05"},
        {ftDateTime, u"2024-01-02 03:04:05.060", "2024-01-02 03:04:05.060"},
        {ftDateTime, u"2024-01-02", "2024-01-02 00:00:00"},
        {ftDateTime, u"2024-01-02T03:04:05.006Z", "2024-01-02 03:04:05.006"},
        {ftDateTime, u"2024-01-02T03:04:05+02:00", "2024-01-02 01:04:05"},
        {ftDateTime, u"1899-12-29 06:00:00", "1899-12-29 06:00:00"},
        {ftDateTime, u"02/01/2024", "error"},
        {ftString, u"a\"b\\c 中文", "a\"b\\c 中文"},
        {ftString, u"", ""},
        {ftMemo, u"line\r\nline", "line\r\nline"},
        {ftWideString, u"𝄞", "𝄞"},
        {ftBlob, u"\u0001\u00FF", "\x01\xC3\xBF"},
        {ftBlob, u"中", "error"},
        {ftVariant, u"x", "x"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case with
    // its type and input.
    for (const auto& c : cases)
        EXPECT_EQ(RoundTrip(c.type, c.input), c.shown)
            << rtl::Utf8Encode(FieldTypeName(c.type)) << " <- " << rtl::Utf8Encode(c.input);
}

TEST(FieldValues, SameTextsUnderADecimalCommaLocale) {
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    // The override is a named local, so it lives through all the checks below; an unnamed
    // temporary would be gone at the end of this statement.
    rtl::TFormatSettingsOverride user(comma);
    EXPECT_EQ(RoundTrip(ftFloat, u"0.5"), "0.5");
    EXPECT_EQ(RoundTrip(ftFloat, u"0,5"), "error");
    EXPECT_EQ(RoundTrip(ftCurrency, u"2.75"), "2.75");
    EXPECT_EQ(RoundTrip(ftDateTime, u"2024-01-02 03:04:05"), "2024-01-02 03:04:05");
}

TEST(FieldValues, ErrorNamesTextFieldAndType) {
    TMemTable t;
    OpenTable(t, {{u"Quantity", ftSmallint}});
    t.Append();
    try {
        // The lookup ignores case, and the message must show the name as it was defined,
        // 'Quantity', not as it was asked for here.
        t.FieldByName(u"quantity")->SetAsString(u"many");
        // FAIL returns from the test at once, so the checks further down do not run when the text
        // is accepted.
        FAIL() << "no error";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'many' is not a valid value for field 'Quantity' (ftSmallint)");
    }
    try {
        // A fraction is refused for a whole-number field, not rounded to 2 or cut to 1, and the
        // message quotes the variant's text.
        t.Fields()->Fields(0)->SetAsVariant(TVariant(1.5));
        FAIL() << "no error";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'1.5' is not a valid value for field 'Quantity' (ftSmallint)");
    }
    // The row being filled keeps what it had.
    EXPECT_TRUE(t.Fields()->Fields(0)->IsNull());
}

TEST(FieldValues, VariantsInAndOut) {
    TMemTable t;
    // The indexes f[0] to f[6] below follow this order of definitions.
    OpenTable(t, {{u"I", ftInteger},
                  {u"F", ftFloat},
                  {u"S", ftSingle},
                  {u"C", ftCurrency},
                  {u"B", ftBoolean},
                  {u"D", ftDate},
                  {u"T", ftString, 10}});
    t.Append();
    TFields& f = *t.Fields();
    // Most of these assignments give a field a variant of another kind than its own, so that the
    // setter has to convert it.
    f[0]->SetAsVariant(TVariant(int64_t(5)));
    f[1]->SetAsVariant(TVariant(int32_t(5)));
    f[2]->SetAsVariant(TVariant(u"0.1"));
    f[3]->SetAsVariant(TVariant(2.5));
    f[4]->SetAsVariant(TVariant(true));
    // 45000.75 is day 45000 at 18:00; the date field must drop the .75.
    f[5]->SetAsVariant(TVariant(rtl::TDateTime(45000.75)));
    // Raw currency counts ten-thousandths, so 12345 is 1.2345, which the text field stores as six
    // characters, within its size of 10.
    f[6]->SetAsVariant(TVariant(rtl::Currency::FromRaw(12345)));
    // From here on the values are read from the posted row, not from the row being filled.
    t.Post();

    EXPECT_EQ(f[0]->AsVariant(), TVariant(int64_t(5)));
    EXPECT_EQ(f[1]->AsVariant(), TVariant(5.0));
    // The text "0.1" must come back as the nearest single, which differs from the double 0.1.
    EXPECT_EQ(f[2]->AsVariant(), TVariant(0.1f));
    EXPECT_EQ(f[3]->AsVariant(), TVariant(rtl::Currency::FromRaw(25000)));
    EXPECT_EQ(f[4]->AsVariant(), TVariant(true));
    EXPECT_EQ(f[5]->AsVariant(), TVariant(rtl::TDateTime(45000))); // the date part only
    EXPECT_EQ(f[6]->AsVariant(), TVariant(u"1.2345"));

    // The variant texts: the same on every machine; null is the empty text.
    EXPECT_EQ(VarToStr(TVariant()), u"");
    // Widened to a double, 0.1f is about 0.100000001; the text must stop at the digits a single
    // needs.
    EXPECT_EQ(VarToStr(f[2]->AsVariant()), u"0.1");
    EXPECT_EQ(VarToStr(f[4]->AsVariant()), u"True");
    // The variant's text keeps the midnight time, while the date field's own text on the next line
    // leaves it out.
    EXPECT_EQ(VarToStr(f[5]->AsVariant()), u"2023-03-15 00:00:00");
    EXPECT_EQ(f[5]->AsString(), u"2023-03-15");

    // Typed reads.
    EXPECT_EQ(f[6]->AsFloat(), 1.2345);
    EXPECT_EQ(f[5]->AsFloat(), 45000);
    EXPECT_EQ(f[3]->AsCurrency(), rtl::Currency::FromRaw(25000));
    // The field holds "1.2345", which reads as a float above but must throw as an integer instead
    // of being cut to 1.
    EXPECT_THROW(f[6]->AsInteger(), rtl::EConvertError);
}

TEST(FieldValues, EmptyTextSetsNullExceptInTextFields) {
    TMemTable t;
    OpenTable(t, {{u"N", ftInteger}, {u"S", ftString, 5}, {u"V", ftVariant}});
    t.Append();
    // The same empty text goes to every field, so the differences checked below come from the
    // field types alone.
    for (TField* f : *t.Fields()) f->SetAsString(u"");
    EXPECT_TRUE(t.Fields()->Fields(0)->IsNull());
    EXPECT_FALSE(t.Fields()->Fields(1)->IsNull());
    EXPECT_FALSE(t.Fields()->Fields(2)->IsNull());
    EXPECT_TRUE(t.Modified());
}

TEST(FieldValues, DataSizes) {
    // Narrow text needs one byte more than its size (20 gives 21), wide text two bytes for each
    // character and the terminator ((50 + 1) * 2 = 102), and ftVarBytes two extra bytes (16 gives
    // 18). Results beyond int32 stop at its limits: 2147483647 + 1 stays 2147483647, and the
    // smallest wide size stays the smallest value.
    const struct {
        TFieldType type;
        int32_t size;
        int32_t dataSize;
    } cases[] = {
        {ftString, 20, 21},
        {ftFixedChar, 3, 4},
        {ftWideString, 50, 102},
        {ftString, -1, 0},
        {ftString, 2147483647, 2147483647},
        {ftWideString, -2147483647 - 1, -2147483647 - 1},
        {ftBlob, 0, 0},
        {ftMemo, 0, 0},
        {ftWideMemo, 0, 0},
        {ftGraphic, 0, 0},
        {ftInteger, 0, 4},
        {ftSmallint, 0, 2},
        {ftLargeint, 0, 8},
        {ftBoolean, 0, 2},
        {ftFloat, 0, 8},
        {ftCurrency, 0, 8},
        {ftBCD, 0, 34},
        {ftDateTime, 0, 8},
        {ftGuid, 38, 39},
        {ftBytes, 16, 16},
        {ftVarBytes, 16, 18},
    };
    for (const auto& c : cases) {
        // The field is built with a null first argument and no table, so DataSize has to work from
        // the type and size alone.
        const TField f(nullptr, u"F", c.type, c.size);
        EXPECT_EQ(f.DataSize(), c.dataSize) << rtl::Utf8Encode(FieldTypeName(c.type)) << " " << c.size;
    }
}

} // namespace

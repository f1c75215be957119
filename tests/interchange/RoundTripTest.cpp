// Written and read back: a table holding every code, quotes, backslashes, CJK text, control
// characters, empty values and nulls gives the same text again, in both record forms.
#include "Tables.h"

#include <gtest/gtest.h>

namespace {

using namespace data;
using namespace tables;

// One field per code, each of the type the reader makes of that code, so that nothing changes.
void EveryCode(TMemTable& t) {
    Define(t, {{u"I", ftInteger},
               {u"B", ftBoolean},
               {u"F", ftFloat},
               {u"D", ftDateTime},
               {u"M", ftMemo},
               {u"V", ftVariant},
               {u"S", ftString, 30},
               {u"_Image", ftBlob}});
    Row(t, {u"-2147483648", u"True", u"0.1", u"2024-02-29 23:59:59.999", u"多行\r\n文本", u"variant",
            u"a\"b\\c'd/e", u"\u0000\u0001\u00FF"});
    Row(t, {u"0", u"False", u"-1.7976931348623157e+308", u"0001-01-01 00:00:00", u"", u"", u"", u""});
    Row(t, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    Row(t, {u"2147483647", u"1", u"5e-324", u"9999-12-31 00:00:00", u"\t\u2028😀", u"{\"x\":1}", u"中文名称",
            nullptr});
}

TEST(RoundTrip, EveryCodeGivesTheSameTextAgain) {
    TMemTable source;
    EveryCode(source);
    for (bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "object records" : "array records");
        const std::string text = Write(source, true, objects);
        EXPECT_EQ(
            text.substr(0, 87),
            R"([{"IsStru":1,"I":"I","B":"B","F":"F","D":"D","M":"M","V":"V","S":"S30","_Image":"S-1"},)");
        TMemTable copy;
        Load(text, copy);
        EXPECT_EQ(Layout(copy), Layout(source));
        EXPECT_EQ(copy.RecordCount(), 4);
        EXPECT_EQ(Write(copy, true, objects), text);
    }
}

TEST(RoundTrip, OtherTypesSettleAfterOneLoad) {
    // Types the codes do not keep (a date becomes a date-time, a wide text an 8-bit one, a
    // currency a float) come back with the same values; the second text equals the first
    // reloaded.
    TMemTable source;
    Define(source, {{u"small", ftSmallint},
                    {u"c", ftCurrency},
                    {u"d", ftDate},
                    {u"t", ftTime},
                    {u"w", ftWideString, 50}});
    Row(source, {u"-5", u"12.3456", u"2024-01-02", u"10:11:12", u"宽字符"});
    const std::string first = Write(source);
    EXPECT_EQ(first, R"([{"IsStru":1,"small":"I","c":"F","d":"D","t":"D","w":"S101"},)"
                     R"(["-5","12.3456","2024-01-02","10:11:12","\u5BBD\u5B57\u7B26"]])");
    TMemTable copy;
    Load(first, copy);
    EXPECT_EQ(Layout(copy), "small:ftInteger:0 c:ftFloat:0 d:ftDateTime:0 t:ftDateTime:0 w:ftString:101 ");
    const std::string second = Write(copy);
    EXPECT_EQ(second,
              R"([{"IsStru":1,"small":"I","c":"F","d":"D","t":"D","w":"S101"},)"
              R"(["-5","12.3456","2024-01-02 00:00:00","1899-12-30 10:11:12","\u5BBD\u5B57\u7B26"]])");
    TMemTable again;
    Load(second, again);
    EXPECT_EQ(Write(again), second);
}

} // namespace

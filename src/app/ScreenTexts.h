// Every text the screens show or write, byte for byte, in one place: captions, labels, the
// sample documents, the walkthroughs' entry labels and messages, and the dataset screen's query.
#pragma once

namespace app::texts {

// ---------------------------------------------------------------------------------------------
// Form1, the main screen
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* Form1Caption = u"Form1";
inline constexpr const char16_t* Form1Text1 = u"系统自己带json学习示例";
inline constexpr const char16_t* Form1Text2 = u"要解析的json字符";
inline constexpr const char16_t* Form1Text3 = u"解析出的字符";
inline constexpr const char16_t* Button1Caption = u"解析";
inline constexpr const char16_t* Button2Caption = u"修改";
inline constexpr const char16_t* Button3Caption = u"组装";
inline constexpr const char16_t* Button5Caption = u"数据集与json互转";
inline constexpr const char16_t* Button7Caption = u"泛型解析";
inline constexpr const char16_t* Button8Caption = u"查询ip返回的json及解析";
inline constexpr const char16_t* Button4Caption = u"查询天气的json及解析";
inline constexpr const char16_t* Button6Caption = u"查询快递的json及解析";
inline constexpr const char16_t* Edit1Text = u"719084649711";
inline constexpr const char16_t* Edit1Prompt = u"请填入快递单号";
inline constexpr const char16_t* SpeedButtonStyle = u"speedbuttonstyle";

// The document Memo1 holds at start-up, one line per entry, joined by line feeds.
inline constexpr const char16_t* StartUpSampleLines[] = {
    u"{",
    u"  \"name\":\"张三\",",
    u"  \"age\": 33,",
    u"  \"sex\": true,",
    u"  \"weight\": 123.456,",
    u"  \"tel\": [\"86-1111111\", \"86-2222222\"],",
    u"  \"addresses\":{\"address\":\"A省B市\", \"pc\":\"100001\"},",
    u"  \"children\": [",
    u"    {",
    u"      \"name\": \"张继\",",
    u"      \"age\": \"22\",",
    u"      \"sex\": true",
    u"    },",
    u"    {",
    u"      \"name\": \"张承\",",
    u"      \"age\": \"11\",",
    u"      \"sex\": false",
    u"    }",
    u"  ]",
    u"}",
};

// ---------------------------------------------------------------------------------------------
// The walkthroughs of the main screen
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* EmptyInput = u"要解析数据不能为空！";
inline constexpr const char16_t* CrLf = u"\r\n";

// The parse walkthrough's own sample (235 characters, one line).
inline constexpr const char16_t* ParseSample =
    u"{\"name\": \"张三\",\"age\": 33,\"sex\": true,\"weight\": 123.456,\"tel\": [\"86-1111111\", "
    u"\"86-2222222\"],\"addresses\":{\"address\":\"A省B市\", \"pc\":\"100001\"}, \"children\": [{ "
    u"\"name\": \"张继\",\"age\": \"22\", \"sex\": true },{ \"name\": \"张承\",\"age\": \"11\",\"sex\": "
    u"false }]}";

inline constexpr const char16_t* WalkHeading = u"遍历JSON数据：";
inline constexpr const char16_t* MemberCountLabel = u"JSON数据数量：";
inline constexpr const char16_t* Separator = u"------------------------------";
inline constexpr const char16_t* ByElementHeading = u"按元素解析JSON数据：";
inline constexpr const char16_t* NameLabel = u"name = ";
inline constexpr const char16_t* AgeLabel = u"age = ";
inline constexpr const char16_t* SexLabel = u"sex = ";
inline constexpr const char16_t* WeightLabel = u"weight = ";
inline constexpr const char16_t* TelLabel = u"tel = ";
inline constexpr const char16_t* TelItemLabel = u"电话";
inline constexpr const char16_t* AddressesLabel = u"addresses = ";
inline constexpr const char16_t* AddressLabel = u"address: ";
inline constexpr const char16_t* PcLabel = u"pc: ";
inline constexpr const char16_t* ChildrenLabel = u"children = ";
inline constexpr const char16_t* ChildItemLabel = u"孩子";
inline constexpr const char16_t* ItemSeparator = u" : ";
inline constexpr const char16_t* ChildNameLabel = u"name: ";
inline constexpr const char16_t* ChildAgeLabel = u"age: ";
inline constexpr const char16_t* ChildSexLabel = u"sex: ";

// The path walkthrough's document: one line of 358 characters, its runs of blanks included.
inline constexpr const char16_t* PathSample = u"{ \"o\": {     "
                                              u"\"1234567890\": {    "
                                              u"\"last use date\": \"2010-10-17T01:23:20\",    "
                                              u"\"create date\": \"2010-10-17T01:23:20\",    "
                                              u"\"name\": \"iPhone 8s\"        "
                                              u"}  "
                                              u"},  "
                                              u"\"Index\": 0,   "
                                              u"\"Data\": {\"Index2\": 1},   "
                                              u"\"a\": [{    "
                                              u"\"last use date\": \"2010-10-17T01:23:20\",    "
                                              u"\"create date\": \"2010-11-17T01:23:20\",    "
                                              u"\"name\": \"iPhone 8s\",    "
                                              u"\"arr\": [1,2,3]   "
                                              u"},   "
                                              u"{    "
                                              u"\"message\": \"hello\"  "
                                              u"}]}";

// ---------------------------------------------------------------------------------------------
// The web queries of the main screen
// ---------------------------------------------------------------------------------------------
// Http1's request headers.
inline constexpr const char16_t* Http1Accept =
    u"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char16_t* Http1UserAgent = u"Mozilla/3.0 (compatible; JSON Demo Client)";

// IP location: the path (its two slashes go on the wire so), the success code, the entry.
inline constexpr const char16_t* IpLocationPath = u"//service/getIpInfo.php?ip=";
inline constexpr const char16_t* IpSuccessCode = u"0";
inline constexpr const char16_t* IpHeading = u"解析的详细数据";
inline constexpr const char16_t* IspLabel = u" I S P:";
inline constexpr const char16_t* CountryLabel = u"国家:";
inline constexpr const char16_t* AreaLabel = u"地区:";
inline constexpr const char16_t* RegionLabel = u"省份:";
inline constexpr const char16_t* CityLabel = u"城市:";
inline constexpr const char16_t* Cr = u"\r";

// Weather: the request, the success text, and the members shown, each on a line of its own as
// the member's name, FieldSeparator and its value.
// A web answer that is no JSON text: the answering origin, and where and why the text breaks.
inline constexpr const char16_t* AnswerNotJSON = u"The answer from %s is not JSON";
inline constexpr const char16_t* AnswerNotJSONBecause = u"The answer from %s is not JSON: %s";
inline constexpr const char16_t* WeatherPath = u"/telematics/v3/weather?location=";
inline constexpr const char16_t* WeatherCity = u"西安";
inline constexpr const char16_t* WeatherCityExtraChars = u"=";
inline constexpr const char16_t* WeatherQueryRest = u"&output=json&ak=";
inline constexpr const char16_t* WeatherSuccessError = u"0";
inline constexpr const char16_t* FieldSeparator = u": ";
inline constexpr const char16_t* WeatherAnswerMembers[] = {u"date"};
inline constexpr const char16_t* WeatherResultMembers[] = {u"currentCity", u"pm25"};
inline constexpr const char16_t* WeatherIndexMembers[] = {u"title", u"zs", u"tipt", u"des"};
inline constexpr const char16_t* WeatherDayMembers[] = {u"date",    u"dayPictureUrl", u"nightPictureUrl",
                                                        u"weather", u"wind",          u"temperature"};

// Parcel tracking: the request (courier code, then the tracking number), the success text, and
// the parts of an event's line: position, FieldSeparator, context, ParcelTimeLabel, time, CR LF.
inline constexpr const char16_t* ParcelPathTemplate = u"/query?type=%s&postid=%s";
inline constexpr const char16_t* ParcelCourier = u"zhongtong";
inline constexpr const char16_t* ParcelSuccessMessage = u"ok";
inline constexpr const char16_t* ParcelTimeLabel = u"时间: ";

// ---------------------------------------------------------------------------------------------
// Form2, the dataset screen
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* Form2Caption = u"Form2";
inline constexpr const char16_t* Form2Text1 = u"数据集与json的互转";
inline constexpr const char16_t* Form2Text2 = u"数据集转json：";
inline constexpr const char16_t* Form2Button1Caption = u"数据集转json";
inline constexpr const char16_t* Form2Button2Caption = u"json转数据集";
// Query1's statement.
inline constexpr const char16_t* Query1SQL = u"select * from 项目";
// The header of the grid's first column ("序号", which numbers the rows from 0) is
// data::GridRowNumberHeader, shared with the grid's text form.

} // namespace app::texts

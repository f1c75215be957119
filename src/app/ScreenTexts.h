// Every text of the screens themselves, byte for byte, in one place: captions, labels, the
// request headers. What a walkthrough writes is in its example program (examples/).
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

// ---------------------------------------------------------------------------------------------
// The walkthroughs of the main screen
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* EmptyInput = u"要解析数据不能为空！";
// The samples, the walkthroughs' entries and their messages are in the example programs of
// examples/, which the screens run (Form1.cpp, Form2.cpp).

// ---------------------------------------------------------------------------------------------
// The web queries of the main screen
// ---------------------------------------------------------------------------------------------
// Http1's request headers.
inline constexpr const char16_t* Http1Accept =
    u"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char16_t* Http1UserAgent = u"Mozilla/3.0 (compatible; JSON Demo Client)";

// The requests and the reading of the answers are in examples/ip_location.cpp, weather_query.cpp
// and parcel_tracking.cpp.
// A web answer that is no JSON text: the answering origin, and where and why the text breaks.
inline constexpr const char16_t* AnswerNotJSON = u"The answer from %s is not JSON";
inline constexpr const char16_t* AnswerNotJSONBecause = u"The answer from %s is not JSON: %s";

// ---------------------------------------------------------------------------------------------
// Form2, the dataset screen
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* Form2Caption = u"Form2";
inline constexpr const char16_t* Form2Text1 = u"数据集与json的互转";
inline constexpr const char16_t* Form2Text2 = u"数据集转json：";
inline constexpr const char16_t* Form2Button1Caption = u"数据集转json";
inline constexpr const char16_t* Form2Button2Caption = u"json转数据集";
// Query1's statement is TForm2::Query1SQL, from examples/table_to_json.cpp.
// The header of the grid's first column ("序号", which numbers the rows from 0) is
// data::GridRowNumberHeader, shared with the grid's text form.

// ---------------------------------------------------------------------------------------------
// The code pane: its window and the toggle each screen carries in its title's corner
// ---------------------------------------------------------------------------------------------
inline constexpr const char16_t* CodeFormCaption = u"代码";
inline constexpr const char16_t* CodeToggleCaption = u"代码";
inline constexpr const char16_t* CodeToggleHint = u"显示或隐藏上一个按钮的示例代码";
inline constexpr const char16_t* CopyCaption = u"复制";
inline constexpr const char16_t* CopyHint = u"把整个示例复制到剪贴板";
inline constexpr const char16_t* CodeFormEmpty = u"点一个按钮，这里就显示它的示例代码";

} // namespace app::texts

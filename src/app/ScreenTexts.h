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

// ---------------------------------------------------------------------------------------------
// The explorer (a screen of this program's own, beside the two above)
// ---------------------------------------------------------------------------------------------
// The input area's context-menu entry and its key, on the main screen.
inline constexpr const char16_t* ExploreMenuItem = u"查看结构";
inline constexpr const char16_t* ExploreShortCut = u"Ctrl+E";

inline constexpr const char16_t* ExplorerCaption = u"JSON 结构";
inline constexpr const char16_t* ExplorerOpenCaption = u"打开…";
inline constexpr const char16_t* ExplorerOpenHint = u"打开一个 JSON 文件 (Ctrl+O)；也可以把文件拖到编辑区";
inline constexpr const char16_t* ExplorerOpenShortCut = u"Ctrl+O";
inline constexpr const char16_t* ExplorerFormatCaption = u"格式化";
inline constexpr const char16_t* ExplorerCompactCaption = u"压缩";
inline constexpr const char16_t* ExplorerTextOnlyHint = u"只有编辑区里是有效的 JSON 时可用";
inline constexpr const char16_t* ExplorerIndent2 = u"缩进 2";
inline constexpr const char16_t* ExplorerIndent4 = u"缩进 4";
inline constexpr const char16_t* ExplorerCancelCaption = u"取消";
inline constexpr const char16_t* ExplorerPathLabel = u"路径";
inline constexpr const char16_t* ExplorerCodeLabel = u"C++";
inline constexpr const char16_t* ExplorerReadLabel = u"读取";
inline constexpr const char16_t* ExplorerCopyPathCaption = u"复制路径";
inline constexpr const char16_t* ExplorerCopyCodeCaption = u"复制代码";
inline constexpr const char16_t* ExplorerPathPrompt = u"输入路径，例如 a[0].b 或 ['x.y']";
inline constexpr const char16_t* ExplorerOpenDialog = u"打开 JSON 文件";

// The status line.
inline constexpr const char16_t* ExplorerStatusEmpty = u"编辑区是空的：输入或粘贴 JSON，或者打开一个文件";
inline constexpr const char16_t* ExplorerStatusValid = u"有效的 JSON";
inline constexpr const char16_t* ExplorerStatusParsing = u"正在解析…";
inline constexpr const char16_t* ExplorerStatusInvalid = u"不是有效的 JSON";
// Line, column (in characters) and the reason; a click moves the cursor there.
inline constexpr const char16_t* ExplorerStatusLocated = u"第 %d 行，第 %d 列：%s（点这里跳到出错处）";
inline constexpr const char16_t* ExplorerStatusOldTree = u"；树显示的是上一次有效的文本";
inline constexpr const char16_t* ExplorerStatusOpened = u"%s：%s 字节";
inline constexpr const char16_t* ExplorerStatusCancelled = u"已取消打开 %s";
inline constexpr const char16_t* ExplorerStatusCannotOpen = u"打不开 %s：%s";
inline constexpr const char16_t* ExplorerReading = u"读取 %s：%s / %s 字节";
inline constexpr const char16_t* ExplorerParsing = u"解析 %s：%s 字节";
// A file too large to edit comfortably: the tree shows it, the editor does not take it.
inline constexpr const char16_t* ExplorerTooLargeToEdit =
    u"这个文件有 %s 字节，超过编辑区的上限（%s 字节），所以这里不显示它的文本；树、路径和读取照常可用。";

// The path panel for a node whose path cannot be written, and for a shadowed member.
inline constexpr const char16_t* ExplorerNoPath = u"（无法写成路径：需要加引号的名字不能以反斜杠结尾）";
inline constexpr const char16_t* ExplorerShadowed = u"  ※ 同名成员有多个：这个路径读到的是第一个";

} // namespace app::texts

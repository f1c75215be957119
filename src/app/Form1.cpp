// The main screen: its layout, built in one place, and the click handlers of its walkthroughs.
#include "app/Form1.h"

#include "app/Form2.h"
#include "app/ScreenTexts.h"
#include "app/Settings.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"
#include "ui/Application.h"
#include "web/SampleService.h"
#include "web/Url.h"

#include <memory>

namespace app {

using json::TJSONArray;
using json::TJSONNumber;
using json::TJSONObject;
using json::TJSONPair;
using json::TJSONTrue;
using json::TJSONValue;
using rtl::String;
using ui::TAlignLayout;

TForm1* Form1 = nullptr;

namespace {

ui::TButton* MakeButton(ui::TControl* parent, const char16_t* name, const char16_t* caption,
                        TAlignLayout align, int32_t width) {
    auto* b = ui::NewControl<ui::TButton>(parent, name, align, 0, 0, width, parent->Height());
    b->SetText(caption);
    b->SetStyleLookup(texts::SpeedButtonStyle);
    return b;
}

String StartUpSample() {
    String text;
    for (const char16_t* line : texts::StartUpSampleLines) {
        if (!text.empty()) text += u'\n';
        text += line;
    }
    return text;
}

// Trims the text, encodes it as UTF-8 and parses it with {IsUTF8}; the caller owns the result.
// The whole-array form of the parser is used because it takes any length: bytes beyond its 32-bit
// offsets make it answer nil, where a length cut to 32 bits would parse a wrong part of the text.
std::unique_ptr<TJSONValue> ParseTrimmed(const String& text) {
    const rtl::TBytes data = rtl::Utf8Bytes(rtl::Trim(text));
    return std::unique_ptr<TJSONValue>(
        TJSONObject::ParseJSONValue(data, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
}

// The walkthroughs name members that their sample always has; an absent one shows as nothing
// rather than stopping the walk.
String ValueOf(const TJSONValue* v) { return v != nullptr ? v->Value() : String(); }
String TextOf(const json::TJSONAncestor* v) { return v != nullptr ? v->ToString() : String(); }

// The web queries read answers from services outside the program: a member they show may be
// missing (its line shows the label and nothing after it), and an element that should be an
// object may be something else (it counts as an object without members and is skipped).
const TJSONObject* ObjectWithMembers(const TJSONValue* v) {
    const auto* object = dynamic_cast<const TJSONObject*>(v);
    return object != nullptr && object->Count() > 0 ? object : nullptr;
}

// One weather line per member: its name, ": " and its value.
template <size_t N>
void AddFieldLines(ui::TMemoLines& out, const TJSONObject& object, const char16_t* const (&members)[N]) {
    for (const char16_t* name : members)
        out.Add(name + String(texts::FieldSeparator) + ValueOf(object.GetValue(name)));
}

} // namespace

// =============================================================================================
// Layout
// =============================================================================================
TForm1::TForm1() : WebQuerySettings(WebQuerySettingsFrom(TSettings())) { BuildLayout(); }

void TForm1::BuildLayout() {
    SetName(u"Form1");
    SetCaption(texts::Form1Caption);
    SetClientSize(320, 544);
    SetPosition(ui::TFormPosition::ScreenCenter);

    Text1 = ui::NewControl<ui::TTextLabel>(this, u"Text1", TAlignLayout::Top, 0, 0, 320, 50);
    Text1->SetText(texts::Form1Text1);
    Text1->SetFontSize(18);

    Text2 = ui::NewControl<ui::TTextLabel>(this, u"Text2", TAlignLayout::Top, 0, 0, 320, 25);
    Text2->SetText(texts::Form1Text2);
    Text2->SetTextAlign(ui::TTextAlign::Leading);
    Text2->SetMargins(ui::TMargins{10, 0, 0, 0});

    Memo1 = ui::NewControl<ui::TMemo>(this, u"Memo1", TAlignLayout::Top, 0, 0, 320, 134);
    Memo1->SetText(StartUpSample());
    Memo1->SetFontSize(13);
    Memo1->SetWordWrap(true);

    Layout1 = ui::NewControl<ui::TLayout>(this, u"Layout1", TAlignLayout::Top, 0, 0, 320, 48);
    Button1 = MakeButton(Layout1, u"Button1", texts::Button1Caption, TAlignLayout::Left, 49);
    Button2 = MakeButton(Layout1, u"Button2", texts::Button2Caption, TAlignLayout::Left, 40);
    Button3 = MakeButton(Layout1, u"Button3", texts::Button3Caption, TAlignLayout::Left, 40);
    Button5 = MakeButton(Layout1, u"Button5", texts::Button5Caption, TAlignLayout::Client, 119);
    Button7 = MakeButton(Layout1, u"Button7", texts::Button7Caption, TAlignLayout::Right, 72);

    Layout2 = ui::NewControl<ui::TLayout>(this, u"Layout2", TAlignLayout::Top, 0, 0, 320, 48);
    Button8 = MakeButton(Layout2, u"Button8", texts::Button8Caption, TAlignLayout::Left, 161);
    Button4 = MakeButton(Layout2, u"Button4", texts::Button4Caption, TAlignLayout::Client, 159);

    Layout3 = ui::NewControl<ui::TLayout>(this, u"Layout3", TAlignLayout::Top, 0, 0, 320, 48);
    Edit1 = ui::NewControl<ui::TEdit>(Layout3, u"Edit1", TAlignLayout::Left, 0, 0, 145, 48);
    Edit1->SetText(texts::Edit1Text);
    Edit1->SetTextPrompt(texts::Edit1Prompt);
    Button6 = MakeButton(Layout3, u"Button6", texts::Button6Caption, TAlignLayout::Client, 175);

    Text3 = ui::NewControl<ui::TTextLabel>(this, u"Text3", TAlignLayout::Top, 0, 0, 320, 25);
    Text3->SetText(texts::Form1Text3);
    Text3->SetTextAlign(ui::TTextAlign::Leading);
    Text3->SetMargins(ui::TMargins{10, 0, 0, 0});

    Memo2 = ui::NewControl<ui::TMemo>(this, u"Memo2", TAlignLayout::Client, 0, 0, 320, 166);
    Memo2->SetFontSize(13);

    Http1 = std::make_unique<web::THttpClient>();
    Http1->SetAllowCookies(true);
    Http1->SetAccept(texts::Http1Accept);
    Http1->SetUserAgent(texts::Http1UserAgent);

    Button1->SetOnClick([this](ui::TControl* s) { Button1Click(s); });
    Button2->SetOnClick([this](ui::TControl* s) { Button2Click(s); });
    Button3->SetOnClick([this](ui::TControl* s) { Button3Click(s); });
    Button5->SetOnClick([this](ui::TControl* s) { Button5Click(s); });
    Button7->SetOnClick([this](ui::TControl* s) { Button7Click(s); });
    Button8->SetOnClick([this](ui::TControl* s) { Button8Click(s); });
    Button4->SetOnClick([this](ui::TControl* s) { Button4Click(s); });
    Button6->SetOnClick([this](ui::TControl* s) { Button6Click(s); });
}

// =============================================================================================
// Click handlers
// =============================================================================================
void TForm1::Button1Click(ui::TControl* /*Sender*/) {
    ui::TMemoLines& out = *Memo2->Lines();
    out.Clear();
    Memo1->SetText(texts::ParseSample);
    const std::unique_ptr<TJSONValue> parsed = ParseTrimmed(Memo1->Text());
    TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    // The built-in sample always parses; were it not to, there would be nothing to walk.
    if (doc == nullptr) return;

    out.Add(String(texts::WalkHeading) + texts::CrLf);
    out.Add(texts::MemberCountLabel + rtl::IntToStr(doc->Count()));
    String members;
    for (int32_t i = 0; i < doc->Count(); ++i) members += doc->Get(i)->ToString() + texts::CrLf;
    out.Add(members);
    out.Add(texts::Separator);

    out.Add(String(texts::ByElementHeading) + texts::CrLf);
    out.Add(texts::NameLabel + ValueOf(doc->GetValue(u"name")) + texts::CrLf);
    out.Add(texts::AgeLabel + ValueOf(doc->GetValue(u"age")) + texts::CrLf);
    out.Add(texts::SexLabel + ValueOf(doc->GetValue(u"sex")) + texts::CrLf);
    out.Add(texts::WeightLabel + ValueOf(doc->GetValue(u"weight")) + texts::CrLf);

    const TJSONArray* tel = rtl::As<TJSONArray>(doc->GetValue(u"tel"));
    String entry = texts::TelLabel + TextOf(tel) + texts::CrLf;
    if (tel != nullptr)
        for (int32_t i = 0; i < tel->Count(); ++i)
            entry += texts::TelItemLabel + rtl::IntToStr(i + 1) + texts::ItemSeparator +
                     tel->Items(i)->Value() + texts::CrLf;
    out.Add(entry);

    const TJSONObject* addresses = rtl::As<TJSONObject>(doc->GetValue(u"addresses"));
    entry = texts::AddressesLabel + TextOf(addresses) + texts::CrLf;
    if (addresses != nullptr && addresses->Count() > 0) {
        entry += texts::AddressLabel + ValueOf(addresses->GetValue(u"address")) + texts::CrLf;
        entry += texts::PcLabel + ValueOf(addresses->GetValue(u"pc")) + texts::CrLf;
    }
    out.Add(entry);

    if (doc->Get(u"children") != nullptr) {
        const TJSONArray* children = rtl::As<TJSONArray>(doc->GetValue(u"children"));
        entry = texts::ChildrenLabel + TextOf(children) + texts::CrLf;
        if (children != nullptr)
            for (int32_t i = 0; i < children->Count(); ++i) {
                const TJSONObject* child = rtl::As<TJSONObject>(children->Items(i));
                entry += texts::ChildItemLabel + rtl::IntToStr(i + 1) + texts::ItemSeparator + TextOf(child) +
                         texts::CrLf;
                if (child != nullptr && child->Count() > 0) {
                    entry += texts::ChildNameLabel + ValueOf(child->GetValue(u"name")) + texts::CrLf;
                    entry += texts::ChildAgeLabel + ValueOf(child->GetValue(u"age")) + texts::CrLf;
                    entry += texts::ChildSexLabel + ValueOf(child->GetValue(u"sex")) + texts::CrLf;
                }
            }
        out.Add(entry);
    }
}

void TForm1::Button2Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    if (rtl::Trim(Memo1->Text()).empty()) {
        ui::ShowMessage(texts::EmptyInput);
        return;
    }
    // Held before the cast, so that a root of another class is destroyed too.
    const std::unique_ptr<TJSONValue> parsed = ParseTrimmed(Memo1->Text());
    TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr || doc->Count() == 0) return;
    std::unique_ptr<TJSONPair> removed(doc->RemovePair(u"age"));
    doc->AddPair(new TJSONPair(u"age", new TJSONNumber(int32_t{38})));
    Memo1->SetText(doc->ToString());
}

void TForm1::Button3Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    if (rtl::Trim(Memo1->Text()).empty()) {
        ui::ShowMessage(texts::EmptyInput);
        return;
    }
    const auto root = std::make_unique<TJSONObject>();
    root->AddPair(new TJSONPair(u"name", u"张三"));
    root->AddPair(new TJSONPair(u"age", new TJSONNumber(int32_t{33})));
    root->AddPair(new TJSONPair(u"sex", new TJSONTrue()));
    root->AddPair(new TJSONPair(u"weight", new TJSONNumber(123.456)));
    auto* tel = new TJSONArray();
    root->AddPair(new TJSONPair(u"tel", tel));
    tel->Add(u"86-1111111");
    tel->Add(u"86-2222222");
    auto* addresses = new TJSONObject();
    root->AddPair(new TJSONPair(u"addresses", addresses));
    addresses->AddPair(new TJSONPair(u"address", u"A省B市"));
    addresses->AddPair(new TJSONPair(u"pc", u"100001"));
    Memo1->SetText(root->ToString());
}

void TForm1::Button5Click(ui::TControl* /*Sender*/) {
    if (Form2 != nullptr) Form2->Show();
}

void TForm1::Button7Click(ui::TControl* /*Sender*/) {
    const std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(String(texts::PathSample), false));
    TJSONObject* root = rtl::As<TJSONObject>(parsed.get());
    Memo2->SetText(texts::PathSample);
    if (root == nullptr) return;
    ui::ShowMessage(rtl::DateTimeToStr(root->GetPathValue<rtl::TDateTime>(u"o.1234567890.last use date")));
    ui::ShowMessage(root->GetPathValue<String>(u"o.1234567890.create date"));
    ui::ShowMessage(root->GetPathValue<String>(u"Data.Index2"));
    ui::ShowMessage(root->GetPathValue<String>(u"a[0].name"));
    ui::ShowMessage(root->GetPathValue<String>(u"a[0].arr[2]"));
    ui::ShowMessage(root->GetPathValue<String>(u"a[1].message"));
}

// =============================================================================================
// Web queries
// =============================================================================================
TWebQuerySettings WebQuerySettingsFrom(const TSettings& Settings) {
    TWebQuerySettings s;
    s.IpLocationHost = Settings.Value(TSetting::IpLocationHost);
    s.IpLocationAddress = Settings.Value(TSetting::IpLocationAddress);
    s.WeatherHost = Settings.Value(TSetting::WeatherHost);
    s.WeatherAccessKey = Settings.Value(TSetting::WeatherAccessKey);
    s.ParcelTrackingHost = Settings.Value(TSetting::ParcelTrackingHost);
    s.ConnectTimeoutSeconds = Settings.Seconds(TSetting::HttpConnectTimeout);
    s.TimeoutSeconds = Settings.Seconds(TSetting::HttpTimeout);
    return s;
}

String TForm1::WebQueryBaseURL(const String& Host) {
    if (rtl::Trim(Host).empty()) return web::TSampleService::Shared().BaseURL();
    return web::HostBaseURL(Host);
}

String TForm1::FetchAnswer(const String& URL, rtl::StringView Secret) {
    Http1->SetConnectTimeout(WebQuerySettings.ConnectTimeoutSeconds);
    Http1->SetTimeout(WebQuerySettings.TimeoutSeconds);
    try {
        return Http1->Get(URL);
    } catch (const web::EHTTPException& e) {
        // The client's own messages name no query value, but a server may echo one back.
        if (!Secret.empty()) e.RaiseRedacted(Secret);
        throw;
    }
}

void TForm1::Button8Click(ui::TControl* /*Sender*/) {
    String answer;
    {
        const ui::TBusyCursor busy;
        // The address is encoded so that a setting can never add a parameter to the query.
        answer = FetchAnswer(WebQueryBaseURL(WebQuerySettings.IpLocationHost) + texts::IpLocationPath +
                             web::PercentEncodeUnreserved(WebQuerySettings.IpLocationAddress));
    }
    Memo1->SetText(answer);
    const std::unique_ptr<TJSONValue> parsed = ParseTrimmed(Memo1->Text());
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return;
    Memo1->SetText(doc->ToString());
    if (ValueOf(doc->GetValue(u"code")) != texts::IpSuccessCode) return;
    // Without a data object there is no location to show: Memo2 keeps what it showed.
    const auto* data = dynamic_cast<const TJSONObject*>(doc->GetValue(u"data"));
    if (data == nullptr) return;
    const String entry = texts::IpHeading + String(texts::CrLf) + texts::IspLabel +
                         ValueOf(data->GetValue(u"isp")) + texts::Cr + texts::CountryLabel +
                         ValueOf(data->GetValue(u"country")) + texts::Cr + texts::AreaLabel +
                         ValueOf(data->GetValue(u"area")) + texts::Cr + texts::RegionLabel +
                         ValueOf(data->GetValue(u"region")) + texts::Cr + texts::CityLabel +
                         ValueOf(data->GetValue(u"city")) + texts::CrLf;
    Memo2->Lines()->Clear();
    Memo2->Lines()->Add(entry);
}

void TForm1::Button4Click(ui::TControl* /*Sender*/) {
    ui::TMemoLines& out = *Memo2->Lines();
    out.Clear();
    const String& key = WebQuerySettings.WeatherAccessKey;
    String answer;
    {
        const ui::TBusyCursor busy;
        answer =
            FetchAnswer(WebQueryBaseURL(WebQuerySettings.WeatherHost) + texts::WeatherPath +
                            web::PercentEncodeQueryValue(texts::WeatherCity, texts::WeatherCityExtraChars) +
                            texts::WeatherQueryRest + key,
                        key);
    }
    if (answer.empty()) return;
    const std::unique_ptr<TJSONValue> parsed(TJSONObject::ParseJSONValue(answer, false));
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return;
    Memo1->SetText(doc->ToString());
    if (ValueOf(doc->GetValue(u"error")) != texts::WeatherSuccessError) return;

    AddFieldLines(out, *doc, texts::WeatherAnswerMembers);
    TJSONArray* results = nullptr;
    if (!doc->TryGetPathValue<TJSONArray*>(u"results", results) || results->Count() == 0) return;
    const TJSONObject* first = ObjectWithMembers(results->Items(0));
    if (first == nullptr) return;
    AddFieldLines(out, *first, texts::WeatherResultMembers);
    TJSONArray* index = nullptr;
    if (first->TryGetPathValue<TJSONArray*>(u"index", index))
        for (int32_t i = 0; i < index->Count(); ++i)
            if (const TJSONObject* item = ObjectWithMembers(index->Items(i)))
                AddFieldLines(out, *item, texts::WeatherIndexMembers);
    TJSONArray* days = nullptr;
    if (first->TryGetPathValue<TJSONArray*>(u"weather_data", days))
        for (int32_t i = 0; i < days->Count(); ++i)
            if (const TJSONObject* day = ObjectWithMembers(days->Items(i)))
                AddFieldLines(out, *day, texts::WeatherDayMembers);
}

void TForm1::Button6Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    String answer;
    {
        const ui::TBusyCursor busy;
        // The number is what the user typed: encoded, it can never add a parameter to the query.
        const String number = web::PercentEncodeUnreserved(rtl::Trim(Edit1->Text()));
        answer = FetchAnswer(WebQueryBaseURL(WebQuerySettings.ParcelTrackingHost) +
                             rtl::Format(texts::ParcelPathTemplate, {texts::ParcelCourier, number}));
    }
    if (answer.empty()) return;
    const rtl::TBytes data = rtl::Utf8Bytes(answer);
    const std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(data, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
    const TJSONObject* doc = rtl::As<TJSONObject>(parsed.get());
    if (doc == nullptr) return;
    Memo1->SetText(doc->ToString());
    TJSONArray* events = nullptr;
    if (ValueOf(doc->GetValue(u"message")) != texts::ParcelSuccessMessage ||
        !doc->TryGetPathValue<TJSONArray*>(u"data", events))
        return;
    String text;
    for (int32_t i = 0; i < events->Count(); ++i) {
        // An element without members adds nothing; the ones after it keep their positions.
        const TJSONObject* event = ObjectWithMembers(events->Items(i));
        if (event == nullptr) continue;
        text += rtl::IntToStr(i) + texts::FieldSeparator + ValueOf(event->GetValue(u"context")) +
                texts::ParcelTimeLabel + ValueOf(event->GetValue(u"time")) + texts::CrLf;
    }
    Memo2->SetText(text);
}

} // namespace app

// The main screen: its layout, built in one place, and the click handlers of its walkthroughs.
#include "app/Form1.h"

#include "app/CodeForm.h"
#include "app/Form2.h"
#include "app/MemoDiagnosis.h"
#include "app/ScreenTexts.h"
#include "app/Settings.h"
#include "json/JsonParseError.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "rtl/Utf8.h"
#include "ui/Application.h"
#include "web/HttpClient.h"
#include "web/SampleService.h"
#include "web/Url.h"

#include <memory>
#include <optional>

// The walkthroughs are the example programs of examples/, built into this file without their main:
// what a learner reads in the code pane, builds and runs is the code behind the buttons.
#define JSON_PRIMER_PROGRAM
#include "assemble_a_document.cpp"
#include "ip_location.cpp"
#include "modify_a_member.cpp"
#include "parcel_tracking.cpp"
#include "parse_and_walk.cpp"
#include "read_by_path.cpp"
#include "weather_query.cpp"

namespace app {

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
    Memo1->SetText(modify_a_member::StartUpSample);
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

    AddCodeToggle(*this);
}

// =============================================================================================
// Click handlers
// =============================================================================================
void TForm1::Button1Click(ui::TControl* /*Sender*/) {
    ui::TMemoLines& out = *Memo2->Lines();
    out.Clear();
    Memo1->SetText(parse_and_walk::Sample);
    for (const String& entry : parse_and_walk::Walk(Memo1->Text())) out.Add(entry);
}

void TForm1::Button2Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    if (const std::optional<String> changed = modify_a_member::SetAge(Memo1->Text(), ui::ShowMessage))
        Memo1->SetText(*changed);
    else if (!rtl::Trim(Memo1->Text()).empty())
        // Nothing was changed: an object without members, or text that is no JSON, which is
        // reported, located, with the cursor on the failing character.
        ParseMemoOrRaise(*Memo1);
}

void TForm1::Button3Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    // The button asks for input it does not read: the check belongs to the screen, not the example.
    if (rtl::Trim(Memo1->Text()).empty()) {
        ui::ShowMessage(texts::EmptyInput);
        return;
    }
    Memo1->SetText(assemble_a_document::Assemble());
}

void TForm1::Button5Click(ui::TControl* /*Sender*/) {
    if (Form2 != nullptr) Form2->Show();
}

void TForm1::Button7Click(ui::TControl* /*Sender*/) {
    Memo2->SetText(read_by_path::Sample);
    read_by_path::ReadValues(read_by_path::Sample, ui::ShowMessage);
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

String TForm1::FetchAnswer(const String& URL, rtl::StringView Secret, rtl::StringView SentSecret) {
    Http1->SetConnectTimeout(WebQuerySettings.ConnectTimeoutSeconds);
    Http1->SetTimeout(WebQuerySettings.TimeoutSeconds);
    try {
        try {
            return Http1->Get(URL);
        } catch (const web::EHTTPException& e) {
            // The client's own messages name no query value, but a server may echo one back.
            if (!SentSecret.empty() && SentSecret != Secret) e.RaiseRedacted(SentSecret);
            throw;
        }
    } catch (const web::EHTTPException& e) {
        if (!Secret.empty()) e.RaiseRedacted(Secret);
        throw;
    }
}

namespace {

// Text with a secret masked, as it is and as it was sent.
String Masked(rtl::StringView Text, rtl::StringView Secret, rtl::StringView SentSecret) {
    if (Secret.empty()) return String(Text);
    String t =
        SentSecret.empty() || SentSecret == Secret ? String(Text) : web::RedactSecret(Text, SentSecret);
    return web::RedactSecret(t, Secret);
}

// Raises the error for an answer of URL that is no JSON text, with where and why it breaks when
// it is not empty; the texts show no secret.
[[noreturn]] void RaiseNotJSON(const String& URL, const String& Answer, rtl::StringView Secret = {},
                               rtl::StringView SentSecret = {}) {
    const String origin = web::URLOrigin(URL);
    const json::TJSONParseError error = json::DiagnoseJSONText(rtl::Utf8Encode(Answer));
    if (rtl::Trim(Answer).empty() || !error.Failed())
        throw web::EHTTPException(rtl::Format(texts::AnswerNotJSON, {origin}));
    throw web::EHTTPException(
        Masked(rtl::Format(texts::AnswerNotJSONBecause, {origin, rtl::Utf8Decode(error.Describe())}), Secret,
               SentSecret));
}

} // namespace

void TForm1::Button8Click(ui::TControl* /*Sender*/) {
    String answer;
    // The address is encoded so that a setting can never add a parameter to the query.
    const String url =
        ip_location::RequestURL(WebQueryBaseURL(WebQuerySettings.IpLocationHost),
                                web::PercentEncodeUnreserved(WebQuerySettings.IpLocationAddress));
    {
        const ui::TBusyCursor busy;
        answer = FetchAnswer(url);
    }
    Memo1->SetText(answer);
    const ip_location::TShown shown = ip_location::ReadAnswer(Memo1->Text());
    // JSON that is no object has raised the checked cast's error: no document means no JSON.
    if (!shown.Document) RaiseNotJSON(url, answer);
    Memo1->SetText(*shown.Document);
    // Without a location Memo2 keeps what it showed.
    if (!shown.Location) return;
    Memo2->Lines()->Clear();
    Memo2->Lines()->Add(*shown.Location);
}

void TForm1::Button4Click(ui::TControl* /*Sender*/) {
    ui::TMemoLines& out = *Memo2->Lines();
    out.Clear();
    const String& key = WebQuerySettings.WeatherAccessKey;
    // The key is encoded, so that all of it is sent (a '#' would end the URL, a '&' begin another
    // parameter); it is masked, as it is and as it was sent, in every text shown, the memos
    // included, since a service may echo it.
    const String sentKey = web::PercentEncodeUnreserved(key);
    const String url =
        weather_query::RequestURL(WebQueryBaseURL(WebQuerySettings.WeatherHost),
                                  web::PercentEncodeQueryValue(weather_query::City, u"="), sentKey);
    struct TMaskMemos {
        TForm1& Form;
        const String& Key;
        const String& SentKey;
        ~TMaskMemos() {
            try {
                for (ui::TMemo* memo : {Form.Memo1, Form.Memo2}) {
                    const String masked = Masked(memo->Text(), Key, SentKey);
                    if (masked != memo->Text()) memo->SetText(masked);
                }
            } catch (...) { // out of memory: the memos are cleared rather than left unmasked
                Form.Memo1->Clear();
                Form.Memo2->Clear();
            }
        }
    } const mask{*this, key, sentKey};
    String answer;
    {
        const ui::TBusyCursor busy;
        answer = FetchAnswer(url, key, sentKey);
    }
    const weather_query::TShown shown = weather_query::ReadAnswer(answer);
    if (!shown.Document) RaiseNotJSON(url, answer, key, sentKey);
    Memo1->SetText(*shown.Document);
    for (const String& line : shown.Lines) out.Add(line);
}

void TForm1::Button6Click(ui::TControl* /*Sender*/) {
    Memo2->Lines()->Clear();
    String answer;
    // The number is what the user typed: encoded, it can never add a parameter to the query.
    const String url = parcel_tracking::RequestURL(WebQueryBaseURL(WebQuerySettings.ParcelTrackingHost),
                                                   web::PercentEncodeUnreserved(rtl::Trim(Edit1->Text())));
    {
        const ui::TBusyCursor busy;
        answer = FetchAnswer(url);
    }
    const parcel_tracking::TShown shown = parcel_tracking::ReadAnswer(answer);
    if (!shown.Document) RaiseNotJSON(url, answer);
    Memo1->SetText(*shown.Document);
    if (shown.Events) Memo2->SetText(*shown.Events);
}

} // namespace app

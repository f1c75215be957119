// The main screen TForm1: the sample document, the walkthrough buttons, the output area.
#pragma once

#include "rtl/Strings.h"
#include "ui/Controls.h"
#include "web/HttpClient.h"

#include <cstdint>
#include <memory>

namespace app {

// Where the three web queries go and how long they may take. An empty host means the sample
// service the program starts on the loopback address; a host is "scheme://host[:port]", http
// when no scheme is given.
struct TWebQuerySettings {
    rtl::String IpLocationHost;
    rtl::String IpLocationAddress;
    rtl::String WeatherHost;
    rtl::String WeatherAccessKey; // a secret: it never shows in the window or in an error
    rtl::String ParcelTrackingHost;
    int32_t ConnectTimeoutSeconds = 0;
    int32_t TimeoutSeconds = 0;
};

class TSettings;
// The queries' part of the program's settings (the hosts, the address, the key, the time-outs).
TWebQuerySettings WebQuerySettingsFrom(const TSettings& Settings);

class TForm1 : public ui::TForm {
public:
    TForm1();

    ui::TTextLabel* Text1;
    ui::TTextLabel* Text2;
    ui::TMemo* Memo1; // the input area
    ui::TLayout* Layout1;
    ui::TButton* Button1;
    ui::TButton* Button2;
    ui::TButton* Button3;
    ui::TButton* Button5;
    ui::TButton* Button7;
    ui::TLayout* Layout2;
    ui::TButton* Button8;
    ui::TButton* Button4;
    ui::TLayout* Layout3;
    ui::TEdit* Edit1;
    ui::TButton* Button6;
    ui::TTextLabel* Text3;
    ui::TMemo* Memo2;                        // the output area
    std::unique_ptr<web::THttpClient> Http1; // the HTTP client of the three web queries

    // The settings' defaults until start-up gives the program's (CreateForms).
    TWebQuerySettings WebQuerySettings;

    // Parse walkthrough: walks the built-in sample into Memo2.
    void Button1Click(ui::TControl* Sender);
    // Modify walkthrough: replaces "age" in Memo1's document with 38.
    void Button2Click(ui::TControl* Sender);
    // Assemble walkthrough: builds a document in code and writes its text into Memo1.
    void Button3Click(ui::TControl* Sender);
    // Shows the dataset screen.
    void Button5Click(ui::TControl* Sender);
    // Path walkthrough: six typed reads by path, each in a message box.
    void Button7Click(ui::TControl* Sender);
    // IP location query: the location of WebQuerySettings.IpLocationAddress as one Memo2 entry.
    void Button8Click(ui::TControl* Sender);
    // Weather query: the weather of 西安, one Memo2 line per field.
    void Button4Click(ui::TControl* Sender);
    // Parcel tracking query: the events of the parcel numbered in Edit1, one line each.
    void Button6Click(ui::TControl* Sender);

private:
    void BuildLayout();
    // Host as the start of a URL; the sample service (started now if need be) when it is empty.
    static rtl::String WebQueryBaseURL(const rtl::String& Host);
    // Http1's GET of URL with the busy cursor shown; an error raised names no Secret, neither as
    // it is nor as it was sent (SentSecret).
    rtl::String FetchAnswer(const rtl::String& URL, rtl::StringView Secret = {},
                            rtl::StringView SentSecret = {});
};

// The main screen, made at start-up (see Project1.h).
extern TForm1* Form1;

} // namespace app

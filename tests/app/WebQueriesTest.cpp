// The three web queries of the main screen, headless, against a loopback server the test starts
// and against the bundled sample service: exact memo texts, the requests as sent, and every way
// a query stops early or fails.
#include "app/Form1.h"
#include "app/Project1.h"
#include "app/Settings.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"
#include "web/LoopbackServer.h"
#include "web/Url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

using app::Form1;
using rtl::String;
using Event = ui::TEvent;
using Kind = ui::TEventKind;

// The same key twice: as UTF-16 for the settings and the searches in error texts, as UTF-8 for the
// request target the server records. Change both together, and with them the broken weather answer
// further down, which spells the key out as a literal.
constexpr const char16_t* kKey = u"AbCdEfGhIjKlMnOpQrStUv12";
constexpr const char* kKey8 = "AbCdEfGhIjKlMnOpQrStUv12";

// The headless platform, also keeping count of the busy cursor.
class TBusyCountingPlatform : public ui::THeadlessPlatform {
public:
    // The two overrides replace the headless versions without calling them. A query that pairs
    // them properly brings Depth back to 0 however it ends, which the tests check after successes
    // and failures alike.
    void BeginBusy() override { ++Depth; }
    void EndBusy() override { --Depth; }
    // Atomic because a server handler reads it while the click that raised it is still under way.
    std::atomic<int> Depth{0};
};

class WebQueries : public testing::Test {
protected:
    // The order matters: Form1 is used only once CreateForms has run, and its settings are
    // overwritten after that. All three hosts point at the one server, so a test tells the queries
    // apart by the request target. googletest builds a new fixture for each test, so settings
    // changed in one do not reach the next.
    WebQueries() {
        application.Initialize();
        app::CreateForms(application);
        app::TWebQuerySettings& s = Form1->WebQuerySettings;
        s.IpLocationHost = s.WeatherHost = s.ParcelTrackingHost = server.Url16();
        s.WeatherAccessKey = kKey;
    }

    // The answer every request gets: status 200, Body, UTF-8 named.
    void Answer(const std::string& Body) { server.Reply(200, Body); }
    // The newest request only, so a loop of clicks can check each target without clearing the
    // server's record. Without any request the result is empty, which fails a comparison instead
    // of reading past the end.
    std::string LastTarget() const {
        const auto r = server.Received();
        return r.empty() ? std::string() : r.back().Target;
    }
    std::vector<Event> Events() const { return platform.Events(); }
    // A whole event list to compare with Events(): a second error or an event of another kind
    // fails the test as surely as a wrong text.
    std::vector<Event> ErrorOnly(const String& Text) const { return {{Kind::Error, Text}}; }

    testweb::TLoopbackServer server; // made first and ended last: the screens' client talks to it
    TBusyCountingPlatform platform;
    // Members are initialised in the order of declaration, and this one is constructed from
    // platform, so it has to stay below it.
    ui::TApplication application{platform};
};

// =============================================================================================
// IP location (Button8)
// =============================================================================================
const String kIpEntry = u"解析的详细数据\r\n I S P:I\r国家:C\r地区:A\r省份:R\r城市:T\r\n";

TEST_F(WebQueries, IpLocationShowsTheWorkedExample) {
    // Starts at a value the counter does not reach in a balanced query, so a handler that was not
    // called cannot pass for a depth of 0 or 1.
    int depthDuringRequest = -1;
    server.Handle([&](const httplib::Request&, httplib::Response& res) {
        depthDuringRequest = platform.Depth;
        // Blanks and line breaks around and inside the JSON text.
        res.set_content("\r\n { \"code\" : 0,\n \"data\": {\"isp\":\"I\", "
                        "\"country\":\"C\",\"area\":\"A\",\"region\":\"R\","
                        "\"city\":\"T\", \"extra\": [1]} } \n",
                        "application/json;charset=utf-8");
    });
    // Click returns after the query has ended, so the handler's references to the local variable
    // above are still valid when it runs, and the memos can be read right away.
    Form1->Button8->Click();
    EXPECT_TRUE(Events().empty());
    // The fields are separated by a lone carriage return, while the heading and the last field end
    // in CR LF. The comparison is exact, so any change to these line ends fails here.
    EXPECT_EQ(Form1->Memo2->Text(), kIpEntry);
    // Memo1 gets the JSON written anew without blanks between tokens. Members the query has no use
    // for, such as extra, stay in, and the order is that of the answer.
    EXPECT_EQ(Form1->Memo1->Text(), u"{\"code\":0,\"data\":{\"isp\":\"I\",\"country\":\"C\",\"area\":\"A\","
                                    u"\"region\":\"R\",\"city\":\"T\","
                                    u"\"extra\":[1]}}");

    const auto received = server.Received();
    // One click makes exactly one request. The assertion stops the test here if there was none,
    // because the lines below index the first element.
    ASSERT_EQ(received.size(), 1u);
    // The target is compared as it went over the wire, with both leading slashes, so tidying the
    // path would fail this line.
    EXPECT_EQ(received[0].Target, "//service/getIpInfo.php?ip=203.0.113.8");
    EXPECT_EQ(received[0].Header("Accept"),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(received[0].Header("User-Agent"), "Mozilla/3.0 (compatible; JSON Demo Client)");
    // The busy cursor is raised once before the request goes out and lowered again by the time the
    // click returns.
    EXPECT_EQ(depthDuringRequest, 1);
    EXPECT_EQ(platform.Depth, 0);
}

TEST_F(WebQueries, IpLocationWritesMemo2OnlyForSuccessWithAData) {
    struct TCase {
        std::string Answer;
        String Memo2; // Memo2 held "earlier" before the click
    };
    // Success is a code of 0, as a number or as the string "0"; a missing code is no success. Even
    // then data must be an object, so the string "invalid ip." leaves Memo2 as it was.
    const TCase cases[] = {
        {R"({"code":"0","data":{"isp":"I","country":"C","area":"A","region":"R","city":"T"}})", kIpEntry},
        {R"({"code":1,"data":{"isp":"I","country":"C","area":"A","region":"R","city":"T"}})", u"earlier"},
        {R"({"code":"1","data":{"isp":"I"}})", u"earlier"},
        {R"({"data":{"isp":"I"}})", u"earlier"},
        {R"({"code":0,"data":"invalid ip."})", u"earlier"},
        {R"({"code":0})", u"earlier"},
        // A field that is missing shows its label and nothing after it.
        {R"({"code":0,"data":{"country":"C","city":"T"}})",
         u"解析的详细数据\r\n I S P:\r国家:C\r地区:\r省份:\r城市:T\r\n"},
    };
    for (const TCase& c : cases) {
        // A known text before each click tells an untouched memo from one that was cleared.
        Form1->Memo2->SetText(u"earlier");
        Answer(c.Answer);
        Form1->Button8->Click();
        EXPECT_EQ(Form1->Memo2->Text(), c.Memo2) << c.Answer;
        EXPECT_EQ(Form1->Memo1->Text(), rtl::Utf8Decode(c.Answer)) << c.Answer; // already compact
    }
    // The events are not cleared between the cases, so this covers them all: a refusal by the
    // service is an ordinary answer and raises no error.
    EXPECT_TRUE(Events().empty());
}

TEST_F(WebQueries, IpLocationFailureAfterSuccessKeepsTheEntry) {
    Answer(R"({"code":0,"data":{"isp":"I","country":"C","area":"A","region":"R","city":"T"}})");
    Form1->Button8->Click();
    Answer(R"({"code":1,"data":"invalid ip."})");
    // Memo1 follows the latest answer while Memo2 still holds the entry of the first, so after
    // this click the two memos belong to different answers.
    Form1->Button8->Click();
    EXPECT_EQ(Form1->Memo2->Text(), kIpEntry);
    EXPECT_EQ(Form1->Memo1->Text(), u"{\"code\":1,\"data\":\"invalid ip.\"}");
}

// An answer that is no JSON text is an error naming who answered, with where and why the text
// breaks when there is text; one that is JSON but no object ends the query as a failed cast.
TEST_F(WebQueries, IpLocationAnswersThatAreNoJsonAreErrors) {
    const String from = u"The answer from " + server.Url16() + u" is not JSON";
    // The answers are held as strings: a pointer into a temporary would dangle by the time it is sent.
    const std::pair<std::string, String> cases[] = {
        {"", from},
        {"not json", from + u": line 1, column 1: "},
        {"{\"code\":0,}", from + u": line 1, column 11: expected a member name in double quotes, found '}'"},
        {"<html><body>busy</body></html>", from + u": line 1, column 1: "},
        {std::string(600, '['), from + u": line 1, column "},
    };
    // The expected text is only compared as the start of the error, so entries ending in "column
    // 1: " leave the reason open. In {"code":0,} the comma is character 10 and the brace that
    // breaks the text is 11, hence column 11. For the 600 opening brackets even the column is left
    // open.
    for (const auto& [answer, error] : cases) {
        platform.ClearEvents();
        Form1->Memo2->SetText(u"earlier");
        Answer(answer);
        Form1->Button8->Click();
        ASSERT_EQ(Events().size(), 1u) << answer;
        EXPECT_EQ(Events()[0].Kind, Kind::Error);
        EXPECT_EQ(Events()[0].Text.substr(0, error.size()), error) << rtl::Utf8Encode(Events()[0].Text);
        // This query puts the answer into Memo1 even when it cannot be parsed. The weather and
        // parcel queries leave Memo1 alone in that case.
        EXPECT_EQ(Form1->Memo1->Text(), rtl::Utf8Decode(answer));
        EXPECT_EQ(Form1->Memo2->Text(), u"earlier");
    }
    platform.ClearEvents();
    // An array is valid JSON, so the parser accepts it and the cast to an object fails. Memo1
    // already holds the answer by then, still with its blanks, as the compact form is not reached.
    Answer(" [1, 2] ");
    Form1->Button8->Click();
    EXPECT_EQ(Events(), ErrorOnly(u"Invalid class typecast"));
    EXPECT_EQ(Form1->Memo1->Text(), u" [1, 2] ");
    EXPECT_EQ(Form1->Memo2->Text(), u"earlier");
}

TEST_F(WebQueries, IpLocationHttpErrorsChangeNothing) {
    // A 302 is reported like any other failure and not followed. The body would count as a success
    // by its code, so the test also shows that the status is judged before the body.
    for (int status : {404, 302}) {
        platform.ClearEvents();
        server.Reply(status, R"({"code":0,"data":{}})");
        Form1->Button8->Click();
        EXPECT_EQ(Events(), ErrorOnly(status == 404 ? u"HTTP/1.1 404 Not Found" : u"HTTP/1.1 302 Found"));
        EXPECT_EQ(Form1->Memo2->Text(), u"");
        EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  "); // the start-up sample
        EXPECT_EQ(platform.Depth, 0);
    }
}

// The & and = of the address arrive as %26 and %3D, so the service sees one ip parameter with an
// odd value and no second parameter. The empty object sent back has no code, which ends the query
// without an error.
TEST_F(WebQueries, IpLocationAddressCannotAddParameters) {
    Answer("{}");
    Form1->WebQuerySettings.IpLocationAddress = u"203.0.113.8&callback=x";
    Form1->Button8->Click();
    EXPECT_EQ(LastTarget(), "//service/getIpInfo.php?ip=203.0.113.8%26callback%3Dx");
}

// =============================================================================================
// Weather (Button4)
// =============================================================================================
const char* const kWeatherExample =
    R"({"error":0,"status":"success","date":"D","results":[{"currentCity":"C","pm25":"P",)"
    R"("index":[{"title":"T","zs":"Z","tipt":"I","des":"S"}],)"
    R"("weather_data":[{"date":"W","dayPictureUrl":"U1","nightPictureUrl":"U2","weather":"X","wind":"N","temperature":"M"}]}]})";
// Lines are joined by a single line feed with none after the last, unlike the CR LF ends of the
// other two queries. The sample service test counts lines on that basis.
const String kWeatherLines = u"date: D\ncurrentCity: C\npm25: P\ntitle: T\nzs: Z\ntipt: I\ndes: S\ndate: W\n"
                             u"dayPictureUrl: U1\nnightPictureUrl: U2\nweather: X\nwind: N\ntemperature: M";

TEST_F(WebQueries, WeatherShowsTheWorkedExample) {
    Answer(kWeatherExample);
    Form1->Memo2->SetText(u"earlier");
    Form1->Button4->Click();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Form1->Memo2->Text(), kWeatherLines);
    EXPECT_EQ(Form1->Memo1->Text(), rtl::Utf8Decode(kWeatherExample));
    // The location is percent-encoded from its UTF-8 bytes: two Chinese characters of three bytes
    // each give six escapes.
    EXPECT_EQ(LastTarget(),
              std::string("/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=") + kKey8);
}

TEST_F(WebQueries, WeatherSuccessTestAndTheShapesOfResults) {
    struct TCase {
        std::string Answer;
        String Memo2;
    };
    const std::string day =
        R"({"date":"W","dayPictureUrl":"U1","nightPictureUrl":"U2","weather":"X","wind":"N","temperature":"M"})";
    // In the first case, offset 9 of the example is the bare 0 after {"error": and is replaced by
    // "0" in quotes, so a zero counts as success in either form. An error of "-3" or no error
    // member at all is a failure, and then Memo2 ends up empty. An empty first result is not made
    // up for by a second one that has data.
    const TCase cases[] = {
        {std::string(kWeatherExample).replace(9, 1, "\"0\""), kWeatherLines},
        {R"({"error":"-3","date":"D","results":[{"currentCity":"C"}]})", u""},
        {R"({"date":"D","results":[]})", u""},
        // Only the first result is read.
        {R"({"error":0,"date":"D","results":[{"currentCity":"C","pm25":"P"},{"currentCity":"E","pm25":"Q"}]})",
         u"date: D\ncurrentCity: C\npm25: P"},
        // No usable first result: the date line alone.
        {R"({"error":0,"date":"D"})", u"date: D"},
        {R"({"error":0,"date":"D","results":"none"})", u"date: D"},
        {R"({"error":0,"date":"D","results":[]})", u"date: D"},
        {R"({"error":0,"date":"D","results":[{},{"currentCity":"C"}]})", u"date: D"},
        {R"({"error":0,"date":"D","results":["C"]})", u"date: D"},
        // index and weather_data absent, empty or no array: their lines are left out.
        {R"({"error":0,"date":"D","results":[{"currentCity":"C","pm25":"P","index":[],"weather_data":{"a":1}}]})",
         u"date: D\ncurrentCity: C\npm25: P"},
        // Elements without members or of another class are skipped.
        {R"({"error":0,"date":"D","results":[{"currentCity":"C","pm25":"P","index":[{},7,{"title":"T","zs":"Z","tipt":"I","des":"S"}],"weather_data":[[],)" +
             day + "]}]}",
         u"date: D\ncurrentCity: C\npm25: P\ntitle: T\nzs: Z\ntipt: I\ndes: S\ndate: W\ndayPictureUrl: U1\n"
         u"nightPictureUrl: U2\nweather: X\nwind: N\ntemperature: M"},
        // Missing fields show their label and nothing after it.
        {R"({"error":0,"results":[{"currentCity":"C","index":[{"title":"T"}],"weather_data":[{"weather":"X"}]}]})",
         u"date: \ncurrentCity: C\npm25: \ntitle: T\nzs: \ntipt: \ndes: \ndate: \ndayPictureUrl: \n"
         u"nightPictureUrl: \nweather: X\nwind: \ntemperature: "},
    };
    for (const TCase& c : cases) {
        // The text has to be gone after every case, including the failed ones: the weather query
        // clears Memo2, where the IP query would keep its contents.
        Form1->Memo2->SetText(u"earlier");
        Answer(c.Answer);
        Form1->Button4->Click();
        EXPECT_EQ(Form1->Memo2->Text(), c.Memo2) << c.Answer;
        EXPECT_EQ(Form1->Memo1->Text(), rtl::Utf8Decode(c.Answer)) << c.Answer;
    }
    // None of the shapes above, however incomplete, may raise an error; the events of the whole
    // loop are judged at once.
    EXPECT_TRUE(Events().empty());
}

TEST_F(WebQueries, WeatherAnswersThatAreNoJsonAreErrorsAndLeaveMemo1) {
    const String from = u"The answer from " + server.Url16() + u" is not JSON";
    const std::pair<const char*, String> cases[] = {
        {"", from},
        {" ", from},
        {"<html>busy</html>", from + u": line 1, column 1: "},
        // Broken text echoing the key: the reason shows the mask.
        {"{\"error\":0,\"key\":\"AbCdEfGhIjKlMnOpQrStUv12\" x", from + u": line 1, column "},
    };
    // The opposite of the IP query: here the failed parse leaves Memo2 cleared and Memo1 at the
    // start-up sample. The answer may echo the key, so the error text is searched for it as well.
    for (const auto& [answer, error] : cases) {
        platform.ClearEvents();
        Form1->Memo2->SetText(u"earlier");
        Answer(answer);
        Form1->Button4->Click();
        ASSERT_EQ(Events().size(), 1u) << answer;
        EXPECT_EQ(Events()[0].Text.substr(0, error.size()), error) << rtl::Utf8Encode(Events()[0].Text);
        EXPECT_EQ(Events()[0].Text.find(kKey), String::npos);
        EXPECT_EQ(Form1->Memo2->Text(), u"");
        EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  ");
    }
    platform.ClearEvents();
    // A JSON string parses but is no object, so the cast fails. Memo1 still shows the sample,
    // whereas the IP query shows the raw answer at this point.
    Answer("\"text\"");
    Form1->Button4->Click();
    EXPECT_EQ(Events(), ErrorOnly(u"Invalid class typecast"));
    EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  ");
}

// A service that echoes the key, plainly or escaped, shows it nowhere: the memos hold the mask.
// A key with '#' or '&' is sent whole, encoded, and masked as it was sent.
TEST_F(WebQueries, WeatherKeyEchoedByTheServiceIsMasked) {
    // The first key looks the same before and after percent-encoding; the second does not, so it
    // alone tests that both forms are masked.
    for (const String& key : {String(kKey), String(u"ab#cd&ef gh")}) {
        Form1->WebQuerySettings.WeatherAccessKey = key;
        server.Handle([](const httplib::Request& req, httplib::Response& res) {
            const std::string ak = req.get_param_value("ak");
            std::string escaped;
            for (const char c : ak)
                escaped += "\\u00" + std::string(1, "0123456789abcdef"[(c >> 4) & 15]) +
                           std::string(1, "0123456789abcdef"[c & 15]);
            res.set_content(R"({"error":0,"status":"key )" + ak + R"(","date":")" + escaped +
                                R"(","target":")" + req.target + R"(","results":[{"currentCity":")" + ak +
                                R"("}]})",
                            "application/json");
        });
        platform.ClearEvents();
        Form1->Button4->Click();
        EXPECT_TRUE(Events().empty());
        // Memo1 carries all three echoes and Memo2 the date and the city, so one search over both
        // texts finds a key left in either.
        const String shown = Form1->Memo1->Text() + Form1->Memo2->Text();
        EXPECT_EQ(shown.find(key), String::npos) << rtl::Utf8Encode(shown);
        EXPECT_EQ(shown.find(web::PercentEncodeUnreserved(key)), String::npos) << rtl::Utf8Encode(shown);
        // Without this check the test would also pass if the query dropped the fields instead of
        // masking them.
        EXPECT_NE(Form1->Memo2->Text().find(u"***"), String::npos);
        // Sent bare, '#' would begin a fragment and '&' a new parameter, and the service would get
        // a shortened key.
        EXPECT_NE(LastTarget().find("&ak=" + rtl::Utf8Encode(web::PercentEncodeUnreserved(key))),
                  std::string::npos)
            << LastTarget();
    }
}

TEST_F(WebQueries, WeatherErrorsClearMemo2AndNeverShowTheKey) {
    testweb::TReservedPort closed(false);
    // Built once because the refused case needs the same text twice, as the host setting and
    // within the expected error.
    const String closedHost = u"http://127.0.0.1:" + rtl::Utf8Decode(std::to_string(closed.Port()));
    struct TCase {
        const char* What;
        std::function<void()> Setup;
        String Expected; // the error's start
    };
    // The cases run in this order and build on each other. The refused case leaves WeatherHost on
    // the closed port, so the stalled case must point it back at the server, and its timeout of
    // one second stays in force afterwards. Port 99999 is above 65535, the highest there is, so
    // that host cannot be used at all.
    const TCase cases[] = {
        {"404 echoing the key",
         [&] {
             server.Handle([](const httplib::Request& req, httplib::Response& res) {
                 res.status = 404;
                 res.set_content("no such key: " + req.get_param_value("ak"), "text/plain");
             });
         },
         u"HTTP/1.1 404 Not Found"},
        {"redirect", [&] { server.Reply(302, ""); }, u"HTTP/1.1 302 Found"},
        {"refused", [&] { Form1->WebQuerySettings.WeatherHost = closedHost; },
         u"Connection to " + closedHost},
        {"stalled",
         [&] {
             Form1->WebQuerySettings.WeatherHost = server.Url16();
             Form1->WebQuerySettings.TimeoutSeconds = 1;
             server.Stall();
         },
         u"No answer from " + server.Url16()},
        {"bad host", [&] { Form1->WebQuerySettings.WeatherHost = u"http://127.0.0.1:99999"; },
         u"Request to http://127.0.0.1:99999 failed"},
    };
    for (const TCase& c : cases) {
        // Each setup runs right before its own click. Run while the table is built, the later ones
        // would overwrite the earlier.
        c.Setup();
        platform.ClearEvents();
        Form1->Memo2->SetText(u"earlier");
        Form1->Button4->Click();
        ASSERT_EQ(Events().size(), 1u) << c.What;
        const String error = Events()[0].Text;
        // Compared by its start only; what follows, such as the system's reason for a refused
        // connection, may differ from one machine to another.
        EXPECT_EQ(error.substr(0, c.Expected.size()), c.Expected) << c.What << ": " << rtl::Utf8Encode(error);
        EXPECT_EQ(error.find(kKey), String::npos) << c.What;
        EXPECT_EQ(Form1->Memo2->Text(), u"") << c.What;
        EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  ") << c.What;
        EXPECT_EQ(platform.Depth, 0);
    }
    // Undoes the Stall() of the stalled case. The case after it names another host, so the release
    // can wait until the loop is over.
    server.Release();
}

// =============================================================================================
// Parcel tracking (Button6)
// =============================================================================================
TEST_F(WebQueries, ParcelTrackingShowsTheWorkedExamples) {
    const std::string events = R"([{"context":"A","time":"T1"},{"context":"B","time":"T2"}])";
    Answer(R"({"message":"ok","data":)" + events + "}");
    // The blanks and the tab around the number must be gone from the target checked below.
    Form1->Edit1->SetText(u"  719084649711 \t");
    Form1->Button6->Click();
    EXPECT_TRUE(Events().empty());
    // Each line starts with the position of its element in the data array, counted from 0, and
    // ends in CR LF, the last one included.
    EXPECT_EQ(Form1->Memo2->Text(), u"0: A时间: T1\r\n1: B时间: T2\r\n");
    EXPECT_EQ(Form1->Memo1->Text(), u"{\"message\":\"ok\",\"data\":" + rtl::Utf8Decode(events) + u"}");
    EXPECT_EQ(LastTarget(), "/query?type=zhongtong&postid=719084649711");

    // An element without members adds nothing; the others keep their places.
    Answer(R"({"message":"ok","data":[{},{"context":"A","time":"T1"},{"context":"B","time":"T2"}]})");
    Form1->Button6->Click();
    EXPECT_EQ(Form1->Memo2->Text(), u"1: A时间: T1\r\n2: B时间: T2\r\n");
}

// An empty or blank entry still sends a request, with postid empty. Only the outer blanks are
// trimmed: the one inside "1 2&type=x" goes out as %20, and its & and = are encoded, so the type
// parameter cannot be given twice.
TEST_F(WebQueries, ParcelTrackingNumberGoesOnTheWireEncoded) {
    Answer(R"({"message":"ok","data":[]})");
    const std::pair<String, std::string> cases[] = {
        {u"", "/query?type=zhongtong&postid="},
        {u"   ", "/query?type=zhongtong&postid="},
        {u"719084649711", "/query?type=zhongtong&postid=719084649711"},
        {u"1 2&type=x", "/query?type=zhongtong&postid=1%202%26type%3Dx"},
        {u"单号#1", "/query?type=zhongtong&postid=%E5%8D%95%E5%8F%B7%231"},
    };
    for (const auto& [edit, target] : cases) {
        Form1->Edit1->SetText(edit);
        Form1->Button6->Click();
        EXPECT_EQ(LastTarget(), target);
    }
}

TEST_F(WebQueries, ParcelTrackingShowsEventsOnlyForOkWithADataArray) {
    struct TCase {
        std::string Answer;
        String Memo2;
    };
    // The message is compared with regard to case, so "OK" shows no events, and data that is an
    // object does not stand in for an array. In the last case the string at 0 and the null at 3
    // give no line, while the two objects keep the numbers 1 and 2. The time label stays even when
    // the time is missing.
    const TCase cases[] = {
        {R"({"message":"ok","data":[]})", u""},
        {R"({"message":"OK","data":[{"context":"A","time":"T1"}]})", u""},
        {R"({"data":[{"context":"A","time":"T1"}]})", u""},
        {R"({"message":"ok"})", u""},
        {R"({"message":"ok","data":{"context":"A","time":"T1"}})", u""},
        // Elements of another class are skipped; missing fields show nothing.
        {R"({"message":"ok","data":["A",{"time":"T1"},{"context":"B"},null]})",
         u"1: 时间: T1\r\n2: B时间: \r\n"},
    };
    for (const TCase& c : cases) {
        Form1->Memo2->SetText(u"earlier");
        Answer(c.Answer);
        Form1->Button6->Click();
        // The cases without events expect an empty memo, not "earlier", so the query clears Memo2
        // even when it has nothing to show.
        EXPECT_EQ(Form1->Memo2->Text(), c.Memo2) << c.Answer;
        EXPECT_EQ(Form1->Memo1->Text(), rtl::Utf8Decode(c.Answer)) << c.Answer;
    }
    EXPECT_TRUE(Events().empty());
}

TEST_F(WebQueries, ParcelTrackingFailures) {
    const String from = u"The answer from " + server.Url16() + u" is not JSON";
    for (const auto& [answer, error] :
         {std::pair<const char*, String>{"", from}, {"oops", from + u": line 1"}}) {
        platform.ClearEvents();
        Form1->Memo2->SetText(u"earlier");
        Answer(answer);
        Form1->Button6->Click();
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].Text.substr(0, error.size()), error);
        // As with the weather query, a failed parse leaves Memo2 empty and Memo1 unchanged.
        EXPECT_EQ(Form1->Memo2->Text(), u"");
        EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  ");
    }
    platform.ClearEvents();
    // The text null is valid JSON but no object, so it fails in the cast and not in the parser.
    // The events are kept across both clicks, and the comparison below checks their order too.
    Answer("null");
    Form1->Button6->Click();
    server.Reply(404, "{}");
    Form1->Button6->Click();
    EXPECT_EQ(Events(), (std::vector<Event>{{Kind::Error, u"Invalid class typecast"},
                                            {Kind::Error, u"HTTP/1.1 404 Not Found"}}));
    EXPECT_EQ(Form1->Memo1->Text().substr(0, 4), u"{\n  ");
}

TEST_F(WebQueries, AnswersInANamedCharacterSetReachTheMemos) {
    // {"message":"ok","data":[{"context":"西安","time":"今天"}]} in GBK.
    server.Reply(
        200,
        "{\"message\":\"ok\",\"data\":[{\"context\":\"\xCE\xF7\xB0\xB2\",\"time\":\"\xBD\xF1\xCC\xEC\"}]}",
        "application/json; charset=GBK");
    // Edit1 is not filled in, since the server gives the same answer whatever the number. The
    // bytes are only readable through the character set named in the header.
    Form1->Button6->Click();
    EXPECT_EQ(Form1->Memo2->Text(), u"0: 西安时间: 今天\r\n");
}

// =============================================================================================
// The bundled sample service (empty hosts)
// =============================================================================================
TEST_F(WebQueries, EveryQueryWorksAgainstTheSampleService) {
    // Default settings replace the loopback hosts set by the fixture, so none of the clicks below
    // reaches that server.
    Form1->WebQuerySettings = app::WebQuerySettingsFrom(app::TSettings{});

    Form1->Button8->Click();
    EXPECT_EQ(Form1->Memo2->Text(),
              u"解析的详细数据\r\n I S P:电信\r国家:中国\r地区:西北\r省份:陕西\r城市:西安\r\n");

    Form1->Button4->Click();
    const String weather = Form1->Memo2->Text();
    // Cutting at the first title line leaves the three lines of the result itself.
    EXPECT_EQ(weather.substr(0, weather.find(u"\ntitle")), u"date: 2024-03-15\ncurrentCity: 西安\npm25: 86");
    // There is no line feed after the last line, so the number of lines is one more than the line
    // feeds: 3 lines at the top, 5 index entries of 4 and 4 days of 6, 47 together.
    EXPECT_EQ(std::count(weather.begin(), weather.end(), u'\n') + 1, 3 + 5 * 4 + 4 * 6);

    // Uses the number Edit1 holds from start-up; the second click below replaces it.
    Form1->Button6->Click();
    const String events = Form1->Memo2->Text();
    EXPECT_EQ(events.substr(0, 3), u"0: ");
    EXPECT_NE(events.find(u"5: [郑州市] 【郑州金水区】的李师傅已揽收时间: 2024-03-12 11:08:44\r\n"),
              String::npos);

    Form1->Edit1->SetText(u"123");
    Form1->Button6->Click();
    EXPECT_EQ(Form1->Memo2->Text(), u"");
    // A number the sample service does not know gets an ordinary answer with a message other than
    // ok: Memo1 shows it, Memo2 is cleared and no error is raised.
    EXPECT_NE(Form1->Memo1->Text().find(u"\"message\":\"快递公司参数异常"), String::npos);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(platform.Depth, 0);
}

} // namespace

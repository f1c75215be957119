// The web queries from the command line: `run ip|weather|parcel` end to end against the bundled
// sample service and against a loopback server named by the settings, the access key kept out of
// everything printed, and `serve-samples` started, asked and interrupted.
#include "RunExecutable.h"
#include "app/Form1.h"
#include "app/Project1.h"
#include "app/Settings.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"
#include "web/HttpClient.h"
#include "web/LoopbackServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using rtl::String;

// Letters and digits only, so the key looks the same in a query string as in the settings and can
// be searched for as it stands.
const std::string kKey = "Zx9Yw8Vu7Ts6Rq5Po4Nm3Lk2";

// Returns all that follows the "[Memo2]" line, whose eight characters include its line feed. An
// empty memo gives "\n", from the line feed that ends the block, while a missing block gives an
// empty string.
std::string Memo2Of(const std::string& Out) {
    const size_t at = Out.find("[Memo2]\n");
    return at == std::string::npos ? std::string() : Out.substr(at + 8);
}

// The path goes to the program through the JSON_PRIMER_SETTINGS variable.
std::string SettingsFile(const std::string& Lines) { return TempFile(Lines, ".ini"); }

// =============================================================================================
// The settings reach the queries
// =============================================================================================

// The one place every way of making the screens passes: each setting lands in its own field.
TEST(WebCommands, TheScreensTakeTheQueriesSettingsFromTheProgramsSettings) {
    // Puts the defaults back however the test ends, since the settings belong to the whole test
    // process and would otherwise reach later tests.
    struct TRestoreDefaults {
        ~TRestoreDefaults() { app::SetSettings(app::TSettings{}); }
    } restore;
    // Each setting gets a value of its own, so two fields filled from each other's setting would
    // show up below.
    app::TSettings s;
    s.Set(u"IpLocationHost", u"http://192.0.2.1:81");
    s.Set(u"IpLocationAddress", u"198.51.100.7");
    s.Set(u"WeatherHost", u"192.0.2.2");
    s.Set(u"WeatherAccessKey", rtl::Utf8Decode(kKey));
    s.Set(u"ParcelTrackingHost", u"https://192.0.2.3");
    s.Set(u"HttpConnectTimeout", u"7");
    s.Set(u"HttpTimeout", u"11");
    // Must come before CreateForms: the form is expected to hold these values as soon as it is
    // made.
    app::SetSettings(s);

    // Declared before the application that is built on it, and therefore destroyed after it.
    ui::THeadlessPlatform platform;
    ui::TApplication application(platform);
    application.Initialize();
    app::CreateForms(application);
    const app::TWebQuerySettings& w = app::Form1->WebQuerySettings;
    EXPECT_EQ(w.IpLocationHost, u"http://192.0.2.1:81");
    EXPECT_EQ(w.IpLocationAddress, u"198.51.100.7");
    EXPECT_EQ(w.WeatherHost, u"192.0.2.2");
    EXPECT_EQ(w.WeatherAccessKey, rtl::Utf8Decode(kKey));
    EXPECT_EQ(w.ParcelTrackingHost, u"https://192.0.2.3");
    // The timeouts are given as text and arrive as numbers of seconds.
    EXPECT_EQ(w.ConnectTimeoutSeconds, 7);
    EXPECT_EQ(w.TimeoutSeconds, 11);
}

// Out of the box the three buttons ask the sample service the program starts inside itself.
TEST(WebCommands, EveryWebButtonRunsAgainstTheSampleService) {
    TRunResult r = RunJsonPrimer({"run", "ip"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared, including the mixed line ends of Memo2: a carriage return and
    // line feed after the heading and the last line, bare carriage returns between the others.
    EXPECT_EQ(
        r.out,
        "[Memo1]\n"
        "{\"code\":0,\"data\":{\"ip\":\"203.0.113.8\",\"country\":\"中国\",\"area\":\"西北\","
        "\"region\":\"陕西\",\"city\":\"西安\",\"county\":\"XX\",\"isp\":\"电信\",\"country_id\":\"CN\","
        "\"area_id\":\"\",\"region_id\":\"610000\",\"city_id\":\"610100\",\"county_id\":\"xx\","
        "\"isp_id\":\"100017\"}}\n"
        "[Memo2]\n解析的详细数据\r\n I S P:电信\r国家:中国\r地区:西北\r省份:陕西\r城市:西安\r\n\n");

    r = RunJsonPrimer({"run", "weather"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("[Memo1]\n{\"error\":0,\"status\":\"success\",\"date\":\"2024-03-15\",", 0), 0u)
        << r.out;
    const std::string weather = Memo2Of(r.out);
    EXPECT_EQ(
        weather.rfind(
            "date: 2024-03-15\ncurrentCity: 西安\npm25: 86\ntitle: 穿衣\nzs: 较冷\ntipt: 穿衣指数\n", 0),
        0u)
        << weather;
    // Three lines, four for each of the five index items, six for each of the four days, and the
    // line feed that ends the block.
    EXPECT_EQ(std::count(weather.begin(), weather.end(), '\n'), 3 + 5 * 4 + 4 * 6);

    r = RunJsonPrimer({"run", "parcel"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("[Memo1]\n{\"message\":\"ok\",\"nu\":\"719084649711\",", 0), 0u) << r.out;
    // Entries are numbered from 0 with the newest first. Each ends with a carriage return and line
    // feed, and the last line feed belongs to the block.
    EXPECT_EQ(Memo2Of(r.out),
              "0: [西安市] 快件已在【西安高新二部】签收，签收人：本人，如有疑问请电联快递员【王师傅，电话："
              "13800000000】。时间: 2024-03-14 16:42:08\r\n"
              "1: [西安市] 【西安高新二部】的王师傅正在派件，电话：13800000000，请保持电话畅通。时间: "
              "2024-03-14 09:15:37\r\n"
              "2: [西安市] 快件已到达【西安高新二部】时间: 2024-03-14 06:03:51\r\n"
              "3: [西安市] 快件离开【西安中转部】已发往【西安高新二部】时间: 2024-03-13 22:47:19\r\n"
              "4: [郑州市] 快件离开【郑州中转部】已发往【西安中转部】时间: 2024-03-12 20:31:05\r\n"
              "5: [郑州市] 【郑州金水区】的李师傅已揽收时间: 2024-03-12 11:08:44\r\n\n");

    // A number the service does not know: its answer in Memo1, nothing in Memo2.
    r = RunJsonPrimer({"run", "parcel", "--edit1", "123"});
    // The status stays 0 because the request succeeded and the answer is JSON, even though the
    // service reports 201 inside it.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[Memo1]\n{\"message\":\"快递公司参数异常：单号不存在或者已经过期\",\"nu\":\"123\","
                     "\"ischeck\":\"0\",\"condition\":\"\",\"com\":\"zhongtong\",\"status\":\"201\","
                     "\"state\":\"0\",\"data\":[]}\n[Memo2]\n\n");
}

// A host, the address and the key given with --set or in the settings file go where the queries
// send their requests; the last --set wins over the file.
TEST(WebCommands, HostsAddressAndKeyFromTheSettingsReachTheRequests) {
    // One server serves all the cases, so its list of received requests grows from case to case.
    testweb::TLoopbackServer server;
    const std::string url = server.Url();
    // Drops the seven characters of the scheme and leaves the host with its port.
    const std::string hostOnly = url.substr(std::string("http://").size()); // http:// assumed
    // One run of the program: what it is given, what the server answers, and the request target
    // and Memo2 text expected from that.
    struct TCase {
        std::vector<std::string> Args;
        std::string SettingsLines; // the settings file; none when empty
        std::string Answer;
        std::string Target;
        std::string Memo2;
    };
    // Besides the routing, the cases cover variations in the input. The success code may be a
    // number or a text, as in 0 and "0". Spaces around the parcel number are dropped before it is
    // sent. "--set=Name=Value" works as one argument too. In the last case the host comes from the
    // file and the key from the command line, so the two sources are merged setting by setting.
    const TCase cases[] = {
        {{"run", "ip", "--set", "IpLocationHost=" + url, "--set", "IpLocationAddress=198.51.100.7"},
         "",
         R"({"code":"0","data":{"isp":"I","country":"C","area":"A","region":"R","city":"T"}})",
         "//service/getIpInfo.php?ip=198.51.100.7",
         "解析的详细数据\r\n I S P:I\r国家:C\r地区:A\r省份:R\r城市:T\r\n\n"},
        {{"run", "weather", "--set", "WeatherHost=" + hostOnly, "--set=WeatherAccessKey=" + kKey},
         "",
         R"({"error":0,"date":"D"})",
         "/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=" + kKey,
         "date: D\n"},
        {{"run", "parcel", "--edit1", " 75312345678901 ", "--set", "ParcelTrackingHost=" + url},
         "",
         R"({"message":"ok","data":[{"context":"A","time":"T1"}]})",
         "/query?type=zhongtong&postid=75312345678901",
         "0: A时间: T1\r\n\n"},
        {{"run", "weather"},
         "WeatherHost = " + url + "\nWeatherAccessKey = FromTheFile\n",
         R"({"error":"0","date":"F"})",
         "/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=FromTheFile",
         "date: F\n"},
        {{"run", "weather", "--set", "WeatherAccessKey=First", "--set", "WeatherAccessKey=Last"},
         "WeatherHost = " + url + "\nWeatherAccessKey = FromTheFile\n",
         R"({"error":0,"date":"L"})",
         "/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=Last",
         "date: L\n"},
    };
    // Counts the requests expected so far.
    size_t requests = 0;
    for (const TCase& c : cases) {
        const std::string what = c.Args[1] + " " + c.Target;
        // The reply has to be in place before the program starts, as the request comes during the
        // run.
        server.Reply(200, c.Answer);
        TRunOptions options;
        if (!c.SettingsLines.empty()) options.env = {{"JSON_PRIMER_SETTINGS", SettingsFile(c.SettingsLines)}};
        const TRunResult r = RunJsonPrimer(c.Args, options);
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_EQ(r.out.rfind("[Memo1]\n{\"", 0), 0u) << what << ": " << r.out;
        EXPECT_EQ(Memo2Of(r.out), c.Memo2) << what;
        const auto received = server.Received();
        // Exactly one more request per run. This is an ASSERT because back() on an empty list
        // would be undefined.
        ASSERT_EQ(received.size(), ++requests) << what;
        EXPECT_EQ(received.back().Target, c.Target) << what;
    }
}

// A 200 answer that is no JSON ends run with the error and status 1, whatever the body.
TEST(WebCommands, AnAnswerThatIsNoJsonIsAnError) {
    testweb::TLoopbackServer server;
    // An HTML page, an empty body, and a thousand arrays opened inside each other and never
    // closed.
    for (const std::string& body :
         {std::string("<html>busy</html>"), std::string(), std::string(1000, '[')}) {
        server.Reply(200, body);
        const TRunResult r = RunJsonPrimer({"run", "parcel", "--set", "ParcelTrackingHost=" + server.Url()});
        // Ten characters are enough to tell the bodies apart in a failure message.
        EXPECT_EQ(r.status, 1) << body.substr(0, 10);
        EXPECT_NE(r.out.find("[error]\nThe answer from " + server.Url() + " is not JSON"), std::string::npos)
            << r.out;
    }
}

#ifdef JP_WITH_GUI
TEST(WebCommands, AScreenshotsClickReadsTheSettingsToo) {
    testweb::TLoopbackServer server;
    server.Reply(200, R"({"error":0,"date":"S"})");
    TRunOptions options;
    options.env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
    const TRunResult r =
        RunJsonPrimer({"screenshot", "--click", "weather", "--set", "WeatherHost=" + server.Url(), "--set",
                       "WeatherAccessKey=" + kKey, TempFile("", ".png")},
                      options);
    EXPECT_EQ(r.status, 0) << r.err;
    // Stops the test here if nothing arrived, since the next check reads the first request.
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_NE(server.Received()[0].Target.find("&ak=" + kKey), std::string::npos);
}
#endif

// =============================================================================================
// The access key is never printed
// =============================================================================================
TEST(WebCommands, TheAccessKeyIsNeverPrinted) {
    testweb::TLoopbackServer server;
    // Sends the key back in the body of an error answer, so a program that printed the body
    // unchanged would show it.
    server.Handle([](const httplib::Request& req, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such key: " + req.get_param_value("ak"), "text/plain");
    });
    // With false the port refuses connections, as the second case expects; the port-in-use test
    // below passes true.
    testweb::TReservedPort closed(false);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.Port());
    const std::string keyLine = "WeatherAccessKey = " + kKey + "\n";
    // One run, with the exit status and the opening words expected of it. Checking those words
    // proves that the run reached the intended message, and did not merely avoid the key by
    // failing earlier.
    struct TCase {
        const char* What;
        std::vector<std::string> Args;
        std::string SettingsLines;
        int Status;
        std::string Printed; // the start of what the program says
    };
    // The key enters by the server's answer, by the file and by the command line. A name repeated
    // in the file is an error, unlike a repeated --set, where the last one wins. For a misspelt
    // name the message gives the name but not the value after it. Help ends with 0 although the
    // key is set.
    const TCase cases[] = {
        {"an answer echoing the key",
         {"run", "weather", "--set", "WeatherHost=" + server.Url(), "--set", "WeatherAccessKey=" + kKey},
         "",
         1,
         "[error]\nHTTP/1.1 404 Not Found\n[Memo1]\n"},
        {"a refused connection",
         {"run", "weather"},
         "WeatherHost = " + refused + "\n" + keyLine,
         1,
         "[error]\nConnection to " + refused},
        {"the key set twice in the file", {"run", "weather"}, keyLine + keyLine, 2, "json-primer run: "},
        {"a misspelt name in the file",
         {"run", "ip"},
         "WeatherAccesKey = " + kKey + "\n",
         2,
         "json-primer run: "},
        {"a misspelt name on the command line",
         {"run", "ip", "--set", "WeatherAccesKey=" + kKey},
         "",
         2,
         "json-primer run: --set WeatherAccesKey: unknown setting"},
        {"the program's help", {"--help"}, keyLine, 0, "json-primer "},
        {"run's help",
         {"run", "--help", "--set", "WeatherAccessKey=" + kKey},
         keyLine,
         0,
         "usage: json-primer run"},
    };
    for (const TCase& c : cases) {
        TRunOptions options;
        if (!c.SettingsLines.empty()) options.env = {{"JSON_PRIMER_SETTINGS", SettingsFile(c.SettingsLines)}};
        const TRunResult r = RunJsonPrimer(c.Args, options);
        EXPECT_EQ(r.status, c.Status) << c.What << ": " << r.err;
        // Joined so that the key is searched for in both streams. Standard output comes first, so
        // a message expected from standard error matches at the start only if nothing was printed
        // before it.
        const std::string printed = r.out + r.err;
        EXPECT_EQ(printed.rfind(c.Printed, 0), 0u) << c.What << ": " << printed;
        EXPECT_EQ(printed.find(kKey), std::string::npos) << c.What << ": " << printed;
    }
    // Only the first case asks this server; the others fail to connect or end before any request.
    EXPECT_EQ(server.Received().size(), 1u);
}

// =============================================================================================
// serve-samples
// =============================================================================================

// `json-primer serve-samples ARGS...` running, its standard output a pipe; killed and reaped if
// the test ends before it.
class TServingChild {
public:
    // Creates the pipe and the error file before the fork, so that parent and child both have
    // them. The parent returns without waiting for the program to be ready; FirstLine does that.
    explicit TServingChild(const std::vector<std::string>& Args) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
        FErrPath = TempFile("", ".err");
        FPid = fork();
        if (FPid < 0) throw std::runtime_error("fork failed");
        if (FPid == 0) {
            // An empty settings file, so that settings of the user running the tests cannot change
            // the result.
            setenv("JSON_PRIMER_SETTINGS", "/dev/null", 1);
            const int err = open(FErrPath.c_str(), O_WRONLY | O_TRUNC);
            // Descriptors 1 and 2 must be replaced before the originals are closed; the copies
            // stay open across execv.
            dup2(pipeEnds[1], 1);
            dup2(err, 2);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            close(err);
            std::vector<std::string> command{JP_EXE, "serve-samples"};
            command.insert(command.end(), Args.begin(), Args.end());
            // The pointers lead into the strings of command, which must stay unchanged until
            // execv. The list has to end with a null pointer.
            std::vector<char*> argv;
            for (auto& a : command) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        // While the parent held this end open, reading would never meet the end of the output, and
        // the loop in Stop would hang.
        close(pipeEnds[1]);
        FOut = pipeEnds[0];
    }
    // Stop sets FPid to -1 after reaping, and the check matters: kill with -1 would signal every
    // process the user may signal. SIGKILL cannot be caught, so the wait ends.
    ~TServingChild() {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        close(FOut);
    }
    // A copy would kill the same process and close the same descriptor a second time.
    TServingChild(const TServingChild&) = delete;
    TServingChild& operator=(const TServingChild&) = delete;

    // What it printed up to and without the first line feed; everything when it ends before one.
    std::string FirstLine() {
        // Reads one byte at a time so that nothing after the line feed is taken; Stop collects
        // that part.
        std::string line;
        char c;
        while (read(FOut, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Sends Signal and waits for the end: the exit status (128 + N for a signal N) and the rest
    // of standard output.
    int Stop(int Signal, std::string& RestOfOutput) {
        // The output is read to its end before the wait, because a child blocked on a full pipe
        // could not exit. The text is appended to RestOfOutput, which is not cleared first.
        kill(FPid, Signal);
        char buf[256];
        ssize_t n;
        while ((n = read(FOut, buf, sizeof buf)) > 0) RestOfOutput.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(FPid, &status, 0);
        FPid = -1;
        // A child ended by SIGTERM, signal 15, gives 143, which cannot be mistaken for the 0 of an
        // orderly end.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Reads the file from the start on each call, so before Stop it may hold only part of the
    // messages. A file that cannot be opened gives an empty text.
    std::string Err() const {
        std::string s;
        if (std::FILE* f = std::fopen(FErrPath.c_str(), "rb")) {
            char buf[256];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }

private:
    // Above 0 while there is a child still to be reaped.
    pid_t FPid = -1;
    // The reading end of the child's standard output, owned by this object.
    int FOut = -1;
    std::string FErrPath;
};

TEST(WebCommands, ServeSamplesAnswersUntilInterrupted) {
    // Both signals must lead to an orderly exit with 0; a program that did not handle them would
    // give 130 or 143.
    for (const int signal : {SIGINT, SIGTERM}) {
        // Port 0 lets the system choose a free port, so the address has to be taken from the first
        // line printed.
        TServingChild child({"--port", "0"});
        const std::string address = child.FirstLine();
        // Without an address the request below has no target, so the test stops and shows the
        // child's errors.
        ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address << child.Err();

        {
            // Ended before the signal, so the service need not wait for an idle connection.
            web::THttpClient client;
            const String answer =
                client.Get(rtl::Utf8Decode(address) + u"/query?type=zhongtong&postid=719084649711");
            EXPECT_EQ(answer.rfind(u"{\"message\":\"ok\",\"nu\":\"719084649711\",", 0), 0u)
                << rtl::Utf8Encode(answer);
        }

        std::string rest;
        EXPECT_EQ(child.Stop(signal, rest), 0) << signal;
        // The address line was the only thing on standard output.
        EXPECT_EQ(rest, "");
        EXPECT_EQ(child.Err(), "");
    }
}

TEST(WebCommands, ServeSamplesOnAPortInUseIsAClearError) {
    // Keeps the port occupied until the test ends, so the service cannot bind it.
    const testweb::TReservedPort taken(true);
    const std::string port = std::to_string(taken.Port());
    const TRunResult r = RunJsonPrimer({"serve-samples", "--port", port});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "json-primer serve-samples: The sample service cannot listen on 127.0.0.1 port " + port +
                         ": Address already in use\n");

    // Wrong arguments give 2, while the port in use gave 1. The values are one above the highest
    // port, 65535, a negative number, digits followed by a letter, and a port without its option.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"serve-samples", "--port", "65536"},
                                                 {"serve-samples", "--port", "-1"},
                                                 {"serve-samples", "--port", "80x"},
                                                 {"serve-samples", "8080"}}) {
        const TRunResult usage = RunJsonPrimer(args);
        EXPECT_EQ(usage.status, 2) << args.back();
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err.rfind("json-primer serve-samples: ", 0), 0u) << usage.err;
    }
}

} // namespace

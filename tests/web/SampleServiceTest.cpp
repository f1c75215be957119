// The bundled sample service over real HTTP: its three paths, the JSON it answers, its port, and
// the loop that runs it until the process is interrupted.
#include "json/JsonValue.h"
#include "rtl/Utf8.h"
#include "web/HttpClient.h"
#include "web/LoopbackServer.h"
#include "web/SampleService.h"

#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using json::TJSONObject;
using rtl::String;
using web::TSampleService;

// The answer at Path of the shared service, parsed; fails the test when it is no JSON object.
std::unique_ptr<TJSONObject> Fetch(const String& Path) {
    web::THttpClient client;
    const String text = client.Get(TSampleService::Shared().BaseURL() + Path);
    std::unique_ptr<json::TJSONValue> parsed(TJSONObject::ParseJSONValue(text, false));
    auto* object = dynamic_cast<TJSONObject*>(parsed.get());
    EXPECT_NE(object, nullptr) << rtl::Utf8Encode(text);
    if (object == nullptr) return nullptr;
    parsed.release();
    return std::unique_ptr<TJSONObject>(object);
}

String ValueAt(const TJSONObject& doc, const String& path) { return doc.GetPathValue<String>(path); }

TEST(SampleService, AnswersTheIpLocationPathWithOneOrTwoSlashes) {
    for (const char16_t* path :
         {u"//service/getIpInfo.php?ip=203.0.113.8", u"/service/getIpInfo.php?ip=203.0.113.8"}) {
        const auto doc = Fetch(path);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ValueAt(*doc, u"code"), u"0");
        EXPECT_EQ(ValueAt(*doc, u"data.city"), u"西安");
        EXPECT_EQ(ValueAt(*doc, u"data.ip"), u"203.0.113.8");
        for (const char16_t* field : {u"data.isp", u"data.country", u"data.area", u"data.region"})
            EXPECT_FALSE(ValueAt(*doc, field).empty());
    }
    for (const char16_t* ip : {u"198.51.100.23", u"192.0.2.61"}) {
        const auto doc = Fetch(u"//service/getIpInfo.php?ip=" + String(ip));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ValueAt(*doc, u"code"), u"0");
    }
    for (const char16_t* ip : {u"10.1.2.3", u"999.1.1.1", u"", u"%22%5C%FF"}) {
        const auto doc = Fetch(u"//service/getIpInfo.php?ip=" + String(ip));
        ASSERT_NE(doc, nullptr) << rtl::Utf8Encode(ip);
        EXPECT_EQ(ValueAt(*doc, u"code"), u"1");
    }
}

TEST(SampleService, AnswersTheWeatherOfTwoCities) {
    const auto xian = Fetch(u"/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=");
    ASSERT_NE(xian, nullptr);
    EXPECT_EQ(ValueAt(*xian, u"error"), u"0");
    EXPECT_EQ(ValueAt(*xian, u"results[0].currentCity"), u"西安");
    EXPECT_GE(xian->GetPathValue<json::TJSONArray*>(u"results[0].index")->Count(), 4);
    EXPECT_GE(xian->GetPathValue<json::TJSONArray*>(u"results[0].weather_data")->Count(), 3);
    EXPECT_EQ(ValueAt(*xian, u"results[0].weather_data[0].temperature"), u"18 ~ 5℃");

    const auto beijing = Fetch(u"/telematics/v3/weather?location=%E5%8C%97%E4%BA%AC&output=json&ak=anykey");
    ASSERT_NE(beijing, nullptr);
    EXPECT_EQ(ValueAt(*beijing, u"results[0].currentCity"), u"北京");

    const auto elsewhere = Fetch(u"/telematics/v3/weather?location=Atlantis&output=json&ak=");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(ValueAt(*elsewhere, u"error"), u"-3");
    EXPECT_EQ(elsewhere->GetValue(u"results"), nullptr);
}

TEST(SampleService, AnswersParcelsItKnowsAndRefusesOthers) {
    for (const char16_t* number : {u"719084649711", u"75312345678901", u"73100987654321"}) {
        const auto doc = Fetch(u"/query?type=zhongtong&postid=" + String(number));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ValueAt(*doc, u"message"), u"ok");
        EXPECT_EQ(ValueAt(*doc, u"nu"), number);
        EXPECT_GE(doc->GetPathValue<json::TJSONArray*>(u"data")->Count(), 3);
        EXPECT_FALSE(ValueAt(*doc, u"data[0].context").empty());
        EXPECT_FALSE(ValueAt(*doc, u"data[0].time").empty());
    }
    // Unknown numbers, another courier, and a number that tries to break the JSON it is echoed in.
    for (const char16_t* query : {u"type=zhongtong&postid=123", u"type=other&postid=719084649711",
                                  u"type=zhongtong&postid=", u"type=zhongtong&postid=%22%5C%0A%FF"}) {
        const auto doc = Fetch(u"/query?" + String(query));
        ASSERT_NE(doc, nullptr) << rtl::Utf8Encode(query);
        EXPECT_NE(ValueAt(*doc, u"message"), u"ok");
        EXPECT_EQ(doc->GetPathValue<json::TJSONArray*>(u"data")->Count(), 0);
    }
}

TEST(SampleService, NamesItsCharacterSetAndAnswersOtherPathsWith404) {
    httplib::Client client("127.0.0.1", TSampleService::Shared().Port());
    const auto ok = client.Get("/query?type=zhongtong&postid=719084649711");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->get_header_value("Content-Type"), "application/json;charset=UTF-8");
    const auto missing = client.Get("/nothing/here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(SampleService, StartsOnAGivenPortAndRefusesOneInUse) {
    const testweb::TReservedPort busy(true);
    const uint16_t busyPort = busy.Port();
    TSampleService clash;
    try {
        clash.Start(busyPort);
        FAIL() << "started on a port in use";
    } catch (const web::EHTTPException& e) {
        EXPECT_EQ(e.Message(), u"The sample service cannot listen on 127.0.0.1 port " +
                                   rtl::Utf8Decode(std::to_string(busyPort)));
    }
    EXPECT_FALSE(clash.Running());

    TSampleService service;
    service.Start();
    const uint16_t port = service.Port();
    service.Stop();
    TSampleService again; // the port just freed, asked for by number
    again.Start(port);
    EXPECT_EQ(again.BaseURL(), u"http://127.0.0.1:" + rtl::Utf8Decode(std::to_string(port)));
    web::THttpClient client;
    EXPECT_NE(client.Get(again.BaseURL() + u"/query?type=zhongtong&postid=1").find(u"message"), String::npos);
}

TEST(SampleService, RunsUntilInterrupted) {
    std::promise<String> address;
    std::promise<pthread_t> self;
    int result = 0;
    std::thread runner([&] {
        self.set_value(pthread_self());
        result = web::RunSampleServiceUntilInterrupted(0, [&](const String& a) { address.set_value(a); });
    });
    const pthread_t thread = self.get_future().get();
    const String base = address.get_future().get();
    EXPECT_EQ(base.rfind(u"http://127.0.0.1:", 0), 0u);
    EXPECT_NE(web::THttpClient().Get(base + u"//service/getIpInfo.php?ip=203.0.113.8").find(u"西安"),
              String::npos);

    pthread_kill(thread, SIGINT);
    runner.join();
    EXPECT_EQ(result, SIGINT);
    EXPECT_THROW(web::THttpClient().Get(base + u"/query"), web::EHTTPConnectionException);
}

} // namespace

namespace {

// A client that has sent part of a request and sends no more.
int SlowClient(uint16_t port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const char part[] = "GET /query?type=x HTTP/1.1\r\nHo";
    EXPECT_EQ(::send(sock, part, sizeof part - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof part - 1));
    return sock;
}

// Clients that never finish their requests hold no one else up: others are answered, each stalled
// request is cut at its deadline, and a stop lets every connection go at once.
TEST(SampleService, SlowClientsStallNoOneAndAStopEndsThem) {
    TSampleService service;
    service.Start();
    std::vector<int> slow;
    for (int i = 0; i < 8; ++i) slow.push_back(SlowClient(service.Port()));
    web::THttpClient client;
    client.SetTimeout(3); // shorter than a stalled request's deadline
    EXPECT_NE(client.Get(service.BaseURL() + u"/telematics/v3/weather?location=x").find(u"\"error\""),
              String::npos);

    // The server closes a stalled connection at its deadline: the client reads the end.
    const auto cut = std::async(std::launch::async, [&] {
        char buffer[512];
        ssize_t n;
        while ((n = ::recv(slow[0], buffer, sizeof buffer, 0)) > 0) {
        }
        return n;
    });
    EXPECT_EQ(cut.wait_for(std::chrono::seconds(8)), std::future_status::ready);

    for (const int sock : slow) ::close(sock);

    // Fresh stalled clients, far from their deadline, do not hold a stop.
    slow.clear();
    for (int i = 0; i < 8; ++i) slow.push_back(SlowClient(service.Port()));
    const auto stopped = std::async(std::launch::async, [&] { service.Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    for (const int sock : slow) {
        const timeval wait{3, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        ssize_t n;
        while ((n = ::recv(sock, buffer, sizeof buffer, 0)) > 0) {
        }
        // A close with the request's bytes still unread, or of a connection not yet taken from the
        // listening queue, arrives as a reset; a time-out would mean the connection was kept.
        const int error = n < 0 ? errno : 0;
        EXPECT_TRUE(n == 0 || error == ECONNRESET)
            << "the connection was not closed: " << std::strerror(error);
        ::close(sock);
    }
}

} // namespace

// The HTTP client against loopback servers the tests start: the request as it arrives, cookies,
// status and connection errors, time-outs, the size limit and the reading of answer bodies.
#include "rtl/Utf8.h"
#include "web/HttpClient.h"
#include "web/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using rtl::String;
using testweb::TLoopbackServer;
using web::EHTTPConnectionException;
using web::EHTTPException;
using web::EHTTPProtocolException;
using web::THttpClient;

// Gives a UTF-16 string as UTF-8 so that a failed check can write it to gtest's narrow message
// stream.
std::string Narrow(const String& s) { return rtl::Utf8Encode(s); }

// Raises what fn raises as E, or fails the test; gives the exception's message.
template <class E, class Fn> String MessageOf(Fn fn) {
    // The catch by reference also accepts classes derived from E, so a caller that names a base
    // class checks for that class or a more specific one.
    try {
        fn();
    } catch (const E& e) {
        return e.Message();
    } catch (const std::exception& e) {
        // ADD_FAILURE records the failure and lets the function go on to its return; the fatal
        // ASSERT macros cannot be used in a function that returns a value.
        ADD_FAILURE() << "other exception: " << e.what();
        return {};
    }
    // Reached only when fn came back normally, since both handlers above return.
    ADD_FAILURE() << "nothing raised";
    return {};
}

String Url(int port, const char16_t* rest) {
    return u"http://127.0.0.1:" + rtl::Utf8Decode(std::to_string(port)) + rest;
}

// gtest builds a new fixture object for every test, so each starts with its own server and its own
// client, and no cookies, limits or recorded requests carry over from another test.
class HttpClient : public testing::Test {
protected:
    HttpClient() {
        // The first test compares both header values literally with what arrives, so a change here
        // has to be made there too.
        client.SetAccept(u"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        client.SetUserAgent(u"Mozilla/3.0 (compatible; JSON Demo Client)");
    }
    // Declared before the client, so it is destroyed after it: the server outlives the client that
    // talks to it.
    TLoopbackServer server;
    THttpClient client;
};

// =============================================================================================
// The request
// =============================================================================================
TEST_F(HttpClient, SendsPathQueryAndHeadersAsGiven) {
    server.Reply(200, "{}");
    // The expected values are the same strings that are sent, so any tidying on the way shows as a
    // difference. The doubled slash at the start, the %zz that is no valid escape and the empty
    // last parameter are the forms a URL library is likeliest to alter.
    const char* targets[] = {
        "//service/getIpInfo.php?ip=203.0.113.8",
        "/telematics/v3/weather?location=%E8%A5%BF%E5%AE%89&output=json&ak=abc",
        "/a/./b/../c?x=%zz&y=a+b", // no folding of dot segments, no re-encoding
        "/query?type=zhongtong&postid=",
    };
    for (const char* target : targets) EXPECT_EQ(client.Get(server.Url16() + rtl::Utf8Decode(target)), u"{}");
    const auto received = server.Received();
    // Fatal on purpose: the loop below uses the index of a received request to read targets, and a
    // surplus request would read past the end of that array.
    ASSERT_EQ(received.size(), std::size(targets));
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].Target, targets[i]);
        EXPECT_EQ(received[i].Version, "HTTP/1.1");
        EXPECT_EQ(received[i].Header("Accept"),
                  "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(received[i].Header("User-Agent"), "Mozilla/3.0 (compatible; JSON Demo Client)");
        EXPECT_FALSE(received[i].HasHeader("Cookie"));
    }
}

TEST_F(HttpClient, KeepsCookiesForItsLifeAndSendsThemBack) {
    // Only /login sets a cookie, so a Cookie header on /query can come only from what the client
    // stored earlier.
    server.Handle([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/login") res.set_header("Set-Cookie", "session=s1; Path=/");
        res.set_content("{}", "application/json");
    });
    client.Get(server.Url16() + u"/login");
    client.Get(server.Url16() + u"/query");
    THttpClient other; // cookies belong to one client
    other.Get(server.Url16() + u"/query");

    // Requests are recorded in order: 0 is the login, 1 the query by the same client, 2 the query
    // by the other client.
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_FALSE(received[0].HasHeader("Cookie"));
    // Just the name and value go back; the Path attribute steers the client and is not part of the
    // Cookie header.
    EXPECT_EQ(received[1].Header("Cookie"), "session=s1");
    EXPECT_FALSE(received[2].HasHeader("Cookie"));

    // Turned off, the client forgets them and sends none.
    client.SetAllowCookies(false);
    // These two are requests 3 and 4. The login offers the cookie again, so the check on request 4
    // covers both the old cookie and one received while cookies are off.
    client.Get(server.Url16() + u"/login");
    client.Get(server.Url16() + u"/query");
    EXPECT_FALSE(server.Received().at(4).HasHeader("Cookie"));
}

TEST_F(HttpClient, IgnoresProxyVariablesOfTheEnvironment) {
    // The two servers give different answers, so the body alone tells which one the request
    // reached.
    TLoopbackServer proxy;
    proxy.Reply(200, "\"proxy\"");
    server.Reply(200, "\"direct\"");
    // The last argument 1 replaces a value that is already set. The variables must be in place
    // before Get runs, or the test would show nothing.
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) setenv(name, proxy.Url().c_str(), 1);
    const String answer = client.Get(server.Url16() + u"/x");
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) unsetenv(name);
    EXPECT_EQ(answer, u"\"direct\"");
    EXPECT_TRUE(proxy.Received().empty());
}

TEST_F(HttpClient, AcceptsOnlyHttpAndHttps) {
    for (const char16_t* url : {u"file:///etc/passwd", u"ftp://127.0.0.1/x", u"gopher://127.0.0.1/x"}) {
        const String message = MessageOf<EHTTPException>([&] { client.Get(url); });
        EXPECT_NE(message.find(u"failed"), String::npos) << Narrow(message);
    }
}

// =============================================================================================
// Errors
// =============================================================================================
TEST_F(HttpClient, StatusOutside2xxRaisesTheProtocolErrorWithReplyLineAndBody) {
    struct TCase {
        int Status;
        const char16_t* ReplyLine;
    };
    // The 302 points to a path that would answer with success. A client that followed it would
    // return normally and hit the ADD_FAILURE below.
    for (const TCase& c : {TCase{404, u"HTTP/1.1 404 Not Found"}, TCase{302, u"HTTP/1.1 302 Found"},
                           TCase{500, u"HTTP/1.1 500 Internal Server Error"}}) {
        // The handler holds c by reference, so the request that uses it has to be made within the
        // same round of the loop.
        server.Handle([&](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/elsewhere") return res.set_content("{}", "application/json");
            res.status = c.Status;
            if (c.Status == 302) res.set_header("Location", "/elsewhere");
            res.set_content("{\"error\":\"没有\"}", "application/json;charset=utf-8");
        });
        try {
            client.Get(server.Url16() + u"/missing?ak=KEY");
            ADD_FAILURE() << "no error for " << c.Status;
        } catch (const EHTTPProtocolException& e) {
            EXPECT_EQ(e.ErrorCode(), c.Status);
            EXPECT_EQ(e.ReplyLine(), c.ReplyLine);
            // The message is the reply line alone; the body, decoded by its character set, is kept
            // apart in ErrorMessage.
            EXPECT_EQ(e.Message(), c.ReplyLine);
            EXPECT_EQ(e.ErrorMessage(), u"{\"error\":\"没有\"}");
        }
    }
    // The redirect was not followed.
    for (const auto& r : server.Received()) EXPECT_NE(r.Target, "/elsewhere");
}

TEST_F(HttpClient, SuccessStatusesGiveTheBody) {
    server.Reply(204, "");
    EXPECT_EQ(client.Get(server.Url16() + u"/"), u"");
    server.Reply(201, "[1]");
    EXPECT_EQ(client.Get(server.Url16() + u"/"), u"[1]");
}

TEST_F(HttpClient, RefusedConnectionNamesHostAndReasonButNoQuery) {
    const testweb::TReservedPort closed(false);
    const int port = closed.Port();
    const String message =
        MessageOf<EHTTPConnectionException>([&] { client.Get(Url(port, u"/telematics?ak=SECRETKEY")); });
    EXPECT_NE(message.find(Url(port, u"")), String::npos) << Narrow(message);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(message.find(u"onnect"), String::npos) << Narrow(message);
    EXPECT_EQ(message.find(u"SECRETKEY"), String::npos) << Narrow(message);
    // Beyond the key, the path must stay out as well: the message may name the server but nothing
    // after the port.
    EXPECT_EQ(message.find(u"telematics"), String::npos) << Narrow(message);
}

TEST_F(HttpClient, StalledServerEndsInATimeOut) {
    server.Stall();
    client.SetTimeout(1);
    const String message =
        MessageOf<EHTTPConnectionException>([&] { client.Get(server.Url16() + u"/x?ak=SECRETKEY"); });
    // Comes after the client has given up; released sooner, the server might answer in time and no
    // error would be raised.
    server.Release();
    EXPECT_NE(message.find(server.Url16()), String::npos) << Narrow(message);
    EXPECT_NE(message.find(u"timed out"), String::npos) << Narrow(message);
    EXPECT_EQ(message.find(u"SECRETKEY"), String::npos) << Narrow(message);
}

TEST_F(HttpClient, RefusesAnswersOverTheLimit) {
    EXPECT_EQ(THttpClient::DefaultMaxAnswerBytes, 64 * 1024 * 1024);
    client.SetMaxAnswerBytes(1000);
    // Exactly 1000 bytes pass and 1001 are refused, so the limit itself is still allowed.
    server.Reply(200, std::string(1000, 'x'));
    EXPECT_EQ(client.Get(server.Url16() + u"/").size(), 1000u);
    // Refused from its announced length, and (sent in chunks, with no length) while it comes.
    server.Reply(200, std::string(1001, 'x'));
    // Comparing the whole message also proves that the query with its key is not in it.
    EXPECT_EQ(MessageOf<EHTTPException>([&] { client.Get(server.Url16() + u"/?ak=K"); }),
              u"The answer from " + server.Url16() + u" is larger than 1000 bytes and was refused");
    server.Handle([](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
            const std::string piece(400, 'x');
            // The pieces add up to 400, 800 and 1200 bytes, so the limit is crossed only by the
            // third. A failed write means the client has hung up, and returning false ends the
            // answer.
            for (int i = 0; i < 3; ++i)
                if (!sink.write(piece.data(), piece.size())) return false;
            sink.done();
            return true;
        });
    });
    EXPECT_NE(
        MessageOf<EHTTPException>([&] { client.Get(server.Url16() + u"/"); }).find(u"larger than 1000 bytes"),
        String::npos);
    // The client stays usable.
    server.Reply(200, "[]");
    EXPECT_EQ(client.Get(server.Url16() + u"/"), u"[]");
}

TEST(RedactSecret, ReplacesEveryOccurrence) {
    EXPECT_EQ(web::RedactSecret(u"ak=K1 and K1", u"K1"), u"ak=*** and ***");
    EXPECT_EQ(web::RedactSecret(u"nothing", u""), u"nothing");
    // Matches are taken from the left without overlap: "aaaa" holds "aa" at 0 and at 2, and each
    // becomes three stars, six in all.
    EXPECT_EQ(web::RedactSecret(u"aaaa", u"aa"), u"******");
}

TEST(HttpErrors, RedactedCopiesKeepTheirClassAndHideTheSecret) {
    try {
        // Raising goes through a member function, so the handler's type is part of the check: had
        // the class been lost to its base, this handler would not catch it.
        EHTTPProtocolException(403, u"HTTP/1.1 403 No SECRETKEY", u"bad key SECRETKEY")
            .RaiseRedacted(u"SECRETKEY");
    } catch (const EHTTPProtocolException& e) {
        EXPECT_EQ(e.Message(), u"HTTP/1.1 403 No ***");
        EXPECT_EQ(e.ReplyLine(), u"HTTP/1.1 403 No ***");
        EXPECT_EQ(e.ErrorCode(), 403);
        EXPECT_EQ(e.ErrorMessage(), u"bad key ***");
    }
    try {
        EHTTPConnectionException(u"x SECRETKEY").RaiseRedacted(u"SECRETKEY");
    } catch (const EHTTPConnectionException& e) {
        EXPECT_EQ(e.Message(), u"x ***");
    }
    try {
        EHTTPException(u"SECRETKEY").RaiseRedacted(u"SECRETKEY");
    } catch (const EHTTPException& e) {
        // A handler for the base class would take a derived one too, so the class name is compared
        // as well.
        EXPECT_EQ(e.ClassName(), u"EHTTPException");
        EXPECT_EQ(e.Message(), u"***");
    }
    try {
        web::EWebModuleException(u"The web module does not load").RaiseRedacted(u"SECRETKEY");
    } catch (const web::EWebModuleException& e) {
        EXPECT_EQ(e.ClassName(), u"EWebModuleException");
        EXPECT_EQ(e.Message(), u"The web module does not load");
    }
}

// =============================================================================================
// Reading the body
// =============================================================================================
TEST_F(HttpClient, ReadsTheBodyByItsCharacterSet) {
    struct TCase {
        const char* ContentType; // "" for none
        std::string Body;
        String Expected;
    };
    // Where a byte is followed by the letter b, the literal is split in two, because a hex escape
    // takes every hex digit after it and "\xFFb" would be one escape. In the last GBK row the
    // closing CE is the first half of a two-byte character with nothing after it, which gives the
    // second U+FFFD.
    const TCase cases[] = {
        {"application/json;charset=utf-8", "\"\xE8\xA5\xBF\xE5\xAE\x89\"", u"\"西安\""},
        {"application/json; charset=GBK", "\"\xCE\xF7\xB0\xB2\"", u"\"西安\""},
        {"text/plain; Charset=\"gb18030\"", "\xCE\xF7\xB0\xB2", u"西安"},
        {"text/plain; charset=iso-8859-1", "caf\xE9", u"café"},
        {"text/html; charset=Big5", "\xA6\xE8\xA6\x77", u"西安"},
        // No character set: valid UTF-8 as UTF-8, anything else byte for byte.
        {"application/json", "\"\xE8\xA5\xBF\xE5\xAE\x89\"", u"\"西安\""},
        {"text/plain", "caf\xE9", u"café"},
        {"", "\xE8\xA5\xBF", u"西"},
        {"", "\xFF\x80", u"\u00FF\u0080"},
        {"application/json", "\xED\xA0\x80", u"\u00ED\u00A0\u0080"}, // an encoded surrogate is no UTF-8
        // A name nobody knows counts as none; so does one that is no plain name.
        {"application/json; charset=x-no-such-set", "\xE8\xA5\xBF", u"西"},
        {"application/json; charset=utf-8//IGNORE", "caf\xE9", u"café"},
        // Bytes the named set cannot read become U+FFFD, and reading goes on.
        {"text/plain; charset=utf-8",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"text/plain; charset=GBK",
         "a\xFF"
         "b\xCE",
         u"a\uFFFDb\uFFFD"},
        {"application/json; charset=utf-8", "", u""},
    };
    for (const TCase& c : cases) {
        server.Reply(200, c.Body, c.ContentType);
        // The content type and raw body are printed with a failure, since the line number is the
        // same for every row.
        EXPECT_EQ(client.Get(server.Url16() + u"/"), c.Expected) << c.ContentType << " " << c.Body;
    }
}

} // namespace

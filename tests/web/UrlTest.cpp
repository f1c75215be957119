// The query-value encodings, and the parts of a URL the client builds from or names.
#include "web/Url.h"

#include <gtest/gtest.h>

namespace {

using rtl::String;

struct TEncodeCase {
    String Text;
    String Extra;
    String Expected;
};

TEST(PercentEncodeQueryValue, EscapesExactlyItsSet) {
    const TEncodeCase cases[] = {
        {u"西安", u"=", u"%E8%A5%BF%E5%AE%89"},
        {u"a b=c&d", u"=", u"a%20b%3Dc&d"},
        {u"é", u"", u"%C3%A9"},
        {u"一二", u"", u"%E4%B8%80%E4%BA%8C"}, // 一 holds the byte 0x80, the first beyond ASCII
        {u"~", u"=", u"~"},
        {u"", u"=", u""},
        // The fourteen characters of the set, in the order the set lists them.
        {u"*<>#%\"{}|\\^[]`", u"", u"%2A%3C%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D%60"},
        // Controls and the space are escaped, 127 and the rest of printable ASCII are not.
        {u"\t\n\x1F \x7F", u"", u"%09%0A%1F%20\x7F"},
        {u"&/?:+;=!$'(),@", u"", u"&/?:+;=!$'(),@"},
        // Extra characters add to the set; one outside ASCII matches no byte of its own UTF-8.
        {u"a=b/c", u"=/", u"a%3Db%2Fc"},
        {u"aé", u"aé", u"%61%C3%A9"},
        // A lone surrogate leaves the program as U+FFFD.
        {String(1, char16_t(0xD800)), u"", u"%EF%BF%BD"},
    };
    for (const TEncodeCase& c : cases)
        EXPECT_EQ(web::PercentEncodeQueryValue(c.Text, c.Extra), c.Expected)
            << std::string(c.Expected.begin(), c.Expected.end());
}

TEST(PercentEncodeUnreserved, KeepsOnlyUnreservedCharacters) {
    const std::pair<String, String> cases[] = {
        {u"719084649711", u"719084649711"},   {u"", u""},
        {u"203.0.113.8", u"203.0.113.8"},     {u"AZaz09-._~", u"AZaz09-._~"},
        {u"1 2&type=x", u"1%202%26type%3Dx"}, {u"+/?#%*:@", u"%2B%2F%3F%23%25%2A%3A%40"},
        {u"单号", u"%E5%8D%95%E5%8F%B7"},     {u"\x7F\r\n", u"%7F%0D%0A"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(web::PercentEncodeUnreserved(text), expected)
            << std::string(expected.begin(), expected.end());
}

TEST(HostBaseURL, AssumesHttpWithoutScheme) {
    EXPECT_EQ(web::HostBaseURL(u"127.0.0.1:8080"), u"http://127.0.0.1:8080");
    EXPECT_EQ(web::HostBaseURL(u"ip.example.com"), u"http://ip.example.com");
    EXPECT_EQ(web::HostBaseURL(u"https://ip.example.com"), u"https://ip.example.com");
    EXPECT_EQ(web::HostBaseURL(u" http://127.0.0.1:80 \n"), u"http://127.0.0.1:80");
}

TEST(URLOrigin, StopsBeforePathQueryAndUserInfo) {
    const std::pair<String, String> cases[] = {
        {u"http://127.0.0.1:8080/telematics/v3/weather?ak=SECRET", u"http://127.0.0.1:8080"},
        {u"http://host//service/x.php?ip=1", u"http://host"},
        {u"https://host?ak=SECRET", u"https://host"},
        {u"http://host#frag", u"http://host"},
        {u"http://user:SECRET@host:81/p", u"http://host:81"},
        {u"host:81/p?u=http://x", u"host:81"},
        {u"http://host", u"http://host"},
        // A password with '/', '?' or '#' shows no part of itself.
        {u"http://user:pa/SECRET@host:81/p", u"http://host:81"},
        {u"http://user:pa?SECRET@host/p", u"http://host"},
        {u"http://user:pa#SECRET@host", u"http://host"},
        {u"http://user:pa/SECRET", u"http://user"},
        {u"http://[::1]:8080/a@b", u"http://[::1]:8080"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(web::URLOrigin(url), expected) << std::string(expected.begin(), expected.end());
}

} // namespace

// The settings: the file's lines, where the file is looked for, the --set overrides on top, and
// the secret kept out of every message.
#include "RunExecutable.h"
#include "app/Settings.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace {

using app::ESettingsError;
using app::LoadSettings;
using app::ReadSettingsText;
using app::TSetting;
using app::TSettings;

// Sets or removes environment variables for the life of the object, then restores them.
class TEnvironment {
public:
    // The present value of a variable is saved before the new one is applied. It is copied into a
    // string, since the pointer from getenv may not survive setenv, and nullopt records that the
    // variable was not set, which differs from being set to nothing.
    TEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> Changes) {
        for (const auto& [name, value] : Changes) {
            const char* old = std::getenv(name);
            FSaved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            Apply(name, value);
        }
    }
    ~TEnvironment() {
        // Undone in reverse order, so if a name were listed twice, its original value would be put
        // back last and win.
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) Apply(it->first, it->second);
    }

private:
    static void Apply(const std::string& Name, const std::optional<std::string>& Value) {
        if (Value)
            setenv(Name.c_str(), Value->c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// Returns the message of the ESettingsError that f throws, or an empty string when f returns
// normally, so "" means no error in the tests below. Exceptions of other types pass through and
// fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ESettingsError& e) {
        return e.what();
    }
    return "";
}

TEST(Settings, DefaultsAndTheTableOfNames) {
    const TSettings s;
    EXPECT_EQ(s.Value(TSetting::Database), u"");
    EXPECT_EQ(s.Value(TSetting::IpLocationAddress), u"203.0.113.8");
    EXPECT_EQ(s.Value(TSetting::WeatherAccessKey), u"");
    EXPECT_EQ(s.Seconds(TSetting::HttpConnectTimeout), 10);
    EXPECT_EQ(s.Seconds(TSetting::HttpTimeout), 30);
    TSettings changed;
    // Names are matched with their exact case; one that differs in case alone is refused, with the
    // right spelling as a hint.
    EXPECT_EQ(ErrorOf([&changed] { changed.Set(u"database", u"x"); }),
              "unknown setting 'database' (did you mean 'Database'?)");
    // Each row of the table is found by its name and stands at its setting's place.
    for (const app::TSettingInfo& info : app::kSettingInfos) {
        // Addresses are compared, not contents, so both lookups have to return this very row of
        // the table.
        ASSERT_EQ(app::FindSetting(info.Name), &info);
        EXPECT_EQ(&app::SettingInfo(info.Id), &info);
        // Value gives the text form for the numeric settings too, which is why a single comparison
        // covers the whole table.
        EXPECT_EQ(s.Value(info.Id), info.Default);
    }
}

TEST(Settings, TheFileLineByLine) {
    // A row with an empty error expects the named setting to hold value; the others expect just
    // the message. Blanks around name and value are dropped, as are a byte order mark and the CR
    // of a CR LF. For seconds, 1 and 2147483647, the largest 32-bit signed number, are the
    // accepted ends, and 0 and 2147483648 lie just outside.
    const struct {
        std::string text;
        std::u16string name, value; // the setting read, when the text is fine
        std::string error;          // after "f.ini:"
    } cases[] = {
        {"Database=a.db", u"Database", u"a.db", ""},
        {"\xEF\xBB\xBF  Database \t=  a b.db \r\n", u"Database", u"a b.db", ""},
        {"# comment\n; comment\n\n   \nWeatherHost = http://h:8080\n", u"WeatherHost", u"http://h:8080", ""},
        // The value is the rest of the line: connection strings hold ; and #.
        {"Database = odbc:DSN=x;PWD=a#b", u"Database", u"odbc:DSN=x;PWD=a#b", ""},
        {"IpLocationAddress =", u"IpLocationAddress", u"", ""},
        {"ParcelTrackingHost=\xE5\xBF\xAB\xE9\x80\x92", u"ParcelTrackingHost", u"快递", ""},
        {"HttpTimeout = 2147483647", u"HttpTimeout", u"2147483647", ""},
        {"HttpTimeout = 1", u"HttpTimeout", u"1", ""},
        {"\n\nDatabase", u"", u"", "3: not a NAME = VALUE line"},
        {"= x", u"", u"", "1: not a NAME = VALUE line"},
        {"[json-primer]\nDatabase = x", u"", u"", "1: sections are not used; write NAME = VALUE lines only"},
        {"Colour = red", u"", u"", "1: unknown setting 'Colour'"},
        {"weatherhost = x", u"", u"", "1: unknown setting 'weatherhost' (did you mean 'WeatherHost'?)"},
        {"Database = a\n#\nDatabase = b", u"", u"", "3: 'Database' is set twice (first on line 1)"},
        // A lone CR ends a line too; an error names the line and never quotes a value.
        {"Database = a\rWeatherHost = h\r\rColour = x\rWeatherAccessKey = k", u"", u"",
         "4: unknown setting 'Colour'"},
        {"Database = a\rHttpTimeout = 5\r", u"HttpTimeout", u"5", ""},
        {"Database = a\r\nKEY0123abc = s", u"", u"",
         "2: unknown setting (the name is not shown: it is no word of letters)"},
        {"\xFF\xFE"
         "D",
         u"", u"", " the file is UTF-16 (or holds NUL bytes); save it as UTF-8"},
        {"HttpTimeout = 0", u"", u"",
         "1: HttpTimeout must be a whole number of seconds from 1 to 2147483647"},
        {"HttpConnectTimeout=1.5", u"", u"",
         "1: HttpConnectTimeout must be a whole number of seconds from 1 to 2147483647"},
        {"HttpTimeout = -3", u"", u"",
         "1: HttpTimeout must be a whole number of seconds from 1 to 2147483647"},
        {"HttpTimeout = 2147483648", u"", u"",
         "1: HttpTimeout must be a whole number of seconds from 1 to 2147483647"},
    };
    for (const auto& c : cases) {
        // New settings for each row, so a value from an earlier row cannot make a later one pass.
        TSettings s;
        const std::string error = ErrorOf([&] { ReadSettingsText(s, c.text, "f.ini"); });
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.text;
            EXPECT_EQ(s.Value(app::FindSetting(c.name)->Id), c.value) << c.text;
        } else {
            EXPECT_EQ(error, "f.ini:" + c.error) << c.text;
        }
    }
}

TEST(Settings, TheSecretIsNeverShown) {
    TSettings s;
    // Ways a secret can end up where a message might quote it: a colon instead of the equals sign,
    // a misspelt name, a bare value with no name, and a second setting of the same name.
    for (const std::string text : {"WeatherAccessKey: s3cret", "WeatherAccesKey = s3cret", "s3cret",
                                   "WeatherAccessKey = a\nWeatherAccessKey = s3cret"})
        EXPECT_EQ(ErrorOf([&] { ReadSettingsText(s, text, "f.ini"); }).find("s3cret"), std::string::npos)
            << text;
    // Keeps the user's own settings file out, so the errors below come from the --set arguments
    // alone.
    const TEnvironment env{{"JSON_PRIMER_SETTINGS", "/dev/null"}};
    for (const std::string arg : {"s3cret", "WeatherAccesKey=s3cret", "=s3cret"}) {
        const std::string error = ErrorOf([&] { LoadSettings(std::vector<std::string>{arg}); });
        // Without this check, an argument that was quietly accepted would pass the search below,
        // as an empty message does not hold the secret.
        EXPECT_NE(error, "") << arg;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << arg;
    }
}

TEST(Settings, WhereTheFileIsAndWhatOverridesIt) {
    // TempFile is used for its unique name; the file is removed so that a directory can take its
    // place.
    const std::string dir = TempFile("", "");
    std::remove(dir.c_str());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/xdg").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/xdg/json-primer").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/home").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/home/.config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/home/.config/json-primer").c_str(), 0700), 0);
    auto write = [](const std::string& path, const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    const std::string xdgFile = dir + "/xdg/json-primer/settings.ini";
    const std::string homeFile = dir + "/home/.config/json-primer/settings.ini";
    const std::string named = TempFile("WeatherHost = named\nHttpTimeout = 7\n", ".ini");
    write(xdgFile, "WeatherHost = xdg\n");
    write(homeFile, "WeatherHost = home\n");

    // Loads the settings anew on each call, so the result follows the environment in force at that
    // moment.
    const auto host = [] { return rtl::Utf8Encode(LoadSettings({}).Value(TSetting::WeatherHost)); };
    {
        // All three places hold a file with a different WeatherHost, so the value read tells which
        // file was used: the named one goes before XDG_CONFIG_HOME and HOME.
        const TEnvironment env{
            {"JSON_PRIMER_SETTINGS", named}, {"XDG_CONFIG_HOME", dir + "/xdg"}, {"HOME", dir + "/home"}};
        EXPECT_EQ(app::SettingsFilePath(), named);
        EXPECT_EQ(host(), "named");
        // The file under the defaults, --set over the file, the last --set over earlier ones.
        const std::vector<std::string> overrides = {"HttpTimeout=9", "WeatherHost=a", "WeatherHost=b=c"};
        // WeatherHost goes from named to a to b=c, cut at the first equals sign so that the value
        // keeps the second. HttpTimeout goes from the file's 7 to 9, and HttpConnectTimeout, set
        // nowhere, keeps its default 10.
        const TSettings s = LoadSettings(overrides);
        EXPECT_EQ(s.Value(TSetting::WeatherHost), u"b=c");
        EXPECT_EQ(s.Seconds(TSetting::HttpTimeout), 9);
        EXPECT_EQ(s.Seconds(TSetting::HttpConnectTimeout), 10);
        EXPECT_EQ(ErrorOf([] { LoadSettings(std::vector<std::string>{"HttpTimeout=soon"}); }),
                  "--set HttpTimeout: HttpTimeout must be a whole number of seconds from 1 to 2147483647, "
                  "not 'soon'");
    }
    {
        // With no file named, XDG_CONFIG_HOME is used although HOME has a settings file as well.
        const TEnvironment env{{"JSON_PRIMER_SETTINGS", std::nullopt},
                               {"XDG_CONFIG_HOME", dir + "/xdg"},
                               {"HOME", dir + "/home"}};
        EXPECT_EQ(host(), "xdg");
    }
    // XDG_CONFIG_HOME counts as not set when it is absent, empty or a relative path; the search
    // then goes to .config under HOME. The empty JSON_PRIMER_SETTINGS in the loop is passed over
    // in the same way.
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>(), std::optional<std::string>("relative/xdg"),
          std::optional<std::string>("")}) {
        const TEnvironment env{
            {"JSON_PRIMER_SETTINGS", ""}, {"XDG_CONFIG_HOME", xdg}, {"HOME", dir + "/home"}};
        EXPECT_EQ(app::SettingsFilePath(), homeFile);
        EXPECT_EQ(host(), "home");
    }
    {
        // No file at the usual place: the defaults. A file named on purpose must be there.
        const TEnvironment env{{"JSON_PRIMER_SETTINGS", std::nullopt}, {"XDG_CONFIG_HOME", dir + "/nothing"}};
        EXPECT_EQ(host(), "");
        // Nested inside env, so it is destroyed first and puts back the state that env had made.
        const TEnvironment named2{{"JSON_PRIMER_SETTINGS", dir + "/missing.ini"}};
        EXPECT_EQ(ErrorOf([] { LoadSettings({}); }),
                  "settings file: " + dir + "/missing.ini: cannot read: No such file or directory");
    }
    {
        const TEnvironment env{{"JSON_PRIMER_SETTINGS", std::nullopt},
                               {"XDG_CONFIG_HOME", std::nullopt},
                               {"HOME", std::nullopt}};
        // With none of the three variables there is no place to look; the path is empty, and
        // loading gives the defaults instead of an error.
        EXPECT_EQ(app::SettingsFilePath(), "");
        EXPECT_EQ(host(), "");
    }
    for (const std::string& f : {xdgFile, homeFile}) std::remove(f.c_str());
    // rmdir takes empty directories alone, so the files go first and inner directories before
    // their parents; the last, empty entry is dir itself.
    for (const char* sub :
         {"/xdg/json-primer", "/xdg", "/home/.config/json-primer", "/home/.config", "/home", ""})
        rmdir((dir + sub).c_str());
}

} // namespace

namespace {

// A settings file named on purpose must be a regular file of at most 1 MiB; nothing waits on a
// FIFO or reads a device. /dev/null stands for no settings.
TEST(Settings, OnlyARegularFileIsRead) {
    const std::string fifo = TempFile("", ".fifo");
    std::remove(fifo.c_str());
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, 1048577 in all. The text is a single comment line, so its size is
    // the sole reason to refuse it.
    const std::string big = TempFile(std::string((1 << 20) + 1, '#'), ".ini");
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "settings file: " + fifo + " is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "settings file: /dev/zero is a device or socket, not a regular file"},
        {big, "settings file: " + big + " is larger than 1 MiB"},
    };
    for (const auto& [path, error] : cases) {
        const TEnvironment env{{"JSON_PRIMER_SETTINGS", path}};
        EXPECT_EQ(ErrorOf([] { LoadSettings({}); }), error);
    }
    const TEnvironment env{{"JSON_PRIMER_SETTINGS", "/dev/null"}};
    // /dev/null is a device too, yet it is accepted as an empty file, and --set still applies on
    // top.
    EXPECT_EQ(LoadSettings(std::vector<std::string>{"HttpTimeout=4"}).Seconds(TSetting::HttpTimeout), 4);
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

} // namespace

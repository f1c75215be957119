// The settings: the known names, the settings file's lines, --set, and the running program's
// settings.
#include "app/Settings.h"

#include "app/CliIo.h"
#include "rtl/Utf8.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace app {

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr off_t kMaxSettingsFile = 1 << 20;

std::string_view TrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

size_t IndexOf(const TSettingInfo* Info) { return static_cast<size_t>(Info->Id); }

[[noreturn]] void Fail(std::string_view Where, const std::string& Problem) {
    std::string text(Where);
    if (!text.empty()) text += ": ";
    throw ESettingsError(rtl::Utf8Decode(text + Problem));
}

std::string Quoted(std::u16string_view Name) { return "'" + rtl::Utf8Encode(Name) + "'"; }

// The known name that differs from Name only in letter case, for a hint.
const TSettingInfo* SimilarSetting(std::u16string_view Name) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (const TSettingInfo& info : kSettingInfos) {
        if (info.Name.size() != Name.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < Name.size(); ++i) same = lower(info.Name[i]) == lower(Name[i]);
        if (same) return &info;
    }
    return nullptr;
}

const TSettingInfo& Known(std::u16string_view Name, std::string_view Where) {
    if (const TSettingInfo* info = FindSetting(Name)) return *info;
    std::string problem = "unknown setting " + Quoted(Name);
    if (const TSettingInfo* similar = SimilarSetting(Name))
        problem += " (did you mean " + Quoted(similar->Name) + "?)";
    Fail(Where, problem);
}

// A whole number of seconds, 1 to 2147483647; -1 for anything else.
int64_t ParseSeconds(std::u16string_view Text) {
    if (Text.empty() || Text.size() > 10) return -1;
    int64_t n = 0;
    for (char16_t c : Text) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n >= 1 && n <= INT32_MAX ? n : -1;
}

struct TSettingsFile {
    std::string Path;
    bool Named = false; // by JSON_PRIMER_SETTINGS
};

TSettingsFile FindSettingsFile() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v != nullptr ? v : "";
    };
    if (std::string named = env("JSON_PRIMER_SETTINGS"); !named.empty()) return {named, true};
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    if (std::string xdg = env("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/')
        return {xdg + "/json-primer/settings.ini", false};
    if (std::string home = env("HOME"); !home.empty())
        return {home + "/.config/json-primer/settings.ini", false};
    return {};
}

TSettings gSettings;

} // namespace

bool AcceptsAnyText(std::u16string_view) noexcept { return true; }

bool AcceptsSeconds(std::u16string_view Text) noexcept { return ParseSeconds(Text) >= 0; }

bool AcceptsLanguage(std::u16string_view Text) noexcept { return Text == u"zh" || Text == u"en"; }

const TSettingInfo* FindSetting(std::u16string_view Name) noexcept {
    for (const TSettingInfo& info : kSettingInfos)
        if (info.Name == Name) return &info;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TSettings
// ---------------------------------------------------------------------------------------------
TSettings::TSettings() {
    for (const TSettingInfo& info : kSettingInfos) FValues[IndexOf(&info)] = rtl::String(info.Default);
}

int32_t TSettings::Seconds(TSetting Setting) const {
    const int64_t n = ParseSeconds(Value(Setting));
    if (n < 0) Fail({}, Quoted(SettingInfo(Setting).Name) + " is not a number of seconds");
    return static_cast<int32_t>(n);
}

void TSettings::Set(TSetting Setting, rtl::String Value, std::string_view Where) {
    const TSettingInfo& info = SettingInfo(Setting);
    if (!info.Parser.Accepts(Value))
        Fail(Where, rtl::Utf8Encode(info.Name) + " must be " + std::string(info.Parser.Expected) +
                        (info.Secret ? std::string() : ", not '" + rtl::Utf8Encode(Value) + "'"));
    FValues[IndexOf(&info)] = std::move(Value);
}

void TSettings::Set(std::u16string_view Name, rtl::String Value, std::string_view Where) {
    Set(Known(Name, Where).Id, std::move(Value), Where);
}

// ---------------------------------------------------------------------------------------------
// The file and the overrides
// ---------------------------------------------------------------------------------------------
std::string SettingsFilePath() { return FindSettingsFile().Path; }

void ReadSettingsText(TSettings& Settings, std::string_view Text, const std::string& Source) {
    if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3); // a byte order mark
    // A Windows "Unicode" save is UTF-16: said as such rather than read as odd names.
    if (Text.substr(0, 2) == "\xFF\xFE" || Text.substr(0, 2) == "\xFE\xFF" ||
        Text.find('\0') != std::string_view::npos)
        Fail(Source, "the file is UTF-16 (or holds NUL bytes); save it as UTF-8");
    size_t firstLine[std::size(kSettingInfos)] = {};
    size_t lineNumber = 0;
    while (!Text.empty()) {
        // A line ends at LF, CR LF or a lone CR.
        const size_t end = Text.find_first_of("\r\n");
        const std::string_view raw = Text.substr(0, end);
        size_t next = end == std::string_view::npos ? Text.size() : end + 1;
        if (end != std::string_view::npos && Text[end] == '\r' && next < Text.size() && Text[next] == '\n')
            ++next;
        Text.remove_prefix(next);
        ++lineNumber;
        const std::string where = Source + ":" + std::to_string(lineNumber);
        const std::string_view line = TrimBlanks(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // The line itself is never quoted back: it may hold the access key. An error names the
        // setting and the line, never a value.
        if (line[0] == '[') Fail(where, "sections are not used; write NAME = VALUE lines only");
        const size_t eq = line.find('=');
        const std::string_view name =
            eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
        if (name.empty()) Fail(where, "not a NAME = VALUE line");
        const std::u16string name16 = rtl::Utf8Decode(name);
        if (FindSetting(name16) == nullptr) {
            // Names are words of ASCII letters; anything else may be a misplaced value.
            const bool word = name.size() <= 40 &&
                              name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                     "abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
            if (!word) Fail(where, "unknown setting (the name is not shown: it is no word of letters)");
        }
        const TSettingInfo& info = Known(name16, where);
        size_t& first = firstLine[IndexOf(&info)];
        if (first != 0)
            Fail(where, Quoted(info.Name) + " is set twice (first on line " + std::to_string(first) + ")");
        first = lineNumber;
        // Bytes that are no UTF-8 (a file name) are kept as they are.
        const std::u16string value = rtl::Utf8DecodeBytes(TrimBlanks(line.substr(eq + 1)));
        if (!info.Parser.Accepts(value))
            Fail(where, rtl::Utf8Encode(info.Name) + " must be " + std::string(info.Parser.Expected));
        Settings.Set(name16, value, where);
    }
}

namespace {
TSettings ApplyOverrides(TSettings& settings, std::span<const std::string> Overrides);
} // namespace

TSettings LoadSettings(std::span<const std::string> Overrides) {
    TSettings settings;
    const TSettingsFile file = FindSettingsFile();
    // A settings file is a regular file of at most 1 MiB: a FIFO or a device is refused before
    // anything waits on it. /dev/null alone stands for no settings at all.
    struct stat st {};
    if (file.Path == "/dev/null") return ApplyOverrides(settings, Overrides);
    if (!file.Path.empty() && ::stat(file.Path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            Fail("settings file", file.Path +
                                      (S_ISDIR(st.st_mode)    ? " is a directory"
                                       : S_ISFIFO(st.st_mode) ? " is a named pipe (FIFO)"
                                                              : " is a device or socket") +
                                      ", not a regular file");
        if (st.st_size > kMaxSettingsFile) Fail("settings file", file.Path + " is larger than 1 MiB");
    }
    if (!file.Path.empty()) {
        TInputError error;
        // "-" would mean standard input to ReadInput; here it is a file of that name.
        const auto bytes = ReadInput(file.Path == "-" ? "./-" : file.Path, error);
        if (bytes) {
            ReadSettingsText(settings,
                             std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                             file.Path);
        } else {
            const bool absent = error.Kind == TInputError::TKind::CannotRead &&
                                (error.Errno == ENOENT || error.Errno == ENOTDIR);
            // Nobody has to write a settings file; but one named on purpose has to be there.
            if (!absent || file.Named) Fail("settings file", file.Path + ": " + error.Message);
        }
    }
    return ApplyOverrides(settings, Overrides);
}

namespace {

TSettings ApplyOverrides(TSettings& settings, std::span<const std::string> Overrides) {
    for (const std::string& arg : Overrides) {
        const size_t eq = arg.find('=');
        // Without its equals sign the argument is not echoed: it could be the access key.
        if (eq == std::string::npos || eq == 0) Fail("--set", "takes NAME=VALUE");
        const std::string_view name(arg.data(), eq);
        settings.Set(rtl::Utf8Decode(name), rtl::Utf8DecodeBytes(std::string_view(arg).substr(eq + 1)),
                     "--set " + std::string(name));
    }
    return settings;
}

} // namespace

const TSettings& Settings() { return gSettings; }

void SetSettings(const TSettings& Settings) { gSettings = Settings; }

} // namespace app

// Where the program finds its own files, and the window and the web stack as modules: the program
// links neither Qt nor libcurl nor cpp-httplib, finds its modules beside itself or in its
// installation, and says why a window command or a web query cannot run without its module while
// every other command runs on.
#include "RunExecutable.h"
#include "app/ProgramFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary folder, removed with everything in it at the end of the test.
struct TTempDir {
    std::string path;
    TTempDir() {
        std::string name = "/tmp/json-primer-test-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path = name;
    }
    ~TTempDir() { fs::remove_all(path); }
    // Writes a file (and its folders) under the folder; returns its path.
    std::string Put(const std::string& Relative, const std::string& Content = "") const {
        const fs::path file = fs::path(path) / Relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << Content;
        return file.string();
    }
    std::string Copy(const std::string& From, const std::string& Relative) const {
        const fs::path to = fs::path(path) / Relative;
        fs::create_directories(to.parent_path());
        fs::copy_file(From, to);
        return to.string();
    }
};

TEST(ProgramFiles, BesideTheProgramFirstThenTheInstalledFolder) {
    const TTempDir root;
    const std::string bin = root.path + "/bin/";
    fs::create_directories(bin);
    EXPECT_EQ(app::FindProgramFile(bin, "../share/json-primer", "data.db"), "");

    const std::string installed = root.Put("share/json-primer/data.db");
    EXPECT_EQ(app::FindProgramFile(bin, "../share/json-primer", "data.db"),
              bin + "../share/json-primer/data.db");
    EXPECT_TRUE(fs::equivalent(app::FindProgramFile(bin, "../share/json-primer", "data.db"), installed));
    // An absolute installed folder is taken as it is.
    EXPECT_EQ(app::FindProgramFile(bin, root.path + "/share/json-primer", "data.db"), installed);
    // A folder of that name is no file.
    root.Put("share/json-primer/data.db.d/x");
    EXPECT_EQ(app::FindProgramFile(bin, "../share/json-primer", "data.db.d"), "");

    // The build tree keeps the file beside the program, which wins.
    const std::string beside = root.Put("bin/data.db");
    EXPECT_EQ(app::FindProgramFile(bin, "../share/json-primer", "data.db"), beside);

    EXPECT_EQ(app::FindProgramFile("", "../share/json-primer", "data.db"), "");
    EXPECT_EQ(app::InstalledFolder("/usr/bin/", "../lib/x86_64-linux-gnu/json-primer"),
              "/usr/lib/x86_64-linux-gnu/json-primer");
}

std::string CommandOutput(const std::string& Command) {
    std::string out;
    if (std::FILE* p = popen(Command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(Modules, OnlyTheModulesLinkQtLibcurlAndCppHttplib) {
    const std::string program = CommandOutput("ldd '" JP_EXE "'");
    ASSERT_NE(program.find("libc.so"), std::string::npos) << program;
    for (const char* library : {"libQt", "libxcb", "libcurl", "libcpp-httplib", "libssl", "libcrypto"})
        EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
    const std::string web = CommandOutput("ldd '" JP_WEB_MODULE "'");
    EXPECT_NE(web.find("libcurl.so"), std::string::npos) << web;
    EXPECT_NE(web.find("libcpp-httplib.so"), std::string::npos) << web;
#ifdef JP_WITH_GUI
    const std::string window = CommandOutput("ldd '" JP_WINDOW_MODULE "'");
    EXPECT_NE(window.find("libQt6Widgets.so"), std::string::npos) << window;
#endif
}

// The modules take nothing from the program by name: what they need of it comes in the one table
// each is handed. None of the program's own (C++) symbols is among a module's undefined ones.
TEST(Modules, TakeNoSymbolFromTheProgram) {
    const auto symbols = [](const std::string& command) {
        std::set<std::string> names;
        std::istringstream lines(CommandOutput(command));
        for (std::string line; std::getline(lines, line);) {
            const std::string name = line.substr(line.find_last_of(' ') + 1);
            // A versioned name (_ZTISt9bad_alloc@GLIBCXX_3.4) is a system library's, copied into
            // the program by the linker.
            if (name.rfind("_Z", 0) == 0 && name.find('@') == std::string::npos) names.insert(name);
        }
        return names;
    };
    const std::set<std::string> program = symbols("nm -D --defined-only '" JP_EXE "'");
    std::vector<std::string> modules = {JP_WEB_MODULE};
#ifdef JP_WITH_GUI
    modules.push_back(JP_WINDOW_MODULE);
#endif
    for (const std::string& module : modules) {
        const std::set<std::string> needed = symbols("nm -D --undefined-only '" + module + "'");
        for (const std::string& name : needed) EXPECT_EQ(program.count(name), 0u) << module << ": " << name;
    }
}

// Without its web module (not installed, not a library, or its libcurl missing), a web query ends
// with the reason in the error report and serve-samples says it in one line; commands that make no
// query, the screens' other buttons included, never load the module.
TEST(WebModule, WithoutTheModuleTheWebQueriesSayWhy) {
    const TTempDir root;
    TRunOptions options;
    options.env = {{"LD_PRELOAD", std::nullopt}}; // nothing preloaded: libcurl is to be broken
    options.executable = root.Copy(JP_EXE, "bin/json-primer");
    const std::string doc = root.Put("doc.json", "[1]");
    const std::string notInstalled = "The web module is not installed (json-primer-web.so is neither beside "
                                     "the program nor in " +
                                     app::InstalledFolder(root.path + "/bin/", JP_MODULE_DIR_FROM_BIN) + ")";
    struct TCase {
        const char* Label;
        std::function<void()> Arrange;
        std::string Reason;
    };
    const TCase cases[] = {
        {"not installed", [] {}, notInstalled},
        {"no library", [&] { root.Put("bin/json-primer-web.so", "not a library"); },
         "The web module does not load: " + root.path + "/bin/json-primer-web.so: "},
        {"no libcurl",
         [&] {
             fs::remove(root.path + "/bin/json-primer-web.so");
             root.Copy(JP_WEB_MODULE, std::string("bin/") + JP_MODULE_DIR_FROM_BIN + "/json-primer-web.so");
             root.Put("curl/libcurl.so.4", "not a library");
             options.env.emplace_back("LD_LIBRARY_PATH", root.path + "/curl");
         },
         "The web module does not load: " + root.path + "/curl/libcurl.so.4: "},
        // Beside the program, so found first: a module of another build, even of the same version.
        {"another build", [&] { root.Copy(JP_OTHER_BUILD_MODULE, "bin/json-primer-web.so"); },
         "The web module " + root.path +
             "/bin/json-primer-web.so is of build 0.0.0+otherbuild, the program of "
             "build "},
    };
    for (const TCase& c : cases) {
        c.Arrange();
        // With a host of its own too: the module is needed either way.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"run", "weather"},
                                                     {"run", "ip", "--set", "IpLocationHost=127.0.0.1:9"}}) {
            const TRunResult r = RunJsonPrimer(args, options);
            EXPECT_EQ(r.status, 1) << c.Label;
            EXPECT_EQ(r.err, "") << c.Label;
            EXPECT_EQ(r.out.rfind("[error]\n" + c.Reason, 0), 0u) << c.Label << ": " << r.out;
            EXPECT_NE(r.out.find("\n[Memo1]\n"), std::string::npos) << c.Label << ": " << r.out;
        }
        const TRunResult serve = RunJsonPrimer({"serve-samples", "--port", "0"}, options);
        EXPECT_EQ(serve.status, 1) << c.Label;
        EXPECT_EQ(serve.out, "") << c.Label;
        EXPECT_EQ(serve.err.rfind("json-primer serve-samples: " + c.Reason, 0), 0u)
            << c.Label << ": " << serve.err;
        EXPECT_EQ(serve.err.find('\n'), serve.err.size() - 1) << c.Label << ": " << serve.err;

        TRunResult r = RunJsonPrimer({"validate", doc}, options);
        EXPECT_EQ(r.status, 0) << c.Label << ": " << r.err;
        // The main screen makes its HTTP client; only a query loads the module.
        r = RunJsonPrimer({"run", "parse"}, options);
        EXPECT_EQ(r.status, 0) << c.Label << ": " << r.out << r.err;
    }
}

TEST(WebModule, AnInstalledProgramFindsItsModuleFromItsOwnFolder) {
    const TTempDir root;
    TRunOptions options;
    options.executable = root.Copy(JP_EXE, "bin/json-primer");
    root.Copy(JP_WEB_MODULE, std::string("bin/") + JP_MODULE_DIR_FROM_BIN + "/json-primer-web.so");
    const TRunResult r = RunJsonPrimer({"run", "parcel", "--edit1", "73100987654321"}, options);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("[Memo1]\n{\"message\":\"ok\",\"nu\":\"73100987654321\",", 0), 0u) << r.out;
}

#ifdef JP_WITH_GUI

// The one line a window command says when it cannot run, and nothing else.
void ExpectOneLine(const TRunResult& r, const std::string& Start, const std::string& Label) {
    EXPECT_EQ(r.status, 1) << Label;
    EXPECT_EQ(r.out, "") << Label;
    EXPECT_EQ(r.err.rfind(Start, 0), 0u) << Label << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << Label << ": " << r.err;
    EXPECT_NE(r.err.find("; the walkthroughs run without one: json-primer run parse|"), std::string::npos)
        << r.err;
}

TEST(WindowModule, WithoutTheModuleOrQtTheWindowCommandsSayWhyInOneLine) {
    const TTempDir root;
    const std::string png = root.path + "/out.png";
    TRunOptions options;
    // Nothing preloaded: Qt is to be missing or broken here.
    options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"LD_PRELOAD", std::nullopt}};

    // The program alone, as on a machine where the window is not installed.
    options.executable = root.Copy(JP_EXE, "bin/json-primer");
    const std::string notInstalled =
        "the window is not installed (json-primer-window.so is neither beside the "
        "program nor in " +
        app::InstalledFolder(root.path + "/bin/", JP_MODULE_DIR_FROM_BIN) + ")";
    ExpectOneLine(RunJsonPrimer({}, options), "json-primer: " + notInstalled, "no module: window");
    ExpectOneLine(RunJsonPrimer({"screenshot", png}, options), "json-primer screenshot: " + notInstalled,
                  "no module: screenshot");
    EXPECT_FALSE(fs::exists(png));
    // Everything that draws nothing runs on.
    const std::string doc = root.Put("doc.json", "[1]");
    TRunResult r = RunJsonPrimer({"validate", doc}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, doc + ": valid\n");
    r = RunJsonPrimer({"run", "assemble"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"name\""), std::string::npos) << r.out;

    // A module that is no library.
    const std::string junk = root.Put("bin/json-primer-window.so", "not a library");
    ExpectOneLine(RunJsonPrimer({}, options), "json-primer: the window module does not load: " + junk + ": ",
                  "junk module");

    // The real module, but Qt's libraries broken: what the loader reports names the library.
    fs::remove(junk);
    root.Copy(JP_WINDOW_MODULE, "bin/json-primer-window.so");
    const std::string qt = root.Put("qt/libQt6Widgets.so.6", "not a library");
    root.Put("qt/libQt6Gui.so.6", "not a library");
    root.Put("qt/libQt6Core.so.6", "not a library");
    options.env.emplace_back("LD_LIBRARY_PATH", root.path + "/qt");
    ExpectOneLine(RunJsonPrimer({"screenshot", png}, options),
                  "json-primer screenshot: the window module does not load: " + root.path + "/qt/libQt6",
                  "no Qt");
    EXPECT_FALSE(fs::exists(png));
    r = RunJsonPrimer({"validate", doc}, options);
    EXPECT_EQ(r.status, 0) << r.err;

    // A module of another build: refused in one line, before any of its code runs.
    fs::remove(root.path + "/bin/json-primer-window.so");
    const std::string other = root.Copy(JP_OTHER_BUILD_MODULE, "bin/json-primer-window.so");
    ExpectOneLine(RunJsonPrimer({"screenshot", png}, options),
                  "json-primer screenshot: the window module " + other +
                      " is of build 0.0.0+otherbuild, the program of build ",
                  "another build");
}

TEST(WindowModule, AnInstalledProgramFindsItsModuleFromItsOwnFolder) {
    const TTempDir root;
    TRunOptions options;
    options.env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
    options.executable = root.Copy(JP_EXE, "bin/json-primer");
    root.Copy(JP_WINDOW_MODULE, std::string("bin/") + JP_MODULE_DIR_FROM_BIN + "/json-primer-window.so");
    const std::string png = root.path + "/out.png";
    const TRunResult r = RunJsonPrimer({"screenshot", "--click", "modify", png}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream file(png, std::ios::binary);
    std::string head(8, '\0');
    file.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1A\n");
}

#endif

} // namespace

// Where the program finds its own files, and the window as a module: the program links no Qt,
// finds its window module beside itself or in its installation, and says in one line why a window
// command cannot run without it while every other command runs on.
#include "RunExecutable.h"
#include "app/ProgramFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

#ifdef JP_WITH_GUI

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

TEST(WindowModule, OnlyTheModuleLinksQt) {
    const std::string program = CommandOutput("ldd '" JP_EXE "'");
    ASSERT_NE(program.find("libc.so"), std::string::npos) << program;
    EXPECT_EQ(program.find("libQt"), std::string::npos) << program;
    EXPECT_EQ(program.find("libxcb"), std::string::npos) << program;
    const std::string module = CommandOutput("ldd '" JP_WINDOW_MODULE "'");
    EXPECT_NE(module.find("libQt6Widgets.so"), std::string::npos) << module;
}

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

// The program's own files: the executable's folder and the places of an installation.
#include "app/ProgramFiles.h"

#include "app/Settings.h"
#include "rtl/Process.h"
#include "rtl/Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace app {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a folder or a failing stat does
// not.
bool IsFile(const std::string& Path) {
    struct stat st {};
    return stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An absolute Dir replaces ProgramDir. Otherwise the two are joined with no separator added, so
// ProgramDir must end in a slash.
std::string Join(const std::string& ProgramDir, std::string_view Dir) {
    if (!Dir.empty() && Dir.front() == '/') return std::string(Dir);
    return ProgramDir + std::string(Dir);
}

} // namespace

std::string FindProgramFile(const std::string& ProgramDir, std::string_view InstalledDir,
                            std::string_view Name) {
    // With no program folder, the bare name would be looked up in the current directory.
    if (ProgramDir.empty()) return "";
    for (std::string path :
         {ProgramDir + std::string(Name), Join(ProgramDir, InstalledDir) + "/" + std::string(Name)})
        if (IsFile(path)) return path;
    return "";
}

std::string InstalledFolder(const std::string& ProgramDir, std::string_view InstalledDir) {
    // Resolves the dots by text alone, so the folder need not exist: "/usr/bin/" with
    // "../share/json-primer" gives "/usr/share/json-primer".
    return std::filesystem::path(Join(ProgramDir, InstalledDir)).lexically_normal().string();
}

std::string SampleDatabasePath() {
    const std::string dir = rtl::ExecutableFolder();
    const std::string found = FindProgramFile(dir, InstalledDataDir(), "data.db");
    return !found.empty() ? found : dir + "data.db";
}

// The build defines both from the install layout (cmake/Install.cmake).
std::string_view InstalledDataDir() { return JP_DATA_DIR_FROM_BIN; }
std::string_view InstalledModuleDir() { return JP_MODULE_DIR_FROM_BIN; }
std::string_view InstalledExamplesDir() { return JP_EXAMPLES_DIR_FROM_BIN; }

rtl::String DatabaseFrom(const TSettings& Settings) {
    rtl::String database = Settings.Value(TSetting::Database);
    // A setting of nothing but blanks counts as empty; any other value is returned untrimmed.
    if (rtl::Trim(database).empty()) return rtl::Utf8Decode(SampleDatabasePath());
    return database;
}

} // namespace app

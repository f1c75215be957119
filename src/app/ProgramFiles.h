// Where the program finds its own files: beside the executable in the build tree, or in the folders
// of an installation (the sample database in share/json-primer, the window module in
// lib/json-primer), reached from the executable's folder so that an installation can be moved.
#pragma once

#include "rtl/Strings.h"

#include <string>
#include <string_view>

namespace app {

class TSettings;

// The first of ProgramDir + Name and ProgramDir + InstalledDir + "/" + Name that exists, or empty.
// InstalledDir is the installation's folder for the file as seen from the executable's folder
// ("../share/json-primer"), or an absolute path.
std::string FindProgramFile(const std::string& ProgramDir, std::string_view InstalledDir,
                            std::string_view Name);

// InstalledDir as a folder of this installation, for messages: "/usr/share/json-primer".
std::string InstalledFolder(const std::string& ProgramDir, std::string_view InstalledDir);

// The sample database the setting Database means when empty: data.db beside the executable or in
// the installation's data folder; when neither exists, the path beside the executable (which
// the error then names).
std::string SampleDatabasePath();

// The database the setting Database names, or the sample database when the setting is empty:
// what the dataset screen (given it by CreateForms) and table2json read.
rtl::String DatabaseFrom(const TSettings& Settings);

// The installation's folders as seen from the executable's folder.
std::string_view InstalledDataDir();
std::string_view InstalledModuleDir();
std::string_view InstalledExamplesDir();

} // namespace app

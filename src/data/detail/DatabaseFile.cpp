// The check every file back end makes before opening its file.
#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/Driver.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <sys/stat.h>

namespace data::detail {

void CheckDatabaseFile(const String& path) {
    const std::string file = rtl::Utf8EncodeBytes(path);
    struct stat st {};
    // The empty path is tested first and any failure of stat counts as missing. Since stat follows
    // symbolic links, a link to a regular file passes and a dangling link is reported as missing.
    if (file.empty() || ::stat(file.c_str(), &st) != 0)
        throw EDatabaseError(rtl::Format(SDatabaseMissing, {path}), u"stat");
    if (S_ISREG(st.st_mode)) return;
    // A file has exactly one of these types, so the order of the tests does not matter; character
    // and block devices share one word.
    const char16_t* kind = S_ISDIR(st.st_mode)                          ? SKindDirectory
                           : S_ISFIFO(st.st_mode)                       ? SKindFifo
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? SKindDevice
                           : S_ISSOCK(st.st_mode)                       ? SKindSocket
                                                                        : SKindOther;
    throw EDatabaseError(rtl::Format(SDatabaseNotAFile, {path, kind}), u"stat");
}

} // namespace data::detail

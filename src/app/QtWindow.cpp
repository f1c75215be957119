// The window module (json-primer-window.so), the one part of the program that links Qt and libxcb:
// the check that a display opens, the Qt platform the screens run on, and the screen images. The
// program drives the screens itself and hands the module its code for the controls, one table
// (ui::TControlServices); the module takes nothing else from the program.
#include "app/Commands.h"
#include "app/Translations.h"
#include "ui/qt/QtPlatform.h"

#include <QDir>
#include <QLibraryInfo>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace app {

namespace {

std::string Env(const char* Name) {
    const char* v = std::getenv(Name);
    return v != nullptr ? v : "";
}

// An X server at DISPLAY accepts us (the connection is made and closed again).
bool XDisplayOpens() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

// A Wayland compositor listens at WAYLAND_DISPLAY (a socket path, absolute or under
// XDG_RUNTIME_DIR).
bool WaylandDisplayOpens() {
    const std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty()) return false;
    const std::string path = name[0] == '/' ? name : Env("XDG_RUNTIME_DIR") + "/" + name;
    if (path[0] != '/') return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

bool HasWaylandPlugin() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Whether the toolkit's platform will open. QT_QPA_PLATFORM, when set, lists the platforms the
// toolkit tries in turn; otherwise the platforms that open are set there, so that the toolkit
// tries exactly those. False with the one line that says why.
bool DisplayOpens(std::string& Why) {
    const std::string forced = Env("QT_QPA_PLATFORM");
    if (!forced.empty()) {
        size_t start = 0;
        while (start <= forced.size()) {
            const size_t end = std::min(forced.find(';', start), forced.size());
            const std::string entry = forced.substr(start, end - start);
            const std::string platform = entry.substr(0, entry.find(':'));
            if (platform == "xcb") {
                if (XDisplayOpens()) return true;
            } else if (platform.rfind("wayland", 0) == 0) {
                if (WaylandDisplayOpens()) return true;
            } else if (!platform.empty()) {
                return true; // offscreen, vnc, eglfs, ...: nothing this program can check first
            }
            start = end + 1;
        }
        Why = "cannot open a display for QT_QPA_PLATFORM=" + forced;
        return false;
    }
    const std::string display = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    if (display.empty() && wayland.empty()) {
        Why = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    std::vector<std::string> usable;
    if (!display.empty() && XDisplayOpens()) usable.push_back("xcb");
    if (!wayland.empty() && WaylandDisplayOpens() && HasWaylandPlugin())
        usable.insert(Env("XDG_SESSION_TYPE") == "wayland" ? usable.begin() : usable.end(), "wayland");
    if (usable.empty()) {
        Why = "cannot open the display";
        if (!display.empty()) Why += " DISPLAY=" + display;
        if (!display.empty() && !wayland.empty()) Why += " or";
        if (!wayland.empty()) Why += " WAYLAND_DISPLAY=" + wayland;
        return false;
    }
    std::string list;
    for (const std::string& p : usable) list += (list.empty() ? "" : ";") + p;
    setenv("QT_QPA_PLATFORM", list.c_str(), 1);
    return true;
}

// The arguments the QApplication keeps for its life.
int gArgc = 1;
char gName[] = "json-primer";
char* gArgv[] = {gName, nullptr};

const ui::TControlServices* gServices = nullptr;

std::unique_ptr<ui::TPlatform> NewPlatform(bool Offscreen, std::u16string_view Language,
                                           ui::TEventListener Listener) {
    auto platform = std::make_unique<ui::qt::TQtPlatform>(gArgc, gArgv, *gServices);
    platform->SetOffscreen(Offscreen);
    platform->SetTranslation(WindowTranslation(Language));
    if (Listener) platform->SetEventListener(std::move(Listener));
    return platform;
}

bool SaveFormImage(ui::TPlatform& Platform, ui::TForm& Form, const std::string& Path) {
    return static_cast<ui::qt::TQtPlatform&>(Platform).SaveFormImage(Form, Path);
}

const TWindowModule kQtWindowModule{DisplayOpens, NewPlatform, SaveFormImage};

} // namespace

} // namespace app

// The module's entry points, which the program looks up by name once it has loaded the module.
extern "C" const char* JsonPrimerWindowBuild() { return JP_BUILD_ID; }
extern "C" const app::TWindowModule* JsonPrimerWindowModule(const ui::TControlServices* Host) {
    app::gServices = Host;
    return &app::kQtWindowModule;
}

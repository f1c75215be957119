// `serve-samples`: the bundled sample service on its own, for trying the queries' hosts by hand
// or pointing another program at it, until interrupted.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "rtl/Utf8.h"
#include "web/HttpClient.h"
#include "web/SampleService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace app {

namespace {

// A port number, 0 (a free one) to 65535; absent for anything else.
std::optional<uint16_t> ParsePort(const std::string& Text) {
    if (Text.empty() || Text.size() > 5) return std::nullopt;
    uint32_t n = 0;
    for (const char c : Text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > 65535) return std::nullopt;
    return static_cast<uint16_t>(n);
}

// Why the port cannot be had ("Address already in use"), found by binding it once more the way
// the service does; empty when that now succeeds. The service's own error carries no reason.
std::string WhyPortRefused(uint16_t Port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::strerror(errno);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string why;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0)
        why = std::strerror(errno);
    close(fd);
    return why;
}

} // namespace

int ServeSamplesMain(const TArgs& Args, const TServeSamplesOptions& Options) {
    uint16_t port = 0;
    if (const std::optional<std::string>& text = Options.Port) {
        const std::optional<uint16_t> parsed = ParsePort(*text);
        if (!parsed) return Args.UsageError("--port takes a number from 0 to 65535, not '" + *text + "'");
        port = *parsed;
    }
    try {
        web::RunSampleServiceUntilInterrupted(port, [](const rtl::String& Address) {
            WriteUtf8(stdout, Address);
            Write(stdout, "\n");
            // Whoever started us waits for this line before sending a request.
            std::fflush(stdout);
        });
    } catch (const web::EWebModuleException& e) {
        // No port was tried: the reason is the module's alone.
        Args.Error(rtl::Utf8Encode(e.Message()));
        return kExitFailed;
    } catch (const web::EHTTPException& e) {
        std::string message = rtl::Utf8Encode(e.Message());
        if (const std::string why = WhyPortRefused(port); !why.empty()) message += ": " + why;
        Args.Error(message);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace app

// The sample service's HTTP server in the web module, over cpp-httplib.
#include "web/HttpClient.h"
#include "web/WebMessages.h"
#include "web/engine/Engines.h"
#include "web/engine/Host.h"
#include "web/engine/SampleData.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace web::engine {

namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";

void Answer(const httplib::Request& req, httplib::Response& res) {
    // The IP query's path begins with two slashes; one or more lead to the same record.
    const std::string_view path = req.path;
    const size_t start = path.find_first_not_of('/');
    if ((start == 1 || start == 2) && path.substr(start) == "service/getIpInfo.php") {
        res.set_content(IpLocationAnswer(req.get_param_value("ip")), kJsonType);
    } else if (path == "/telematics/v3/weather") {
        res.set_content(WeatherAnswer(req.get_param_value("location")), kJsonType);
    } else if (path == "/query") {
        res.set_content(ParcelAnswer(req.get_param_value("type"), req.get_param_value("postid")), kJsonType);
    } else {
        res.status = 404;
        res.set_content(R"({"error":"no such path"})", kJsonType);
        return;
    }
    res.status = 200;
}

using TClock = std::chrono::steady_clock;

// Each request must arrive whole within this time, however slowly its bytes come.
constexpr auto kRequestDeadline = std::chrono::seconds(5);
// How long a connection may wait idle for its next request.
constexpr auto kKeepAlive = std::chrono::seconds(1);
// How long an answer may take to leave.
constexpr auto kWriteTimeout = std::chrono::seconds(5);
// Waits are cut into slices this long, so that a stop is seen at once.
constexpr int kSliceMs = 50;
// Connections served at the same time; more wait in the listening socket's queue.
constexpr size_t kWorkers = 64;

// One connection's socket as the library's stream: reads end at the request's deadline and
// every wait ends when the server stops.
class TDeadlineStream final : public httplib::Stream {
public:
    TDeadlineStream(int sock, const std::atomic<bool>& stopping) : FSock(sock), FStopping(stopping) {}

    void SetDeadline(TClock::time_point deadline) noexcept { FDeadline = deadline; }

    // Waits for the events until the time; false at the time, on a stop or an error.
    bool Wait(short events, TClock::time_point until) const {
        for (;;) {
            if (FStopping) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
            if (left <= 0) return false;
            pollfd p{FSock, events, 0};
            const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
            if (rc > 0) return true;
            if (rc < 0 && errno != EINTR) return false;
        }
    }

    bool is_readable() const override { return Wait(POLLIN, FDeadline); }
    bool is_writable() const override { return Wait(POLLOUT, TClock::now() + kWriteTimeout); }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        ssize_t n;
        do n = ::recv(FSock, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do n = ::send(FSock, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    int socket() const override { return FSock; }

private:
    void Address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        ip.clear();
        port = 0;
        if ((remote ? ::getpeername(FSock, reinterpret_cast<sockaddr*>(&a), &len)
                    : ::getsockname(FSock, reinterpret_cast<sockaddr*>(&a), &len)) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int FSock;
    const std::atomic<bool>& FStopping;
    TClock::time_point FDeadline = TClock::now() + kRequestDeadline;
};

// The library's server with its connection handling replaced: a deadline for each request, an
// idle wait between requests, and every connection let go as soon as the server stops. The
// library's own reads only time out between two bytes, so a client sending a byte now and then
// would hold a worker for ever, and a stop would wait for it.
class TDeadlineServer final : public httplib::Server {
public:
    void Stopping() noexcept { FStopping = true; }
    void Restarting() noexcept { FStopping = false; }

private:
    bool process_and_close_socket(int sock) override {
        TDeadlineStream stream(sock, FStopping);
        bool ok = true;
        for (size_t served = 0; served < keep_alive_max_count_; ++served) {
            if (served > 0 && !stream.Wait(POLLIN, TClock::now() + kKeepAlive)) break;
            stream.SetDeadline(TClock::now() + kRequestDeadline);
            bool closed = false;
            ok = process_request(stream, served + 1 == keep_alive_max_count_ || FStopping, closed, nullptr);
            if (!ok || closed || FStopping) break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    std::atomic<bool> FStopping{false};
};

class THttplibSampleServer final : public ISampleServer {
public:
    THttplibSampleServer();
    ~THttplibSampleServer() override { Stop(); }
    THttplibSampleServer(const THttplibSampleServer&) = delete;
    THttplibSampleServer& operator=(const THttplibSampleServer&) = delete;

    void Start(uint16_t Port) override;
    void Stop() override;
    bool Running() const noexcept override { return FThread.joinable(); }
    uint16_t Port() const noexcept override { return FPort; }

private:
    TDeadlineServer FServer;
    std::thread FThread;
    uint16_t FPort = 0;
    std::atomic<bool> FFinished{false};
};

THttplibSampleServer::THttplibSampleServer() {
    httplib::Server& s = FServer;
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    s.Get(".*", Answer);
    // Headers and body go out in separate writes; without this the second waits for an ACK.
    s.set_tcp_nodelay(true);
    // The library's default lets a second server share a port in use (SO_REUSEPORT); a port
    // asked for by number must be ours alone, or the start fails.
    s.set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

void THttplibSampleServer::Start(uint16_t Port) {
    if (FThread.joinable()) return;
    int bound = -1;
    if (Port == 0)
        bound = FServer.bind_to_any_port("127.0.0.1");
    else if (FServer.bind_to_port("127.0.0.1", Port))
        bound = Port;
    if (bound <= 0) RaiseHttpError(Format(messages::SampleServiceCannotListen, {int{Port}}));
    FPort = static_cast<uint16_t>(bound);
    // The socket listens from here on, so requests made as soon as Start returns wait in its queue.
    FFinished = false;
    FServer.Restarting();
    FThread = std::thread([this] {
        FServer.listen_after_bind();
        FFinished = true;
    });
}

void THttplibSampleServer::Stop() {
    if (!FThread.joinable()) return;
    // stop() before the thread has entered its loop would be missed; wait until it has (or has
    // already left it).
    while (!FServer.is_running() && !FFinished) std::this_thread::yield();
    FServer.Stopping();
    FServer.stop();
    FThread.join();
}

} // namespace

std::unique_ptr<ISampleServer> NewSampleServer() { return std::make_unique<THttplibSampleServer>(); }

} // namespace web::engine

// A test HTTP server on 127.0.0.1 at a free port: answers every GET with what the test set last,
// and records each request as it arrived (target, headers) for the test to read.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testweb {

struct TReceived {
    std::string Target; // path and query exactly as on the request line
    std::string Version;
    httplib::Headers Headers;

    std::string Header(const std::string& Name) const {
        auto it = Headers.find(Name);
        return it != Headers.end() ? it->second : std::string();
    }
    bool HasHeader(const std::string& Name) const { return Headers.find(Name) != Headers.end(); }
};

// A port of 127.0.0.1 held by a plain socket for the test's life: listening (the port is in
// use) or not (connections to it are refused).
class TReservedPort {
public:
    explicit TReservedPort(bool Listen) {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &size) != 0 ||
            (Listen && listen(FSocket, 1) != 0))
            throw std::runtime_error("no loopback port");
        FPort = ntohs(addr.sin_port);
    }
    ~TReservedPort() { close(FSocket); }
    TReservedPort(const TReservedPort&) = delete;
    TReservedPort& operator=(const TReservedPort&) = delete;

    uint16_t Port() const { return FPort; }

private:
    int FSocket = -1;
    uint16_t FPort = 0;
};

class TLoopbackServer {
public:
    using THandler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TLoopbackServer() {
        FServer.new_task_queue = [] { return new httplib::ThreadPool(2); };
        FServer.set_keep_alive_timeout(1); // an idle client connection holds the server's end
        FServer.set_tcp_nodelay(true);

        FServer.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            THandler handler;
            {
                const std::lock_guard<std::mutex> lock(FMutex);
                FReceived.push_back({req.target, req.version, req.headers});
                handler = FHandler;
            }
            if (handler) handler(req, res);
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running()) std::this_thread::yield();
    }
    ~TLoopbackServer() {
        Release();
        FServer.stop();
        FThread.join();
    }
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    std::u16string Url16() const {
        const std::string u = Url();
        return std::u16string(u.begin(), u.end());
    }

    void Handle(THandler Handler) {
        const std::lock_guard<std::mutex> lock(FMutex);
        FHandler = std::move(Handler);
    }
    // Every request gets this status, body and Content-Type (none when empty).
    void Reply(int Status, std::string Body, std::string ContentType = "application/json;charset=utf-8") {
        Handle([=](const httplib::Request&, httplib::Response& res) {
            res.status = Status;
            res.body = Body;
            if (!ContentType.empty()) res.set_header("Content-Type", ContentType);
        });
    }
    // Every request waits, unanswered, until Release (or the server's end).
    void Stall() {
        Handle([this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(FMutex);
            FReleaseSeen.wait(lock, [this] { return FReleased; });
            res.status = 200;
        });
    }
    void Release() {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FReleased = true;
        }
        FReleaseSeen.notify_all();
    }

    std::vector<TReceived> Received() const {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FReceived;
    }

private:
    httplib::Server FServer;
    int FPort = -1;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FReleaseSeen;
    bool FReleased = false;
    THandler FHandler;
    std::vector<TReceived> FReceived;
};

} // namespace testweb

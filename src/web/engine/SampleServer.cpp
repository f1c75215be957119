// The sample service's HTTP server in the web module, over cpp-httplib.
#include "web/HttpClient.h"
#include "web/WebMessages.h"
#include "web/engine/Engines.h"
#include "web/engine/Host.h"
#include "web/engine/SampleData.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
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
    httplib::Server FServer;
    std::thread FThread;
    uint16_t FPort = 0;
    std::atomic<bool> FFinished{false};
};

THttplibSampleServer::THttplibSampleServer() {
    httplib::Server& s = FServer;
    // A handful of threads is plenty for one program's queries.
    s.new_task_queue = [] { return new httplib::ThreadPool(4); };
    s.Get(".*", Answer);
    // A client's idle connection holds Stop up to this long; one click's requests come together.
    s.set_keep_alive_timeout(1);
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
    FServer.stop();
    FThread.join();
}

} // namespace

std::unique_ptr<ISampleServer> NewSampleServer() { return std::make_unique<THttplibSampleServer>(); }

} // namespace web::engine

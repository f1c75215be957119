// The sample service over cpp-httplib, and the loop that runs it until the process is interrupted.
#include "web/SampleService.h"

#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "web/HttpClient.h"
#include "web/WebMessages.h"
#include "web/detail/SampleData.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace web {

namespace {

constexpr const char* kJsonType = "application/json;charset=UTF-8";

void Answer(const httplib::Request& req, httplib::Response& res) {
    // The IP query's path begins with two slashes; one or more lead to the same record.
    const std::string_view path = req.path;
    const size_t start = path.find_first_not_of('/');
    if ((start == 1 || start == 2) && path.substr(start) == "service/getIpInfo.php") {
        res.set_content(detail::IpLocationAnswer(req.get_param_value("ip")), kJsonType);
    } else if (path == "/telematics/v3/weather") {
        res.set_content(detail::WeatherAnswer(req.get_param_value("location")), kJsonType);
    } else if (path == "/query") {
        res.set_content(detail::ParcelAnswer(req.get_param_value("type"), req.get_param_value("postid")),
                        kJsonType);
    } else {
        res.status = 404;
        res.set_content(R"({"error":"no such path"})", kJsonType);
        return;
    }
    res.status = 200;
}

} // namespace

struct TSampleService::TImpl {
    httplib::Server Server;
    std::thread Thread;
    uint16_t Port = 0;
    std::atomic<bool> Finished{false};
    std::mutex Lock; // Start and Stop may come from different threads
};

TSampleService::TSampleService() : FImpl(std::make_unique<TImpl>()) {
    httplib::Server& s = FImpl->Server;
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

TSampleService::~TSampleService() { Stop(); }

void TSampleService::Start(uint16_t Port) {
    const std::lock_guard<std::mutex> guard(FImpl->Lock);
    if (FImpl->Thread.joinable()) return;
    httplib::Server& s = FImpl->Server;
    int bound = -1;
    if (Port == 0)
        bound = s.bind_to_any_port("127.0.0.1");
    else if (s.bind_to_port("127.0.0.1", Port))
        bound = Port;
    if (bound <= 0) throw EHTTPException(rtl::Format(messages::SampleServiceCannotListen, {int{Port}}));
    FImpl->Port = static_cast<uint16_t>(bound);
    // The socket listens from here on, so requests made as soon as Start returns wait in its queue.
    FImpl->Finished = false;
    FImpl->Thread = std::thread([impl = FImpl.get()] {
        impl->Server.listen_after_bind();
        impl->Finished = true;
    });
}

void TSampleService::Stop() {
    const std::lock_guard<std::mutex> guard(FImpl->Lock);
    if (!FImpl->Thread.joinable()) return;
    // stop() before the thread has entered its loop would be missed; wait until it has (or has
    // already left it).
    while (!FImpl->Server.is_running() && !FImpl->Finished) std::this_thread::yield();
    FImpl->Server.stop();
    FImpl->Thread.join();
}

bool TSampleService::Running() const noexcept { return FImpl->Thread.joinable(); }

uint16_t TSampleService::Port() const noexcept { return FImpl->Port; }

String TSampleService::BaseURL() const { return u"http://127.0.0.1:" + rtl::IntToStr(FImpl->Port); }

TSampleService& TSampleService::Shared() {
    static TSampleService service;
    static std::once_flag started;
    std::call_once(started, [] { service.Start(); });
    return service;
}

int RunSampleServiceUntilInterrupted(uint16_t Port,
                                     const std::function<void(const String& Address)>& OnListening) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t previous;
    // Blocked before the service's threads start, so they inherit it and sigwait below takes the
    // signal instead of its default action ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    struct TRestoreMask {
        const sigset_t& Mask;
        ~TRestoreMask() { pthread_sigmask(SIG_SETMASK, &Mask, nullptr); }
    } restore{previous};

    TSampleService service;
    service.Start(Port);
    if (OnListening) OnListening(service.BaseURL());
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
    return signal;
}

} // namespace web

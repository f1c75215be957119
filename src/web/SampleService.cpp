// The sample service as the program sees it: the web module's server made on first start, and the
// loop that runs a service until the process is interrupted.
#include "web/SampleService.h"

#include "rtl/IntConv.h"
#include "web/WebBackend.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>

namespace web {

struct TSampleService::TImpl {
    std::mutex Lock; // Start and Stop may come from different threads
    std::unique_ptr<ISampleServer> Server;
};

TSampleService::TSampleService() : FImpl(std::make_unique<TImpl>()) {}

TSampleService::~TSampleService() { Stop(); }

void TSampleService::Start(uint16_t Port) {
    const std::lock_guard<std::mutex> guard(FImpl->Lock);
    if (!FImpl->Server) FImpl->Server = WebBackend().NewSampleServer();
    FImpl->Server->Start(Port);
}

void TSampleService::Stop() {
    const std::lock_guard<std::mutex> guard(FImpl->Lock);
    if (FImpl->Server) FImpl->Server->Stop();
}

bool TSampleService::Running() const noexcept { return FImpl->Server && FImpl->Server->Running(); }

uint16_t TSampleService::Port() const noexcept { return FImpl->Server ? FImpl->Server->Port() : 0; }

String TSampleService::BaseURL() const { return u"http://127.0.0.1:" + rtl::IntToStr(Port()); }

TSampleService& TSampleService::Shared() {
    // The module first: the service, made after it, is then stopped at exit before the module's
    // own static objects (and the TLS library's clean-up) go.
    WebBackend();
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

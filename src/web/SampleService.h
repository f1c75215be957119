// The bundled sample service: a small HTTP server on 127.0.0.1 that answers the three web
// queries' paths with sample records, so every query works without a network. The server itself
// is in the web module, loaded when a service first starts.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace web {

using rtl::String;

// Answers, with Content-Type "application/json;charset=UTF-8":
//   /service/getIpInfo.php?ip=A (also with the path's leading "//"): the location of A;
//   /telematics/v3/weather?location=L&output=json&ak=K: the weather of L (any key is accepted);
//   /query?type=T&postid=N: the tracking events of parcel N;
// and 404 with a JSON error for any other path. See engine/SampleData.h for the records.
class TSampleService {
public:
    TSampleService();
    // Stops the service if it runs.
    ~TSampleService();
    TSampleService(const TSampleService&) = delete;
    TSampleService& operator=(const TSampleService&) = delete;

    // Listens on 127.0.0.1 at Port (0: a free port the system picks) and answers on threads of
    // its own until Stop. Raises EHTTPException when the port cannot be had, EWebModuleException
    // when the web module cannot be had. Requests sent after Start returns are answered.
    void Start(uint16_t Port = 0);
    // Waits for the requests being answered, then closes the port.
    void Stop();

    bool Running() const noexcept;
    uint16_t Port() const noexcept;
    // "http://127.0.0.1:PORT", what a host setting would hold to reach this service.
    String BaseURL() const;

    // The program's own service, started on a free port by the first call, stopped at exit.
    static TSampleService& Shared();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Runs a sample service on Port (0: a free port) until the process receives SIGINT or SIGTERM,
// then stops it and returns the signal's number. OnListening hears the address
// ("http://127.0.0.1:PORT") once requests are answered. The two signals are blocked in the
// calling thread (and so in the service's threads) while it runs, and unblocked again after;
// other threads the process started before must block them too. Raises EHTTPException when the
// port cannot be had, EWebModuleException when the web module cannot be had.
int RunSampleServiceUntilInterrupted(uint16_t Port,
                                     const std::function<void(const String& Address)>& OnListening);

} // namespace web

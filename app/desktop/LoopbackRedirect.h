#pragma once

// The end of the browser sign-in: a listener on 127.0.0.1 and a free port that takes the identity
// service's redirect, answers the browser with a short page, and hands the query to the sign-in.
// Connections are served side by side and an idle one is dropped quickly, so connections that never
// send a request cannot hold the real redirect back.

#include "vt/cancellation.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <string>

namespace Vantrel::Identity::detail {

class LoopbackRedirectListener {
public:
    // Listens at once; InvalidOperationException when no port can be had. Only an answer that carries
    // this sign-in's state ends the wait; any other request to the path gets an error page, so a page
    // or process that guesses the port cannot break the sign-in.
    LoopbackRedirectListener(std::string path, std::string state);
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    int Port() const;
    // The query parameters of the first request to the path with this sign-in's state that carries
    // "code" or "error".
    // Canceling the token ends the wait as canceled.
    vt::Task<std::map<std::string, std::string>> WaitAsync(vt::CancellationToken cancellation);
    // Stops listening and joins the listener's thread; idempotent.
    void Stop();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace Vantrel::Identity::detail

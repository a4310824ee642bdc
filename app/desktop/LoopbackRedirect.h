#pragma once

// The end of the browser sign-in: a listener on 127.0.0.1 and a free port that takes the identity
// service's redirect, hands the query to the sign-in, and answers the browser with a short page that
// says how the sign-in ended.
// Connections are served side by side and an idle one is dropped quickly, so connections that never
// send a request cannot hold the real redirect back.

#include "vt/cancellation.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <string>

namespace Vantrel::Identity::detail {

// The browser's answer: its query parameters, and whether any of them came more than once (the answer
// then is no well-formed one, and which of the values is meant cannot be told).
struct RedirectAnswer {
    std::map<std::string, std::string> Parameters;
    bool RepeatsParameter = false;
};

// How the sign-in ended with the browser's answer, as the page in the browser says.
enum class SignInOutcome {
    // Signed in.
    Finished,
    // The identity service did not let the account in.
    Denied,
    // The identity service refused the code, or could not be reached.
    Failed,
    // This program did not use the answer (it failed a check).
    Refused,
};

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
    // The first request to the path with this sign-in's state that carries "code" or "error".
    // Canceling the token ends the wait as canceled. A request too long to be read is answered with a
    // page saying it was not used, and the wait goes on: its state cannot be read.
    vt::Task<RedirectAnswer> WaitAsync(vt::CancellationToken cancellation);
    // Says in the browser how the sign-in ended with the answer: the browser's request is answered only
    // once this is known (or after a while, with a page that says to look in the app). The sentence is
    // shown under the outcome's heading; none for a finished sign-in.
    void Finish(SignInOutcome outcome, std::string sentence = {});
    // Stops listening and joins the listener's thread; idempotent. A browser still waiting is told the
    // sign-in was stopped, unless Finish has said how it ended.
    void Stop();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace Vantrel::Identity::detail

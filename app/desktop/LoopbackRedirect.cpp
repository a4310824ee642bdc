#include "LoopbackRedirect.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>

namespace Vantrel::Identity::detail {

namespace {

constexpr const char* PageStart =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Carrowen</title></head>"
    "<body style=\"font-family:sans-serif\">";
constexpr const char* PageEnd = "</body></html>";
constexpr const char* CloseLine = "<p>You can close this window and return to the app.</p>";

constexpr const char* ForeignPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Carrowen</title></head>"
    "<body style=\"font-family:sans-serif\"><p>This answer does not belong to the sign-in that is waiting, "
    "so it was not used. Finish signing in from the browser window the app opened.</p></body></html>";

// A request whose address is longer than the listener reads (its request line past 8 KiB): the listener
// cannot read its state, so it cannot be this sign-in's answer as far as anyone can tell. Any program on
// this machine may send one; the sign-in goes on waiting for its own.
constexpr const char* TooLongSentence =
    "The browser's answer was longer than the sign-in reads, so it was not used. If the app is still "
    "waiting for this sign-in, cancel it there and sign in again.";

// The browser waits this long for the sign-in to use its answer (the token request and the checks of
// who signed in); past it, the page sends the user to the app.
constexpr auto OutcomeWaitLimit = std::chrono::seconds(100);

std::string Page(std::string_view heading, std::string_view sentence) {
    std::string page = PageStart;
    // The sentence comes from the identity service in part (its description of a refusal): shown as text.
    page += "<p><strong>" + vt::text::HtmlEncode(heading) + "</strong></p>";
    if (!sentence.empty()) page += "<p>" + vt::text::HtmlEncode(sentence) + "</p>";
    return page + CloseLine + PageEnd;
}

std::string_view Heading(SignInOutcome outcome) {
    switch (outcome) {
    case SignInOutcome::Finished:
        return "Sign-in finished.";
    case SignInOutcome::Denied:
        return "Sign-in denied.";
    case SignInOutcome::Failed:
        return "Sign-in failed.";
    case SignInOutcome::Refused:
        return "Sign-in refused.";
    }
    return "Sign-in failed.";
}

// Connections are served by this many threads at once; a connection that sends nothing is closed after
// the read time-out, so idle connections (a browser's speculative ones, or a flood) cannot starve the
// redirect.
constexpr size_t ServingThreads = 32;
constexpr int ReadTimeoutMilliseconds = 300;

} // namespace

struct LoopbackRedirectListener::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string path;
    std::string state;
    std::atomic<bool> stopped{false};
    std::mutex gate;
    // Continuations run on the pool, never on the server's own thread, which Stop joins.
    vt::TaskCompletionSource<RedirectAnswer> reply{vt::TaskCreationOptions::RunContinuationsAsynchronously};
    // The page that says how the sign-in ended; the browser's request waits for it.
    std::mutex outcomeGate;
    std::condition_variable outcomeKnown;
    std::optional<std::string> outcomePage;

    void SetOutcome(std::string page) {
        {
            std::scoped_lock lock(outcomeGate);
            if (outcomePage) return;
            outcomePage = std::move(page);
        }
        outcomeKnown.notify_all();
    }
};

LoopbackRedirectListener::LoopbackRedirectListener(std::string path, std::string state)
    : m_impl(std::make_shared<Impl>()) {
    m_impl->path = path.empty() ? "/" : std::move(path);
    m_impl->state = std::move(state);
    auto* impl = m_impl.get();
    impl->server.Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
        if (request.path != impl->path || (!request.has_param("code") && !request.has_param("error"))) {
            response.status = 404;
            response.set_content("Not found.", "text/plain");
            return;
        }
        // Any one of the answer's "state" values being this sign-in's makes it this sign-in's answer:
        // one with a parameter repeated is then refused by the sign-in, not taken for a stranger's.
        const auto states = request.params.equal_range("state");
        if (std::none_of(states.first, states.second,
                         [&](const auto& p) { return p.second == impl->state; })) {
            response.status = 400;
            response.set_content(ForeignPage, "text/html; charset=utf-8");
            return;
        }
        RedirectAnswer answer;
        for (const auto& [name, value] : request.params)
            if (!answer.Parameters.emplace(name, value).second) answer.RepeatsParameter = true;
        impl->reply.TrySetResult(std::move(answer));
        std::unique_lock lock(impl->outcomeGate);
        impl->outcomeKnown.wait_for(lock, OutcomeWaitLimit, [impl] { return impl->outcomePage.has_value(); });
        response.set_content(
            impl->outcomePage.value_or(Page("The sign-in is taking longer than it should.",
                                            "Return to the app to see whether it finished.")),
            "text/html; charset=utf-8");
    });
    // A request too long to be read is answered with a page that says it was not used, and the wait goes
    // on: its state cannot be read, and a request without this sign-in's state never ends the sign-in,
    // whatever its size.
    impl->server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status != 414) return;
        response.set_content(Page(Heading(SignInOutcome::Refused), TooLongSentence),
                             "text/html; charset=utf-8");
    });
    // The browser's connection is not kept: one answer is all the listener gives. The server waits for
    // a connection's first request only as long as the keep-alive timeout, so it cannot be zero: a
    // browser that connects first and writes a moment later would be hung up on.
    impl->server.set_keep_alive_max_count(1);
    impl->server.set_keep_alive_timeout(1);
    impl->server.set_read_timeout(0, ReadTimeoutMilliseconds * 1000);
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(ServingThreads); };
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0)
        throw vt::InvalidOperationException("No port on 127.0.0.1 was free for the sign-in's redirect.");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // A stop issued before the accept loop runs would be missed; this waits for a thread, not for time.
    while (!impl->server.is_running() && impl->thread.joinable() && !impl->stopped)
        std::this_thread::yield();
}

LoopbackRedirectListener::~LoopbackRedirectListener() {
    Stop();
}

int LoopbackRedirectListener::Port() const {
    return m_impl->port;
}

vt::Task<RedirectAnswer> LoopbackRedirectListener::WaitAsync(vt::CancellationToken cancellation) {
    auto impl = m_impl;
    auto registration =
        cancellation.Register([impl, cancellation] { impl->reply.TrySetCanceled(cancellation); });
    auto answer = co_await impl->reply.Task();
    co_return answer;
}

void LoopbackRedirectListener::Finish(SignInOutcome outcome, std::string sentence) {
    m_impl->SetOutcome(Page(Heading(outcome), sentence));
}

void LoopbackRedirectListener::Stop() {
    std::scoped_lock lock(m_impl->gate);
    if (m_impl->stopped.exchange(true)) return;
    // A browser request still waiting is answered before the server's threads are joined.
    m_impl->SetOutcome(Page("Sign-in stopped.", "The sign-in was stopped before it used this answer."));
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

} // namespace Vantrel::Identity::detail

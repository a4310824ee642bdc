#include "LoopbackRedirect.h"

#include "vt/exception.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace Vantrel::Identity::detail {

namespace {

constexpr const char* FinishedPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Carrowen</title></head>"
    "<body style=\"font-family:sans-serif\"><p>Sign-in finished. You can close this window and return to "
    "the app.</p></body></html>";

constexpr const char* ForeignPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Carrowen</title></head>"
    "<body style=\"font-family:sans-serif\"><p>This answer does not belong to the sign-in that is waiting, "
    "so it was not used. Finish signing in from the browser window the app opened.</p></body></html>";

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
    vt::TaskCompletionSource<std::map<std::string, std::string>> reply{
        vt::TaskCreationOptions::RunContinuationsAsynchronously};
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
        if (request.get_param_value("state") != impl->state) {
            response.status = 400;
            response.set_content(ForeignPage, "text/html; charset=utf-8");
            return;
        }
        std::map<std::string, std::string> query;
        for (const auto& [name, value] : request.params)
            query.emplace(name, value);
        impl->reply.TrySetResult(std::move(query));
        response.set_content(FinishedPage, "text/html; charset=utf-8");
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

vt::Task<std::map<std::string, std::string>>
LoopbackRedirectListener::WaitAsync(vt::CancellationToken cancellation) {
    auto impl = m_impl;
    auto registration =
        cancellation.Register([impl, cancellation] { impl->reply.TrySetCanceled(cancellation); });
    auto query = co_await impl->reply.Task();
    co_return query;
}

void LoopbackRedirectListener::Stop() {
    std::scoped_lock lock(m_impl->gate);
    if (m_impl->stopped.exchange(true)) return;
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

} // namespace Vantrel::Identity::detail

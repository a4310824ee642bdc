/*
 * Sends HTTP requests through a chain of handlers, adding the client's defaults and enforcing its
 * time-out. The verb helpers build a request and pass it to SendAsync, which reaches Send; that
 * fills in the address, headers and size limit while still on the caller's thread, then starts the
 * coroutine SendCoreAsync. The coroutine chooses who keeps the deadline, awaits the handler, loads
 * the body if asked to, and sorts cancellations into the caller's own and the time-out's. Relative
 * addresses resolved against the base address are kept in a small cache guarded by its own mutex.
 */
#include "vt/http_client.h"

#include "http_body.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <mutex>
#include <string_view>
#include <vector>

namespace vt::http {

namespace {

constexpr std::string_view InvalidRequestUri =
    "An invalid request URI was provided. Either the request URI must "
    "be an absolute URI or BaseAddress must be set.";

// The content may be null, as it is for GET and DELETE.
std::shared_ptr<HttpRequestMessage> MakeRequest(HttpMethod method, std::string_view requestUri,
                                                std::shared_ptr<HttpContent> content = nullptr) {
    auto request = std::make_shared<HttpRequestMessage>(std::move(method), requestUri);
    request->SetContent(std::move(content));
    return request;
}

} // namespace

namespace detail {

// Builds two layers: the outer cancellation is what callers catch, and the TimeoutException inside
// it lets them tell a time-out from their own cancellation. The original failure stays innermost.
std::exception_ptr TimedOut(TimeSpan timeout, std::exception_ptr inner, const vt::CancellationToken& token) {
    auto timedOut = std::make_exception_ptr(vt::TimeoutException("The operation was canceled.", inner));
    return std::make_exception_ptr(vt::TaskCanceledException(
        fmt::format("The request was canceled due to the configured HttpClient.Timeout of {} seconds elapsing.",
                    timeout.TotalSeconds()),
        timedOut, token));
}

} // namespace detail

// Each client made this way gets a network handler of its own; pass one handler to several clients
// to share it.
HttpClient::HttpClient() : HttpClient(std::make_shared<CurlHandler>()) {}

struct HttpClient::ResolvedAddresses {
    // Each is kept with the base address it was resolved against, which may change. Beyond this many
    // the oldest are forgotten, so that a client sending everywhere keeps no more.
    struct Entry {
        // Both texts form the key, so changing the base address makes older entries miss rather
        // than give a stale result.
        std::string base;
        std::string relative;
        Uri resolved;
    };
    static constexpr size_t MaxKept = 8;
    std::mutex mutex;
    std::vector<Entry> kept;

    // Returns a copy made under the lock, because another thread may erase or move the entry as
    // soon as the lock is released.
    std::optional<Uri> Find(const Uri& base, std::string_view relative) {
        std::scoped_lock lock(mutex);
        for (const auto& entry : kept)
            if (entry.relative == relative && entry.base == base.OriginalString()) return entry.resolved;
        return std::nullopt;
    }
    void Keep(const Uri& base, std::string_view relative, const Uri& resolved) {
        std::scoped_lock lock(mutex);
        // Entries are appended at the back, so the front is the oldest by insertion; a hit in Find
        // does not renew an entry. With eight kept, a ninth pushes out the first.
        if (kept.size() >= MaxKept) kept.erase(kept.begin());
        // Two threads that miss on the same address at once may both add it. That costs a slot but
        // not correctness, since both entries hold the same resolution.
        kept.push_back(Entry{base.OriginalString(), std::string(relative), resolved});
    }
};

HttpClient::HttpClient(std::shared_ptr<HttpMessageHandler> handler)
    : m_handler(std::move(handler)), m_timeout(TimeSpan::FromSeconds(100)),
      m_resolved(std::make_shared<ResolvedAddresses>()) {
    // Tests the member, because the parameter has already been moved from.
    ArgumentException::ThrowIfNull(m_handler, "handler");
}

void HttpClient::SetTimeout(TimeSpan value) {
    // Infinite is let through first, since it would otherwise have to pass the range test. The
    // upper bound is INT32_MAX milliseconds, that is 2,147,483,647 ms or 24 days 20:31:23.647;
    // zero is refused.
    if (value != TimeSpan::InfiniteTimeSpan() &&
        (value <= TimeSpan::Zero() || value.Ticks() > INT32_MAX * TimeSpan::TicksPerMillisecond))
        throw ArgumentOutOfRangeException(
            "value", vt::ToString(value),
            "The time-out must be positive and at most 24.20:31:23.647, or infinite.");
    // Send passes the time-out on by value, so a change affects later requests and not those
    // already running.
    m_timeout = value;
}

// The value is checked before it is stored, so a refused limit leaves the former one in place.
void HttpClient::SetMaxResponseContentBufferSize(int64_t value) {
    detail::CheckBodyLimit(value);
    m_maxResponseContentBufferSize = value;
}

// Changes the request itself, so values filled in here stay with it if the caller looks at it
// afterwards. Throws when there is no absolute address to be had.
void HttpClient::PrepareRequest(HttpRequestMessage& request) const {
    // A limit set on the request wins over the client's.
    if (!request.MaxResponseContentBufferSize())
        request.SetMaxResponseContentBufferSize(m_maxResponseContentBufferSize);
    const auto& uri = request.RequestUri();
    if (!uri) {
        if (!m_baseAddress) throw InvalidOperationException(std::string(InvalidRequestUri));
        request.SetRequestUri(m_baseAddress);
    } else if (!uri->IsAbsoluteUri()) {
        if (!m_baseAddress) throw InvalidOperationException(std::string(InvalidRequestUri));
        // This refers to text belonging to the request's current address, so it must be used up
        // before SetRequestUri replaces that address. That is why Keep comes before SetRequestUri
        // below.
        const std::string& relative = uri->OriginalString();
        if (auto resolved = m_resolved->Find(*m_baseAddress, relative)) {
            request.SetRequestUri(std::move(resolved));
        } else {
            Uri combined(*m_baseAddress, relative);
            m_resolved->Keep(*m_baseAddress, relative, combined);
            request.SetRequestUri(std::move(combined));
        }
    }
    // A header the request already has replaces the client's default of that name as a whole; the
    // two lists of values are not merged.
    for (const auto& [name, values] : m_defaultRequestHeaders)
        if (!request.Headers().Contains(name)) request.Headers().Add(name, values);
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
HttpClient::SendAsync(std::shared_ptr<HttpRequestMessage> request, HttpCompletionOption completionOption,
                      vt::CancellationToken cancellation) {
    // The last argument asks for the hand-off: the coroutine's awaiters resume away from the
    // engine thread.
    return Send(std::move(request), completionOption, std::move(cancellation), true);
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
HttpClient::SendOnNetworkThreadAsync(std::shared_ptr<HttpRequestMessage> request,
                                     HttpCompletionOption completionOption, vt::CancellationToken cancellation) {
    // Without the hand-off the caller's continuation may run on the engine thread, where blocking
    // would hold up the transfers that thread serves.
    return Send(std::move(request), completionOption, std::move(cancellation), false);
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::Send(std::shared_ptr<HttpRequestMessage> request,
                                                                HttpCompletionOption completionOption,
                                                                vt::CancellationToken cancellation,
                                                                bool handOff) {
    // Not a coroutine, so preparation is finished before the task is returned. Its failures, a
    // null request included, are put into the task, so callers see them when they await it, like
    // any network failure.
    try {
        ArgumentException::ThrowIfNull(request, "request");
        PrepareRequest(*request);
    } catch (...) {
        return vt::Task<std::shared_ptr<HttpResponseMessage>>::FromException(std::current_exception());
    }
    // The handler and time-out are passed by value, so the running coroutine reads none of the
    // client's members.
    return SendCoreAsync(m_handler, std::move(request), completionOption, m_timeout, std::move(cancellation),
                         handOff);
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
HttpClient::SendAsync(std::shared_ptr<HttpRequestMessage> request, vt::CancellationToken cancellation) {
    return SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
HttpClient::SendCoreAsync(std::shared_ptr<HttpMessageHandler> handler,
                          std::shared_ptr<HttpRequestMessage> request, HttpCompletionOption completionOption,
                          TimeSpan timeout, vt::CancellationToken cancellation, bool handOff) {
    // The chain completes on the network handler's engine thread, and this coroutine continues there
    // too; unless the caller asked to continue there as well, it resumes on its own context or the
    // pool, never on the engine thread.
    if (handOff) co_await vt::AwaitersResumeAsynchronously{};
    // The time-out covers sending and, unless the caller reads the body as it arrives, the whole body.
    // When the whole body is read and the chain ends in the network handler, the transfer itself keeps
    // the deadline; otherwise a timer cancels the request.
    bool limitedByTransfer = timeout != TimeSpan::InfiniteTimeSpan() &&
                             completionOption == HttpCompletionOption::ResponseContentRead &&
                             EndsInNetworkHandler(*handler);
    // Both sources live in the coroutine frame, so the timer and the link to the caller's token
    // last until the request is over.
    std::optional<vt::CancellationTokenSource> timeoutSource;
    std::optional<vt::CancellationTokenSource> linked;
    vt::CancellationToken token = cancellation;
    if (limitedByTransfer) {
        // The deadline is fixed on the steady clock, which changes to the system time do not move.
        // The handler still gets the caller's own token, so cancelling works as usual.
        request->SetTransferTimeLimit(HttpRequestMessage::TimeLimit{
            .Timeout = timeout,
            .Deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int64_t>(timeout.TotalMilliseconds()))});
    } else if (timeout != TimeSpan::InfiniteTimeSpan()) {
        timeoutSource.emplace(timeout);
        // Cancelled by whichever comes first, the caller or the timer. The handler sees just this
        // one token, so the catch below has to ask the sources which of them fired.
        linked.emplace(vt::CancellationTokenSource::CreateLinkedTokenSource(cancellation, timeoutSource->Token()));
        token = linked->Token();
    }
    try {
        auto response = co_await handler->SendAsync(request, token).ConfigureAwait(false);
        // With any other completion option the response is returned without waiting for its body,
        // and the timer ends with this coroutine rather than covering later reads.
        if (completionOption == HttpCompletionOption::ResponseContentRead) {
            try {
                // Uses the same token as the send, so the time left over from sending also bounds
                // the loading. A cancellation here is not an IOException and goes on to the outer
                // catch.
                co_await response->Content()->LoadIntoBufferAsync(token).ConfigureAwait(false);
            } catch (const vt::IOException&) {
                throw HttpRequestException("Error while copying content to a stream.",
                                           std::current_exception());
            }
        }
        co_return response;
    } catch (const vt::OperationCanceledException& canceled) {
        // Asked first, so when the caller cancels and the timer fires too, the caller's
        // cancellation is the one reported, carrying the caller's token.
        if (cancellation.IsCancellationRequested())
            throw vt::TaskCanceledException(canceled.Message(), std::current_exception(), cancellation);
        // The time-out is told apart from the caller's cancellation by its token, which the caller
        // never saw, and by the TimeoutException inside. A transfer past its deadline fails that way
        // already.
        if (timeoutSource && timeoutSource->IsCancellationRequested())
            std::rethrow_exception(detail::TimedOut(timeout, std::current_exception(), timeoutSource->Token()));
        // Neither source fired: the cancellation came from the handler, or from a transfer that
        // kept the deadline itself, and passes through unchanged.
        throw;
    }
}

// Walks inward through the delegating handlers. A null inner handler makes both casts give null,
// so the answer is false and SendCoreAsync falls back to its timer.
bool HttpClient::EndsInNetworkHandler(const HttpMessageHandler& handler) {
    const HttpMessageHandler* current = &handler;
    while (const auto* delegating = dynamic_cast<const DelegatingHandler*>(current))
        current = delegating->InnerHandler().get();
    return dynamic_cast<const CurlHandler*>(current) != nullptr;
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::GetAsync(std::string requestUri,
                                                                    HttpCompletionOption completionOption,
                                                                    vt::CancellationToken cancellation) {
    return SendAsync(MakeRequest(HttpMethod::Get(), requestUri), completionOption, std::move(cancellation));
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::GetAsync(std::string requestUri,
                                                                    vt::CancellationToken cancellation) {
    // Reading the whole body is the default, so the time-out covers the body as well and the
    // content can be read later without waiting.
    return GetAsync(std::move(requestUri), HttpCompletionOption::ResponseContentRead,
                    std::move(cancellation));
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::PostAsync(std::string requestUri,
                                                                     std::shared_ptr<HttpContent> content,
                                                                     vt::CancellationToken cancellation) {
    return SendAsync(MakeRequest(HttpMethod::Post(), requestUri, std::move(content)),
                     HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::PutAsync(std::string requestUri,
                                                                    std::shared_ptr<HttpContent> content,
                                                                    vt::CancellationToken cancellation) {
    return SendAsync(MakeRequest(HttpMethod::Put(), requestUri, std::move(content)),
                     HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

vt::Task<std::shared_ptr<HttpResponseMessage>> HttpClient::DeleteAsync(std::string requestUri,
                                                                       vt::CancellationToken cancellation) {
    return SendAsync(MakeRequest(HttpMethod::Delete(), requestUri), HttpCompletionOption::ResponseContentRead,
                     std::move(cancellation));
}

vt::Task<std::string> HttpClient::GetStringAsync(std::string requestUri, vt::CancellationToken cancellation) {
    // The token is copied into both calls because it is needed twice: for the send and for the
    // read that follows.
    return GetStringCoreAsync(GetAsync(std::move(requestUri), cancellation), cancellation);
}

vt::Task<std::string> HttpClient::GetStringCoreAsync(vt::Task<std::shared_ptr<HttpResponseMessage>> sending,
                                                     vt::CancellationToken cancellation) {
    auto response = co_await sending;
    // Throws for an unsuccessful status before any text is decoded. GetAsync has loaded the body
    // by then, so the read below finds it complete.
    response->EnsureSuccessStatusCode();
    co_return co_await response->Content()->ReadAsStringAsync(cancellation);
}

} // namespace vt::http

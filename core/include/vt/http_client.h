#pragma once

// The HTTP client: a base address, default headers and a time-out over a handler chain.

#include "vt/cancellation.h"
#include "vt/http_handler.h"
#include "vt/http_message.h"
#include "vt/task.h"
#include "vt/timespan.h"
#include "vt/uri.h"

#include <memory>
#include <optional>
#include <string>

namespace vt::http {

class HttpClient {
public:
    // Sends through a CurlHandler of its own.
    HttpClient();
    explicit HttpClient(std::shared_ptr<HttpMessageHandler> handler);

    const std::optional<Uri>& BaseAddress() const { return m_baseAddress; }
    void SetBaseAddress(std::optional<Uri> value) { m_baseAddress = std::move(value); }
    TimeSpan Timeout() const { return m_timeout; }
    // Positive, or TimeSpan::InfiniteTimeSpan(); anything else throws ArgumentOutOfRangeException.
    void SetTimeout(TimeSpan value);
    // Added to every request that does not carry a header of the same name.
    HttpRequestHeaders& DefaultRequestHeaders() { return m_defaultRequestHeaders; }
    // The most bytes of response body a request takes (2 GiB unless set; a request may set its own).
    // It is enforced as the body arrives, streamed or buffered: a declared length above it, or a body
    // that grows past it, ends the transfer with HttpRequestException carrying
    // HttpRequestError::ConfigurationLimitExceeded and naming the limit. Positive; anything else throws
    // ArgumentOutOfRangeException.
    static constexpr int64_t DefaultMaxResponseContentBufferSize = int64_t{1} << 31;
    int64_t MaxResponseContentBufferSize() const { return m_maxResponseContentBufferSize; }
    void SetMaxResponseContentBufferSize(int64_t value);

    // A time-out fails with TaskCanceledException whose inner exception is a TimeoutException and whose
    // token is not the caller's; the caller's cancellation fails with TaskCanceledException carrying the
    // caller's token; a relative request URI without a base address throws InvalidOperationException.
    vt::Task<std::shared_ptr<HttpResponseMessage>>
    SendAsync(std::shared_ptr<HttpRequestMessage> request,
              HttpCompletionOption completionOption = HttpCompletionOption::ResponseContentRead,
              vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage> request,
                                                             vt::CancellationToken cancellation);
    // As SendAsync, for a caller whose continuation is short and never blocks (a reply read whole and
    // bound): the task may complete on the network's engine thread, where the answer arrives, and the
    // awaiter then continues there, saving a hop through the pool. Anything long or blocking must move
    // off first (co_await vt::Yield()), and the caller must hand its own awaiters on (for instance with
    // vt::AwaitersResumeAsynchronously).
    vt::Task<std::shared_ptr<HttpResponseMessage>>
    SendOnNetworkThreadAsync(std::shared_ptr<HttpRequestMessage> request, HttpCompletionOption completionOption,
                             vt::CancellationToken cancellation);

    vt::Task<std::shared_ptr<HttpResponseMessage>>
    GetAsync(std::string requestUri,
             HttpCompletionOption completionOption = HttpCompletionOption::ResponseContentRead,
             vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<HttpResponseMessage>> GetAsync(std::string requestUri,
                                                            vt::CancellationToken cancellation);
    vt::Task<std::shared_ptr<HttpResponseMessage>> PostAsync(std::string requestUri,
                                                             std::shared_ptr<HttpContent> content,
                                                             vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<HttpResponseMessage>> PutAsync(std::string requestUri,
                                                            std::shared_ptr<HttpContent> content,
                                                            vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<HttpResponseMessage>> DeleteAsync(std::string requestUri,
                                                               vt::CancellationToken cancellation = {});
    // The body as text; a status outside 2xx throws HttpRequestException.
    vt::Task<std::string> GetStringAsync(std::string requestUri, vt::CancellationToken cancellation = {});

private:
    // handOff: the caller resumes on its own context or the pool, never on the engine thread.
    vt::Task<std::shared_ptr<HttpResponseMessage>> Send(std::shared_ptr<HttpRequestMessage> request,
                                                        HttpCompletionOption completionOption,
                                                        vt::CancellationToken cancellation, bool handOff);
    static vt::Task<std::shared_ptr<HttpResponseMessage>>
    SendCoreAsync(std::shared_ptr<HttpMessageHandler> handler, std::shared_ptr<HttpRequestMessage> request,
                  HttpCompletionOption completionOption, TimeSpan timeout,
                  vt::CancellationToken cancellation, bool handOff);
    static vt::Task<std::string> GetStringCoreAsync(vt::Task<std::shared_ptr<HttpResponseMessage>> sending,
                                                    vt::CancellationToken cancellation);
    void PrepareRequest(HttpRequestMessage& request) const;
    // True when the chain's last handler is a CurlHandler (through any delegating handlers).
    static bool EndsInNetworkHandler(const HttpMessageHandler& handler);

    std::shared_ptr<HttpMessageHandler> m_handler;
    std::optional<Uri> m_baseAddress;
    TimeSpan m_timeout;
    HttpRequestHeaders m_defaultRequestHeaders;
    int64_t m_maxResponseContentBufferSize = DefaultMaxResponseContentBufferSize;
    // Relative addresses already resolved against the base address: a client sends to a handful of
    // them, and parsing and resolving one again costs more than the rest of preparing its request.
    struct ResolvedAddresses;
    std::shared_ptr<ResolvedAddresses> m_resolved;
};

} // namespace vt::http

#pragma once

// Requests and responses.

#include "vt/http_content.h"
#include "vt/http_headers.h"
#include "vt/http_status.h"
#include "vt/timespan.h"
#include "vt/uri.h"

#include <chrono>

#include <memory>
#include <optional>
#include <string>

namespace vt::http {

class HttpMethod {
public:
    explicit HttpMethod(std::string method) : m_method(std::move(method)) {}

    static HttpMethod Get() { return HttpMethod("GET"); }
    static HttpMethod Post() { return HttpMethod("POST"); }
    static HttpMethod Put() { return HttpMethod("PUT"); }
    static HttpMethod Delete() { return HttpMethod("DELETE"); }
    static HttpMethod Head() { return HttpMethod("HEAD"); }
    static HttpMethod Patch() { return HttpMethod("PATCH"); }
    static HttpMethod Options() { return HttpMethod("OPTIONS"); }

    const std::string& Method() const { return m_method; }
    const std::string& ToString() const { return m_method; }
    friend bool operator==(const HttpMethod&, const HttpMethod&) = default;

private:
    std::string m_method;
};

enum class HttpCompletionOption {
    // The response completes once its whole body has arrived.
    ResponseContentRead = 0,
    // The response completes with its headers; the body is read as it arrives.
    ResponseHeadersRead = 1,
};

class HttpRequestMessage {
public:
    HttpRequestMessage() = default;
    HttpRequestMessage(HttpMethod method, std::optional<Uri> requestUri)
        : m_method(std::move(method)), m_requestUri(std::move(requestUri)) {}
    // The text may be absolute or relative (to the client's base address).
    HttpRequestMessage(HttpMethod method, std::string_view requestUri);

    const HttpMethod& Method() const { return m_method; }
    void SetMethod(HttpMethod value) { m_method = std::move(value); }
    const std::optional<Uri>& RequestUri() const { return m_requestUri; }
    void SetRequestUri(std::optional<Uri> value) { m_requestUri = std::move(value); }
    HttpRequestHeaders& Headers() { return m_headers; }
    const HttpRequestHeaders& Headers() const { return m_headers; }
    const std::shared_ptr<HttpContent>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<HttpContent> value) { m_content = std::move(value); }
    // The most bytes of response body this request takes, in place of the client's limit; see
    // HttpClient::MaxResponseContentBufferSize. Positive; anything else throws ArgumentOutOfRangeException.
    std::optional<int64_t> MaxResponseContentBufferSize() const { return m_maxResponseContentBufferSize; }
    void SetMaxResponseContentBufferSize(std::optional<int64_t> value);
    // Whether a redirect to another origin (scheme, host or port) is followed; when it is not, the
    // redirect itself is the response. A call that must reach only the address it was given (the
    // relay's, whose body would otherwise go to whoever the redirect names) turns it off.
    bool FollowsRedirectsElsewhere() const { return m_followsRedirectsElsewhere; }
    void SetFollowsRedirectsElsewhere(bool value) { m_followsRedirectsElsewhere = value; }
    // Whether any redirect is followed, to the same origin too; when it is not, the redirect itself is
    // the response. A request whose body must reach only the address it was given and no other path
    // there (a credential posted) turns it off.
    bool FollowsRedirects() const { return m_followsRedirects; }
    void SetFollowsRedirects(bool value) { m_followsRedirects = value; }
    // Whether sending the request twice does no more than sending it once, so that it may go out again
    // when its connection closes before any byte of the answer came: GET, HEAD, OPTIONS, TRACE, PUT and
    // DELETE are unless set otherwise; any other method only when its sender says so (a read posted).
    bool IsIdempotent() const;
    void SetIdempotent(bool value) { m_idempotent = value; }

    // How long the whole transfer may take, response body included: set by HttpClient when its chain
    // ends in the network handler, which enforces it itself (no timer of the client's). Past the
    // deadline the request fails as the client's time-out does.
    struct TimeLimit {
        TimeSpan Timeout;
        std::chrono::steady_clock::time_point Deadline;
    };
    const std::optional<TimeLimit>& TransferTimeLimit() const { return m_transferTimeLimit; }
    void SetTransferTimeLimit(std::optional<TimeLimit> value) { m_transferTimeLimit = value; }

private:
    HttpMethod m_method = HttpMethod::Get();
    std::optional<Uri> m_requestUri;
    HttpRequestHeaders m_headers;
    std::shared_ptr<HttpContent> m_content;
    std::optional<int64_t> m_maxResponseContentBufferSize;
    bool m_followsRedirectsElsewhere = true;
    bool m_followsRedirects = true;
    std::optional<bool> m_idempotent;
    std::optional<TimeLimit> m_transferTimeLimit;
};

class HttpResponseMessage {
public:
    explicit HttpResponseMessage(HttpStatusCode statusCode = HttpStatusCode::OK);
    // With its content from the start (never null), as a client builds an answer that arrived: no empty
    // content is made only to be replaced.
    HttpResponseMessage(HttpStatusCode statusCode, std::shared_ptr<HttpContent> content);

    HttpStatusCode StatusCode() const { return m_statusCode; }
    void SetStatusCode(HttpStatusCode value) { m_statusCode = value; }
    // The phrase the server sent, else the standard one for the code.
    std::string ReasonPhrase() const;
    void SetReasonPhrase(std::optional<std::string> value) { m_reasonPhrase = std::move(value); }
    HttpResponseHeaders& Headers() { return m_headers; }
    const HttpResponseHeaders& Headers() const { return m_headers; }
    // Never null: a response without a body has empty content.
    const std::shared_ptr<HttpContent>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<HttpContent> value);
    const std::shared_ptr<HttpRequestMessage>& RequestMessage() const { return m_requestMessage; }
    void SetRequestMessage(std::shared_ptr<HttpRequestMessage> value) { m_requestMessage = std::move(value); }

    // 200 to 299.
    bool IsSuccessStatusCode() const;
    // Throws HttpRequestException "Response status code does not indicate success: 404 (Not Found)."
    // carrying the status code.
    HttpResponseMessage& EnsureSuccessStatusCode();

private:
    HttpStatusCode m_statusCode;
    std::optional<std::string> m_reasonPhrase;
    HttpResponseHeaders m_headers;
    std::shared_ptr<HttpContent> m_content;
    std::shared_ptr<HttpRequestMessage> m_requestMessage;
};

} // namespace vt::http

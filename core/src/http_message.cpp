/*
 * Holds the checked state of HTTP requests and responses. A response refuses null content both at
 * construction and in SetContent, so methods that use the body need not test for it. A reason
 * phrase or idempotency flag that was set explicitly wins; otherwise the answer is worked out from
 * the status code or the method on each call.
 */
#include "vt/http_message.h"

#include "http_body.h"

#include "vt/exception.h"

namespace vt::http {

HttpRequestMessage::HttpRequestMessage(HttpMethod method, std::string_view requestUri)
    : m_method(std::move(method)), m_requestUri(Uri(requestUri, UriKind::RelativeOrAbsolute)) {}

void HttpRequestMessage::SetMaxResponseContentBufferSize(std::optional<int64_t> value) {
    // The check runs before the assignment, so the old limit stays if it throws. An empty optional
    // skips the check and clears the limit.
    if (value) detail::CheckBodyLimit(*value);
    m_maxResponseContentBufferSize = value;
}

bool HttpRequestMessage::IsIdempotent() const {
    if (m_idempotent) return *m_idempotent;
    const auto& method = m_method.Method();
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE" || method == "PUT" ||
           method == "DELETE";
}

HttpResponseMessage::HttpResponseMessage(HttpStatusCode statusCode)
    : m_statusCode(statusCode), m_content(std::make_shared<ByteArrayContent>(std::string())) {
    // An empty body announces no length of its own.
    m_content->Headers().Remove("Content-Length");
}

HttpResponseMessage::HttpResponseMessage(HttpStatusCode statusCode, std::shared_ptr<HttpContent> content)
    : m_statusCode(statusCode), m_content(std::move(content)) {
    ArgumentException::ThrowIfNull(m_content, "content");
}

std::string HttpResponseMessage::ReasonPhrase() const {
    if (m_reasonPhrase) return *m_reasonPhrase;
    return std::string(ReasonPhraseFor(static_cast<int32_t>(m_statusCode)));
}

void HttpResponseMessage::SetContent(std::shared_ptr<HttpContent> value) {
    ArgumentException::ThrowIfNull(value, "value");
    m_content = std::move(value);
}

bool HttpResponseMessage::IsSuccessStatusCode() const {
    auto code = static_cast<int32_t>(m_statusCode);
    return code >= 200 && code <= 299;
}

HttpResponseMessage& HttpResponseMessage::EnsureSuccessStatusCode() {
    if (IsSuccessStatusCode()) return *this;
    auto code = static_cast<int32_t>(m_statusCode);
    std::string reason = ReasonPhrase();
    // Status 404 with the reason "Lost" ends in "success: 404 (Lost)."; an empty reason gives
    // "success: 404." without parentheses.
    std::string message = "Response status code does not indicate success: " + std::to_string(code) +
                          (reason.empty() ? std::string(".") : " (" + reason + ").");
    throw HttpRequestException(std::move(message), nullptr, code);
}

} // namespace vt::http

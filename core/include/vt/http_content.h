#pragma once

// Message bodies: what a request sends and what a response delivers, buffered or streamed.

#include "vt/cancellation.h"
#include "vt/http_headers.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vt::http {

namespace detail {
struct HttpBody;
}

// Reads a body as it arrives. A streamed response keeps only what has not been read yet, and the
// transfer waits while too much is unread, so a slow reader holds back a fast server.
class ResponseStream {
public:
    explicit ResponseStream(std::shared_ptr<detail::HttpBody> body);
    ResponseStream(const ResponseStream&) = delete;
    ResponseStream& operator=(const ResponseStream&) = delete;
    ~ResponseStream();

    // The next line without its "\n" or "\r\n"; an empty optional at the end of the body. The last line
    // need not end in a line break. Canceling the token also stops the transfer.
    vt::Task<std::optional<std::string>> ReadLineAsync(vt::CancellationToken cancellation = {});
    // Up to maxBytes of the body; empty at the end.
    vt::Task<std::string> ReadAsync(size_t maxBytes, vt::CancellationToken cancellation = {});
    // Stops an unfinished transfer; idempotent.
    void Dispose();

private:
    std::shared_ptr<detail::HttpBody> m_body;
    int64_t m_position = 0;
};

class HttpContent {
public:
    virtual ~HttpContent();
    HttpContent(const HttpContent&) = delete;
    HttpContent& operator=(const HttpContent&) = delete;

    HttpContentHeaders& Headers() { return m_headers; }
    const HttpContentHeaders& Headers() const { return m_headers; }

    // Decoded with the Content-Type's charset (UTF-8 when none is named; Latin-1 and US-ASCII are
    // understood too); malformed UTF-8 becomes U+FFFD.
    vt::Task<std::string> ReadAsStringAsync(vt::CancellationToken cancellation = {});
    vt::Task<std::vector<uint8_t>> ReadAsByteArrayAsync(vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<ResponseStream>> ReadAsStreamAsync(vt::CancellationToken cancellation = {});
    // Waits until the whole body has arrived and keeps it.
    vt::Task<> LoadIntoBufferAsync(vt::CancellationToken cancellation = {});

    // The body when it is already complete in memory (request contents always are).
    std::optional<std::string> TryGetBufferedBytes() const;
    // As TryGetBufferedBytes, moving the bytes out rather than copying them, for the reader that makes
    // the body's last use: a large reply is then never held twice. Reading the body again afterwards
    // fails as reading a stream already consumed does.
    std::optional<std::string> TryTakeBufferedBytes();

    // A streamed body, filled as a transfer delivers it.
    static std::shared_ptr<HttpContent> FromBody(std::shared_ptr<detail::HttpBody> body);

protected:
    explicit HttpContent(std::string bytes);
    explicit HttpContent(std::shared_ptr<detail::HttpBody> body);
    // How many bytes a body made complete in memory holds, without copying them.
    size_t CompleteBodySize() const;

private:
    // Body coroutines keep the body alive themselves, so a content dropped while one runs is safe.
    static vt::Task<std::string> ReadAllBytesAsync(std::shared_ptr<detail::HttpBody> body,
                                                   vt::CancellationToken cancellation);

    HttpContentHeaders m_headers;
    std::shared_ptr<detail::HttpBody> m_body;
};

class ByteArrayContent : public HttpContent {
public:
    explicit ByteArrayContent(std::span<const uint8_t> bytes);
    explicit ByteArrayContent(std::string bytes);
};

// Text sent as UTF-8 with Content-Type "<mediaType>; charset=utf-8".
class StringContent : public ByteArrayContent {
public:
    explicit StringContent(std::string text, std::string_view mediaType = "text/plain");
};

} // namespace vt::http

/*
 * Moves a body from the transfer that fills it to the content or stream that reads it, through a
 * shared HttpBody guarded by one mutex. The transfer calls Deliver and Finish; readers check the
 * state under the mutex and, if nothing is ready, leave a waiter that the next change wakes on the
 * thread pool. A streamed body drops what was read and pauses the transfer when too much is
 * unread, while a body kept whole does neither. Calls back to the transfer are made after the
 * mutex is released. The content classes at the end start from bytes already complete.
 */
#include "vt/http_content.h"

#include "http_body.h"
#include "http_text.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/thread_pool.h"

#include <fmt/format.h>

#include <algorithm>

namespace vt::http {

namespace detail {

// Zero is refused as well, so it cannot be used to mean unlimited.
void CheckBodyLimit(int64_t limit) {
    if (limit <= 0)
        throw ArgumentOutOfRangeException("value", std::to_string(limit),
                                          "The response size limit must be positive.");
}

std::exception_ptr BodyLimitExceeded(int64_t limit, std::optional<int32_t> status) {
    constexpr int64_t MiB = 1024 * 1024;
    // Whole mebibytes are shown as such: 2097152 gives "2 MiB", while 2097153 gives "2097153
    // bytes".
    std::string size = limit % MiB == 0 ? fmt::format("{} MiB", limit / MiB) : fmt::format("{} bytes", limit);
    return std::make_exception_ptr(HttpRequestException(
        HttpRequestError::ConfigurationLimitExceeded,
        fmt::format("The response is larger than the limit of {} for this request.", size), {}, status));
}

std::shared_ptr<HttpBody> HttpBody::Completed(std::string bytes) {
    auto body = std::make_shared<HttpBody>();
    body->data = std::move(bytes);
    body->complete = true;
    // Keeping everything turns DropLocked into a no-op, so several streams can each read these
    // bytes from the start. No feed is set, so Abort has nothing to stop.
    body->keepAll = true;
    return body;
}

bool HttpBody::Deliver(const char* bytes, size_t size) {
    std::unique_lock lock(mutex);
    // With 200 KiB unread, a chunk of 100 KiB would pass 256 KiB and is refused whole; the
    // transfer must offer it again after Resume. An empty buffer takes a chunk of any size, or one
    // larger than the threshold could never get through.
    if (!keepAll && !data.empty() && data.size() + size > PauseThreshold) {
        paused = true;
        return false;
    }
    // A body kept whole whose length was announced gets its room at once rather than doubling up to it,
    // which would hold the old bytes and twice their room at each step.
    if (keepAll && expected > data.capacity()) data.reserve(expected);
    data.append(bytes, size);
    WakeWaiters(lock);
    return true;
}

void HttpBody::Finish(std::exception_ptr failure) {
    std::unique_lock lock(mutex);
    // The first outcome stands; a later call can neither add an error to a finished body nor clear
    // one.
    if (complete) return;
    complete = true;
    error = std::move(failure);
    // From here on nothing can resume or abort the transfer through this body.
    feed.reset();
    WakeWaiters(lock);
}

void HttpBody::DropLocked(size_t count, std::shared_ptr<BodyFeed>& resumeOut) {
    // Nothing is removed and dropped stays put, so a reader's position minus dropped is still a
    // valid index into data.
    if (keepAll) return;
    data.erase(0, count);
    dropped += static_cast<int64_t>(count);
    // Waits until less than 128 KiB is unread, half the pausing threshold, so the transfer does
    // not stop and start with every small read.
    if (paused && data.size() < PauseThreshold / 2) {
        paused = false;
        // Handed out rather than called, because the mutex is held here; the caller must unlock
        // first and then call Resume.
        resumeOut = feed.lock();
    }
}

void HttpBody::KeepAll() {
    std::shared_ptr<BodyFeed> resumeNow;
    {
        std::scoped_lock lock(mutex);
        keepAll = true;
        // A paused transfer has to be set going here, since no later drop will do it once
        // everything is kept.
        if (paused) {
            paused = false;
            resumeNow = feed.lock();
        }
    }
    if (resumeNow) resumeNow->Resume();
}

void HttpBody::Abort() {
    std::shared_ptr<BodyFeed> abortNow;
    {
        std::scoped_lock lock(mutex);
        // The strong reference keeps the feed alive for the call after the lock is gone. A
        // finished body is left alone, so calling this repeatedly or late does no harm.
        if (!complete) abortNow = feed.lock();
    }
    if (abortNow) abortNow->Abort();
}

void HttpBody::WakeWaiters(std::unique_lock<std::mutex>& lock) {
    // Takes the whole list, so each waiter fires once and a reader that still lacks data must add
    // itself again. The lock is released here, so callers must not touch guarded fields
    // afterwards.
    auto woken = std::move(waiters);
    waiters.clear();
    lock.unlock();
    // Readers continue on the pool, never on the transfer's thread.
    for (auto& waiter : woken)
        vt::ThreadPool::QueueUserWorkItem(std::move(waiter));
}

} // namespace detail

namespace {

using detail::HttpBody;

// The streamed body of a response.
class StreamedContent final : public HttpContent {
public:
    explicit StreamedContent(std::shared_ptr<HttpBody> body) : HttpContent(std::move(body)) {}
};

// Waits for the next change of the body (more data, its end, or a failure) after the caller saw it
// unchanged under its mutex; `lock` is that held lock and is released here.
vt::Task<> WaitForChangeAsync(std::shared_ptr<HttpBody> body, std::unique_lock<std::mutex> lock,
                              vt::CancellationToken cancellation) {
    // The waiter and the cancellation callback complete the same source. Whichever comes first
    // decides, and the Try form makes the later one a no-op, including a waiter left in the list
    // after a cancellation.
    vt::TaskCompletionSource<bool> changed;
    // Added before the unlock, so a change that arrives right after the caller's check still finds
    // the waiter. Unlocking first could leave the reader asleep for good.
    body->AddWaiterLocked([changed]() mutable { changed.TrySetResult(true); });
    lock.unlock();
    auto registration =
        cancellation.Register([changed, cancellation]() mutable { changed.TrySetCanceled(cancellation); });
    co_await changed.Task();
}

// With the body's mutex held: true once the whole body is here; throws its failure, or when a stream
// has let go of some of it already.
bool WholeBodyLocked(const HttpBody& body) {
    // Tested before the error, so a body already read through a stream is reported as consumed
    // even when its transfer failed too.
    if (body.dropped > 0)
        throw InvalidOperationException("The stream was already consumed. It cannot be read again.");
    if (body.error) std::rethrow_exception(body.error);
    return body.complete;
}

// Completes once the whole body has arrived and is kept in memory.
vt::Task<> WaitForWholeBodyAsync(std::shared_ptr<HttpBody> body, vt::CancellationToken cancellation) {
    // Must come before waiting: a paused transfer would otherwise never finish, as nobody reads
    // the body here.
    body->KeepAll();
    while (true) {
        cancellation.ThrowIfCancellationRequested();
        std::unique_lock lock(body->mutex);
        if (WholeBodyLocked(*body)) co_return;
        // A wake means just that something changed, often one more chunk, so the loop takes the
        // lock and checks again.
        co_await WaitForChangeAsync(body, std::move(lock), cancellation);
    }
}

// A charset other than the Latin-1 names, or none at all, is treated as UTF-8.
std::string DecodeText(std::string bytes, const std::optional<MediaTypeHeaderValue>& contentType) {
    std::string charset;
    if (contentType && contentType->CharSet) {
        charset = *contentType->CharSet;
        std::transform(charset.begin(), charset.end(), charset.begin(), detail::ToLowerAscii);
    }
    // Decided before the byte-order mark is looked for, because in Latin-1 those three bytes are
    // ordinary characters.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1")
        return vt::encoding::Latin1ToUtf8(bytes);
    // A UTF-8 byte-order mark is not part of the text.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return vt::encoding::Utf8Sanitize(bytes);
}

} // namespace

ResponseStream::ResponseStream(std::shared_ptr<detail::HttpBody> body) : m_body(std::move(body)) {}

ResponseStream::~ResponseStream() {
    Dispose();
}

void ResponseStream::Dispose() {
    // Stops the transfer if it is still running; a body that has fully arrived stays readable by
    // others that share it.
    if (m_body) m_body->Abort();
}

vt::Task<std::optional<std::string>> ResponseStream::ReadLineAsync(vt::CancellationToken cancellation) {
    // The copy keeps the body alive across waits. The stream itself must also outlive the read,
    // since m_position is updated through it.
    auto body = m_body;
    while (true) {
        cancellation.ThrowIfCancellationRequested();
        std::unique_lock lock(body->mutex);
        // m_position counts from the start of the body, while data starts after the dropped bytes.
        // At position 700 with 700 dropped the index is 0; in a body kept whole it is 700.
        size_t start = static_cast<size_t>(m_position - body->dropped);
        size_t newline = body->data.find('\n', start);
        // A last line without a newline counts once the body ended well. For "a\r\nb" the reads
        // give "a" (3 bytes consumed), then "b" (1 byte), then no value.
        if (newline != std::string::npos || (body->complete && !body->error && start < body->data.size())) {
            size_t end = newline == std::string::npos ? body->data.size() : newline;
            std::string line = body->data.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t consumed = (newline == std::string::npos ? end : newline + 1) - start;
            m_position += static_cast<int64_t>(consumed);
            std::shared_ptr<detail::BodyFeed> resume;
            body->DropLocked(static_cast<size_t>(m_position - body->dropped), resume);
            lock.unlock();
            if (resume) resume->Resume();
            co_return line;
        }
        // Comes after the search, so full lines that arrived before a failure are still handed out
        // first. An unfinished last line is not.
        if (body->error) std::rethrow_exception(body->error);
        if (body->complete) co_return std::nullopt;
        try {
            co_await WaitForChangeAsync(body, std::move(lock), cancellation);
        } catch (const vt::OperationCanceledException&) {
            // Part of a line may be lost with the canceled read, so the rest of the body is worthless.
            body->Abort();
            throw;
        }
    }
}

// Returns what is there, up to maxBytes, without waiting to fill it. An empty string marks the
// end, except when maxBytes is 0, which returns at once.
vt::Task<std::string> ResponseStream::ReadAsync(size_t maxBytes, vt::CancellationToken cancellation) {
    auto body = m_body;
    while (true) {
        cancellation.ThrowIfCancellationRequested();
        std::unique_lock lock(body->mutex);
        size_t start = static_cast<size_t>(m_position - body->dropped);
        if (start < body->data.size() || maxBytes == 0) {
            std::string chunk = body->data.substr(start, maxBytes);
            m_position += static_cast<int64_t>(chunk.size());
            std::shared_ptr<detail::BodyFeed> resume;
            body->DropLocked(static_cast<size_t>(m_position - body->dropped), resume);
            lock.unlock();
            if (resume) resume->Resume();
            co_return chunk;
        }
        if (body->error) std::rethrow_exception(body->error);
        if (body->complete) co_return std::string();
        // A canceled wait leaves the position and the transfer as they were, so unlike
        // ReadLineAsync a later call can carry on from here.
        co_await WaitForChangeAsync(body, std::move(lock), cancellation);
    }
}

HttpContent::HttpContent(std::string bytes) : m_body(HttpBody::Completed(std::move(bytes))) {}

HttpContent::HttpContent(std::shared_ptr<detail::HttpBody> body) : m_body(std::move(body)) {}

HttpContent::~HttpContent() = default;

std::shared_ptr<HttpContent> HttpContent::FromBody(std::shared_ptr<detail::HttpBody> body) {
    return std::make_shared<StreamedContent>(std::move(body));
}

// Never waits: no value while the body is still arriving, after a failure, or once a stream has
// dropped part of it. On success the caller gets a copy and the body stays readable.
std::optional<std::string> HttpContent::TryGetBufferedBytes() const {
    std::scoped_lock lock(m_body->mutex);
    if (!m_body->complete || m_body->error || m_body->dropped > 0) return std::nullopt;
    return m_body->data;
}

size_t HttpContent::CompleteBodySize() const {
    std::scoped_lock lock(m_body->mutex);
    return m_body->data.size();
}

// Like TryGetBufferedBytes, but moves the bytes out, so it works once.
std::optional<std::string> HttpContent::TryTakeBufferedBytes() {
    std::scoped_lock lock(m_body->mutex);
    if (!m_body->complete || m_body->error || m_body->dropped > 0) return std::nullopt;
    std::string bytes = std::move(m_body->data);
    m_body->data.clear();
    // Marks the body as consumed, so later whole-body reads throw instead of returning nothing.
    // The minimum of 1 makes this hold for an empty body too.
    m_body->dropped = std::max<int64_t>(static_cast<int64_t>(bytes.size()), 1);
    return bytes;
}

vt::Task<std::string> HttpContent::ReadAllBytesAsync(std::shared_ptr<detail::HttpBody> body,
                                                     vt::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    std::unique_lock lock(body->mutex);
    if (!WholeBodyLocked(*body)) {
        // The wait takes the same mutex itself, so holding it here would deadlock.
        lock.unlock();
        co_await WaitForWholeBodyAsync(body, cancellation);
        lock.lock();
    }
    co_return body->data;
}

vt::Task<std::string> HttpContent::ReadAsStringAsync(vt::CancellationToken cancellation) {
    // Read before the first wait, so the coroutine does not go back to the content object once it
    // has been suspended.
    auto contentType = m_headers.ContentType();
    std::string bytes = co_await ReadAllBytesAsync(m_body, cancellation);
    co_return DecodeText(std::move(bytes), contentType);
}

vt::Task<std::vector<uint8_t>> HttpContent::ReadAsByteArrayAsync(vt::CancellationToken cancellation) {
    std::string bytes = co_await ReadAllBytesAsync(m_body, cancellation);
    // Copied as bytes, in one block, not char by char.
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    co_return std::vector<uint8_t>(first, first + bytes.size());
}

// Returns without waiting for the body; the token guards this call alone, and each read takes its
// own.
vt::Task<std::shared_ptr<ResponseStream>> HttpContent::ReadAsStreamAsync(vt::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    // A buffered body gives each reader its own stream over the same bytes.
    co_return std::make_shared<ResponseStream>(m_body);
}

// Once this completes the bytes stay in memory, so later reads do not wait. It fails if a stream
// has already dropped some of them.
vt::Task<> HttpContent::LoadIntoBufferAsync(vt::CancellationToken cancellation) {
    // Waits for the bytes without copying them out.
    return WaitForWholeBodyAsync(m_body, std::move(cancellation));
}

ByteArrayContent::ByteArrayContent(std::span<const uint8_t> bytes)
    : HttpContent(std::string(bytes.begin(), bytes.end())) {
    Headers().TryAddWithoutValidation("Content-Length", std::to_string(bytes.size()));
}

ByteArrayContent::ByteArrayContent(std::string bytes) : HttpContent(std::move(bytes)) {
    // The parameter was moved into the base, so the length is taken from the stored body instead.
    Headers().TryAddWithoutValidation("Content-Length", std::to_string(CompleteBodySize()));
}

StringContent::StringContent(std::string text, std::string_view mediaType)
    : ByteArrayContent(std::move(text)) {
    // The text is not converted, so it must already be UTF-8. The length set by the base counts
    // bytes: a single "é" gives 2.
    Headers().SetContentType(MediaTypeHeaderValue{std::string(mediaType), "utf-8"});
}

} // namespace vt::http

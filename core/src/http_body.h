#pragma once

// The body of a message as it arrives: shared by the transfer that fills it and the content or stream
// that reads it. Private to the HTTP sources.

#include "vt/cancellation.h"
#include "vt/timespan.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vt::http::detail {

// Throws ArgumentOutOfRangeException unless the response size limit is positive.
void CheckBodyLimit(int64_t limit);
// The failure of a response whose body goes past the limit; the message names the limit, and the
// failure carries the status the response had, when one arrived.
std::exception_ptr BodyLimitExceeded(int64_t limit, std::optional<int32_t> status = std::nullopt);
// The failure of a request that ran past the client's time-out: TaskCanceledException naming the
// time-out, with a TimeoutException (holding `inner`) inside and `token`, one the caller never saw.
std::exception_ptr TimedOut(vt::TimeSpan timeout, std::exception_ptr inner, const vt::CancellationToken& token);

// The transfer that fills a body, as its reader tells it to go on (after the reader caught up) or to
// stop (the reader let go of an unfinished body). Both are called outside the body's lock.
class BodyFeed {
public:
    virtual ~BodyFeed() = default;
    virtual void Resume() = 0;
    virtual void Abort() = 0;
};

struct HttpBody {
    // Unread bytes past which a streamed transfer is paused until the reader catches up.
    static constexpr size_t PauseThreshold = 256 * 1024;

    std::mutex mutex;
    std::string data;      // bytes not yet dropped
    int64_t dropped = 0;   // bytes a stream read and let go of
    bool complete = false; // the last byte arrived (or the transfer failed: see error)
    std::exception_ptr error;
    bool keepAll = false; // the whole body is wanted in memory: never pause, never drop
    bool paused = false;
    // The body's announced length when it is within the caller's limit (0: not announced).
    size_t expected = 0;
    std::vector<std::function<void()>> waiters; // readers to wake on the next change
    // Set by the transfer that fills the body, and let go of once it finished; empty for a body that was
    // complete from the start.
    std::weak_ptr<BodyFeed> feed;

    // A body that is already complete.
    static std::shared_ptr<HttpBody> Completed(std::string bytes);

    // Transfer side. Deliver answers false, taking nothing, when the transfer should pause.
    bool Deliver(const char* bytes, size_t size);
    void Finish(std::exception_ptr failure);

    // Reader side, with the mutex held: wake this waiter on the next change.
    void AddWaiterLocked(std::function<void()> waiter) { waiters.push_back(std::move(waiter)); }
    // Drop bytes a stream has read; a paused transfer continues once little is left unread.
    void DropLocked(size_t count, std::shared_ptr<BodyFeed>& resumeOut);
    // Ask for the whole body: the transfer no longer pauses.
    void KeepAll();
    // Stop an unfinished transfer.
    void Abort();

private:
    void WakeWaiters(std::unique_lock<std::mutex>& lock);
};

} // namespace vt::http::detail

#pragma once

// Cooperative cancellation: a source cancels, tokens observe, registrations run callbacks.

#include "vt/exception.h"
#include "vt/timespan.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vt {

class TimeProvider;
class CancellationTokenRegistration;

namespace detail {

// The shared state behind one source and all of its tokens.
struct CancellationState {
    std::mutex mutex;
    std::condition_variable callbackFinished;
    std::atomic<bool> canceled{false};
    std::vector<std::pair<uint64_t, std::function<void()>>> callbacks;
    uint64_t nextId = 1;
    uint64_t runningId = 0;
    std::thread::id cancelingThread;

    // Stores the callback and returns its id, or 0 when cancellation already happened (the caller then
    // runs the callback itself).
    uint64_t Add(std::function<void()>& callback);
    // True when the callback was removed before it ran. A callback running on another thread is waited
    // for when wait is set; one running on this thread is not (it is the caller).
    bool Remove(uint64_t id, bool wait);
    // Runs the callbacks, last registered first; returns false when already canceled. Their exceptions
    // are collected into errors.
    bool Cancel(std::vector<std::exception_ptr>& errors);
    // Takes the callbacks of a state that can no longer be canceled (its source is disposed); the caller
    // destroys them outside the lock. A callback often holds the token it is registered on, so a state
    // that kept them would keep itself alive.
    std::vector<std::pair<uint64_t, std::function<void()>>> Forget();
};

} // namespace detail

class CancellationToken {
public:
    CancellationToken() noexcept = default;
    // A token that is already canceled (true) or never cancels (false).
    explicit CancellationToken(bool canceled);
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) noexcept
        : m_state(std::move(state)) {}

    static CancellationToken None() noexcept { return {}; }

    bool IsCancellationRequested() const noexcept { return m_state && m_state->canceled.load(); }
    bool CanBeCanceled() const noexcept { return m_state != nullptr; }
    // Throws OperationCanceledException carrying this token.
    void ThrowIfCancellationRequested() const;

    // The callback runs on the canceling thread when cancellation happens, or at once (inline) when it
    // already has; keep the registration as long as the callback should stay registered.
    [[nodiscard]] CancellationTokenRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& other) const noexcept { return m_state == other.m_state; }
    const std::shared_ptr<detail::CancellationState>& State() const noexcept { return m_state; }

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

// Unregisters its callback when disposed or destroyed.
class [[nodiscard]] CancellationTokenRegistration {
public:
    CancellationTokenRegistration() noexcept = default;
    CancellationTokenRegistration(std::shared_ptr<detail::CancellationState> state, uint64_t id) noexcept
        : m_state(std::move(state)), m_id(id) {}
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
        : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    // Unregisters; when the callback is running on another thread, returns after it finished.
    void Dispose() noexcept;
    // Unregisters without waiting; true when the callback had not started.
    bool Unregister() noexcept;
    vt::CancellationToken Token() const noexcept { return vt::CancellationToken(m_state); }

private:
    std::shared_ptr<detail::CancellationState> m_state;
    uint64_t m_id = 0;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    // Cancels by itself after the delay, measured by the provider's timers (the system's by default).
    explicit CancellationTokenSource(TimeSpan delay);
    CancellationTokenSource(TimeSpan delay, const TimeProvider& provider);
    CancellationTokenSource(CancellationTokenSource&&) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource();

    // Canceled when any of the tokens is (already canceled ones included).
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);
    template <class... Tokens>
    requires(sizeof...(Tokens) >= 1 &&
             (std::is_convertible_v<Tokens, CancellationToken> && ...)) static CancellationTokenSource
        CreateLinkedTokenSource(const CancellationToken& first, const Tokens&... rest) {
        return CreateLinkedTokenSource({first, CancellationToken(rest)...});
    }

    // After Dispose this throws ObjectDisposedException.
    CancellationToken Token() const;
    bool IsCancellationRequested() const noexcept;
    // Runs the registered callbacks on this thread, last registered first; when some threw, throws one
    // AggregateException of them after all ran. Canceling twice does nothing.
    void Cancel();
    // Schedules (or reschedules) cancellation; InfiniteTimeSpan() stops a pending one.
    void CancelAfter(TimeSpan delay);
    // Stops the timer and unlinks from the tokens of a linked source; idempotent.
    void Dispose() noexcept;

private:
    struct Impl;
    explicit CancellationTokenSource(const TimeProvider* provider);
    void ThrowIfDisposed() const;

    std::shared_ptr<Impl> m_impl;
};

} // namespace vt

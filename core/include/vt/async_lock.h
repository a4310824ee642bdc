#pragma once

// Waiting without blocking a thread: a counting semaphore with FIFO waiters, and a lock built on it
// for critical sections that span co_await (a std::mutex must never be held across one).

#include "vt/task.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace vt {

class SemaphoreFullException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(
        SemaphoreFullException, SystemException, "System.Threading.SemaphoreFullException",
        "Adding the specified count to the semaphore would cause it to exceed its maximum count.")
};

class AsyncSemaphore {
public:
    // 0 <= initialCount <= maxCount, 1 <= maxCount (ArgumentOutOfRangeException otherwise).
    explicit AsyncSemaphore(int32_t initialCount, int32_t maxCount = INT32_MAX);
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;
    ~AsyncSemaphore();

    int32_t CurrentCount() const;
    // Takes one count, waiting in line behind earlier waiters. Waiters resume on their captured context
    // or the pool, never inside Release. Cancellation while waiting → OperationCanceledException.
    Task<> WaitAsync(CancellationToken token = {});
    // Takes one count only when available now.
    bool TryWait();
    // Returns the count before the release; exceeding the maximum throws SemaphoreFullException.
    int32_t Release(int32_t releaseCount = 1);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

class AsyncLock {
public:
    // Holds the lock until destroyed or disposed.
    class [[nodiscard]] Releaser {
    public:
        Releaser() noexcept = default;
        explicit Releaser(AsyncLock* owner) noexcept : m_owner(owner) {}
        Releaser(Releaser&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Releaser& operator=(Releaser&& other) noexcept {
            if (this != &other) {
                Dispose();
                m_owner = std::exchange(other.m_owner, nullptr);
            }
            return *this;
        }
        ~Releaser() { Dispose(); }
        void Dispose() noexcept {
            if (auto* owner = std::exchange(m_owner, nullptr)) owner->m_semaphore.Release();
        }
        bool OwnsLock() const noexcept { return m_owner != nullptr; }

    private:
        AsyncLock* m_owner = nullptr;
    };

    class [[nodiscard]] LockAwaitable {
    public:
        LockAwaitable(Task<> wait, AsyncLock* owner) : m_wait(std::move(wait)), m_owner(owner) {}

        struct Awaiter : detail::TaskAwaiter<void> {
            Awaiter(std::shared_ptr<detail::TaskStateBase> state, AsyncLock* lockOwner)
                : detail::TaskAwaiter<void>(std::move(state), true), owner(lockOwner) {}
            AsyncLock* owner;
            Releaser await_resume() {
                detail::TaskAwaiter<void>::await_resume();
                return Releaser(owner);
            }
        };
        Awaiter operator co_await() const { return Awaiter(m_wait.GetState(), m_owner); }

    private:
        Task<> m_wait;
        AsyncLock* m_owner;
    };

    AsyncLock() = default;
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    // auto held = co_await gate.LockAsync(token);
    LockAwaitable LockAsync(CancellationToken token = {}) { return {m_semaphore.WaitAsync(token), this}; }
    bool IsHeld() const { return m_semaphore.CurrentCount() == 0; }

private:
    AsyncSemaphore m_semaphore{1, 1};
};

} // namespace vt

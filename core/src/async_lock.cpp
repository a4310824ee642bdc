#include "vt/async_lock.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace vt {

namespace {

struct SemaphoreWaiter {
    TaskCompletionSource<> source{TaskCreationOptions::RunContinuationsAsynchronously};
    CancellationTokenRegistration registration;
};

} // namespace

struct AsyncSemaphore::Impl {
    mutable std::mutex mutex;
    int32_t count;
    int32_t maxCount;
    std::deque<std::shared_ptr<SemaphoreWaiter>> waiters;

    // Takes the waiter out of the line; false when it was granted (or removed) already.
    bool Withdraw(const std::shared_ptr<SemaphoreWaiter>& waiter) {
        std::scoped_lock lock(mutex);
        auto it = std::find(waiters.begin(), waiters.end(), waiter);
        if (it == waiters.end()) return false;
        waiters.erase(it);
        return true;
    }
};

AsyncSemaphore::AsyncSemaphore(int32_t initialCount, int32_t maxCount) : m_impl(std::make_shared<Impl>()) {
    if (maxCount < 1)
        throw ArgumentOutOfRangeException("maxCount", std::to_string(maxCount),
                                          "The maximum count must be greater than zero.");
    if (initialCount < 0 || initialCount > maxCount)
        throw ArgumentOutOfRangeException("initialCount", std::to_string(initialCount),
                                          "The initial count must be between zero and the maximum count.");
    m_impl->count = initialCount;
    m_impl->maxCount = maxCount;
}

AsyncSemaphore::~AsyncSemaphore() = default;

int32_t AsyncSemaphore::CurrentCount() const {
    std::scoped_lock lock(m_impl->mutex);
    return m_impl->count;
}

bool AsyncSemaphore::TryWait() {
    std::scoped_lock lock(m_impl->mutex);
    if (m_impl->count == 0 || !m_impl->waiters.empty()) return false;
    --m_impl->count;
    return true;
}

Task<> AsyncSemaphore::WaitAsync(CancellationToken token) {
    if (token.IsCancellationRequested()) return Task<>::FromCanceled(token);
    auto waiter = std::make_shared<SemaphoreWaiter>();
    {
        std::scoped_lock lock(m_impl->mutex);
        if (m_impl->count > 0 && m_impl->waiters.empty()) {
            --m_impl->count;
            return CompletedTask();
        }
        m_impl->waiters.push_back(waiter);
    }
    auto task = waiter->source.Task();
    if (token.CanBeCanceled()) {
        std::weak_ptr<Impl> weakImpl = m_impl;
        std::weak_ptr<SemaphoreWaiter> weakWaiter = waiter;
        auto registration = token.Register([weakImpl, weakWaiter, token] {
            auto impl = weakImpl.lock();
            auto canceled = weakWaiter.lock();
            if (impl && canceled && impl->Withdraw(canceled)) canceled->source.TrySetCanceled(token);
        });
        std::scoped_lock lock(m_impl->mutex);
        // Kept only while the waiter still waits; a granted or canceled one lets it go here.
        if (std::find(m_impl->waiters.begin(), m_impl->waiters.end(), waiter) != m_impl->waiters.end())
            waiter->registration = std::move(registration);
    }
    return task;
}

int32_t AsyncSemaphore::Release(int32_t releaseCount) {
    if (releaseCount < 1)
        throw ArgumentOutOfRangeException("releaseCount", std::to_string(releaseCount),
                                          "The release count must be greater than zero.");
    std::vector<std::shared_ptr<SemaphoreWaiter>> granted;
    std::vector<CancellationTokenRegistration> registrations;
    int32_t previous;
    {
        std::scoped_lock lock(m_impl->mutex);
        previous = m_impl->count;
        if (releaseCount > m_impl->maxCount - previous) throw SemaphoreFullException();
        while (releaseCount > 0 && !m_impl->waiters.empty()) {
            auto waiter = std::move(m_impl->waiters.front());
            m_impl->waiters.pop_front();
            registrations.push_back(std::move(waiter->registration));
            granted.push_back(std::move(waiter));
            --releaseCount;
        }
        m_impl->count += releaseCount;
    }
    registrations.clear();
    for (auto& waiter : granted)
        waiter->source.TrySetResult();
    return previous;
}

} // namespace vt

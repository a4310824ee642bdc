#pragma once

// The shared state behind vt::Task: the outcome, and the continuations waiting for it. Tasks,
// promises, completion sources and the combinators all complete a task through this one type.

#include "vt/exception.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vt {

class SynchronizationContext;

// The .NET values, so a status travels and prints the same.
enum class TaskStatus : int32_t {
    Created = 0,
    WaitingForActivation = 1,
    WaitingToRun = 2,
    Running = 3,
    WaitingForChildrenToComplete = 4,
    RanToCompletion = 5,
    Canceled = 6,
    Faulted = 7,
};

namespace detail {

// Something that runs once when a task completes.
class Continuation {
public:
    Continuation* next = nullptr;
    // Returns a coroutine for the completing thread to resume, or null when the continuation took care
    // of itself (it posted, queued or ran). With forceAsync it never hands back a coroutine and never
    // runs user code on the completing thread.
    virtual std::coroutine_handle<> Dispatch(bool forceAsync) noexcept = 0;
    // The task is destroyed without ever completing: a continuation the task owns frees itself; one
    // owned elsewhere (a suspended coroutine's awaiter) is left to its owner.
    virtual void Abandon() noexcept {}

protected:
    ~Continuation() = default;
};

// Resumes a coroutine on this thread. Coroutines that finish meanwhile hand their awaiters back to
// this loop instead of resuming them deeper in the stack, so long await chains unwind flat; past a
// nesting limit the resumption goes to the pool instead.
void ResumeInline(std::coroutine_handle<> handle) noexcept;
// From a finishing coroutine: queue on the running resume loop, or resume now when there is none.
void ResumeFromFinal(std::coroutine_handle<> handle) noexcept;
void QueueResume(std::coroutine_handle<> handle) noexcept;
void PostResume(SynchronizationContext* context, std::coroutine_handle<> handle) noexcept;
[[noreturn]] void ThrowNoState();
[[noreturn]] void ThrowAlreadyCompleted();

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    // Reports a fault that nobody observed.
    virtual ~TaskStateBase();

    TaskStatus Status() const noexcept {
        return static_cast<TaskStatus>(m_status.load(std::memory_order_acquire));
    }
    bool IsCompleted() const noexcept { return Status() >= TaskStatus::RanToCompletion; }
    void SetRunning() noexcept { m_status.store(static_cast<int32_t>(TaskStatus::Running)); }
    void SetRunContinuationsAsynchronously() noexcept { m_runAsync = true; }

    // Completion happens in two steps: store the outcome, then Publish. Sources that may race to
    // complete first win the claim.
    bool TryClaim() noexcept { return !m_claimed.exchange(true, std::memory_order_acq_rel); }
    void StoreSuccess() noexcept { m_outcome = TaskStatus::RanToCompletion; }
    void StoreFault(std::vector<std::exception_ptr> errors) noexcept;
    // The cancellation to rethrow; null makes awaiting throw a new TaskCanceledException.
    void StoreCanceled(std::exception_ptr cancellation) noexcept;
    // The exception being handled: OperationCanceledException cancels, anything else faults.
    void StoreCurrentException() noexcept;
    // Takes a completed task's fault or cancellation (marking the fault observed).
    void StoreFailureOf(TaskStateBase& other) noexcept;
    // Makes the stored outcome visible and runs the continuations; fromFinal when the completing
    // coroutine is in its final suspension.
    void Publish(bool fromFinal = false) noexcept;

    // False when the task has completed already (the caller then continues by itself).
    bool AddContinuation(Continuation* continuation) noexcept;
    // Runs the callback when the task completes, at once when it has.
    void AddCallback(std::function<void()> callback);
    void Wait();

    // Rethrows the original fault or cancellation; marks a fault observed.
    void ThrowIfUnsuccessful();
    std::shared_ptr<const AggregateException> Exception();
    const std::vector<std::exception_ptr>& Errors() const noexcept { return m_errors; }
    void MarkObserved() noexcept { m_observed.store(true, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_status{static_cast<int32_t>(TaskStatus::WaitingForActivation)};
    std::atomic<bool> m_claimed{false};
    std::atomic<Continuation*> m_continuations{nullptr};
    std::atomic<bool> m_observed{false};
    TaskStatus m_outcome = TaskStatus::RanToCompletion;
    std::vector<std::exception_ptr> m_errors;
    bool m_runAsync = false;
};

template <class T> class TaskState : public TaskStateBase {
public:
    template <class U> void StoreValue(U&& value) {
        m_value.emplace(std::forward<U>(value));
        StoreSuccess();
    }
    T Result() {
        ThrowIfUnsuccessful();
        return *m_value;
    }
    const T& ValueRef() const { return *m_value; }

private:
    std::optional<T> m_value;
};

template <class T> struct StateFor { using type = TaskState<T>; };
template <> struct StateFor<void> { using type = TaskStateBase; };
template <class T> using StateOf = typename StateFor<T>::type;

// Reads the result of a completed state, rethrowing its failure.
template <class T> T ResultOf(StateOf<T>& state) {
    if constexpr (std::is_void_v<T>)
        state.ThrowIfUnsuccessful();
    else
        return state.Result();
}

// Copies a completed state's outcome into another and publishes it.
template <class T> void ForwardOutcome(StateOf<T>& from, StateOf<T>& to) noexcept {
    if (from.Status() == TaskStatus::RanToCompletion) {
        if constexpr (std::is_void_v<T>) {
            to.StoreSuccess();
        } else {
            try {
                to.StoreValue(from.ValueRef());
            } catch (...) {
                to.StoreCurrentException();
            }
        }
    } else {
        to.StoreFailureOf(from);
    }
    to.Publish();
}

} // namespace detail
} // namespace vt

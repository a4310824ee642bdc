#pragma once

// vt::Task: a coroutine type with .NET task semantics. The body starts at once on the caller's
// thread; copies share one state; awaiting resumes on the awaiter's synchronisation context.

#include "vt/cancellation.h"
#include "vt/sync_context.h"
#include "vt/task_state.h"

#include <type_traits>

namespace vt {

template <class T = void> class Task;
template <class T> using ValueTask = Task<T>;

namespace detail {

template <class T> struct IsTaskType : std::false_type {};
template <class T> struct IsTaskType<Task<T>> : std::true_type {};

template <class T> class TaskAwaiter : public Continuation {
public:
    TaskAwaiter(std::shared_ptr<StateOf<T>> state, bool captureContext) noexcept
        : m_state(std::move(state)), m_captureContext(captureContext) {}
    TaskAwaiter(TaskAwaiter&& other) noexcept
        : m_state(std::move(other.m_state)), m_captureContext(other.m_captureContext) {}

    bool await_ready() const noexcept { return m_state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> handle) noexcept {
        m_handle = handle;
        m_context = m_captureContext ? SynchronizationContext::Current() : nullptr;
        // Once added, another thread may resume the coroutine at any moment: touch nothing after.
        return m_state->AddContinuation(this);
    }
    T await_resume() { return ResultOf<T>(*m_state); }

    std::coroutine_handle<> Dispatch(bool forceAsync) noexcept override {
        auto handle = m_handle;
        if (auto* context = m_context) {
            PostResume(context, handle);
            return {};
        }
        if (forceAsync) {
            QueueResume(handle);
            return {};
        }
        return handle;
    }

protected:
    std::shared_ptr<StateOf<T>> m_state;

private:
    bool m_captureContext;
    SynchronizationContext* m_context = nullptr;
    std::coroutine_handle<> m_handle;
};

template <class T> class TaskPromise;

} // namespace detail

// What ConfigureAwait returns: awaiting it resumes on the captured context only when asked to.
template <class T> class ConfiguredTaskAwaitable {
public:
    ConfiguredTaskAwaitable(std::shared_ptr<detail::StateOf<T>> state,
                            bool continueOnCapturedContext) noexcept
        : m_state(std::move(state)), m_continueOnCapturedContext(continueOnCapturedContext) {}
    detail::TaskAwaiter<T> operator co_await() const noexcept {
        return {m_state, m_continueOnCapturedContext};
    }

private:
    std::shared_ptr<detail::StateOf<T>> m_state;
    bool m_continueOnCapturedContext;
};

template <class T> class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "A task's result is a value.");
    static_assert(std::is_void_v<T> || std::is_copy_constructible_v<T>,
                  "A task's result must be copyable (hold heavy results in a shared_ptr).");

public:
    using promise_type = detail::TaskPromise<T>;
    using ResultType = T;
    using State = detail::StateOf<T>;

    // A task without state (like a null .NET task reference); using it throws InvalidOperationException.
    Task() noexcept = default;
    explicit Task(std::shared_ptr<State> state) noexcept : m_state(std::move(state)) {}

    explicit operator bool() const noexcept { return m_state != nullptr; }
    bool operator==(const Task& other) const noexcept { return m_state == other.m_state; }
    // Every Task<T> is also a Task<> (as Task<T> derives from Task in .NET).
    operator Task<>() const noexcept requires(!std::is_void_v<T>) { return Task<>(m_state); }

    TaskStatus Status() const { return Checked().Status(); }
    bool IsCompleted() const { return Checked().IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // All of a faulted task's exceptions (null otherwise); reading it counts as observing them.
    std::shared_ptr<const AggregateException> Exception() const { return Checked().Exception(); }

    // Blocking: only where a thread may wait (host threads, main, tests). Rethrows the original exception.
    T GetResult() const {
        Checked().Wait();
        return detail::ResultOf<T>(*m_state);
    }
    void Wait() const {
        Checked().Wait();
        m_state->ThrowIfUnsuccessful();
    }

    detail::TaskAwaiter<T> operator co_await() const {
        Checked();
        return {m_state, true};
    }
    ConfiguredTaskAwaitable<T> ConfigureAwait(bool continueOnCapturedContext) const {
        Checked();
        return {m_state, continueOnCapturedContext};
    }

    template <class U>
    static Task FromResult(U&& value) requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&>) {
        auto state = std::make_shared<State>();
        state->StoreValue(std::forward<U>(value));
        state->Publish();
        return Task(std::move(state));
    }
    static Task CompletedTask() requires std::is_void_v<T> {
        static const Task completed = [] {
            auto state = std::make_shared<State>();
            state->Publish();
            return Task(std::move(state));
        }();
        return completed;
    }
    // An OperationCanceledException here faults the task, as with TaskCompletionSource.
    static Task FromException(std::exception_ptr error) {
        ArgumentException::ThrowIfNull(error, "exception");
        auto state = std::make_shared<State>();
        state->StoreFault({std::move(error)});
        state->Publish();
        return Task(std::move(state));
    }
    // The token must be canceled (ArgumentOutOfRangeException otherwise).
    static Task FromCanceled(const CancellationToken& token) {
        if (!token.IsCancellationRequested())
            throw ArgumentOutOfRangeException("cancellationToken",
                                              "The cancellation token must be canceled.");
        auto state = std::make_shared<State>();
        state->StoreCanceled(std::make_exception_ptr(
            TaskCanceledException(std::string(TaskCanceledException::DefaultMessage), token)));
        state->Publish();
        return Task(std::move(state));
    }

    // The shared state, for the combinators.
    const std::shared_ptr<State>& GetState() const noexcept { return m_state; }

private:
    State& Checked() const {
        if (!m_state) detail::ThrowNoState();
        return *m_state;
    }

    std::shared_ptr<State> m_state;
};

namespace detail {

template <class T> class TaskPromiseBase {
public:
    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P> void await_suspend(std::coroutine_handle<P> handle) noexcept {
            // The frame goes first (parameters and all), then the awaiters learn of the outcome.
            auto state = std::move(handle.promise().m_state);
            handle.destroy();
            state->Publish(true);
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { m_state->StoreCurrentException(); }
    Task<T> get_return_object() { return Task<T>(m_state); }

    std::shared_ptr<StateOf<T>> m_state = std::make_shared<StateOf<T>>();
};

template <class T> class TaskPromise : public TaskPromiseBase<T> {
public:
    template <class U = T>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->m_state->StoreValue(std::forward<U>(value)); }
};

template <> class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() noexcept { m_state->StoreSuccess(); }
};

} // namespace detail

template <class T> Task<std::decay_t<T>> FromResult(T&& value) {
    return Task<std::decay_t<T>>::FromResult(std::forward<T>(value));
}
inline Task<> CompletedTask() {
    return Task<>::CompletedTask();
}

// Awaited first in a coroutine (it never suspends): whoever awaits the coroutine's task is resumed on
// their own context or on the pool once it completes, never inline on the completing thread. For
// library code whose completions run on an internal thread (the HTTP engine) that must not run its
// callers' code.
struct AwaitersResumeAsynchronously {
    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> handle) const noexcept {
        handle.promise().m_state->SetRunContinuationsAsynchronously();
        return false;
    }
    void await_resume() const noexcept {}
};

enum class TaskCreationOptions : int32_t { None = 0, RunContinuationsAsynchronously = 64 };

// A task completed by hand. Completing it runs the awaiters' continuations on the completing thread
// unless RunContinuationsAsynchronously sends them to the pool (or their captured context).
template <class T = void> class TaskCompletionSource {
public:
    explicit TaskCompletionSource(TaskCreationOptions options = TaskCreationOptions::None)
        : m_state(std::make_shared<detail::StateOf<T>>()) {
        if (options == TaskCreationOptions::RunContinuationsAsynchronously)
            m_state->SetRunContinuationsAsynchronously();
    }

    vt::Task<T> Task() const { return vt::Task<T>(m_state); }

    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&>) bool TrySetResult(U&& value) {
        if (!m_state->TryClaim()) return false;
        try {
            m_state->StoreValue(std::forward<U>(value));
        } catch (...) {
            m_state->StoreCurrentException();
        }
        m_state->Publish();
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (!m_state->TryClaim()) return false;
        m_state->StoreSuccess();
        m_state->Publish();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        ArgumentException::ThrowIfNull(error, "exception");
        return TrySetException(std::vector<std::exception_ptr>{std::move(error)});
    }
    bool TrySetException(std::vector<std::exception_ptr> errors) {
        if (errors.empty()) throw ArgumentException("The list of exceptions is empty.", "exceptions");
        for (const auto& error : errors)
            ArgumentException::ThrowIfNull(error, "exceptions");
        if (!m_state->TryClaim()) return false;
        m_state->StoreFault(std::move(errors));
        m_state->Publish();
        return true;
    }
    // Awaiting then throws TaskCanceledException carrying the token.
    bool TrySetCanceled(const CancellationToken& token = {}) {
        if (!m_state->TryClaim()) return false;
        m_state->StoreCanceled(token.CanBeCanceled()
                                   ? std::make_exception_ptr(TaskCanceledException(
                                         std::string(TaskCanceledException::DefaultMessage), token))
                                   : nullptr);
        m_state->Publish();
        return true;
    }

    // The Set forms throw InvalidOperationException when the task has completed already.
    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&>) void SetResult(U&& value) {
        if (!TrySetResult(std::forward<U>(value))) detail::ThrowAlreadyCompleted();
    }
    void SetResult() requires std::is_void_v<T> {
        if (!TrySetResult()) detail::ThrowAlreadyCompleted();
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) detail::ThrowAlreadyCompleted();
    }
    void SetException(std::vector<std::exception_ptr> errors) {
        if (!TrySetException(std::move(errors))) detail::ThrowAlreadyCompleted();
    }
    void SetCanceled(const CancellationToken& token = {}) {
        if (!TrySetCanceled(token)) detail::ThrowAlreadyCompleted();
    }

private:
    std::shared_ptr<detail::StateOf<T>> m_state;
};

// Faults nobody observed (no await, no GetResult, no Exception()) before the task's last copy went
// away are reported here rather than lost.
class TaskScheduler final {
public:
    TaskScheduler() = delete;
    using UnobservedTaskExceptionHandler = std::function<void(const AggregateException&)>;

    class UnobservedTaskExceptionHook {
    public:
        // Replaces the process-wide handler and returns the previous one; an empty handler restores
        // the default, which writes one line to stderr.
        UnobservedTaskExceptionHandler Set(UnobservedTaskExceptionHandler handler) const;
        void Raise(const AggregateException& error) const noexcept;
    };
    static constexpr UnobservedTaskExceptionHook UnobservedTaskException{};
};

} // namespace vt

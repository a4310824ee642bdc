#pragma once

// Combining and starting tasks: WhenAll, WhenAny, Run, Delay, Yield.

#include "vt/task_core.h"
#include "vt/thread_pool.h"
#include "vt/timespan.h"

#include <tuple>

namespace vt {

class TimeProvider;

namespace detail {

using StatePtr = std::shared_ptr<TaskStateBase>;

// Completes target once every input has: faulted with all faults in input order when any faulted,
// else canceled when any was, else storeResult() stores the result.
void JoinAll(StatePtr target, std::vector<StatePtr> inputs, std::function<void()> storeResult);
// Completes target with the first input to complete; storeWinner(index) stores it as the result.
void JoinAny(StatePtr target, std::vector<StatePtr> inputs, std::function<void(size_t)> storeWinner);

template <class T> auto StatesOf(const std::vector<Task<T>>& tasks) {
    std::vector<StatePtr> states;
    states.reserve(tasks.size());
    for (const auto& task : tasks) {
        if (!task) ThrowNoState();
        states.push_back(task.GetState());
    }
    return states;
}

template <class T> struct TaskResultOf;
template <class T> struct TaskResultOf<Task<T>> { using type = T; };

} // namespace detail

// Completes when all have. Awaiting a faulted result throws the first faulted task's exception in
// argument order; Exception() holds all of them. Otherwise canceled when any was canceled.
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    auto target = std::make_shared<detail::TaskState<std::vector<T>>>();
    auto states = detail::StatesOf(tasks);
    auto* raw = target.get();
    detail::JoinAll(target, std::move(states), [raw, tasks = std::move(tasks)] {
        std::vector<T> results;
        results.reserve(tasks.size());
        for (const auto& task : tasks)
            results.push_back(task.GetState()->ValueRef());
        raw->StoreValue(std::move(results));
    });
    return Task<std::vector<T>>(std::move(target));
}
Task<> WhenAll(std::vector<Task<>> tasks);

// All of the same result type → Task<std::vector<T>>; otherwise Task<> (results stay in the tasks).
template <class First, class... Rest> auto WhenAll(const Task<First>& first, const Task<Rest>&... rest) {
    if constexpr (!std::is_void_v<First> && (std::is_same_v<First, Rest> && ...))
        return WhenAll(std::vector<Task<First>>{first, rest...});
    else
        return WhenAll(std::vector<Task<>>{Task<>(first), Task<>(rest)...});
}

// The first task to complete, whatever its outcome; never faults. An empty list throws ArgumentException.
template <class T> Task<Task<T>> WhenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty()) throw ArgumentException("The tasks argument contains no tasks.", "tasks");
    auto target = std::make_shared<detail::TaskState<Task<T>>>();
    auto states = detail::StatesOf(tasks);
    auto* raw = target.get();
    detail::JoinAny(target, std::move(states),
                    [raw, tasks = std::move(tasks)](size_t index) { raw->StoreValue(tasks[index]); });
    return Task<Task<T>>(std::move(target));
}

template <class First, class... Rest> auto WhenAny(const Task<First>& first, const Task<Rest>&... rest) {
    if constexpr ((std::is_same_v<First, Rest> && ...))
        return WhenAny(std::vector<Task<First>>{first, rest...});
    else
        return WhenAny(std::vector<Task<>>{Task<>(first), Task<>(rest)...});
}

// Completes after the delay (on the system's timer thread, or the provider's timers); a canceled token
// cancels it with TaskCanceledException. InfiniteTimeSpan() waits for cancellation only; other negative
// delays throw ArgumentOutOfRangeException.
Task<> Delay(TimeSpan delay, CancellationToken token = {});
Task<> Delay(TimeSpan delay, const TimeProvider& provider, CancellationToken token = {});

// Runs func on the thread pool. A func returning a task is awaited and its outcome becomes the result.
// An OperationCanceledException for this (canceled) token cancels the task; any other fault faults it.
// The callable is kept alive until its task completes, so a coroutine lambda may use its captures.
template <class F> auto Run(F func, CancellationToken token = {}) {
    using Returned = std::invoke_result_t<F&>;
    constexpr bool returnsTask = detail::IsTaskType<Returned>::value;
    using Result = typename std::conditional_t<returnsTask, detail::TaskResultOf<Returned>,
                                               std::type_identity<Returned>>::type;
    auto state = std::make_shared<detail::StateOf<Result>>();
    auto cancel = [state, token] {
        state->StoreCanceled(std::make_exception_ptr(
            TaskCanceledException(std::string(TaskCanceledException::DefaultMessage), token)));
        state->Publish();
    };
    if (token.IsCancellationRequested()) {
        cancel();
        return Task<Result>(state);
    }
    auto shared = std::make_shared<F>(std::move(func));
    ThreadPool::QueueUserWorkItem([state, shared, token, cancel] {
        if (token.IsCancellationRequested()) return cancel();
        state->SetRunning();
        try {
            if constexpr (returnsTask) {
                Returned inner = (*shared)();
                if (!inner) detail::ThrowNoState();
                auto innerState = inner.GetState();
                innerState->AddCallback(
                    [state, innerState, shared] { detail::ForwardOutcome<Result>(*innerState, *state); });
                return;
            } else if constexpr (std::is_void_v<Result>) {
                (*shared)();
                state->StoreSuccess();
            } else {
                state->StoreValue((*shared)());
            }
        } catch (const OperationCanceledException& error) {
            if (token.IsCancellationRequested() && error.CancellationToken() == token)
                state->StoreCanceled(std::current_exception());
            else
                state->StoreFault({std::current_exception()});
        } catch (...) {
            state->StoreFault({std::current_exception()});
        }
        state->Publish();
    });
    return Task<Result>(state);
}

// Awaiting it gives up the thread: the rest runs later on the current context, else on the pool.
class YieldAwaitable {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept {
        if (auto* context = SynchronizationContext::Current())
            detail::PostResume(context, handle);
        else
            detail::QueueResume(handle);
    }
    void await_resume() const noexcept {}
};
inline YieldAwaitable Yield() noexcept {
    return {};
}

} // namespace vt

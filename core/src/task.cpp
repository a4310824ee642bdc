#include "vt/task.h"
#include "vt/clock.h"

#include <fmt/core.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace vt {

namespace detail {

namespace {

// Marks a task's continuation list once the task has completed.
class CompletedMarker final : public Continuation {
public:
    std::coroutine_handle<> Dispatch(bool) noexcept override { return {}; }
};
CompletedMarker g_completedMarker;
Continuation* const Completed = &g_completedMarker;

class CallbackContinuation final : public Continuation {
public:
    explicit CallbackContinuation(std::function<void()> callback) : m_callback(std::move(callback)) {}
    std::coroutine_handle<> Dispatch(bool forceAsync) noexcept override {
        if (forceAsync) {
            ThreadPool::QueueUserWorkItem(std::move(m_callback));
        } else {
            m_callback();
        }
        delete this;
        return {};
    }
    void Abandon() noexcept override { delete this; }

private:
    std::function<void()> m_callback;
};

// Resumes that finishing coroutines handed to the resume loops of this thread. Each ResumeInline owns
// the entries from where the list stood when it began; one list serves every loop of the thread and
// keeps its capacity, so a resume costs no allocation once the thread has warmed up.
thread_local std::vector<std::coroutine_handle<>> t_pendingResumes;
thread_local int t_resumeDepth = 0;
constexpr int MaxResumeDepth = 64;

std::mutex g_hookMutex;
TaskScheduler::UnobservedTaskExceptionHandler g_unobservedHandler;

} // namespace

void ResumeInline(std::coroutine_handle<> handle) noexcept {
    if (t_resumeDepth >= MaxResumeDepth) {
        QueueResume(handle);
        return;
    }
    const size_t first = t_pendingResumes.size();
    ++t_resumeDepth;
    handle.resume();
    // Indexing, not iterators: resuming may queue more (and grow the vector). A loop nested in one of
    // these resumes runs and removes only what was queued after it began.
    for (size_t i = first; i < t_pendingResumes.size(); ++i) {
        auto next = t_pendingResumes[i];
        next.resume();
    }
    t_pendingResumes.resize(first);
    --t_resumeDepth;
}

void ResumeFromFinal(std::coroutine_handle<> handle) noexcept {
    if (t_resumeDepth > 0)
        t_pendingResumes.push_back(handle);
    else
        ResumeInline(handle);
}

void QueueResume(std::coroutine_handle<> handle) noexcept {
    ThreadPool::QueueUserWorkItem([handle] { ResumeInline(handle); });
}

void PostResume(SynchronizationContext* context, std::coroutine_handle<> handle) noexcept {
    context->Post([handle] { ResumeInline(handle); });
}

void ThrowNoState() {
    throw InvalidOperationException("The task has no state: it was default-constructed or moved from.");
}

void ThrowAlreadyCompleted() {
    throw InvalidOperationException(
        "An attempt was made to transition a task to a final state when it had already completed.");
}

TaskStateBase::~TaskStateBase() {
    auto* list = m_continuations.load(std::memory_order_acquire);
    if (list != Completed)
        while (list) {
            auto* next = list->next;
            list->Abandon();
            list = next;
        }
    if (m_status.load(std::memory_order_relaxed) == static_cast<int32_t>(TaskStatus::Faulted) &&
        !m_observed.load(std::memory_order_relaxed))
        TaskScheduler::UnobservedTaskException.Raise(AggregateException(m_errors));
}

void TaskStateBase::StoreFault(std::vector<std::exception_ptr> errors) noexcept {
    m_errors = std::move(errors);
    m_outcome = TaskStatus::Faulted;
}

void TaskStateBase::StoreCanceled(std::exception_ptr cancellation) noexcept {
    m_errors.clear();
    if (cancellation) m_errors.push_back(std::move(cancellation));
    m_outcome = TaskStatus::Canceled;
}

void TaskStateBase::StoreCurrentException() noexcept {
    auto error = std::current_exception();
    try {
        throw;
    } catch (const OperationCanceledException&) {
        StoreCanceled(std::move(error));
        return;
    } catch (...) {
    }
    StoreFault({std::move(error)});
}

void TaskStateBase::StoreFailureOf(TaskStateBase& other) noexcept {
    if (other.Status() == TaskStatus::Canceled) {
        StoreCanceled(other.m_errors.empty() ? nullptr : other.m_errors.front());
    } else {
        other.MarkObserved();
        StoreFault(other.m_errors);
    }
}

void TaskStateBase::Publish(bool fromFinal) noexcept {
    m_status.store(static_cast<int32_t>(m_outcome), std::memory_order_release);
    auto* list = m_continuations.exchange(Completed, std::memory_order_acq_rel);
    // Added last-first; run them in the order they were added.
    Continuation* ordered = nullptr;
    while (list) {
        auto* next = list->next;
        list->next = ordered;
        ordered = list;
        list = next;
    }
    const bool async = m_runAsync;
    while (ordered) {
        // Dispatch may free the continuation (its coroutine resumes and moves on): read next first.
        auto* next = ordered->next;
        if (auto handle = ordered->Dispatch(async)) {
            if (fromFinal)
                ResumeFromFinal(handle);
            else
                ResumeInline(handle);
        }
        ordered = next;
    }
}

bool TaskStateBase::AddContinuation(Continuation* continuation) noexcept {
    auto* head = m_continuations.load(std::memory_order_acquire);
    do {
        if (head == Completed) return false;
        continuation->next = head;
    } while (!m_continuations.compare_exchange_weak(head, continuation, std::memory_order_acq_rel,
                                                    std::memory_order_acquire));
    return true;
}

void TaskStateBase::AddCallback(std::function<void()> callback) {
    auto* continuation = new CallbackContinuation(std::move(callback));
    if (!AddContinuation(continuation)) continuation->Dispatch(false);
}

void TaskStateBase::Wait() {
    if (IsCompleted()) return;
    struct Waiter final : Continuation {
        std::mutex mutex;
        std::condition_variable done;
        bool completed = false;
        std::coroutine_handle<> Dispatch(bool) noexcept override {
            std::scoped_lock lock(mutex);
            completed = true;
            done.notify_all();
            return {};
        }
    } waiter;
    if (!AddContinuation(&waiter)) return;
    std::unique_lock lock(waiter.mutex);
    waiter.done.wait(lock, [&waiter] { return waiter.completed; });
}

void TaskStateBase::ThrowIfUnsuccessful() {
    switch (Status()) {
    case TaskStatus::Faulted:
        MarkObserved();
        std::rethrow_exception(m_errors.front());
    case TaskStatus::Canceled:
        if (!m_errors.empty()) std::rethrow_exception(m_errors.front());
        throw TaskCanceledException();
    default:
        return;
    }
}

std::shared_ptr<const AggregateException> TaskStateBase::Exception() {
    if (Status() != TaskStatus::Faulted) return nullptr;
    MarkObserved();
    return std::make_shared<const AggregateException>(m_errors);
}

// --- combinators ---

void JoinAll(StatePtr target, std::vector<StatePtr> inputs, std::function<void()> storeResult) {
    struct Join {
        StatePtr target;
        std::vector<StatePtr> inputs;
        std::function<void()> storeResult;
        std::atomic<size_t> remaining;
    };
    if (inputs.empty()) {
        storeResult();
        target->Publish();
        return;
    }
    auto join = std::make_shared<Join>();
    join->target = std::move(target);
    join->inputs = std::move(inputs);
    join->storeResult = std::move(storeResult);
    join->remaining.store(join->inputs.size());
    auto finish = [join] {
        if (join->remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        std::vector<std::exception_ptr> errors;
        bool canceled = false;
        for (const auto& input : join->inputs) {
            if (input->Status() == TaskStatus::Faulted) {
                input->MarkObserved();
                errors.insert(errors.end(), input->Errors().begin(), input->Errors().end());
            } else if (input->Status() == TaskStatus::Canceled) {
                canceled = true;
            }
        }
        if (!errors.empty()) {
            join->target->StoreFault(std::move(errors));
        } else if (canceled) {
            join->target->StoreCanceled(nullptr);
        } else {
            try {
                join->storeResult();
            } catch (...) {
                join->target->StoreCurrentException();
            }
        }
        join->target->Publish();
        // Break the cycle through the inputs' callbacks.
        join->storeResult = nullptr;
    };
    // Copy the list first: the last callback may run (and clear the join) while we are still adding.
    auto inputsCopy = join->inputs;
    for (const auto& input : inputsCopy)
        input->AddCallback(finish);
}

void JoinAny(StatePtr target, std::vector<StatePtr> inputs, std::function<void(size_t)> storeWinner) {
    auto shared = std::make_shared<std::function<void(size_t)>>(std::move(storeWinner));
    for (size_t i = 0; i < inputs.size(); ++i) {
        inputs[i]->AddCallback([target, shared, i] {
            if (!target->TryClaim()) return;
            (*shared)(i);
            // The store holds every input, and the callbacks still waiting on the losers hold the store:
            // an input that never completes would keep itself, and all it holds, alive through it.
            *shared = nullptr;
            target->Publish();
        });
        if (target->IsCompleted()) break;
    }
}

} // namespace detail

Task<> WhenAll(std::vector<Task<>> tasks) {
    auto target = std::make_shared<detail::TaskStateBase>();
    auto states = detail::StatesOf(tasks);
    auto* raw = target.get();
    detail::JoinAll(target, std::move(states), [raw] { raw->StoreSuccess(); });
    return Task<>(std::move(target));
}

// --- Delay ---

namespace {

// One pending delay: completes its task from the timer or from the token, whichever comes first.
struct DelayOperation {
    std::shared_ptr<detail::TaskStateBase> state = std::make_shared<detail::TaskStateBase>();
    std::mutex mutex;
    std::unique_ptr<ITimer> timer;
    CancellationTokenRegistration registration;
    bool done = false;

    void Complete(const CancellationToken* canceledBy) {
        if (!state->TryClaim()) return;
        if (canceledBy)
            state->StoreCanceled(std::make_exception_ptr(
                TaskCanceledException(std::string(TaskCanceledException::DefaultMessage), *canceledBy)));
        else
            state->StoreSuccess();
        std::unique_ptr<ITimer> oldTimer;
        CancellationTokenRegistration oldRegistration;
        {
            std::scoped_lock lock(mutex);
            done = true;
            oldTimer = std::move(timer);
            oldRegistration = std::move(registration);
        }
        // Neither waits for itself: the timer and the registration skip the wait on their own thread.
        if (oldTimer) oldTimer->Dispose();
        oldRegistration.Unregister();
        state->Publish();
    }
};

} // namespace

Task<> Delay(TimeSpan delay, CancellationToken token) {
    return Delay(delay, TimeProvider::System(), token);
}

Task<> Delay(TimeSpan delay, const TimeProvider& provider, CancellationToken token) {
    if (delay < TimeSpan::Zero() && delay != TimeSpan::InfiniteTimeSpan())
        throw ArgumentOutOfRangeException(
            "delay",
            "The value needs to be either -1 (signifying an infinite timeout), 0 or a positive integer.");
    if (token.IsCancellationRequested()) return Task<>::FromCanceled(token);
    if (delay == TimeSpan::Zero()) return Task<>::CompletedTask();
    auto operation = std::make_shared<DelayOperation>();
    Task<> task(operation->state);
    if (delay != TimeSpan::InfiniteTimeSpan()) {
        auto timer = provider.CreateTimer([operation] { operation->Complete(nullptr); }, delay,
                                          TimeSpan::InfiniteTimeSpan());
        std::scoped_lock lock(operation->mutex);
        if (!operation->done) operation->timer = std::move(timer);
    }
    if (token.CanBeCanceled()) {
        // Holds the operation: with an infinite delay the registration is all that keeps it alive.
        auto registration = token.Register([operation, token] { operation->Complete(&token); });
        std::scoped_lock lock(operation->mutex);
        if (!operation->done) operation->registration = std::move(registration);
    }
    return task;
}

// --- unobserved faults ---

TaskScheduler::UnobservedTaskExceptionHandler
TaskScheduler::UnobservedTaskExceptionHook::Set(UnobservedTaskExceptionHandler handler) const {
    std::scoped_lock lock(detail::g_hookMutex);
    return std::exchange(detail::g_unobservedHandler, std::move(handler));
}

void TaskScheduler::UnobservedTaskExceptionHook::Raise(const AggregateException& error) const noexcept {
    UnobservedTaskExceptionHandler handler;
    {
        std::scoped_lock lock(detail::g_hookMutex);
        handler = detail::g_unobservedHandler;
    }
    try {
        if (handler) {
            handler(error);
            return;
        }
    } catch (...) {
        // A throwing handler must not lose the original report: fall through to the default.
    }
    const auto& inner = error.InnerExceptions();
    auto first =
        inner.empty() ? std::string() : TypeFullNameOf(inner.front()) + ": " + MessageOf(inner.front());
    fmt::print(stderr, "Unobserved task exception: {}\n", first.empty() ? error.Message() : first);
}

} // namespace vt

#include "Application/PendingWork.h"

#include "vt/exception.h"
#include "vt/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <mutex>
#include <vector>

namespace Vantrel::Application {

struct PendingWork::State {
    FaultCallback onFault;
    std::mutex lock;
    // Each tracked task with the continuation that finishes its tracking: a task leaves this list only
    // once its failure has been reported, so that a waiter never sees it idle before the report.
    struct Running {
        vt::Task<> task;
        vt::Task<> finished;
    };
    std::vector<Running> running;
    std::vector<std::exception_ptr> failures;
};

namespace {

// The failure a task ended with, unwrapped from aggregates that hold exactly one inner failure.
std::exception_ptr RootFailure(const vt::Task<>& task) {
    auto aggregate = task.Exception();
    if (!aggregate) return nullptr;
    const auto& inner = aggregate->InnerExceptions();
    std::exception_ptr root = inner.size() == 1 ? inner.front() : std::make_exception_ptr(*aggregate);
    // Bounded: each step goes one level down a finite chain, and a chain longer than this is not ours.
    for (int depth = 0; depth < 64; ++depth) {
        try {
            std::rethrow_exception(root);
        } catch (const vt::AggregateException& nested) {
            if (nested.InnerExceptions().size() != 1) break;
            root = nested.InnerExceptions().front();
        } catch (...) {
            break;
        }
    }
    return root;
}

// Resumes the awaiting coroutine on a pool thread, whatever context the awaiter runs in.
struct ResumeOnPool {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        vt::ThreadPool::QueueUserWorkItem([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// Completes, on a pool thread, once every task has finished, whatever each one's outcome.
vt::Task<> AllFinished(const std::vector<vt::Task<>>& tasks) {
    vt::TaskCompletionSource<> done;
    auto remaining = std::make_shared<std::atomic<size_t>>(tasks.size());
    for (const auto& task : tasks) {
        task.GetState()->AddCallback([remaining, done]() mutable {
            if (remaining->fetch_sub(1) == 1)
                vt::ThreadPool::QueueUserWorkItem([done]() mutable { done.TrySetResult(); });
        });
    }
    return done.Task();
}

} // namespace

PendingWork::PendingWork(FaultCallback onFault) : m_state(std::make_shared<State>()) {
    m_state->onFault = std::move(onFault);
}

vt::Task<> PendingWork::Track(vt::Task<> task) {
    if (!task) throw vt::ArgumentNullException("task");
    vt::TaskCompletionSource<> finished;
    {
        std::lock_guard guard(m_state->lock);
        m_state->running.push_back({task, finished.Task()});
    }
    auto state = m_state;
    task.GetState()->AddCallback([state, task, finished]() mutable {
        // Never on the completing thread, which may be the frame thread.
        vt::ThreadPool::QueueUserWorkItem([state, task, finished]() mutable {
            const std::exception_ptr failure = task.IsFaulted() ? RootFailure(task) : nullptr;
            std::exception_ptr callbackFailure;
            if (failure && state->onFault) {
                // A callback that throws ends this continuation with its failure, as nobody catches it here.
                try {
                    state->onFault(failure);
                } catch (...) {
                    callbackFailure = std::current_exception();
                }
            }
            {
                std::lock_guard guard(state->lock);
                if (failure) state->failures.push_back(failure);
                auto found =
                    std::find_if(state->running.begin(), state->running.end(),
                                 [&task](const State::Running& entry) { return entry.task == task; });
                if (found != state->running.end()) state->running.erase(found);
            }
            if (callbackFailure)
                finished.TrySetException(callbackFailure);
            else
                finished.TrySetResult();
        });
    });
    return finished.Task();
}

vt::Task<> PendingWork::WhenIdleAsync() {
    return WhenIdleCoreAsync(m_state);
}

vt::Task<> PendingWork::WhenIdleCoreAsync(std::shared_ptr<State> state) {
    for (;;) {
        std::vector<vt::Task<>> snapshot;
        std::vector<std::exception_ptr> failures;
        bool idle = false;
        {
            std::lock_guard guard(state->lock);
            if (state->running.empty()) {
                idle = true;
                failures.swap(state->failures);
            } else {
                for (const auto& entry : state->running)
                    snapshot.push_back(entry.finished);
            }
        }
        if (idle) {
            if (failures.empty()) co_return;
            if (failures.size() == 1) std::rethrow_exception(failures.front());
            throw vt::AggregateException(std::move(failures));
        }
        // The trackings end once their tasks have left the list; the next look is resumed on the pool
        // all the same, never on a completing thread.
        co_await AllFinished(snapshot).ConfigureAwait(false);
        co_await ResumeOnPool{};
    }
}

} // namespace Vantrel::Application

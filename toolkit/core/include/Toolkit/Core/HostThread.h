#pragma once

// The start-up pump. Before the window exists, the asynchronous start-up runs on the main thread:
// HostThread::Run installs a context that queues every continuation of the start-up and runs them
// on the calling thread, one by one, until the start-up task completes.

#include "vt/sync_context.h"
#include "vt/task.h"
#include "vt/thread_pool.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace Vantrel {

class HostThread final {
public:
    HostThread() = delete;

    class PumpContext final : public vt::SynchronizationContext {
    public:
        explicit PumpContext(vt::SynchronizationContext* previous) : m_previous(previous) {}

        // Queues for the pump; once start-up is over the work goes to the previous context, or to the
        // pool when there was none, so a late continuation never waits on a pump that stopped.
        void Post(std::function<void()> callback) override;
        // Refused (NotSupportedException): it would block the only thread that could run it.
        void Send(std::function<void()> callback) override;
        void Complete();
        // Runs queued work in order until the queue is completed and empty.
        void Drain();
        vt::SynchronizationContext* Previous() const { return m_previous; }

    private:
        vt::SynchronizationContext* m_previous;
        vt::BlockingQueue<std::function<void()>> m_queue;
    };

    // Runs startup on the calling thread with its continuations pumped here, and returns its result
    // (or raises its fault). Refused on a pool thread, before startup is called.
    template <class T> static T Run(const std::function<vt::Task<T>()>& startup) {
        CheckRun(startup != nullptr);
        return Pump<T>(startup);
    }

    // The pump itself, on whatever thread calls it: runs the function with its continuations queued to
    // this thread until its task has completed, then puts the previous context back and returns the
    // result (or raises the task's own fault, or that of a queued callback). A null function is the
    // caller's to refuse.
    template <class T> static T Pump(const std::function<vt::Task<T>()>& function) {
        auto pump = BeginPump();
        vt::Task<T> task;
        try {
            task = function();
            auto completion = CompleteWhenDone(task, pump);
            pump->Drain();
        } catch (...) {
            EndRun(*pump);
            throw;
        }
        EndRun(*pump);
        return task.GetResult();
    }

    // Run on a fresh thread of its own, waiting for it: how tests get a frame thread of their own.
    template <class T> static T RunOnDedicatedThread(const std::function<vt::Task<T>()>& startup) {
        std::optional<T> result;
        std::exception_ptr fault;
        std::thread thread([&] {
            try {
                result.emplace(Run<T>(startup));
            } catch (...) {
                fault = std::current_exception();
            }
        });
        thread.join();
        if (fault) std::rethrow_exception(fault);
        return std::move(*result);
    }

private:
    static void CheckRun(bool hasStartup);
    static std::shared_ptr<PumpContext> BeginPump();
    static void EndRun(PumpContext& pump);
    static vt::Task<> CompleteWhenDone(vt::Task<> task, std::shared_ptr<PumpContext> pump);
};

} // namespace Vantrel

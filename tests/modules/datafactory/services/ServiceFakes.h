/*
 * Stands in for the stores and commands behind the services, with two ways of answering. Graph
 * saves and run starts return tasks that stay open until the test completes them, which lets it
 * hold a call in flight while others arrive. The remaining calls return finished tasks, some with
 * a fixed value and some failed on purpose. The trigger fake also keeps a list that its saves and
 * deletes change, so a later read reflects them.
 */
#pragma once

// Port fakes for the data factory's services: each call is recorded and answered by a task the test
// completes when it chooses, so the order and overlap of calls can be checked.

#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Application/IPipelineCommands.h"
#include "DataFactory/Application/IPipelineGraphStoreReads.h"
#include "DataFactory/Application/IRunStarter.h"
#include "DataFactory/Application/ITriggerCommands.h"
#include "DataFactory/Application/ITriggerStoreReads.h"

#include "vt/exception.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace datafactory_tests {

using namespace Vantrel::DataFactory::Application;

// Records every call as text; each call waits on a source of its own, completed by the test.
struct PendingCalls {
    // Guards both Calls and Pending, since services may call from other threads than the test's.
    std::mutex Lock;
    std::vector<std::string> Calls;
    std::deque<vt::TaskCompletionSource<void>> Pending;

    // Records the call and queues its source under one lock, so both lists keep the same order.
    // The returned task stays open until Finish reaches that source.
    vt::Task<void> Add(std::string call) {
        std::lock_guard guard(Lock);
        Calls.push_back(std::move(call));
        Pending.emplace_back();
        return Pending.back().Task();
    }
    // Returns a copy, so the test can compare it while further calls are being added.
    std::vector<std::string> Seen() {
        std::lock_guard guard(Lock);
        return Calls;
    }
    // Completes the oldest pending call, with a failure when one is given.
    void Finish(std::exception_ptr failure = nullptr) {
        vt::TaskCompletionSource<void> next;
        {
            std::lock_guard guard(Lock);
            // Needs at least one pending call, because front on an empty deque is undefined. Calls
            // keeps its entry, so Seen still lists finished calls.
            next = Pending.front();
            Pending.pop_front();
        }
        // Completes the source after the lock is released: code waiting on the task may run right
        // here and call Add, which would block on the same mutex.
        if (failure) {
            next.TrySetException(failure);
        } else {
            next.TrySetResult();
        }
    }
};

class FakePipelineCommands final : public IPipelineCommands {
public:
    PendingCalls Saves;
    vt::Task<PipelineCreateResult> CreateAsync(std::string, std::string, vt::CancellationToken) override {
        return vt::Task<PipelineCreateResult>::FromResult(PipelineCreateResult{});
    }
    vt::Task<int32_t> PublishAllAsync(vt::CancellationToken) override {
        return vt::Task<int32_t>::FromResult(0);
    }
    vt::Task<void> DeleteAsync(std::string, vt::CancellationToken) override {
        return vt::Task<void>::CompletedTask();
    }
    vt::Task<void> SaveGraphAsync(PipelineGraph graph, vt::CancellationToken) override {
        // Records the graph by its trigger label, so a graph labelled "Hourly" reads "save Hourly"
        // and successive saves can be told apart.
        return Saves.Add("save " + graph.TriggerLabel);
    }
};

class FakeGraphReads final : public IPipelineGraphStoreReads {
public:
    std::vector<std::string> Reads;
    vt::Task<std::optional<PipelineGraph>> GraphAsync(std::string pipelineId,
                                                      vt::CancellationToken) override {
        Reads.push_back(pipelineId);
        // Any id gets a graph that has only PipelineId set, so a missing pipeline never occurs
        // with this fake.
        return vt::Task<std::optional<PipelineGraph>>::FromResult(PipelineGraph{.PipelineId = pipelineId});
    }
};

class FakeRunStarter final : public IRunStarter {
public:
    std::mutex Lock;
    int Starts = 0;
    // Shared by all starts that are not refused: completing it once answers every one of them.
    vt::TaskCompletionSource<RunSummary> Answer;
    vt::Task<RunSummary> StartAsync(std::string pipelineId, std::string, vt::CancellationToken) override {
        std::lock_guard guard(Lock);
        ++Starts;
        // The refusal is counted in Starts first, and it arrives through the task rather than
        // being thrown from the call.
        if (pipelineId == "refused")
            return vt::Task<RunSummary>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException("No.")));
        return Answer.Task();
    }
    vt::Task<RunSummary> RerunFromFailedAsync(std::string runId, vt::CancellationToken) override {
        std::lock_guard guard(Lock);
        ++Starts;
        // Reruns finish at once with a derived id, such as "r1-again" for "r1".
        return vt::Task<RunSummary>::FromResult(RunSummary{.Id = runId + "-again"});
    }
};

class FakeTriggers final : public ITriggerStoreReads, public ITriggerCommands {
public:
    std::vector<TriggerSummary> Stored;
    std::vector<std::string> Calls;
    // Affects only the trigger with the id "old"; other deletes still succeed, so a test can have
    // one of several fail.
    bool RefuseDelete = false;

    vt::Task<vt::ReadOnlyList<TriggerSummary>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<TriggerSummary>>::FromResult(
            vt::ReadOnlyList<TriggerSummary>(Stored));
    }
    vt::Task<std::optional<TriggerDetail>> DetailAsync(std::string, vt::CancellationToken) override {
        return vt::Task<std::optional<TriggerDetail>>::FromResult(std::nullopt);
    }
    vt::Task<TriggerSummary> SaveAsync(TriggerSummary trigger, vt::CancellationToken) override {
        Calls.push_back("save " + trigger.Id);
        // Removes an entry with the same id before adding, so saving never makes a duplicate but
        // moves the trigger to the end: saving a in [a, b] leaves [b, a].
        std::erase_if(Stored, [&](const TriggerSummary& t) { return t.Id == trigger.Id; });
        Stored.push_back(trigger);
        return vt::Task<TriggerSummary>::FromResult(trigger);
    }
    vt::Task<void> SetEnabledAsync(std::string, bool, vt::CancellationToken) override {
        return vt::Task<void>::CompletedTask();
    }
    vt::Task<void> DeleteAsync(std::string triggerId, vt::CancellationToken) override {
        Calls.push_back("delete " + triggerId);
        // A refused delete has already been recorded in Calls, while Stored stays as it was.
        if (RefuseDelete && triggerId == "old") {
            return vt::Task<void>::FromException(
                std::make_exception_ptr(DataFactoryRefusedException("Busy.")));
        }
        std::erase_if(Stored, [&](const TriggerSummary& t) { return t.Id == triggerId; });
        return vt::Task<void>::CompletedTask();
    }
};

} // namespace datafactory_tests

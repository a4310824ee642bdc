/*
 * Plays the stores and commands of the data factory in memory, so that screens can be tested
 * without an install. The plain fakes return finished tasks built from public lists, and where a
 * fake also takes commands, these change the same lists, so that the next read shows the effect.
 * The held ones queue a completion source for each call, under a lock, and the caller waits until
 * the test releases it. Many commands are also noted as short texts in call order, which tests
 * compare whole. The plain lists have no lock, so set them while no read is running.
 */
#pragma once

// The store reads a composed data factory starts from, answering at once from lists the test sets, and
// counting the calls the status line and navigation make.

#include "DataFactory/Application/IAlertCommands.h"
#include "DataFactory/Application/IAlertStoreReads.h"
#include "DataFactory/Application/IDatasetStoreReads.h"
#include "DataFactory/Application/ILinkedServiceCommands.h"
#include "DataFactory/Application/ILinkedServiceStoreReads.h"
#include "DataFactory/Application/IMonitoringStoreReads.h"
#include "DataFactory/Application/IPipelineCommands.h"
#include "DataFactory/Application/IPipelineStoreReads.h"
#include "DataFactory/Application/IRunStarter.h"
#include "DataFactory/Application/ITriggerCommands.h"
#include "DataFactory/Application/ITriggerStoreReads.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <atomic>
#include <string>
#include <vector>

namespace datafactory_screen_tests {

using namespace Vantrel::DataFactory::Application;

class FakePipelineReads final : public IPipelineStoreReads {
public:
    std::vector<PipelineSummary> Pipelines;
    std::vector<std::string> Dirty;
    // Atomic, so that the count stays right if reads and the test are on different threads.
    std::atomic<int> DirtyCalls = 0;

    vt::Task<vt::ReadOnlyList<PipelineSummary>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<PipelineSummary>>::FromResult(
            vt::ReadOnlyList<PipelineSummary>(Pipelines));
    }
    // Knows no details: the answer is empty for any id, listed in Pipelines or not.
    vt::Task<std::optional<PipelineDetail>> DetailAsync(std::string, vt::CancellationToken) override {
        return vt::Task<std::optional<PipelineDetail>>::FromResult(std::nullopt);
    }
    vt::Task<vt::ReadOnlyList<std::string>> DirtyAsync(vt::CancellationToken) override {
        ++DirtyCalls;
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(vt::ReadOnlyList<std::string>(Dirty));
    }
};

class FakeServiceReads final : public ILinkedServiceStoreReads {
public:
    std::vector<LinkedServiceSummary> Services;
    // Kept apart from Services: a service that is listed but has no entry here answers its detail
    // read with nullopt.
    std::vector<LinkedServiceDetail> Details;
    std::atomic<int> ListCalls = 0;

    vt::Task<vt::ReadOnlyList<LinkedServiceSummary>> ListAsync(vt::CancellationToken) override {
        ++ListCalls;
        return vt::Task<vt::ReadOnlyList<LinkedServiceSummary>>::FromResult(
            vt::ReadOnlyList<LinkedServiceSummary>(Services));
    }
    vt::Task<std::optional<LinkedServiceDetail>> DetailAsync(std::string id, vt::CancellationToken) override {
        // The first entry with the id wins.
        for (const auto& detail : Details)
            if (detail.Id == id) return vt::Task<std::optional<LinkedServiceDetail>>::FromResult(detail);
        return vt::Task<std::optional<LinkedServiceDetail>>::FromResult(std::nullopt);
    }
};

// Holds every test until the test lets it go.
class HeldServiceCommands final : public ILinkedServiceCommands {
public:
    // Guards Calls and Held, which callers fill while the test reads or empties them.
    std::mutex Lock;
    std::vector<std::string> Calls;
    std::deque<vt::TaskCompletionSource<void>> Held;

    // The result is settled beforehand: once released, the test of a service reports it as
    // reachable.
    vt::Task<ServiceHealth> TestAsync(std::string serviceId, vt::CancellationToken) override {
        return Answer<ServiceHealth>("test " + serviceId, ServiceHealth::Reachable);
    }
    vt::Task<LinkedServiceTally> TestAllAsync(vt::CancellationToken) override {
        return Answer<LinkedServiceTally>("test all", LinkedServiceTally{});
    }
    // Hands out a copy made under the lock, so the test can go through it while more calls arrive.
    std::vector<std::string> Seen() {
        std::scoped_lock guard(Lock);
        return Calls;
    }
    // Takes the whole queue out under the lock and completes it outside, since completing may run
    // a waiting caller that calls back into this fake. A call that arrives after the swap is held
    // for the next release.
    void ReleaseAll() {
        std::deque<vt::TaskCompletionSource<void>> held;
        {
            std::scoped_lock guard(Lock);
            held.swap(Held);
        }
        for (auto& source : held)
            source.SetResult();
    }

private:
    // Takes its parameters by value because the coroutine outlives the call: a reference to the
    // text joined in TestAsync would be dangling once the wait is over. The call is noted before
    // the wait, so Seen shows it while it is still held.
    template <class T> vt::Task<T> Answer(std::string call, T value) {
        vt::Task<void> wait;
        {
            std::scoped_lock guard(Lock);
            Calls.push_back(std::move(call));
            Held.emplace_back();
            wait = Held.back().Task();
        }
        co_await wait;
        co_return value;
    }
};

// Creates into the reads' list, publishes what is dirty, deletes from the list; records every call.
class FakePipelineCommands final : public IPipelineCommands {
public:
    // Shares the reads object with the page's service, so what a command changes is what the next
    // ListAsync answers.
    explicit FakePipelineCommands(std::shared_ptr<FakePipelineReads> reads) : m_reads(std::move(reads)) {}
    std::vector<std::string> Calls;

    vt::Task<PipelineCreateResult> CreateAsync(std::string name, std::string description,
                                               vt::CancellationToken) override {
        // Name and description are joined by a space, as in "create fuel-surcharge x". With an
        // empty description the text ends in that space.
        Calls.push_back("create " + name + " " + description);
        // A new pipeline starts paused, in the folder "drafts" and with a manual trigger, whatever
        // name it was given. The name is not checked here and becomes the id.
        PipelineSummary created{
            .Id = name, .Folder = "drafts", .Trigger = "manual", .State = PipelineState::Paused};
        m_reads->Pipelines.push_back(created);
        return vt::Task<PipelineCreateResult>::FromResult(PipelineCreateResult{.Created = created});
    }
    vt::Task<int32_t> PublishAllAsync(vt::CancellationToken) override {
        Calls.push_back("publish");
        // Counted before the list is cleared, or the answer would be zero each time. A second
        // publish does answer zero, as nothing is left.
        const auto count = static_cast<int32_t>(m_reads->Dirty.size());
        m_reads->Dirty.clear();
        return vt::Task<int32_t>::FromResult(count);
    }
    // An unknown id is noted and succeeds as well; the list just stays as it was.
    vt::Task<> DeleteAsync(std::string pipelineId, vt::CancellationToken) override {
        Calls.push_back("delete " + pipelineId);
        std::erase_if(m_reads->Pipelines, [&](const PipelineSummary& p) { return p.Id == pipelineId; });
        return vt::Task<>::CompletedTask();
    }
    // Accepts the graph and drops it. Unlike the other commands it is not noted in Calls.
    vt::Task<> SaveGraphAsync(PipelineGraph, vt::CancellationToken) override {
        return vt::Task<>::CompletedTask();
    }

private:
    std::shared_ptr<FakePipelineReads> m_reads;
};

// Holds every start until the test lets it go.
class HeldStarter final : public IRunStarter {
public:
    // One lock for both queues and both lists of texts.
    std::mutex Lock;
    std::vector<std::string> Starts;
    std::deque<vt::TaskCompletionSource<RunSummary>> Held;

    // Not a coroutine: it gives back the task of the source just queued, still under the lock, so
    // no other call can put its own at the back in between. Starts reads like "orders-hourly by
    // Manual".
    vt::Task<RunSummary> StartAsync(std::string pipelineId, std::string startedBy,
                                    vt::CancellationToken) override {
        std::scoped_lock guard(Lock);
        Starts.push_back(pipelineId + " by " + startedBy);
        Held.emplace_back();
        return Held.back().Task();
    }
    // Re-runs are held apart from starts, so a test can answer them with a refusal.
    std::vector<std::string> Reruns;
    std::deque<vt::TaskCompletionSource<RunSummary>> HeldReruns;

    vt::Task<RunSummary> RerunFromFailedAsync(std::string runId, vt::CancellationToken) override {
        std::scoped_lock guard(Lock);
        Reruns.push_back(runId);
        HeldReruns.emplace_back();
        return HeldReruns.back().Task();
    }
    // Answers every held re-run with the run, or fails it with the error.
    void AnswerReruns(const RunSummary& run, std::exception_ptr error = nullptr) {
        std::deque<vt::TaskCompletionSource<RunSummary>> held;
        {
            std::scoped_lock guard(Lock);
            held.swap(HeldReruns);
        }
        // An error, when given, goes to every held re-run and the run is ignored; otherwise they
        // all get the same run.
        for (auto& source : held)
            if (error)
                source.SetException(error);
            else
                source.SetResult(run);
    }
    // Answers starts alone and leaves held re-runs waiting. Every start gets the same answer, id
    // "run-1" and state Running, with no pipeline id set, so a test cannot tell two starts apart
    // by their runs.
    void ReleaseAll() {
        std::deque<vt::TaskCompletionSource<RunSummary>> held;
        {
            std::scoped_lock guard(Lock);
            held.swap(Held);
        }
        for (auto& source : held)
            source.SetResult(RunSummary{.Id = "run-1", .State = RunState::Running});
    }
};

// Alerts from a list, acknowledged in place; records every acknowledgement.
class FakeAlerts final : public IAlertStoreReads, public IAlertCommands {
public:
    std::vector<Alert> Alerts;
    std::vector<std::string> Calls;

    vt::Task<vt::ReadOnlyList<Alert>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<Alert>>::FromResult(vt::ReadOnlyList<Alert>(Alerts));
    }
    // Noted as id and value, such as "a1 true". An id that is not listed is noted too, but changes
    // no alert.
    vt::Task<> SetAcknowledgedAsync(std::string alertId, bool acknowledged, vt::CancellationToken) override {
        Calls.push_back(alertId + (acknowledged ? " true" : " false"));
        for (auto& alert : Alerts)
            if (alert.Id == alertId) alert.Acknowledged = acknowledged;
        return vt::Task<>::CompletedTask();
    }
};

// Runs, freshness and the install's clock from lists the test sets; a set failure fails every read.
class FakeMonitoringReads final : public IMonitoringStoreReads {
public:
    vt::DateTimeOffset Now;
    std::vector<RunSummary> Runs;
    std::vector<DataFreshness> Freshness;
    // Stays in force until the test sets it back to null, so several reads in a row can fail.
    std::exception_ptr Failure;

    vt::Task<vt::DateTimeOffset> ClockAsync(vt::CancellationToken) override { return Answer(Now); }
    vt::Task<vt::ReadOnlyList<RunSummary>> RunsAsync(vt::CancellationToken) override {
        return Answer(vt::ReadOnlyList<RunSummary>(Runs));
    }
    vt::Task<vt::ReadOnlyList<DataFreshness>> FreshnessAsync(vt::CancellationToken) override {
        return Answer(vt::ReadOnlyList<DataFreshness>(Freshness));
    }
    vt::Task<std::optional<RunSummary>> RunAsync(std::string runId, vt::CancellationToken) override {
        std::optional<RunSummary> found;
        // Goes through the whole list without stopping, so if two runs share an id the later one
        // is answered.
        for (const auto& run : Runs)
            if (run.Id == runId) found = run;
        return Answer(found);
    }

private:
    // The failure is returned inside the task and comes out where the task is awaited; the call
    // itself does not throw.
    template <class T> vt::Task<T> Answer(T value) {
        if (Failure) return vt::Task<T>::FromException(Failure);
        return vt::Task<T>::FromResult(std::move(value));
    }
};

// Triggers from a list with details by id; saves replace the trigger of the same id or add one, and
// every command is recorded.
class FakeTriggers final : public ITriggerStoreReads, public ITriggerCommands {
public:
    std::vector<TriggerSummary> Triggers;
    // Set by the test alone. Saving, enabling and deleting change Triggers and leave the details
    // as they are.
    std::vector<TriggerDetail> Details;
    std::vector<std::string> Calls;

    vt::Task<vt::ReadOnlyList<TriggerSummary>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<TriggerSummary>>::FromResult(
            vt::ReadOnlyList<TriggerSummary>(Triggers));
    }
    vt::Task<std::optional<TriggerDetail>> DetailAsync(std::string id, vt::CancellationToken) override {
        for (const auto& detail : Details)
            if (detail.Id == id) return vt::Task<std::optional<TriggerDetail>>::FromResult(detail);
        return vt::Task<std::optional<TriggerDetail>>::FromResult(std::nullopt);
    }
    vt::Task<TriggerSummary> SaveAsync(TriggerSummary trigger, vt::CancellationToken) override {
        Calls.push_back("save " + trigger.Id);
        // Replaces the entry where it stands, so the order of the list is kept; a new id goes to
        // the end.
        auto found = std::find_if(Triggers.begin(), Triggers.end(),
                                  [&](const TriggerSummary& t) { return t.Id == trigger.Id; });
        if (found == Triggers.end())
            Triggers.push_back(trigger);
        else
            *found = trigger;
        return vt::Task<TriggerSummary>::FromResult(trigger);
    }
    // Changes the flag of the listed trigger and nothing else. The command is noted even when no
    // trigger has the id.
    vt::Task<> SetEnabledAsync(std::string triggerId, bool enabled, vt::CancellationToken) override {
        Calls.push_back("enable " + triggerId + (enabled ? " true" : " false"));
        for (auto& trigger : Triggers)
            if (trigger.Id == triggerId) trigger.Enabled = enabled;
        return vt::Task<>::CompletedTask();
    }
    vt::Task<> DeleteAsync(std::string triggerId, vt::CancellationToken) override {
        Calls.push_back("delete " + triggerId);
        // Removes every trigger with this id; when there is none the list is unchanged and the
        // command still succeeds.
        std::erase_if(Triggers, [&](const TriggerSummary& t) { return t.Id == triggerId; });
        return vt::Task<>::CompletedTask();
    }
};

// Datasets, their details and users from lists the test sets.
class FakeDatasets final : public IDatasetStoreReads {
public:
    std::vector<DatasetSummary> Datasets;
    std::vector<DatasetDetail> Details;

    vt::Task<vt::ReadOnlyList<DatasetSummary>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<DatasetSummary>>::FromResult(
            vt::ReadOnlyList<DatasetSummary>(Datasets));
    }
    vt::Task<std::optional<DatasetDetail>> DetailAsync(std::string id, vt::CancellationToken) override {
        return vt::Task<std::optional<DatasetDetail>>::FromResult(Find(id));
    }
    // Uses the dataset's own detail. A dataset without one is used nowhere: the answer is an empty
    // list and not an error.
    vt::Task<vt::ReadOnlyList<std::string>> UsedInAsync(std::string id, vt::CancellationToken) override {
        auto detail = Find(id);
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(detail ? detail->UsedIn
                                                                          : vt::ReadOnlyList<std::string>());
    }

private:
    // Returns the detail by value, so the result stays good if the test changes the list
    // afterwards.
    std::optional<DatasetDetail> Find(const std::string& id) const {
        for (const auto& detail : Details)
            if (detail.Id == id) return detail;
        return std::nullopt;
    }
};

// Inline because the header may be included by several test sources, which would otherwise each
// define it and clash when linked.
inline LinkedServiceSummary Service(std::string id, ServiceHealth health) {
    return LinkedServiceSummary{.Id = std::move(id), .Kind = "SQL database", .Health = health};
}

} // namespace datafactory_screen_tests

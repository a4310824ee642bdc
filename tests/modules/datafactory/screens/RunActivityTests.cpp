// The live feed: run activity read from the install's run history, and the controller's refreshes on
// it, one at a time with at most one more waiting.

#include "ModuleFixture.h"

#include "DataFactory/Application/RunHistoryActivity.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Within the unnamed namespace, so it does not clash with the At of the pipelines tests, which
// takes a day as well.
vt::DateTimeOffset At(int hour, int minute) {
    return vt::DateTimeOffset(2026, 3, 2, hour, minute, 0, vt::TimeSpan::FromHours(1));
}

TEST(RunHistoryActivity, TellsOfRunsThatAreNewOrMovedAfterItsFirstRead) {
    auto reads = std::make_shared<FakeMonitoringReads>();
    reads->Runs = {
        RunSummary{.Id = "r1", .PipelineId = "p", .State = RunState::Running, .Started = At(9, 0)},
        RunSummary{.Id = "r2", .PipelineId = "p", .State = RunState::Succeeded, .Started = At(8, 0)}};
    auto activity = std::make_shared<RunHistoryActivity>(reads);
    std::vector<std::string> told;
    auto subscription = activity->RunChanged().Subscribe([&](const std::string& id) { told.push_back(id); });

    // The first read only sets what later reads are compared with: two runs are found and neither
    // is told.
    EXPECT_TRUE(activity->ReadAsync().GetResult());
    EXPECT_TRUE(told.empty());
    // The same list again tells nothing, so a run is not told merely for being read.
    EXPECT_TRUE(activity->ReadAsync().GetResult());
    EXPECT_TRUE(told.empty());

    // Only the count of finished activities changes, the state stays Running, and that is enough
    // for r1 to count as moved.
    reads->Runs[0].ActivitiesDone = 2;
    reads->Runs.push_back(
        RunSummary{.Id = "r3", .PipelineId = "q", .State = RunState::Running, .Started = At(9, 5)});
    activity->FollowAsync("r3").GetResult();
    // Following r3 reads the whole history, so the moved r1 is told too. The unchanged r2 is not.
    EXPECT_EQ(told, (std::vector<std::string>{"r1", "r3"}));

    told.clear();
    reads->Runs[0].State = RunState::Failed;
    reads->Failure = std::make_exception_ptr(vt::InvalidOperationException("relay down"));
    // A failed read answers false and does not throw, and it tells nothing.
    EXPECT_FALSE(activity->ReadAsync().GetResult());
    EXPECT_TRUE(told.empty());
    reads->Failure = nullptr;
    reads->Runs[0].Ended = At(9, 10);
    // The state changed before the failed read and the end time after it. Both are seen by this
    // read, so the change was not lost, and r1 is told once for the two.
    EXPECT_TRUE(activity->ReadAsync().GetResult());
    EXPECT_EQ(told, std::vector<std::string>{"r1"});
}

// Reads the runs at once, or, when told to hold, takes the list at the call and answers it only when
// the test lets it go.
class HeldRunReads final : public IMonitoringStoreReads {
public:
    std::vector<RunSummary> Runs;
    std::atomic<int> Calls = 0;
    // Applies to the next call alone; RunsAsync clears it as it reads it.
    bool Hold = false;
    vt::TaskCompletionSource<void> Gate;

    vt::Task<vt::DateTimeOffset> ClockAsync(vt::CancellationToken) override { co_return At(9, 0); }
    vt::Task<vt::ReadOnlyList<RunSummary>> RunsAsync(vt::CancellationToken) override {
        ++Calls;
        // The copy is made before the wait. A run added while the answer is held is therefore
        // missing from it, just as with a store that had read its rows already.
        auto taken = Runs;
        // exchange reads the flag and clears it in one step, so the read that comes after the held
        // one passes straight through.
        if (std::exchange(Hold, false)) co_await Gate.Task();
        co_return vt::ReadOnlyList<RunSummary>(std::move(taken));
    }
    vt::Task<vt::ReadOnlyList<DataFreshness>> FreshnessAsync(vt::CancellationToken) override {
        co_return vt::ReadOnlyList<DataFreshness>();
    }
    vt::Task<std::optional<RunSummary>> RunAsync(std::string, vt::CancellationToken) override {
        co_return std::nullopt;
    }
};

TEST(RunHistoryActivity, ARunFollowedWhileAReadIsOnItsWayIsReadRightAfterIt) {
    auto reads = std::make_shared<HeldRunReads>();
    auto activity = std::make_shared<RunHistoryActivity>(reads);
    std::vector<std::string> told;
    auto subscription = activity->RunChanged().Subscribe([&](const std::string& id) { told.push_back(id); });
    // Call 1, on an empty list, gives the starting point; without it r1 would belong to the first
    // read and not be told.
    activity->ReadAsync().GetResult();

    reads->Hold = true;
    // Call 2 takes the list while it is still empty and then waits at the gate.
    auto turn = activity->ReadAsync();
    reads->Runs.push_back(
        RunSummary{.Id = "r1", .PipelineId = "p", .State = RunState::Running, .Started = At(9, 0)});
    // Returns although the gate is still shut. If following waited for the held read, this line
    // would never come back.
    activity->FollowAsync("r1").GetResult();
    EXPECT_TRUE(told.empty());
    reads->Gate.SetResult();
    EXPECT_TRUE(turn.GetResult());
    // The held answer did not have r1, so a third call was made right after it, and that one told
    // of the run.
    EXPECT_EQ(reads->Calls, 3);
    EXPECT_EQ(told, std::vector<std::string>{"r1"});
}

// Answers the service list at once until told to hold; a held answer waits for the test.
class HeldServiceReads final : public ILinkedServiceStoreReads {
public:
    std::mutex Lock;
    bool Holding = false;
    int Calls = 0;
    std::deque<vt::TaskCompletionSource<void>> Held;

    vt::Task<vt::ReadOnlyList<LinkedServiceSummary>> ListAsync(vt::CancellationToken) override {
        // Declared outside the block so that the wait happens after the lock is released. Holding
        // the mutex across co_await would block Seen and ReleaseOne, and the coroutine may resume
        // on another thread, which must not unlock it.
        vt::Task<void> wait;
        {
            std::scoped_lock guard(Lock);
            ++Calls;
            if (!Holding) co_return vt::ReadOnlyList<LinkedServiceSummary>();
            Held.emplace_back();
            wait = Held.back().Task();
        }
        co_await wait;
        co_return vt::ReadOnlyList<LinkedServiceSummary>();
    }
    vt::Task<std::optional<LinkedServiceDetail>> DetailAsync(std::string, vt::CancellationToken) override {
        co_return std::nullopt;
    }
    int Seen() {
        std::scoped_lock guard(Lock);
        return Calls;
    }
    // Waits for a held answer, then gives it (or fails it).
    void ReleaseOne(bool fail = false) {
        vt::TaskCompletionSource<void> source;
        // The refresh that makes the call may not have got there yet, so this looks up to 500
        // times with 2 ms between, about a second in all.
        for (int i = 0; i < 500; ++i) {
            {
                std::scoped_lock guard(Lock);
                if (!Held.empty()) {
                    source = std::move(Held.front());
                    Held.pop_front();
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Completed outside the lock, because completing may run the waiting refresh right here,
        // and its next ListAsync takes the same lock.
        if (fail)
            source.SetException(std::make_exception_ptr(vt::InvalidOperationException("relay down")));
        else
            source.SetResult();
    }
};

// Reads nothing by itself: a test raises Changed to play the part of a run that moved.
class FakeRunActivity final : public IRunActivity {
public:
    vt::Event<std::string> Changed;
    std::vector<std::string> Followed;
    vt::Event<std::string>& RunChanged() override { return Changed; }
    vt::Task<> FollowAsync(std::string runId, vt::CancellationToken) override {
        Followed.push_back(std::move(runId));
        return vt::Task<>::CompletedTask();
    }
};

// The fakes are handed over before the module is made. Holding is switched on only after the first
// Settle, so the reads of the start are answered at once and just the later refreshes wait for the
// test.
struct Module : ComposedModule {
    std::shared_ptr<HeldServiceReads> Services = std::make_shared<HeldServiceReads>();
    std::shared_ptr<FakeRunActivity> Activity = std::make_shared<FakeRunActivity>();

    Module() {
        ModuleServices->Runs = Activity;
        Make(PipelineReads, Services, ModuleServices);
        Settle();
        Services->Holding = true;
    }
};

TEST(RunRefreshes, AStormOfRunEventsRunsOneRefreshAndAtMostOneMore) {
    Module module;
    // The start has made calls of its own, so the tests count from here and not from zero.
    const int before = module.Services->Seen();
    for (int i = 0; i < 5; ++i)
        module.Activity->Changed.Raise("r" + std::to_string(i));
    // The first of the five events has started a refresh, which is held; the other four have added
    // no call.
    EXPECT_EQ(module.Services->Seen(), before + 1);
    module.Services->ReleaseOne();
    // Waits until the follow-up refresh has made its call, then lets that go too.
    module.Services->ReleaseOne();
    module.Settle();
    // Five events cost two reads: the one under way and one more for the four that came during it.
    EXPECT_EQ(module.Services->Seen(), before + 2);

    // Quiet again: the next event starts a refresh of its own.
    module.Activity->Changed.Raise("r9");
    module.Services->ReleaseOne();
    module.Settle();
    EXPECT_EQ(module.Services->Seen(), before + 3);
}

TEST(RunRefreshes, AFailedRefreshDoesNotStopTheOneWaitingForIt) {
    Module module;
    const int before = module.Services->Seen();
    module.Activity->Changed.Raise("r1");
    module.Activity->Changed.Raise("r2");
    // Fails the first refresh while the second event is waiting behind it.
    module.Services->ReleaseOne(true);
    module.Services->ReleaseOne();
    // The failure still comes out when the work is settled, though the waiting refresh ran, as the
    // count of two below shows.
    EXPECT_THROW(module.Settle(), vt::InvalidOperationException);
    EXPECT_EQ(module.Services->Seen(), before + 2);
}

} // namespace

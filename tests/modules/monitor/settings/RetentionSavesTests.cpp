// The retention saves under a spinner's hold-repeat: the quiet spell, one save in flight with the latest
// value winning, the confirmation before shortening and the remembered days moving only on success.

#include "Monitor/Application/RetentionSaves.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace Vantrel::Monitor::Application {
namespace {

// The install's side: records each retention asked for; a save can be held open or made to fail.
class FakeRetention final : public IMonitorSettingsCommands {
public:
    // Plays no part in what these tests check, since each of them sets the starting days itself
    // with Remember(30).
    vt::Task<std::optional<vt::TimeSpan>> GetRetentionAsync(vt::CancellationToken) override {
        co_return std::nullopt;
    }
    vt::Task<> SetRetentionAsync(vt::TimeSpan retention, vt::CancellationToken) override {
        // Recorded before the hold and the failure, so Saved counts attempts rather than
        // successes: a refused 45 followed by an accepted one leaves {45, 45}.
        Saved.push_back(retention.Days());
        if (Hold) co_await Hold->Task();
        if (Fail) throw FaultRefusedLike("Refused.");
        co_return;
    }
    struct FaultRefusedLike : vt::InvalidOperationException {
        using vt::InvalidOperationException::InvalidOperationException;
    };
    std::vector<int32_t> Saved;
    bool Fail = false;
    // Empty means a save finishes without waiting. When set, the save stays open until the test
    // completes this source.
    std::optional<vt::TaskCompletionSource<>> Hold;
};

// A delay the test releases one at a time.
struct Spells {
    std::deque<vt::TaskCompletionSource<>> Waiting;
    vt::Task<> Wait(vt::TimeSpan) {
        // Each call queues its own unfinished spell, so the size of Waiting tells how many spells
        // were started and not yet released.
        Waiting.emplace_back();
        return Waiting.back().Task();
    }
    void Pass() {
        // Taken off the queue before it is completed, because completing it can resume the waiting
        // run straight away, and that run may call Wait and queue the next spell. A spell must be
        // waiting here, as front on an empty deque is undefined.
        auto next = std::move(Waiting.front());
        Waiting.pop_front();
        next.TrySetResult();
    }
};

struct Fixture {
    std::shared_ptr<FakeRetention> install = std::make_shared<FakeRetention>();
    Spells spells;
    std::vector<std::pair<int32_t, int32_t>> asked;
    bool answer = true;
    std::vector<int32_t> declined;
    // The callbacks capture this, so a Fixture has to stay where it was built; a copy's callbacks
    // would still point at the first one. Declared after install, which the initialiser reads.
    std::shared_ptr<RetentionSaves> saves = std::make_shared<RetentionSaves>(
        install, [this](vt::TimeSpan t) { return spells.Wait(t); },
        [this](int32_t from, int32_t to) -> vt::Task<bool> {
            asked.emplace_back(from, to);
            co_return answer;
        },
        [this](int32_t saved) { declined.push_back(saved); });
};

TEST(RetentionSaves, AHoldRepeatBurstSavesItsLastValueOnceAfterTheQuietSpell) {
    Fixture f;
    f.saves->Remember(30);
    auto first = f.saves->RequestAsync(31);
    for (int days = 32; days <= 40; ++days)
        EXPECT_TRUE(f.saves->RequestAsync(days).IsCompleted());
    // The nine later requests finished at once and left their value to the run the first one
    // started, so ten requests wait on one spell.
    ASSERT_EQ(f.spells.Waiting.size(), 1u);
    f.spells.Pass(); // the burst was still arriving: wait another spell
    EXPECT_TRUE(f.install->Saved.empty());
    f.spells.Pass();
    first.GetResult();
    EXPECT_EQ(f.install->Saved, (std::vector<int32_t>{40}));
    EXPECT_EQ(f.saves->Remembered(), 40);
    EXPECT_TRUE(f.asked.empty()) << "a longer window needs no confirmation";
}

TEST(RetentionSaves, OneSaveIsInFlightAndTheValueAskedForDuringItIsSavedAfterIt) {
    Fixture f;
    f.saves->Remember(30);
    f.install->Hold.emplace();
    auto run = f.saves->RequestAsync(40);
    f.spells.Pass();
    EXPECT_EQ(f.install->Saved, (std::vector<int32_t>{40}));
    EXPECT_TRUE(f.saves->RequestAsync(50).IsCompleted());
    EXPECT_EQ(f.saves->Remembered(), 30) << "nothing is remembered before the install answers";
    // The source is moved out and Hold cleared before completion, since completing it lets the run
    // carry on, and the later save of 50 must not find a hold.
    auto held = std::move(*f.install->Hold);
    f.install->Hold.reset();
    held.TrySetResult();
    EXPECT_EQ(f.saves->Remembered(), 40);
    f.spells.Pass();
    run.GetResult();
    EXPECT_EQ(f.install->Saved, (std::vector<int32_t>{40, 50}));
    EXPECT_EQ(f.saves->Remembered(), 50);
}

TEST(RetentionSaves, ShorteningIsConfirmedAndADeclineSendsNothing) {
    Fixture f;
    f.saves->Remember(30);
    f.answer = false;
    auto declined = f.saves->RequestAsync(7);
    f.spells.Pass();
    declined.GetResult();
    EXPECT_EQ(f.asked, (std::vector<std::pair<int32_t, int32_t>>{{30, 7}}));
    EXPECT_TRUE(f.install->Saved.empty());
    // The decline callback receives the days still in force, 30, not the refused 7.
    EXPECT_EQ(f.declined, (std::vector<int32_t>{30}));
    EXPECT_EQ(f.saves->Remembered(), 30);

    f.answer = true;
    // The decline left 30 remembered, so 7 still counts as a change and is asked for again.
    auto confirmed = f.saves->RequestAsync(7);
    f.spells.Pass();
    confirmed.GetResult();
    EXPECT_EQ(f.install->Saved, (std::vector<int32_t>{7}));
}

TEST(RetentionSaves, AFailedSaveKeepsTheRememberedDaysSoTheSameEditIsSentAgain) {
    Fixture f;
    f.saves->Remember(30);
    f.install->Fail = true;
    auto failing = f.saves->RequestAsync(45);
    f.spells.Pass();
    // The failure surfaces through the task of the request that started the run.
    EXPECT_THROW(failing.GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(f.saves->Remembered(), 30);

    f.install->Fail = false;
    auto again = f.saves->RequestAsync(45);
    f.spells.Pass();
    again.GetResult();
    EXPECT_EQ(f.install->Saved, (std::vector<int32_t>{45, 45}));
    EXPECT_EQ(f.saves->Remembered(), 45);
}

TEST(RetentionSaves, TheSavedValueItselfSendsNothing) {
    Fixture f;
    f.saves->Remember(30);
    auto same = f.saves->RequestAsync(30);
    // Even an unchanged value waits out a spell, which Pass needs to find in the queue; the run
    // then ends without a save.
    f.spells.Pass();
    same.GetResult();
    EXPECT_TRUE(f.install->Saved.empty());
}

} // namespace
} // namespace Vantrel::Monitor::Application

// The budget the relay's large answers are made and sent in: what a call is weighed at before its answer
// is made, when it waits its turn, when it runs alone, when it is turned away, and an answer larger than
// one call is sent.

#include "Install/AnswerMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using Vantrel::Install::AnswerBudget;
using namespace std::chrono_literals;

constexpr size_t MiB = size_t(1) << 20;

// A store that holds `held` and has taken in `written`, as the test sets them.
struct Store {
    std::atomic<uint64_t> Held{0};
    std::atomic<uint64_t> Written{0};
    AnswerBudget::Measures Measures() {
        return {.Held = [this] { return Held.load(); }, .Written = [this] { return Written.load(); }};
    }
};

// Whether a turn of the operation is given before `within` passes (the attempt goes on in the background).
bool GivenWithin(AnswerBudget& budget, const char* operation, std::chrono::milliseconds within,
                 std::shared_ptr<AnswerBudget::Turn>* taken = nullptr, const char* caller = "") {
    auto turn = std::async(std::launch::async,
                           [&budget, operation, caller] { return budget.Take(operation, caller); });
    if (turn.wait_for(within) != std::future_status::ready) return false;
    auto given = turn.get();
    if (taken) *taken = given;
    return given != nullptr;
}

TEST(AnswerBudget, ACallIsWeighedByItsLastAnswerAndWhatTheStoreTookInSince) {
    Store store;
    store.Held = 300 * MiB;
    AnswerBudget budget(450 * MiB, 0, 200ms, store.Measures());
    // Not answered yet: the first call is made at once and measures it; once made, it holds what its
    // answer holds.
    auto first = budget.Take("places");
    ASSERT_TRUE(first);
    EXPECT_EQ(budget.Used(), 0u);
    first->Made(100 * MiB);
    EXPECT_EQ(budget.Used(), 100 * MiB);
    // A second of 100 MiB is made beside the first's answer; a third waits until one is let go.
    auto second = budget.Take("places");
    ASSERT_TRUE(second);
    EXPECT_EQ(budget.Used(), 400 * MiB);
    second->Made(100 * MiB);
    auto third = std::async(std::launch::async, [&] { return budget.Take("places"); });
    EXPECT_EQ(third.wait_for(100ms), std::future_status::timeout);
    first.reset();
    ASSERT_EQ(third.wait_for(1s), std::future_status::ready);
    auto thirdTurn = third.get();
    ASSERT_TRUE(thirdTurn);
    EXPECT_EQ(budget.Used(), 400 * MiB);
    thirdTurn.reset();
    second.reset();
    EXPECT_EQ(budget.Used(), 0u);

    // The store took in 200 MiB since: the list may have grown by as much, and a call now weighs 300 MiB.
    store.Written = 200 * MiB;
    auto grown = budget.Take("places");
    ASSERT_TRUE(grown);
    EXPECT_EQ(budget.Used(), 900 * MiB);
}

TEST(AnswerBudget, SmallAnswersAreNeverHeldBackAndHoldNoShare) {
    Store store;
    store.Held = 10 * MiB;
    AnswerBudget budget(256 * MiB, 0, 100ms, store.Measures());
    auto small = budget.Take("countries");
    small->Made(20 << 10);
    small.reset();
    budget.Take("places")->Made(2 * MiB);
    // A list larger than the budget is under way, alone.
    auto heavy = budget.Take("heavy");
    ASSERT_TRUE(heavy);
    heavy->Made(400 * MiB);
    // The short list is answered beside it at once, as often as it is asked for, and holds nothing.
    for (int i = 0; i < 20; ++i) {
        std::shared_ptr<AnswerBudget::Turn> turn;
        ASSERT_TRUE(GivenWithin(budget, "countries", 50ms, &turn));
        turn->Made(20 << 10);
    }
    EXPECT_EQ(budget.Used(), 400 * MiB);
    // A large one waits, and past the budget's wait is turned away.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(budget.Take("places"));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 100ms);
    heavy.reset();
    EXPECT_EQ(budget.Used(), 0u);
    EXPECT_TRUE(GivenWithin(budget, "places", 1s));
}

// However much the store holds, a list never asked for yet is not held back behind large answers: its
// first call is made at once, and the operation's other calls wait for what it measures.
TEST(AnswerBudget, AFirstCallIsMadeAtOnceAndItsOperationsOtherCallsWaitForItsMeasure) {
    Store store;
    store.Held = 2048 * MiB;
    AnswerBudget budget(256 * MiB, 0, 500ms, store.Measures());
    auto heavy = budget.Take("places");
    ASSERT_TRUE(heavy);
    heavy->Made(250 * MiB);
    std::shared_ptr<AnswerBudget::Turn> first;
    ASSERT_TRUE(GivenWithin(budget, "projects", 100ms, &first));
    auto second = std::async(std::launch::async, [&] { return budget.Take("projects"); });
    EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
    first->Made(20 << 10);
    ASSERT_EQ(second.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(second.get());
    EXPECT_EQ(budget.Used(), 250 * MiB);
    // A first call that makes nothing (its call failed) leaves the next one to measure the operation.
    auto failed = budget.Take("terminals");
    ASSERT_TRUE(failed);
    auto next = std::async(std::launch::async, [&] { return budget.Take("terminals"); });
    EXPECT_EQ(next.wait_for(50ms), std::future_status::timeout);
    failed.reset();
    ASSERT_EQ(next.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(next.get());
}

TEST(AnswerBudget, WithoutABudgetEveryCallIsAnsweredAtOnce) {
    Store store;
    store.Held = 4096 * MiB;
    AnswerBudget budget(0, 0, 10ms, store.Measures());
    std::vector<std::shared_ptr<AnswerBudget::Turn>> turns;
    for (int i = 0; i < 8; ++i) {
        turns.push_back(budget.Take("places"));
        ASSERT_TRUE(turns.back());
        EXPECT_TRUE(turns.back()->Made(500 * MiB));
    }
    EXPECT_EQ(budget.Used(), 0u);
}

TEST(AnswerBudget, AnAnswerLargerThanOneCallIsSentIsRefusedAgainUntilTheStoreTakesSomethingIn) {
    Store store;
    store.Held = 100 * MiB;
    AnswerBudget budget(256 * MiB, 64 * MiB, 100ms, store.Measures());
    EXPECT_FALSE(budget.Oversized("places"));
    {
        auto turn = budget.Take("places");
        ASSERT_TRUE(turn);
        EXPECT_FALSE(turn->Made(80 * MiB, [] { return size_t(7); }));
        // Not sent, it holds nothing of the budget.
        EXPECT_EQ(budget.Used(), 0u);
    }
    const auto same = [] { return size_t(7); };
    ASSERT_TRUE(budget.Oversized("places", same));
    EXPECT_EQ(*budget.Oversized("places", same), 80 * MiB);
    // A call that narrows it, and other operations, are made.
    EXPECT_FALSE(budget.Oversized("places", [] { return size_t(8); }));
    EXPECT_FALSE(budget.Oversized("terminals", same));
    // Once the store has taken something in, the list may have become shorter, and is made again.
    store.Written = 1;
    EXPECT_FALSE(budget.Oversized("places", same));
    auto again = budget.Take("places");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Made(60 * MiB, same));
    EXPECT_FALSE(budget.Oversized("places", same));
}

} // namespace

// One caller's many large lists do not keep another's from its turn: callers go in the order they came,
// and while another waits, a caller who holds a share already takes no more than half the budget.
TEST(AnswerBudget, AnotherCallerWhoWaitsGoesBeforeTheNextCallsOfOneWhoHoldsMuch) {
    Store store;
    AnswerBudget budget(256 * MiB, 0, 2s, store.Measures());
    budget.Take("places", "priya")->Made(40 * MiB);
    ASSERT_EQ(budget.Used(), 0u);
    // Priya's two lists are made at once (120 MiB each while made).
    auto first = budget.Take("places", "priya");
    auto second = budget.Take("places", "priya");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(budget.Used(), 240 * MiB);
    auto dana = std::async(std::launch::async, [&] { return budget.Take("places", "dana"); });
    ASSERT_EQ(dana.wait_for(50ms), std::future_status::timeout);
    auto third = std::async(std::launch::async, [&] { return budget.Take("places", "priya"); });
    ASSERT_EQ(third.wait_for(50ms), std::future_status::timeout);
    // Room for one: Dana's, who asked first; Priya's third waits on.
    first.reset();
    ASSERT_EQ(dana.wait_for(1s), std::future_status::ready);
    auto danaTurn = dana.get();
    ASSERT_TRUE(danaTurn);
    EXPECT_EQ(third.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(budget.Used(), 240 * MiB);
    second.reset();
    ASSERT_EQ(third.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(third.get());

    // Dana holds more than half the budget and waits for more; Priya, who asks after her, holding
    // nothing, is not held back behind her: her list fits in the room left, and goes.
    auto big = budget.Take("projects", "dana");
    ASSERT_TRUE(big);
    big->Made(200 * MiB);
    danaTurn.reset();
    EXPECT_EQ(budget.Used(), 200 * MiB);
    budget.Take("countries", "priya")->Made(10 * MiB);
    auto danaMore = std::async(std::launch::async, [&] { return budget.Take("places", "dana"); });
    ASSERT_EQ(danaMore.wait_for(50ms), std::future_status::timeout);
    std::shared_ptr<AnswerBudget::Turn> priyaSmall;
    EXPECT_TRUE(GivenWithin(budget, "countries", 100ms, &priyaSmall, "priya"));
    EXPECT_EQ(danaMore.wait_for(50ms), std::future_status::timeout);
    priyaSmall.reset();
    big.reset();
    ASSERT_EQ(danaMore.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(danaMore.get());

    // Lists larger than the budget are made one at a time. Priya's next three wait behind hers; Dana's,
    // asked after them, is the next made, since Priya was given a turn more lately.
    budget.Take("terminals", "priya")->Made(100 * MiB);
    auto alone = budget.Take("terminals", "priya");
    ASSERT_TRUE(alone);
    std::vector<std::future<std::shared_ptr<AnswerBudget::Turn>>> priyas;
    for (int i = 0; i < 3; ++i)
        priyas.push_back(std::async(std::launch::async, [&] { return budget.Take("terminals", "priya"); }));
    std::this_thread::sleep_for(50ms);
    auto danas = std::async(std::launch::async, [&] { return budget.Take("terminals", "dana"); });
    ASSERT_EQ(danas.wait_for(50ms), std::future_status::timeout);
    alone.reset();
    ASSERT_EQ(danas.wait_for(1s), std::future_status::ready);
    auto danasTurn = danas.get();
    ASSERT_TRUE(danasTurn);
    for (auto& priyasTurn : priyas)
        EXPECT_EQ(priyasTurn.wait_for(10ms), std::future_status::timeout);
    // Then Priya's, one at a time, in whatever order they wake in.
    danasTurn.reset();
    for (size_t given = 0; given < priyas.size();) {
        const size_t before = given;
        for (auto& priyasTurn : priyas)
            if (priyasTurn.valid() && priyasTurn.wait_for(1ms) == std::future_status::ready) {
                EXPECT_TRUE(priyasTurn.get());
                ++given;
            }
        if (given == before) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(budget.Used(), 0u);
}

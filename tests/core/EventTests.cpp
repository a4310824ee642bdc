/*
 * Pins down how vt::Event treats its handlers: their order, removal by token, changes and
 * exceptions during a raise, and use from several threads. Subscriptions tie a handler to a scope
 * and must cope with an event that is destroyed first. The last test covers vt::Using, which calls
 * Dispose when a scope ends, also while an exception is passing through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "vt/disposable.h"
#include "vt/event.h"
#include "vt/exception.h"

TEST(EventTests, HandlersRunInSubscriptionOrderWithArguments) {
    vt::Event<int32_t, std::string> changed;
    std::vector<std::string> calls;
    changed.Add(
        [&](int32_t index, const std::string& name) { calls.push_back("a" + std::to_string(index) + name); });
    changed.Add([&](int32_t index, const std::string&) { calls.push_back("b" + std::to_string(index)); });
    changed.Raise(3, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a3x", "b3"}));

    vt::Event<> empty;
    EXPECT_NO_THROW(empty.Raise());
    EXPECT_FALSE(empty.HasHandlers());
    // A null handler is not an error, but the token it yields is invalid.
    EXPECT_FALSE(empty.Add(nullptr).IsValid());
}

TEST(EventTests, RemoveByTokenAndUnknownTokens) {
    vt::Event<> clicked;
    int a = 0, b = 0;
    auto tokenA = clicked.Add([&] { ++a; });
    clicked.Add([&] { ++b; });
    clicked.Remove(tokenA);
    // Removing a spent token, or a default one that never belonged to a handler, must leave the
    // other handlers alone; the count of 1 at the end shows it.
    clicked.Remove(tokenA);
    clicked.Remove(vt::EventToken{});
    clicked.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(clicked.HandlerCount(), 1u);
}

TEST(EventTests, ChangesDuringARaiseAffectTheNextRaiseOnly) {
    vt::Event<> clicked;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and reads it only at the
    // raise, when it has been assigned.
    vt::EventToken second;
    clicked.Add([&] {
        calls.push_back("first");
        clicked.Remove(second);
        clicked.Add([&] { calls.push_back("added"); });
    });
    second = clicked.Add([&] { calls.push_back("second"); });
    // The raise works on the handlers present when it began: "second" still runs although "first"
    // has just removed it, and "added" has to wait. The next raise starts from "first" and one
    // "added"; the further "added" registered during it would run only in a third raise.
    clicked.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    clicked.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTests, HandlerExceptionPropagatesAndSkipsTheRest) {
    vt::Event<> clicked;
    int after = 0;
    clicked.Add([] { throw vt::InvalidOperationException("boom"); });
    clicked.Add([&] { ++after; });
    EXPECT_THROW(clicked.Raise(), vt::InvalidOperationException);
    EXPECT_EQ(after, 0);
}

TEST(EventTests, SubscriptionRemovesOnDestructionAndMayOutliveTheEvent) {
    int calls = 0;
    // Lives outside the block of the event, so it still holds a subscription when the event is
    // destroyed.
    vt::Subscription outliving;
    {
        vt::Event<> clicked;
        {
            auto subscription = clicked.Subscribe([&] { ++calls; });
            clicked.Raise();
        }
        // The subscription ended with its scope, so this raise reaches nobody and the count stays
        // at 1.
        clicked.Raise();
        EXPECT_EQ(calls, 1);
        outliving = clicked.Subscribe([&] { ++calls; });
        // Moving out and back again must carry the registration along, and the emptied object must
        // not unsubscribe it when destroyed.
        vt::Subscription moved = std::move(outliving);
        outliving = std::move(moved);
    }
    outliving.Unsubscribe(); // the event is gone: nothing happens
    SUCCEED();
}

TEST(EventTests, AddAndRemoveFromSeveralThreads) {
    vt::Event<> tick;
    std::atomic<int> calls = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto token = tick.Add([&] { ++calls; });
                tick.Raise();
                tick.Remove(token);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(tick.HandlerCount(), 0u);
    // Each thread raises 200 times while its own handler is registered, so 4 x 200 = 800 is the
    // least possible. A raise may also run handlers of the other threads, hence no exact number.
    EXPECT_GE(calls.load(), 800);
}

namespace {
// Counts before it throws, so a failed Dispose is counted as well.
struct Resource : vt::IDisposable {
    int Disposed = 0;
    bool Throws = false;
    void Dispose() override {
        ++Disposed;
        if (Throws) throw vt::IOException("close failed");
    }
};
} // namespace

TEST(EventTests, UsingDisposesAtScopeEnd) {
    Resource resource;
    { vt::Using guard(resource); }
    EXPECT_EQ(resource.Disposed, 1);

    // Disposal follows the scope and not the reference count: shared still owns the object when
    // the guard disposes it. A guard over an empty pointer does nothing.
    auto shared = std::make_shared<Resource>();
    { vt::Using guard(shared); }
    EXPECT_EQ(shared->Disposed, 1);
    { vt::Using guard(std::shared_ptr<Resource>{}); }

    Resource failing;
    failing.Throws = true;
    // The exception leaves through the end of the guard's scope, so its destructor has to be
    // allowed to throw.
    EXPECT_THROW({ vt::Using guard(failing); }, vt::IOException);
    // While another exception unwinds, that one wins.
    EXPECT_THROW(
        {
            vt::Using guard(failing);
            throw std::runtime_error("first");
        },
        std::runtime_error);
    // One call from each of the two guards. During unwinding Dispose still runs, but its
    // IOException must be held back, since a second exception escaping then would end the process.
    EXPECT_EQ(failing.Disposed, 2);
}

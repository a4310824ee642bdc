/*
 * Checks how the status line turns one operations status and a ledger name into a single text, and
 * what a read does when the port call is pending, failed or cancelled. A read passes the asked
 * yard and the last opened one to the port, waits for its answer, then joins the parts that are
 * present. The port, the yard selection and the ledger can each be null. The last test replaces
 * the fakes with the relay client to check the JSON in both directions.
 */
#include "BundleFakes.h"
#include "ManualSynchronizationContext.h"
#include "TestSupport/RecordingTransport.h"

#include "Ziverur/Application/OperationsStatusRelayClient.h"
#include "Ziverur/Application/ZiverurStatusLine.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace ziverur_bundle_tests;

// The number is printed as it comes, without a lower bound: -1 takes the plural like 0 and 7.
TEST(ZiverurStatusLine, DriversOnDutyChoosesTheSingularOnlyForOne) {
    EXPECT_EQ(ZiverurStatusLine::DriversOnDuty(1), "1 driver on duty");
    EXPECT_EQ(ZiverurStatusLine::DriversOnDuty(0), "0 drivers on duty");
    EXPECT_EQ(ZiverurStatusLine::DriversOnDuty(7), "7 drivers on duty");
    EXPECT_EQ(ZiverurStatusLine::DriversOnDuty(-1), "-1 drivers on duty");
}

// One row of the table below. Ledger has two levels: an empty outer optional passes a null ledger,
// while an empty inner one builds a FixedLedger whose Name() is nullopt. Both add nothing to the
// text.
struct LineCase {
    const char* Name;
    OperationsStatus Status;
    // Null: no ledger composed.
    std::optional<std::optional<std::string>> Ledger;
    std::string Expected;
};

TEST(ZiverurStatusLine, ReadJoinsThePresentPartsInOrder) {
    // Absent and zero differ for the counts: nullopt drops the part, 0 keeps it. For the yard and
    // the ledger, empty text is dropped just as nullopt is, so {"", 0, nullopt} gives "0 drivers
    // on duty".
    const LineCase cases[] = {
        {"every part",
         {"North Yard", 3, 1},
         std::optional<std::string>("Main"),
         "North Yard \u00B7 3 drivers on duty \u00B7 1 current trip without a driver \u00B7 ledger: Main"},
        {"empty yard, nobody on duty", {"", 0, std::nullopt}, std::nullopt, "0 drivers on duty"},
        {"one driver, no yard",
         {std::nullopt, 1, 4},
         std::nullopt,
         "1 driver on duty \u00B7 4 current trips without a driver"},
        {"nothing at all", {}, std::nullopt, ""},
        {"only the ledger", {}, std::optional<std::string>("Main"), "ledger: Main"},
        {"ledger with an empty name",
         {"Yard 2", std::nullopt, 0},
         std::optional<std::string>(""),
         "Yard 2 \u00B7 0 current trips without a driver"},
        {"ledger with no name", {}, std::optional<std::string>(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto port = std::make_shared<FakeOperationsStatus>();
        auto ledger = c.Ledger ? std::make_shared<FixedLedger>(*c.Ledger) : nullptr;
        ZiverurStatusLine line(port, nullptr, ledger);
        auto read = line.ReadAsync();
        port->Answer.SetResult(c.Status);
        EXPECT_EQ(read.GetResult(), c.Expected);
        EXPECT_EQ(port->Calls.size(), 1u);
    }
}

TEST(ZiverurStatusLine, ReadPassesTheAskedYardAndTheLastOpenedOne) {
    auto port = std::make_shared<FakeOperationsStatus>();
    auto yards = std::make_shared<YardSelection>();
    ZiverurStatusLine line(port, yards, nullptr);

    // No selection holds a yard yet: both ids are null.
    auto first = line.ReadAsync();
    // Changed between the two reads: the first call keeps its null and the second carries Y-7, so
    // the selection is read at each call, not when the line is built.
    yards->SetLastOpenedYardId("Y-7");
    auto second = line.ReadAsync("Y-2");
    port->Answer.SetResult(OperationsStatus{});
    first.Wait();
    second.Wait();

    ASSERT_EQ(port->Calls.size(), 2u);
    EXPECT_EQ(port->Calls[0].YardId, std::nullopt);
    EXPECT_EQ(port->Calls[0].LastOpenedYardId, std::nullopt);
    EXPECT_EQ(port->Calls[1].YardId, "Y-2");
    EXPECT_EQ(port->Calls[1].LastOpenedYardId, "Y-7");
}

TEST(ZiverurStatusLine, WithoutAPortOnlyTheLedgerIsShown) {
    auto yards = std::make_shared<YardSelection>();
    yards->SetLastOpenedYardId("Y-1");
    ZiverurStatusLine withLedger(nullptr, yards, std::make_shared<FixedLedger>("Main"));
    auto read = withLedger.ReadAsync("Y-1");
    // With no port there is nothing to wait for, so the task is finished on return. The yard ids
    // add no text of their own.
    ASSERT_TRUE(read.IsCompleted());
    EXPECT_EQ(read.GetResult(), "ledger: Main");

    ZiverurStatusLine bare(nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.ReadAsync().GetResult(), "");
}

TEST(ZiverurStatusLine, AFailedOrCanceledCallFailsTheReadWithTheSameException) {
    {
        auto port = std::make_shared<FakeOperationsStatus>();
        // The ledger has a name, yet a failed call must surface as the exception and not shrink to
        // "ledger: Main".
        ZiverurStatusLine line(port, nullptr, std::make_shared<FixedLedger>("Main"));
        auto read = line.ReadAsync();
        port->Answer.SetException(
            std::make_exception_ptr(vt::TimeoutException("The install did not answer.")));
        try {
            read.GetResult();
            FAIL() << "the read completed";
        } catch (const vt::TimeoutException& e) {
            EXPECT_STREQ(e.what(), "The install did not answer.");
        }
    }
    {
        auto port = std::make_shared<FakeOperationsStatus>();
        ZiverurStatusLine line(port, nullptr, nullptr);
        vt::CancellationTokenSource source;
        auto read = line.ReadAsync(std::nullopt, source.Token());
        // The fake ignores the token, so Cancel alone does not finish its task; SetCanceled does.
        source.Cancel();
        port->Answer.SetCanceled(source.Token());
        EXPECT_THROW(read.GetResult(), vt::TaskCanceledException);
        EXPECT_TRUE(read.IsCanceled());
    }
}

TEST(ZiverurStatusLine, ReadDoesNotQueueBehindTheCallersContext) {
    // The line touches no caller's state, so it finishes where the port call finished; a frame that
    // is busy (here: never drained) does not hold it up.
    auto context = std::make_shared<vt::testing::ManualSynchronizationContext>();
    vt::SynchronizationContextScope scope(context.get());
    auto port = std::make_shared<FakeOperationsStatus>();
    ZiverurStatusLine line(port, nullptr, std::make_shared<FixedLedger>("Main"));
    auto read = line.ReadAsync();
    std::thread relay([&] { port->Answer.SetResult(OperationsStatus{.OnDuty = 2}); });
    // After the join the answer has been set, and nothing drains the context, so a read that
    // queued there would still be pending at the next check.
    relay.join();
    EXPECT_TRUE(read.IsCompleted());
    EXPECT_EQ(context->PostCount(), 0u);
    EXPECT_EQ(read.GetResult(), "2 drivers on duty \u00B7 ledger: Main");
}

TEST(ZiverurStatusLine, ReadsThroughTheRelayClientWithBothYardIds) {
    ziverur_tests::RecordingRelay relay;
    relay.Transport->Value("IOperationsStatus", "ReadAsync",
                           R"({"yard":"South Yard","onDuty":1,"withoutDriver":null})");
    auto yards = std::make_shared<YardSelection>();
    yards->SetLastOpenedYardId("Y-9");
    ZiverurStatusLine line(std::make_shared<OperationsStatusRelayClient>(relay.Client), yards, nullptr);

    EXPECT_EQ(line.ReadAsync().GetResult(), "South Yard \u00B7 1 driver on duty");
    auto call = relay.Transport->Last();
    EXPECT_EQ(call.Operation, "ReadAsync");
    EXPECT_EQ(call.Contract, Vantrel::Ziverur::Application::OperationsStatusRelayClient::Contract::ReadAsync);
    // The yard nobody asked for goes out as an explicit null and is not left out of the arguments.
    EXPECT_EQ(call.ArgsJson, R"({"yardId":null,"lastOpenedYardId":"Y-9"})");
}

} // namespace

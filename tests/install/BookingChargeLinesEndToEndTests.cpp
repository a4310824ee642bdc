// Through the install program: a booking keeps the charge lines its editor saves; an expense line without
// its payee is refused, and the lines that moved on to an order stay the order's.
// Each test ends with the store's check (TestSupport/InstallSession.h).

#include "ChargeLines.h"
#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"


#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;
using Vantrel::Application::Relay::RelayClient;

const std::string NeedsPayee = "An expense line needs its payee \u2014 the driver or subcontractor it pays.";

class BookingChargeLines : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }

    static BookingRow RowOf(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        for (const auto& row : BookingQueriesRelayClient(relay).ListAsync({}).GetResult())
            if (row.Booking.Ref == ref) return row;
        throw std::runtime_error("no booking " + ref);
    }
    static std::vector<Charge> ChargesOf(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        const auto charges = BookingQueriesRelayClient(relay).ChargesAsync(ref, {}).GetResult();
        return {charges.begin(), charges.end()};
    }
    // The booking as its editor saves it: its lines unchanged, and the charge lines given.
    static BookingSave Save(const std::shared_ptr<RelayClient>& relay, const Booking& booking,
                            std::vector<ChargeLineInput> charges) {
        std::vector<BookingContainerLine> lines;
        for (const auto& line : BookingQueriesRelayClient(relay).ContainersAsync(booking.Ref, {}).GetResult())
            lines.push_back({line.Id(), line.Size, line.Number});
        return BookingSave{.Booking = booking,
                           .Containers = vt::ReadOnlyList<BookingContainerLine>(std::move(lines)),
                           .Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(charges))};
    }
};

TEST_F(BookingChargeLines, ABookingKeepsTheChargeLinesItsEditorSavesAndRefusesAnExpenseWithoutPayee) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    BookingCommandsRelayClient commands(relay);
    // B-10000 has its pre-pull line.
    auto booking = RowOf(relay, "B-10000").Booking;
    const auto before = ChargesOf(relay, "B-10000");
    ASSERT_EQ(before.size(), 1u);
    std::vector<ChargeLineInput> lines{InputOf(before[0])};
    lines.push_back(ChargeLineInput{.ChargeCodeId = before[0].ChargeCodeId,
                                    .Description = "Second pre-pull, yard to yard",
                                    .Qty = vt::Decimal(1),
                                    .Unit = "move",
                                    .Rate = vt::Decimal(120)});

    // An expense line with no one to pay is refused, and nothing of the save is kept.
    auto expense = lines;
    expense.push_back(ChargeLineInput{.ChargeCodeId = before[0].ChargeCodeId,
                                      .Description = "Subcontracted pre-pull",
                                      .Qty = vt::Decimal(1),
                                      .Unit = "move",
                                      .Rate = vt::Decimal(90),
                                      .Direction = ChargeDirection::Expense,
                                      .PayeeId = "  "});
    const auto refused = commands.SaveAsync(Save(relay, booking, expense), {}).GetResult();
    EXPECT_FALSE(refused.Stored());
    EXPECT_EQ(refused.Refusal, NeedsPayee);
    EXPECT_EQ(ChargesOf(relay, "B-10000").size(), 1u);
    EXPECT_EQ(RowOf(relay, "B-10000").Booking.ChangedAt, booking.ChangedAt);

    // The line added is kept beside the one there was, which keeps its id.
    const auto saved = commands.SaveAsync(Save(relay, booking, lines), {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    booking = *saved.Booking;
    auto after = ChargesOf(relay, "B-10000");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].Id, before[0].Id);
    EXPECT_EQ(after[0].Description, before[0].Description);
    EXPECT_EQ(after[1].Description, "Second pre-pull, yard to yard");
    EXPECT_EQ(after[1].Amount, vt::Decimal(120));
    EXPECT_EQ(after[1].State, ChargeState::Pending);

    // A line removed in the editor is gone after the save.
    const auto removed = commands.SaveAsync(Save(relay, booking, {InputOf(after[1])}), {}).GetResult();
    ASSERT_TRUE(removed.Stored()) << removed.Refusal.value_or("");
    after = ChargesOf(relay, "B-10000");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Description, "Second pre-pull, yard to yard");
}

TEST_F(BookingChargeLines, ChargesThatMovedOnToAnOrderStayTheOrdersWhenTheirBookingIsSaved) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    BookingQueriesRelayClient queries(relay);
    // A booking whose charges moved on to an order, as its editor shows them: its own lines, then those.
    std::optional<BookingRow> found;
    std::vector<Charge> moved;
    for (const auto& row : queries.ListAsync({}).GetResult()) {
        const auto away = queries.MovedToOrdersAsync(row.Booking.Ref, {}).GetResult();
        if (!away.empty()) {
            found = row;
            moved.assign(away.begin(), away.end());
            break;
        }
    }
    if (!found) GTEST_SKIP() << "the demo moves no booking's charge to an order";
    const auto own = ChargesOf(relay, found->Booking.Ref);
    std::vector<ChargeLineInput> shown;
    for (const auto& charge : own)
        shown.push_back(InputOf(charge));
    for (const auto& charge : moved)
        shown.push_back(InputOf(charge));
    const auto saved =
        BookingCommandsRelayClient(relay).SaveAsync(Save(relay, found->Booking, shown), {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    EXPECT_EQ(ChargesOf(relay, found->Booking.Ref).size(), own.size()) << "no moved line is kept here again";
    EXPECT_EQ(queries.MovedToOrdersAsync(found->Booking.Ref, {}).GetResult().size(), moved.size());
}

} // namespace

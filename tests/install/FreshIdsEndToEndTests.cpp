// Through the install program: a charge line added to an order or a booking is given an id no
// stored line holds, so the record saves again and again; a store an earlier build left with two lines of
// an order sharing an id is mended on start, so the order saves again; an invoice's lines each keep an id
// of their own, and an offset is numbered in the book's series whatever name its post was sent under.
// Each test ends with the store's check (TestSupport/InstallSession.h).

#include "ChargeLines.h"
#include "StoreDamage.h"
#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Install/InstallStore.h"

#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/SettlementCommandsRelayClient.h"
#include "Accounting/Application/SettlementStoreReadsRelayClient.h"
#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Install::InstallStore;
namespace Acc = Vantrel::Accounting::Application;

class FreshIds : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }

    static Order OrderOf(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        for (const auto& row : OrderQueriesRelayClient(relay).ListAsync({}).GetResult())
            if (row.Order.Ref == ref) return row.Order;
        throw std::runtime_error("no order " + ref);
    }
    static std::vector<Charge> ChargesOf(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        const auto charges = OrderQueriesRelayClient(relay).ChargesAsync(ref, {}).GetResult();
        return {charges.begin(), charges.end()};
    }
    static ChargeLineInput NewLine(const Charge& like, const std::string& description, int rate) {
        return ChargeLineInput{.ChargeCodeId = like.ChargeCodeId,
                               .Description = description,
                               .Qty = vt::Decimal(1),
                               .Unit = "move",
                               .Rate = vt::Decimal(rate)};
    }
    static std::vector<std::string> IdsOf(const std::vector<Charge>& charges) {
        std::vector<std::string> ids;
        for (const auto& charge : charges)
            ids.push_back(charge.Id);
        return ids;
    }
    static void ExpectEachIdOnce(const std::vector<Charge>& charges) {
        const auto ids = IdsOf(charges);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << testing::PrintToString(ids);
    }

    // Saves the order with its stored lines, the edit made to them, and the lines added; the order as saved.
    static Order Save(const std::shared_ptr<RelayClient>& relay, const Order& order,
                      const std::function<void(std::vector<ChargeLineInput>&)>& edit) {
        std::vector<ChargeLineInput> lines;
        for (const auto& charge : ChargesOf(relay, order.Ref))
            lines.push_back(InputOf(charge));
        edit(lines);
        const auto saved =
            OrderCommandsRelayClient(relay)
                .SaveAsync(OrderSave{.Order = order, .Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(lines))}, {})
                .GetResult();
        EXPECT_TRUE(saved.Stored()) << order.Ref << ": " << saved.Refusal.value_or("");
        return saved.Order.value_or(order);
    }

    // On the order: a line added takes an id none of its lines holds, and the order saves again with an
    // edit to that line kept, and once more as it stands.
    static void AddALineAndSaveTwice(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        SCOPED_TRACE(ref);
        const auto before = ChargesOf(relay, ref);
        ASSERT_FALSE(before.empty());
        auto order = Save(relay, OrderOf(relay, ref),
                          [&](auto& lines) { lines.push_back(NewLine(before[0], "Chassis split", 130)); });
        const auto added = ChargesOf(relay, ref);
        ASSERT_EQ(added.size(), before.size() + 1);
        ExpectEachIdOnce(added);
        const auto ids = IdsOf(before);
        EXPECT_EQ(std::ranges::find(ids, added.back().Id), ids.end()) << added.back().Id;
        EXPECT_TRUE(added.back().Id.starts_with(ref + ":")) << added.back().Id;

        order = Save(relay, order, [](auto& lines) { lines.back().Rate = vt::Decimal(131); });
        order = Save(relay, order, [](auto&) {});
        const auto after = ChargesOf(relay, ref);
        ASSERT_EQ(after.size(), added.size());
        EXPECT_EQ(IdsOf(after), IdsOf(added));
        EXPECT_EQ(after.back().Rate, vt::Decimal(131));
        EXPECT_EQ(after.back().Amount, vt::Decimal(131));
    }
};

// The orders a user walked: each numbers its lines from 1, as the demo wrote them.
TEST_F(FreshIds, AChargeLineAddedToAnOrderTakesAnIdOfItsOwnAndTheOrderSavesAgain) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    for (const auto* ref : {"O-50030", "O-50022", "O-50035"})
        AddALineAndSaveTwice(relay, ref);
    // Lines added to two orders in turn are not given one number between them either.
    AddALineAndSaveTwice(relay, "O-50030");
}

// A booking's charge lines: a line added takes an id none of its lines holds, one sent twice is refused
// with nothing kept, and the lines stay as they were.
TEST_F(FreshIds, AChargeLineAddedToABookingTakesAnIdOfItsOwnAndALineSentTwiceIsRefused) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    BookingCommandsRelayClient commands(relay);
    const auto save = [&](std::vector<ChargeLineInput> charges) {
        Booking booking;
        for (const auto& row : BookingQueriesRelayClient(relay).ListAsync({}).GetResult())
            if (row.Booking.Ref == "B-10000") booking = row.Booking;
        std::vector<BookingContainerLine> lines;
        for (const auto& line : BookingQueriesRelayClient(relay).ContainersAsync("B-10000", {}).GetResult())
            lines.push_back({line.Id(), line.Size, line.Number});
        return commands
            .SaveAsync(BookingSave{.Booking = booking,
                                   .Containers = vt::ReadOnlyList<BookingContainerLine>(std::move(lines)),
                                   .Charges = vt::ReadOnlyList<ChargeLineInput>(std::move(charges))},
                       {})
            .GetResult();
    };
    const auto stored = [&] {
        const auto charges = BookingQueriesRelayClient(relay).ChargesAsync("B-10000", {}).GetResult();
        return std::vector<Charge>(charges.begin(), charges.end());
    };
    const auto before = stored();
    ASSERT_FALSE(before.empty());
    for (const auto* description : {"Second pre-pull", "Third pre-pull"}) {
        std::vector<ChargeLineInput> lines;
        for (const auto& charge : stored())
            lines.push_back(InputOf(charge));
        lines.push_back(NewLine(before[0], description, 120));
        const auto saved = save(lines);
        ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    }
    const auto added = stored();
    ASSERT_EQ(added.size(), before.size() + 2);
    ExpectEachIdOnce(added);
    EXPECT_EQ(added[0].Id, before[0].Id);

    // Refused as a line whose places the book does not keep is: nothing of the save is kept.
    std::vector<ChargeLineInput> twice{InputOf(added[0]), InputOf(added[0])};
    std::string refusal = "none";
    try {
        (void)save(twice);
    } catch (const Vantrel::Application::Relay::RelayException& refused) {
        refusal = refused.Fault().Message;
    }
    EXPECT_EQ(refusal, "The charge line " + added[0].Id + " is sent twice; reopen the booking and save it again.");
    EXPECT_EQ(IdsOf(stored()), IdsOf(added));
}

// A store an earlier build left: a line added to O-50030 was given the id of its second line while the
// charge counter stood behind the demo's lines, so every save of the order sent that id twice and was
// refused. On start the later line is given an id of its own, and the order saves with its edit kept.
TEST_F(FreshIds, AnOrderWhoseChargeLinesShareAnIdIsMendedOnStartAndSaves) {
    { InstallProcess made(Data()); }
    int lines = 0;
    std::string sharedId;
    {
        InstallStore store(Data() / "install.sqlite");
        store.Write([&](InstallStore::Session& s) {
            const auto stored = s.ListUnder("charge", "O-50030:");
            lines = static_cast<int>(stored.size());
            ASSERT_GE(lines, 2);
            auto copy = vt::json::Deserialize<Charge>(stored[1].second, ZiverurRelayJson().Options());
            sharedId = copy.Id;
            copy.Line = lines + 1;
            copy.Description = "Chassis split";
            copy.Qty = vt::Decimal(1);
            copy.Rate = copy.Amount = vt::Decimal(130);
            copy.State = ChargeState::Pending;
            copy.InvoiceId = std::nullopt;
            s.Put("charge", "O-50030:000" + std::to_string(lines + 1),
                  vt::json::Serialize(copy, ZiverurRelayJson().Options()));
            s.Execute("UPDATE sequences SET value = 0 WHERE name = 'charge'");
        });
    }
    vt::testing::RunSql(Data() / "install.sqlite", "PRAGMA user_version = 20;");

    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto mended = ChargesOf(relay, "O-50030");
    ASSERT_EQ(mended.size(), static_cast<size_t>(lines + 1));
    ExpectEachIdOnce(mended);
    // The first line in key order keeps the id; the later one is given its own.
    EXPECT_EQ(mended[1].Id, sharedId);
    EXPECT_EQ(mended.back().Description, "Chassis split");
    EXPECT_NE(mended.back().Id, sharedId);

    auto order = Save(relay, OrderOf(relay, "O-50030"), [](auto& sent) { sent.back().Rate = vt::Decimal(131); });
    const auto saved = ChargesOf(relay, "O-50030");
    EXPECT_EQ(IdsOf(saved), IdsOf(mended));
    EXPECT_EQ(saved.back().Rate, vt::Decimal(131));
    AddALineAndSaveTwice(relay, "O-50030");
}

// An invoice drafted with lines sent without an id after one sent with its own keeps each under an id
// of its own; an offset posted under the name its composer gave the post is numbered in
// the book's series, and the same post sent again is refused, naming the offset it made.
TEST_F(FreshIds, AnInvoicesLinesAndAnOffsetTakeIdsNoRecordHolds) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
    const auto line = [](std::string id) {
        Acc::Settlement::DocumentLine drawn{
            .Id = std::move(id), .Description = "Drayage", .Quantity = vt::Decimal(1), .UnitPrice = vt::Decimal(100)};
        drawn.AccountCode = "4-4100";
        return drawn;
    };
    const auto created = Acc::InvoiceCommandsRelayClient(relay)
                             .CreateDraftAsync("org-both-portside", today,
                                               vt::ReadOnlyList<Acc::Settlement::DocumentLine>(
                                                   {line("L2"), line(""), line("")}),
                                               std::nullopt)
                             .GetResult();
    ASSERT_TRUE(created.Created) << created.Refusal.value_or("");
    std::vector<std::string> ids;
    for (const auto& kept : created.Created->Lines)
        ids.push_back(kept.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"L2", "L1", "L3"}));

    namespace S = Acc::Settlement;
    const std::string organisation = "org-both-portside";
    const auto open = Acc::SettlementStoreReadsRelayClient(relay).OpenDocumentsAsync(organisation).GetResult();
    const auto invoice =
        std::ranges::find_if(open, [](const S::SettleableDocument& d) { return d.Id.starts_with("INV-") && d.Remaining() > vt::Decimal(10); });
    const auto bill =
        std::ranges::find_if(open, [](const S::SettleableDocument& d) { return d.Id.starts_with("BILL-") && d.Remaining() > vt::Decimal(10); });
    ASSERT_NE(invoice, open.end());
    ASSERT_NE(bill, open.end());
    S::Offset offset{.Id = "e51c6d79", .OrganizationId = organisation, .At = today};
    offset.Funding = vt::ReadOnlyList<S::Allocation>({S::Allocation{.Kind = S::SettlementKind::Offset,
                                                              .DocumentId = invoice->Id,
                                                              .LineId = invoice->Lines[0].Id,
                                                              .Amount = vt::Decimal(1)}});
    offset.Applied = vt::ReadOnlyList<S::Allocation>(
        {S::Allocation{.Kind = S::SettlementKind::Offset, .DocumentId = bill->Id, .Amount = vt::Decimal(1)}});
    Acc::SettlementCommandsRelayClient settlements(relay);
    const auto posted = settlements.OffsetAsync(offset).GetResult();
    ASSERT_TRUE(posted.Posted()) << posted.Refusal.value_or("");
    const auto id = posted.Saved->Id;
    EXPECT_TRUE(id.starts_with("OFF-")) << id;
    for (const auto* demo : {"OFF-101", "OFF-102", "OFF-103"})
        EXPECT_NE(id, demo);
    for (const auto& allocation : posted.Saved->Funding)
        EXPECT_EQ(allocation.SettlementId, id);
    EXPECT_EQ(settlements.OffsetAsync(offset).GetResult().Refusal.value_or("none"),
              "Offset " + id + " has already been posted; an offset posts once.");
}

} // namespace

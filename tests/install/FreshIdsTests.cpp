// The ids the install makes from its counters, over a store of its own: each counter's next id passes over
// one a record of its kinds holds already, the store step brings every counter past every number stored,
// and documents whose lines came to share an id are told apart, the first keeping it.

#include "TempDirectory.h"
#include "relay/FreshIds.h"
#include "relay/accounting/Book.h"

#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"

#include <gtest/gtest.h>

namespace {

namespace R = Vantrel::Install::Relay;
namespace A = Vantrel::Accounting::Application;
using Vantrel::Install::InstallStore;
using Vantrel::Install::Relay::Accounting::BookDocument;
using Session = InstallStore::Session;

// Where a record of the counter's numbers is kept: its kind, or a month of a family of kinds.
std::string KindOf(const R::Counter& counter) {
    return counter.Kind.ends_with(':') ? std::string(counter.Kind) + "2026-11" : std::string(counter.Kind);
}

class FreshIdsInStore : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
};

TEST_F(FreshIdsInStore, EachCountersIdsReadBackAsItsNumbers) {
    const struct {
        R::Counter Counter;
        int64_t N;
        std::string Id;
    } cases[] = {
        {R::Counters::Orders, 1, "O-100001"},      {R::Counters::Messages, 42, "msg-000042"},
        {R::Counters::FactoryRuns, 7, "run-000007"}, {R::Counters::Zones, 12, "zone-12"},
        {R::Counters::Entries, 3, "JE-100003"},      {R::Counters::BookContacts, 1, "contact-acc-101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::IdOf(c.Counter, c.N), c.Id);
        EXPECT_EQ(R::NumberOf(c.Counter, c.Id), c.N) << c.Id;
    }
    // Not of the counter's form: another prefix, at or below its base, not plain digits.
    for (const auto* other : {"O-50030", "T-100001", "O-100001x", "O-", "O-1000000000000000000000"})
        EXPECT_EQ(R::NumberOf(R::Counters::Orders, other), std::nullopt) << other;
    EXPECT_EQ(R::NumberAfter("O-50030:12", ":"), 12);
    EXPECT_EQ(R::NumberAfter("B-10000:L7", ":L"), 7);
    EXPECT_EQ(R::NumberAfter("O-50030:0012", ":"), std::nullopt);
    EXPECT_EQ(R::NumberAfter("O-50030", ":"), std::nullopt);
}

// Every counter: with its counter at nothing and its first two numbers held, the next id is its third;
// after the store step, with a number held far ahead, the next is past that one.
TEST_F(FreshIdsInStore, EveryCounterPassesOverHeldIdsAndTheStepBringsItPastTheHighest) {
    for (const auto& counter : R::AllCounters()) {
        SCOPED_TRACE(std::string(counter.Sequence) + " " + std::string(counter.Prefix));
        const auto kind = KindOf(counter);
        store.Write([&](Session& s) {
            s.Put(kind, R::IdOf(counter, 1), "{}");
            s.Put(kind, R::IdOf(counter, 2), "{}");
            EXPECT_EQ(R::NewId(s, counter), R::IdOf(counter, 3));
            s.Put(kind, R::IdOf(counter, 40), "{}");
            // An id of another prefix in the same kind moves no counter.
            s.Put(kind, std::string(counter.Prefix) + "x999", "{}");
        });
        store.Write([&](Session& s) { R::ReachCounters(s); });
        store.Write([&](Session& s) { EXPECT_EQ(R::NewId(s, counter), R::IdOf(counter, 41)); });
    }
}

// A journal entry is kept under its month: a number held in any month is passed over.
TEST_F(FreshIdsInStore, AJournalNumberHeldInAnyMonthIsPassedOver) {
    store.Write([&](Session& s) {
        s.Put("acc.journal:2026-09", "JE-100001", "{}");
        s.Put("acc.journal:2026-12", "JE-100002", "{}");
        s.Put("acc.journalist", "JE-100003", "{}");
        EXPECT_EQ(R::Accounting::NextNumber(s, "JE-", 100000), "JE-100003");
    });
}

TEST_F(FreshIdsInStore, DocumentLinesSharingAnIdAreToldApartTheFirstKeepingIt) {
    const auto line = [](std::string id, int price) {
        return A::Settlement::DocumentLine{
            .Id = std::move(id), .Description = "Drayage", .Quantity = vt::Decimal(1), .UnitPrice = vt::Decimal(price)};
    };
    BookDocument invoice{.Number = "INV-1001",
                         .OrganizationId = "org-a",
                         .Lines = vt::ReadOnlyList<A::Settlement::DocumentLine>(
                             {line("L1", 10), line("L2", 20), line("L1", 30), line("", 40)}),
                         .Allocations = vt::ReadOnlyList<A::Settlement::Allocation>({A::Settlement::Allocation{
                             .Id = "RCT-1001:1", .SettlementId = "RCT-1001", .DocumentId = "INV-1001",
                             .LineId = "L1", .Amount = vt::Decimal(5)}})};
    BookDocument sound = invoice;
    sound.Number = "INV-1002";
    sound.Lines = vt::ReadOnlyList<A::Settlement::DocumentLine>({line("L1", 10), line("L9", 20)});
    store.Write([&](Session& s) {
        R::Accounting::KeepInvoice(s, invoice);
        R::Accounting::KeepInvoice(s, sound);
    });
    store.RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::Ids}));
    store.Read([&](Session& s) {
        const auto mended = *R::Accounting::Get<BookDocument>(s, BookDocument::Invoices, "INV-1001");
        std::vector<std::pair<std::string, vt::Decimal>> lines;
        for (const auto& kept : mended.Lines)
            lines.emplace_back(kept.Id, kept.UnitPrice);
        EXPECT_EQ(lines, (std::vector<std::pair<std::string, vt::Decimal>>{
                             {"L1", vt::Decimal(10)}, {"L2", vt::Decimal(20)}, {"L3", vt::Decimal(30)}, {"L4", vt::Decimal(40)}}));
        EXPECT_EQ(*mended.Allocations[0].LineId, "L1");
        const auto kept = *R::Accounting::Get<BookDocument>(s, BookDocument::Invoices, "INV-1002");
        EXPECT_EQ(kept.Lines[1].Id, "L9");
    });
}

} // namespace

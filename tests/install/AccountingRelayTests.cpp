// The book's checks that no client can reach through a well-formed call: an entry that an older build
// or a hand edit left unbalanced in the store is never posted again, even reversed, and shows on the
// dashboard as out of balance.

#include "TempDirectory.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/AccountingRelayJson.h"
#include "Accounting/Application/BillCommandsRelayClient.h"
#include "Accounting/Application/BillQueriesRelayClient.h"
#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/DashboardQueriesRelayClient.h"
#include "Accounting/Application/Documents/Bills.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Application/JournalCommandsRelayClient.h"
#include "Accounting/Application/JournalQueriesRelayClient.h"
#include "Accounting/Application/Ledger/Ledger.h"
#include "Accounting/Application/Settlement/DocumentLine.h"
#include "Accounting/Application/SettlementQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vantrel::Accounting::Application;
namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::AccountingRelay;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ZiverurRelay;

struct Book {
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    AccountingRelay accounting{store};
    vt::DateOnly today = accounting.Today();
    Book() { DemoCompany::FillIfEmpty(store, today); }
};

// The reply's fault as "code: message (type)", or its value's JSON.
std::string Answer(const std::string& reply) {
    const auto envelope = vt::json::Parse(reply);
    if (const auto* fault = envelope.TryGetProperty("fault")) {
        const auto* type = fault->TryGetProperty("type");
        return fault->GetProperty("code").GetString() + ": " + fault->GetProperty("message").GetString() +
               " (" +
               (type && type->ValueKind() == vt::json::JsonValueKind::String ? type->GetString() : "") + ")";
    }
    return vt::json::Serialize(envelope.GetProperty("value"));
}

TEST(AccountingRelay, AnUnbalancedEntryInTheStoreIsNeverPostedAgain) {
    Book book;
    const auto month = Dashboard::AccountingPeriod::For(book.today).Label;
    const auto kind = "acc.journal:" + std::to_string(book.today.Year()) + "-" +
                      (book.today.Month() < 10 ? "0" : "") + std::to_string(book.today.Month());
    const Ledger::JournalEntry broken{
        .Id = "JE-BROKEN",
        .Date = book.today,
        .Description = "Left out of balance",
        .Postings = vt::ReadOnlyList<Ledger::Posting>(
            {Ledger::Posting{.AccountCode = "5-5100", .AccountName = "Fuel", .Amount = 100},
             Ledger::Posting{.AccountCode = "1-1010",
                             .AccountName = "Operating account",
                             .Amount = vt::Decimal::ParseInvariant("-99.994")}})};
    // Rounded to the cent, the entry still leaves a cent over; one a thousandth out rounds to balance.
    const Ledger::JournalEntry nearly{
        .Id = "JE-NEARLY",
        .Date = book.today,
        .Description = "Out by less than a cent",
        .Postings = vt::ReadOnlyList<Ledger::Posting>(
            {Ledger::Posting{.AccountCode = "5-5100",
                             .AccountName = "Fuel",
                             .Amount = vt::Decimal::ParseInvariant("10.004")},
             Ledger::Posting{.AccountCode = "1-1010",
                             .AccountName = "Operating account",
                             .Amount = vt::Decimal::ParseInvariant("-10.001")}})};
    book.store.Write([&](InstallStore::Session& s) {
        s.Put(kind, broken.Id, vt::json::Serialize(broken, AccountingRelayJson().Options()));
        s.Put(kind, nearly.Id, vt::json::Serialize(nearly, AccountingRelayJson().Options()));
    });
    const auto generation = book.store.Generation();
    auto reverse = [&](const char* id) {
        return Answer(book.accounting.Call(
            "IJournalCommands", "ReverseAsync", JournalCommandsRelayClient::Contract::ReverseAsync,
            vt::json::Parse(std::string("{\"entryId\":\"") + id + "\",\"month\":\"" + month + "\",\"on\":\"" +
                            "2026-01-01" + "\"}")));
    };
    EXPECT_EQ(reverse("JE-BROKEN"),
              "refused: The entry does not balance: its postings are out by -0.01. Nothing was posted. (" +
                  std::string(AccountingRelay::RefusedType) + ")");
    EXPECT_EQ(book.store.Generation(), generation);
    EXPECT_NE(reverse("JE-NEARLY").find("\"reversalOf\":\"JE-NEARLY\""), std::string::npos);

    const auto snapshot = vt::json::Read<Dashboard::DashboardSnapshot>(
        vt::json::Parse(book.accounting.Call("IDashboardQueries", "LoadAsync",
                                             DashboardQueriesRelayClient::Contract::LoadAsync,
                                             vt::json::Parse("{\"asAt\":\"" + std::string("2099-01-01") +
                                                             "\",\"period\":{\"label\":\"" + month + "\"}}")))
            .GetProperty("value"),
        AccountingRelayJson().Options());
    EXPECT_TRUE(std::ranges::any_of(
        snapshot.Unbalanced, [](const Dashboard::UnbalancedEntry& e) { return e.Key == "JE-BROKEN"; }));
    EXPECT_TRUE(std::ranges::any_of(snapshot.Attention, [](const Dashboard::AttentionItem& i) {
        return i.Kind == Dashboard::AttentionKind::Journal && i.Key == "JE-BROKEN";
    }));
}

TEST(AccountingRelay, TheDashboardIsAnsweredAgainOnceTheBookHasMovedOn) {
    Book book;
    const auto month = Dashboard::AccountingPeriod::For(book.today).Label;
    const auto kind = "acc.journal:" + std::to_string(book.today.Year()) + "-" +
                      (book.today.Month() < 10 ? "0" : "") + std::to_string(book.today.Month());
    const auto load = [&] {
        return book.accounting.Call("IDashboardQueries", "LoadAsync", DashboardQueriesRelayClient::Contract::LoadAsync,
                                    vt::json::Parse("{\"asAt\":\"2099-01-01\",\"period\":{\"label\":\"" + month +
                                                    "\"}}"));
    };
    const auto first = load();
    EXPECT_EQ(load(), first);
    // What is kept is handed to no caller the operation is not open to.
    const Vantrel::Install::RelayCaller nobody{.Subject = "someone", .Username = "someone@example.com", .Roles = {}};
    const auto refused = *book.accounting
                              .Serve("IDashboardQueries", "LoadAsync", DashboardQueriesRelayClient::Contract::LoadAsync,
                                     vt::json::Parse("{\"asAt\":\"2099-01-01\",\"period\":{\"label\":\"" +
                                                     month + "\"}}"),
                                     nobody)
                              .Whole();
    EXPECT_NE(refused.find("not_permitted"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("JE-"), std::string::npos);
    const Ledger::JournalEntry broken{
        .Id = "JE-LATE",
        .Date = book.today,
        .Description = "Posted after the dashboard was read",
        .Postings = vt::ReadOnlyList<Ledger::Posting>(
            {Ledger::Posting{.AccountCode = "5-5100", .AccountName = "Fuel", .Amount = 100}})};
    book.store.Write([&](InstallStore::Session& s) {
        s.Put(kind, broken.Id, vt::json::Serialize(broken, AccountingRelayJson().Options()));
    });
    const auto snapshot = vt::json::Read<Dashboard::DashboardSnapshot>(vt::json::Parse(load()).GetProperty("value"),
                                                                       AccountingRelayJson().Options());
    EXPECT_TRUE(std::ranges::any_of(snapshot.Unbalanced,
                                    [](const Dashboard::UnbalancedEntry& e) { return e.Key == "JE-LATE"; }));
}

// The dashboard's two reads of a period through a relay, beside what a relay that never answered before
// reads of it, and entries written straight to the store.
struct DashboardReads {
    Book& book;
    const vt::json::SerializerOptions& wire = AccountingRelayJson().Options();

    static std::string KindOf(const vt::DateOnly& at) {
        return "acc.journal:" + std::to_string(at.Year()) + "-" + (at.Month() < 10 ? "0" : "") +
               std::to_string(at.Month());
    }
    static std::string LabelOf(const vt::DateOnly& at) { return Dashboard::AccountingPeriod::For(at).Label; }
    std::string Snapshot(AccountingRelay& relay, const vt::DateOnly& month) const {
        return Answer(relay.Call("IDashboardQueries", "LoadAsync", DashboardQueriesRelayClient::Contract::LoadAsync,
                                 vt::json::Parse("{\"asAt\":" + vt::json::Serialize(book.today, wire) +
                                                 ",\"period\":{\"label\":\"" + LabelOf(month) + "\"}}")));
    }
    // The snapshot and the period's net income as the dashboard reads it when the user picks the period.
    std::string Both(AccountingRelay& relay, const vt::DateOnly& month) const {
        return Snapshot(relay, month) + "\n" +
               Answer(relay.Call("IDashboardQueries", "RebindPeriodAsync",
                                 DashboardQueriesRelayClient::Contract::RebindPeriodAsync,
                                 vt::json::Parse("{\"period\":{\"label\":\"" + LabelOf(month) + "\"}}")));
    }
    std::string Both(const vt::DateOnly& month) const { return Both(book.accounting, month); }
    std::string Fresh(const vt::DateOnly& month) const {
        AccountingRelay relay{book.store};
        return Both(relay, month);
    }
    static Ledger::JournalEntry Entry(std::string id, const vt::DateOnly& on, const char* amount, const char* cash) {
        return Ledger::JournalEntry{
            .Id = std::move(id),
            .Date = on,
            .Description = "Fuel card",
            .Postings = vt::ReadOnlyList<Ledger::Posting>(
                {Ledger::Posting{.AccountCode = "5-5100",
                                 .AccountName = "Fuel",
                                 .Amount = vt::Decimal::ParseInvariant(amount)},
                 Ledger::Posting{.AccountCode = "1-1010",
                                 .AccountName = "Operating account",
                                 .Amount = vt::Decimal::ParseInvariant(cash)}})};
    }
    // The entries in one write.
    void Put(std::initializer_list<Ledger::JournalEntry> entries) const {
        book.store.Write([&](InstallStore::Session& s) {
            for (const auto& e : entries)
                s.Put(KindOf(e.Date), e.Id, vt::json::Serialize(e, wire));
        });
    }
};

// What the dashboard shows of its period's journal (the net income, the entries out of balance, the
// newest entries) is added up once and kept with the month: after each write to the month, the
// period's and the one before it, the dashboard is what a relay that never answered before reads, and
// its newest entries are those of the month's journal, latest date first and of one date in the
// journal's order.
TEST(AccountingRelay, TheDashboardsPeriodFollowsEveryWriteToItsJournal) {
    Book book;
    const DashboardReads reads{book};
    const auto& wire = reads.wire;
    const vt::DateOnly first(book.today.Year(), book.today.Month(), 1);
    // Both periods read before any write, so that what is kept of them is what each write must move on.
    const auto previous = first.AddMonths(-1);
    for (const auto& month : {first, previous})
        EXPECT_EQ(reads.Both(month), reads.Fresh(month)) << DashboardReads::LabelOf(month);

    // More entries than the dashboard lists, on two days and out of date order, one out of balance.
    for (int i = 0; i < 16; ++i)
        reads.Put({DashboardReads::Entry("JE-T" + std::to_string(10 + i), i % 3 == 0 ? first : book.today, "20.25",
                                         i == 7 ? "-20" : "-20.25")});
    EXPECT_EQ(reads.Both(first), reads.Fresh(first)) << "entries added";
    const auto snapshot =
        vt::json::Read<Dashboard::DashboardSnapshot>(vt::json::Parse(reads.Snapshot(book.accounting, first)), wire);
    EXPECT_TRUE(std::ranges::any_of(snapshot.Unbalanced,
                                    [](const Dashboard::UnbalancedEntry& e) { return e.Key == "JE-T17"; }));
    auto journal = vt::json::Read<std::vector<Ledger::JournalEntry>>(
        vt::json::Parse(Answer(book.accounting.Call(
            "IJournalQueries", "MonthAsync", JournalQueriesRelayClient::Contract::MonthAsync,
            vt::json::Parse("{\"month\":\"" + DashboardReads::LabelOf(first) + "\"}")))),
        wire);
    std::ranges::stable_sort(journal, [](const auto& a, const auto& b) { return b.Date < a.Date; });
    ASSERT_GE(journal.size(), 12u);
    ASSERT_EQ(snapshot.Activity.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(snapshot.Activity[i].Key, journal[i].Id) << i;

    // Reversed through the relay, on a day of the period before: both periods move on.
    const auto reversed = Answer(book.accounting.Call(
        "IJournalCommands", "ReverseAsync", JournalCommandsRelayClient::Contract::ReverseAsync,
        vt::json::Parse("{\"entryId\":\"JE-T11\",\"month\":\"" + DashboardReads::LabelOf(first) +
                        "\",\"on\":" + vt::json::Serialize(previous, wire) + "}")));
    EXPECT_NE(reversed.find("\"reversalOf\":\"JE-T11\""), std::string::npos) << reversed;
    for (const auto& month : {first, previous})
        EXPECT_EQ(reads.Both(month), reads.Fresh(month)) << "reversed: " << DashboardReads::LabelOf(month);

    // Changed and taken away in the store by any other path.
    reads.Put({DashboardReads::Entry("JE-T17", book.today, "20.25", "-20.25")});
    EXPECT_EQ(reads.Both(first), reads.Fresh(first)) << "mended";
    book.store.Write([&](InstallStore::Session& s) {
        s.Remove(DashboardReads::KindOf(first), "JE-T12");
        s.Remove(DashboardReads::KindOf(first), "JE-T13");
    });
    EXPECT_EQ(reads.Both(first), reads.Fresh(first)) << "removed";
    EXPECT_EQ(reads.Snapshot(book.accounting, first).find("JE-T13"), std::string::npos);
}

// What is kept of each month follows writes to months around the periods read: one write to the last
// month of a year and the first of the next, one to a month after the day the dashboard is read at, one
// to a month before the book's first. Each period's dashboard is what a relay that never answered
// before reads, and a second install's book, read beside it in the same process, shows none of it.
TEST(AccountingRelay, TheDashboardFollowsWritesAcrossMonthsAndYearsAndKeepsEachBookApart) {
    Book book, other;
    const DashboardReads reads{book}, otherReads{other};
    const vt::DateOnly january(book.today.Year(), 1, 1);
    const vt::DateOnly current(book.today.Year(), book.today.Month(), 1);
    const auto december = january.AddMonths(-1);
    const auto later = current.AddMonths(2);
    // January's cash flow reaches back into the year before; December is that year's last period.
    const std::vector<vt::DateOnly> periods{january, december, current, later};
    const auto followed = [&](const char* what) {
        for (const auto& month : periods) {
            EXPECT_EQ(reads.Both(month), reads.Fresh(month)) << what << ": " << DashboardReads::LabelOf(month);
            EXPECT_EQ(otherReads.Both(month), otherReads.Fresh(month))
                << what << ", the other book: " << DashboardReads::LabelOf(month);
        }
    };
    followed("before any write");
    const auto otherBefore = otherReads.Both(current);

    reads.Put({DashboardReads::Entry("JE-YEAR-END", december.AddMonths(1).AddDays(-1), "310.40", "-310.40"),
               DashboardReads::Entry("JE-NEW-YEAR", january, "77.15", "-70")});
    followed("a write to two months across the year");
    const auto snapshot = vt::json::Read<Dashboard::DashboardSnapshot>(
        vt::json::Parse(reads.Snapshot(book.accounting, january)), reads.wire);
    EXPECT_TRUE(std::ranges::any_of(snapshot.Unbalanced,
                                    [](const Dashboard::UnbalancedEntry& e) { return e.Key == "JE-NEW-YEAR"; }));
    EXPECT_FALSE(std::ranges::any_of(snapshot.Activity,
                                     [](const Dashboard::ActivityEntry& e) { return e.Key == "JE-YEAR-END"; }));

    const auto unmoved = reads.Both(current);
    reads.Put({DashboardReads::Entry("JE-AHEAD", later.AddDays(3), "45", "-45")});
    followed("a write after the day");
    EXPECT_EQ(reads.Both(current), unmoved);
    EXPECT_NE(reads.Both(later).find("JE-AHEAD"), std::string::npos);

    reads.Put({DashboardReads::Entry("JE-LONG-AGO", january.AddMonths(-30), "12", "-12")});
    followed("a write before the book's first month");

    for (const auto key : {"JE-YEAR-END", "JE-NEW-YEAR", "JE-AHEAD"})
        for (const auto& month : periods)
            EXPECT_EQ(otherReads.Both(month).find(key), std::string::npos) << key;
    EXPECT_EQ(otherReads.Both(current), otherBefore);
}

// A draft whose unit price has more decimals than the book's currency, whose quantity has more than the
// book keeps, or whose amounts reach 10^21, is refused with a sentence and keeps nothing, as a payment
// is; one in whole cents is taken, however small its line comes to.
TEST(AccountingRelay, ADraftPricedFinerThanACentOrPastTheBooksAmountsIsRefused) {
    Book book;
    struct Case {
        const char* Quantity;
        const char* Price;
        const char* Sentence;
    };
    for (const auto& [quantity, price, sentence] :
         {Case{"1", "1.005", "has a unit price of 1.005, more than the 2 decimals of the book"},
          Case{"1", "1000000000000000000000", "comes to more than the book takes"},
          Case{"1000000000000000000000", "1", "comes to more than the book takes"},
          Case{"1000000000000000", "1000000000000000", "comes to more than the book takes"},
          Case{"0.00000001", "5", "has a quantity of 0.00000001, more than the 4 decimals the book keeps"},
          Case{"1e-28", "1", "more than the 4 decimals the book keeps of a quantity"},
          Case{"0.0001", "0.01", nullptr},
          Case{"1.0001", "1.01", nullptr},
          Case{"1", "1.01", nullptr}}) {
        const auto generation = book.store.Generation();
        const auto answer = Answer(book.accounting.Call(
            "IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
            vt::json::Parse(R"({"customerId":"org-cust-mesa","issued":")" + vt::ToString(book.today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture()) +
                            R"(","lines":[{"id":"L1","description":"Haul","quantity":)" + quantity +
                            R"(,"unitPrice":)" + price + R"(}],"due":null})")));
        if (!sentence) {
            EXPECT_NE(answer.find(R"("refusal":null)"), std::string::npos) << answer;
            EXPECT_EQ(book.store.Generation(), generation + 1);
            continue;
        }
        EXPECT_NE(answer.find(sentence), std::string::npos) << quantity << " x " << price << ": " << answer;
        EXPECT_EQ(book.store.Generation(), generation) << quantity << " x " << price;
    }
}

// A line finer than a cent is kept with the amount the book counts for it, so that the stored lines
// add up to what the invoice comes to; its quantity and price stay as they were typed.
TEST(AccountingRelay, AStoredLineHoldsTheAmountTheBookCounts) {
    Book book;
    struct Case {
        const char* Quantity;
        const char* Price;
        const char* Stored;
    };
    for (const auto& [quantity, price, stored] :
         {Case{"0.001", "1.00", "0"}, Case{"3", "12.35", "37.05"}, Case{"0.5", "0.01", "0.01"},
          Case{"2.5", "0.03", "0.08"}}) {
        const auto answer = vt::json::Parse(book.accounting.Call(
            "IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
            vt::json::Parse(R"({"customerId":"org-cust-mesa","issued":")" +
                            vt::ToString(book.today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture()) +
                            R"(","lines":[{"id":"L1","description":"Haul","quantity":)" + quantity +
                            R"(,"unitPrice":)" + price + R"(}],"due":null})")));
        const auto& created = answer.GetProperty("value").GetProperty("created");
        const auto number = created.GetProperty("summary").GetProperty("number").GetString();
        const auto json = book.store.Read(
            [&](InstallStore::Session& s) { return s.Get("acc.invoice", number); });
        ASSERT_TRUE(json) << number;
        const auto kept = vt::json::Parse(*json);
        const auto& line = kept.GetProperty("lines")[0];
        SCOPED_TRACE(std::string(quantity) + " x " + price);
        EXPECT_EQ(vt::Decimal::ParseInvariant(vt::json::Serialize(line.GetProperty("amount"))),
                  vt::Decimal::ParseInvariant(stored));
        EXPECT_EQ(vt::Decimal::ParseInvariant(vt::json::Serialize(line.GetProperty("quantity"))),
                  vt::Decimal::ParseInvariant(quantity));
        EXPECT_EQ(vt::Decimal::ParseInvariant(vt::json::Serialize(created.GetProperty("summary").GetProperty("amount"))),
                  vt::Decimal::ParseInvariant(stored));
    }
}

TEST(AccountingRelay, AMonthThatIsNoPeriodOfTheBookIsRefused) {
    Book book;
    for (const char* month : {"August 2026", "aug 2026", "2026-08", ""})
        EXPECT_EQ(Answer(book.accounting.Call("IJournalQueries", "MonthAsync",
                                              JournalQueriesRelayClient::Contract::MonthAsync,
                                              vt::json::Parse(std::string("{\"month\":\"") + month + "\"}"))),
                  "refused: '" + std::string(month) +
                      "' is not a month of the book; months read as Aug 2026. (" +
                      std::string(AccountingRelay::RefusedType) + ")")
            << month;
}

// The customer choices the invoice editor reads are added up from what the book last kept, and so is
// the dashboard (read as at a day when every sent invoice is overdue, so each document shows on it):
// after each kind of write (the store's upgrade among them) both are what a relay that never answered
// before reads from the whole book.
TEST(AccountingRelay, CustomerChoicesFollowEveryWriteToTheBook) {
    Book book;
    const auto dashboard = [&](AccountingRelay& relay) {
        return Answer(relay.Call(
            "IDashboardQueries", "LoadAsync", DashboardQueriesRelayClient::Contract::LoadAsync,
            vt::json::Parse("{\"asAt\":\"2099-01-01\",\"period\":{\"label\":\"" +
                            Dashboard::AccountingPeriod::For(book.today).Label + "\"}}")));
    };
    // Read before the store's upgrade, so that it is kept across it.
    EXPECT_EQ(dashboard(book.accounting).substr(0, 1), "{");
    book.store.RunUpgrades(StoreUpgrades::All());
    {
        AccountingRelay fresh{book.store};
        EXPECT_EQ(dashboard(book.accounting), dashboard(fresh)) << "after the store's upgrade";
    }
    const auto& wire = AccountingRelayJson().Options();
    auto call = [&](AccountingRelay& relay, const char* port, const char* method, std::string_view contract,
                    const std::string& args) {
        return Answer(relay.Call(port, method, contract, vt::json::Parse(args)));
    };
    // A command's answer, which must be no fault.
    auto command = [&](const char* port, const char* method, std::string_view contract,
                       const std::string& args) {
        auto answer = call(book.accounting, port, method, contract, args);
        EXPECT_EQ(answer.substr(0, 1), "{") << method << ": " << answer;
        return answer;
    };
    auto choices = [&](AccountingRelay& relay) {
        return call(relay, "IInvoiceQueries", "CustomerChoicesAsync",
                    InvoiceQueriesRelayClient::Contract::CustomerChoicesAsync, "{}") +
               "\n" + dashboard(relay);
    };
    auto fromTheWholeBook = [&] {
        AccountingRelay fresh{book.store};
        return choices(fresh);
    };
    auto number = [](const std::string& answer, const char* outer) {
        return vt::json::Parse(answer)
            .GetProperty(outer)
            .GetProperty("summary")
            .GetProperty("number")
            .GetString();
    };
    const auto line =
        vt::json::Serialize(Settlement::DocumentLine{.Id = "L1",
                                                     .Description = "Drayage",
                                                     .Quantity = 3,
                                                     .UnitPrice = vt::Decimal::ParseInvariant("412.34"),
                                                     .AccountCode = std::string("4-4100")},
                            wire);
    auto draft = [&] {
        return number(
            command("IInvoiceCommands", "CreateDraftAsync",
                    InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
                    "{\"customerId\":\"org-cust-mesa\",\"issued\":" + vt::json::Serialize(book.today, wire) +
                        ",\"lines\":[" + line + "],\"due\":null}"),
            "created");
    };
    auto invoice = [](const std::string& number) { return "{\"number\":\"" + number + "\""; };

    const auto before = choices(book.accounting);
    EXPECT_EQ(before, fromTheWholeBook());
    const auto sent = draft();
    EXPECT_EQ(choices(book.accounting), before) << "a draft counts in no balance";
    command("IInvoiceCommands", "SendAsync", InvoiceCommandsRelayClient::Contract::SendAsync,
            invoice(sent) + ",\"toAddress\":\"\"}");
    const auto raised = choices(book.accounting);
    EXPECT_NE(raised, before);
    EXPECT_EQ(raised, fromTheWholeBook());
    command("IInvoiceCommands", "RecordPaymentAsync",
            InvoiceCommandsRelayClient::Contract::RecordPaymentAsync, invoice(sent) + ",\"amount\":100.5}");
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());

    const auto voided = draft();
    command("IInvoiceCommands", "SendAsync", InvoiceCommandsRelayClient::Contract::SendAsync,
            invoice(voided) + ",\"toAddress\":\"\"}");
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());
    command("IInvoiceCommands", "VoidAsync", InvoiceCommandsRelayClient::Contract::VoidAsync,
            invoice(voided) + "}");
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());

    // Bills paid in a pay run, which count in the balance of a customer that is also a vendor.
    const auto bills = vt::json::Read<vt::ReadOnlyList<Documents::BillSummary>>(
        vt::json::Parse(call(book.accounting, "IBillQueries", "RosterAsync",
                             BillQueriesRelayClient::Contract::RosterAsync,
                             "{\"status\":null,\"query\":\"\"}")),
        wire);
    const auto approved =
        std::ranges::find(bills, Documents::BillStatus::Approved, &Documents::BillSummary::Status);
    ASSERT_NE(approved, bills.end());
    command("IBillCommands", "CommitPayRunAsync", BillCommandsRelayClient::Contract::CommitPayRunAsync,
            "{\"numbers\":[\"" + approved->Number + "\"]}");
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());
    // A bill approved leaves the dashboard's list of those waiting for approval.
    const auto waiting = std::ranges::find_if(bills, [](const Documents::BillSummary& bill) {
        return bill.Status == Documents::BillStatus::ToApprove && bill.HasDocument;
    });
    ASSERT_NE(waiting, bills.end());
    const auto beforeApproval = choices(book.accounting);
    EXPECT_NE(beforeApproval.find(waiting->Number + " waits for approval"), std::string::npos);
    EXPECT_EQ(call(book.accounting, "IBillCommands", "ApproveAsync", BillCommandsRelayClient::Contract::ApproveAsync,
                   "{\"number\":\"" + waiting->Number + "\"}"),
              "null");
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());
    EXPECT_EQ(choices(book.accounting).find(waiting->Number + " waits for approval"), std::string::npos);

    // Kept or taken away by any other path, a document counts as the store has it.
    book.store.Write([&](InstallStore::Session& s) { s.Remove("acc.invoice", sent); });
    EXPECT_EQ(choices(book.accounting), fromTheWholeBook());
}

// A payment finer than the currency's cents is refused with a sentence and changes nothing; one in
// whole cents (written with trailing zeros or not) is taken as it stands.
TEST(AccountingRelay, APaymentWithMoreDecimalsThanTheCurrencyIsRefused) {
    Book book;
    book.store.RunUpgrades(StoreUpgrades::All());
    auto call = [&](const char* port, const char* method, std::string_view contract,
                    const std::string& args) {
        return Answer(book.accounting.Call(port, method, contract, vt::json::Parse(args)));
    };
    const auto line = vt::json::Serialize(Settlement::DocumentLine{.Id = "L1",
                                                                   .Description = "Drayage",
                                                                   .Quantity = 1,
                                                                   .UnitPrice = 500,
                                                                   .AccountCode = std::string("4-4100")},
                                          AccountingRelayJson().Options());
    const auto created =
        call("IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
             "{\"customerId\":\"org-cust-mesa\",\"issued\":" +
                 vt::json::Serialize(book.today, AccountingRelayJson().Options()) + ",\"lines\":[" + line +
                 "],\"due\":null}");
    const auto number =
        vt::json::Parse(created).GetProperty("created").GetProperty("summary").GetProperty("number").GetString();
    call("IInvoiceCommands", "SendAsync", InvoiceCommandsRelayClient::Contract::SendAsync,
         "{\"number\":\"" + number + "\",\"toAddress\":\"\"}");
    auto outstanding = [&] {
        return vt::json::Parse(call("IInvoiceQueries", "OpenAsync",
                                    InvoiceQueriesRelayClient::Contract::OpenAsync,
                                    "{\"number\":\"" + number + "\"}"))
            .GetProperty("summary")
            .GetProperty("outstanding")
            .GetRawText();
    };
    const auto before = outstanding();
    const auto totals =
        call("IInvoiceQueries", "TotalsAsync", InvoiceQueriesRelayClient::Contract::TotalsAsync, "{}");
    for (const auto* amount : {"0.123456789", "1.005", "0.001"}) {
        const auto answer = call("IInvoiceCommands", "RecordPaymentAsync",
                                 InvoiceCommandsRelayClient::Contract::RecordPaymentAsync,
                                 "{\"number\":\"" + number + "\",\"amount\":" + amount + "}");
        EXPECT_EQ(answer, std::string("refused: A payment of ") + amount +
                              " has more than the 2 decimals of the book's currency (USD); enter it in whole "
                              "cents. (" + std::string(AccountingRelay::RefusedType) + ")");
        EXPECT_EQ(outstanding(), before) << amount;
    }
    EXPECT_EQ(call("IInvoiceQueries", "TotalsAsync", InvoiceQueriesRelayClient::Contract::TotalsAsync, "{}"),
              totals);
    for (const auto* amount : {"1.50", "2.500", "3"}) {
        const auto answer = call("IInvoiceCommands", "RecordPaymentAsync",
                                 InvoiceCommandsRelayClient::Contract::RecordPaymentAsync,
                                 "{\"number\":\"" + number + "\",\"amount\":" + amount + "}");
        EXPECT_EQ(answer.substr(0, 1), "{") << amount << ": " << answer;
    }
    EXPECT_EQ(vt::Decimal::ParseInvariant(outstanding()), vt::Decimal(493));
}

// A payment recorded on the day it arrived: a part payment leaves the rest outstanding, its receipt is
// dated that day and listed among the receipts at once; a day still to come is refused.
TEST(AccountingRelay, APaymentIsRecordedOnTheDayItArrived) {
    Book book;
    book.store.RunUpgrades(StoreUpgrades::All());
    auto call = [&](const char* port, const char* method, std::string_view contract, const std::string& args) {
        return Answer(book.accounting.Call(port, method, contract, vt::json::Parse(args)));
    };
    const auto day = [&](vt::DateOnly date) { return vt::json::Serialize(date, AccountingRelayJson().Options()); };
    const auto line = vt::json::Serialize(Settlement::DocumentLine{.Id = "",
                                                                   .Description = "Drayage",
                                                                   .Quantity = 2,
                                                                   .UnitPrice = 250,
                                                                   .AccountCode = std::string("4-4100")},
                                          AccountingRelayJson().Options());
    const auto created =
        call("IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
             "{\"customerId\":\"org-cust-mesa\",\"issued\":" + day(book.today) + ",\"lines\":[" + line + "," +
                 line + "],\"due\":null}");
    const auto number =
        vt::json::Parse(created).GetProperty("created").GetProperty("summary").GetProperty("number").GetString();
    call("IInvoiceCommands", "SendAsync", InvoiceCommandsRelayClient::Contract::SendAsync,
         "{\"number\":\"" + number + "\",\"toAddress\":\"\"}");
    auto pay = [&](const char* amount, vt::DateOnly on) {
        return call("IInvoiceCommands", "RecordPaymentOnAsync", InvoiceCommandsRelayClient::Contract::RecordPaymentOnAsync,
                    "{\"number\":\"" + number + "\",\"amount\":" + amount + ",\"receivedOn\":" + day(on) + "}");
    };
    const auto later = pay("100", book.today.AddDays(1));
    EXPECT_NE(later.find("has not come yet"), std::string::npos) << later;

    const auto arrived = book.today.AddDays(-3);
    const auto paid = vt::json::Parse(pay("100", arrived));
    EXPECT_EQ(vt::Decimal::ParseInvariant(paid.GetProperty("summary").GetProperty("outstanding").GetRawText()),
              vt::Decimal(900));
    const auto receipts = vt::json::Parse(call("ISettlementQueries", "ReceiptRosterAsync",
                                               SettlementQueriesRelayClient::Contract::ReceiptRosterAsync,
                                               "{\"query\":\"\"}"));
    bool listed = false;
    for (const auto& receipt : receipts.EnumerateArray())
        for (const auto& allocation : receipt.GetProperty("allocations").EnumerateArray())
            if (allocation.GetProperty("documentId").GetString() == number) {
                listed = true;
                EXPECT_EQ(receipt.GetProperty("at").GetRawText(), day(arrived));
            }
    EXPECT_TRUE(listed) << "the receipt is among the receipts as soon as it is recorded";
}

} // namespace

// A number the book or the field holds already (the demo numbers its orders' invoices after the
// orders, a store at volume its own orders past where the counters stand) is passed over, never written
// over: the next invoice and the next order raised take the number after it.
TEST(AccountingRelay, TheNextNumberPassesOverOneAlreadyHeld) {
    Book book;
    ZiverurRelay ziverur(book.store);
    std::string invoice, order;
    book.store.Write([&](InstallStore::Session& s) {
        const auto next = [&](std::string_view sequence) {
            const auto rows = s.Query("SELECT value FROM sequences WHERE name = '" + std::string(sequence) + "'");
            return (rows.empty() ? int64_t{0} : std::get<int64_t>(rows[0][0])) + 1;
        };
        invoice = "INV-" + std::to_string(1000 + next("acc.number:INV-"));
        order = "O-" + std::to_string(100000 + next("order"));
        s.Put("acc.invoice", invoice, *s.Get("acc.invoice", s.List("acc.invoice").front().first));
        s.Put("order", order, R"({"ref":"held","bookingRef":"B-10000"})");
    });
    const auto held = book.store.Read([&](InstallStore::Session& s) {
        return *s.Get("acc.invoice", invoice) + *s.Get("order", order);
    });
    const auto drafted = Answer(book.accounting.Call(
        "IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
        vt::json::Parse(R"({"customerId":"org-cust-mesa","issued":")" +
                        vt::ToString(book.today, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture()) +
                        R"(","lines":[{"id":"L1","description":"Haul","quantity":1,"unitPrice":10}],"due":null})")));
    EXPECT_EQ(drafted.find("\"" + invoice + "\""), std::string::npos) << drafted;
    const auto raised = ziverur.Call(
        "IOrderCommands", "RaiseAsync", Vantrel::Ziverur::Application::OrderCommandsRelayClient::Contract::RaiseAsync,
        vt::json::Parse(R"({"draft":{"ref":"","bookingRef":"B-10000","customerOrganizationId":"org-cust-sunridge"}})"));
    EXPECT_NE(raised.find("\"ref\":\"O-"), std::string::npos) << raised;
    EXPECT_EQ(raised.find("\"" + order + "\""), std::string::npos) << raised;
    book.store.Read([&](InstallStore::Session& s) {
        EXPECT_EQ(*s.Get("acc.invoice", invoice) + *s.Get("order", order), held);
    });
}

// The book at the local install: the program started on a loopback port with its demo company, signed
// in to, and every accounting operation called through the client's own generated ports, with the
// checks the install makes whatever the client sends.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Accounting/Application/AccountCommandsRelayClient.h"
#include "Accounting/Application/AccountQueriesRelayClient.h"
#include "Accounting/Application/AccountingRefusedException.h"
#include "Accounting/Application/BillCommandsRelayClient.h"
#include "Accounting/Application/BillQueriesRelayClient.h"
#include "Accounting/Application/BookAdministrationRelayClient.h"
#include "Accounting/Application/BookReadsRelayClient.h"
#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/ChargeCodeCommandsRelayClient.h"
#include "Accounting/Application/ChargeCodeQueriesRelayClient.h"
#include "Accounting/Application/ContactCommandsRelayClient.h"
#include "Accounting/Application/ContactQueriesRelayClient.h"
#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/DashboardQueriesRelayClient.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Application/JournalCommandsRelayClient.h"
#include "Accounting/Application/JournalQueriesRelayClient.h"
#include "Accounting/Application/OrganizationCommandsRelayClient.h"
#include "Accounting/Application/OrganizationQueriesRelayClient.h"
#include "Accounting/Application/RateCommandsRelayClient.h"
#include "Accounting/Application/RateQueriesRelayClient.h"
#include "Accounting/Application/ReconcileCommandsRelayClient.h"
#include "Accounting/Application/ReconcileQueriesRelayClient.h"
#include "Accounting/Application/ReportQueriesRelayClient.h"
#include "Accounting/Application/SampleLedgerQueriesRelayClient.h"
#include "Accounting/Application/SettingsQueriesRelayClient.h"
#include "Accounting/Application/Settlement/SettlementRules.h"
#include "Accounting/Application/SettlementCommandsRelayClient.h"
#include "Accounting/Application/SettlementQueriesRelayClient.h"
#include "Accounting/Application/SettlementStoreReadsRelayClient.h"

#include "Ziverur/Application/BillingCommandsRelayClient.h"
#include "Ziverur/Application/BillingQueriesRelayClient.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace Vantrel::Accounting::Application;
using namespace Vantrel::Accounting::Application::Books;
using namespace Vantrel::Accounting::Application::Dashboard;
using namespace Vantrel::Accounting::Application::Documents;
using namespace Vantrel::Accounting::Application::Ledger;
using namespace Vantrel::Accounting::Application::Parties;
using namespace Vantrel::Accounting::Application::Pricing;
using namespace Vantrel::Accounting::Application::Settlement;
using Vantrel::Application::Relay::RelayClient;
using namespace vt::testing::install;

// Money is read from text so that an amount such as 333.33 is exact, which a floating-point
// literal could not promise. The invariant form uses a point for the decimals whatever the
// machine's locale.
vt::Decimal Dec(std::string_view text) {
    return vt::Decimal::ParseInvariant(text);
}

// The lines differ in id, quantity and price alone. They share one account, so a test that needs a
// charge code or another account changes the returned line before sending it.
DocumentLine Line(std::string id, vt::Decimal quantity, vt::Decimal price) {
    DocumentLine line{
        .Id = std::move(id), .Description = "Drayage", .Quantity = quantity, .UnitPrice = price};
    line.AccountCode = "4-4100";
    return line;
}

// The sentence an accounting call is refused with, or "none".
template <class F> std::string Refusal(F&& call) {
    // Only a refusal is turned into text. Another kind of exception passes through and fails the
    // test, and a call that goes through gives "none", which then shows up in the failed
    // comparison with the expected sentence.
    try {
        call();
    } catch (const AccountingRefusedException& refused) {
        return refused.what();
    }
    return "none";
}

// One install with its demo book for every test here; each test works on records of its own.
class AccountingEndToEnd : public ::testing::Test {
protected:
    // The program is started and signed in to once for the whole suite, in this order because the
    // install lives in the temporary folder and the relay needs a running install. Tests therefore
    // see what earlier ones have changed, which is why many compare before and after, or look up
    // records by number, instead of counting the book.
    static void SetUpTestSuite() {
        s_temp = new vt::testing::TempDirectory();
        s_install = new InstallProcess(s_temp->Path() / "install");
        s_relay = new std::shared_ptr<RelayClient>(Relay(*s_install, SignIn(*s_install).Access));
    }
    static void TearDownTestSuite() {
        // Taken down in reverse: the client goes first, then the program, and the folder last,
        // since the program keeps its files in it.
        delete s_relay;
        delete s_install;
        delete s_temp;
    }
    static std::shared_ptr<RelayClient> Client() { return *s_relay; }
    // The day is taken in UTC and read afresh at each call, so it does not depend on the time zone
    // of the machine.
    static vt::DateOnly Today() {
        return vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());
    }

    // A sent invoice of one line for the customer, as the client raises it.
    static InvoiceDetail SentInvoice(const std::string& customer, vt::Decimal quantity, vt::Decimal price) {
        // Creates the draft and sends it to a fixed address, so the recipient does not depend on
        // the customer's contacts. No due date is given, which leaves it to the install. The
        // checks use EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value.
        InvoiceCommandsRelayClient invoices(Client());
        const auto created =
            invoices
                .CreateDraftAsync(customer, Today(),
                                  vt::ReadOnlyList<DocumentLine>({Line("L1", quantity, price)}), std::nullopt)
                .GetResult();
        EXPECT_TRUE(created.Created) << created.Refusal.value_or("");
        const auto sent = invoices.SendAsync(created.Created->Summary.Number, "ap@example.com").GetResult();
        EXPECT_TRUE(sent.Outcome && sent.Outcome->Accepted);
        return *sent.Invoice;
    }

    // Kept as plain pointers so that creation and removal happen at set times in the suite's own
    // set-up and tear-down, and not before main or during exit.
    static vt::testing::TempDirectory* s_temp;
    static InstallProcess* s_install;
    static std::shared_ptr<RelayClient>* s_relay;
};
vt::testing::TempDirectory* AccountingEndToEnd::s_temp = nullptr;
InstallProcess* AccountingEndToEnd::s_install = nullptr;
std::shared_ptr<RelayClient>* AccountingEndToEnd::s_relay = nullptr;

TEST_F(AccountingEndToEnd, ReadsTheDemoBookThroughEveryQuery) {
    const auto relay = Client();
    const auto today = Today();
    const auto periods = BookReadsRelayClient(relay).PeriodsAsync().GetResult();
    // Fifteen periods come back with the newest first, so index 0 is the current month and index 1
    // the last whole one. Tests that need a month with plenty of entries use index 1, since the
    // current one may have just begun.
    ASSERT_EQ(periods.size(), 15u);
    EXPECT_EQ(periods[0], AccountingPeriod::For(today));
    const auto period = periods[0];

    const auto snapshot = DashboardQueriesRelayClient(relay).LoadAsync(today, period).GetResult();
    EXPECT_TRUE(snapshot.Book.HasChart);
    EXPECT_GT(snapshot.Balances.CashOnHand, vt::Decimal());
    EXPECT_TRUE(snapshot.Unbalanced.empty());
    EXPECT_EQ(snapshot.Cashflow.size(), 6u);
    EXPECT_TRUE(std::ranges::any_of(
        snapshot.Attention, [](const AttentionItem& i) { return i.Kind == AttentionKind::Invoices; }));
    // Rebinding asks for another period without loading the whole dashboard again; the answer must
    // carry the period that was asked for.
    EXPECT_EQ(DashboardQueriesRelayClient(relay).RebindPeriodAsync(periods[1]).GetResult().Period,
              periods[1]);

    InvoiceQueriesRelayClient invoiceQueries(relay);
    const auto all = invoiceQueries.RosterAsync(InvoiceFilter::All, "", today).GetResult();
    // The first checks are lower bounds, since the demo book may hold more, and they make sure
    // that each status a screen has to show is present at least once.
    EXPECT_GE(all.size(), 300u);
    for (auto status : {InvoiceStatus::Draft, InvoiceStatus::Sent, InvoiceStatus::Paid, InvoiceStatus::Void})
        EXPECT_TRUE(std::ranges::any_of(all, [&](const InvoiceSummary& i) { return i.Status == status; }));
    const auto overdue = invoiceQueries.RosterAsync(InvoiceFilter::Overdue, "", today).GetResult();
    // This exact number is compared with the totals and the dashboard below, so three separate
    // reads must agree on what counts as overdue. An overdue invoice added to the shared book
    // before this test would change it.
    EXPECT_EQ(overdue.size(), 20u);
    EXPECT_TRUE(std::ranges::any_of(
        all, [&](const InvoiceSummary& i) { return i.Status == InvoiceStatus::Sent && i.Due == today; }));
    const auto totals = invoiceQueries.TotalsAsync().GetResult();
    EXPECT_EQ(totals.OverdueCount, 20);
    // The dashboard hears of every overdue invoice, and its activity runs newest first.
    EXPECT_EQ(std::ranges::count_if(snapshot.Attention,
                                    [](const AttentionItem& i) { return i.Kind == AttentionKind::Invoices; }),
              20);
    // Early in a month its activity may be a day's entries alone, so the order is checked over what it has.
    ASSERT_FALSE(snapshot.Activity.empty());
    // std::stoi reads the leading number of the text and ignores what follows, so neighbouring
    // items are compared by that number. Equal numbers are allowed, as several entries can fall on
    // one day.
    for (size_t i = 1; i < snapshot.Activity.size(); ++i)
        EXPECT_GE(std::stoi(snapshot.Activity[i - 1].When), std::stoi(snapshot.Activity[i].When))
            << snapshot.Activity[i - 1].When << " before " << snapshot.Activity[i].When;
    // More is outstanding than is overdue, so the book also holds invoices that are owed but not
    // yet late.
    EXPECT_GT(totals.Outstanding, totals.OverdueValue);
    const auto opened = invoiceQueries.OpenAsync(all[all.size() - 1].Number).GetResult();
    EXPECT_EQ(opened.Summary.Number, all[all.size() - 1].Number);
    EXPECT_FALSE(opened.Summary.CustomerName.empty());
    // An unknown number comes back as the same exception type a local call would throw, so the
    // relay has to carry the kind of failure across and not just a message.
    EXPECT_THROW(invoiceQueries.OpenAsync("INV-0").GetResult(), vt::KeyNotFoundException);
    const auto customers = invoiceQueries.CustomerChoicesAsync().GetResult();
    EXPECT_TRUE(
        std::ranges::any_of(customers, [](const Organization& o) { return o.Id == "org-cust-sunridge"; }));

    const auto bills = BillQueriesRelayClient(relay).RosterAsync(std::nullopt, "").GetResult();
    EXPECT_GE(bills.size(), 150u);
    EXPECT_TRUE(std::ranges::any_of(bills, [](const BillSummary& b) { return b.Kind == BillKind::Credit; }));
    const auto toApprove = BillQueriesRelayClient(relay).RosterAsync(BillStatus::ToApprove, "").GetResult();
    // An empty answer would pass this check as well; it states that the filter lets nothing else
    // through, not that something is waiting.
    EXPECT_TRUE(std::ranges::all_of(toApprove,
                                    [](const BillSummary& b) { return b.Status == BillStatus::ToApprove; }));

    // The ziverur customers are the book's organisations.
    const auto organisations =
        OrganizationQueriesRelayClient(relay).RosterAsync("", PartyShown::All).GetResult();
    EXPECT_GE(organisations.size(), 40u);
    EXPECT_TRUE(std::ranges::any_of(organisations,
                                    [](const Organization& o) { return o.Name == "Sunridge Home Goods"; }));
    // Three ids are asked for and two come back: the unknown one is left out without an error, and
    // the first result is the first id asked for. A caller must match the results by id and not by
    // position.
    const auto byIds =
        OrganizationQueriesRelayClient(relay)
            .ByIdsAsync(vt::ReadOnlyList<std::string>({"org-cust-mesa", "nobody", "org-cust-golden"}))
            .GetResult();
    ASSERT_EQ(byIds.size(), 2u);
    EXPECT_EQ(byIds[0].Id, "org-cust-mesa");
    const auto contacts = ContactQueriesRelayClient(relay).RosterAsync("", PartyShown::All).GetResult();
    EXPECT_GE(contacts.size(), 50u);
    const auto contact = ContactQueriesRelayClient(relay).OpenAsync(contacts[0].Id).GetResult();
    EXPECT_EQ(contact.Contact.Id, contacts[0].Id);
    ASSERT_FALSE(contact.Links.empty());
    // Follows the link from the contact to its organisation and back, so both directions of the
    // same relation are read through separate queries.
    const auto ofOrganisation =
        ContactQueriesRelayClient(relay).ForOrganizationAsync(contact.Links[0].OrganizationId).GetResult();
    EXPECT_TRUE(std::ranges::any_of(
        ofOrganisation, [&](const ContactDetail& d) { return d.Contact.Id == contact.Contact.Id; }));

    const auto tree = AccountQueriesRelayClient(relay).TreeAsync(AccountFilter::Active, "").GetResult();
    EXPECT_EQ(tree.size(), 5u);
    const auto fuel = AccountQueriesRelayClient(relay).TreeAsync(AccountFilter::All, "Fuel").GetResult();
    ASSERT_FALSE(fuel.empty());
    // A search still answers with a tree, so the first root is there as the context of a match
    // further down and is marked as such, which lets a screen tell it from a real match.
    EXPECT_TRUE(fuel[0].IsContextOnly());

    const auto codes = ChargeCodeQueriesRelayClient(relay).RosterAsync("").GetResult();
    // The count belongs to the demo book as it starts. A later test retires a code of its own, so
    // this number holds only while this test runs before that one.
    EXPECT_EQ(std::ranges::count_if(codes, [](const ChargeCode& c) { return c.IsRetired; }), 2);
    const auto income =
        ChargeCodeQueriesRelayClient(relay).AccountChoicesAsync(AccountKind::Income).GetResult();
    // The choices are limited to one kind of account, the same rule by which saving a charge code
    // refuses an expense account as its income account.
    EXPECT_TRUE(std::ranges::all_of(income, [](const Account& a) { return a.Kind == AccountKind::Income; }));
    const auto tariffs = RateQueriesRelayClient(relay).RosterAsync("").GetResult();
    EXPECT_TRUE(std::ranges::any_of(tariffs, [](const Tariff& t) { return t.Versions.size() >= 3; }));
    EXPECT_TRUE(std::ranges::any_of(
        tariffs, [](const Tariff& t) { return t.OrganizationName == "Sunridge Home Goods"; }));

    const auto month = JournalQueriesRelayClient(relay).MonthAsync(periods[1].Label).GetResult();
    ASSERT_FALSE(month.empty());
    EXPECT_TRUE(std::ranges::all_of(month, [](const JournalEntry& e) { return e.IsBalanced(); }));

    // The last argument asks for a comparison with the period before, and the statement then
    // carries its lines in Comparative. Net income closes a profit and loss statement, so it is
    // read as the last line.
    const auto report =
        ReportQueriesRelayClient(relay)
            .RunAsync(ReportStatement::ProfitAndLoss, periods[1].Label, ReportBasis::Accrual, true)
            .GetResult();
    ASSERT_FALSE(report.Lines.empty());
    EXPECT_EQ(report.Lines[report.Lines.size() - 1].Label, "Net income");
    EXPECT_FALSE(report.Comparative.empty());
    const auto trial = ReportQueriesRelayClient(relay)
                           .RunAsync(ReportStatement::TrialBalance, period.Label, ReportBasis::Accrual, false)
                           .GetResult();
    // The last line of a trial balance is the difference between the two sides, which must be
    // nothing in a sound book; the amount is printed when it is not.
    EXPECT_TRUE(trial.Lines[trial.Lines.size() - 1].Amount.IsZero())
        << trial.Lines[trial.Lines.size() - 1].Amount;

    EXPECT_EQ(SettingsQueriesRelayClient(relay).SettingsAsync().GetResult().Currency, "USD");
    EXPECT_EQ(SettingsQueriesRelayClient(relay).PermissionsAsync().GetResult().size(), 4u);
    EXPECT_EQ(SampleLedgerQueriesRelayClient(relay).TemplatesAsync().GetResult().size(), 2u);

    const auto receipts = SettlementQueriesRelayClient(relay).ReceiptRosterAsync("").GetResult();
    // A reversed receipt stays in the roster, marked. A later test depends on finding one here to
    // check that it cannot be reversed a second time.
    EXPECT_TRUE(std::ranges::any_of(receipts, [](const Receipt& r) { return r.IsReversed; }));
    EXPECT_FALSE(SettlementQueriesRelayClient(relay).PaymentRosterAsync("").GetResult().empty());
    const auto pairs = SettlementQueriesRelayClient(relay).OffsettableRosterAsync("").GetResult();
    EXPECT_TRUE(std::ranges::any_of(pairs, [](const OffsettablePair& p) { return p.CanOffset(); }));
    const auto open =
        SettlementStoreReadsRelayClient(relay).OpenDocumentsAsync("org-both-coastline").GetResult();
    // Checks that each returned document is open and belongs to the organisation asked for. The
    // size check after it keeps an empty answer from passing.
    EXPECT_TRUE(std::ranges::all_of(open, [](const SettleableDocument& d) {
        return d.IsOpen() && d.OrganizationId == "org-both-coastline";
    }));
    EXPECT_GE(open.size(), 2u);
}

TEST_F(AccountingEndToEnd, TheStatementsAddUpOnEitherBasis) {
    const auto relay = Client();
    ReportQueriesRelayClient reports(relay);
    const auto periods = BookReadsRelayClient(relay).PeriodsAsync().GetResult();
    ASSERT_GE(periods.size(), 2u);
    // A missing label is recorded as a failure under its name and then counted as zero, so the
    // remaining comparisons still run.
    const auto total = [](const Report& report, std::string_view label) {
        const auto found =
            std::ranges::find_if(report.Lines, [&](const ReportLine& l) { return l.Label == label; });
        EXPECT_NE(found, report.Lines.end()) << label;
        return found == report.Lines.end() ? vt::Decimal() : found->Amount;
    };
    // The same identities must hold on both bases. Only which entries are counted differs, never
    // whether the statement adds up.
    for (const auto basis : {ReportBasis::Accrual, ReportBasis::Cash}) {
        const auto& period = periods[0].Label;
        const auto sheet = reports.RunAsync(ReportStatement::BalanceSheet, period, basis, false).GetResult();
        EXPECT_EQ(total(sheet, "Total assets"), total(sheet, "Total liabilities and equity")) << period;
        // Each total says what it sums: the equity's is its lines, the earnings to date among them, and
        // liabilities and equity are the two totals above it.
        const auto equity = std::ranges::find_if(sheet.Lines, [](const ReportLine& l) { return l.Label == "Equity"; });
        const auto equityTotal =
            std::ranges::find_if(sheet.Lines, [](const ReportLine& l) { return l.Label == "Total equity"; });
        // Iterators into one list are compared by position: the heading has to stand before its
        // total. If both labels were missing, both would be the end of the list and this would
        // stop the test before the loop.
        ASSERT_LT(equity, equityTotal);
        vt::Decimal equityLines;
        bool earnings = false;
        // Adds up the lines strictly between the heading and the total and notes whether the
        // earnings are among them. Leaving the earnings out of the equity would break the balance
        // until the year's result is booked, so their presence is checked as well.
        for (auto line = equity + 1; line != equityTotal; ++line) {
            equityLines += line->Amount;
            earnings = earnings || line->Label == "Earnings to date";
        }
        EXPECT_TRUE(earnings) << "the earnings to date stand in the equity";
        EXPECT_EQ(equityTotal->Amount, equityLines);
        EXPECT_EQ(total(sheet, "Total liabilities and equity"),
                  total(sheet, "Total liabilities") + total(sheet, "Total equity"));
        // No comparison was asked for, so the list is null, which is not the same as a comparison
        // that was made and came out empty.
        EXPECT_TRUE(sheet.Comparative.IsNull());
        const auto trial = reports.RunAsync(ReportStatement::TrialBalance, period, basis, true).GetResult();
        EXPECT_TRUE(total(trial, "Out of balance").IsZero());
        // A trial balance is a point in time: asked for a comparison, it still has none.
        EXPECT_TRUE(trial.Comparative.IsNull());

        const auto profit = reports.RunAsync(ReportStatement::ProfitAndLoss, period, basis, true).GetResult();
        EXPECT_EQ(total(profit, "Net income"),
                  total(profit, "Total income") - total(profit, "Total expenses"));
        // A monthly statement covers its month from the first day, so the start can be worked out
        // from the end date.
        EXPECT_EQ(profit.From, vt::DateOnly(profit.To.Year(), profit.To.Month(), 1));
        // The comparison is the prior period's own statement.
        const auto prior =
            reports.RunAsync(ReportStatement::ProfitAndLoss, periods[1].Label, basis, false).GetResult();
        // The sizes are settled before the loop because it reads both lists at the same index. The
        // labels must match too, or amounts of different accounts could be set side by side.
        ASSERT_EQ(profit.Comparative.size(), prior.Lines.size());
        for (size_t i = 0; i < prior.Lines.size(); ++i) {
            EXPECT_EQ(profit.Comparative[i].Label, prior.Lines[i].Label);
            EXPECT_EQ(profit.Comparative[i].Amount, prior.Lines[i].Amount) << prior.Lines[i].Label;
        }
        // The dashboard's net income follows the accrual basis, so the comparison is made in that
        // round alone; on the cash basis the two figures may rightly differ.
        if (basis == ReportBasis::Accrual) {
            EXPECT_EQ(total(profit, "Net income"),
                      DashboardQueriesRelayClient(relay).RebindPeriodAsync(periods[0]).GetResult().NetIncome);
        }
    }
    // A label that is not a month of the book is refused with a sentence that shows the expected
    // form, instead of giving an empty statement.
    EXPECT_EQ(Refusal([&] {
                  reports.RunAsync(ReportStatement::ProfitAndLoss, "Smarch 2026", ReportBasis::Accrual, false)
                      .GetResult();
              }),
              "'Smarch 2026' is not a period of the book; periods read as Aug 2026.");
}

TEST_F(AccountingEndToEnd, OnTheCashBasisIncomeCountsWhenItIsReceived) {
    const auto relay = Client();
    ReportQueriesRelayClient reports(relay);
    const auto periods = BookReadsRelayClient(relay).PeriodsAsync().GetResult();
    const auto& period = periods[0];
    const auto runIn = [&](const AccountingPeriod& in, ReportStatement statement, ReportBasis basis) {
        return reports.RunAsync(statement, in.Label, basis, false).GetResult();
    };
    const auto run = [&](ReportStatement statement, ReportBasis basis) { return runIn(period, statement, basis); };
    // Here a missing line counts as zero without a failure, because an account with nothing on it
    // may have no line in the statement. The checks below compare differences, where zero is the
    // right reading.
    const auto amount = [](const Report& report, std::string_view label) {
        const auto found =
            std::ranges::find_if(report.Lines, [&](const ReportLine& l) { return l.Label == label; });
        return found == report.Lines.end() ? vt::Decimal() : found->Amount;
    };
    // Read before the test changes anything. Other tests add invoices and payments to the same
    // book, so only the difference this test makes can be predicted.
    const auto cashBefore = run(ReportStatement::ProfitAndLoss, ReportBasis::Cash);
    const auto accrualBefore = run(ReportStatement::ProfitAndLoss, ReportBasis::Accrual);
    const auto sheetBefore = run(ReportStatement::BalanceSheet, ReportBasis::Cash);
    // The demo book's receipts are income on the cash basis, not nothing: in the last whole month, since the
    // current one may be a day old.
    EXPECT_GT(amount(runIn(periods[1], ReportStatement::ProfitAndLoss, ReportBasis::Cash), "Total income"),
              vt::Decimal());

    const auto invoice = SentInvoice("org-cust-mesa", 1, 1000);
    // 333.33 of the 1000.00 is received. On the cash basis income rises by 333.33, on the accrual
    // basis by the full 1000 that was invoiced, and the 666.67 still owed appears only on the
    // accrual side.
    InvoiceCommandsRelayClient(relay).RecordPaymentAsync(invoice.Summary.Number, Dec("333.33")).GetResult();
    const auto cash = run(ReportStatement::ProfitAndLoss, ReportBasis::Cash);
    EXPECT_EQ(amount(cash, "Total income") - amount(cashBefore, "Total income"), Dec("333.33"));
    EXPECT_EQ(amount(run(ReportStatement::ProfitAndLoss, ReportBasis::Accrual), "Total income") -
                  amount(accrualBefore, "Total income"),
              Dec("1000"));
    // What is still owed is no receivable on the cash basis, and the statement still balances.
    const auto sheet = run(ReportStatement::BalanceSheet, ReportBasis::Cash);
    // Unchanged from before the invoice: if the cash basis took in the receivable it would rise by
    // 666.67 here, and the assets would no longer match an income of 333.33.
    EXPECT_EQ(amount(sheet, "Accounts receivable"), amount(sheetBefore, "Accounts receivable"));
    EXPECT_EQ(amount(sheet, "Total assets"), amount(sheet, "Total liabilities and equity"));
    EXPECT_TRUE(amount(run(ReportStatement::TrialBalance, ReportBasis::Cash), "Out of balance").IsZero());
}

TEST_F(AccountingEndToEnd, ReconcilesLastMonthByItsProposals) {
    const auto relay = Client();
    const auto ids = BookReadsRelayClient(relay).ReconciliationIdsAsync().GetResult();
    // The book has a single reconciliation and this test finishes it for good, so no other test of
    // the suite may count on finding it open.
    ASSERT_EQ(ids.size(), 1u);
    auto reconciliation = ReconcileQueriesRelayClient(relay).OpenAsync(ids[0]).GetResult();
    EXPECT_FALSE(reconciliation.CanFinish());
    ReconcileCommandsRelayClient finish(relay);
    // Unmatched, the statement is not explained.
    const auto early = finish.FinishAsync(ids[0], vt::ReadOnlyList<BankLineMatch>::Empty()).GetResult();
    // Finishing answers with nothing on success and with a sentence when it is refused, so a value
    // here means that it was refused. The beginning alone is compared, since the amount left over
    // depends on the demo book.
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->starts_with("The matched lines leave ")) << *early;
    // The proposals are accepted on the client's own copy: Accept returns a new state and the
    // install hears nothing until the matches are sent to be finished.
    for (const auto& proposal : ReconcileQueriesRelayClient(relay).ProposalsAsync(ids[0]).GetResult())
        reconciliation = ReconcileRules::Accept(reconciliation, proposal);
    EXPECT_TRUE(reconciliation.CanFinish()) << reconciliation.FinishLabel();
    // Being ready to finish is not being finished; that state changes at the install and is read
    // back from it further down.
    EXPECT_FALSE(reconciliation.IsFinished);
    // The same matches are sent twice. The first call is accepted and the second refused, so a
    // repeated click or request cannot finish the statement again.
    EXPECT_EQ(finish.FinishAsync(ids[0], ReconcileRules::Matches(reconciliation)).GetResult(), std::nullopt);
    EXPECT_EQ(finish.FinishAsync(ids[0], ReconcileRules::Matches(reconciliation)).GetResult(),
              "Reconciliation " + ids[0] + " is already finished.");
    // Finished, it reads so, with its matches as they were finished and nothing more to match; a finish
    // sent with a line undone is refused and changes none of it.
    const auto finished = ReconcileQueriesRelayClient(relay).OpenAsync(ids[0]).GetResult();
    EXPECT_TRUE(finished.IsFinished);
    EXPECT_TRUE(finished.CanFinish());
    EXPECT_EQ(ReconcileRules::Matches(finished).size(), ReconcileRules::Matches(reconciliation).size());
    EXPECT_TRUE(ReconcileQueriesRelayClient(relay).ProposalsAsync(ids[0]).GetResult().empty());
    ASSERT_FALSE(finished.Lines.empty());
    // Builds matches that differ from the stored ones, so the refusal that follows cannot be
    // explained by the request being a mere repeat.
    const auto undone = ReconcileRules::Undo(finished, finished.Lines[0].Id);
    EXPECT_EQ(finish.FinishAsync(ids[0], ReconcileRules::Matches(undone)).GetResult(),
              "Reconciliation " + ids[0] + " is already finished.");
    // Opened once more, because a refusal alone does not prove that nothing was written; the
    // undone line must still have the entry it was matched with.
    const auto again = ReconcileQueriesRelayClient(relay).OpenAsync(ids[0]).GetResult();
    EXPECT_TRUE(again.IsFinished);
    EXPECT_EQ(again.Lines[0].MatchedEntryId, finished.Lines[0].MatchedEntryId);
}

TEST_F(AccountingEndToEnd, AnInvoiceGoesFromDraftToPaidAndAnotherIsVoided) {
    const auto relay = Client();
    InvoiceCommandsRelayClient invoices(relay);
    const auto today = Today();
    const auto created =
        invoices
            .CreateDraftAsync("org-cust-mesa", today, vt::ReadOnlyList<DocumentLine>({Line("L1", 2, 500)}),
                              std::nullopt)
            .GetResult();
    // Created and Refusal exclude each other: on a refusal the sentence is printed, and the test
    // stops before it reads the missing invoice.
    ASSERT_TRUE(created.Created) << created.Refusal.value_or("");
    const auto number = created.Created->Summary.Number;
    EXPECT_EQ(created.Created->Summary.Status, InvoiceStatus::Draft);
    const auto updated =
        invoices
            .UpdateDraftAsync(number, "org-cust-mesa", today,
                              vt::ReadOnlyList<DocumentLine>({Line("L1", 3, 500)}), today.AddDays(10))
            .GetResult();
    ASSERT_TRUE(updated.Created);
    // Three times 500 replaces the earlier two times 500, so an update replaces the lines and does
    // not add to them. The due date given here replaces the one the install chose.
    EXPECT_EQ(updated.Created->Summary.Amount, vt::Decimal(1500));
    EXPECT_EQ(updated.Created->Summary.Due, today.AddDays(10));
    // Sent with no address given and no recipient picked, it goes to the customer's primary contact, as
    // the editor shows it.
    const auto sent = invoices.SendAsync(number, "").GetResult();
    ASSERT_TRUE(sent.Outcome && sent.Outcome->Accepted) << sent.Outcome->Detail.value_or("");
    EXPECT_EQ(sent.Invoice->Delivery->To, "priya.raman@mesa.example");
    EXPECT_EQ(sent.Invoice->Summary.Status, InvoiceStatus::Sent);
    // Once sent, the invoice is fixed: editing and deleting are both refused, each with a sentence
    // that names the way that remains open.
    EXPECT_EQ(invoices
                  .UpdateDraftAsync(number, "org-cust-mesa", today,
                                    vt::ReadOnlyList<DocumentLine>({Line("L1", 1, 1)}), std::nullopt)
                  .GetResult()
                  .Refusal,
              "A sent invoice is corrected by credit note, not by editing.");
    EXPECT_EQ(invoices.DeleteAsync(number).GetResult(), "Only a draft can be deleted; void it instead.");
    // 1500 less 1000 leaves 500, and paying exactly that turns the invoice to Paid. After that
    // even voiding is refused, since money has been taken for it.
    const auto part = invoices.RecordPaymentAsync(number, 1000).GetResult();
    EXPECT_EQ(part.Summary.Outstanding, vt::Decimal(500));
    const auto paid = invoices.RecordPaymentAsync(number, 500).GetResult();
    EXPECT_EQ(paid.Summary.Status, InvoiceStatus::Paid);
    EXPECT_EQ(invoices.VoidAsync(number).GetResult().Refusal, "A paid invoice is reversed by credit note.");

    // A second invoice is needed, because the first one is paid and can no longer be voided. It is
    // used again below as the one a joint sending must refuse.
    const auto other = SentInvoice("org-cust-golden", 1, 250);
    const auto voided = invoices.VoidAsync(other.Summary.Number).GetResult();
    ASSERT_TRUE(voided.Invoice) << voided.Refusal.value_or("");
    EXPECT_EQ(voided.Invoice->Summary.Status, InvoiceStatus::Void);
    // A draft is deleted, and goes.
    const auto draft = invoices
                           .CreateDraftAsync("org-cust-golden", today,
                                             vt::ReadOnlyList<DocumentLine>({Line("L1", 1, 9)}), std::nullopt)
                           .GetResult();
    // No sentence means that the draft was deleted; opening it afterwards must fail as it does for
    // a number that never existed.
    EXPECT_EQ(invoices.DeleteAsync(draft.Created->Summary.Number).GetResult(), std::nullopt);
    EXPECT_THROW(InvoiceQueriesRelayClient(relay).OpenAsync(draft.Created->Summary.Number).GetResult(),
                 vt::KeyNotFoundException);

    // Sent together: a draft goes, a void invoice is refused with its sentence.
    const auto another =
        invoices
            .CreateDraftAsync("org-cust-golden", today, vt::ReadOnlyList<DocumentLine>({Line("L1", 1, 75)}),
                              std::nullopt)
            .GetResult();
    // The answer sorts the numbers into sent and refused. One refusal does not hold back the
    // others, so the draft goes out although the void invoice beside it does not.
    const auto both = invoices
                          .SendEachAsync(vt::ReadOnlyList<std::string>(
                              {another.Created->Summary.Number, other.Summary.Number}))
                          .GetResult();
    EXPECT_EQ(both.Sent.size(), 1u);
    ASSERT_EQ(both.Refused.size(), 1u);
    EXPECT_EQ(both.Refused[0].Why, "A void invoice is kept for the record and is not sent.");

    // A draft that takes a payment is issued with it, so the receivable it settles is on the book.
    const auto unsent =
        invoices
            .CreateDraftAsync("org-cust-golden", today, vt::ReadOnlyList<DocumentLine>({Line("L1", 1, 300)}),
                              std::nullopt)
            .GetResult();
    const auto partly = invoices.RecordPaymentAsync(unsent.Created->Summary.Number, 100).GetResult();
    // The payment changes the draft's status to Sent without a separate send call, and 300 less
    // 100 leaves 200 outstanding.
    EXPECT_EQ(partly.Summary.Status, InvoiceStatus::Sent);
    EXPECT_EQ(partly.Summary.Outstanding, vt::Decimal(200));
}

TEST_F(AccountingEndToEnd, BillsAreApprovedAndPaidInAPayRun) {
    const auto relay = Client();
    BillCommandsRelayClient bills(relay);
    const auto waiting = BillQueriesRelayClient(relay).RosterAsync(BillStatus::ToApprove, "").GetResult();
    // The book must offer one waiting bill with a document and one without, since approval depends
    // on it. Both are checked against the end of the list before they are read.
    const auto withDocument =
        std::ranges::find_if(waiting, [](const BillSummary& b) { return b.HasDocument; });
    const auto withoutDocument =
        std::ranges::find_if(waiting, [](const BillSummary& b) { return !b.HasDocument; });
    ASSERT_NE(withDocument, waiting.end());
    ASSERT_NE(withoutDocument, waiting.end());
    EXPECT_EQ(bills.ApproveAsync(withoutDocument->Number).GetResult(),
              "Attach the vendor's document to " + withoutDocument->Number + " before approving it.");
    // No sentence means that the bill was approved. The second call for the same bill is refused,
    // so an approval cannot be recorded twice.
    EXPECT_EQ(bills.ApproveAsync(withDocument->Number).GetResult(), std::nullopt);
    EXPECT_EQ(bills.ApproveAsync(withDocument->Number).GetResult(),
              "Bill " + withDocument->Number + " has already been approved.");
    const auto run =
        bills.CommitPayRunAsync(vt::ReadOnlyList<std::string>({withDocument->Number})).GetResult();
    ASSERT_TRUE(run.Number) << run.Refusal.value_or("");
    // Searching the paid bills for this number must give exactly one, which shows that the pay run
    // changed the bill's status at the install and not just in its answer.
    const auto after =
        BillQueriesRelayClient(relay).RosterAsync(BillStatus::Paid, withDocument->Number).GetResult();
    ASSERT_EQ(after.size(), 1u);
    // The paid bill is put into another run. It no longer counts as approved, and that is what
    // keeps it from being paid a second time.
    EXPECT_EQ(
        bills.CommitPayRunAsync(vt::ReadOnlyList<std::string>({withDocument->Number})).GetResult().Refusal,
        "Bill " + withDocument->Number + " is not approved for payment.");
}

// A credit note is not paid out by a pay run, which says what the book does with it; the bills beside
// it are not paid either.
TEST_F(AccountingEndToEnd, APayRunRefusesACreditNoteAndSaysWhatBecomesOfIt) {
    const auto relay = Client();
    const auto roster = BillQueriesRelayClient(relay).RosterAsync(std::nullopt, "").GetResult();
    // The credit must be approved or scheduled, because otherwise the run could be refused for its
    // status and not for being a credit note.
    const auto credit = std::ranges::find_if(roster, [](const BillSummary& b) {
        return b.Kind == BillKind::Credit && (b.Status == BillStatus::Approved || b.Status == BillStatus::Scheduled);
    });
    ASSERT_NE(credit, roster.end());
    // A payable bill of the same vendor is wanted beside it, but the demo book need not have one;
    // without it the test still checks the refusal itself.
    const auto bill = std::ranges::find_if(roster, [&](const BillSummary& b) {
        return b.Kind != BillKind::Credit && b.Vendor == credit->Vendor &&
               (b.Status == BillStatus::Approved || b.Status == BillStatus::Scheduled);
    });
    std::vector<std::string> numbers{credit->Number};
    // The bill is put in front of the credit note, so a run that paid numbers one after another
    // would already have paid it when it meets the credit.
    if (bill != roster.end()) numbers.insert(numbers.begin(), bill->Number);
    const auto run = BillCommandsRelayClient(relay)
                         .CommitPayRunAsync(vt::ReadOnlyList<std::string>(std::move(numbers)))
                         .GetResult();
    EXPECT_FALSE(run.Number);
    EXPECT_EQ(run.Refusal,
              "Credit note " + credit->Number + " is not paid out; it is taken off what is owed to the vendor.");
    if (bill != roster.end()) {
        // Read from the install again: the bill has the status it had before, so the run is
        // refused as a whole.
        const auto still = BillQueriesRelayClient(relay).RosterAsync(std::nullopt, bill->Number).GetResult();
        ASSERT_EQ(still.size(), 1u);
        EXPECT_EQ(still[0].Status, bill->Status);
    }
}

// What the editor shows as an invoice's recipient is where it goes: the contact it was saved with, else
// the customer's primary contact, and a contact that cannot take the customer's invoices is refused.
TEST_F(AccountingEndToEnd, AnInvoiceIsSentToTheRecipientItWasSavedWith) {
    const auto relay = Client();
    const std::string customer = "org-cust-bayline";
    ContactCommandsRelayClient contacts(relay);
    // Saves a new contact, marked by the empty id, with one link to an organisation, and returns
    // the id the install gave it. On a refusal the failure is recorded and an empty id returned,
    // so nothing missing is read.
    auto person = [&](const std::string& name, const std::string& email, const std::string& organisation,
                      bool primary) {
        const auto kept = contacts
                              .SaveAsync(Contact{.Id = "", .Name = name, .Email = email},
                                         vt::ReadOnlyList<ContactLink>({ContactLink{organisation, "", "Accounts", primary}}))
                              .GetResult();
        EXPECT_TRUE(kept.Saved) << kept.Refusal.value_or("");
        return kept.Saved ? kept.Saved->Contact.Id : std::string();
    };
    // One contact who can take the customer's invoices and two who cannot: one has no e-mail
    // address, the other belongs to a different customer. None is made primary, so the customer's
    // own primary contact is not displaced.
    const auto clerk = person("Nadia Brooks", "nadia.brooks@bayline.example", customer, false);
    const auto mute = person("Omar Quinn", "", customer, false);
    const auto elsewhere = person("Pia Lund", "pia.lund@mesa.example", "org-cust-mesa", false);
    // The primary contact, as the editor finds it among the customer's contacts.
    std::optional<std::string> primaryEmail;
    // Stops at the first contact whose link to this customer is primary. When that contact is
    // archived or has no address the value stays empty and no other contact is tried, so the check
    // below falls back to the customer's address on file.
    for (const auto& detail : ContactQueriesRelayClient(relay).ForOrganizationAsync(customer).GetResult())
        if (std::ranges::any_of(detail.Links, [&](const ContactLink& l) { return l.OrganizationId == customer && l.IsPrimary; })) {
            if (!detail.Contact.IsArchived && !detail.Contact.Email.empty()) primaryEmail = detail.Contact.Email;
            break;
        }

    InvoiceCommandsRelayClient invoices(relay);
    const vt::ReadOnlyList<DocumentLine> lines({Line("L1", Dec("1"), Dec("250"))});
    // The contact is passed as optional: a value is the picked recipient, and nothing means that
    // none was picked. The invoice is otherwise the same in each case, so differences come from
    // the recipient.
    auto draft = [&](std::optional<std::string> to) {
        return invoices.CreateDraftToAsync(customer, std::move(to), Today(), lines, std::nullopt).GetResult();
    };
    // Sends with an empty address, so the install has to find the recipient itself, and returns
    // the address it recorded with the delivery. An empty result stands for no delivery.
    auto sentTo = [&](const std::string& number) {
        const auto sent = invoices.SendAsync(number, "").GetResult();
        EXPECT_TRUE(sent.Outcome && sent.Outcome->Accepted)
            << (sent.Outcome ? sent.Outcome->Detail.value_or("") : std::string());
        return sent.Invoice && sent.Invoice->Delivery ? sent.Invoice->Delivery->To : std::string();
    };

    const auto picked = draft(clerk);
    ASSERT_TRUE(picked.Created) << picked.Refusal.value_or("");
    const auto number = picked.Created->Summary.Number;
    // The choice is checked in the answer to the save and again in a fresh read, which shows that
    // it was stored and not merely echoed.
    EXPECT_EQ(picked.Created->SendsTo, clerk);
    EXPECT_EQ(InvoiceQueriesRelayClient(relay).OpenAsync(number).GetResult().SendsTo, clerk);
    // An older client's save, which names no recipient, keeps the one the draft has.
    ASSERT_TRUE(invoices.UpdateDraftAsync(number, customer, Today(), lines, std::nullopt).GetResult().Created);
    EXPECT_EQ(InvoiceQueriesRelayClient(relay).OpenAsync(number).GetResult().SendsTo, clerk);
    EXPECT_EQ(sentTo(number), "nadia.brooks@bayline.example");

    // So does a bulk send.
    const auto bulk = draft(clerk);
    ASSERT_TRUE(bulk.Created);
    const auto each = invoices.SendEachAsync(vt::ReadOnlyList<std::string>({bulk.Created->Summary.Number})).GetResult();
    EXPECT_EQ(each.Sent.size(), 1u);
    const auto bulkSent = InvoiceQueriesRelayClient(relay).OpenAsync(bulk.Created->Summary.Number).GetResult();
    // A joint sending reports numbers and no addresses, so the invoice is opened to see where it
    // went.
    ASSERT_TRUE(bulkSent.Delivery);
    EXPECT_EQ(bulkSent.Delivery->To, "nadia.brooks@bayline.example");

    // Nothing picked: the primary contact the editor shows, else the address on file.
    const auto unpicked = draft(std::nullopt);
    ASSERT_TRUE(unpicked.Created);
    EXPECT_EQ(unpicked.Created->SendsTo, std::nullopt);
    // With no pick stored, the expected address is worked out from the customer's contacts above,
    // so the test holds whether or not the demo customer has a usable primary contact.
    EXPECT_EQ(sentTo(unpicked.Created->Summary.Number), primaryEmail.value_or("accounts@bayline.example"));

    // A recipient archived after the draft was saved is not passed over for another address: the send
    // is refused, saying why, and the invoice stays a draft.
    const auto leaving = person("Quentin Ross", "quentin.ross@bayline.example", customer, false);
    const auto kept = draft(leaving);
    ASSERT_TRUE(kept.Created);
    // The order matters: the draft is saved while the contact is still active and the contact is
    // archived afterwards. The recipient has to be checked when sending as well, since it can
    // change after the draft is saved.
    contacts.ArchiveAsync(leaving).GetResult();
    const auto refusedSend = invoices.SendAsync(kept.Created->Summary.Number, "").GetResult();
    ASSERT_TRUE(refusedSend.Outcome);
    EXPECT_FALSE(refusedSend.Outcome->Accepted);
    EXPECT_EQ(refusedSend.Outcome->Detail, "The recipient picked for " + kept.Created->Summary.Number +
                                               " cannot take it: Quentin Ross is archived; pick another recipient.");
    EXPECT_EQ(InvoiceQueriesRelayClient(relay).OpenAsync(kept.Created->Summary.Number).GetResult().Summary.Status,
              InvoiceStatus::Draft);

    struct Case {
        std::string Contact;
        std::string Sentence;
    };
    for (const auto& [contact, sentence] :
         {Case{elsewhere, "Pia Lund does not act for this customer; pick one of its contacts."},
          Case{mute, "Omar Quinn has no e-mail address; add one to the contact or pick another recipient."},
          Case{"con-none", "No contact con-none is in the book; pick the recipient again."}}) {
        // These picks are refused when the draft is saved, so no invoice comes into being, and the
        // sentence names the contact and what to do about it.
        const auto refused = draft(contact);
        EXPECT_FALSE(refused.Created);
        EXPECT_EQ(refused.Refusal, sentence);
    }
}

TEST_F(AccountingEndToEnd, OrganisationsContactsAccountsAndTheBookAreKept) {
    const auto relay = Client();
    OrganizationCommandsRelayClient organisations(relay);
    // The spaces around the name are there to be trimmed, and the empty id asks the install to
    // assign one.
    Organization fresh{.Id = "", .Name = "  Tidewater Produce  "};
    fresh.Roles = vt::ReadOnlyList<PartyRole>({OrganizationRules::NewRole(PartyRoleKind::Customer)});
    fresh.Email = "ap@tidewater.example";
    const auto saved = organisations.SaveAsync(fresh).GetResult();
    EXPECT_EQ(saved.Name, "Tidewater Produce");
    ASSERT_FALSE(saved.Id.empty());
    // The new organisation owes and is owed nothing, so archiving goes through. It stays on the
    // book and is found when archived parties are asked for.
    EXPECT_EQ(organisations.ArchiveAsync(saved.Id).GetResult(), std::nullopt);
    const auto archived =
        OrganizationQueriesRelayClient(relay).RosterAsync("Tidewater", PartyShown::Archived).GetResult();
    ASSERT_EQ(archived.size(), 1u);
    // An organisation with money open cannot be archived.
    const auto owing = organisations.ArchiveAsync("org-both-coastline").GetResult();
    ASSERT_TRUE(owing);
    EXPECT_TRUE(owing->starts_with("Settle the balance first: ")) << *owing;

    ContactCommandsRelayClient contacts(relay);
    Contact person{
        .Id = "", .Name = "Rosa Delgado", .Email = "rosa@tidewater.example", .Phone = "+1 562 555 0999"};
    person.Title = "Controller";
    const auto kept =
        contacts
            .SaveAsync(person, vt::ReadOnlyList<ContactLink>({ContactLink{saved.Id, "", "Accounts", true}}))
            .GetResult();
    ASSERT_TRUE(kept.Saved) << kept.Refusal.value_or("");
    // The link was sent with an empty organisation name, so the name in the answer was filled in
    // by the install from the organisation's id.
    EXPECT_EQ(kept.Saved->Links[0].OrganizationName, "Tidewater Produce");
    EXPECT_EQ(kept.Saved->Contact.Title, "Controller");
    // A link to an organisation that does not exist refuses the contact as a whole, so none is
    // saved with a link that leads nowhere.
    EXPECT_EQ(
        contacts.SaveAsync(person, vt::ReadOnlyList<ContactLink>({ContactLink{"nobody", "", "", false}}))
            .GetResult()
            .Refusal,
        "No organisation nobody is in the book; pick the organisation again.");
    contacts.ArchiveAsync(kept.Saved->Contact.Id).GetResult();
    EXPECT_TRUE(
        ContactQueriesRelayClient(relay).OpenAsync(kept.Saved->Contact.Id).GetResult().Contact.IsArchived);

    AccountCommandsRelayClient accounts(relay);
    // An account with entries cannot be deleted, because those entries would lose their account.
    // The sentence starts with their number, which depends on the book, so only its end is
    // compared.
    const auto used = accounts.DeleteAsync("1-1010").GetResult();
    ASSERT_TRUE(used);
    EXPECT_TRUE(used->ends_with(" entries post to this account. Archive it instead.")) << *used;
    // This account has no entries, so it may be deleted; the next one is archived instead and must
    // show up under the archived filter.
    EXPECT_EQ(accounts.DeleteAsync("1-1030").GetResult(), std::nullopt);
    accounts.ArchiveAsync("1-1020").GetResult();
    const auto archivedAccounts =
        AccountQueriesRelayClient(relay).TreeAsync(AccountFilter::Archived, "").GetResult();
    ASSERT_EQ(archivedAccounts.size(), 1u);
    ASSERT_EQ(archivedAccounts[0].Children().size(), 1u);
    // The archived account sits two levels below its root, so the filtered tree keeps the path of
    // parents that leads to it and drops the other branches.
    EXPECT_EQ(archivedAccounts[0].Children()[0].Children()[0].Account().Code, "1-1020");

    BookAdministrationRelayClient administration(relay);
    // The change is read back through another query. It is not put back afterwards, and the book
    // is shared with the tests that follow.
    administration.SetPermissionAsync("journal.post", false).GetResult();
    const auto permissions = SettingsQueriesRelayClient(relay).PermissionsAsync().GetResult();
    EXPECT_TRUE(std::ranges::any_of(
        permissions, [](const PermissionRow& p) { return p.Action == "journal.post" && !p.Granted; }));
    EXPECT_EQ(Refusal([&] { administration.CreateBooksAsync("drayage").GetResult(); }),
              "The book already has a chart of accounts; a sample ledger only sets up an empty book.");
    // An unknown template gives a different error from the refusal above although the book is
    // still not empty, so the name is looked up before the state of the book is checked.
    EXPECT_THROW(administration.CreateBooksAsync("nothing").GetResult(), vt::KeyNotFoundException);
}

TEST_F(AccountingEndToEnd, ChargeCodesAndTariffsAreSavedAndDated) {
    const auto relay = Client();
    ChargeCodeCommandsRelayClient codes(relay);
    const auto saved = codes
                           .SaveAsync(ChargeCode{.Code = "REEFER-PLUG",
                                                 .Name = "Reefer plug-in",
                                                 .IncomeAccount = "4-4700",
                                                 .ExpenseAccount = "5-5900"})
                           .GetResult();
    ASSERT_TRUE(saved.Saved) << saved.Refusal.value_or("");
    // The same code in small letters is refused as a duplicate, so codes are compared without
    // regard to case; the sentence shows the spelling already on the book.
    EXPECT_EQ(codes
                  .SaveAsync(ChargeCode{.Code = "reefer-plug",
                                        .Name = "Again",
                                        .IncomeAccount = "4-4700",
                                        .ExpenseAccount = "5-5900"})
                  .GetResult()
                  .Refusal,
              "Charge code REEFER-PLUG is already in use.");
    // The account exists but is of the expense kind. The code X-1 is new, so the refusal can only
    // be about the account.
    EXPECT_EQ(codes
                  .SaveAsync(ChargeCode{
                      .Code = "X-1", .Name = "X", .IncomeAccount = "5-5100", .ExpenseAccount = "5-5900"})
                  .GetResult()
                  .Refusal,
              "Account 5-5100 is not an income account of the chart.");
    codes.RetireAsync(saved.Saved->Id).GetResult();
    // A retired code is still listed, marked as retired, so that documents which already use it
    // can be read.
    const auto roster = ChargeCodeQueriesRelayClient(relay).RosterAsync("REEFER").GetResult();
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_TRUE(roster[0].IsRetired);

    RateCommandsRelayClient rates(relay);
    const auto from = Today().AddDays(40);
    const auto tariff = RateQueriesRelayClient(relay).RosterAsync("Chassis per day").GetResult()[0];
    // Gives the open version an end date 50 days from now. After that no version is open, so a
    // second attempt has nothing to end and is refused, even though it passes no date.
    const auto ended = rates.EndDateAsync(tariff.Id, from.AddDays(10)).GetResult();
    ASSERT_TRUE(ended.Saved) << ended.Refusal.value_or("");
    EXPECT_EQ(rates.EndDateAsync(tariff.Id, std::nullopt).GetResult().Refusal,
              "The tariff has no open version to end.");
}

// Every check the install makes whatever the client sent, with the sentence it refuses with.

TEST_F(AccountingEndToEnd, EachLineIsRoundedToTheCentWhenStoredAndPosted) {
    const auto relay = Client();
    const auto invoice = SentInvoice("org-cust-bayline", Dec("3.5"), Dec("10.01"));
    // The client keeps the line exact; the book holds and posts the cent it rounds to, half away from zero.
    EXPECT_EQ(invoice.Lines[0].Amount(), Dec("35.035"));
    // 3.5 × 10.01 = 35.035, and the book stores 35.04. Rounding happens per line before the total,
    // so the stored total is a sum of whole cents.
    EXPECT_EQ(invoice.Summary.Amount, Dec("35.04"));
    const auto period = AccountingPeriod::For(Today()).Label;
    const auto entries = JournalQueriesRelayClient(relay).MonthAsync(period).GetResult();
    // Entries carry the number of the document they come from, and the posting is found through it
    // in the month's journal.
    const auto posted = std::ranges::find_if(
        entries, [&](const JournalEntry& e) { return e.SourceKey == invoice.Summary.Number; });
    ASSERT_NE(posted, entries.end());
    // Both sides of the entry carry the rounded amount with opposite signs. If one side kept
    // 35.035 the entry would be half a cent out of balance.
    for (const auto& posting : posted->Postings)
        EXPECT_EQ(vt::Decimal::Abs(posting.Amount), Dec("35.04"));
    EXPECT_TRUE(posted->IsBalanced());
    // Paying the rounded amount settles the invoice in full. Were 35.035 still outstanding, 35.04
    // would be more than is owed and would be refused.
    EXPECT_EQ(InvoiceCommandsRelayClient(relay)
                  .RecordPaymentAsync(invoice.Summary.Number, Dec("35.04"))
                  .GetResult()
                  .Summary.Status,
              InvoiceStatus::Paid);
}

TEST_F(AccountingEndToEnd, InvoiceNumbersAreAllocatedInsideTheTransaction) {
    const auto relay = Client();
    std::vector<std::string> numbers(8);
    std::vector<std::thread> writers;
    // Eight drafts are requested at the same time over one relay connection. Each thread writes to
    // its own place in a list that was sized beforehand, so the threads need no lock among
    // themselves.
    for (size_t n = 0; n < numbers.size(); ++n)
        writers.emplace_back([&, n] {
            numbers[n] =
                InvoiceCommandsRelayClient(relay)
                    .CreateDraftAsync("org-cust-pacific", Today(),
                                      vt::ReadOnlyList<DocumentLine>({Line("L1", 1, 10)}), std::nullopt)
                    .GetResult()
                    .Created->Summary.Number;
        });
    // The numbers may be read only after all the threads have ended.
    for (auto& writer : writers)
        writer.join();
    // A set drops duplicates, so it has eight members only if no two drafts were given the same
    // number. Reading the highest number outside the transaction would let two writers take the
    // same next one.
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
}

TEST_F(AccountingEndToEnd, APaymentAboveWhatIsOutstandingIsRefused) {
    const auto invoice = SentInvoice("org-cust-sunridge", 1, 100);
    InvoiceCommandsRelayClient invoices(Client());
    // One cent too much is enough to be refused, and the payment is not cut down to what is owed.
    // The sentence gives both amounts with two decimals.
    EXPECT_EQ(
        Refusal([&] { invoices.RecordPaymentAsync(invoice.Summary.Number, Dec("100.01")).GetResult(); }),
        "A payment of 100.01 is more than the 100.00 outstanding on " + invoice.Summary.Number + ".");
    EXPECT_EQ(Refusal([&] { invoices.RecordPaymentAsync(invoice.Summary.Number, 0).GetResult(); }),
              "A payment must be more than nothing.");
    // Refused, nothing was taken: the whole amount is still outstanding.
    EXPECT_EQ(invoices.RecordPaymentAsync(invoice.Summary.Number, 100).GetResult().Summary.Status,
              InvoiceStatus::Paid);
}

// An offset of the organisation that sets `fund` from its invoice's line against `apply` on its bill.
Offset OffsetOf(std::string id, const std::string& organisation, const SettleableDocument& invoice,
                const SettleableDocument& bill, vt::Decimal fund, vt::Decimal apply) {
    // The two amounts are separate so that a test can make the sides differ on purpose. An empty
    // id asks for a new offset, while a given one is used to try posting the same offset again.
    Offset offset{.Id = std::move(id),
                  .OrganizationId = organisation,
                  .At = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime())};
    // The funding side names a line of the invoice, since money is taken from single lines there,
    // while the applied side names the bill as a whole.
    offset.Funding = vt::ReadOnlyList<Allocation>({Allocation{.Kind = SettlementKind::Offset,
                                                              .DocumentId = invoice.Id,
                                                              .LineId = invoice.Lines[0].Id,
                                                              .Amount = fund}});
    offset.Applied = vt::ReadOnlyList<Allocation>(
        {Allocation{.Kind = SettlementKind::Offset, .DocumentId = bill.Id, .Amount = apply}});
    return offset;
}

TEST_F(AccountingEndToEnd, OffsetsAreCheckedPostedOnceAndReversedOnce) {
    const auto relay = Client();
    const std::string organisation = "org-both-portside";
    const auto open = SettlementStoreReadsRelayClient(relay).OpenDocumentsAsync(organisation).GetResult();
    // The demo organisation is both customer and vendor, so its open documents hold invoices and
    // bills, told apart by the start of their ids. An offset needs one of each.
    const auto invoice =
        std::ranges::find_if(open, [](const SettleableDocument& d) { return d.Id.starts_with("INV-"); });
    const auto bill =
        std::ranges::find_if(open, [](const SettleableDocument& d) { return d.Id.starts_with("BILL-"); });
    ASSERT_NE(invoice, open.end());
    ASSERT_NE(bill, open.end());
    const auto otherInvoice =
        SettlementStoreReadsRelayClient(relay).OpenDocumentsAsync("org-both-inland").GetResult()[0];
    // The line's open amount is worked out on the client from its allocations, and the refusal
    // below must quote the same figure, so both ends have to agree on the rule.
    const auto lineOpen =
        Outstanding::OfLine(invoice->Lines[0], std::span<const Allocation>(invoice->Allocations.begin(),
                                                                           invoice->Allocations.end()));
    SettlementCommandsRelayClient settlements(relay);
    auto refusal = [&](const Offset& offset) {
        return settlements.OffsetAsync(offset).GetResult().Refusal.value_or("none");
    };

    // Apart from the fault each row is named for, the offsets are kept plain: both sides are equal
    // in all rows but the first, so that the named reason is the one that is reported.
    const struct {
        const char* Case;
        Offset Sent;
        std::string Sentence;
    } refused[] = {
        {"sides differ", OffsetOf("", organisation, *invoice, *bill, 100, 60),
         *OffsetPool::Refuse(OffsetOf("", organisation, *invoice, *bill, 100, 60))},
        {"above the line's open amount",
         OffsetOf("", organisation, *invoice, *bill, lineOpen + 1, lineOpen + 1),
         "The allocation of " + vt::ToString(lineOpen + 1, "N2", vt::CultureInfo::InvariantCulture()) +
             " to line " + invoice->Lines[0].Id + " of " + invoice->Id + " is more than the " +
             vt::ToString(lineOpen, "N2", vt::CultureInfo::InvariantCulture()) + " open on it."},
        {"another organisation's document", OffsetOf("", organisation, otherInvoice, *bill, 10, 10),
         "Invoice " + otherInvoice.Id + " belongs to another organisation; settle it with its own."},
        {"a repeated id", OffsetOf("OFF-101", organisation, *invoice, *bill, 10, 10),
         "Offset OFF-101 has already been posted; an offset posts once."},
    };
    // The amounts of these refused offsets must leave no trace, which the comparison of what
    // remains on the invoice confirms at the end.
    for (const auto& row : refused)
        EXPECT_EQ(refusal(row.Sent), row.Sentence) << row.Case;

    const auto posted =
        settlements.OffsetAsync(OffsetOf("", organisation, *invoice, *bill, 50, 50)).GetResult();
    ASSERT_TRUE(posted.Posted()) << posted.Refusal.value_or("");
    // The id of the posted offset is sent again with other amounts. It is refused all the same, so
    // what counts is the id and not whether the content matches.
    EXPECT_EQ(refusal(OffsetOf(posted.Saved->Id, organisation, *invoice, *bill, 10, 10)),
              "Offset " + posted.Saved->Id + " has already been posted; an offset posts once.");
    // The first reversal succeeds and the second is refused, so the 50 cannot be given back twice.
    settlements.ReverseAsync(SettlementKind::Offset, posted.Saved->Id).GetResult();
    EXPECT_EQ(
        Refusal([&] { settlements.ReverseAsync(SettlementKind::Offset, posted.Saved->Id).GetResult(); }),
        "Offset " + posted.Saved->Id + " has already been reversed.");
    // Reversed, what it settled is open again.
    const auto again = SettlementStoreReadsRelayClient(relay).OpenDocumentsAsync(organisation).GetResult();
    const auto reopened =
        std::ranges::find_if(again, [&](const SettleableDocument& d) { return d.Id == invoice->Id; });
    ASSERT_NE(reopened, again.end());
    // Compared with the amount read before the offset was posted: after 50 were set off and
    // reversed, the invoice is open by exactly what it was at the start.
    EXPECT_EQ(reopened->Remaining(), invoice->Remaining());

    const auto receipts = SettlementQueriesRelayClient(relay).ReceiptRosterAsync("").GetResult();
    // Receipts follow the same rule as offsets. A receipt that the demo book already holds as
    // reversed is used, so no receipt has to be reversed for this check.
    const auto reversed = std::ranges::find_if(receipts, [](const Receipt& r) { return r.IsReversed; });
    ASSERT_NE(reversed, receipts.end());
    EXPECT_EQ(Refusal([&] { settlements.ReverseAsync(SettlementKind::Receipt, reversed->Id).GetResult(); }),
              "Receipt " + reversed->Id + " has already been reversed.");
}

TEST_F(AccountingEndToEnd, SettlementsNameTheirOrganisationAndInvoiceLinesTheirChargeCode) {
    const auto relay = Client();
    const auto receipts = SettlementQueriesRelayClient(relay).ReceiptRosterAsync("").GetResult();
    const auto payments = SettlementQueriesRelayClient(relay).PaymentRosterAsync("").GetResult();
    ASSERT_FALSE(receipts.empty());
    ASSERT_FALSE(payments.empty());
    // The label must be something other than the bare id, so a roster shows a party by name for
    // each receipt and, below, each payment.
    for (const auto& receipt : receipts)
        EXPECT_NE(receipt.PartyLabel(), receipt.OrganizationId) << receipt.Id;
    for (const auto& payment : payments)
        EXPECT_NE(payment.PartyLabel(), payment.OrganizationId) << payment.Id;
    // The name is searched as well as the id.
    const auto byName =
        SettlementQueriesRelayClient(relay).ReceiptRosterAsync(*receipts[0].OrganizationName).GetResult();
    EXPECT_TRUE(std::ranges::any_of(byName, [&](const Receipt& r) { return r.Id == receipts[0].Id; }));

    // One line with a charge code and one without. The code's id is the part the client may
    // choose; the text beside it is made wrong on purpose.
    auto coded = Line("L1", 1, 100);
    coded.ChargeCodeId = "acc-cc-dray";
    // What a client sends of the code's own code is not believed: the install says it afresh.
    coded.ChargeCode = "STALE";
    const auto created = InvoiceCommandsRelayClient(relay)
                             .CreateDraftAsync("org-cust-harbor", Today(),
                                               vt::ReadOnlyList<DocumentLine>({coded, Line("L2", 1, 5)}),
                                               std::nullopt)
                             .GetResult();
    ASSERT_TRUE(created.Created) << created.Refusal.value_or("");
    const auto opened = InvoiceQueriesRelayClient(relay).OpenAsync(created.Created->Summary.Number).GetResult();
    // Checks the answer to the save and a later read alike, so the corrected text is what was
    // stored. The line without a code must stay without one.
    for (const auto& detail : {*created.Created, opened}) {
        ASSERT_EQ(detail.Lines.size(), 2u);
        EXPECT_EQ(detail.Lines[0].ChargeCode, std::optional<std::string>("DRAY-BASE"));
        EXPECT_EQ(detail.Lines[1].ChargeCode, std::nullopt);
    }
}

TEST_F(AccountingEndToEnd, AReversedEntryAndAReversalAreNotReversedAgain) {
    const auto relay = Client();
    // An invoice of its own gives the test an entry that no other test has touched or reversed.
    const auto invoice = SentInvoice("org-cust-harbor", 2, 210);
    const auto month = AccountingPeriod::For(Today()).Label;
    const auto entries = JournalQueriesRelayClient(relay).MonthAsync(month).GetResult();
    const auto entry = std::ranges::find_if(
        entries, [&](const JournalEntry& e) { return e.SourceKey == invoice.Summary.Number; });
    ASSERT_NE(entry, entries.end());
    JournalCommandsRelayClient journal(relay);
    // The reversal is an entry of its own that points back to the first and has the same amount;
    // the original stays on the book.
    const auto reversal = journal.ReverseAsync(entry->Id, month, Today()).GetResult();
    EXPECT_EQ(reversal.ReversalOf, entry->Id);
    EXPECT_EQ(reversal.Amount(), entry->Amount());
    // The two refusals close both ways of undoing twice: reversing the original again, and
    // reversing the reversal, which would quietly bring the first entry back.
    EXPECT_EQ(Refusal([&] { journal.ReverseAsync(entry->Id, month, Today()).GetResult(); }),
              "Entry " + entry->Id + " has already been reversed.");
    EXPECT_EQ(Refusal([&] { journal.ReverseAsync(reversal.Id, month, Today()).GetResult(); }),
              "Entry " + reversal.Id + " is itself a reversal; post a new entry instead of reversing it.");
    EXPECT_THROW(journal.ReverseAsync("JE-0", month, Today()).GetResult(), vt::KeyNotFoundException);
}

TEST_F(AccountingEndToEnd, ASavedOrganisationsBalanceIsTheBooksNotTheClients) {
    const auto relay = Client();
    auto coastline = OrganizationQueriesRelayClient(relay)
                         .ByIdsAsync(vt::ReadOnlyList<std::string>({"org-both-coastline"}))
                         .GetResult()[0];
    const auto balance = coastline.BalanceFor(PartyRoleKind::Customer);
    EXPECT_GT(balance, vt::Decimal());
    // The list of roles is read-only, so it is copied, changed and put back. Each balance is set
    // to a figure the book cannot have, which would be easy to see if it were taken over.
    std::vector<PartyRole> roles(coastline.Roles.begin(), coastline.Roles.end());
    for (auto& role : roles)
        role.Balance = 999999;
    coastline.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    coastline.Phone = "+1 310 555 0100";
    const auto saved = OrganizationCommandsRelayClient(relay).SaveAsync(coastline).GetResult();
    // The phone number sent in the same call is kept while the balance is not, so a save takes
    // over what a client may edit and leaves the amounts to the book.
    EXPECT_EQ(saved.BalanceFor(PartyRoleKind::Customer), balance);
    EXPECT_EQ(saved.Phone, "+1 310 555 0100");
    // The false figure stands in both roles, so a total taken from the client would be twice
    // 999999.
    EXPECT_NE(saved.TotalOutstanding(), vt::Decimal(999999 * 2));
    EXPECT_EQ(Refusal([&] {
                  OrganizationCommandsRelayClient(relay)
                      .SaveAsync(Organization{.Id = "x", .Name = "  "})
                      .GetResult();
              }),
              "An organisation needs a name.");
}

TEST_F(AccountingEndToEnd, ANewTariffVersionEndsTheOneBeforeOnTheDayBefore) {
    const auto relay = Client();
    RateCommandsRelayClient rates(relay);
    // The tariff tests use different tariffs, because a version added or ended by one would change
    // what another can do with the same tariff.
    const auto tariff = RateQueriesRelayClient(relay).RosterAsync("Detention per hour").GetResult()[0];
    const auto from = Today().AddDays(60);
    // The rate is sent as text with spaces around it, which are trimmed before it is read as
    // 92.50.
    const auto saved = rates.SaveNewVersionAsync(tariff.Id, from, " 92.50 ", "hour").GetResult();
    ASSERT_TRUE(saved.Saved) << saved.Refusal.value_or("");
    const auto& versions = saved.Saved->Versions;
    ASSERT_EQ(versions.size(), tariff.Versions.size() + 1);
    // If the new version starts in 60 days, the one before ends in 59. The periods neither overlap
    // nor leave a gap, so a date finds one version.
    EXPECT_EQ(versions[versions.size() - 2].EffectiveTo, from.AddDays(-1));
    EXPECT_EQ(versions[versions.size() - 1].EffectiveFrom, from);
    EXPECT_EQ(versions[versions.size() - 1].Rate, Dec("92.50"));
    EXPECT_FALSE(versions[versions.size() - 1].EffectiveTo);
    // The expected date is put together from the day and the period's label, in the form 5 Aug
    // 2026. The same start date is used again, since a version has to start after the latest one.
    EXPECT_EQ(rates.SaveNewVersionAsync(tariff.Id, from, "95", "hour").GetResult().Refusal,
              "A version already starts on " + std::to_string(from.Day()) + " " +
                  AccountingPeriod::For(from).Label + "; a new version starts after the latest one.");
}

TEST_F(AccountingEndToEnd, RateTextsAreReadInTheInvariantCulture) {
    const auto relay = Client();
    RateCommandsRelayClient rates(relay);
    const auto tariff = RateQueriesRelayClient(relay).RosterAsync("Storage for Pacific Crest").GetResult()[0];
    // A comma, a word, nothing at all, two points and an exponent are refused in the same way. The
    // comma matters most: read as a thousands separator, "45,50" would become 4550.
    for (const auto* text : {"45,50", "abc", "", "1.2.3", "4e2"})
        EXPECT_EQ(rates.SaveNewVersionAsync(tariff.Id, Today().AddDays(90), text, "day").GetResult().Refusal,
                  "'" + std::string(text) + "' is not a rate; write it as a number such as 125.00.")
            << text;
    EXPECT_EQ(rates.SaveNewVersionAsync(tariff.Id, Today().AddDays(90), "-1", "day").GetResult().Refusal,
              "A rate cannot be negative.");
    // The same start date is used as for the refused texts. Had one of them left a version behind,
    // this call would be turned down because a version already starts on that day.
    const auto saved = rates.SaveNewVersionAsync(tariff.Id, Today().AddDays(90), "47.25", "day").GetResult();
    ASSERT_TRUE(saved.Saved) << saved.Refusal.value_or("");
    EXPECT_EQ(saved.Saved->Versions[saved.Saved->Versions.size() - 1].Rate, Dec("47.25"));
}

TEST_F(AccountingEndToEnd, ZiverurBillingRaisesAnAccountingInvoice) {
    const auto relay = Client();
    using namespace Vantrel::Ziverur::Application;
    const auto rows = BillingQueriesRelayClient(relay).ListAsync().GetResult();
    std::vector<std::string> picked;
    std::string customer;
    // Takes the pending income charges of one customer: the first that fits decides who it is, and
    // charges of others are passed over, so the picked charges can go on a single invoice.
    for (const auto& row : rows)
        if (row.Charge.State == ChargeState::Pending && row.Charge.Direction == ChargeDirection::Income &&
            !row.CustomerOrganizationId.empty() &&
            (customer.empty() || customer == row.CustomerOrganizationId)) {
            customer = row.CustomerOrganizationId;
            picked.push_back(row.Charge.Id);
        }
    ASSERT_FALSE(picked.empty());
    const auto outcome =
        BillingCommandsRelayClient(relay).RaiseAsync(vt::ReadOnlyList<std::string>(picked)).GetResult();
    ASSERT_TRUE(outcome.InvoiceId) << outcome.Refusal.value_or("");
    const auto invoice = InvoiceQueriesRelayClient(relay).OpenAsync(*outcome.InvoiceId).GetResult();
    EXPECT_EQ(invoice.Summary.Customer, customer);
    EXPECT_EQ(invoice.Summary.Status, InvoiceStatus::Draft);
    // One invoice line is made for each charge picked, and the total must equal the net the
    // billing module reported, so no charge is lost or counted twice on the way.
    EXPECT_EQ(invoice.Lines.size(), picked.size());
    EXPECT_EQ(invoice.Summary.Amount, outcome.Net);
    // Sent, it posts as an entry of the ziverur module's.
    const auto sent =
        InvoiceCommandsRelayClient(relay).SendAsync(*outcome.InvoiceId, "ap@example.com").GetResult();
    ASSERT_TRUE(sent.Outcome && sent.Outcome->Accepted);
    // The month is taken from the invoice's own date of issue and not from today, so the entry is
    // looked for where it was posted.
    const auto entries = JournalQueriesRelayClient(relay)
                             .MonthAsync(AccountingPeriod::For(invoice.Summary.Issued).Label)
                             .GetResult();
    const auto entry = std::ranges::find_if(
        entries, [&](const JournalEntry& e) { return e.SourceKey == *outcome.InvoiceId; });
    ASSERT_NE(entry, entries.end());
    // The entry names the module that raised the invoice although it was sent through accounting's
    // own command, so the origin has to be stored with the invoice.
    EXPECT_EQ(entry->SourceModule, "ziverur");
}

} // namespace

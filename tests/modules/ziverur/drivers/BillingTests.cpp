/*
 * Exercises the rules that decide whether picked charge lines may go on one invoice, and the JSON
 * form of the rows and of the outcome. Rows come from one builder whose defaults pass the checks,
 * so a refusal can be traced to the arguments a case changes. Refusals are compared as complete
 * messages, with no value meaning the pick may be billed. The JSON tests then show that derived
 * members are written out but worked out afresh after a read.
 */
#include "WireForm.h"
#include "Ziverur/Application/Billing.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The defaults describe a pending income line, which is billable once a customer is given. Callers
// that pass {} for state or direction get the enum's zero value, and the cases expecting no
// refusal depend on those zeros being pending and income.
BillingRow Row(std::string customer, ChargeState state = ChargeState::Pending,
               ChargeDirection direction = ChargeDirection::Income, std::string ownerRef = "BK-1") {
    Charge charge{.Id = "BK-1:1",
                  .OwnerKind = ChargeOwnerKind::Booking,
                  .OwnerRef = std::move(ownerRef),
                  .Line = 1,
                  .ChargeCodeId = "DRAY",
                  .Direction = direction,
                  .Amount = vt::Decimal::Parse("350.00"),
                  .State = state};
    return BillingRow{.Charge = std::move(charge),
                      .CustomerOrganizationId = std::move(customer),
                      .CustomerRef = "PO-9",
                      .Code = "DRAY"};
}

// Expected messages are spelled out here in full, so a change of wording in the rules has to be
// repeated in this list.
constexpr const char* kPick = "Pick the pending charges to bill.";
constexpr const char* kInvoiced = "An invoiced line is Accounting's now; only pending lines can be billed.";
constexpr const char* kExpense =
    "An expense is what you pay, not what the customer pays. Untick it: only income lines go on an invoice.";
constexpr const char* kNoCustomer = "A picked line's record has no customer to invoice.";
constexpr const char* kTwoCustomers =
    "These lines belong to more than one customer. An invoice goes to one customer.";

TEST(ZiverurBilling, RefusalTakesTheFirstCheckThatAnyRowFails) {
    // This row and the next each fail two checks at once, so the message returned reveals which
    // check runs first: state before direction, and direction before customer.
    const auto invoicedExpense = Row("C1", ChargeState::Invoiced, ChargeDirection::Expense);
    const auto expenseNoCustomer = Row("", ChargeState::Pending, ChargeDirection::Expense);
    const struct {
        const char* name;
        std::vector<BillingRow> picked;
        // No value means the pick is accepted.
        std::optional<std::string> refusal;
    } cases[] = {
        {"nothing picked", {}, kPick},
        {"invoiced expense", {invoicedExpense}, kInvoiced},
        {"expense without customer", {expenseNoCustomer}, kExpense},
        {"income without customer", {Row("")}, kNoCustomer},
        {"one customer, two records", {Row("C1", {}, {}, "BK-1"), Row("C1", {}, {}, "WO-7")}, std::nullopt},
        {"ids differing in case", {Row("acme"), Row("ACME")}, kTwoCustomers},
        {"two customers", {Row("C1"), Row("C2"), Row("C1")}, kTwoCustomers},
        // Every row is looked at for one check before the next: the later invoiced line wins over the
        // earlier line without a customer, and the later expense over the earlier customer mix-up.
        {"later invoiced line wins", {Row(""), Row("C1", ChargeState::Invoiced)}, kInvoiced},
        {"later expense wins", {Row("C1"), Row("C2"), Row("C1", {}, ChargeDirection::Expense)}, kExpense},
        // A state or direction outside the enum is neither pending nor income.
        {"unknown state", {Row("C1", static_cast<ChargeState>(5))}, kInvoiced},
        {"unknown direction", {Row("C1", {}, static_cast<ChargeDirection>(5))}, kExpense},
    };
    // An accepted pick can span several records: BK-1 and WO-7 pass together because both name C1.
    // Customer ids are compared by exact case, so "acme" and "ACME" count as two customers.
    for (const auto& c : cases)
        EXPECT_EQ(BillingRules::Refusal(c.picked), c.refusal) << c.name;
}

// Covers the overload that takes the record's own list type, where null and empty are different
// things: an empty list gets the ordinary message for nothing picked, a null one throws.
TEST(ZiverurBilling, RefusalOfARecordListRefusesOnlyANullList) {
    EXPECT_EQ(BillingRules::Refusal(vt::ReadOnlyList<BillingRow>::Empty()), kPick);
    EXPECT_EQ(BillingRules::Refusal(vt::ReadOnlyList<BillingRow>{Row("C1")}), std::nullopt);
    try {
        BillingRules::Refusal(vt::ReadOnlyList<BillingRow>());
        // Reached only when the call returns; an exception of another type passes the handler
        // below and fails the test as well.
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "picked");
    }
}

// An invoice id alone is not enough, because a refusal beside it makes the outcome count as not
// raised.
TEST(ZiverurBilling, RaisedNeedsAnInvoiceAndNoRefusal) {
    const struct {
        std::optional<std::string> invoice;
        std::optional<std::string> refusal;
        bool raised;
    } cases[] = {
        {"INV-1", std::nullopt, true},
        {"INV-1", "Accounting is closed.", false},
        {std::nullopt, std::nullopt, false},
        {std::nullopt, "Accounting is closed.", false},
    };
    for (const auto& c : cases) {
        const BillingOutcome outcome{.InvoiceId = c.invoice, .Refusal = c.refusal};
        // A null and an empty text would look alike in a failure message, so null is printed as a
        // word.
        EXPECT_EQ(outcome.Raised(), c.raised)
            << c.invoice.value_or("null") << " / " << c.refusal.value_or("null");
    }
}

TEST(ZiverurBilling, RowWritesItsSourceAndReadsWithoutItsNames) {
    const auto row = Row("C1", {}, {}, "WO-7");
    // The source is taken from the charge's owner reference, not stored on the row.
    EXPECT_EQ(row.From(), "WO-7");
    const auto json = Write(row);
    // The closing brace in the searched text matters: it proves that these three members come
    // last, with the derived source at the very end.
    EXPECT_NE(json.find(R"("customerName":"","codeName":"","from":"WO-7"})"), std::string::npos) << json;
    EXPECT_EQ(Read<BillingRow>(json), row);

    // The names default to empty text; a "from" on the wire never overrides the charge's owner.
    const auto back = Read<BillingRow>(
        R"({"charge":{"id":"X:1","ownerRef":"Q-3","state":0},"customerOrganizationId":"C1","customerRef":"",)"
        R"("code":"DRAY","from":"ELSEWHERE"})");
    EXPECT_EQ(back.CustomerName, "");
    EXPECT_EQ(back.CodeName, "");
    EXPECT_EQ(back.From(), "Q-3");
    // The charge in this text carries no provenance, so the value seen here is the declared
    // default.
    EXPECT_EQ(back.Charge.Provenance, "Unrated");
}

TEST(ZiverurBilling, OutcomeKeepsTheNetScaleAndWritesRaised) {
    // The text claims raised is false although it has an invoice id and no refusal; the claim is
    // ignored on reading and true is written back below.
    const auto outcome = Read<BillingOutcome>(
        R"({"invoiceId":"INV-4","count":2,"net":700.50,"records":["BK-1","WO-7"],"raised":false})");
    EXPECT_TRUE(outcome.Raised());
    EXPECT_EQ(outcome.Records.Vector(), (std::vector<std::string>{"BK-1", "WO-7"}));
    // Decimal equality ignores trailing zeros, so 700.50 equals 700.5 here. The written text in
    // the next check is what shows that the second decimal was kept.
    EXPECT_EQ(outcome.Net, vt::Decimal::Parse("700.5"));
    EXPECT_EQ(Write(outcome),
              R"({"invoiceId":"INV-4","count":2,"net":700.50,"records":["BK-1","WO-7"],"refusal":null,)"
              R"("raised":true})");

    // A refusal alone: Refusal defaults to null when absent, and is kept when present.
    const auto refused = Read<BillingOutcome>(R"({"count":0,"net":0,"records":[],"refusal":"No lines."})");
    EXPECT_FALSE(refused.Raised());
    EXPECT_EQ(refused.Refusal, "No lines.");
    EXPECT_FALSE(Read<BillingOutcome>(R"({"records":[]})").Refusal.has_value());
}

// Equality of the record list goes by list object, not by content. The copy shares its list with
// the first outcome and compares equal; a new list holding the same "BK-1" makes the two differ.
// Code that compares outcomes after a JSON read must expect this.
TEST(ZiverurBilling, OutcomesWithEqualRecordsInDifferentListsDiffer) {
    const BillingOutcome a{.InvoiceId = "INV-1", .Count = 1, .Records = {"BK-1"}};
    BillingOutcome b = a;
    EXPECT_EQ(a, b);
    b.Records = vt::ReadOnlyList<std::string>{"BK-1"};
    EXPECT_NE(a, b);
}

} // namespace

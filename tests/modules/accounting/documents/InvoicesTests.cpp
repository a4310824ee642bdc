/*
 * Tests the rules for customer invoices and supplier bills: due dates from payment terms, which
 * actions a status permits, the words shown for a state, and the JSON form of the records. One
 * invoice builder supplies a valid summary whose status, outstanding amount and due date can be
 * varied. Rules take the current day as an argument, so results do not depend on when the tests
 * run. An action that is refused carries its reason as text, and one that is allowed carries none.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Documents/Bills.h"
#include "Accounting/Application/Documents/InvoiceRules.h"
#include "Accounting/Application/Documents/Invoices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Documents;
using Vantrel::Accounting::Application::Settlement::DocumentLine;

// By default the full amount is outstanding and the due date is 30 days after issue. The members
// are named in the order the struct declares them, which C++ requires of designated initialisers.
InvoiceSummary Invoice(InvoiceStatus status, std::string_view outstanding = "100",
                       vt::DateOnly due = vt::DateOnly(2025, 4, 9)) {
    return InvoiceSummary{.Number = "INV-7",
                          .Customer = "ORG-1",
                          .Issued = vt::DateOnly(2025, 3, 10),
                          .Due = due,
                          .Amount = Money("100"),
                          .Outstanding = Money(outstanding),
                          .Status = status};
}

TEST(InvoiceRules, DueDatesFromTerms) {
    const vt::DateOnly issued(2025, 3, 10);
    // Case, outer spaces and repeated inner spaces do not matter, and a plus sign is accepted. Net
    // 30 from 10 March runs 21 days to the end of the month and 9 more, to 9 April. "Net30" lacks
    // its space and "Net 30 days" has a word too many, so neither gives a date. 99999999999 does
    // not fit a 32-bit number; 2147483647 does, but leads past the last date that can be held.
    const std::pair<const char*, std::optional<vt::DateOnly>> cases[] = {
        {"  net 30 ", vt::DateOnly(2025, 4, 9)},
        {"Net 30", vt::DateOnly(2025, 4, 9)},
        {"NET 0", issued},
        {"Net  +5", vt::DateOnly(2025, 3, 15)},
        {"due on receipt", issued},
        {"End of month", vt::DateOnly(2025, 3, 31)},
        {"Net30", std::nullopt},
        {"Net 30 days", std::nullopt},
        {"Net -5", std::nullopt},
        {"Net x", std::nullopt},
        {"Net 99999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Net 2147483647", std::nullopt},
    };
    for (const auto& [terms, due] : cases)
        EXPECT_EQ(InvoiceRules::DueOn(terms, issued), due) << "'" << terms << "'";

    // The month end follows the calendar, the 29th in leap year 2024, and an invoice issued on the
    // last day of a month is due that same day.
    EXPECT_EQ(InvoiceRules::DueOn("End of Month", vt::DateOnly(2024, 2, 10)), vt::DateOnly(2024, 2, 29));
    EXPECT_EQ(InvoiceRules::DueOn("end of month", vt::DateOnly(2025, 1, 31)), vt::DateOnly(2025, 1, 31));
    // One day past the largest date gives null, not an exception or a wrapped date. Adding zero
    // days to it is still valid.
    EXPECT_EQ(InvoiceRules::DueOn("Net 1", vt::DateOnly::MaxValue()), std::nullopt);
    EXPECT_EQ(InvoiceRules::DueOn("Net 0", vt::DateOnly::MaxValue()), vt::DateOnly::MaxValue());
}

TEST(InvoiceRules, ActionStatesByStatus) {
    // An empty optional stands for "no reason against it". The check below derives both the
    // expected flag and the expected reason from this one value, so the two cannot disagree in the
    // table.
    const std::optional<std::string> allowed;
    const std::string byCreditNote = "A sent invoice is corrected by credit note, not by editing.";
    struct Case {
        InvoiceStatus status;
        std::optional<std::string> edit, send, pay, voids, remove;
    };
    // These invoices use the builder's default of 100 outstanding. That is why the Paid row allows
    // a payment: the rule looks at the amount still open, and only Void blocks it by status.
    const Case cases[] = {
        {InvoiceStatus::Draft, allowed, allowed, allowed, "A draft is deleted instead.", allowed},
        {InvoiceStatus::Sent, byCreditNote, allowed, allowed, allowed,
         "Only a draft can be deleted; void it instead."},
        {InvoiceStatus::Paid, byCreditNote,
         "A paid invoice is settled: there is nothing left to ask the customer for.", allowed,
         "A paid invoice is reversed by credit note.", "A paid invoice is reversed by credit note."},
        {InvoiceStatus::Void, byCreditNote, "A void invoice is kept for the record and is not sent.",
         "A void invoice takes no payment.", "This invoice is already void.",
         "A void invoice is kept for the record."},
    };
    auto check = [](const ActionState& state, const std::optional<std::string>& why, const char* what) {
        EXPECT_EQ(state.Allowed, !why.has_value()) << what;
        EXPECT_EQ(state.Why, why) << what;
    };
    for (const auto& c : cases) {
        auto invoice = Invoice(c.status);
        SCOPED_TRACE(vt::EnumName(c.status));
        check(InvoiceRules::EditState(invoice), c.edit, "edit");
        check(InvoiceRules::SendState(invoice), c.send, "send");
        check(InvoiceRules::RecordPaymentState(invoice), c.pay, "pay");
        check(InvoiceRules::VoidState(invoice), c.voids, "void");
        check(InvoiceRules::DeleteState(invoice), c.remove, "delete");
    }
    // A draft with 0 open and a paid invoice with -1 open get the same answer, so anything not
    // above zero counts as settled. For a void invoice the status is named instead, even with 50
    // open.
    EXPECT_EQ(InvoiceRules::RecordPaymentState(Invoice(InvoiceStatus::Draft, "0")).Why,
              "Nothing outstanding.");
    EXPECT_EQ(InvoiceRules::RecordPaymentState(Invoice(InvoiceStatus::Paid, "-1")).Why,
              "Nothing outstanding.");
    EXPECT_EQ(InvoiceRules::RecordPaymentState(Invoice(InvoiceStatus::Void, "50")).Why,
              "A void invoice takes no payment.");
    // Half a cent outstanding still takes a payment.
    EXPECT_TRUE(InvoiceRules::RecordPaymentState(Invoice(InvoiceStatus::Sent, "0.005")).Allowed);
}

TEST(Invoices, ChipAndLabel) {
    const vt::DateOnly today(2025, 4, 10);
    // A sent invoice becomes overdue the day after its due date: due on the 9th it is late on the
    // 10th, but due on the 10th it still reads "Sent". Draft and paid invoices keep their own word
    // even when the date is years past.
    EXPECT_EQ(Invoice(InvoiceStatus::Sent, "1", vt::DateOnly(2025, 4, 9)).Chip(today), "Overdue");
    EXPECT_EQ(Invoice(InvoiceStatus::Sent, "1", today).Chip(today), "Sent");
    EXPECT_EQ(Invoice(InvoiceStatus::Draft, "1", vt::DateOnly(2020, 1, 1)).Chip(today), "Draft");
    EXPECT_EQ(Invoice(InvoiceStatus::Paid, "0", vt::DateOnly(2020, 1, 1)).Chip(today), "Paid");
    EXPECT_EQ(Invoice(InvoiceStatus::Void).Chip(today), "Void");

    auto invoice = Invoice(InvoiceStatus::Draft);
    // With no customer name set, the label falls back to the customer id.
    EXPECT_EQ(invoice.CustomerLabel(), "ORG-1");
    invoice.CustomerName = "Acme Haulage";
    EXPECT_EQ(invoice.CustomerLabel(), "Acme Haulage");
    // A null name on the wire is stored and printed as empty text.
    auto read = FromWire<InvoiceSummary>(R"({"number":"INV-7","customer":"ORG-1","customerName":null})");
    EXPECT_EQ(read.CustomerName, "");
    // The printed record includes the computed label, which falls back to the id because the null
    // name was read as empty text.
    EXPECT_NE(vt::RecordToString(read).find("CustomerName = , CustomerLabel = ORG-1"), std::string::npos);
}

TEST(Bills, WordsDueWordingAndActions) {
    const vt::DateOnly today(2025, 4, 10);
    // The bill starts without a document so that the approval check further down can first be seen
    // to fail.
    BillSummary bill{.Number = "B-1",
                     .Vendor = "ORG-9",
                     .Due = today,
                     .Amount = Money("10"),
                     .Status = BillStatus::ToApprove,
                     .Kind = BillKind::Credit,
                     .HasDocument = false};
    // One day either way has its own wording, "tomorrow" and "1 day late", so no plural appears
    // with a one.
    const std::pair<int32_t, const char*> dues[] = {{14, "in 14 days"}, {2, "in 2 days"},
                                                    {1, "tomorrow"},    {0, "today"},
                                                    {-1, "1 day late"}, {-5, "5 days late"}};
    for (const auto& [days, words] : dues) {
        bill.Due = today.AddDays(days);
        EXPECT_EQ(bill.DueIn(today), words) << days;
    }
    // Paid, it is late no longer, however long ago it fell due.
    bill.Status = BillStatus::Paid;
    bill.Due = today.AddDays(-426);
    EXPECT_EQ(bill.DueIn(today), "paid");
    bill.Status = BillStatus::ToApprove;
    // Approval needs both the status ToApprove and a document: adding the document is the only
    // change between this check and the next. Scheduling is open from Approved alone among the
    // statuses tried, and a bill already scheduled cannot be scheduled again.
    EXPECT_FALSE(bill.CanApprove());
    bill.HasDocument = true;
    EXPECT_TRUE(bill.CanApprove());
    EXPECT_FALSE(bill.CanSchedule());
    bill.Status = BillStatus::Scheduled;
    EXPECT_FALSE(bill.CanSchedule());
    bill.Status = BillStatus::Approved;
    EXPECT_TRUE(bill.CanSchedule());
    EXPECT_EQ(bill.VendorLabel(), "ORG-9");

    EXPECT_EQ(BillWords::Of(BillStatus::ToApprove), "To approve");
    EXPECT_EQ(BillWords::Of(BillStatus::Paid), "Paid");
    EXPECT_EQ(BillWords::Of(BillKind::Credit), "Credit note");
    EXPECT_EQ(BillWords::Of(BillKind::Expense), "Expense");
    // Values outside the enumeration, negative ones included, are shown as their number.
    EXPECT_EQ(BillWords::Of(static_cast<BillStatus>(9)), "9");
    EXPECT_EQ(BillWords::Of(static_cast<BillKind>(-1)), "-1");
}

TEST(DocumentsWire, RecordsRoundTripByteForByte) {
    const std::string summary =
        R"({"number":"INV-7","customer":"ORG-1","issued":"2025-03-10","due":"2025-04-09",)"
        R"("amount":37.035,"outstanding":0.005,"status":1,"customerName":"",)"
        R"("customerLabel":"ORG-1"})";
    // The half cent in "outstanding" must survive, as must the empty customer name beside a label
    // computed from the customer id.
    EXPECT_EQ(RoundTrip<InvoiceSummary>(summary), summary);
    const std::string line = R"({"id":"L1","description":"Haulage","quantity":3,"unitPrice":12.345,)"
                             R"("amount":37.035,"chargeCodeId":"FSC","accountCode":"4000","chargeCode":"FSC-BASE"})";
    const std::string detail = R"({"summary":)" + summary + R"(,"lines":[)" + line +
                               R"(],"delivery":{"at":"2025-03-11T08:30:00+01:00","to":"ap@acme.test",)"
                               R"("accepted":true,"detail":"queued"},"sendsTo":"CON-4"})";
    // The summary and the line are reused inside the detail, so a failure in the parts shows up
    // here as well. The delivery time must keep its offset of +01:00 and not be turned into UTC.
    EXPECT_EQ(RoundTrip<InvoiceDetail>(detail), detail);
    const std::string texts[] = {
        R"({"outstanding":1250.00,"overdueCount":2,"overdueValue":300.00})",
        R"({"created":null,"refusal":"The customer is archived."})",
        R"({"created":)" + detail + R"(,"refusal":null})",
        R"({"invoice":null,"outcome":{"accepted":false,"detail":null}})",
        R"({"sent":["INV-1","INV-2"],"refused":[{"number":"INV-3","why":"No address."}]})",
        R"({"invoice":null,"refusal":"This invoice is already void."})",
    };
    // The texts are matched to their types by index. Outcomes carry both members with the unused
    // one written as null, so a refusal has "created" null and a success has "refusal" null.
    EXPECT_EQ(RoundTrip<InvoiceTotals>(texts[0]), texts[0]);
    EXPECT_EQ(RoundTrip<InvoiceCreateOutcome>(texts[1]), texts[1]);
    EXPECT_EQ(RoundTrip<InvoiceCreateOutcome>(texts[2]), texts[2]);
    EXPECT_EQ(RoundTrip<InvoiceSendResult>(texts[3]), texts[3]);
    EXPECT_EQ(RoundTrip<InvoiceBulkSendResult>(texts[4]), texts[4]);
    EXPECT_EQ(RoundTrip<InvoiceVoidResult>(texts[5]), texts[5]);

    const std::string bill =
        R"({"number":"B-1","vendor":"ORG-9","due":"2025-04-10","amount":10,"status":0,)"
        R"("kind":1,"hasDocument":true,"vendorName":"Dockside","paid":2.5,"vendorLabel":"Dockside",)"
        R"("canApprove":true,"canSchedule":false})";
    // The flags at the end are computed: status 0 with a document present gives canApprove true
    // and canSchedule false. The text must agree with those rules or the comparison fails.
    EXPECT_EQ(RoundTrip<BillSummary>(bill), bill);
    // A row from an install that does not say what is paid reads with nothing said, and the reader of
    // a row that says it skips what it does not know.
    const std::string unsaid =
        R"({"number":"B-1","vendor":"ORG-9","due":"2025-04-10","amount":10,"status":0,)"
        R"("kind":1,"hasDocument":true,"vendorName":"Dockside"})";
    // A missing amount stays null and does not become zero, which keeps "not stated" apart from
    // "nothing paid".
    EXPECT_EQ(FromWire<BillSummary>(unsaid).Paid, std::nullopt);
    const std::string billDetail = R"({"summary":)" + bill + R"(,"lines":[]})";
    EXPECT_EQ(RoundTrip<BillDetail>(billDetail), billDetail);
    const std::string created = R"({"created":)" + billDetail + R"(,"refusal":null})";
    EXPECT_EQ(RoundTrip<BillCreateOutcome>(created), created);
    const std::string payRun = R"({"number":"PR-3","refusal":null})";
    EXPECT_EQ(RoundTrip<PayRunOutcome>(payRun), payRun);
    // Enumerations travel as numbers only.
    EXPECT_THROW(FromWire<BillSummary>(R"({"status":"Paid"})"), vt::JsonException);
}

} // namespace

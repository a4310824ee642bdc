/*
 * Backs screen tests with in-memory ports that answer from fields the test fills in. Most tasks
 * come back already completed, while payments and an organization's contacts stay pending until
 * the test settles the stored completion source. The invoice and bill commands can each point at
 * their queries fake through Book, so that a send, an approval or a pay run shows up in the next
 * roster read. The unnamed namespace gives each source file that includes this header its own copy
 * of everything, cached contracts included.
 */
#pragma once

// Stand-ins of the accounting ports and host that the screen tests drive: rows and answers set by the
// test, every command recorded, and answers held open where a test needs to settle them itself.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IBillCommands.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "FakeTimeProvider.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"
#include "vt/task_core.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Documents::BillKind;
using Application::Documents::BillStatus;
using Application::Documents::BillSummary;
using Application::Documents::InvoiceBulkSendResult;
using Application::Documents::InvoiceCreateOutcome;
using Application::Documents::InvoiceDelivery;
using Application::Documents::InvoiceDetail;
using Application::Documents::InvoiceFilter;
using Application::Documents::InvoiceSendResult;
using Application::Documents::InvoiceStatus;
using Application::Documents::InvoiceSummary;
using Application::Documents::InvoiceTotals;
using Application::Documents::InvoiceVoidResult;
using Application::Documents::PayRunOutcome;
using Application::Hosting::IAccountingHostServices;
using Application::Parties::Contact;
using Application::Parties::ContactDetail;
using Application::Parties::ContactLink;
using Application::Parties::Organization;
using Application::Parties::PartyShown;
using Application::Pricing::ChargeCode;
using Application::Settlement::DocumentLine;

// Amounts are given as text so that they stay exact decimals and never pass through binary
// floating point. The point is the decimal separator whatever the machine's locale, as in
// "1234.5".
inline vt::Decimal Money(std::string_view text) {
    return vt::Decimal::ParseInvariant(text);
}

// The dates built into the helpers below are placed around this day: an invoice is issued on 1
// December, 17 days before it, and by default falls due on 15 January, 28 days after it. A test
// that needs an overdue invoice has to pass its own due date.
const vt::DateOnly Today(2026, 12, 18);

// A composition that registers no permission source.
inline std::vector<std::shared_ptr<Application::Hosting::IAccountingPermissions>> NoPermissions() {
    return {};
}

// A clock at noon of the day in UTC, its local zone: the module reads that day as today.
inline std::shared_ptr<const vt::TimeProvider> ClockOn(vt::DateOnly day) {
    return std::make_shared<vt::testing::FakeTimeProvider>(
        vt::DateTimeOffset(day.Year(), day.Month(), day.Day(), 12, 0, 0, vt::TimeSpan::Zero()));
}

inline const std::shared_ptr<const Markup::CarriedContracts>& Carried() {
    // Built on the first call and then handed to every later caller in the same source file, so
    // the contracts are loaded once and not per test. ACCOUNTING_CARRIED_DIR is a macro that the
    // build has to define wherever this header is included.
    static const auto carried =
        AccountingContracts::Over(Vantrel::Testing::TestControls(), ACCOUNTING_CARRIED_DIR);
    return carried;
}

// The amount and the outstanding part are passed separately and not checked against each other or
// the status. A paid invoice, for instance, needs "0" as its outstanding amount from the caller.
inline InvoiceSummary Invoice(std::string number, std::string amount, std::string outstanding,
                              InvoiceStatus status, vt::DateOnly due = vt::DateOnly(2027, 1, 15)) {
    return InvoiceSummary{number,
                          "org-1",
                          vt::DateOnly(2026, 12, 1),
                          due,
                          Money(amount),
                          Money(outstanding),
                          status,
                          "Pacific Coast Freight"};
}

// Serves invoice reads straight from its fields. The roster ignores the filter, search text and
// date it is given and answers with all of Rows, so a test can't use it to check filtering.
struct Queries final : Application::IInvoiceQueries {
    std::vector<InvoiceSummary> Rows;
    std::vector<Organization> Customers;
    std::optional<InvoiceDelivery> Delivery;
    // The recipient an opened invoice was saved with.
    std::optional<std::string> SendsTo;
    // These figures are fixed and not summed from Rows. A test that compares totals with the list
    // must set both.
    InvoiceTotals Totals{Money("1234.5"), 1, Money("100")};
    // What the list's read fails with, when it fails.
    std::exception_ptr RosterFailure;
    vt::Task<vt::ReadOnlyList<InvoiceSummary>> RosterAsync(InvoiceFilter, std::string, vt::DateOnly,
                                                           vt::CancellationToken) override {
        // The failure travels inside the returned task, so the caller meets it when it awaits and
        // not at the call. It stays set, and each later read fails too until the test clears it.
        if (RosterFailure) return vt::Task<vt::ReadOnlyList<InvoiceSummary>>::FromException(RosterFailure);
        return vt::FromResult(vt::ReadOnlyList<InvoiceSummary>(Rows));
    }
    // What the totals' read fails with, when it fails.
    std::exception_ptr TotalsFailure;
    vt::Task<InvoiceTotals> TotalsAsync(vt::CancellationToken) override {
        // Kept apart from the roster's failure, so a test can let one read fail while the other
        // succeeds.
        if (TotalsFailure) return vt::Task<InvoiceTotals>::FromException(TotalsFailure);
        return vt::FromResult(Totals);
    }
    vt::Task<InvoiceDetail> OpenAsync(std::string number, vt::CancellationToken) override {
        // The first row with the number wins. The detail carries one fixed line that isn't derived
        // from the row's amount, so the two need not agree.
        for (const auto& row : Rows)
            if (row.Number == number) {
                InvoiceDetail detail{row,
                                     vt::ReadOnlyList<DocumentLine>({DocumentLine{
                                         "l1", "Drayage, port to warehouse", Money("3"), Money("598"),
                                         std::string("acc-cc-dray"), std::nullopt}}),
                                     std::nullopt};
                // Delivery and recipient belong to the fake and not to a row, so whichever invoice
                // is opened shows the same ones. Set them before the screen opens it.
                detail.Delivery = Delivery;
                detail.SendsTo = SendsTo;
                return vt::FromResult(detail);
            }
        // Thrown at the call itself, since this method is no coroutine: unlike the roster failure,
        // it reaches the caller before there is a task to await.
        throw vt::InvalidOperationException("No invoice " + number);
    }
    vt::Task<vt::ReadOnlyList<Organization>> CustomerChoicesAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Organization>(Customers));
    }
};

// Records what the screen asks for and answers from preset fields. Calls keeps creates, updates,
// sends and voids in the order they came; payments go to their own lists instead.
struct Commands final : Application::IInvoiceCommands {
    // The arguments of one save. Number is empty for a new draft and set for an update, which
    // tells the two apart. The lines are copied, so a test can inspect them after the call is
    // over.
    struct Draft {
        std::optional<std::string> Number;
        std::string Customer;
        vt::DateOnly Issued;
        std::vector<DocumentLine> Lines;
        std::optional<vt::DateOnly> Due;
        // The recipient picked, for a save that names one.
        std::optional<std::string> SendsTo;
    };
    std::vector<Draft> Drafts;
    std::vector<std::string> Calls;
    // Passed on in the outcome of all four save methods. The saved invoice in that outcome is left
    // empty either way, and the draft is recorded even when it is refused.
    std::optional<std::string> DraftRefusal;
    // Applied to the queries' rows, as the install would, when set.
    Queries* Book = nullptr;
    // One pending answer per payment, at the same index as its entry in Paid. A deque keeps
    // references to earlier elements valid when another is appended, so a test may hold on to the
    // first while a second payment comes in.
    std::deque<vt::TaskCompletionSource<InvoiceDetail>> Payments;
    std::vector<std::pair<std::string, vt::Decimal>> Paid;
    // Grows only for payments recorded with a date, so its indexes can differ from those of Paid.
    // After one undated and one dated payment, the dated one is Paid[1] but PaidOn[0].
    std::vector<vt::DateOnly> PaidOn;
    InvoiceVoidResult VoidAnswer;
    // The invoice a send answers with, when it answers with one.
    std::optional<InvoiceDetail> SentInvoice;

    vt::Task<InvoiceCreateOutcome> CreateDraftAsync(std::string customer, vt::DateOnly issued,
                                                    vt::ReadOnlyList<DocumentLine> lines,
                                                    std::optional<vt::DateOnly> due,
                                                    vt::CancellationToken) override {
        Calls.push_back("create");
        // The list stops before SendsTo, which therefore stays empty: this form of save names no
        // recipient.
        Drafts.push_back({std::nullopt, customer, issued, {lines.begin(), lines.end()}, due});
        return vt::FromResult(InvoiceCreateOutcome{std::nullopt, DraftRefusal});
    }
    vt::Task<InvoiceCreateOutcome> UpdateDraftAsync(std::string number, std::string customer,
                                                    vt::DateOnly issued, vt::ReadOnlyList<DocumentLine> lines,
                                                    std::optional<vt::DateOnly> due,
                                                    vt::CancellationToken) override {
        Calls.push_back("update " + number);
        Drafts.push_back({number, customer, issued, {lines.begin(), lines.end()}, due});
        return vt::FromResult(InvoiceCreateOutcome{std::nullopt, DraftRefusal});
    }
    vt::Task<InvoiceCreateOutcome> CreateDraftToAsync(std::string customer, std::optional<std::string> sendsTo,
                                                      vt::DateOnly issued, vt::ReadOnlyList<DocumentLine> lines,
                                                      std::optional<vt::DateOnly> due,
                                                      vt::CancellationToken) override {
        // Logs the same word as the save without a recipient. Only a filled SendsTo in the draft
        // shows that this form was used.
        Calls.push_back("create");
        Drafts.push_back({std::nullopt, customer, issued, {lines.begin(), lines.end()}, due, sendsTo});
        return vt::FromResult(InvoiceCreateOutcome{std::nullopt, DraftRefusal});
    }
    vt::Task<InvoiceCreateOutcome> UpdateDraftToAsync(std::string number, std::string customer,
                                                      std::optional<std::string> sendsTo, vt::DateOnly issued,
                                                      vt::ReadOnlyList<DocumentLine> lines,
                                                      std::optional<vt::DateOnly> due,
                                                      vt::CancellationToken) override {
        Calls.push_back("update " + number);
        Drafts.push_back({number, customer, issued, {lines.begin(), lines.end()}, due, sendsTo});
        return vt::FromResult(InvoiceCreateOutcome{std::nullopt, DraftRefusal});
    }
    vt::Task<InvoiceSendResult> SendAsync(std::string number, std::string, vt::CancellationToken) override {
        Calls.push_back("send " + number);
        // The row becomes Sent whatever its status was, and the next roster read returns it so.
        // Without a Book the send is only logged.
        if (Book)
            for (auto& row : Book->Rows)
                if (row.Number == number) row.Status = InvoiceStatus::Sent;
        // Delivery is always reported as successful. The invoice in the answer comes from
        // SentInvoice and not from the Book, so a test that sets both has to keep them in step.
        return vt::FromResult(
            InvoiceSendResult{SentInvoice, Application::Documents::DeliveryOutcome{true, std::nullopt}});
    }
    vt::Task<InvoiceBulkSendResult> SendEachAsync(vt::ReadOnlyList<std::string>,
                                                  vt::CancellationToken) override {
        // Leaves no entry in Calls and changes no row; the answer is a default result.
        return vt::FromResult(InvoiceBulkSendResult{});
    }
    vt::Task<InvoiceDetail> RecordPaymentAsync(std::string number, vt::Decimal amount,
                                               vt::CancellationToken) override {
        // Recorded before the pending task is returned, so a test can check the amount while the
        // screen still waits, then settle the last entry of Payments. No row changes, even after
        // that.
        Paid.emplace_back(number, amount);
        Payments.emplace_back();
        return Payments.back().Task();
    }
    vt::Task<InvoiceDetail> RecordPaymentOnAsync(std::string number, vt::Decimal amount, vt::DateOnly receivedOn,
                                                 vt::CancellationToken) override {
        Paid.emplace_back(number, amount);
        PaidOn.push_back(receivedOn);
        Payments.emplace_back();
        return Payments.back().Task();
    }
    vt::Task<InvoiceVoidResult> VoidAsync(std::string number, vt::CancellationToken) override {
        Calls.push_back("void " + number);
        // The row in the Book keeps its status. A test that expects a voided row afterwards has to
        // change it itself.
        return vt::FromResult(VoidAnswer);
    }
    vt::Task<std::optional<std::string>> DeleteAsync(std::string, vt::CancellationToken) override {
        return vt::FromResult(std::optional<std::string>());
    }
};

struct Host final : IAccountingHostServices {
    std::vector<std::pair<std::string, int32_t>> Notices;
    // One answer for every question, given at once. Set it to false before the action to follow
    // the path where the user declines.
    bool Confirms = true;
    // The questions asked: title, message and confirm label.
    std::vector<std::vector<std::string>> Asked;
    void Notify(std::string message, int32_t level) override {
        Notices.emplace_back(std::move(message), level);
    }
    vt::Task<bool> ConfirmAsync(std::string title, std::string message, std::string confirm,
                                vt::CancellationToken) override {
        Asked.push_back({std::move(title), std::move(message), std::move(confirm)});
        return vt::FromResult(Confirms);
    }
};

// Returns all of Codes whatever the search text, and no ledger accounts for any kind.
struct ChargeCodes final : Application::IChargeCodeQueries {
    std::vector<ChargeCode> Codes;
    vt::Task<vt::ReadOnlyList<ChargeCode>> RosterAsync(std::string, vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<ChargeCode>(Codes));
    }
    vt::Task<vt::ReadOnlyList<Application::Ledger::Account>>
    AccountChoicesAsync(Application::Ledger::AccountKind, vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Application::Ledger::Account>::Empty());
    }
};

// Each answer for an organisation is held until the test settles it.
struct Contacts final : Application::IContactQueries {
    // Asking twice for the same organization adds two entries, so a test can settle the second
    // before the first and see how the page treats a late answer.
    std::deque<std::pair<std::string, vt::TaskCompletionSource<vt::ReadOnlyList<ContactDetail>>>> Asked;
    vt::Task<vt::ReadOnlyList<Contact>> RosterAsync(std::string, PartyShown, vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Contact>::Empty());
    }
    vt::Task<ContactDetail> OpenAsync(std::string id, vt::CancellationToken) override {
        throw vt::InvalidOperationException("No contact " + id);
    }
    vt::Task<vt::ReadOnlyList<ContactDetail>> ForOrganizationAsync(std::string organization,
                                                                   vt::CancellationToken) override {
        Asked.emplace_back(organization, vt::TaskCompletionSource<vt::ReadOnlyList<ContactDetail>>());
        // The task is taken from the stored source, so settling that entry of Asked completes the
        // very read the page is waiting on.
        return Asked.back().second.Task();
    }
    // A page waiting on an answer holds itself and this fake through the waiting read: fixtures cancel
    // what the test left unsettled so that the page can go.
    void CancelUnsettled() {
        // Sources that are already settled keep their result, because the Try form does nothing to
        // them. That lets a fixture call this after any test, whatever was answered.
        for (auto& ask : Asked)
            ask.second.TrySetCanceled();
    }
};

// Unlike the invoice fake, this one does apply the status it is asked for; only the search text is
// ignored.
struct BillQueries final : Application::IBillQueries {
    std::vector<BillSummary> Rows;
    std::vector<std::optional<BillStatus>> Asked;
    // What the list's read fails with, when it fails.
    std::exception_ptr Failure;
    vt::Task<vt::ReadOnlyList<BillSummary>> RosterAsync(std::optional<BillStatus> status, std::string,
                                                        vt::CancellationToken) override {
        // Noted before the failure check, so reads that fail are counted as well.
        Asked.push_back(status);
        if (Failure) return vt::Task<vt::ReadOnlyList<BillSummary>>::FromException(Failure);
        std::vector<BillSummary> rows;
        // No status means every row. With one Approved and one Paid bill, asking for Paid returns
        // one row and asking without a status returns both.
        for (const auto& row : Rows)
            if (!status || row.Status == *status) rows.push_back(row);
        return vt::FromResult(vt::ReadOnlyList<BillSummary>(std::move(rows)));
    }
};

struct BillCommands final : Application::IBillCommands {
    std::vector<std::string> Approved;
    std::vector<std::vector<std::string>> Runs;
    // Not owned, so the queries object must outlive this one. When null, commands are recorded but
    // no row changes.
    BillQueries* Book = nullptr;
    vt::Task<std::optional<std::string>> ApproveAsync(std::string number, vt::CancellationToken) override {
        Approved.push_back(number);
        // No check of the earlier status: a bill in any state becomes Approved.
        if (Book)
            for (auto& row : Book->Rows)
                if (row.Number == number) row.Status = BillStatus::Approved;
        return vt::FromResult(std::optional<std::string>());
    }
    vt::Task<PayRunOutcome> CommitPayRunAsync(vt::ReadOnlyList<std::string> numbers,
                                              vt::CancellationToken) override {
        // Each call adds one entry with the numbers in the order given, and an empty run adds an
        // empty entry.
        Runs.emplace_back(numbers.begin(), numbers.end());
        // Numbers that match no row are skipped, and a number given twice just sets the same
        // values again.
        if (Book)
            for (auto& row : Book->Rows)
                for (const auto& number : numbers)
                    if (row.Number == number) {
                        row.Status = BillStatus::Paid;
                        // Set along with the status so that the row agrees with itself: a bill of
                        // 250 ends up Paid with 250 paid.
                        row.Paid = row.Amount;
                    }
        // Every run gets the same number, so tests tell runs apart by their entries in Runs.
        return vt::FromResult(PayRunOutcome{std::string("PR-100"), std::nullopt});
    }
};

// Whether a document is attached has no default, so each test has to state it; the kind falls back
// to an ordinary invoice.
inline BillSummary Bill(std::string number, std::string amount, BillStatus status, bool document,
                        BillKind kind = BillKind::Invoice) {
    return BillSummary{number, "org-9",  vt::DateOnly(2026, 12, 28), Money(amount), status,
                       kind,   document, "Harbor Fuel Supply"};
}

} // namespace
} // namespace Vantrel::Accounting::Presentation

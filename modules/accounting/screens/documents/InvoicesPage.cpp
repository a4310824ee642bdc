/*
 * Drives the invoice roster: it lists the invoices, shows the selected one in a blade and carries
 * out the actions on it. RequeryAsync reads rows and totals and hands them to Show, which fills
 * the grid and the foot strip; a selection leads to BindDetail, which fetches the lines through
 * ReadLinesAsync when they are not cached. Commands bring back a fresh invoice that Take puts into
 * the row, the cache and the blade, before the list or the totals are read again. The rows, cached
 * lines, ticks and pending payments are shared by these steps and keyed by invoice number. After
 * an await, the code returns to the dispatcher before it changes them.
 */
#include "Accounting/Presentation/InvoicesPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// The order is fixed: RequeryAsync casts the selected index straight to InvoiceFilter, and Show
// uses it to name the segment in the empty message. A new entry also needs the upper bound of 4
// raised in both places.
const std::vector<std::string>& Segments() {
    static const std::vector<std::string> segments = {"All", "Draft", "Sent", "Overdue", "Paid"};
    return segments;
}

const InvoiceSummary* InvoiceOf(const ViewItem& item) {
    return RowOf<InvoiceSummary>(item);
}

// A refused action is built too, with its reason, so the blade is given the button and why it is
// off.
Markup::BladeAction Action(std::string name, std::string label, const ActionState& state, IconGlyph glyph) {
    return {std::move(name), std::move(label), state.Allowed, state.Why, glyph};
}

// The line's description and its charge code as the editor shows it; the code's id only when the
// install did not say which code that is.
std::string LineText(const DocumentLine& line) {
    // An empty code counts as missing, so the line falls through to the id, and then to the bare
    // description.
    if (line.ChargeCode && !line.ChargeCode->empty()) return line.Description + " \u00b7 " + *line.ChargeCode;
    if (line.ChargeCodeId && !line.ChargeCodeId->empty())
        return line.Description + " \u00b7 " + *line.ChargeCodeId;
    return line.Description;
}

} // namespace

// Sets up columns, foot strip and event handlers, but reads nothing: rows arrive later through
// Show.
InvoicesPage::InvoicesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IInvoiceQueries> queries,
                           std::shared_ptr<IInvoiceCommands> commands,
                           std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today,
                           std::shared_ptr<const Markup::CarriedContracts> contracts)
    : BookRosterPage(std::move(controls), std::move(queries), std::move(commands), std::move(host), "0 invoices"), m_today(today) {
    ReadViewFrom(std::move(contracts), "invoices.view.json");
    FilterBy(Segments(), "Search invoices\u2026", FilterChanged);

    m_grid->SetCanTick(true);
    using Row = InvoiceSummary;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("number", "Number", GridLength::Pixel(110), [](const Row& i) { return i.Number; }),
        RosterColumn<Row>("customer", "Customer", GridLength::Star(),
                          [](const Row& i) { return i.CustomerLabel(); }),
        RosterColumn<Row>("issued", "Issued", GridLength::Pixel(96),
                          [](const Row& i) { return AccountingText::Day(i.Issued, "d MMM"); }),
        RosterColumn<Row>("due", "Due", GridLength::Pixel(96),
                          [](const Row& i) { return AccountingText::Day(i.Due, "d MMM"); }),
        RosterColumn<Row>("amount", "Amount", GridLength::Pixel(110),
                          [](const Row& i) { return AccountingText::Money(i.Amount); }),
        RosterColumn<Row>("outstanding", "Outstanding", GridLength::Pixel(110),
                          [](const Row& i) { return AccountingText::Money(i.Outstanding); }),
        RosterColumn<Row>("status", "Status", GridLength::Pixel(96),
                          [this](const Row& i) { return i.Chip(m_today); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });
    m_grid->TicksChanged.Add([this] {
        // Rebuilt from the grid at each change rather than adjusted, so it cannot drift from what
        // is ticked. BindBand and SendTickedAsync both work from this set, and the strip is bound
        // before the new layout.
        m_ticked.clear();
        for (const auto& item : m_grid->TickedItems())
            if (const auto* invoice = InvoiceOf(item)) m_ticked.insert(invoice->Number);
        BindBand();
        Layout();
    });

    // Only drafts count for the bulk send; other ticked rows are not eligible.
    m_foot->AddSetAction("send", "Send", [](const ViewItem& item) {
        const auto* invoice = InvoiceOf(item);
        return invoice && invoice->Status == InvoiceStatus::Draft;
    });
    // While rows are ticked the strip shows its own count; the sum of what they still owe follows it.
    m_foot->SetSelectedSum([](const std::vector<ViewItem>& items) {
        vt::Decimal sum;
        for (const auto& item : items)
            if (const auto* invoice = InvoiceOf(item)) sum = sum + invoice->Outstanding;
        return AccountingText::Money(sum) + " outstanding";
    });
    m_foot->SetShowDelete(true);
    // Uses the same rule as the blade's Delete button, so a row cannot be deletable in one place
    // and refused in the other.
    m_foot->SetDeleteEligible([](const ViewItem& item) {
        const auto* invoice = InvoiceOf(item);
        return invoice && InvoiceRules::DeleteState(*invoice).Allowed;
    });
    m_foot->BulkInvoked.Add([this](const std::string& name, const std::vector<ViewItem>& items) {
        if (name == "send") {
            // Only announces the request. The sending itself is SendTickedAsync, which takes the
            // numbers from m_ticked and not from the items passed here.
            BulkSendRequested.Raise();
        } else if (name == "delete") {
            // Copies the summaries, because the deletion runs on across awaits during which the
            // grid's items may be replaced.
            std::vector<InvoiceSummary> invoices;
            for (const auto& item : items)
                if (const auto* invoice = InvoiceOf(item)) invoices.push_back(*invoice);
            RaiseWorking(DeleteTickedAsync(std::move(invoices)));
        }
    });

    FrameRoster();
    DrawHeader();
    m_frame->PrimaryInvoked.Add([this] { CreateRequested.Raise(); });
    // No rows have been shown yet, so this first bind draws the state without a selection.
    BindDetail();
}

// Returns false when no listed row has the number. The blade is bound here directly, so it does
// not depend on the grid raising SelectionChanged.
bool InvoicesPage::Select(const std::string& number) {
    if (!Markup::SelectRow<InvoiceSummary>(*m_grid, number,
                                           [](const InvoiceSummary& row) { return row.Number; }))
        return false;
    BindDetail();
    return true;
}

vt::Decimal InvoicesPage::PaidOf(const InvoiceSummary& invoice) {
    // Drafts and void invoices count as unpaid, whatever their outstanding amount says. Otherwise
    // an amount of 500 with 120 outstanding gives 380 paid, and the result never drops below zero.
    if (invoice.Status == InvoiceStatus::Draft || invoice.Status == InvoiceStatus::Void) return {};
    return std::max(invoice.Amount - invoice.Outstanding, vt::Decimal());
}

// Replaces the whole list. Rows and totals are stored before the grid and the strip are filled,
// because BindBand computes from them.
void InvoicesPage::Show(vt::ReadOnlyList<InvoiceSummary> rows, std::optional<InvoiceTotals> totals) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = count == 1 ? std::string("1 invoice")
                             : vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " invoices";
    m_rows.assign(rows.begin(), rows.end());
    m_totals = std::move(totals);
    // Cached lines belong to the previous read. They go before the grid is refilled, so a blade
    // bound from here on fetches them again.
    m_lines.clear();
    Markup::ReplaceRows<InvoiceSummary>(*m_grid, m_rows,
                                        [](const InvoiceSummary& row) { return row.Number; });

    // The clamp keeps the index inside Segments, and an index of -1 reads as "All". Index 3 gives
    // "No overdue invoices.", while index 0 leaves the filter out of the message.
    const auto segment = std::clamp(m_filters->Segments()->SelectedIndex(), 0, 4);
    std::optional<std::string> filtered;
    if (segment > 0) filtered = "No " + vt::text::ToLowerInvariant(Segments()[segment]) + " invoices.";
    m_grid->SetEmptyMessage(Markup::EmptySentence(
        "invoices", m_filters->Search()->Text(), filtered,
        "No invoices yet. New invoice raises a draft, and nothing posts until it is sent."));
    m_grid->SetFilteredEmptyMessage(std::string("No invoice matches the column filters."));
    BindBand();
    Recounted(ViewContract()->Plural);
}

void InvoicesPage::Show(vt::ReadOnlyList<InvoiceSummary> rows) {
    // Without totals BindBand leaves the strip blank, even if rows are listed.
    Show(std::move(rows), std::nullopt);
}

// Picks one of three texts for the strip: blank without totals, the ticked count and sum while
// anything is ticked, and otherwise the outstanding and overdue figures. Call it after a change to
// the rows, the ticks or the totals.
void InvoicesPage::BindBand() {
    if (!m_totals) {
        m_foot->SetText("");
        m_foot->SetSelectedCount(0);
        return;
    }
    if (!m_ticked.empty()) {
        vt::Decimal sum;
        // Sums from m_rows, which is why Replace has to update that list along with the grid.
        for (const auto& row : m_rows)
            if (m_ticked.contains(row.Number)) sum = sum + row.Outstanding;
        m_foot->SetText(std::to_string(m_ticked.size()) + " selected \u00b7 " + AccountingText::Money(sum) +
                        " outstanding");
        m_foot->SetSelectedCount(static_cast<int32_t>(m_ticked.size()));
        return;
    }
    // The book's totals while every invoice is listed; a search or a status shows a part of it, and the
    // figures are then those of the invoices listed, as the book counts them (what sent invoices leave
    // open, and those of them past due).
    auto totals = *m_totals;
    const bool part =
        !vt::text::Trim(m_filters->Search()->Text()).empty() || m_filters->Segments()->SelectedIndex() > 0;
    if (part) {
        // Starts from zero and counts the listed rows only. Sent invoices owing 100, due
        // yesterday, and 40, due today, give 140 outstanding and 1 overdue (100): an invoice is
        // not overdue on its due date.
        totals = {};
        for (const auto& row : m_rows) {
            if (row.Status != InvoiceStatus::Sent) continue;
            totals.Outstanding = totals.Outstanding + row.Outstanding;
            if (row.Due < m_today && row.Outstanding > vt::Decimal()) {
                totals.OverdueCount += 1;
                totals.OverdueValue = totals.OverdueValue + row.Outstanding;
            }
        }
    }
    m_foot->SetText(AccountingText::Money(totals.Outstanding) + " outstanding \u00b7 " +
                    std::to_string(totals.OverdueCount) + " overdue (" +
                    AccountingText::Money(totals.OverdueValue) + ")");
    m_foot->SetSelectedCount(0);
}

// Redraws the whole blade from the selected row, the line cache and m_paying. It can be called at
// any time on the dispatcher, and should be after one of these changes.
void InvoicesPage::BindDetail() {
    const auto* invoice = Selected();
    if (!invoice) {
        ShowNoSelection();
        // Clears the actions too, so none of the previous invoice's stay behind.
        m_actions.clear();
        return;
    }
    const auto chip = invoice->Chip(m_today);
    m_frame->ShowBlade(invoice->Number, chip,
                       invoice->CustomerLabel() + " \u00b7 issued " +
                           AccountingText::Day(invoice->Issued, "d MMM yyyy") + " \u00b7 due " +
                           AccountingText::Day(invoice->Due, "d MMM yyyy"));
    Markup::BladeSection lines;
    lines.Label = "Lines";
    lines.Kind = Markup::BladeSectionKind::Rows;
    lines.Columns = vt::ReadOnlyList<std::string>({"Line and code", "Quantity", "Amount"});
    // A cached but empty list means the invoice has no lines; no entry means they have not been
    // read yet. The two cases get different notes.
    const auto cached = m_lines.find(invoice->Number);
    if (cached != m_lines.end()) {
        std::vector<vt::ReadOnlyList<std::string>> rows;
        // Quantities show at most two decimals and no trailing zeros: 2 stays "2" and 2.50 becomes
        // "2.5".
        for (const auto& line : cached->second)
            rows.push_back(vt::ReadOnlyList<std::string>(
                {LineText(line), vt::ToString(line.Quantity, "0.##", vt::CultureInfo::InvariantCulture()),
                 AccountingText::Money(line.Amount())}));
        lines.Rows = vt::ReadOnlyList<vt::ReadOnlyList<std::string>>(std::move(rows));
        lines.EmptyNote = "No lines.";
    } else {
        lines.EmptyNote = "Reading the lines\u2026";
    }
    Markup::BladeSection totals;
    totals.Label = "Totals";
    const auto paid = PaidOf(*invoice);
    totals.Pairs = vt::ReadOnlyList<Markup::BladePair>(
        {{"Amount", AccountingText::Money(invoice->Amount), false},
         {"Paid", AccountingText::Money(paid), true},
         {"Outstanding", AccountingText::Money(invoice->Outstanding), false}});
    m_frame->ShowSections(std::vector<Markup::BladeSection>{lines, totals});
    // Starts only after the sections are up, so the reading note is already in place.
    // ReadLinesAsync fills the cache before it binds again, so that second pass finds an entry and
    // does not start another read.
    if (cached == m_lines.end()) RaiseWorking(ReadLinesAsync(invoice->Number));
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);

    auto payment = InvoiceRules::RecordPaymentState(*invoice);
    // A payment still on its way would be recorded twice from this row: it is held until the
    // install's answer replaces the row.
    if (m_paying.contains(invoice->Number)) payment = ActionState::Refuse("Recording the payment\u2026");
    // The names must match those Act compares. A sent invoice changes only the label to "Resend";
    // the action stays "send".
    m_actions = {Action("edit", "Edit", InvoiceRules::EditState(*invoice), IconGlyph::Edit),
                 Action("recordPayment", "Record payment", payment, IconGlyph::Check),
                 Action("send", invoice->Status == InvoiceStatus::Sent ? "Resend" : "Send",
                        InvoiceRules::SendState(*invoice), IconGlyph::Send),
                 Action("void", "Void", InvoiceRules::VoidState(*invoice), IconGlyph::Close),
                 Action("delete", "Delete", InvoiceRules::DeleteState(*invoice), IconGlyph::Trash)};
    m_frame->ShowActions(m_actions, std::nullopt);
}

// Checks the rule again for the invoice it is given, since the buttons may have been drawn from an
// older state. An action that is not allowed, or a name not listed here, does nothing. Editing and
// payments are passed on as events, while send, void and delete run on this page.
void InvoicesPage::Act(const std::string& action, const InvoiceSummary& invoice) {
    if (action == "edit") {
        if (InvoiceRules::EditState(invoice).Allowed) EditRequested.Raise(invoice);
    } else if (action == "recordPayment") {
        // m_paying is tested as well as the rule, because the row still allows a payment until the
        // answer to the first one arrives.
        if (InvoiceRules::RecordPaymentState(invoice).Allowed && !m_paying.contains(invoice.Number))
            PaymentRequested.Raise(invoice);
    } else if (action == "send") {
        if (InvoiceRules::SendState(invoice).Allowed) RaiseWorking(SendAsync(invoice));
    } else if (action == "void") {
        if (InvoiceRules::VoidState(invoice).Allowed) RaiseWorking(VoidAsync(invoice));
    } else if (action == "delete") {
        if (InvoiceRules::DeleteState(invoice).Allowed) RaiseWorking(DeleteAsync(invoice));
    }
}

// Updates the invoice in both m_rows and the grid, matching on its number. If it is not listed,
// nothing changes; no row is added.
void InvoicesPage::Replace(const InvoiceSummary& invoice) {
    for (auto& row : m_rows)
        if (row.Number == invoice.Number) row = invoice;
    for (auto& item : m_grid->Items())
        if (const auto* shown = InvoiceOf(item); shown && shown->Number == invoice.Number) {
            // Must be read before the item is overwritten, since afterwards the old item is no
            // longer there to compare. The selection then moves to the new item, so the blade
            // stays on the same invoice.
            const bool selected = m_grid->SelectedItem() == item;
            item = MakeViewItem(invoice);
            if (selected) m_grid->SetSelectedItem(item);
        }
    m_grid->Refresh();
}

// Caches the lines before binding, so BindDetail draws them at once instead of starting a read.
// Callers must be back on the dispatcher.
void InvoicesPage::Take(const Application::Documents::InvoiceDetail& detail) {
    Replace(detail.Summary);
    m_lines.insert_or_assign(detail.Summary.Number, detail.Lines);
    BindDetail();
}

// If either read throws, Show is not reached and the previous list stays in place.
vt::Task<> InvoicesPage::RequeryAsync(vt::CancellationToken cancellation) {
    // Holds the page alive until the coroutine ends, even if its owner lets go of it during an
    // await. The other coroutines here do the same.
    auto self = SelfAs<InvoicesPage>();
    // Taken before the first await, so the tickets follow the order in which the reads were
    // started, not the order in which they finish.
    const auto ticket = StartRead();
    const auto filter = static_cast<InvoiceFilter>(std::clamp(m_filters->Segments()->SelectedIndex(), 0, 4));
    auto rows = co_await m_queries->RosterAsync(filter, m_filters->Search()->Text(), m_today, cancellation);
    // These are the totals of the whole book, without the filter; BindBand works out its own
    // figures when only part of the book is listed.
    auto totals = co_await m_queries->TotalsAsync(cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    // A requery started since has read the book later: an older answer arriving after it is dropped.
    if (!IsLatestRead(ticket)) co_return;
    Show(std::move(rows), std::move(totals));
}

// Takes the number by value, because the row it came from may be replaced while the read is
// running.
vt::Task<> InvoicesPage::ReadLinesAsync(std::string number) {
    auto self = SelfAs<InvoicesPage>();
    auto detail = co_await m_queries->OpenAsync(number);
    co_await FrameSwitchAwaitable(Dispatcher());
    // The lines are kept even if the user has moved on to another invoice; the blade is redrawn
    // only if this one is still selected.
    m_lines.insert_or_assign(number, detail.Lines);
    if (const auto* selected = Selected(); selected && selected->Number == number) BindDetail();
}

// Returns nothing on success and the failure's text otherwise, so the caller can tell whether the
// payment was recorded.
vt::Task<std::optional<std::string>> InvoicesPage::RecordPaymentAsync(InvoiceSummary invoice, vt::Decimal amount,
                                                                      vt::DateOnly receivedOn) {
    auto self = SelfAs<InvoicesPage>();
    // Marked before the command starts, and bound at once so that the button is held while the
    // answer is pending.
    m_paying.insert(invoice.Number);
    BindDetail();
    std::optional<Application::Documents::InvoiceDetail> detail;
    // C++ does not allow co_await inside a catch handler, so the exception is kept and dealt with
    // after the switch to the dispatcher.
    std::exception_ptr failure;
    try {
        detail = co_await m_commands->RecordPaymentOnAsync(invoice.Number, amount, receivedOn);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(Dispatcher());
    // Released on success and failure alike, and before either path binds the blade; otherwise the
    // button would stay held.
    m_paying.erase(invoice.Number);
    if (failure) {
        BindDetail();
        co_return AccountingText::Failure(failure);
    }
    // The row takes the install's answer, so its outstanding amount and status are never stale.
    Take(*detail);
    m_host->Notify("Payment of " + AccountingText::Money(amount) + " recorded against " + detail->Summary.Number +
                       ", now " + std::string(vt::EnumName(detail->Summary.Status)) +
                       ". Its receipt is listed under Receive payments.",
                   1);
    // The payment is stored whatever the totals' read after it meets: that read is the page's own work, so
    // that its failure never reads as the payment's (the dialog would stay open, and a second press record
    // it twice).
    RaiseWorking(ReadAgainAfter("The payment of " + AccountingText::Money(amount) + " against " +
                                    detail->Summary.Number + " was recorded",
                                RequeryAsync()));
    co_return std::nullopt;
}

// Reads the totals but leaves the rows alone. It serves the cases where a command was refused yet
// returned an invoice, so the list needs no full read.
vt::Task<> InvoicesPage::RetotalAsync() {
    auto self = SelfAs<InvoicesPage>();
    auto totals = co_await m_queries->TotalsAsync();
    co_await FrameSwitchAwaitable(Dispatcher());
    m_totals = std::move(totals);
    BindBand();
}

vt::Task<> InvoicesPage::SendAsync(InvoiceSummary invoice) {
    auto self = SelfAs<InvoicesPage>();
    auto result = co_await m_commands->SendAsync(invoice.Number, std::string());
    // A result without an outcome counts as not sent.
    const bool sent = result.Outcome && result.Outcome->Accepted;
    if (sent) {
        const auto to =
            result.Invoice && result.Invoice->Delivery ? result.Invoice->Delivery->To : std::string();
        m_host->Notify(invoice.Number + " sent to " + to + ".", 1);
    } else {
        m_host->Notify(invoice.Number + " was not sent: " +
                           (result.Outcome ? result.Outcome->Detail.value_or("") : std::string()),
                       2);
    }
    // Without an invoice there is nothing to take over, so the row and the totals stay as they
    // are.
    if (!result.Invoice) co_return;
    // The row takes the install's answer: a sent invoice listed as a draft would offer Send again.
    co_await FrameSwitchAwaitable(Dispatcher());
    Take(*result.Invoice);
    // The list is read again, not only its totals: a sent invoice leaves a list of drafts.
    if (sent)
        co_await ReadAgainAfter("Invoice " + invoice.Number + " was sent", RequeryAsync());
    else
        co_await RetotalAsync();
}

// Runs only after the user confirms; declining leaves everything as it was.
vt::Task<> InvoicesPage::VoidAsync(InvoiceSummary invoice) {
    auto self = SelfAs<InvoicesPage>();
    if (!co_await m_host->ConfirmAsync("Void this invoice?",
                                       invoice.Number + " keeps its number and stays in the ledger.", "Void"))
        co_return;
    auto result = co_await m_commands->VoidAsync(invoice.Number);
    // A refusal does not end the method: the result may carry an invoice as well, and the row is
    // then still brought up to date.
    if (result.Refusal) m_host->Notify(*result.Refusal, 2);
    if (!result.Invoice) co_return;
    // The row takes the install's answer: a void invoice listed as sent would still offer a payment.
    co_await FrameSwitchAwaitable(Dispatcher());
    Take(*result.Invoice);
    if (result.Refusal)
        co_await RetotalAsync();
    else
        co_await ReadAgainAfter("Invoice " + invoice.Number + " was voided", RequeryAsync());
}

namespace {
// Shared by the single and the bulk deletion, so both prompts give the same warning.
constexpr const char* DeleteText =
    "A draft was never sent, so nothing keeps its number. This cannot be undone.";
}

// A declined prompt or a refusal ends here with the list untouched. Only a completed deletion
// leads to a new read and to Deleted.
vt::Task<> InvoicesPage::DeleteAsync(InvoiceSummary invoice) {
    auto self = SelfAs<InvoicesPage>();
    if (!co_await m_host->ConfirmAsync("Delete " + invoice.Number + "?", DeleteText, "Delete")) co_return;
    auto refusal = co_await m_commands->DeleteAsync(invoice.Number);
    if (refusal) {
        m_host->Notify(invoice.Number + " was not deleted: " + *refusal, 2);
        co_return;
    }
    m_host->Notify(invoice.Number + " deleted.", 1);
    // Picks out the deleted row for ReadAgainWithout. It owns a copy of the number, so it does not
    // depend on the invoice it came from.
    std::function<bool(const InvoiceSummary&)> gone = [number = invoice.Number](const InvoiceSummary& row) {
        return row.Number == number;
    };
    auto reading = ReadAgainWithout("Invoice " + invoice.Number + " was deleted", RequeryAsync(), std::move(gone));
    co_await reading;
    co_await FrameSwitchAwaitable(Dispatcher());
    // Raised after the list has been read again, back on the dispatcher.
    Deleted.Raise();
}

// One prompt covers the whole set. The drafts are then deleted one at a time, and a refusal is
// noted without stopping the rest.
vt::Task<> InvoicesPage::DeleteTickedAsync(std::vector<InvoiceSummary> invoices) {
    auto self = SelfAs<InvoicesPage>();
    // A single draft is named by its number; several are given as a count, such as "3 drafts".
    const auto subject =
        invoices.size() == 1 ? invoices.front().Number : std::to_string(invoices.size()) + " drafts";
    if (!co_await m_host->ConfirmAsync("Delete " + subject + "?", DeleteText, "Delete")) co_return;
    std::vector<std::string> refusals;
    std::vector<std::string> gone;
    for (const auto& invoice : invoices)
        if (auto refusal = co_await m_commands->DeleteAsync(invoice.Number))
            refusals.push_back(invoice.Number + ": " + *refusal);
        else
            gone.push_back(invoice.Number);
    co_await FrameSwitchAwaitable(Dispatcher());
    // With any refusal, the message lists only the refused numbers and their reasons. The subject
    // counts all the drafts asked for, so it is used only when each of them was deleted.
    if (!refusals.empty())
        m_host->Notify("Not deleted \u2014 " + vt::text::Join("; ", refusals), 2);
    else
        m_host->Notify("Deleted " + subject + ".", 1);
    // Ticks are cleared before the list is read again, since they may refer to rows that are gone.
    m_grid->ClearTicks();
    // Five drafts with two refusals give 3, reported as "3 drafts were deleted". At zero a plain
    // read is enough, as there is no deletion to report.
    const auto deleted = invoices.size() - refusals.size();
    if (deleted == 0) {
        co_await RequeryAsync();
    } else {
        std::function<bool(const InvoiceSummary&)> left = [gone](const InvoiceSummary& row) {
            return std::find(gone.begin(), gone.end(), row.Number) != gone.end();
        };
        auto reading = ReadAgainWithout(deleted == 1 ? std::string("1 draft was deleted")
                                                     : std::to_string(deleted) + " drafts were deleted",
                                        RequeryAsync(), std::move(left));
        co_await reading;
    }
    co_await FrameSwitchAwaitable(Dispatcher());
    Deleted.Raise();
}

// Sends the ticked invoices in a single command and reports both outcomes. With nothing ticked it
// returns without a message or a read.
vt::Task<> InvoicesPage::SendTickedAsync(vt::CancellationToken cancellation) {
    auto self = SelfAs<InvoicesPage>();
    if (m_ticked.empty()) co_return;
    // Copied before the await, because m_ticked is rebuilt whenever the ticks change.
    std::vector<std::string> numbers(m_ticked.begin(), m_ticked.end());
    auto result =
        co_await m_commands->SendEachAsync(vt::ReadOnlyList<std::string>(std::move(numbers)), cancellation);
    const auto sent = result.Sent.size() == 1 ? std::string("1 invoice sent")
                                              : std::to_string(result.Sent.size()) + " invoices sent";
    // A mixed run gives one message: two sent and one refused reads "2 invoices sent; 1 not sent",
    // followed by the refused number and its reason.
    if (!result.Refused.empty()) {
        std::vector<std::string> parts;
        for (const auto& refusal : result.Refused)
            parts.push_back(refusal.Number + ": " + refusal.Why);
        m_host->Notify(sent + "; " + std::to_string(result.Refused.size()) + " not sent \u2014 " +
                           vt::text::Join("; ", parts),
                       2);
    } else {
        m_host->Notify(sent + ".", 1);
    }
    // The run is over: the list is read again with nothing ticked.
    co_await FrameSwitchAwaitable(Dispatcher());
    m_grid->ClearTicks();
    // When nothing was sent the list is still read again, but without a sentence saying that
    // something was.
    if (result.Sent.empty())
        co_await RequeryAsync(cancellation);
    else
        co_await ReadAgainAfter(result.Sent.size() == 1 ? "1 invoice was sent"
                                                        : std::to_string(result.Sent.size()) + " invoices were sent",
                                RequeryAsync(cancellation));
}

} // namespace Vantrel::Accounting::Presentation

/*
 * Shows the vendor-bill roster with a detail blade, and lets bills be approved, scheduled or paid
 * together. RequeryAsync reads the rows for the chosen segment and search text, and Show puts rows
 * into the grid, its empty messages and the foot. BindDetail follows the selected row: it works
 * out what bars approval and builds the buttons, whose actions Act handles by name. Ticked rows
 * are separate from the selection and form the pay run, which CommitPayRunAsync confirms, commits
 * and follows with a fresh read. The foot, the question and the final notice share one measure,
 * Outstanding(), so their totals agree.
 */
#include "Accounting/Presentation/BillsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Accounting::Presentation {

namespace {

// The order is a contract: StatusOf turns a position into a status and Show picks its empty
// message by position, so moving or inserting a name means changing both.
const std::vector<std::string>& Segments() {
    static const std::vector<std::string> segments = {"All", "To approve", "Approved", "Scheduled", "Paid"};
    return segments;
}

// Callers treat null as an item that holds no bill and pass over it.
const BillSummary* BillOf(const ViewItem& item) {
    return RowOf<BillSummary>(item);
}

// What a pay run can pay: an approved or scheduled bill or expense; a credit note is taken off what is
// owed to its vendor instead, and is never paid out.
bool Payable(const BillSummary& bill) {
    return (bill.Status == BillStatus::Approved || bill.Status == BillStatus::Scheduled) &&
           bill.Kind != BillKind::Credit;
}

std::string Lower(const std::string& text) {
    return vt::text::ToLowerInvariant(text);
}

} // namespace

// Sets up grid, foot and header once; the rows come later through Show. BindDetail runs last so
// that the blade starts in its no-selection state instead of blank.
BillsPage::BillsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IBillQueries> queries, std::shared_ptr<IBillCommands> commands,
                     std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today)
    : BookRosterPage(std::move(controls), std::move(queries), std::move(commands), std::move(host), "0 bills"), m_today(today) {
    FilterBy(Segments(), "Search bills\u2026", FilterChanged);

    using Row = BillSummary;
    m_grid->SetCanTick(true);
    // This gate is what keeps unpayable bills out of a run: PayRun and CommitPayRunAsync take the
    // ticked rows as they are and do not test Payable again.
    m_grid->SetCanTickItem([](const ViewItem& item) {
        const auto* bill = BillOf(item);
        return bill && Payable(*bill);
    });
    m_grid->SetFitsContent(true);
    // The Due text is worked out against m_today, the day handed to the constructor, and not
    // against the clock.
    m_grid->Columns() = {
        RosterColumn<Row>("kind", "Kind", GridLength::Pixel(100),
                          [](const Row& b) { return BillWords::Of(b.Kind); }),
        RosterColumn<Row>("number", "Number", GridLength::Pixel(110), [](const Row& b) { return b.Number; }),
        RosterColumn<Row>("vendor", "Vendor", GridLength::Star(),
                          [](const Row& b) { return b.VendorLabel(); }),
        RosterColumn<Row>("due", "Due", GridLength::Pixel(110),
                          [this](const Row& b) { return b.DueIn(m_today); }),
        RosterColumn<Row>(
            "doc", "Doc", GridLength::Pixel(60),
            [](const Row& b) { return b.HasDocument ? std::string("yes") : std::string("\u2014"); }),
        RosterColumn<Row>("amount", "Amount", GridLength::Pixel(110),
                          [](const Row& b) { return AccountingText::Money(b.Amount); }),
        RosterColumn<Row>("status", "Status", GridLength::Pixel(110),
                          [](const Row& b) { return BillWords::Of(b.Status); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });
    m_grid->TicksChanged.Add([this] { Layout(); });

    // A pay run pays what is still open on each bill, so that is what the ticked rows add up to.
    m_foot->SetSelectedSum([](const std::vector<ViewItem>& items) {
        vt::Decimal sum;
        for (const auto& item : items)
            if (const auto* bill = BillOf(item)) sum = sum + bill->Outstanding();
        return AccountingText::Money(sum) + " in the pay run";
    });
    // Ticks choose the pay run; a bill is never deleted from here.
    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader(Title, std::nullopt, "Pay run\u2026", "send");
    m_frame->PrimaryInvoked.Add([this] { RaiseWorking(CommitPayRunAsync()); });
    BindDetail();
}

// Returns false and leaves the blade as it was when no row has that number. On success the blade
// is bound here directly, so it is right even if the row was already the selected one.
bool BillsPage::Select(const std::string& number) {
    if (!Markup::SelectRow<BillSummary>(*m_grid, number, [](const BillSummary& row) { return row.Number; }))
        return false;
    BindDetail();
    return true;
}

// Segment 0, or no segment, means no status filter. The others map by position, less one for
// "All": segment 2, "Approved", becomes status value 1. The cast needs BillStatus to number its
// values from 0 in the order of Segments(); anything above 4 is read as 4.
std::optional<BillStatus> BillsPage::StatusOf(int32_t segment) {
    if (segment <= 0) return std::nullopt;
    return static_cast<BillStatus>(std::min(segment, 4) - 1);
}

std::vector<Markup::BladePair> BillsPage::Facts(const BillSummary& bill, const vt::DateOnly& today) {
    const auto due = AccountingText::Day(bill.Due, "d MMM yyyy") + " \u00b7 " + bill.DueIn(today);
    // An install that does not say what is paid leaves the figure unsaid rather than made up.
    return {{"Vendor", bill.VendorLabel(), false},
            {"Kind", BillWords::Of(bill.Kind), false},
            {"Due", due, false},
            {"Amount", AccountingText::Money(bill.Amount), false},
            {"Paid", bill.Paid ? AccountingText::Money(*bill.Paid) : std::string("\u2014"), true},
            {"Outstanding", AccountingText::Money(bill.Outstanding()), true},
            {"Document", bill.HasDocument ? "attached" : "none", false},
            {"Status", BillWords::Of(bill.Status), false}};
}

// Adds up every listed row, ticked or not, by the row's own ToPay(). The pay run's total is
// another figure: PayRunAmount sums Outstanding() over the bills in the run.
vt::Decimal BillsPage::ToPay(const std::vector<BillSummary>& rows) {
    vt::Decimal sum;
    for (const auto& row : rows)
        sum = sum + row.ToPay();
    return sum;
}

std::string BillsPage::PayRunQuestion(const std::vector<BillSummary>& bills) {
    return "Pay " + Markup::CountOf(static_cast<int64_t>(bills.size()), "bill", "bills") + " \u2014 " +
           AccountingText::Money(PayRunAmount(bills)) + "?";
}

// Each bill is quoted at its outstanding amount, not its full amount, so that the listed figures
// add up to the total in PayRunQuestion.
std::string BillsPage::PayRunExplanation(const std::vector<BillSummary>& bills) {
    std::vector<std::string> each;
    for (const auto& bill : bills)
        each.push_back(bill.Number + " (" + bill.VendorLabel() + ", " + AccountingText::Money(bill.Outstanding()) +
                       ")");
    return "The pay run pays " + vt::text::Join(", ", each) +
           " from the bank today, one payment to each vendor, and posts the payments to the book. A "
           "payment is taken back only by reversing it under Send payments.";
}

// Part-paid bills count for what is left: a bill of 100 with 60 still outstanding and one of 40
// untouched make a run of 100, not 140.
vt::Decimal BillsPage::PayRunAmount(const std::vector<BillSummary>& bills) {
    vt::Decimal sum;
    for (const auto& bill : bills)
        sum = sum + bill.Outstanding();
    return sum;
}

// Collects the ticked numbers in a set, then walks m_rows, so the run comes out in roster order
// whatever order the ticks were made in. A ticked number that is no longer among m_rows is left
// out.
std::vector<std::string> BillsPage::PayRun() const {
    std::set<std::string> ticked;
    for (const auto& item : m_grid->TickedItems())
        if (const auto* bill = BillOf(item)) ticked.insert(bill->Number);
    std::vector<std::string> numbers;
    for (const auto& row : m_rows)
        if (ticked.contains(row.Number)) numbers.push_back(row.Number);
    return numbers;
}

// Replaces the rows and everything counted from them. m_rows is assigned before the grid and foot
// are filled, because both are built from it here and PayRun reads it later.
void BillsPage::Show(vt::ReadOnlyList<BillSummary> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = count == 1 ? std::string("1 bill")
                             : vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " bills";
    m_rows.assign(rows.begin(), rows.end());
    // The ticks stay on the bills still listed that a run can pay; a paid bill drops out of the run.
    Markup::ReplaceRows<BillSummary>(*m_grid, m_rows, [](const BillSummary& row) { return row.Number; });

    // The clamp turns "nothing selected" (-1) into "All" and keeps the index valid for
    // Segments()[segment] below. Segment 3, for example, gives "No scheduled bills."
    const auto segment = std::clamp(m_filters->Segments()->SelectedIndex(), 0, 4);
    std::optional<std::string> filtered;
    if (segment == 1)
        filtered = "No bills to approve.";
    else if (segment > 1)
        filtered = "No " + Lower(Segments()[segment]) + " bills.";
    m_grid->SetEmptyMessage(Markup::EmptySentence("bills", m_filters->Search()->Text(), filtered,
                                                     "No bills yet. A vendor's bill is approved here once "
                                                     "its document is attached, and a pay run pays it."));
    m_grid->SetFilteredEmptyMessage(std::string("No bill matches the column filters."));
    m_foot->SetText(
        Markup::FootLine({Markup::CountOf(count, "bill", "bills"), AccountingText::Money(ToPay(m_rows)) + " to pay"}));
    Recounted(Title);
}

// Rebuilds the whole blade from the selected row. With no selection it clears sections, actions,
// notice and m_approveRule, so that nothing of the bill shown before stays behind.
void BillsPage::BindDetail() {
    const auto* bill = Selected();
    if (!bill) {
        m_approveRule.reset();
        ShowNoSelection("Bills", "bill", false);
        m_frame->ShowSections(std::vector<Markup::BladeSection>{});
        m_actions.clear();
        m_frame->ShowActions(m_actions, std::nullopt);
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    const auto status = BillWords::Of(bill->Status);
    // The status is tested before the document: an approved bill without a document is told that
    // it is already approved, not that it lacks a document. m_approveRule holds the bill's own
    // reason and leaves the permission out.
    if (bill->Status != BillStatus::ToApprove)
        m_approveRule = "Already " + Lower(status) + ".";
    else if (!bill->HasDocument)
        m_approveRule = std::string(NoDocument);
    else
        m_approveRule.reset();
    const auto due = AccountingText::Day(bill->Due, "d MMM yyyy") + " \u00b7 " + bill->DueIn(m_today);
    m_frame->ShowBlade(bill->Number, status, bill->VendorLabel() + " \u00b7 " + due);
    ShowFacts("Bill", Facts(*bill, m_today));
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);

    const bool permitted = AccountingPermissions::Allows(m_permissions, AccountingActions::ApproveBills);
    std::optional<std::string> approveWhy = m_approveRule;
    // Missing permission is given as the reason only when the bill itself could be approved, since
    // otherwise gaining the permission would not help.
    if (!approveWhy && !permitted)
        approveWhy = AccountingPermissions::Refusal(AccountingActions::ApproveBills);
    m_actions.clear();
    if (!bill->HasDocument)
        m_actions.push_back({"attach", "Attach document", true, std::nullopt, IconGlyph::AttachFile});
    m_actions.push_back({"approve", "Approve", !approveWhy, approveWhy, IconGlyph::Check});
    const bool approved = bill->Status == BillStatus::Approved;
    m_actions.push_back({"schedule", "Schedule", approved,
                         approved ? std::nullopt : std::optional<std::string>(NotApproved),
                         IconGlyph::Calendar});
    m_frame->ShowActions(m_actions, std::nullopt);
}

// Conditions are tested again here and not left to the button's enabled state, as the action
// arrives as a plain name. An unknown name does nothing. Scheduling and attaching are only raised
// as events for a listener to carry out.
void BillsPage::Act(const std::string& action, const BillSummary& bill) {
    if (action == "approve") {
        if (bill.CanApprove() &&
            AccountingPermissions::Allows(m_permissions, AccountingActions::ApproveBills))
            RaiseWorking(ApproveAsync(bill));
    } else if (action == "schedule") {
        if (bill.Status == BillStatus::Approved) ScheduleRequested.Raise(bill);
    } else if (action == "attach") {
        AttachRequested.Raise(bill);
    }
}

// Segment and search text are read when the query starts, so a repeat after an approval or a pay
// run keeps the current filter.
vt::Task<> BillsPage::RequeryAsync(vt::CancellationToken cancellation) {
    const auto status = StatusOf(m_filters->Segments()->SelectedIndex());
    co_await ShowWhenRead(m_queries->RosterAsync(status, m_filters->Search()->Text(), cancellation));
}

// The bill is taken by value and self holds the page, because both must last across the awaits. An
// empty refusal means success; in that case the read goes through ReadAgainAfter, which is given
// the sentence saying what was already done.
vt::Task<> BillsPage::ApproveAsync(BillSummary bill) {
    auto self = SelfAs<BillsPage>();
    auto refusal = co_await m_commands->ApproveAsync(bill.Number);
    Tell(refusal, bill.Number + " approved.");
    // Approved or refused, the install now holds the bill as it is: the list shows that, not the row
    // it was asked about.
    if (refusal)
        co_await RequeryAsync();
    else
        co_await ReadAgainAfter("Bill " + bill.Number + " was approved", RequeryAsync());
}

// Runs in fixed steps: permission, ticked numbers, confirmation, commit, notice, fresh read.
// Nothing is awaited between the m_committing test and setting it, so a second click cannot slip
// in between.
vt::Task<> BillsPage::CommitPayRunAsync() {
    auto self = SelfAs<BillsPage>();
    if (m_committing) co_return;
    if (!AccountingPermissions::Allows(m_permissions, AccountingActions::CommitPayRuns)) {
        m_host->Notify(AccountingPermissions::Refusal(AccountingActions::CommitPayRuns), 2);
        co_return;
    }
    auto numbers = PayRun();
    // An empty run is never sent: the install would only refuse it, and the page can say what to do.
    if (numbers.empty()) {
        m_host->Notify(NothingTicked, 0);
        co_return;
    }
    // The bills are copied, so the question, the amount and the final notice describe the same run
    // even if m_rows is replaced while the question is open.
    std::vector<BillSummary> bills;
    for (const auto& number : numbers)
        for (const auto& row : m_rows)
            if (row.Number == number) bills.push_back(row);
    const auto amount = PayRunAmount(bills);
    // The run is asked about first, naming what it pays; while the question is open no second run starts.
    m_committing = true;
    std::optional<Application::Documents::PayRunOutcome> outcome;
    // The exception is kept and thrown again later because C++ allows no co_await inside a catch
    // block, and the switch back to the frame has to come before m_committing is cleared. Without
    // that clearing, one failure would block every later run on this page.
    std::exception_ptr failure;
    try {
        if (co_await m_host->ConfirmAsync(PayRunQuestion(bills), PayRunExplanation(bills), PayRunConfirm))
            outcome = co_await m_commands->CommitPayRunAsync(vt::ReadOnlyList<std::string>(std::move(numbers)));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(Dispatcher());
    m_committing = false;
    if (failure) std::rethrow_exception(failure);
    // No outcome and no failure means the question was declined: nothing was sent, and the ticks
    // stay.
    if (!outcome) co_return;
    if (outcome->Refusal) {
        m_host->Notify(*outcome->Refusal, 2);
        co_return;
    }
    // The install pays each vendor once: as many bank lines as vendors.
    std::set<std::string> vendors;
    // The set counts a vendor once: three bills, two of them from the same vendor, are announced
    // as 2 bank lines.
    for (const auto& bill : bills)
        vendors.insert(bill.Vendor);
    m_host->Notify("Pay run " + outcome->Number.value_or("") + " committed \u2014 " + AccountingText::Money(amount) +
                       " paid for " + Markup::CountOf(static_cast<int64_t>(bills.size()), "bill", "bills") +
                       (vendors.size() <= 1 ? std::string(", one bank line.")
                                            : ", " + std::to_string(vendors.size()) +
                                                  " bank lines, one for each vendor."),
                   1);
    // The paid bills leave the next run at once, whatever the read after this one meets.
    m_grid->ClearTicks();
    co_await ReadAgainAfter("Pay run " + outcome->Number.value_or("") + " was committed (" +
                                AccountingText::Money(amount) + " paid)",
                            RequeryAsync());
}

} // namespace Vantrel::Accounting::Presentation

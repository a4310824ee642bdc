/*
 * Shows a financial report together with the controls that choose it. A user's change ends in
 * Changed, which raises FilterChanged; RequeryAsync reads the controls, runs the query and hands
 * the answer to Show, which sets the controls to what the report says and rebuilds the rows.
 * m_suppress is held while code moves the controls, so that those moves raise no FilterChanged.
 * m_rows, m_amounts and m_priors run in parallel, one entry each per report line, and Layout reads
 * them by a common index.
 */
#include "Accounting/Presentation/ReportsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/PageParts.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// The install's depth indents a row; an absurd one is held to a deep but bounded indent.
constexpr int32_t MaxDepth = 256;
// The width of an amount column.
constexpr float AmountWidth = 120;

// The prior period's amount of a line: the same account, or for headings and totals the same label.
std::optional<vt::Decimal> PriorOf(const Report& report, const ReportLine& line) {
    // No comparison gives no amount, which differs from a comparison that lacks this line: that
    // one gives zero at the end.
    if (report.Comparative.IsNull()) return std::nullopt;
    for (const auto& prior : report.Comparative)
        if (line.AccountCode ? prior.AccountCode == line.AccountCode
                             : !prior.AccountCode && prior.Label == line.Label)
            return prior.Amount;
    return vt::Decimal();
}

} // namespace

ReportsPage::ReportsPage(std::shared_ptr<IReportQueries> queries,
                         std::shared_ptr<IAccountingHostServices> host)
    : m_queries(std::move(queries)), m_host(std::move(host)), m_statements(std::make_shared<TabControl>()),
      m_periods(std::make_shared<ComboBox>()), m_basis(std::make_shared<SegmentedControl>()),
      m_compare(std::make_shared<ToggleButton>("Compare")),
      m_export(PageParts::Action("Export", ButtonVariant::Secondary)),
      m_basisLine(PageParts::Text(11.5f, false)) {
    // SelectedStatement and Reflect convert between tab index and ReportStatement by a plain cast,
    // so the tabs must stand in the order of the enum's values.
    for (const char* name : {"Profit and loss", "Balance sheet", "Trial balance"})
        m_statements->Tabs().push_back(std::make_shared<TabItem>(name, std::make_shared<Panel>()));
    m_basis->Items() = {"Accrual", "Cash"};
    // Set before the handlers are attached, so the default choice raises no FilterChanged.
    m_basis->SetSelectedIndex(0);
    m_statements->SelectionChanged.Add([this](int32_t) { Changed(); });
    m_basis->SelectionChanged.Add([this](int32_t) { Changed(); });
    m_compare->CheckedChanged.Add([this](bool) { Changed(); });
    m_periods->SelectionChanged.Add([this](int32_t) { Changed(); });
    m_export->Clicked.Add([this] { Export(); });
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_statements, m_periods, m_basis, m_compare, m_export, m_basisLine})
        Children().Add(child);
}

void ReportsPage::Changed() {
    if (!m_suppress) FilterChanged.Raise();
}

ReportStatement ReportsPage::SelectedStatement() const {
    return static_cast<ReportStatement>(std::max(0, m_statements->SelectedIndex()));
}

ReportBasis ReportsPage::SelectedBasis() const {
    return m_basis->SelectedIndex() == 1 ? ReportBasis::Cash : ReportBasis::Accrual;
}

// The entry after the selected one counts as its prior period, so the list has to run from newest
// to oldest. With three labels, index 1 has a prior (2 < 3) and index 2 has none.
bool ReportsPage::HasPriorPeriod() const {
    const auto index = m_periods->SelectedIndex();
    return index >= 0 && static_cast<size_t>(index) + 1 < m_periodLabels.size();
}

void ReportsPage::SetPeriods(const vt::ReadOnlyList<AccountingPeriod>& periods) {
    if (periods.IsNull()) throw vt::ArgumentNullException("periods");
    // Read before the items are replaced, because the choice is carried over by label: one still
    // in the list stays selected, otherwise the first is taken, or -1 when the list is empty.
    const auto selected = m_periods->SelectedItem();
    std::vector<std::string> labels;
    for (const auto& period : periods)
        labels.push_back(period.Label);
    m_periodLabels = labels;
    m_suppress = true;
    m_periods->Items() = labels;
    const auto found = selected ? std::ranges::find(labels, *selected) : labels.end();
    if (found != labels.end())
        m_periods->SetSelectedIndex(static_cast<int32_t>(found - labels.begin()));
    else
        m_periods->SetSelectedIndex(labels.empty() ? -1 : 0);
    m_suppress = false;
}

vt::Task<> ReportsPage::RequeryAsync(vt::CancellationToken cancellation) {
    const auto period = m_periods->SelectedItem();
    if (!period) co_return;
    // An answer is shown only while its number is still the latest. If call 2 starts before answer
    // 1 arrives, answer 1 finds m_runs at 2 and is dropped.
    const auto run = ++m_runs;
    const auto statement = SelectedStatement();
    // Kept from before the wait, so that Show judges the comparison by the period the query was
    // for, even if the picker has moved since.
    const bool prior = HasPriorPeriod();
    const bool comparative =
        m_compare->IsChecked() && ReportRules::ComparativeState(statement, prior).Available;
    auto report =
        co_await m_queries->RunAsync(statement, *period, SelectedBasis(), comparative, cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A slower answer to an earlier choice must not cover the one the user made since.
    if (run != m_runs) co_return;
    Show(report, prior);
}

// Show calls this for each answer it displays, so without m_suppress an answer could set off the
// next query. A period missing from the list leaves the picker as it is.
void ReportsPage::Reflect(const Report& report) {
    m_suppress = true;
    m_statements->SetSelectedIndex(static_cast<int32_t>(report.Statement));
    m_basis->SetSelectedIndex(report.Basis == ReportBasis::Cash ? 1 : 0);
    if (const auto found = std::ranges::find(m_periodLabels, report.Period); found != m_periodLabels.end())
        m_periods->SetSelectedIndex(static_cast<int32_t>(found - m_periodLabels.begin()));
    m_compare->SetIsChecked(!report.Comparative.IsNull());
    m_suppress = false;
}

// Three spaces per level: depth 2 gives 6 spaces, a negative depth none, and 1000 is held to 256,
// which gives 768.
std::string ReportsPage::RowText(const ReportLine& line) {
    return std::string(3 * static_cast<size_t>(std::clamp(line.Depth, 0, MaxDepth)), ' ') + line.Label;
}

// A heading is told by its neighbour: a line with neither account nor total mark counts as one
// when the next line is deeper, or is a total at the same depth, as in a section with nothing
// between the two. The last line has no neighbour and is not a heading.
bool ReportsPage::IsHeading(const ReportLine& line, const ReportLine* next) {
    if (line.AccountCode || line.IsTotal || !next) return false;
    return next->Depth > line.Depth || (next->IsTotal && next->Depth == line.Depth);
}

std::string ReportsPage::AmountText(const ReportLine&, const vt::Decimal& amount, bool heading) {
    if (heading) return {};
    return AccountingText::Money(amount);
}

void ReportsPage::Show(const Report& report, bool hasPriorPeriod) {
    m_report = report;
    Reflect(report);
    m_basisLine->SetText(report.BasisLine());
    const auto offer = ReportRules::ComparativeState(report.Statement, hasPriorPeriod);
    m_compare->SetIsEnabled(offer.Available);
    m_compare->SetTooltip(offer.Available ? std::nullopt : offer.Reason);
    m_refusal = offer.Available ? std::nullopt : offer.Reason;
    // The old controls leave the child list before the vectors that name them are cleared; the
    // other way round there would be nothing left to remove them by.
    for (const auto& row : m_rows)
        Children().Remove(row);
    for (const auto& amounts : {&m_amounts, &m_priors})
        for (const auto& amount : *amounts)
            Children().Remove(amount);
    m_rows.clear();
    m_amounts.clear();
    m_priors.clear();
    auto amountBlock = [this](std::string text, bool bold) {
        auto block = PageParts::Text(12.5f, bold, std::move(text));
        block->SetTextAlignment(Alignment::End);
        // A click on the figure is a click on its row.
        block->SetIsHitTestVisible(false);
        Children().Add(block);
        return block;
    };
    for (size_t i = 0; i < report.Lines.size(); ++i) {
        const auto& line = report.Lines[i];
        const bool heading = IsHeading(line, i + 1 < report.Lines.size() ? &report.Lines[i + 1] : nullptr);
        auto row = PageParts::Action(RowText(line), ButtonVariant::Subtle);
        row->SetContentAlignment(Alignment::Start);
        if (line.IsDrillable()) {
            // The click may come after the caller's report is gone, so the handler holds its own
            // copy of the code.
            row->Clicked.Add([this, code = *line.AccountCode] { Drill(code); });
        } else {
            // A line with no account to open is read, not pressed: it draws as the others do, never in
            // a disabled control's faint colour, and takes neither the pointer nor the keyboard.
            row->SetIsHitTestVisible(false);
            row->SetIsFocusable(false);
        }
        Children().Add(row);
        m_rows.push_back(std::move(row));
        m_amounts.push_back(amountBlock(AmountText(line, line.Amount, heading), line.IsTotal));
        const auto prior = PriorOf(report, line);
        // A prior block is added, blank, even with nothing to compare, to keep the three vectors
        // equally long.
        m_priors.push_back(amountBlock(prior ? AmountText(line, *prior, heading) : std::string(), line.IsTotal));
    }
    Layout();
}

void ReportsPage::Drill(const std::string&) {
    m_host->Notify(
        "The journal cannot yet be opened for one account over a date range \u2014 that query is an "
        "open item in the design.",
        static_cast<int32_t>(InfoBarSeverity::Warning));
}

void ReportsPage::Export() {
    if (!m_report) return;
    const auto rows = ReportRules::Export(*m_report);
    m_host->Notify("Exported " + std::to_string(rows.size()) + " rows, basis line first.",
                   static_cast<int32_t>(InfoBarSeverity::Success));
}

void ReportsPage::Update(float dt) {
    Panel::Update(dt);
    // The tracker is asked first so that it sees each update; with m_report tested first it would
    // miss those before a report arrives.
    if (m_shownAgain.Update(*this) && m_report) ShownAgain.Raise();
}

void ReportsPage::Layout() {
    const auto b = Bounds();
    const bool room = b.Width() > 0 && b.Height() > 0;
    // Brings the children back after a time with no room. The row loop further down hides what
    // does not fit, so it has to run after this one.
    for (const auto& child : Children())
        child->SetIsVisible(room);
    if (!room) {
        Panel::Layout();
        return;
    }
    m_statements->SetBounds(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), 36));
    const float row = b.Top + 44;
    m_periods->SetBounds(Gfx::Rect::FromXYWH(b.Left + 16, row, 150, 28));
    m_basis->SetBounds(Gfx::Rect::FromXYWH(b.Left + 16 + 158, row, 180, 28));
    const float exportLeft = b.Right - 16 - 96;
    m_export->SetBounds(Gfx::Rect::FromXYWH(exportLeft, row, 96, 28));
    m_compare->SetBounds(Gfx::Rect::FromXYWH(exportLeft - 8 - 110, row, 110, 28));
    const float width = std::min(860.0f, std::max(0.0f, b.Width() - 32));
    m_basisLine->SetBounds(Gfx::Rect::FromXYWH(b.Left + 16, b.Top + 88, width, 16));
    // Rows stop at the first that would reach the bottom margin; none after it shows.
    bool fits = true;
    float y = b.Top + 112;
    // The amount column at the rows' right edge, the prior period's to its right when there is one.
    const bool comparing = m_report && !m_report->Comparative.IsNull();
    const float right = b.Left + 16 + width - 12;
    // Comparing moves the amounts one column and a gap of 12 to the left. With b.Left at 0 and a
    // width of 860, right is 864: amounts span 612 to 732 and prior amounts 744 to 864.
    const float amountRight = comparing ? right - AmountWidth - 12 : right;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const auto& button = m_rows[i];
        // Once false, fits stays false. On a page from 0 to 300 the limit is 284: six rows end at
        // 268, and a seventh would end at 294.
        fits = fits && y + 26 <= b.Bottom - 16;
        button->SetIsVisible(fits);
        button->SetBounds(fits ? Gfx::Rect::FromXYWH(b.Left + 16, y, width, 26) : Gfx::Rect{});
        m_amounts[i]->SetIsVisible(fits);
        m_amounts[i]->SetBounds(fits ? Gfx::Rect::FromXYWH(amountRight - AmountWidth, y + 5, AmountWidth, 16)
                                     : Gfx::Rect{});
        m_priors[i]->SetIsVisible(fits && comparing);
        m_priors[i]->SetBounds(fits && comparing
                                   ? Gfx::Rect::FromXYWH(right - AmountWidth, y + 5, AmountWidth, 16)
                                   : Gfx::Rect{});
        y += 26;
    }
    Panel::Layout();
}

} // namespace Vantrel::Accounting::Presentation

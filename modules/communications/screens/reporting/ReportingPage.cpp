/*
 * Builds the reporting page's controls once in the constructor, then refills them from one Report
 * each time Show runs. A period choice goes out as an index through PeriodChanged; nothing here
 * loads data, so the new figures appear when the owner calls Show again. The table, the bar chart,
 * the foot and the empty text are all written from the same report in one pass, which keeps them
 * in step. The static text helpers turn counts, rates and latencies into display strings.
 */
#include "Communications/Presentation/Reporting/ReportingPage.h"

#include "Communications/Presentation/Shared/ListColumns.h"
#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/text.h"

#include <cmath>

namespace Vantrel::Communications::Presentation::Reporting {

using Application::Reporting::ModuleReport;
using Application::Reporting::Report;
using Application::Reporting::ReportPeriod;

namespace {

// Whole number with the current culture's digit grouping and no decimals: 12345 becomes "12,345"
// where the comma groups digits.
std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

// As wide as its text.
std::shared_ptr<Label> SectionLabel(std::string text) {
    auto label = LabelOf(TextRole::Overline, std::move(text));
    label->SetAutoSize(true);
    return label;
}

// The title row is as tall as its text and the content takes the remaining height, so a chart
// grows with its card.
std::shared_ptr<Card> ChartCard(const std::string& title, std::shared_ptr<UiElement> content) {
    auto card = std::make_shared<Card>();
    card->SetPadding(14);
    card->SetCornerRadius(8);
    auto grid = std::make_shared<Grid>();
    grid->SetRows({GridLength::Auto(), GridLength::Star()});
    grid->SetRowSpacing(8);
    grid->Add(SectionLabel(title), 0, 0);
    grid->Add(std::move(content), 1, 0);
    card->Children().Add(grid);
    return card;
}

} // namespace

// The order matters: the controls exist before BuildFrame takes them, and Show comes last because
// it writes to every one of them.
ReportingPage::ReportingPage(std::shared_ptr<Markup::ControlRegistry> controls)
    : GridListPage(std::move(controls), nullptr, false) {
    m_period = std::make_shared<SegmentedControl>();
    for (const auto period : vt::EnumValues<ReportPeriod>())
        m_period->Items().push_back(Report::Label(period));
    // Selects the second period before SelectionChanged has a handler, so this initial choice does
    // not raise PeriodChanged.
    m_period->SetSelectedIndex(1);
    auto toolbar = std::make_shared<Grid>();
    // One row of controls as tall as the list pages' filter strips.
    toolbar->SetRows({GridLength::Pixel(28)});
    // The empty star column pushes the 300 px period control to the right edge.
    toolbar->SetColumns({GridLength::Star(), GridLength::Pixel(300)});
    toolbar->Add(m_period, 0, 1);

    m_chart = std::make_shared<Charts::BarChart>();
    m_chart->SetSlotFill(0.72f);
    m_chart->SetBarRadius(2);
    m_chart->SetShowLegend(true);

    auto& columns = m_grid->Columns();
    const auto left = Gfx::TextAlign::Left;
    const auto right = Gfx::TextAlign::Right;
    columns.push_back(Shared::ListColumns::Text<ModuleReport>(
        "module", "Module", GridLength::Pixel(160), [](const ModuleReport& r) { return r.Module; }, left));
    columns.push_back(Shared::ListColumns::Text<ModuleReport>(
        "accepted", "Accepted", GridLength::Star(), [](const ModuleReport& r) { return Grouped(r.Accepted); },
        right));
    columns.push_back(Shared::ListColumns::Text<ModuleReport>(
        "delivered", "Delivered", GridLength::Star(),
        [](const ModuleReport& r) { return Grouped(r.Delivered); }, right));
    columns.push_back(Shared::ListColumns::Text<ModuleReport>(
        "bounced", "Bounced", GridLength::Star(), [](const ModuleReport& r) { return Grouped(r.Bounced); },
        right));
    // RateText and MedianText are passed as they are, so the cells read the same as any direct
    // call to these helpers.
    columns.push_back(
        Shared::ListColumns::Text<ModuleReport>("rate", "Bounce rate", GridLength::Star(), RateText, right));
    columns.push_back(Shared::ListColumns::Text<ModuleReport>("median", "Median latency", GridLength::Star(),
                                                              MedianText, right));

    m_empty = TextOf(TextRole::Lead);
    m_empty->SetIsVisible(false);

    auto charts = std::make_shared<Grid>();
    charts->SetColumns({GridLength::Star(), GridLength::Pixel(320)});
    charts->SetColumnSpacing(12);
    charts->Add(ChartCard("Accepted and bounced by module", m_chart), 0, 0);
    charts->Add(
        ChartCard(
            "Where the failures come from",
            TextOf(TextRole::Lead,
                   "Failure reasons are not classified yet. The message log's Failed filter lists every "
                   "failed message.")),
        0, 1);
    auto body = std::make_shared<Grid>();
    body->SetRows({GridLength::Pixel(260), GridLength::Auto(), GridLength::Star(), GridLength::Auto()});
    body->SetRowSpacing(12);
    body->Add(charts, 0, 0);
    body->Add(SectionLabel("By module"), 1, 0);
    // The table and the empty text share this row; Show makes exactly one of them visible.
    body->Add(m_grid, 2, 0);
    body->Add(m_empty, 2, 0);
    body->Add(
        TextOf(
            TextRole::Lead,
            "Bounce rate is bounced over accepted for the period, not over attempted. A module that queues "
            "a bad address twice appears twice."),
        3, 0);

    BuildFrame(body, toolbar);
    m_frame->HidePrimary();
    m_frame->PatternFrame()->CollapseUnfilled();

    m_period->SelectionChanged.Add([this](int32_t index) { PeriodChanged.Raise(index); });
    // Fills the header, foot and empty text before any report has arrived. The cast relies on the
    // segments' positions matching the ReportPeriod values, and max turns a negative index,
    // meaning no selection, into 0.
    Show(Report{.Period = static_cast<ReportPeriod>(std::max(0, m_period->SelectedIndex())), .Modules = {}});
}

// Replaces everything shown with the given report; nothing from the previous one is merged in.
void ReportingPage::Show(const Report& report) {
    m_report = report;
    m_frame->ShowHeader("Reporting", report.Subhead());
    m_frame->HidePrimary();
    const auto count = static_cast<int64_t>(report.Modules.size());
    m_foot->SetText(FootText(count));
    // Clearing first keeps the last report's rows from staying above the new ones; Refresh follows
    // once the list is complete.
    m_grid->Items().clear();
    for (const auto& row : report.Modules)
        m_grid->Items().push_back(MakeViewItem(row));
    m_grid->Refresh();
    std::vector<Charts::ChartPoint> accepted;
    std::vector<Charts::ChartPoint> bounced;
    for (const auto& row : report.Modules) {
        // Both series get one point per module in the same order, so equal positions in the two
        // belong to the same module. The name travels as the point's label and the first value
        // stays 0.
        accepted.push_back({0, static_cast<double>(row.Accepted), row.Module});
        bounced.push_back({0, static_cast<double>(row.Bounced), row.Module});
    }
    m_chart->Series() = {std::make_shared<Charts::ChartSeries>("Accepted", std::move(accepted)),
                         std::make_shared<Charts::ChartSeries>("Bounced", std::move(bounced))};
    m_chart->SetEntranceTime(0);
    m_empty->SetText("Nothing was accepted " + vt::text::ToLowerInvariant(Report::Label(report.Period)) +
                     ".");
    // Depends on the number of module rows, not on their figures: a module with 0 accepted still
    // shows the table.
    m_empty->SetIsVisible(count == 0);
    m_grid->SetIsVisible(count > 0);
}

// BounceRate gives a fraction or nothing. A fraction of 0.0314 is scaled to 3.14 and shown as
// "3.14%", with the culture's decimal separator; no rate shows a dash rather than a misleading
// zero.
std::string ReportingPage::RateText(const ModuleReport& row) {
    const auto rate = row.BounceRate();
    if (!rate) return "\u2014";
    return vt::ToString(*rate * 100, "0.00", vt::CultureInfo::CurrentCulture()) + "%";
}

// Drops the fraction of a millisecond instead of rounding, so 85.9 ms reads "85 ms"; a missing
// median shows a dash.
std::string ReportingPage::MedianText(const ModuleReport& row) {
    if (!row.MedianLatency) return "\u2014";
    return Grouped(static_cast<int64_t>(std::trunc(row.MedianLatency->TotalMilliseconds()))) + " ms";
}

// Only 1 takes the singular; 0 gives "0 modules sent in this period".
std::string ReportingPage::FootText(int64_t modules) {
    return Grouped(modules) + (modules == 1 ? " module" : " modules") + " sent in this period";
}

} // namespace Vantrel::Communications::Presentation::Reporting

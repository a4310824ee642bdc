/*
 * Builds its tiles, grids and tabs once in the constructor, and each refresh then only replaces
 * the texts, rows and feed lines inside them. A refresh gathers its data into locals, switches to
 * the frame dispatcher and only then touches controls. Layout places the children by hand and runs
 * again after a refresh or a tab change, since feed lines take their position from the live
 * panel's bounds. Tiles are matched by index between the constructor and the refresh, so their
 * order must change in both.
 */
#include "DataFactory/Presentation/Monitoring/MonitoringPage.h"

#include "DataFactory/Presentation/ScreenParts.h"

#include "Markup/Entity/GridRows.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::DataFactory::Presentation::Monitoring {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";
constexpr float Margin = 12;
constexpr float TileGap = 8;
// The step from one tile row to the next: caption and value end 44 below the row's top, and the
// other 28 is the gap.
constexpr float TileRowHeight = 72;
constexpr float LineHeight = 26;

// No decimals, with the current culture's grouping: 1234567 reads "1,234,567" in an English one.
std::string Number(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

// A null child gives an empty panel, as the live feed needs before its first lines arrive.
std::shared_ptr<Panel> Holding(const std::shared_ptr<UiElement>& child) {
    auto panel = std::make_shared<Panel>();
    if (child) panel->Children().Add(child);
    return panel;
}

// T can't be deduced from a lambda, so each call names it; it must be the record type the grid's
// rows are made from.
template <class T>
std::shared_ptr<DataGridColumn> Column(std::string id, std::string header, GridLength width, float minWidth,
                                       std::function<std::string(const T&)> cell) {
    return Markup::RecordColumn<T>(std::move(id), std::move(header), width, minWidth, std::move(cell));
}

std::shared_ptr<DataGrid> PlainGrid() {
    auto grid = std::make_shared<DataGrid>();
    grid->SetRowHeight(30);
    grid->SetCanFilter(false);
    grid->SetShowColumnChooser(false);
    return grid;
}

} // namespace

// Whole hours come from the total ticks, so days fold into them: one day, 2 h and 5 min is "26h
// 05m". Minutes() and Seconds() give only the remainder: 187 seconds is 3 whole minutes and 7
// left, "3m 07s". Fractions of a second are dropped.
std::string MonitoringPage::DurationText(const std::optional<vt::TimeSpan>& duration) {
    if (!duration) return Dash;
    const auto ticks = duration->Ticks();
    const auto hours = ticks / vt::TimeSpan::TicksPerHour;
    const auto minutes = ticks / vt::TimeSpan::TicksPerMinute;
    char text[48];
    if (hours >= 1)
        std::snprintf(text, sizeof text, "%lldh %02dm",
                      static_cast<long long>(std::min<int64_t>(hours, 2147483647)), duration->Minutes());
    else if (minutes >= 1)
        std::snprintf(text, sizeof text, "%lldm %02ds", static_cast<long long>(minutes), duration->Seconds());
    else
        std::snprintf(text, sizeof text, "%ds", duration->Seconds());
    return text;
}

MonitoringPage::MonitoringPage(std::shared_ptr<MonitoringService> service,
                               std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceWidthPage(std::move(service), std::move(dispatcher)) {
    static constexpr std::array<const char*, 5> Captions{"RUNS TODAY", "ROWS MOVED", "FAILURES", "SERVICES",
                                                         "DATASETS STALE"};
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        auto& tile = m_tiles[i];
        tile.Caption = std::make_shared<Label>(Captions[i]);
        tile.Caption->SetFontSize(11);
        tile.Caption->SetBold(true);
        tile.Value = std::make_shared<Label>("");
        tile.Value->SetFontSize(20);
        Children().Add(tile.Caption);
        Children().Add(tile.Value);
    }

    m_runs = PlainGrid();
    auto& runs = m_runs->Columns();
    // The one star column takes what the fixed columns, 570 together, leave over, but not less
    // than 150.
    runs.push_back(Column<RunSummary>("pipeline", "Pipeline", GridLength::Star(1.4f), 150,
                                      [](const auto& r) { return r.PipelineId; }));
    runs.push_back(Column<RunSummary>("trigger", "Trigger", GridLength::Pixel(130), 0,
                                      [](const auto& r) { return r.StartedBy; }));
    runs.push_back(Column<RunSummary>("state", "State", GridLength::Pixel(110), 0,
                                      [](const auto& r) { return std::string(vt::EnumName(r.State)); }));
    runs.push_back(Column<RunSummary>("started", "Started", GridLength::Pixel(130), 0,
                                      [](const auto& r) { return vt::ToString(r.Started, "dd MMM HH:mm"); }));
    runs.push_back(Column<RunSummary>("duration", "Duration", GridLength::Pixel(100), 0,
                                      [](const auto& r) { return DurationText(r.Duration()); }));
    runs.push_back(Column<RunSummary>("rows", "Rows", GridLength::Pixel(100), 0,
                                      [](const auto& r) { return Number(r.RowsMoved); }));

    m_freshness = PlainGrid();
    auto& fresh = m_freshness->Columns();
    fresh.push_back(Column<DataFreshness>("dataset", "Dataset", GridLength::Star(1.4f), 150,
                                          [](const auto& f) { return f.DatasetId; }));
    fresh.push_back(Column<DataFreshness>("age", "Age", GridLength::Pixel(110), 0,
                                          [](const auto& f) { return DurationText(f.Age); }));
    fresh.push_back(Column<DataFreshness>("cadence", "Cadence", GridLength::Pixel(110), 0,
                                          [](const auto& f) { return DurationText(f.Cadence); }));
    fresh.push_back(Column<DataFreshness>("verdict", "Freshness", GridLength::Pixel(110), 0,
                                          [](const auto& f) { return f.Verdict(); }));

    m_live = Holding(nullptr);
    m_agentText = TextOf(TextRole::Lead, "No agent activity in this window.");
    m_referralsText = TextOf(TextRole::Lead, "No referrals in this window.");
    m_tabs = std::make_shared<TabControl>();
    m_tabs->Tabs() = {std::make_shared<TabItem>("Live", m_live), std::make_shared<TabItem>("Runs", m_runs),
                      std::make_shared<TabItem>("Data", m_freshness),
                      std::make_shared<TabItem>("Agent", Holding(m_agentText)),
                      std::make_shared<TabItem>("Referrals", Holding(m_referralsText))};
    // Selected before the handler below is subscribed, so Layout isn't run from a half-built page.
    m_tabs->SetSelectedIndex(0);
    Children().Add(m_tabs);

    Keep(m_tabs->SelectionChanged.Subscribe([this](int32_t) { Layout(); }));
    // A row that carries no RunSummary raises nothing.
    Keep(m_runs->RowActivated.Subscribe([this](const ViewItem& item) {
        if (const auto* run = Markup::RecordOf<RunSummary>(item)) OpenRunRequested.Raise(*run);
    }));
}

vt::Task<> MonitoringPage::RefreshAsync(int32_t servicesReachable, int32_t servicesTotal,
                                        vt::CancellationToken cancellation) {
    // The coroutine's own reference keeps the service alive across the awaits.
    auto service = m_service;
    const auto strip = co_await service->StripAsync(servicesReachable, servicesTotal, cancellation);
    auto runs = co_await service->Reads()->RunsAsync(cancellation);
    const auto freshness = co_await service->Reads()->FreshnessAsync(cancellation);
    const auto live = co_await service->LiveAsync(cancellation);
    // Everything after this line changes controls, so it has to stay behind the switch; the reads
    // above may resume elsewhere.
    co_await FrameSwitchAwaitable(m_dispatcher);

    // Counted from the same rows the freshness grid gets, so the tile and the tab agree.
    int64_t stale = 0;
    for (const auto& row : freshness)
        if (row.IsStale()) ++stale;
    m_tiles[0].Value->SetText(std::to_string(strip.RunsToday));
    m_tiles[1].Value->SetText(Number(strip.RowsMoved));
    m_tiles[2].Value->SetText(std::to_string(strip.Failures));
    m_tiles[3].Value->SetText(std::to_string(strip.ServicesReachable) + "/" +
                              std::to_string(strip.ServicesTotal));
    m_tiles[4].Value->SetText(std::to_string(stale));

    std::vector<RunSummary> newest(runs.begin(), runs.end());
    // Newest first; stable, so runs with the same start keep the order the service gave them.
    std::stable_sort(newest.begin(), newest.end(),
                     [](const RunSummary& a, const RunSummary& b) { return a.Started > b.Started; });
    m_runs->Items().clear();
    for (const auto& run : newest)
        m_runs->Items().push_back(MakeViewItem(run));
    m_runs->Refresh();
    m_freshness->Items().clear();
    for (const auto& row : freshness)
        m_freshness->Items().push_back(MakeViewItem(row));
    m_freshness->Refresh();

    // m_lines is the only record of which children are feed lines, so they leave the panel before
    // it is cleared; otherwise old lines would stay on screen under the new ones.
    for (const auto& line : m_lines)
        m_live->Children().Remove(line.get());
    m_lines.clear();
    for (const auto& event : live) {
        auto line = TextOf(TextRole::Lead,
                           vt::ToString(event.At, "HH:mm") + "   " + event.Actor + "   " + event.Text);
        m_live->Children().Add(line);
        m_lines.push_back(std::move(line));
    }
    // The new lines have no place until this runs.
    Layout();
}

// The match is case-sensitive, and a miss leaves the selection alone. Layout is called here too,
// so it runs even when the tab was already selected.
bool MonitoringPage::ShowTab(const std::string& header) {
    const auto& tabs = m_tabs->Tabs();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->Header == header) {
            m_tabs->SetSelectedIndex(static_cast<int32_t>(i));
            Layout();
            return true;
        }
    return false;
}

void MonitoringPage::Layout() {
    const auto bounds = Bounds();
    const float left = bounds.Left;
    const float top = bounds.Top;
    const float inner = std::max(0.0f, bounds.Width() - 2 * Margin);
    // This width only picks the number of columns; the tiles are sized from the page's real
    // bounds.
    const float collapse = ArrangeWidth();
    const int perRow = collapse < 900 ? 3 : 5;
    // With bounds 1000 wide and five per row: inner is 976, less four gaps of 8, so each tile gets
    // 188.8.
    const float width = std::max(0.0f, (inner - (perRow - 1) * TileGap) / perRow);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const auto index = static_cast<int>(i);
        // With three per row, the fifth tile (index 4) lands in column 1 of row 1.
        const float x = left + Margin + (width + TileGap) * static_cast<float>(index % perRow);
        const float y = top + Margin + TileRowHeight * static_cast<float>(index / perRow);
        m_tiles[i].Caption->Place(Gfx::Rect::FromXYWH(x, y, width, 14));
        m_tiles[i].Value->Place(Gfx::Rect::FromXYWH(x, y + 18, width, 26));
    }
    // Rounds up: five tiles at three per row need (5 + 2) / 3 = 2 rows, which puts the tabs 156
    // below the top; at five per row it is 84.
    const int rows = (static_cast<int>(m_tiles.size()) + perRow - 1) / perRow;
    const float tabsTop = top + Margin + TileRowHeight * static_cast<float>(rows);
    // On a page too short for the tiles the tabs get zero height, not a negative one.
    m_tabs->Place(Gfx::Rect::FromLTRB(left, tabsTop, bounds.Right, std::max(tabsTop, bounds.Bottom)));
    // Must come before the live panel's bounds are read below, or the lines would follow its
    // previous position.
    m_tabs->Layout();

    const auto live = m_live->Bounds();
    float y = live.Top + Margin;
    for (const auto& line : m_lines) {
        line->Place(Gfx::Rect::FromXYWH(live.Left + Margin, y, std::max(0.0f, live.Width() - 2 * Margin),
                                        LineHeight));
        y += LineHeight;
    }
    // Placed from the page's own edges, not from the panels that hold them.
    for (const auto& text : {m_agentText, m_referralsText})
        text->Place(Gfx::Rect::FromXYWH(left + Margin, tabsTop + 46, inner, 22));
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Monitoring

/*
 * Assembles a list page from a grid, a foot strip and an optional filter strip, and words its
 * counts, foot line and empty states. The constructor makes the parts, FilterBy wires the filters,
 * and a BuildFrame call then places them in a frame. That frame must exist before the first
 * Layout, which uses it unchecked.
 */
#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Markup {

// The caller keeps the last breakpoint in applied, so widths that fall under the same breakpoint
// cause no further work on the frame.
void FollowWidth(MainViewFrame& frame, float width, std::string& applied) {
    const auto breakpoint = MainViewFrame::BreakpointFor(width);
    if (breakpoint == applied) return;
    applied = breakpoint;
    frame.ApplyBreakpoint(breakpoint);
}

// Only exactly 1 takes the singular: 0 gives "0 rows", and 1200 gives "1,200 rows" under a US
// English culture.
std::string CountOf(int64_t count, const std::string& one, const std::string& many) {
    if (count == 1) return "1 " + one;
    return vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " " + many;
}

// Absent and empty parts leave no stray separator: "3 rows", nothing and "1 ticked" give "3 rows ·
// 1 ticked".
std::string FootLine(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!part || part->empty()) continue;
        if (!joined.empty()) joined += " \u00b7 ";
        joined += *part;
    }
    return joined;
}

// A query comes before the page's own sentence, but one made of blanks counts as no query.
std::string EmptySentence(const std::string& plural, const std::string& query,
                          const std::optional<std::string>& whenEmpty, const std::string& fallback) {
    const auto trimmed = std::string(vt::text::Trim(query));
    if (!trimmed.empty()) return "No " + plural + " match \u201c" + trimmed + "\u201d.";
    if (whenEmpty && !whenEmpty->empty()) return *whenEmpty;
    return fallback;
}

void ShowEmptyBlade(MainViewFrame& frame, const std::string& hint, const std::optional<std::string>& badge) {
    frame.ShowBlade("Nothing selected", badge, hint);
    frame.ShowSections(std::vector<std::pair<std::string, std::string>>{});
    frame.ShowActions(std::vector<MainViewFrame::Command>{});
    frame.ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

GridListPage::GridListPage(std::shared_ptr<ControlRegistry> controls,
                           std::shared_ptr<FrameDispatcher> dispatcher, bool filterStrip)
    : m_dispatcher(std::move(dispatcher)), m_controls(std::move(controls)) {
    // The member is tested because the parameter has already been moved from.
    if (!m_controls) throw vt::ArgumentNullException("registry");
    SetRows({GridLength::Star()});
    SetColumns({GridLength::Star()});
    if (filterStrip) m_filters = std::make_shared<FilterStrip>();
    m_grid = std::make_shared<DataGrid>();
    m_foot = std::make_shared<FootStrip>();
    m_foot->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    m_foot->SetGrid(m_grid);
}

void GridListPage::FilterBy(std::vector<std::string> segments, const std::string& placeholder,
                            vt::Event<>& changed) {
    // BuildFrame takes the strip as it stands at that moment, so a strip first made here needs
    // this call to come before it.
    if (!m_filters) m_filters = std::make_shared<FilterStrip>();
    m_filters->Segments()->Items() = std::move(segments);
    m_filters->Segments()->SetSelectedIndex(0);
    // Connected after the index is set, so choosing the first segment raises nothing. The handlers
    // keep a reference to the event, which must outlive the strip.
    m_filters->Segments()->SelectionChanged.Add([&changed](int32_t) { changed.Raise(); });
    m_filters->Search()->SetPlaceholder(placeholder);
    m_filters->Search()->SearchRequested.Add([&changed](const std::string&) { changed.Raise(); });
}

void GridListPage::BuildFrame() {
    BuildFrame(m_grid, m_filters);
}

void GridListPage::BuildFrame(std::shared_ptr<UiElement> list, std::shared_ptr<UiElement> filter) {
    m_frame = MainViewFrame::Build(std::move(list), m_foot, std::move(filter), m_controls);
    if (auto bar = m_frame->BladeActions(); bar && m_wrapsActions) bar->SetWrap(true);
    Add(m_frame->Root(), 0, 0);
}

// The grid and the sentence share one cell; ShowEmptyText then shows one and hides the other.
void GridListPage::BuildFrameWithEmptyText(std::shared_ptr<UiElement> filter, std::string sentence) {
    auto list = std::make_shared<Grid>();
    m_empty = std::make_shared<TextBlock>(std::move(sentence));
    m_empty->SetFontSize(12.5f);
    list->Add(m_grid, 0, 0);
    list->Add(m_empty, 0, 0);
    BuildFrame(std::move(list), std::move(filter));
}

// Needs BuildFrameWithEmptyText to have run, since that is what creates the sentence's text block.
void GridListPage::ShowEmptyText(int64_t shownRows, const std::string& sentence) {
    m_empty->SetText(sentence);
    m_empty->SetIsVisible(shownRows == 0);
    m_grid->SetIsVisible(shownRows > 0);
}

void GridListPage::Update(float dt) {
    Grid::Update(dt);
    // A page nobody has read for yet waits for its first read; the watch still marks the showing.
    if (m_shownAgain.Update(*this) && m_reads > 0) ShownAgain.Raise();
}

void GridListPage::Layout() {
    // A collapse width above 0 takes the place of the page's real width when the breakpoint is
    // chosen.
    const float width = m_collapseWidth > 0 ? m_collapseWidth : Bounds().Width();
    FitWidth(width);
    FollowWidth(*m_frame, width, m_breakpoint);
    Grid::Layout();
    if (m_wrapsActions && m_frame->FitRows()) Grid::Layout();
}

} // namespace Vantrel::Markup

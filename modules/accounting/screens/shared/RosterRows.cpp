/*
 * Builds a roster page's filter strip and foot, empties its blade and lays out its frame. A
 * segment choice and a search both raise the same event without data, so its listener must read
 * the filter elsewhere.
 */
#include "Accounting/Presentation/RosterRows.h"

#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

namespace Vantrel::Accounting::Presentation {

std::shared_ptr<FilterStrip> RosterRows::Strip(std::vector<std::string> segments,
                                               const std::string& placeholder, vt::Event<>& changed) {
    auto strip = std::make_shared<FilterStrip>();
    strip->Segments()->Items() = std::move(segments);
    strip->Segments()->SetSelectedIndex(0);
    // The first segment is selected before this handler is attached, so that selection does not
    // raise the event. Both handlers hold changed by reference, so it must outlive the strip.
    strip->Segments()->SelectionChanged.Add([&changed](int32_t) { changed.Raise(); });
    strip->Search()->SetPlaceholder(placeholder);
    strip->Search()->SearchRequested.Add([&changed](const std::string&) { changed.Raise(); });
    return strip;
}

std::shared_ptr<FootStrip> RosterRows::Foot(const std::shared_ptr<DataGrid>& grid) {
    auto foot = std::make_shared<FootStrip>();
    foot->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    foot->SetShowDelete(false);
    if (grid) foot->SetGrid(grid);
    return foot;
}

void RosterRows::Blank(Markup::MainViewFrame& frame) {
    frame.ShowSections(std::vector<Markup::BladeSection>{});
    frame.ShowActions(std::vector<Markup::BladeAction>{}, std::nullopt);
    frame.ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

void RosterRows::Layout(Markup::MainViewFrame& frame, float collapseWidth, float width,
                        const std::function<void()>& layoutGrid) {
    // Widths of 0 and 900 give the breakpoint for 900; 1200 and 900 give the one for 1200.
    frame.PatternFrame()->ApplyBreakpoint(
        Markup::MainViewFrame::BreakpointFor(collapseWidth > 0 ? collapseWidth : width));
    layoutGrid();
    if (frame.FitRows()) layoutGrid();
}

} // namespace Vantrel::Accounting::Presentation

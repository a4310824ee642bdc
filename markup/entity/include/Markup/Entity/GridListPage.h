#pragma once

// A list page that draws its own columns rather than a view contract's: a filter strip over a data
// grid and its foot, beside a blade, in a main view frame filling the page's one cell; the frame
// follows the page's width (the module shell's collapse width when it gives one). The page gives the
// grid its columns and the strip its segments, then frames them (BuildFrame); its reads answer on the
// page's frame dispatcher. A page with a filter row of its own makes no strip and frames its own list
// element (the grid inside it) under that row. A page whose blade or header changes height with what it
// shows, its blade's actions wrapping, has the frame fit those rows to their content (SetWrapsActions).
// A page whose rows have been read tells whoever reads for it when a showing of it begins again
// (ShownAgain), so that it never shows what was changed since, by this program or elsewhere.

#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Markup/Entity/ShownAgainWatch.h"

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class GridListPage : public Grid, public ICollapseAware {
public:
    const std::shared_ptr<DataGrid>& GridView() const { return m_grid; }
    // None on a page with a filter row of its own.
    const std::shared_ptr<FilterStrip>& Filters() const { return m_filters; }
    const std::shared_ptr<FootStrip>& Foot() const { return m_foot; }
    const std::shared_ptr<MainViewFrame>& Frame() const { return m_frame; }
    // The sentence that takes the grid's place while it shows no row; none on a page framed without it.
    const std::shared_ptr<TextBlock>& EmptyText() const { return m_empty; }

    // The dispatcher the page's reads answer on, for a page built before its frame thread is known.
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;
    void Update(float dt) override;

    // Raised on the first frame of each showing (its rail row chosen after another page's, its module
    // mounted again) once a read of the page has started: the rows it shows were read before this
    // showing, and whoever reads for the page reads them again.
    vt::Event<> ShownAgain;

    // Of reads that overlap only the last one started shows its answer: a read takes a ticket as it
    // starts, and an answer whose ticket is no longer the latest arrived late and is dropped.
    // Public so that whoever reads for the page, its module included, keeps to the same rule.
    uint64_t StartRead() { return ++m_reads; }
    bool IsLatestRead(uint64_t ticket) const { return ticket == m_reads; }

protected:
    // The page's frame is built with the host's control registry (none is an ArgumentNullException
    // naming "registry").
    GridListPage(std::shared_ptr<ControlRegistry> controls, std::shared_ptr<FrameDispatcher> dispatcher,
                 bool filterStrip = true);

    // Frames the grid, its foot and the strip, and puts the frame in the page's cell.
    void BuildFrame();
    // The same with the page's own list element and filter row.
    void BuildFrame(std::shared_ptr<UiElement> list, std::shared_ptr<UiElement> filter);
    // The same with the page's own filter row, the grid sharing its cell with the sentence that takes
    // its place while it shows no row (ShowEmptyText).
    void BuildFrameWithEmptyText(std::shared_ptr<UiElement> filter, std::string sentence = {});
    // The grid while it has rows to show; otherwise the sentence in its place.
    void ShowEmptyText(int64_t shownRows, const std::string& sentence);
    // The strip's segments (the first chosen) and its search box's placeholder: choosing a segment or
    // asking for a search raises `changed`.
    void FilterBy(std::vector<std::string> segments, const std::string& placeholder, vt::Event<>& changed);
    // Before BuildFrame: whether the blade's action bar wraps its commands onto further rows rather
    // than moving them into an overflow menu, so that every action of a record stays in sight. The
    // frame's header and blade rows then follow their content at each layout, the page laying out
    // again when they changed.
    void SetWrapsActions(bool value) { m_wrapsActions = value; }
    // Before the frame follows the width: what the page shows only from some width.
    virtual void FitWidth(float) {}
    const std::shared_ptr<FrameDispatcher>& Dispatcher() const { return m_dispatcher; }
    // Held as long as the page.
    void Keep(vt::Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }

    std::shared_ptr<FilterStrip> m_filters;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<MainViewFrame> m_frame;

private:
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<ControlRegistry> m_controls;
    std::shared_ptr<TextBlock> m_empty;
    float m_collapseWidth = 0;
    bool m_wrapsActions = false;
    uint64_t m_reads = 0;
    ShownAgainWatch m_shownAgain;
    std::string m_breakpoint;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::Markup

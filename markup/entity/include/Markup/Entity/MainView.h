#pragma once

// The list page kit every contract-driven entity list is built from: a data grid with one column per
// contract column, the filter strip (kind switch and search) above it, the foot strip (ticks, set
// actions, delete, foot action) below it, and the frame around them with its header and the blade of
// the selected row. The page calls Show with all its rows after each reload; the view filters them by
// kind and search text, refills the grid, recomputes the counts and foot texts and rebinds the blade.
// On every layout it applies the breakpoint for its width and drops the columns that do not fit.

#include "Markup/Entity/BladeComponentFactory.h"
#include "Markup/Entity/IMainViewRecords.h"
#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/MainViewFrame.h"

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/ModuleShell.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class ControlRegistry;

class MainView : public Grid, public ICollapseAware {
public:
    using Row = ViewItem;
    using Rows = std::vector<ViewItem>;
    using FigureFunction = std::function<std::shared_ptr<UiElement>(const Row&)>;

    // A null contract, records or registry is an ArgumentNullException naming it.
    MainView(std::shared_ptr<const MainViewContract> contract, std::shared_ptr<IMainViewRecords> records,
             std::shared_ptr<ControlRegistry> registry);

    const MainViewContract& Contract() const { return *m_contract; }
    // The records adapter the view reads its rows through.
    IMainViewRecords& Records() const { return *m_records; }
    const Rows& Source() const { return m_source; }
    const std::shared_ptr<MainViewFrame>& Frame() const { return m_frame; }
    const std::shared_ptr<DataGrid>& List() const { return m_list; }
    const std::shared_ptr<FootStrip>& Foot() const { return m_foot; }
    const std::shared_ptr<FilterStrip>& Strip() const { return m_strip; }
    const std::shared_ptr<IBladeComponentFactory>& Components() const { return m_components; }
    void SetComponents(std::shared_ptr<IBladeComponentFactory> value);
    const FigureFunction& BladeFigure() const { return m_bladeFigure; }
    void SetBladeFigure(FigureFunction value);
    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    const std::string& SourceCount() const { return m_sourceCount; }
    const std::string& Counts() const { return m_counts; }
    const std::string& FootLine() const { return m_footLine; }
    Rows Ticked() const { return m_list->TickedItems(); }
    Row Selected() const { return m_list->SelectedItem(); }
    // The contract's sentences, then one for each component section this host cannot draw.
    std::vector<std::string> NotDrawn() const;
    // The contract's problems, the columns whose key the records adapter does not know, then the frame's.
    std::vector<std::string> Problems() const;
    // The cells the contract names (its columns' keys, then its blade fields' keys) that the records
    // adapter does not know, each once, in the contract's order.
    std::vector<std::string> UnreadCells() const;
    std::vector<std::string> VisibleColumns() const;

    // Raised with a set action's slug or "delete", and the ticked rows.
    vt::Event<std::string, Rows> BulkInvoked;
    vt::Event<Rows> FootActionInvoked;

    void Show(Rows rows);
    void BindBlade();
    void InvalidateLayout();
    // Shows the kept columns and, in the order of their From widths, every other column whose floor
    // still fits this list width, the shown columns shrinking alike to as little as ShrinkShare of their
    // floors; the first that does not fit ends the row of columns.
    // With ScrollsSideways, no column is dropped: those that do not fit keep their floors and the list
    // scrolls sideways to them.
    static constexpr float ShrinkShare = 0.9f;
    void ApplyColumnWidths(float width);
    // A column's floor, widened to hold its header whole beside the sort and filter marks.
    float HeaderFloor(size_t column) const;
    bool ScrollsSideways() const { return m_scrollsSideways; }
    void SetScrollsSideways(bool value);
    static std::string Slug(std::string_view text) { return MainViewContract::Slug(text); }
    static std::string SectionLabel(std::string_view label, int64_t n, const std::function<std::string(const std::string&)>& cell);

    void Layout() override;

private:
    std::optional<std::string> CellOf(const Row& row, const std::string& key);
    std::optional<BladeSection> SectionFor(const Row& row, const MainViewSection& section);
    BladeAction ActionFor(const Row& row, const MainViewAction& action);

    std::shared_ptr<const MainViewContract> m_contract;
    std::shared_ptr<IMainViewRecords> m_records;
    Rows m_source;
    Rows m_shown;
    std::shared_ptr<DataGrid> m_list;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<FilterStrip> m_strip;
    std::shared_ptr<MainViewFrame> m_frame;
    std::shared_ptr<IBladeComponentFactory> m_components;
    FigureFunction m_bladeFigure;
    float m_collapseWidth = 0;
    bool m_scrollsSideways = false;
    std::string m_sourceCount = "0";
    std::string m_counts;
    std::string m_footLine;
    // Column keys the adapter does not know: their cells draw empty instead of asking it.
    std::vector<std::string> m_unknownKeys;
    std::vector<std::string> m_keyProblems;
};

} // namespace Vantrel::Markup

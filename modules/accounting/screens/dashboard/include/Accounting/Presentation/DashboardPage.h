#pragma once

// The accounting module's landing page: four balance tiles, a warning while an entry is out of
// balance, the items that need attention under a filter, net cash flow by month and recent activity.
// A book that could not be read shows why and offers to try again; a book without a chart of
// accounts shows only the way to set one up from a sample ledger, not empty figures.

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/ShownAgainWatch.h"
#include "Accounting/Presentation/Tile.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/SplitButton.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class DashboardPage final : public Panel {
public:
    DashboardPage(std::shared_ptr<IAccountingNavigator> navigator,
                  std::shared_ptr<IAccountingHostServices> host);

    vt::Event<> RetryRequested;
    vt::Event<AccountingPeriod> PeriodChanged;
    // The navigation a click started, for the module to watch.
    vt::Event<vt::Task<>> Working;
    // "New invoice" in the header: the same as the rail's action.
    vt::Event<> NewInvoiceRequested;
    // A showing of the page begins (after another page or module was shown, or the first) while it holds
    // figures read before: the module reads the book again, so they take in what was recorded meanwhile.
    vt::Event<> ShownAgain;

    float CollapseWidth() const { return m_collapseWidth; }
    void SetCollapseWidth(float value) { m_collapseWidth = value; }
    // The width the page decides its arrangement by: the collapse width when set, else its own.
    float Tier() const;
    int32_t TilesAcross() const;
    bool ShowsEmptyState() const { return m_snapshot && !m_snapshot->Book.HasChart; }

    void Show(const DashboardSnapshot& snapshot);
    void SetPeriods(const vt::ReadOnlyList<AccountingPeriod>& periods);
    void ShowNetIncome(const ProfitAndLoss& profitAndLoss);
    void ShowUnreadable(const std::string& message);
    vt::Task<NavigationOutcome> Go(AccountingModuleId module, std::optional<std::string> recordKey);

    const std::optional<DashboardSnapshot>& Snapshot() const { return m_snapshot; }
    const std::array<std::shared_ptr<Tile>, 4>& Tiles() const { return m_tiles; }
    const std::shared_ptr<TextBlock>& BookLine() const { return m_bookLine; }
    const std::shared_ptr<ComboBox>& Periods() const { return m_periods; }
    const std::shared_ptr<SplitButton>& NewInvoice() const { return m_newInvoice; }
    const std::shared_ptr<InfoBar>& Warning() const { return m_warning; }
    const std::shared_ptr<Button>& OpenEntry() const { return m_openEntry; }
    const std::shared_ptr<SegmentedControl>& Filter() const { return m_filter; }
    const std::shared_ptr<Charts::BarChart>& Trend() const { return m_trend; }
    const std::shared_ptr<TextBlock>& Range() const { return m_range; }
    const std::shared_ptr<DataGrid>& Activity() const { return m_activity; }
    const std::shared_ptr<Button>& SampleLedger() const { return m_sample; }
    const std::shared_ptr<TextBlock>& UnreadableDetail() const { return m_unreadableDetail; }
    const std::shared_ptr<Button>& Retry() const { return m_retry; }
    const std::vector<std::shared_ptr<Button>>& AttentionRows() const { return m_attentionRows; }
    // Takes the last row's place when not every attention row fits: "and N more", which lists the rest
    // of those rows (and only them) in place, the page growing to hold them.
    const std::shared_ptr<Button>& MoreAttention() const { return m_more; }
    // Every attention row shows, "and N more" having been chosen; a change of filter folds them again.
    bool AttentionExpanded() const { return m_expanded; }
    // How far the page is scrolled, and how far it can be: a window too short for its blocks at their
    // least useful heights scrolls the page rather than squeezing them out of reach.
    float ScrollOffset() const { return m_offset; }
    float MaxScrollOffset() const { return m_maxOffset; }
    using Panel::OnScroll;
    bool OnScroll(float dy, float dx) override;
    bool ClipsChildren() const override { return true; }
    // What is scrolled above or below the page is not drawn over the window around it.
    void Draw(Gfx::Canvas& canvas) override;
    // What each figure counts, said beside it: the net-income tile is earned less incurred, the trend's
    // bars cash in less cash out, so the two need not agree.
    static constexpr const char* NetIncomeBasis = " \u00b7 accrual basis";
    static constexpr const char* TrendBasis = " \u00b7 cash in less cash out";

    void Layout() override;
    void Update(float dt) override;

private:
    void BindTile(Tile& tile, const std::string& label, const vt::Decimal& amount,
                  const std::string& caption);
    void ApplyFilter();
    void Navigate(AccountingModuleId module, std::optional<std::string> recordKey);
    void NavigateTo(const std::string& module, const std::string& recordKey);
    float LayoutAttention(float x, float y, float width, float height);
    float LayoutTrend(float x, float y, float width, float height);
    // The attention block's height for that many rows under its filter.
    static float AttentionHeight(size_t rows);
    static constexpr size_t MinAttentionRows = 4;
    static constexpr float MinTrendHeight = 188;
    static constexpr float MinActivityHeight = 160;
    static constexpr float ScrollStep = 48;

    std::shared_ptr<IAccountingNavigator> m_navigator;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::optional<DashboardSnapshot> m_snapshot;
    std::optional<std::string> m_unreadable;
    vt::ReadOnlyList<AttentionItem> m_filtered;
    bool m_suppress = false;
    float m_collapseWidth = 0;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_bookLine;
    std::array<std::shared_ptr<Tile>, 4> m_tiles;
    std::shared_ptr<ComboBox> m_periods;
    std::shared_ptr<SplitButton> m_newInvoice;
    std::shared_ptr<InfoBar> m_warning;
    std::shared_ptr<Button> m_openEntry;
    std::shared_ptr<SegmentedControl> m_filter;
    std::shared_ptr<Charts::BarChart> m_trend;
    std::shared_ptr<TextBlock> m_range;
    std::shared_ptr<DataGrid> m_activity;
    std::shared_ptr<Button> m_sample;
    std::shared_ptr<TextBlock> m_unreadableHeading;
    std::shared_ptr<TextBlock> m_unreadableDetail;
    std::shared_ptr<Button> m_retry;
    std::vector<std::shared_ptr<Button>> m_attentionRows;
    std::shared_ptr<Button> m_more;
    size_t m_firstHidden = 0;
    bool m_expanded = false;
    float m_offset = 0;
    float m_maxOffset = 0;
    Markup::ShownAgainWatch m_shownAgain;
};

} // namespace Vantrel::Accounting::Presentation

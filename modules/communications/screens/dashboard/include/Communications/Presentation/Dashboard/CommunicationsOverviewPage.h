#pragma once

// The communications landing page: the period's counters as tiles, a warning while a channel is
// paused, what needs attention, accepted messages by channel, each sending module's usage and the
// latest messages. It shows one overview at a time and raises events; the module loads the data.

#include "Communications/Application/Channels/Channel.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Presentation/Shared/AttentionRow.h"
#include "Communications/Presentation/Shared/CommunicationsMetrics.h"
#include "Communications/Presentation/Shared/Tile.h"
#include "Markup/Entity/ShellWidthPage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FactsGrid.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Communications::Presentation::Dashboard {

class OverviewPage final : public Markup::ShellWidthPage<Panel> {
public:
    using Overview = Application::Dashboard::Overview;
    using Message = Application::Messages::Message;

    OverviewPage();

    using Channel = Application::Channels::Channel;

    void Show(const Overview& overview);
    // The channels the chart's series are named and coloured by, in the roster's order; the chart is
    // drawn again with them.
    void ShowChannels(const std::vector<Channel>& channels);
    static std::string Subhead(const Overview& overview);
    // The chart's bars: one series per channel with a point per bucket (zero where the channel sent
    // nothing), named by the channel's name and ordered and coloured by its place among `channels`, so
    // that a channel keeps its colour whatever the period; a channel not among them follows by its id.
    // With no messages one empty-valued series keeps the buckets' labels under the slots.
    static std::vector<std::shared_ptr<Charts::ChartSeries>>
    ChartSeriesOf(const Overview& overview, const std::vector<Channel>& channels = {});

    vt::Event<> ComposeRequested;
    vt::Event<std::string> NavigateRequested;
    vt::Event<Message> MessageOpened;
    vt::Event<int32_t> PeriodChanged;

    const Overview& Current() const { return m_overview; }
    bool HasAttention() const { return !m_rows.empty(); }
    const std::vector<std::shared_ptr<Shared::Tile>>& Tiles() const { return m_tiles; }
    const std::vector<std::shared_ptr<Shared::AttentionRow>>& AttentionRows() const { return m_rows; }
    const std::shared_ptr<SegmentedControl>& Period() const { return m_period; }
    const std::shared_ptr<TextBlock>& SubheadText() const { return m_subhead; }
    const std::shared_ptr<InfoBar>& PausedBar() const { return m_paused; }
    const std::shared_ptr<Card>& AttentionCard() const { return m_attention; }
    const std::shared_ptr<Card>& ModulesCard() const { return m_modules; }
    const std::shared_ptr<FactsGrid>& ModuleFacts() const { return m_facts; }
    const std::shared_ptr<Charts::BarChart>& Chart() const { return m_chart; }
    const std::shared_ptr<DataGrid>& Latest() const { return m_latest; }

    void Layout() override;

private:
    void ChartBlock(float x, float& y, float w, float remaining);
    void LatestBlock(float x, float& y, float w);
    void ModulesBlock(float& y, float w, float x, float deciding, float height);

    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_subhead;
    std::shared_ptr<SegmentedControl> m_period;
    std::shared_ptr<Button> m_compose;
    std::shared_ptr<InfoBar> m_paused;
    std::shared_ptr<Button> m_channels;
    std::vector<std::shared_ptr<Shared::Tile>> m_tiles;
    std::shared_ptr<Charts::BarChart> m_chart;
    std::shared_ptr<TextBlock> m_chartLabel;
    std::shared_ptr<DataGrid> m_latest;
    std::shared_ptr<Button> m_openLog;
    std::shared_ptr<Card> m_attention;
    std::shared_ptr<Grid> m_attentionGrid;
    std::vector<std::shared_ptr<Shared::AttentionRow>> m_rows;
    std::vector<vt::Subscription> m_rowSubscriptions;
    std::shared_ptr<Card> m_modules;
    std::shared_ptr<FactsGrid> m_facts;
    Overview m_overview;
    std::vector<Channel> m_channelList;
    bool m_clearingLatest = false;
};

} // namespace Vantrel::Communications::Presentation::Dashboard

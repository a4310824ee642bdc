#pragma once

// The "Monitoring" destination: today's five figures above the tabs of the live feed, the runs, the
// datasets' freshness and two tabs with nothing to show yet. It reads through the monitoring service
// and raises an event when a run is opened; the module's controller answers it.

#include "DataFactory/Application/MonitoringService.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"

#include "vt/event.h"
#include "vt/task.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Monitoring {

using Application::RunSummary;

class MonitoringPage final : public Markup::ServiceWidthPage<Application::MonitoringService, Panel> {
public:
    struct Tile {
        std::shared_ptr<Label> Caption;
        std::shared_ptr<Label> Value;
    };

    explicit MonitoringPage(std::shared_ptr<Application::MonitoringService> service,
                            std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<RunSummary> OpenRunRequested;

    // Reads everything first, so a failed read leaves the page as it was.
    vt::Task<> RefreshAsync(int32_t servicesReachable, int32_t servicesTotal,
                            vt::CancellationToken cancellation = {});
    // Selects the first tab with exactly this header; false when there is none.
    bool ShowTab(const std::string& header);

    // "—", "42s", "3m 07s" or "26h 05m".
    static std::string DurationText(const std::optional<vt::TimeSpan>& duration);

    const std::array<Tile, 5>& Tiles() const { return m_tiles; }
    const std::shared_ptr<TabControl>& Tabs() const { return m_tabs; }
    const std::shared_ptr<DataGrid>& RunsGrid() const { return m_runs; }
    const std::shared_ptr<DataGrid>& FreshnessGrid() const { return m_freshness; }
    const std::shared_ptr<Panel>& LivePanel() const { return m_live; }
    const std::vector<std::shared_ptr<TextBlock>>& LiveLines() const { return m_lines; }
    const std::shared_ptr<TextBlock>& AgentText() const { return m_agentText; }
    const std::shared_ptr<TextBlock>& ReferralsText() const { return m_referralsText; }

    void Layout() override;

private:
    std::array<Tile, 5> m_tiles;
    std::shared_ptr<TabControl> m_tabs;
    std::shared_ptr<Panel> m_live;
    std::shared_ptr<DataGrid> m_runs;
    std::shared_ptr<DataGrid> m_freshness;
    std::shared_ptr<TextBlock> m_agentText;
    std::shared_ptr<TextBlock> m_referralsText;
    std::vector<std::shared_ptr<TextBlock>> m_lines;
};

} // namespace Vantrel::DataFactory::Presentation::Monitoring

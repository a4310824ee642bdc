#pragma once

// The "Home" destination: four figure cards, the alerts that need attention, the latest runs and the
// triggers that fire next. A storm of firing alerts would push everything else off the page, so it
// shows the first few as bars and a link to the rest on the Alerts page.

#include "DataFactory/Application/HomeService.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Home {

class HomePage final : public Markup::ServiceWidthPage<Application::HomeService, Panel> {
public:
    // Firing alerts shown as bars; the rest are counted in the link to the Alerts page.
    static constexpr size_t AttentionShown = 5;

    struct CardSlot {
        std::shared_ptr<TextBlock> Label;
        std::shared_ptr<TextBlock> Value;
        std::shared_ptr<TextBlock> Note;
    };

    explicit HomePage(std::shared_ptr<Application::HomeService> service,
                      std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    // The id of a clicked recent run.
    vt::Event<std::string> OpenRunRequested;
    vt::Event<> AllRunsRequested;
    // The link under the capped alert bars.
    vt::Event<> AllAlertsRequested;

    // Reads the snapshot first, so a failed read leaves the page as it was.
    vt::Task<> RefreshAsync(int32_t servicesReachable, int32_t servicesTotal,
                            vt::CancellationToken cancellation = {});

    // "sales-ledger-daily   Succeeded   03 Jan 14:05   2m 05s".
    static std::string RunLine(const Application::RunSummary& run);

    const std::array<CardSlot, 4>& Cards() const { return m_cards; }
    const std::shared_ptr<TextBlock>& AttentionHeading() const { return m_attentionHeading; }
    const std::shared_ptr<TextBlock>& RecentHeading() const { return m_recentHeading; }
    const std::shared_ptr<TextBlock>& UpcomingHeading() const { return m_upcomingHeading; }
    const std::shared_ptr<Button>& AllRunsButton() const { return m_allRuns; }
    const std::shared_ptr<HyperlinkButton>& MoreAlertsLink() const { return m_moreAlerts; }
    const std::vector<std::shared_ptr<Button>>& RunRows() const { return m_runRows; }
    const std::vector<std::shared_ptr<TextBlock>>& UpcomingLines() const { return m_upcomingLines; }
    const std::vector<std::shared_ptr<InfoBar>>& AttentionBars() const { return m_bars; }

    void Layout() override;

private:
    void Show(const Application::HomeSnapshot& snapshot);

    std::array<CardSlot, 4> m_cards;
    std::shared_ptr<TextBlock> m_attentionHeading;
    std::shared_ptr<TextBlock> m_recentHeading;
    std::shared_ptr<TextBlock> m_upcomingHeading;
    std::shared_ptr<Button> m_allRuns;
    std::shared_ptr<HyperlinkButton> m_moreAlerts;
    std::vector<std::shared_ptr<Button>> m_runRows;
    std::vector<std::shared_ptr<TextBlock>> m_upcomingLines;
    std::vector<std::shared_ptr<InfoBar>> m_bars;
};

} // namespace Vantrel::DataFactory::Presentation::Home

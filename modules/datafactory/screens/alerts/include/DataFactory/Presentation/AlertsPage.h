/*
 * Declares a page that is itself a grid and holds a filter strip, a data grid, a foot strip and a
 * frame. Filter and selection events carry no data, so a listener asks the page for its state,
 * while the two request events hand over the alert they concern.
 */
#pragma once

// The "Alerts" destination: the firing, acknowledged or all alerts, and a blade that says why the
// selected one fired, with its acknowledgement and a way to its target.

#include "DataFactory/Application/AlertService.h"
#include "Entity/MainViewFrame.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Alerts {

using Application::Alert;

class AlertsPage final : public Grid, public ICollapseAware {
public:
    // The dispatcher may be left out; the service has no default.
    explicit AlertsPage(std::shared_ptr<Application::AlertService> service,
                        std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<> SelectionChanged;
    vt::Event<Alert> AcknowledgeRequested;
    vt::Event<Alert> OpenTargetRequested;

    Application::AlertFilter CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    void ShowSelection();
    bool SelectById(const std::string& id);

    const std::shared_ptr<DataGrid>& GridView() const { return m_grid; }
    const std::shared_ptr<FilterStrip>& Filters() const { return m_filters; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }

    // "1 alert", "1,204 alerts".
    static std::string CountText(int64_t count);

    float CollapseWidth() const override { return m_collapseWidth; }
    // Stores the width and does not lay the page out by itself.
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    std::shared_ptr<Application::AlertService> m_service;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<FilterStrip> m_filters;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    std::vector<Alert> m_alerts;
    float m_collapseWidth = 0;
    std::string m_breakpoint;
    // Declared last, so destroyed first: the subscriptions go while the controls and the service
    // above them still exist.
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Alerts

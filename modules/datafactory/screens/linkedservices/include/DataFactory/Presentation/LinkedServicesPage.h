#pragma once

// The "Linked services" destination: the grid of services with their health, and a blade with the
// selected one's facts, what uses it and its test. Endpoints that look as if they carry a credential
// are never shown.

#include "DataFactory/Application/LinkedServiceService.h"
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
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::LinkedServices {

using Application::LinkedServiceSummary;

class LinkedServicesPage final : public Grid, public ICollapseAware {
public:
    explicit LinkedServicesPage(std::shared_ptr<Application::LinkedServiceService> service,
                                std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> SelectionChanged;
    vt::Event<> TestAllRequested;
    vt::Event<std::string> TestOneRequested;

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    vt::Task<> BindDetailAsync(vt::CancellationToken cancellation = {});
    bool SelectById(const std::string& id);

    const std::shared_ptr<DataGrid>& GridView() const { return m_grid; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }

    // "1 service", "12 services".
    static std::string CountText(int64_t count);

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    void ShowBlade(const LinkedServiceSummary* summary,
                   const std::optional<Application::LinkedServiceDetail>& detail);
    std::optional<LinkedServiceSummary> Selected() const;
    void ShowHeader();

    std::shared_ptr<Application::LinkedServiceService> m_service;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<FilterStrip> m_filters;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    float m_collapseWidth = 0;
    std::string m_breakpoint;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::LinkedServices

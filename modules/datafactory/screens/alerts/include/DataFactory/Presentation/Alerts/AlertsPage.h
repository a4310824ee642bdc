#pragma once

// The "Alerts" destination: the firing, acknowledged or all alerts, and a blade that says why the
// selected one fired, with its acknowledgement and a way to its target.

#include "DataFactory/Application/AlertService.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>

namespace Vantrel::DataFactory::Presentation::Alerts {

using Application::Alert;

class AlertsPage final : public Markup::ServiceGridPage<Application::AlertService, Alert> {
public:
    AlertsPage(std::shared_ptr<Application::AlertService> service,
               std::shared_ptr<Markup::ControlRegistry> controls,
               std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<Alert> AcknowledgeRequested;
    vt::Event<Alert> OpenTargetRequested;

    Application::AlertFilter CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    void ShowSelection();

    // "1 alert", "1,204 alerts".
    static std::string CountText(int64_t count);
};

} // namespace Vantrel::DataFactory::Presentation::Alerts

#pragma once

// The "Linked services" destination: the grid of services with their health, and a blade with the
// selected one's facts, what uses it and its test. Endpoints that look as if they carry a credential
// are never shown.

#include "DataFactory/Application/LinkedServiceService.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Presentation::LinkedServices {

using Application::LinkedServiceSummary;

class LinkedServicesPage final
    : public Markup::ServiceGridPage<Application::LinkedServiceService, LinkedServiceSummary> {
public:
    LinkedServicesPage(std::shared_ptr<Application::LinkedServiceService> service,
                       std::shared_ptr<Markup::ControlRegistry> controls,
                       std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> TestAllRequested;
    vt::Event<std::string> TestOneRequested;

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});

    // "1 service", "12 services".
    static std::string CountText(int64_t count);

private:
    void ShowBlade(const LinkedServiceSummary* summary,
                   const std::optional<Application::LinkedServiceDetail>& detail);
    void ShowNothingSelected() override;
    vt::Task<> ShowDetailAsync(LinkedServiceSummary summary, vt::CancellationToken cancellation) override;
    void ShowHeader();
};

} // namespace Vantrel::DataFactory::Presentation::LinkedServices

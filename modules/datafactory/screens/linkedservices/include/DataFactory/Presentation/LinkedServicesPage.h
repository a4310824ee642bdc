#pragma once

// The "Linked services" destination: the grid of services with their health, and a blade with the
// selected one's facts, what uses it and its test. Endpoints that look as if they carry a credential
// are never shown.

#include "DataFactory/Application/LinkedServiceService.h"
#include "Markup/Entity/GridListPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::LinkedServices {

using Application::LinkedServiceSummary;

class LinkedServicesPage final : public Markup::GridListPage {
public:
    LinkedServicesPage(std::shared_ptr<Application::LinkedServiceService> service,
                       std::shared_ptr<Markup::ControlRegistry> controls,
                       std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> SelectionChanged;
    vt::Event<> TestAllRequested;
    vt::Event<std::string> TestOneRequested;

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    vt::Task<> BindDetailAsync(vt::CancellationToken cancellation = {});
    bool SelectById(const std::string& id);

    // "1 service", "12 services".
    static std::string CountText(int64_t count);

private:
    void ShowBlade(const LinkedServiceSummary* summary,
                   const std::optional<Application::LinkedServiceDetail>& detail);
    std::optional<LinkedServiceSummary> Selected() const;
    void ShowHeader();

    std::shared_ptr<Application::LinkedServiceService> m_service;
};

} // namespace Vantrel::DataFactory::LinkedServices

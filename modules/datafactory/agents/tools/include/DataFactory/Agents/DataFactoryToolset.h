#pragma once

// The data factory's tools for chat agents: pipelines, their runs, alerts, starting a run and testing
// a linked service. A linked service's credentials never reach the model: the reason a test failed is
// passed on with any secret in it blanked out.

#include "Chat/Runtime/Agents/IAgentToolSource.h"
#include "DataFactory/Application/AlertService.h"
#include "DataFactory/Application/IAlertCommands.h"
#include "DataFactory/Application/IRunStarter.h"
#include "DataFactory/Application/LinkedServiceService.h"
#include "DataFactory/Application/MonitoringService.h"
#include "DataFactory/Application/PipelineService.h"

#include "vt/services.h"

#include <memory>
#include <mutex>

namespace Vantrel::DataFactory::Agents {

struct DataFactoryPorts {
    std::shared_ptr<Application::PipelineService> Pipelines;
    std::shared_ptr<Application::MonitoringService> Monitoring;
    std::shared_ptr<Application::AlertService> Alerts;
    std::shared_ptr<Application::IAlertCommands> AlertCommands;
    std::shared_ptr<Application::LinkedServiceService> LinkedServices;
    std::shared_ptr<Application::IRunStarter> Runs;
};

class DataFactoryToolset final : public Chat::IAgentToolSource {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Agents.DataFactoryToolset";

    explicit DataFactoryToolset(DataFactoryPorts ports);

    std::string ModuleId() const override { return "datafactory"; }
    std::string Scope() const override { return "data pipelines, their runs, alerts and linked services"; }
    bool Available() const override { return true; }
    const std::vector<Chat::AgentToolDescriptor>& Tools() const override;

    static std::string Row(const Application::PipelineSummary& pipeline);
    static std::string Row(const Application::RunSummary& run);
    // Credentials in a text (user:password@ in an address, password=..., key=..., token=...) blanked.
    static std::string Redacted(const std::string& text);

private:
    std::shared_ptr<const DataFactoryPorts> m_ports;
    mutable std::once_flag m_built;
    mutable std::vector<Chat::AgentToolDescriptor> m_tools;
};

vt::ServiceCollection& AddDataFactoryAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::DataFactory::Agents

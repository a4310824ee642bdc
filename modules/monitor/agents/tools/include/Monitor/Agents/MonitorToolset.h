#pragma once

// The monitor's tools for chat agents: the open fault groups, one group's occurrences, the overview's
// counts, and acknowledging or resolving a group.

#include "Chat/Runtime/Agents/IAgentToolSource.h"
#include "Monitor/Application/IFaultCommands.h"
#include "Monitor/Application/IFaultStoreReads.h"

#include "vt/clock.h"
#include "vt/services.h"

#include <memory>
#include <mutex>

namespace Vantrel::Monitor::Agents {

struct MonitorPorts {
    std::shared_ptr<Application::IFaultStoreReads> Reads;
    std::shared_ptr<Application::IFaultCommands> Commands;
    std::shared_ptr<const vt::TimeProvider> Clock;
};

class MonitorToolset final : public Chat::IAgentToolSource {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.Agents.MonitorToolset";

    explicit MonitorToolset(MonitorPorts ports);

    std::string ModuleId() const override { return "monitor"; }
    std::string Scope() const override { return "application faults, their occurrences and system health"; }
    bool Available() const override { return true; }
    const std::vector<Chat::AgentToolDescriptor>& Tools() const override;

private:
    std::shared_ptr<const MonitorPorts> m_ports;
    mutable std::once_flag m_built;
    mutable std::vector<Chat::AgentToolDescriptor> m_tools;
};

// Registers the system clock unless a clock is registered, and the toolset once.
vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Monitor::Agents

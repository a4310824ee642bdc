#pragma once

// ---- Stand-in for the modules' agent toolsets --------------------------------------------------------
// The agent runtime is built later; each registration adds one named toolset, once.

#include "vt/services.h"

#include <string>
#include <string_view>

namespace Vantrel::Desktop::ModuleStubs {

// One module's toolset for agents, registered as an enumerable service.
struct AgentToolset {
    static constexpr std::string_view FullName = "Vantrel.Agents.AgentToolset";
    std::string Module;
};

vt::ServiceCollection& AddAccountingAgentTools(vt::ServiceCollection& services);
vt::ServiceCollection& AddCommunicationsAgentTools(vt::ServiceCollection& services);
vt::ServiceCollection& AddDataFactoryAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs

// ---- Stand-in for the monitor's agent tools (see ModuleStubs/MonitorStub.h) -----------------------
#include "Desktop/ModuleStubs/MonitorStub.h"

#include "Desktop/HostServiceNames.h"
#include "Desktop/ModuleStubs/AgentToolsStub.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

// Never constructed; it only marks the monitor's registration among the other toolsets, whose
// factories all make an AgentToolset too.
struct MonitorToolsetStub {};

} // namespace

// Adds a toolset named "monitor" and no hosted module.
vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services) {
    return services.TryAddEnumerable<AgentToolset, MonitorToolsetStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<AgentToolset>(AgentToolset{"monitor"}); });
}

} // namespace Vantrel::Desktop::ModuleStubs

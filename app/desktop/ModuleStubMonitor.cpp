// ---- Stand-in for the monitor's registrations (see ModuleStubs/MonitorStub.h) -----------------------
#include "Desktop/ModuleStubs/MonitorStub.h"

#include "Desktop/HostServiceNames.h"
#include "Desktop/ModuleStubs/AgentToolsStub.h"
#include "Desktop/ModuleStubs/PlaceholderModule.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

class MonitorModuleStub final : public PlaceholderModule {
public:
    MonitorModuleStub() : PlaceholderModule("monitor", "Monitor", IconGlyph::Warning) {}
};

class MonitorSettingsStub final : public PlaceholderSettingsContributor {
public:
    MonitorSettingsStub() : PlaceholderSettingsContributor("monitor") {}
};

struct MonitorToolsetStub {};

} // namespace

vt::ServiceCollection& AddMonitorModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, MonitorModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<MonitorModuleStub>(); });
    services.TryAddEnumerable<Settings::ISettingsContributor, MonitorSettingsStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<MonitorSettingsStub>(); });
    return services;
}

vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services) {
    return services.TryAddEnumerable<AgentToolset, MonitorToolsetStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<AgentToolset>(AgentToolset{"monitor"}); });
}

} // namespace Vantrel::Desktop::ModuleStubs

// ---- Stand-in for the monitor's registrations (see ModuleStubs/MonitorStub.h) -----------------------
#include "Vantrel/Desktop/ModuleStubs/MonitorStub.h"

#include "Vantrel/Desktop/HostServiceNames.h"
#include "Vantrel/Desktop/ModuleStubs/AgentToolsStub.h"
#include "Vantrel/Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"
#include "vt/text.h"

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

vt::ServiceCollection& AddMonitorClient(vt::ServiceCollection& services,
                                        std::shared_ptr<Application::Relay::RelayClient> relay) {
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    return services;
}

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

vt::ServiceCollection& AddMonitorFaultCapture(vt::ServiceCollection& services, std::string_view app,
                                              std::optional<std::string>, std::optional<std::string>) {
    if (vt::text::IsNullOrWhiteSpace(app))
        throw vt::ArgumentException("The name of the app that raises faults is required.", "app");
    services.AddSingleton<MonitorFaultCapture>(
        std::make_shared<MonitorFaultCapture>(MonitorFaultCapture{std::string(app)}));
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs

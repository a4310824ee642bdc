/*
 * Registers the relayed ports first and then the adapters built over them. The adapters are made
 * by factories that look up their ports in the provider when they run, so nothing is resolved
 * during registration.
 */
#include "Monitor/Application/MonitorClientRegistration.h"

#include "Monitor/Application/IFaultStore.h"
#include "Monitor/Application/MonitorRelayRegistration.h"

#include "vt/exception.h"

#include <utility>

namespace Vantrel::Monitor::Application {

vt::ServiceCollection& AddMonitorClient(vt::ServiceCollection& services,
                                        std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    // Checked before the first registration, so a null relay leaves the collection unchanged.
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    MonitorRelayRegistration::AddRelayedMonitorPorts(services, std::move(relay));
    services.AddSingleton<IFaultStore>([](vt::IServiceProvider& provider) {
        return std::make_shared<FaultStoreThroughUseCases>(provider.GetRequiredService<IFaultStoreReads>(),
                                                           provider.GetRequiredService<IFaultIngest>(),
                                                           provider.GetRequiredService<IFaultCommands>());
    });
    services.AddSingleton<IFaultRetention>([](vt::IServiceProvider& provider) {
        return std::make_shared<SettingsThroughUseCases>(
            provider.GetRequiredService<IMonitorSettingsCommands>());
    });
    // This is a second adapter object, separate from the retention one; both forward to the
    // registered settings commands and keep no settings themselves, so they cannot drift apart.
    services.AddSingleton<IAlertThresholdStore>([](vt::IServiceProvider& provider) {
        return std::make_shared<SettingsThroughUseCases>(
            provider.GetRequiredService<IMonitorSettingsCommands>());
    });
    return services;
}

} // namespace Vantrel::Monitor::Application

/*
 * Fills the service container in two steps: first the ports that work over the relay client, then
 * the overview, message log and reporting services built on them. The view step can also be called
 * alone, provided something else registers IMessageStore. Both steps return a service collection,
 * so calls can be chained.
 */
#include "Communications/Application/CommunicationsRegistration.h"

#include "Communications/Application/CommunicationsRelayRegistration.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/Messages/MessageLogService.h"
#include "Communications/Application/Reporting/ReportingService.h"

#include "vt/exception.h"

namespace Vantrel::Communications::Application {

vt::ServiceCollection& CommunicationsClientRegistration::AddCommunicationsClient(
    vt::ServiceCollection& services, std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    // Checked before anything is registered, so a missing relay leaves the collection as it was;
    // the next line moves the pointer away.
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    CommunicationsRelayRegistration::AddRelayedCommunicationsPorts(services, std::move(relay));
    return CommunicationsViewRegistration::AddCommunicationsViews(services);
}

vt::ServiceCollection&
CommunicationsViewRegistration::AddCommunicationsViews(vt::ServiceCollection& services) {
    // The process-wide clock is not the container's to dispose: an owner-less handle on it.
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    // The factory looks up its store and clock when it runs, not here, so a clock registered
    // before this method is called takes the place of the system clock.
    services.TryAddSingleton<Dashboard::OverviewService>([](vt::IServiceProvider& provider) {
        return std::make_shared<Dashboard::OverviewService>(provider.GetRequiredService<IMessageStore>(),
                                                            provider.GetRequiredService<vt::TimeProvider>());
    });
    services.TryAddSingleton<Messages::MessageLogService>([](vt::IServiceProvider& provider) {
        return std::make_shared<Messages::MessageLogService>(provider.GetRequiredService<IMessageStore>());
    });
    // Takes the same clock registration as OverviewService, so replacing the clock affects both;
    // MessageLogService needs only the store.
    services.TryAddSingleton<Reporting::ReportingService>([](vt::IServiceProvider& provider) {
        return std::make_shared<Reporting::ReportingService>(provider.GetRequiredService<IMessageStore>(),
                                                             provider.GetRequiredService<vt::TimeProvider>());
    });
    return services;
}

} // namespace Vantrel::Communications::Application

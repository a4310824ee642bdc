/*
 * Wires the chat services to the store, the sync, the clock and the probes they need. Each service
 * is described by a factory that looks up its parts in the provider it is given, so nothing is
 * looked up while registering. The small helpers above the registrations keep those lookups alike
 * across the services. Parts with a fallback are either registered here first or replaced inside
 * the factory.
 */
#include "Chat/Runtime/Application/ChatServiceRegistration.h"

#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Runtime/Application/ProjectService.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Runtime/Application/WorkflowService.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::IChatStore;

namespace {

// The clock is an optional lookup with the system clock as fallback, so a service gets a usable
// clock even if the provider returns none.
Clock ClockOf(vt::IServiceProvider& services) {
    Clock clock = services.GetService<vt::TimeProvider>();
    return clock ? clock : SystemClock();
}

// Looked up as required, unlike the clock, because there is no fallback store to put in its place.
std::shared_ptr<IChatStore> StoreOf(vt::IServiceProvider& services) {
    return services.GetRequiredService<IChatStore>();
}

std::shared_ptr<IZozirSync> SyncOf(vt::IServiceProvider& services) {
    return services.GetRequiredService<IZozirSync>();
}

} // namespace

// The clock pointer uses shared_ptr's aliasing constructor with an empty owner: it is non-null but
// counts no references, so releasing it never deletes the process-wide object. The const_cast is
// there because the service type is non-const. Returns the same collection, so calls can be
// chained.
vt::ServiceCollection& ChatServiceRegistration::AddChatServices(vt::ServiceCollection& services) {
    // The machine's clock lives for the whole process: the container only borrows it.
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    // These two fallbacks let RunnerRegistry and ScheduleService below ask for their probe and
    // launcher as required services.
    services.TryAddSingleton<IRunnerProbe>(std::shared_ptr<IRunnerProbe>(NoRunnerProbe::Shared()));
    services.TryAddSingleton<IRunLauncher>(std::shared_ptr<IRunLauncher>(NoRunLauncher::Shared()));
    services.TryAddSingleton<AgentService>([](vt::IServiceProvider& sp) {
        return std::make_shared<AgentService>(StoreOf(sp), SyncOf(sp), ClockOf(sp));
    });
    services.TryAddSingleton<ConnectionProbeService>([](vt::IServiceProvider& sp) {
        // A missing key store is replaced here, inside the factory, and not registered as a
        // service of its own. The model probe has no such fallback and is required.
        auto keys = sp.GetService<IApiKeyStore>();
        return std::make_shared<ConnectionProbeService>(
            sp.GetRequiredService<IModelProbe>(),
            keys ? keys : std::shared_ptr<IApiKeyStore>(NoApiKeys::Shared()), ClockOf(sp));
    });
    services.TryAddSingleton<SessionService>([](vt::IServiceProvider& sp) {
        return std::make_shared<SessionService>(StoreOf(sp), SyncOf(sp), ClockOf(sp));
    });
    services.TryAddSingleton<ProjectService>([](vt::IServiceProvider& sp) {
        return std::make_shared<ProjectService>(StoreOf(sp), SyncOf(sp), ClockOf(sp));
    });
    services.TryAddSingleton<SettingsMaintenanceService>([](vt::IServiceProvider& sp) {
        return std::make_shared<SettingsMaintenanceService>(StoreOf(sp), ClockOf(sp));
    });
    services.TryAddSingleton<SettingsService>(
        [](vt::IServiceProvider& sp) { return std::make_shared<SettingsService>(StoreOf(sp)); });
    services.TryAddSingleton<RunService>([](vt::IServiceProvider& sp) {
        return std::make_shared<RunService>(StoreOf(sp), SyncOf(sp), ClockOf(sp));
    });
    services.TryAddSingleton<HomeService>(
        [](vt::IServiceProvider& sp) { return std::make_shared<HomeService>(StoreOf(sp), ClockOf(sp)); });
    services.TryAddSingleton<RunnerRegistry>([](vt::IServiceProvider& sp) {
        return std::make_shared<RunnerRegistry>(StoreOf(sp), sp.GetRequiredService<IRunnerProbe>(),
                                                ClockOf(sp));
    });
    services.TryAddSingleton<ScheduleService>([](vt::IServiceProvider& sp) {
        return std::make_shared<ScheduleService>(StoreOf(sp), SyncOf(sp),
                                                 sp.GetRequiredService<IRunLauncher>(), ClockOf(sp));
    });
    services.TryAddSingleton<WorkflowService>([](vt::IServiceProvider& sp) {
        // The service keeps its clock by reference: the pointer handed out holds the clock as long.
        auto clock = sp.GetService<vt::TimeProvider>();
        // Both arms are lvalues, so the service gets a reference to the clock object itself, not
        // to a temporary copy.
        auto service = std::make_shared<WorkflowService>(StoreOf(sp), SyncOf(sp),
                                                         clock ? *clock : vt::TimeProvider::System());
        auto* raw = service.get();
        // The deleter owns both the service and the clock, and ignores its raw argument because
        // the captured pointer does the deleting. The service goes first: releasing the clock
        // before it could leave the service with a dangling reference while it is being destroyed.
        // The lambda is mutable because reset changes its captures.
        return std::shared_ptr<WorkflowService>(raw, [service, clock](WorkflowService*) mutable {
            service.reset();
            clock.reset();
        });
    });
    return services;
}

} // namespace Vantrel::Chat::Application

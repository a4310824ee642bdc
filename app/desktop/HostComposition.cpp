/*
 * Fills the service container in two steps: AddHostCore registers the settings store and the clock
 * and returns a context, which AddManifest then passes to each module's own registration function.
 * The context carries the same settings object the container holds, so modules and services see
 * one store.
 */
#include "Desktop/HostComposition.h"

#include "Desktop/HostServiceNames.h"

namespace Vantrel::Desktop {

CompositionContext HostComposition::AddHostCore(vt::ServiceCollection& services,
                                                const ZiverurAppOptions& options,
                                                std::shared_ptr<ProfileHostSettings> hostSettings,
                                                std::shared_ptr<const ProcessVariables> variables) {
    // A caller may pass its own settings; without them they are derived from the options.
    if (!hostSettings) hostSettings = ProfileHostSettings::For(options);
    services.AddSingleton<IHostSettingsStore>(std::static_pointer_cast<IHostSettingsStore>(hostSettings));
    // The process-wide clock is not the container's to dispose: an owner-less handle on it.
    services.AddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    return CompositionContext{.Options = options,
                              .HostSettings = std::move(hostSettings),
                              .Variables = std::move(variables),
                              .Relay = nullptr};
}

vt::ServiceCollection& HostComposition::AddManifest(vt::ServiceCollection& services,
                                                    const ZiverurAppManifest& manifest,
                                                    const CompositionContext& context) {
    // Validated before the first registration, so a manifest that is refused by an exception
    // leaves the services untouched.
    manifest.Validate();
    // Register is optional, and a module without one is skipped. The manifest's Modules register
    // before the headless ones.
    for (const auto& module : manifest.Modules)
        if (module.Register) module.Register(services, context);
    for (const auto& module : manifest.HeadlessModules())
        if (module.Register) module.Register(services, context);
    return services;
}

// True when either module list holds the exact, case-sensitive key "monitor".
bool HostComposition::ReportsFaults(const ZiverurAppManifest& manifest) {
    for (const auto& module : manifest.Modules)
        if (module.Key == "monitor") return true;
    for (const auto& module : manifest.HeadlessModules())
        if (module.Key == "monitor") return true;
    return false;
}

} // namespace Vantrel::Desktop

#pragma once

// The composition root: builds an app's service container from its manifest, resolves the hosted
// modules, puts the host shell into the scene, and starts the sign-in and every module's load in the
// background. Also the window options the entry opens the window with.

#include "Application/Screens/IHostedModule.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurAppOptions.h"
#include "Settings/SettingsStore.h"

#include "vt/cancellation.h"
#include "vt/services.h"
#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
class UiScene;
struct VantrelHostOptions;
} // namespace Vantrel

namespace Vantrel::Desktop {

class ZiverurStartup;
// The signed-in session of an install: the install flow's, when the app opens from the start screen;
// none on the direct road.
class IInstallSession;

class ZiverurAppComposition final {
public:
    ZiverurAppComposition() = delete;

    using FailedFunction = std::function<void(const std::string& module, std::exception_ptr failure)>;

    static constexpr int32_t WindowWidth = 1280;
    static constexpr int32_t WindowHeight = 820;

    // The manifest's title at 1280 × 820; each frame's logical size goes to the current app. A null
    // function: ArgumentNullException "app".
    static std::shared_ptr<VantrelHostOptions> HostOptions(const ZiverurAppManifest& manifest,
                                                           std::function<std::shared_ptr<ZiverurApp>()> app);
    // The same, with each frame's size going to the current start-up instead. Null: "startup".
    static std::shared_ptr<VantrelHostOptions>
    HostOptions(const ZiverurAppManifest& manifest, std::function<std::shared_ptr<ZiverurStartup>()> startup);

    // The frame dispatcher first, then the host core, the relay, the host's own services (the home
    // shell's control registry among them, which the modules build their pages with), the home
    // module, the manifest's modules, and the fault capture when the manifest has the monitor. A relay
    // that cannot be chosen throws (InvalidOperationException).
    static vt::ServiceCollection
    BuildServices(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options,
                  std::shared_ptr<HomeShell> home,
                  std::shared_ptr<ProfileHostSettings> hostSettings = nullptr,
                  std::shared_ptr<IInstallSession> session = nullptr,
                  std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay = nullptr);

    // Composes the app into the scene (a new one when none is given). Completes without suspending;
    // the sign-in and the module loads run in the background, tracked by the app.
    static vt::Task<std::shared_ptr<ZiverurApp>>
    BuildAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
               std::shared_ptr<UiScene> scene = nullptr, std::shared_ptr<IInstallSession> session = nullptr,
               std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay = nullptr);

    // The sign-in initialisation (a failure is the load failure "sign-in"; a cancellation ends here),
    // then every module's load. Null services: ArgumentNullException "services"; null failed: "failed".
    static vt::Task<>
    StartModulesAsync(std::shared_ptr<vt::IServiceProvider> services,
                      std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                      FailedFunction failed, vt::CancellationToken cancellation = {});

    // Starts every load in module order, each running until it first suspends, then waits for all.
    // A load's failure goes to failed with the module's key, in the order loads fail; a cancellation
    // while the token is cancelled is not a failure.
    static vt::Task<>
    LoadModulesAsync(std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                     FailedFunction failed, vt::CancellationToken cancellation = {});

    // The settings surface the host mounts for its Settings row.
    static std::shared_ptr<UiElement>
    BuildSettingsSurface(const std::shared_ptr<vt::IServiceProvider>& provider);

    // Writes the host's own keys back to the profile after an edit. A write the profile refuses or
    // fails puts the profile's value back into the store and reports the key with the reason.
    using RefusalFunction = std::function<void(std::string_view key, const std::string& reason)>;
    static void WriteBackHostSettings(Settings::SettingsStore& store, IHostSettingsStore& hostSettings,
                                      const RefusalFunction& refused);

    // The settings the modules contribute (every editable value setting but the host's own keys) are
    // kept in the profile as text under their ids. Seeding puts each stored text that reads as its
    // setting's kind into the store as the user's value; writing back stores each user value and
    // removes the ids whose settings are back at their defaults, reporting a refused write as above.
    static void SeedModuleSettings(Settings::SettingsStore& store, const IHostSettingsStore& hostSettings);
    static void WriteBackModuleSettings(Settings::SettingsStore& store, IHostSettingsStore& hostSettings,
                                        const RefusalFunction& refused);
};

} // namespace Vantrel::Desktop

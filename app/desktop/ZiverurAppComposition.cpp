#include "Desktop/ZiverurAppComposition.h"

#include "Desktop/ActionFailureNotice.h"
#include "Desktop/HostComposition.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/HostSettingsContributor.h"
#include "Desktop/IHostSettingsStore.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/ModuleLinks.h"
#include "Desktop/WindowQuit.h"
#include "Desktop/OfflineRelay.h"
#include "Desktop/ZiverurDataApi.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/ZiverurRegistrations.h"
#include "Desktop/ZiverurStartup.h"
#include "Desktop/InstallSignIn.h"
#include "Markup/Entity/EntityControls.h"
#include "Monitor/Storage/MonitorFaultCapture.h"
#include "Desktop/Settings/SettingsSurface.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/VantrelHost.h"
#include "Ziverur/Application/ZiverurServiceNames.h"

#include "vt/culture.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/io.h"
#include "vt/number_parse.h"
#include "vt/task_combinators.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Desktop {

using Application::Relay::RelayClient;

namespace {

// The module the window opens on: the one the manifest names when it is hosted, else the first (home).
std::string OpeningKey(const ZiverurAppManifest& manifest,
                       const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    if (manifest.OpensOn)
        for (const auto& module : modules)
            if (module && module->Key() == *manifest.OpensOn) return *manifest.OpensOn;
    return modules.front()->Key();
}

// One module's load: a failure goes to failed with the module's key; a cancellation the caller asked
// for is not a failure.
vt::Task<> LoadOneAsync(std::shared_ptr<Vantrel::Application::IHostedModule> module,
                        ZiverurAppComposition::FailedFunction failed, vt::CancellationToken cancellation) {
    std::exception_ptr failure;
    try {
        co_await module->LoadAsync(cancellation);
    } catch (const vt::OperationCanceledException&) {
        if (!cancellation.IsCancellationRequested()) failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) failed(module->Key(), failure);
}

vt::Task<> StartModulesCoreAsync(std::shared_ptr<vt::IServiceProvider> services,
                                 std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                                 ZiverurAppComposition::FailedFunction failed,
                                 vt::CancellationToken cancellation) {
    // The sign-in restores its account from the token cache before any module asks for a token.
    vt::Task<> init;
    bool initializing = false;
    if (auto session = services->GetService<IInstallSession>()) {
        auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session);
        if (!msal || msal->SignInSession()->State() != Identity::SignInState::SignedIn) {
            init = session->InitializeAsync();
            initializing = true;
        }
    } else if (auto signIn = services->GetService<Identity::MsalSignInSession>()) {
        if (signIn->State() != Identity::SignInState::SignedIn) {
            init = signIn->InitializeAsync();
            initializing = true;
        }
    }
    if (initializing) {
        std::exception_ptr failure;
        try {
            co_await init;
        } catch (const vt::OperationCanceledException&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) failed("sign-in", failure);
    }
    co_await ZiverurAppComposition::LoadModulesAsync(std::move(modules), std::move(failed), cancellation);
}

// A failed input handler: the app logs and tells it; the start screen, which has no logger, tells it and
// writes it to standard error.
void ReportActionFailure(ZiverurApp& app, ActionFailureNotice&, const std::exception_ptr& failure) {
    app.RecordActionFailure(failure);
}

void ReportActionFailure(ZiverurStartup& startup, ActionFailureNotice& notice, const std::exception_ptr& failure) {
    if (const auto& app = startup.App(); app && !app->IsDisposed()) {
        app->RecordActionFailure(failure);
        return;
    }
    notice.Report(startup.Scene(), failure, nullptr);
}

// The window's options, resizing whatever `current` gives on every frame and telling the user of an
// input handler's failure while the window goes on.
template <class T>
std::shared_ptr<VantrelHostOptions> WindowOptions(const ZiverurAppManifest& manifest,
                                                  std::function<std::shared_ptr<T>()> current) {
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = manifest.Title;
    options->Width = ZiverurAppComposition::WindowWidth;
    options->Height = ZiverurAppComposition::WindowHeight;
    // The GL program that shows the frames is kept with the user's caches: the next start loads it
    // instead of compiling it before its first frame.
    if (const auto caches = vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::Cache); !caches.empty())
        options->FrameProgramCacheFile = vt::Path::Combine(caches, "vantrel", "frame-program.bin");
    options->OnFrameSize = [current](float width, float height) {
        if (auto target = current()) target->Resize(width, height);
    };
    auto notice = std::make_shared<ActionFailureNotice>();
    options->OnInputFault = [current = std::move(current), notice](std::exception_ptr failure) {
        if (auto target = current())
            ReportActionFailure(*target, *notice, failure);
        else
            notice->Report(nullptr, failure, nullptr);
    };
    return options;
}

bool IsHostKey(std::string_view id) {
    return std::find(HostSettingKeys::All.begin(), HostSettingKeys::All.end(), id) !=
           HostSettingKeys::All.end();
}

// The contributed settings the profile keeps: editable values other than the host's own keys.
std::vector<std::shared_ptr<Settings::SettingDefinition>>
ModuleSettings(const Settings::SettingsStore& store) {
    std::vector<std::shared_ptr<Settings::SettingDefinition>> found;
    for (const auto& definition : store.Schema().All())
        if (Settings::IsValueKind(definition->Kind) && !definition->ReadOnly && !IsHostKey(definition->Id))
            found.push_back(definition);
    return found;
}

// A profile text as the value of a setting of that kind; nothing when it does not read as one.
vt::Object FromProfileText(Settings::SettingKind kind, const std::string& text) {
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    switch (kind) {
    case Settings::SettingKind::Bool:
        if (auto value = vt::Boolean::TryParse(text)) return vt::Object(*value);
        return {};
    case Settings::SettingKind::Int:
        if (auto value = vt::Int32::TryParse(text, vt::NumberStyles::Integer, invariant))
            return vt::Object(*value);
        return {};
    case Settings::SettingKind::Double:
        if (auto value = vt::Double::TryParse(text, vt::NumberStyles::Float, invariant))
            return vt::Object(*value);
        return {};
    default:
        return vt::Object(text);
    }
}

// A setting's current value as the profile keeps it.
std::string ProfileText(const Settings::SettingsStore& store, const Settings::SettingDefinition& definition) {
    switch (definition.Kind) {
    case Settings::SettingKind::Bool:
        return store.GetBool(definition.Id) ? "true" : "false";
    case Settings::SettingKind::Int:
        return std::to_string(store.GetInt(definition.Id));
    case Settings::SettingKind::Double:
        return vt::ToString(store.GetDouble(definition.Id), "R", vt::CultureInfo::InvariantCulture());
    default:
        return store.GetString(definition.Id);
    }
}

// The catalogue's store seeded from the profile: the host's own keys, then the modules' settings.
std::shared_ptr<Settings::SettingsStore> SeededStore(std::shared_ptr<const Settings::SettingsSchema> schema,
                                                     const IHostSettingsStore* hostSettings) {
    auto store = std::make_shared<Settings::SettingsStore>(std::move(schema));
    if (hostSettings) {
        for (const auto key : HostSettingKeys::All)
            if (auto stored = hostSettings->Get(key))
                store->Set(key, vt::Object(*stored), Settings::SettingsStore::UserSource);
        ZiverurAppComposition::SeedModuleSettings(*store, *hostSettings);
    }
    return store;
}

} // namespace

std::shared_ptr<VantrelHostOptions>
ZiverurAppComposition::HostOptions(const ZiverurAppManifest& manifest,
                                   std::function<std::shared_ptr<ZiverurApp>()> app) {
    if (!app) throw vt::ArgumentNullException("app");
    auto options = WindowOptions(manifest, app);
    // The window, once open, is what Control+Q closes.
    options->OnLoad = [app](const VantrelHost::HostWindow& window) {
        if (auto shown = app(); shown && shown->Host()) shown->Host()->SetCloseWindow([window] { window.Close(); });
    };
    return options;
}

std::shared_ptr<VantrelHostOptions>
ZiverurAppComposition::HostOptions(const ZiverurAppManifest& manifest,
                                   std::function<std::shared_ptr<ZiverurStartup>()> startup) {
    if (!startup) throw vt::ArgumentNullException("startup");
    auto options = WindowOptions(manifest, startup);
    // The window, once open, is what Control+Q closes, on the start screen and in the app.
    options->OnLoad = [startup](const VantrelHost::HostWindow& window) {
        if (auto current = startup()) current->SetCloseWindow([window] { window.Close(); });
    };
    return options;
}

vt::ServiceCollection ZiverurAppComposition::BuildServices(const ZiverurAppManifest& manifest,
                                                           const ZiverurAppOptions& options,
                                                           std::shared_ptr<HomeShell> home,
                                                           std::shared_ptr<ProfileHostSettings> hostSettings,
                                                           std::shared_ptr<IInstallSession> session,
                                                           std::shared_ptr<RelayClient> relay) {
    vt::ArgumentException::ThrowIfNull(home, "home");
    vt::ServiceCollection services;
    FrameDispatcherRegistration::AddFrameDispatcher(services);
    // The install flow's signed-in session: the relay's bearer tokens come from it.
    if (session) InstallSignIn::Register(services, session);
    CompositionContext context = HostComposition::AddHostCore(services, options, std::move(hostSettings));
    if (relay) services.AddSingleton<RelayClient>(relay);
    context.Relay = relay ? relay : ZiverurDataApi::RelayFor(services, context);

    auto settings = context.HostSettings;
    services.AddSingleton<Settings::ISettingsContributor>(
        [settings](vt::IServiceProvider&) { return std::make_shared<HostSettingsContributor>(settings); });
    // The one store of setting values: the surface edits it, and modules that read a setting (the
    // ziverur posting ledger) read it, seeded from the profile.
    services.TryAddSingleton<Settings::SettingsStore>([settings](vt::IServiceProvider& provider) {
        auto catalog =
            Settings::SettingsCatalog::From(provider.GetServices<Settings::ISettingsContributor>());
        return SeededStore(catalog->Schema(), settings.get());
    });
    services.AddSingleton<ZiverurHostServices>(std::make_shared<ZiverurHostServices>());
    // The home forms' registry is the app's one: every module builds its pages with it.
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(home->Controls());
    // The modules' carried contracts: the program's one source of each, read from beside it.
    AddCarriedContracts(services, vt::Environment::BaseDirectory());
    // The home module is the first hosted module, so the host opens on it.
    services.AddSingleton<Vantrel::Application::IHostedModule>(std::make_shared<HomeHostedModule>(home));

    HostComposition::AddManifest(services, manifest, context);
    if (HostComposition::ReportsFaults(manifest))
        Monitor::Storage::AddMonitorFaultCapture(services, manifest.Title);
    return services;
}

vt::Task<std::shared_ptr<ZiverurApp>>
ZiverurAppComposition::BuildAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                                  std::shared_ptr<UiScene> scene, std::shared_ptr<IInstallSession> session,
                                  std::shared_ptr<RelayClient> relay) {
    // Everything here runs before returning; what is slow runs in the background, tracked by the app.
    try {
        // The app's one control registry, the entity kits' rows joined as it is made; the home forms
        // load through it and the modules resolve it from the services.
        auto controls = Vantrel::Markup::EntityControls::Registry();
        vt::Directory::CreateDirectory(options.DataDir);
        const std::string formsFolder = HomeForms::EnsureFolder(options.DataDir);
        auto home = std::make_shared<HomeShell>(formsFolder, controls);
        std::weak_ptr<HomeShell> weakHome = home;
        auto forms = std::make_shared<HomeFormsWatcher>(formsFolder, [weakHome](const std::string& path) {
            if (auto shell = weakHome.lock()) shell->Touched(path);
        });
        forms->DeliverText([weakHome](const std::string& path, std::optional<std::string> text) {
            if (auto shell = weakHome.lock()) shell->Touched(path, std::move(text));
        });

        auto services = BuildServices(manifest, options, home, nullptr, session, relay);
        std::shared_ptr<vt::ServiceProvider> provider = services.BuildServiceProvider();
        // A composition that fails after this point (a module refusing a missing port, a settings
        // surface that cannot be made) disposes what the container made so far: services holding the
        // provider would otherwise keep it, and each other, alive for the rest of the process.
        struct DisposeUnlessHanded {
            std::shared_ptr<vt::ServiceProvider> Provider;
            ~DisposeUnlessHanded() {
                if (!Provider) return;
                try {
                    Provider->Dispose();
                } catch (...) {
                    // The composition's own failure is the one to report.
                }
            }
        } guard{provider};

        auto modules = provider->GetServices<Vantrel::Application::IHostedModule>();
        if (modules.empty()) {
            throw vt::InvalidOperationException(
                "no IHostedModule resolved \u2014 a host with no modules is an empty window. Every "
                "module registers one; if this is empty, BuildServices registered nothing.");
        }
        auto settingsSurface = BuildSettingsSurface(provider);
        auto host = ZiverurHostShell::Create(modules, OpeningKey(manifest, modules), settingsSurface, manifest.Title);
        ModuleLinks::Connect(host, modules);
        auto dispatcher = provider->GetRequiredService<FrameDispatcher>();

        if (!scene) scene = std::make_shared<UiScene>();
        scene->SetRoot(host);
        scene->SetDispatcher(dispatcher);
        scene->SetOnDispatchError([weakHome](std::exception_ptr error) {
            if (auto shell = weakHome.lock()) shell->ReportDispatchError(error);
        });
        std::weak_ptr<ZiverurHostShell> weakHost = host;
        std::weak_ptr<UiScene> weakScene = scene;
        scene->SetAcceleratorHandler([weakHost, weakScene](const KeyEvent& e) {
            auto shell = weakHost.lock();
            if (shell && WindowQuit::IsQuitKey(e)) {
                shell->RequestQuit(weakScene.lock());
                return true;
            }
            if (!shell || shell->IsSettingsMounted()) return false;
            return shell->Mounted() && shell->Mounted()->HandleShortcut(e);
        });
        // A module's notice belongs to the module the window shows as it is told.
        provider->GetRequiredService<ZiverurHostServices>()->Attach(
            host->Footer(), scene, [weakHost]() -> std::shared_ptr<const UiElement> {
                auto shell = weakHost.lock();
                return shell ? shell->Content() : nullptr;
            });

        auto app = std::make_shared<ZiverurApp>(scene, host, options.DataDir, home, forms, provider);
        app->SetManifest(manifest);
        if (auto offline = provider->GetService<OfflineRelay>()) app->SetOfflineReason(offline->Reason);
        if (!app->OfflineReason()) {
            auto chosen = relay ? relay : provider->GetService<RelayClient>();
            if (chosen) {
                app->SetConnectedEnvironment(chosen->Environment());
                auto install = InstallConnectionStore::Read(options);
                app->SetInstall(install ? std::optional<std::string>(install->Host) : std::nullopt);
            }
        }
        std::weak_ptr<ZiverurApp> weakApp = app;
        app->SetPending(std::make_shared<Application::PendingWork>([weakApp](std::exception_ptr failure) {
            if (auto current = weakApp.lock()) current->RecordLoadFailure("app", failure);
        }));
        // A module that worked around a problem while it was composed says so before it loads.
        for (const auto& module : host->Modules())
            if (module) app->RecordStartProblems(*module);
        app->RefreshFooterTooltip();

        (void)app->Pending()->Track(forms->StartAsync(dispatcher));
        (void)app->Pending()->Track(StartModulesAsync(
            provider, host->Modules(),
            [weakApp](const std::string& module, std::exception_ptr failure) {
                if (auto current = weakApp.lock()) current->RecordLoadFailure(module, failure);
            },
            app->Closing()));
        guard.Provider.reset();
        return vt::Task<std::shared_ptr<ZiverurApp>>::FromResult(app);
    } catch (...) {
        return vt::Task<std::shared_ptr<ZiverurApp>>::FromException(std::current_exception());
    }
}

vt::Task<> ZiverurAppComposition::StartModulesAsync(
    std::shared_ptr<vt::IServiceProvider> services,
    std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules, FailedFunction failed,
    vt::CancellationToken cancellation) {
    vt::ArgumentException::ThrowIfNull(services, "services");
    if (!failed) throw vt::ArgumentNullException("failed");
    return StartModulesCoreAsync(std::move(services), std::move(modules), std::move(failed),
                                 std::move(cancellation));
}

vt::Task<> ZiverurAppComposition::LoadModulesAsync(
    std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules, FailedFunction failed,
    vt::CancellationToken cancellation) {
    if (!failed) throw vt::ArgumentNullException("failed");
    std::vector<vt::Task<>> loads;
    loads.reserve(modules.size());
    // Each load runs until it first suspends before the next one starts, so they proceed together.
    for (auto& module : modules)
        loads.push_back(LoadOneAsync(module, failed, cancellation));
    return vt::WhenAll(std::move(loads));
}

std::shared_ptr<UiElement>
ZiverurAppComposition::BuildSettingsSurface(const std::shared_ptr<vt::IServiceProvider>& provider) {
    if (!provider) throw vt::ArgumentNullException("services");
    auto catalog = Settings::SettingsCatalog::From(provider->GetServices<Settings::ISettingsContributor>());
    auto hostSettings = provider->GetService<IHostSettingsStore>();
    // The registered store when the services have one (the values modules read), else one of its own.
    auto store = provider->GetService<Settings::SettingsStore>();
    if (!store) store = SeededStore(catalog->Schema(), hostSettings.get());
    auto surface = std::make_shared<Settings::SettingsSurface>(
        catalog, store, provider->GetRequiredService<Vantrel::Markup::ControlRegistry>());
    if (hostSettings) {
        std::weak_ptr<Settings::SettingsSurface> weak = surface;
        surface->Edited = [weak, store, hostSettings] {
            auto alive = weak.lock();
            auto refused = [&](std::string_view key, const std::string& reason) {
                if (!alive) return;
                if (auto row = alive->Rows()->RowFor(key)) row->ShowProblem(reason);
            };
            WriteBackHostSettings(*store, *hostSettings, refused);
            WriteBackModuleSettings(*store, *hostSettings, refused);
        };
    }
    return surface;
}

void ZiverurAppComposition::WriteBackHostSettings(Settings::SettingsStore& store,
                                                  IHostSettingsStore& hostSettings,
                                                  const RefusalFunction& refused) {
    for (const auto key : HostSettingKeys::All) {
        const std::string shown = store.GetString(key);
        const auto before = hostSettings.Get(key);
        if (vt::text::Trim(shown) == before.value_or(std::string())) continue;
        try {
            hostSettings.Set(key, shown);
        } catch (...) {
            // The profile keeps what it had: the row goes back to it and says why the edit was not kept.
            const auto kept = hostSettings.Get(key);
            const auto& restore = kept == before ? kept : before;
            store.Set(key, restore ? vt::Object(*restore) : vt::Object(),
                      Settings::SettingsStore::UserSource);
            if (refused) refused(key, vt::MessageOf(std::current_exception()));
        }
    }
}

void ZiverurAppComposition::SeedModuleSettings(Settings::SettingsStore& store,
                                               const IHostSettingsStore& hostSettings) {
    for (const auto& definition : ModuleSettings(store)) {
        const auto stored = hostSettings.Get(definition->Id);
        if (!stored) continue;
        // A text that does not read as the setting's kind is left in the profile; the default shows.
        auto value = FromProfileText(definition->Kind, *stored);
        if (!value.IsNull()) store.Set(definition->Id, std::move(value), Settings::SettingsStore::UserSource);
    }
}

void ZiverurAppComposition::WriteBackModuleSettings(Settings::SettingsStore& store,
                                                    IHostSettingsStore& hostSettings,
                                                    const RefusalFunction& refused) {
    for (const auto& definition : ModuleSettings(store)) {
        const auto before = hostSettings.Get(definition->Id);
        // A setting back at its default leaves the profile; any other keeps its text there.
        // The profile keeps texts trimmed and an empty text removes the key.
        const std::string wanted = store.SourceOf(definition->Id) == "Default"
                                       ? std::string()
                                       : vt::text::Trim(ProfileText(store, *definition));
        if (wanted == before.value_or(std::string())) continue;
        try {
            hostSettings.Set(definition->Id, wanted);
        } catch (...) {
            auto restore = before ? FromProfileText(definition->Kind, *before) : vt::Object();
            store.Set(definition->Id, std::move(restore), Settings::SettingsStore::UserSource);
            if (refused) refused(definition->Id, vt::MessageOf(std::current_exception()));
        }
    }
}

} // namespace Vantrel::Desktop

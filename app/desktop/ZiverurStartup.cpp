#include "Desktop/ZiverurStartup.h"

#include "Desktop/WindowQuit.h"

#include "Desktop/AppBarWiring.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/StartScreen.h"
#include "Desktop/WindowQuit.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Toolkit/Controls/AppBar.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/ZiverurHostServices.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

namespace {

struct StartParts {
    std::function<bool()> namesDataApi;
    std::shared_ptr<vt::http::HttpClient> http;
    InstallStart::SessionFunction sessionFor;
    InstallStart::FinderFunction finder;
};

vt::Task<std::shared_ptr<ZiverurStartup>> BeginCoreAsync(const ZiverurAppManifest* manifest,
                                                         ZiverurAppOptions options, bool connect,
                                                         ZiverurStartup::ComposeFunction compose,
                                                         StartParts parts) {
    if (InstallStart::Gate(options, connect, parts.namesDataApi) == 0) {
        // Straight to the app: composed before the window opens; no install flow exists on this road.
        auto app = co_await ZiverurAppComposition::BuildAsync(*manifest, options);
        auto startup = std::make_shared<ZiverurStartup>(*manifest, options, app->Scene(), std::move(compose));
        // Signing out of this app brings up the start screen's flow on the same profile.
        startup->SetDirectApp(app, [manifest, options, parts](std::shared_ptr<UiScene> scene) {
            return std::make_shared<InstallStart>(manifest == &ZiverurApps::Admin(), options, parts.http,
                                                  parts.sessionFor,
                                                  std::make_shared<ZiverurStartup::SceneContext>(scene),
                                                  parts.finder);
        });
        co_return startup;
    }

    // The start screen's road; nothing here waits, so the window opens on the start screen at once.
    auto scene = std::make_shared<UiScene>();
    vt::ServiceCollection services;
    scene->SetDispatcher(FrameDispatcherRegistration::AddFrameDispatcher(services));
    auto startup = std::make_shared<ZiverurStartup>(*manifest, options, scene, std::move(compose));
    // The flow's continuations reach the frame thread through whichever dispatcher the scene has: the
    // start screen's now, the app's once it is composed.
    auto start = std::make_shared<InstallStart>(
        manifest == &ZiverurApps::Admin(), options, std::move(parts.http), std::move(parts.sessionFor),
        std::make_shared<ZiverurStartup::SceneContext>(scene), std::move(parts.finder));
    startup->AttachStart(std::move(start));
    co_return startup;
}

} // namespace

void ZiverurStartup::SceneContext::Post(std::function<void()> callback) {
    auto scene = m_scene.lock();
    if (!scene) return;
    if (auto dispatcher = scene->Dispatcher()) {
        dispatcher->Post(std::move(callback));
        return;
    }
    callback();
}

void ZiverurStartup::SceneContext::Send(std::function<void()> callback) {
    callback();
}

vt::Task<std::shared_ptr<ZiverurStartup>>
ZiverurStartup::BeginAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options, bool connect,
                           ComposeFunction compose, std::function<bool()> namesDataApi,
                           std::shared_ptr<vt::http::HttpClient> http,
                           InstallStart::SessionFunction sessionFor, InstallStart::FinderFunction finder) {
    if (!compose) {
        const ZiverurAppManifest* target = &manifest;
        compose = [target, options](std::shared_ptr<UiScene> scene,
                                    std::shared_ptr<IInstallSession> session) {
            // Composition completes without suspending, so its result is there at once.
            return ZiverurAppComposition::BuildAsync(*target, options, std::move(scene), std::move(session))
                .GetResult();
        };
    }
    if (!namesDataApi) namesDataApi = [options] { return InstallStart::ProfileNamesDataApi(options); };
    if (!http) {
        http = std::make_shared<vt::http::HttpClient>();
        http->SetTimeout(vt::TimeSpan::FromSeconds(HttpTimeoutSeconds));
    }
    if (!sessionFor) sessionFor = InstallStart::MsalSessions(options);
    // An isolated launch without "--allow-remote" cannot look companies up.
    if (!finder && options.ReachesRemote()) finder = InstallStart::MsalFinder(options);
    return BeginCoreAsync(
        &manifest, std::move(options), connect, std::move(compose),
        StartParts{std::move(namesDataApi), std::move(http), std::move(sessionFor), std::move(finder)});
}

ZiverurStartup::ZiverurStartup(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                               std::shared_ptr<UiScene> scene, ComposeFunction compose)
    : m_manifest(&manifest), m_options(std::move(options)), m_compose(std::move(compose)),
      m_scene(std::move(scene)) {
    vt::ArgumentException::ThrowIfNull(m_scene, "scene");
    vt::ArgumentException::ThrowIfNull(m_compose, "compose");
    m_startDispatcher = m_scene->Dispatcher();
}

void ZiverurStartup::SetDirectApp(std::shared_ptr<ZiverurApp> app, StartFunction start) {
    m_app = std::move(app);
    m_makeStart = std::move(start);
    HandCloseToApp();
    // No install flow wires this app's bar: the profile's saved install and sign-in name the company
    // and the user, as a start through the flow does, and the theme chosen there is the profile's too.
    if (!m_app || !m_app->Host()) return;
    AppBarWiring::AttachProfile(m_app, m_options);
    std::weak_ptr<ZiverurStartup> weak = weak_from_this();
    m_app->KeepWiring(m_app->Host()->AppBar()->SignOutRequested.Subscribe([weak] {
        if (auto startup = weak.lock(); startup && startup->m_signOut.IsCompleted())
            startup->m_signOut = startup->SignOutDirectAsync();
    }));
}

vt::Task<> ZiverurStartup::SignOutDirectAsync() {
    auto self = shared_from_this();
    auto app = m_app;
    if (!app || m_start || !app->Services()) co_return;
    auto dispatcher = app->Scene() ? app->Scene()->Dispatcher() : nullptr;
    std::exception_ptr failure;
    try {
        // The profile's session: the start flow's kind when the app was given one, else the sign-in
        // the profile's own registration made.
        if (auto session = app->Services()->GetService<IInstallSession>()) {
            co_await session->SignOutAsync();
        } else if (auto signIn = app->Services()->GetService<Identity::MsalSignInSession>()) {
            if (auto account = signIn->Account())
                co_await signIn->ForgetAsync(account->Upn);
            else
                signIn->SignOut();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (dispatcher) co_await FrameSwitchAwaitable(dispatcher);
    if (failure) {
        // Still signed in: the app stays, and says why.
        if (auto services = app->Services()->GetService<ZiverurHostServices>())
            services->NotifyHost("Signing out failed: " + vt::MessageOf(failure), 3);
        co_return;
    }
    self->LeaveDirectApp();
}

void ZiverurStartup::LeaveDirectApp() {
    if (!m_app || m_start) return;
    if (!m_makeStart) {
        // No flow to go back to: the bar says the session is gone.
        m_app->Host()->AppBar()->SetUserName("Signed out");
        m_app->Host()->AppBar()->SetUserEmail("");
        return;
    }
    auto app = std::move(m_app);
    m_app = nullptr;
    m_scene->CloseAllPopups();
    // Nothing of the signed-out user's stays on the window: the start screen takes the scene, on a
    // dispatcher of its own, as on the start screen's road, and the app goes with its work.
    vt::ServiceCollection services;
    m_startDispatcher = FrameDispatcherRegistration::AddFrameDispatcher(services);
    m_scene->SetDispatcher(m_startDispatcher);
    m_scene->SetClearColor(std::nullopt);
    m_scene->SetOnDispatchError({});
    UseStartKeys();
    AttachStart(m_makeStart(m_scene));
    app->Dispose();
    if (m_lastWidth > 0) Resize(m_lastWidth, m_lastHeight);
}

void ZiverurStartup::AttachStart(std::shared_ptr<InstallStart> start) {
    vt::ArgumentException::ThrowIfNull(start, "start");
    m_start = std::move(start);
    m_startScreen = std::make_shared<Desktop::StartScreen>(m_manifest->Title, m_start);
    // The start screen wears the theme the app will: the profile's light or dark, tinted for the
    // environment the profile names, so its primary buttons are the app's accent.
    const bool light =
        ProfileHostSettings::For(m_options)->Get(HostSettingKeys::Theme) == std::optional<std::string>("light");
    const auto environment = InstallStart::ChosenEnvironment(m_options);
    m_scene->SetTheme(
        AppBar::ThemeFor(light, environment ? AppBarWiring::KindOf(*environment) : EnvironmentKind::Production));
    m_scene->SetRoot(m_startScreen);
    std::weak_ptr<ZiverurStartup> weak = weak_from_this();
    m_ready = m_start->Ready.Subscribe([weak] {
        if (auto current = weak.lock()) current->Open();
    });
    m_changed = m_start->Changed.Subscribe([weak] {
        if (auto current = weak.lock()) current->CloseIfSignedOut();
    });
    // Subscribed first, so that a flow that settles at once still opens the app.
    m_beginTask = m_start->BeginAsync();
}

void ZiverurStartup::Open() {
    if (m_app || !m_start || !m_startScreen) return;
    std::shared_ptr<ZiverurApp> app;
    try {
        app = m_compose(m_scene, m_start->Session());
        if (!app) throw vt::InvalidOperationException("The composition gave no app.");
        AppBarWiring::Attach(app, m_start, m_options);
        m_app = std::move(app);
        HandCloseToApp();
        if (m_lastWidth > 0) m_app->Resize(m_lastWidth, m_lastHeight);
    } catch (...) {
        const auto failure = std::current_exception();
        // An app that was made but could not be wired is taken down with its background work.
        if (app && !app->IsDisposed()) app->Dispose();
        // Popups a failed composition opened stay: only signing out closes them.
        RestoreStartScreen();
        m_start->CouldNotOpen(failure);
        if (m_lastWidth > 0) Resize(m_lastWidth, m_lastHeight);
    }
}

void ZiverurStartup::CloseIfSignedOut() {
    if (!m_app || !m_start) return;
    const auto step = m_start->Step();
    if (step == InstallStep::Busy || step == InstallStep::Opening) return;
    CloseApp();
}

void ZiverurStartup::CloseApp() {
    if (!m_app || !m_startScreen) return;
    auto app = std::move(m_app);
    m_app = nullptr;
    m_scene->CloseAllPopups();
    RestoreStartScreen();
    app->Dispose();
    if (m_lastWidth > 0) Resize(m_lastWidth, m_lastHeight);
}

void ZiverurStartup::RestoreStartScreen() {
    // What the app set on the scene goes with it: the start screen runs on its own dispatcher.
    m_scene->SetRoot(m_startScreen);
    // The scene clears with its theme, so the start screen shows in the theme chosen in the app.
    m_scene->SetClearColor(std::nullopt);
    m_scene->SetDispatcher(m_startDispatcher);
    m_scene->SetOnDispatchError({});
    UseStartKeys();
}

void ZiverurStartup::UseStartKeys() {
    if (!m_closeWindow) {
        m_scene->SetAcceleratorHandler({});
        return;
    }
    std::weak_ptr<ZiverurStartup> weak = weak_from_this();
    m_scene->SetAcceleratorHandler([weak](const KeyEvent& e) {
        if (!WindowQuit::IsQuitKey(e)) return false;
        // Nothing on the start screen is left unsaved.
        if (auto self = weak.lock(); self && self->m_closeWindow) self->m_closeWindow();
        return true;
    });
}

void ZiverurStartup::HandCloseToApp() {
    if (m_app && m_app->Host()) m_app->Host()->SetCloseWindow(m_closeWindow);
}

void ZiverurStartup::SetCloseWindow(std::function<void()> close) {
    m_closeWindow = std::move(close);
    if (m_app)
        HandCloseToApp();
    else
        UseStartKeys();
}

std::string ZiverurStartup::StartScreenMessage() const {
    if (!m_start || m_start->Step() != InstallStep::Failed) return {};
    return m_start->Message().value_or(std::string());
}

void ZiverurStartup::Resize(float width, float height) {
    m_lastWidth = width;
    m_lastHeight = height;
    if (m_app) {
        m_app->Resize(width, height);
    } else if (m_startScreen) {
        // As for the app: the scene lays the start screen out every frame; only a new size needs it now.
        const auto bounds = Gfx::Rect::FromXYWH(0, 0, width, height);
        if (m_startScreen->Bounds() == bounds) return;
        m_startScreen->SetBounds(bounds);
        m_startScreen->Layout();
    }
}

} // namespace Vantrel::Desktop

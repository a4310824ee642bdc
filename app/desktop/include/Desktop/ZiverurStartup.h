#pragma once

// Carries the program from its command line to a window: asks the start gate whether the start screen
// is needed, and either composes the app at once, before the window opens, or returns a scene whose
// root is the start screen and composes the app later, on the frame thread, when the install flow is
// ready. It takes the app down again when the flow leaves the app (signing out, changing the install),
// and every frame it passes the window's logical size to whichever of the two is showing.

#include "Desktop/InstallStart.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurAppOptions.h"

#include "vt/event.h"
#include "vt/http_client.h"
#include "vt/sync_context.h"
#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel {
class FrameDispatcher;
class UiElement;
class UiScene;
} // namespace Vantrel

namespace Vantrel::Desktop {

class IInstallSession;

class ZiverurStartup final : public std::enable_shared_from_this<ZiverurStartup> {
public:
    using ComposeFunction = std::function<std::shared_ptr<ZiverurApp>(std::shared_ptr<UiScene>,
                                                                      std::shared_ptr<IInstallSession>)>;

    // Discovery and the company directory give up after this long.
    static constexpr int HttpTimeoutSeconds = 15;

    // Work posted here reaches the scene's current dispatcher (the frame thread, next frame), or runs at
    // once on the calling thread while the scene has none. Send always runs at once. The scene is held
    // weakly: it owns the start screen, which owns the flow that owns this context; work posted once the
    // scene is gone has nothing left to show it and is dropped.
    class SceneContext final : public vt::SynchronizationContext {
    public:
        explicit SceneContext(const std::shared_ptr<UiScene>& scene) : m_scene(scene) {}
        void Post(std::function<void()> callback) override;
        void Send(std::function<void()> callback) override;

    private:
        std::weak_ptr<UiScene> m_scene;
    };

    // The entry leaves every optional argument empty. Their defaults: compose with the manifest into the
    // given scene; whether the profile's "host.dataApiUrl" is set; a client of its own with a 15-second
    // time-out; a sign-in session per install; the company finder only when the options reach remote.
    // The manifest must outlive the start-up.
    static vt::Task<std::shared_ptr<ZiverurStartup>>
    BeginAsync(const ZiverurAppManifest& manifest, ZiverurAppOptions options, bool connect,
               ComposeFunction compose = {}, std::function<bool()> namesDataApi = {},
               std::shared_ptr<vt::http::HttpClient> http = {}, InstallStart::SessionFunction sessionFor = {},
               InstallStart::FinderFunction finder = {});

    const std::shared_ptr<UiScene>& Scene() const { return m_scene; }
    // The composed app; null while the start screen shows.
    const std::shared_ptr<ZiverurApp>& App() const { return m_app; }
    // The install flow and the start screen drawing it; null on the direct road.
    const std::shared_ptr<InstallStart>& Start() const { return m_start; }
    const std::shared_ptr<UiElement>& StartScreen() const { return m_startScreen; }
    const std::shared_ptr<FrameDispatcher>& StartDispatcher() const { return m_startDispatcher; }
    // The flow's own start; already complete on the direct road.
    const vt::Task<>& BeginTask() const { return m_beginTask; }
    std::pair<float, float> LastSize() const { return {m_lastWidth, m_lastHeight}; }

    // The flow is ready (its Ready): composes the app with the flow's session into the scene in the start
    // screen's place. A failure brings the start screen back, with its dispatcher, and the flow shows
    // the failure. Frame thread.
    void Open();
    // The flow's step changed (its Changed): any step but Busy and Opening takes the app down and shows
    // the start screen again. Frame thread.
    void CloseIfSignedOut();
    // Takes the app down and shows the start screen again, whatever the flow's step. Frame thread.
    void CloseApp();
    // Every frame, from the window host.
    void Resize(float width, float height);
    // The failure the start screen shows after a composition failed; empty otherwise.
    std::string StartScreenMessage() const;
    // What closes the window, once it is open: Control+Q closes it on the start screen, and the app's
    // host is given it (it asks first when an editor holds unsaved changes).
    void SetCloseWindow(std::function<void()> close);

    // The install flow a direct road's sign-out brings up, over the scene.
    using StartFunction = std::function<std::shared_ptr<InstallStart>(std::shared_ptr<UiScene>)>;
    // Used by BeginAsync to settle which road the start-up took. On the direct road the account menu's
    // "Sign out" signs the profile's session out (its token cache forgets the account), takes the app
    // down and, given start, shows that flow's start screen, as a sign-out on the start screen's road
    // does; without start the app stays and its bar says "Signed out".
    void SetDirectApp(std::shared_ptr<ZiverurApp> app, StartFunction start = {});
    // The direct road's sign-out: the profile's session signs out, then (frame thread) the app is taken
    // down and the start screen shown. A failure to sign out is told in the app, which stays.
    vt::Task<> SignOutDirectAsync();
    // Shows the flow's start screen and follows the flow's Ready and Changed; then begins the flow.
    void AttachStart(std::shared_ptr<InstallStart> start);

    ZiverurStartup(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                   std::shared_ptr<UiScene> scene, ComposeFunction compose);

private:
    // Puts the start screen, its dispatcher and no app handlers back on the scene.
    void RestoreStartScreen();
    // The start screen's keys: Control+Q closes the window, once there is one to close.
    void UseStartKeys();
    // The app just composed or handed over is given what closes the window.
    void HandCloseToApp();
    // The direct road's app is taken down after a sign-out and the start flow takes its place.
    void LeaveDirectApp();

    const ZiverurAppManifest* m_manifest;
    ZiverurAppOptions m_options;
    ComposeFunction m_compose;
    std::shared_ptr<FrameDispatcher> m_startDispatcher;
    std::shared_ptr<UiScene> m_scene;
    std::shared_ptr<ZiverurApp> m_app;
    std::shared_ptr<InstallStart> m_start;
    std::shared_ptr<UiElement> m_startScreen;
    vt::Task<> m_beginTask = vt::Task<>::CompletedTask();
    StartFunction m_makeStart;
    vt::Task<> m_signOut = vt::Task<>::CompletedTask();
    vt::Subscription m_ready;
    vt::Subscription m_changed;
    float m_lastWidth = 0;
    float m_lastHeight = 0;
    std::function<void()> m_closeWindow;
};

} // namespace Vantrel::Desktop

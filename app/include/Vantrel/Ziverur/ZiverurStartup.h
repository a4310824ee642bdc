#pragma once

// Carries the program from its command line to a window: asks the start gate whether the start screen
// is needed, and either composes the app at once, before the window opens, or returns a scene whose
// root is the start screen and composes the app later, on the frame thread. Every frame it passes the
// window's logical size to whichever of the two is showing.

#include "Vantrel/Ziverur/ZiverurApp.h"
#include "Vantrel/Ziverur/ZiverurAppManifest.h"
#include "Vantrel/Ziverur/ZiverurAppOptions.h"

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

namespace Vantrel::Ziverur {

class IInstallSession;

class ZiverurStartup final : public std::enable_shared_from_this<ZiverurStartup> {
public:
    using ComposeFunction = std::function<std::shared_ptr<ZiverurApp>(std::shared_ptr<UiScene>,
                                                                      std::shared_ptr<IInstallSession>)>;

    // Work posted here reaches the scene's current dispatcher (the frame thread, next frame), or runs at
    // once on the calling thread while the scene has none. Send always runs at once.
    class SceneContext final : public vt::SynchronizationContext {
    public:
        explicit SceneContext(std::shared_ptr<UiScene> scene) : m_scene(std::move(scene)) {}
        void Post(std::function<void()> callback) override;
        void Send(std::function<void()> callback) override;

    private:
        std::shared_ptr<UiScene> m_scene;
    };

    // 0: compose the app at once; 1: show the start screen (2: with a saved install).
    static int32_t Gate(const ZiverurAppOptions& options, bool connect,
                        const std::function<bool()>& namesDataApi);

    // compose defaults to composing with the manifest into the given scene; namesDataApi to whether
    // the profile's "host.dataApiUrl" is set. The manifest must outlive the start-up.
    static vt::Task<std::shared_ptr<ZiverurStartup>> BeginAsync(const ZiverurAppManifest& manifest,
                                                                ZiverurAppOptions options, bool connect,
                                                                ComposeFunction compose = {},
                                                                std::function<bool()> namesDataApi = {});

    const std::shared_ptr<UiScene>& Scene() const { return m_scene; }
    // The composed app; null while the start screen shows.
    const std::shared_ptr<ZiverurApp>& App() const { return m_app; }
    const std::shared_ptr<UiElement>& StartScreen() const { return m_startScreen; }
    const std::shared_ptr<FrameDispatcher>& StartDispatcher() const { return m_startDispatcher; }
    std::pair<float, float> LastSize() const { return {m_lastWidth, m_lastHeight}; }

    // The install flow is ready: composes the app into the scene in the start screen's place. A
    // failure brings the start screen back, with its dispatcher, and shows the failure there. Frame
    // thread.
    void Open();
    // Takes the app down and shows the start screen again (signing out). Frame thread.
    void CloseApp();
    // Every frame, from the window host.
    void Resize(float width, float height);
    // The failure the start screen shows after a composition failed; empty otherwise.
    std::string StartScreenMessage() const;

    // Used by BeginAsync to settle which road the start-up took.
    void SetDirectApp(std::shared_ptr<ZiverurApp> app);
    void SetStartScreen(std::shared_ptr<UiElement> screen);

    ZiverurStartup(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                   std::shared_ptr<UiScene> scene, ComposeFunction compose);

private:
    const ZiverurAppManifest* m_manifest;
    ZiverurAppOptions m_options;
    ComposeFunction m_compose;
    std::shared_ptr<FrameDispatcher> m_startDispatcher;
    std::shared_ptr<UiScene> m_scene;
    std::shared_ptr<ZiverurApp> m_app;
    std::shared_ptr<UiElement> m_startScreen;
    float m_lastWidth = 0;
    float m_lastHeight = 0;
};

} // namespace Vantrel::Ziverur

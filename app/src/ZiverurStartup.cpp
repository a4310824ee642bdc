#include "Vantrel/Ziverur/ZiverurStartup.h"

#include "Vantrel/Button.h"
#include "Vantrel/FrameDispatcher.h"
#include "Vantrel/Label.h"
#include "Vantrel/StackPanel.h"
#include "Vantrel/TextBlock.h"
#include "Vantrel/Theme.h"
#include "Vantrel/UiScene.h"
#include "Vantrel/Ziverur/HostSettingKeys.h"
#include "Vantrel/Ziverur/ProfileHostSettings.h"
#include "Vantrel/Ziverur/ZiverurAppComposition.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur {

namespace {

// ---- Stand-in for the start screen -------------------------------------------------------------------
// The install flow (finding the user's companies, install discovery, sign-in, environments) and the
// start screen that draws it come with the install connection. Until then the start screen says so and
// offers the one road that exists: opening the app without an install, which composes it exactly as the
// flow's Ready will.
class StartScreenStandIn final : public StackPanel {
public:
    explicit StartScreenStandIn(const std::string& title) {
        SetOrientation(Orientation::Vertical);
        SetSpacing(16);
        SetPadding(60);
        auto heading = std::make_shared<Label>();
        heading->SetText(title);
        heading->SetFontSize(28);
        heading->SetBold(true);
        heading->SetBounds({0, 0, 0, 44});
        Children().Add(heading);
        auto description = std::make_shared<TextBlock>(
            "Connecting to an install is not part of this build yet. You can open " + title +
            " without one; its modules then work offline.");
        description->SetFontSize(14);
        Children().Add(description);
        m_open = std::make_shared<Button>("Open without an install");
        m_open->SetBounds({0, 0, 220, 28});
        m_open->SetHorizontalAlignment(Alignment::Start);
        Children().Add(m_open);
        m_failure = std::make_shared<TextBlock>();
        m_failure->SetFontSize(14);
        Children().Add(m_failure);
    }

    // The flow's could-not-open: the failure's sentence under the button.
    void CouldNotOpen(std::exception_ptr failure) { m_failure->SetText(vt::MessageOf(failure)); }
    const std::string& Failure() const { return m_failure->Text(); }
    Button& OpenButton() { return *m_open; }

private:
    std::shared_ptr<Button> m_open;
    std::shared_ptr<TextBlock> m_failure;
};

// The profile names a local data API when its "host.dataApiUrl" is set.
bool ProfileNamesDataApi(const ZiverurAppOptions& options) {
    auto value = ProfileHostSettings::For(options)->Get(HostSettingKeys::DataApiUrl);
    return value && !vt::text::IsNullOrWhiteSpace(*value);
}

vt::Task<std::shared_ptr<ZiverurStartup>> BeginCoreAsync(const ZiverurAppManifest* manifest,
                                                         ZiverurAppOptions options, bool connect,
                                                         ZiverurStartup::ComposeFunction compose,
                                                         std::function<bool()> namesDataApi) {
    if (ZiverurStartup::Gate(options, connect, namesDataApi) == 0) {
        // Straight to the app: composed before the window opens; no install flow exists on this road.
        auto app = co_await ZiverurAppComposition::BuildAsync(*manifest, options);
        auto startup = std::make_shared<ZiverurStartup>(*manifest, options, app->Scene(), std::move(compose));
        startup->SetDirectApp(app);
        co_return startup;
    }

    auto scene = std::make_shared<UiScene>();
    scene->SetClearColor(Theme::Current()->Colors.AppBackground);
    vt::ServiceCollection services;
    scene->SetDispatcher(FrameDispatcherRegistration::AddFrameDispatcher(services));
    auto startup = std::make_shared<ZiverurStartup>(*manifest, options, scene, std::move(compose));
    auto screen = std::make_shared<StartScreenStandIn>(manifest->Title);
    std::weak_ptr<ZiverurStartup> weak = startup;
    screen->OpenButton().Clicked.Add([weak] {
        if (auto current = weak.lock()) current->Open();
    });
    startup->SetStartScreen(screen);
    co_return startup;
}

} // namespace

void ZiverurStartup::SceneContext::Post(std::function<void()> callback) {
    if (auto dispatcher = m_scene->Dispatcher()) {
        dispatcher->Post(std::move(callback));
        return;
    }
    callback();
}

void ZiverurStartup::SceneContext::Send(std::function<void()> callback) {
    callback();
}

int32_t ZiverurStartup::Gate(const ZiverurAppOptions& options, bool connect,
                             const std::function<bool()>& namesDataApi) {
    if (!namesDataApi) throw vt::ArgumentNullException("namesDataApi");
    if (connect) return 1;
    if (options.Isolated && !options.AllowRemote) return 0;
    // ---- Seam: a saved install (2) or an unreadable saved-install file (1) is asked for here once
    // installs are saved; until then no launch has one.
    if (namesDataApi()) return 0;
    return 1;
}

vt::Task<std::shared_ptr<ZiverurStartup>> ZiverurStartup::BeginAsync(const ZiverurAppManifest& manifest,
                                                                     ZiverurAppOptions options, bool connect,
                                                                     ComposeFunction compose,
                                                                     std::function<bool()> namesDataApi) {
    if (!compose) {
        const ZiverurAppManifest* target = &manifest;
        compose = [target, options](std::shared_ptr<UiScene> scene,
                                    std::shared_ptr<IInstallSession> session) {
            // Composition completes without suspending, so its result is there at once.
            return ZiverurAppComposition::BuildAsync(*target, options, std::move(scene), std::move(session))
                .GetResult();
        };
    }
    if (!namesDataApi) namesDataApi = [options] { return ProfileNamesDataApi(options); };
    return BeginCoreAsync(&manifest, std::move(options), connect, std::move(compose),
                          std::move(namesDataApi));
}

ZiverurStartup::ZiverurStartup(const ZiverurAppManifest& manifest, ZiverurAppOptions options,
                               std::shared_ptr<UiScene> scene, ComposeFunction compose)
    : m_manifest(&manifest), m_options(std::move(options)), m_compose(std::move(compose)),
      m_scene(std::move(scene)) {
    vt::ArgumentException::ThrowIfNull(m_scene, "scene");
    m_startDispatcher = m_scene->Dispatcher();
}

void ZiverurStartup::SetDirectApp(std::shared_ptr<ZiverurApp> app) {
    m_app = std::move(app);
}

void ZiverurStartup::SetStartScreen(std::shared_ptr<UiElement> screen) {
    m_startScreen = std::move(screen);
    m_scene->SetRoot(m_startScreen);
}

void ZiverurStartup::Open() {
    if (m_app || !m_startScreen) return;
    try {
        // ---- Seam: the flow's signed-in session goes to the composition, and the app bar is wired to
        // the flow, once the install flow exists.
        auto app = m_compose(m_scene, nullptr);
        if (!app) throw vt::InvalidOperationException("The composition gave no app.");
        m_app = std::move(app);
        if (m_lastWidth > 0) m_app->Resize(m_lastWidth, m_lastHeight);
    } catch (...) {
        const auto failure = std::current_exception();
        m_scene->SetRoot(m_startScreen);
        m_scene->SetDispatcher(m_startDispatcher);
        m_scene->SetOnDispatchError({});
        m_scene->SetAcceleratorHandler({});
        if (auto screen = std::dynamic_pointer_cast<StartScreenStandIn>(m_startScreen))
            screen->CouldNotOpen(failure);
        if (m_lastWidth > 0) Resize(m_lastWidth, m_lastHeight);
    }
}

void ZiverurStartup::CloseApp() {
    if (!m_app || !m_startScreen) return;
    auto app = std::move(m_app);
    m_app = nullptr;
    m_scene->CloseAllPopups();
    m_scene->SetRoot(m_startScreen);
    m_scene->SetDispatcher(m_startDispatcher);
    m_scene->SetOnDispatchError({});
    m_scene->SetAcceleratorHandler({});
    app->Dispose();
    if (m_lastWidth > 0) Resize(m_lastWidth, m_lastHeight);
}

std::string ZiverurStartup::StartScreenMessage() const {
    auto screen = std::dynamic_pointer_cast<StartScreenStandIn>(m_startScreen);
    return screen ? screen->Failure() : std::string();
}

void ZiverurStartup::Resize(float width, float height) {
    m_lastWidth = width;
    m_lastHeight = height;
    if (m_app) {
        m_app->Resize(width, height);
    } else if (m_startScreen) {
        m_startScreen->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        m_startScreen->Layout();
    }
}

} // namespace Vantrel::Ziverur

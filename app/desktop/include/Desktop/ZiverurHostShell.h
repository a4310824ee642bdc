#pragma once

// What the window shows once an app is composed: the app bar across the top, a notice bar under it,
// the navigation rail with one entry per hosted module and Settings pinned at the bottom, the mounted
// module's shell beside the rail, and the footer across the bottom. The footer names the module and
// its destination; its tooltip lists why modules did not load.

#include "Application/Screens/IHostedModule.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/StatusBar.h"

#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class AppBar;
class InfoBar;
class Label;
class ModuleShell;
class NavigationView;
class PageHost;
class Separator;
} // namespace Vantrel

namespace Vantrel::Desktop {

// What the notice bar explains: a title and a message.
struct HostNotice {
    std::string Title;
    std::string Message;
};

class ZiverurHostShell final : public Grid {
public:
    static constexpr float AppBarHeight = 40;
    static constexpr float FooterHeight = 34;
    static constexpr std::string_view SettingsKey = "settings";
    static constexpr std::string_view SettingsText = "Settings";

    // A caption of the rail, in order (the modules, then Settings).
    struct RailEntry {
        std::string Caption;
        IconGlyph Glyph = IconGlyph::None;
        const std::string& Text() const { return Caption; }
        const RailEntry* operator->() const { return this; }
    };

    // Refuses (ArgumentException naming "modules") no modules, two modules with one key, and a module
    // keyed "settings" beside a settings surface; an initial key that no module has is refused naming
    // "initialKey". Opens on the initial key, else on the first module.
    ZiverurHostShell(std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                     std::optional<std::string> initialKey = std::nullopt,
                     std::shared_ptr<UiElement> settingsSurface = nullptr,
                     std::optional<std::string> title = std::nullopt);
    ~ZiverurHostShell() override;

    static std::shared_ptr<ZiverurHostShell>
    Create(std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
           std::optional<std::string> initialKey = std::nullopt,
           std::shared_ptr<UiElement> settingsSurface = nullptr,
           std::optional<std::string> title = std::nullopt);

    const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& Modules() const {
        return m_modules;
    }
    // Mounts the module with that key, or the settings surface for "settings" when there is one.
    bool Show(const std::string& key);
    // The first module with that key (ordinal), or -1.
    int32_t IndexOf(const std::string& key) const;
    // Opens the notice bar with the notice, or closes it and empties its texts; then lays out.
    void ShowNotice(const std::optional<HostNotice>& notice);
    // A rail entry was chosen: a module's index, or the module count for Settings; others do nothing.
    void OnRailSelectionChanged(int32_t index);
    void UpdateFooter();
    void Layout() override;

    const std::shared_ptr<Vantrel::Application::IHostedModule>& Mounted() const { return m_mounted; }
    bool IsSettingsMounted() const { return m_settingsMounted; }
    const std::shared_ptr<UiElement>& SettingsSurface() const { return m_settingsSurface; }
    int32_t SelectedIndex() const;
    const std::shared_ptr<UiElement>& Content() const;
    const std::string& AppBarTitle() const;
    const std::shared_ptr<Vantrel::AppBar>& AppBar() const { return m_appBar; }
    const std::shared_ptr<NavigationView>& Rail() const { return m_rail; }
    const std::shared_ptr<PageHost>& ContentHost() const { return m_contentHost; }
    // The footer: its text is one line, its tooltip several joined with CR LF.
    const std::shared_ptr<StatusBar>& Footer() const { return m_footer; }
    const std::shared_ptr<InfoBar>& Notice() const { return m_notice; }
    // A snapshot of the rail's captions and glyphs.
    std::vector<RailEntry> RailEntries() const;

    // What closes the window the host is shown in; none while it is in none.
    void SetCloseWindow(std::function<void()> close) { m_closeWindow = std::move(close); }
    // Quits (Control+Q): closes the window, asking first, over the scene (the host's own when none is
    // given), when an editor of any module holds unsaved changes (WindowQuit).
    void RequestQuit(std::shared_ptr<UiScene> scene = nullptr);

private:
    void Mount(const std::shared_ptr<Vantrel::Application::IHostedModule>& module);
    void MountSettings();
    void AdaptModuleShell(const std::shared_ptr<Vantrel::Application::IHostedModule>& module);

    std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> m_modules;
    std::shared_ptr<UiElement> m_settingsSurface;
    std::shared_ptr<Vantrel::Application::IHostedModule> m_mounted;
    bool m_settingsMounted = false;

    std::shared_ptr<PageHost> m_contentHost;
    std::shared_ptr<Vantrel::AppBar> m_appBar;
    std::shared_ptr<InfoBar> m_notice;
    std::shared_ptr<NavigationView> m_rail;
    std::shared_ptr<Separator> m_divider;
    std::shared_ptr<StatusBar> m_footer;
    std::vector<vt::Subscription> m_subscriptions;
    std::function<void()> m_closeWindow;

    // The footer's cache: which module and destination it names, or that it says "Settings".
    const Vantrel::Application::IHostedModule* m_footerModule = nullptr;
    std::optional<std::string> m_footerDestination;
    bool m_footerShowsSettings = false;
};

} // namespace Vantrel::Desktop

#pragma once

// What the window shows once an app is composed: an app bar across the top, a notice bar under it, a
// rail with one entry per hosted module and a Settings entry at the bottom, the mounted module's shell
// beside the rail, and a footer across the bottom.
//
// ---- Least form of the host shell ------------------------------------------------------------------
// The app bar, navigation rail, page host and status bar come with the controls. Until then the bar is
// a title label, the rail a column of buttons and the footer a label with a tooltip; the shell's own
// rules (which modules it accepts, what it mounts, what the footer says) are already the real ones.

#include "Vantrel/Grid.h"
#include "Vantrel/Ziverur/IHostedModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Button;
class InfoBar;
class Label;
class Separator;
class StackPanel;
} // namespace Vantrel

namespace Vantrel::Ziverur {

// What the notice bar explains: a title and a message.
struct HostNotice {
    std::string Title;
    std::string Message;
};

class ZiverurHostShell final : public Grid {
public:
    static constexpr float RailWidth = 132;
    static constexpr float AppBarHeight = 40;
    static constexpr float FooterHeight = 34;

    // Refuses (ArgumentException naming "modules") no modules, two modules with one key, and a module
    // keyed "settings" beside a settings surface; an initial key that no module has is refused naming
    // "initialKey". Opens on the initial key, else on the first module.
    static std::shared_ptr<ZiverurHostShell> Create(std::vector<std::shared_ptr<IHostedModule>> modules,
                                                    std::optional<std::string> initialKey = std::nullopt,
                                                    std::shared_ptr<UiElement> settingsSurface = nullptr,
                                                    std::optional<std::string> title = std::nullopt);

    const std::vector<std::shared_ptr<IHostedModule>>& Modules() const { return m_modules; }
    // Mounts the module with that key, or the settings surface for "settings" when there is one.
    bool Show(const std::string& key);
    // The first module with that key (ordinal), or -1.
    int32_t IndexOf(const std::string& key) const;
    // Opens the notice bar with the notice, or closes it and empties its texts.
    void ShowNotice(const std::optional<HostNotice>& notice);
    // A rail entry was chosen: a module's index, or the module count for Settings.
    void OnRailSelectionChanged(int32_t index);
    void UpdateFooter();
    void Layout() override;

    const std::shared_ptr<IHostedModule>& Mounted() const { return m_mounted; }
    bool IsSettingsMounted() const { return m_settingsMounted; }
    int32_t SelectedIndex() const { return m_selectedIndex; }
    const std::shared_ptr<UiElement>& Content() const;
    const std::string& AppBarTitle() const;
    // The footer: its text is one line, its tooltip several joined with CR LF.
    const std::shared_ptr<Label>& Footer() const { return m_footer; }
    const std::shared_ptr<InfoBar>& Notice() const { return m_notice; }
    // The rail's entries, in order: the modules, then Settings when there is a settings surface.
    const std::vector<std::shared_ptr<Button>>& RailEntries() const { return m_railEntries; }

    // Use Create: the rail's handlers refer back to the shell.
    ZiverurHostShell() = default;

private:
    void Build(std::vector<std::shared_ptr<IHostedModule>> modules, std::optional<std::string> initialKey,
               std::shared_ptr<UiElement> settingsSurface, std::optional<std::string> title);
    void Mount(const std::shared_ptr<IHostedModule>& module);
    void MountSettings();
    void SetContent(const std::shared_ptr<UiElement>& element);
    void Select(int32_t index);

    std::vector<std::shared_ptr<IHostedModule>> m_modules;
    std::shared_ptr<UiElement> m_settingsSurface;
    std::shared_ptr<IHostedModule> m_mounted;
    bool m_settingsMounted = false;
    int32_t m_selectedIndex = -1;

    std::shared_ptr<Label> m_appBar;
    std::shared_ptr<InfoBar> m_notice;
    std::shared_ptr<StackPanel> m_rail;
    std::vector<std::shared_ptr<Button>> m_railEntries;
    std::shared_ptr<Separator> m_divider;
    std::shared_ptr<Grid> m_contentHost;
    std::shared_ptr<Label> m_footer;

    // The footer's cache: the text shown and for which module.
    const IHostedModule* m_footerModule = nullptr;
    bool m_footerShowsSettings = false;
};

} // namespace Vantrel::Ziverur

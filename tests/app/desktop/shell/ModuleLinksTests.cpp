// What the host links between its modules besides Ask and billing: a module's own Settings row that
// stands for a section of the host's Settings surface, and a module whose settings choose the window's
// theme, which the app bar's switch shows and keeps.

#include "Desktop/ModuleLinks.h"
#include "Desktop/ZiverurHostShell.h"

#include "Application/IWindowTheme.h"
#include "Application/Screens/IHostSettingsSection.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Core/Panel.h"

#include "DesktopFakes.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

class SettingsElsewhere final : public testing::ShellModule, public Vantrel::Application::IHostSettingsSection {
public:
    SettingsElsewhere() : ShellModule("monitor", "Monitoring", std::make_shared<Panel>()) {}
    std::string SettingsSection() const override { return "Retention"; }
    void ShowHostSettings(std::function<void()> open) override { Open = std::move(open); }
    std::function<void()> Open;
};

class ThemedModule final : public testing::ShellModule, public Vantrel::Application::IWindowTheme {
public:
    ThemedModule() : ShellModule("chat", "Chat", std::make_shared<Panel>()) {}
    void UseWindowTheme(std::function<void(bool)> apply) override { Apply = std::move(apply); }
    void WindowThemeChanged(bool isLight) override { Told.push_back(isLight); }
    std::function<void(bool)> Apply;
    std::vector<bool> Told;
};

TEST(ModuleLinks, AModulesSettingsRowOpensTheHostsSettingsSurfaceOnlyWhereTheHostHasOne) {
    auto module = std::make_shared<SettingsElsewhere>();
    auto host = ZiverurHostShell::Create({testing::PlainModule("home", "Home"), module}, std::nullopt,
                                         std::make_shared<Panel>());
    ModuleLinks::Connect(host, host->Modules());
    ASSERT_TRUE(module->Open) << "the row is told the host has a Settings surface";
    host->Show("monitor");
    EXPECT_FALSE(host->IsSettingsMounted());
    module->Open();
    EXPECT_TRUE(host->IsSettingsMounted());

    // A host without one tells the row nothing, so it keeps saying that there is none.
    auto bare = std::make_shared<SettingsElsewhere>();
    auto plain = ZiverurHostShell::Create({testing::PlainModule("home", "Home"), bare});
    ModuleLinks::Connect(plain, plain->Modules());
    EXPECT_FALSE(bare->Open);
}

TEST(ModuleLinks, AModulesThemeSettingSetsTheWindowsThemeAndFollowsTheSwitch) {
    auto module = std::make_shared<ThemedModule>();
    auto host = ZiverurHostShell::Create({testing::PlainModule("home", "Home"), module});
    ModuleLinks::Connect(host, host->Modules());
    ASSERT_TRUE(module->Apply);
    auto bar = host->AppBar();
    std::vector<bool> kept;
    bar->ThemeChanged.Add([&](bool isLight) { kept.push_back(isLight); });
    EXPECT_FALSE(bar->IsLight());

    // Light chosen in the module's settings: the window turns light, and the switch keeps it.
    module->Apply(true);
    EXPECT_TRUE(bar->IsLight());
    EXPECT_EQ(kept, std::vector<bool>{true});
    // Chosen again, nothing changes.
    module->Apply(true);
    EXPECT_EQ(kept, std::vector<bool>{true});

    // The switch pressed: the module's setting follows.
    module->Told.clear();
    bar->ToggleTheme();
    EXPECT_FALSE(bar->IsLight());
    EXPECT_EQ(module->Told, std::vector<bool>{false});
}

} // namespace
} // namespace Vantrel::Desktop

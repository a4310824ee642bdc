// The administration app against the local install (carrowen-install) as make run-admin starts them:
// the start screen connects to the install and signs in through its identity service, the role check
// lets its administrator in and refuses its desktop-only user, and the composed administration module
// reads the install's platform API with the install session's token and switches enforcement there.

#include "InstallProcess.h"
#include "TestSupport/InstallSession.h"
#include "TestSupport/InstallRoad.h"

#include "Administration/Presentation/AdministrationHostedModule.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurApp.h"

#include "entry/VariablesScope.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using install_road::IsAt;
using install_road::Pump;

class AdministrationRoad : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    testing::VariablesScope m_variables;
    install_road::FollowingBrowser m_browser;
    std::shared_ptr<ZiverurStartup> m_startup;

    ~AdministrationRoad() override {
        if (m_startup && m_startup->App() && !m_startup->App()->IsDisposed()) m_startup->App()->Dispose();
    }

    // Connects the administration app to the install and signs in, as far as the flow goes.
    std::shared_ptr<InstallStart> SignIn(const vt::testing::InstallProcess& install) {
        m_variables.Variables()->Set("HOME", (m_temp / "home").string());
        m_variables.Variables()->Set(ProductSettings::SignInInstanceVariable, install.Base());
        const ZiverurAppOptions options{
            .DataDir = (m_temp / "profile").string(), .AllowRemote = true, .Isolated = true};
        // The administration app asks for no environment; its profile names the install's one.
        ProfileHostSettings::For(options)->Set(HostSettingKeys::Environment, "dev");
        m_startup = ZiverurStartup::BeginAsync(ZiverurApps::Admin(), options, false, {}, {}, {},
                                               install_road::Sessions(options, m_browser),
                                               []() -> std::shared_ptr<IInstallSession> { return nullptr; })
                        .GetResult();
        auto flow = m_startup->Start();
        Pump(
            m_startup, [&] { return IsAt(m_startup, InstallStep::ChooseInstall); }, "the address entry");
        (void)flow->ConnectAsync("127.0.0.1:" + std::to_string(install.Port()));
        Pump(
            m_startup, [&] { return IsAt(m_startup, InstallStep::SignInRequired); }, "the install's sign-in");
        (void)flow->SignInAsync();
        Pump(
            m_startup, [&] { return m_startup->App() != nullptr || IsAt(m_startup, InstallStep::Refused); },
            "the role check");
        return flow;
    }
};

TEST_F(AdministrationRoad, TheAdministratorAdministersTheInstallsOwnPlatform) {
    vt::testing::install::InstallProcess install(m_temp / "install");
    SignIn(install);
    auto app = m_startup->App();
    ASSERT_TRUE(app) << "the administrator was refused";
    Pump(
        m_startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module loads");
    auto module = app->Services()->GetRequiredService<Administration::AdministrationHostedModule>();
    auto& administration = *module->App();
    EXPECT_EQ(administration.Mode(), Administration::Application::SessionMode::Open);
    const auto& parts = administration.Pieces();
    EXPECT_EQ(
        parts.Shell->Header()->Title(),
        "Vantrel Administration \u00b7 Harbourline Drayage \u00b7 your install \u00b7 customer edition");
    EXPECT_EQ(parts.Shell->Status()->Text(),
              "127.0.0.1 \u00b7 customer edition \u00b7 dispatch@harbourline.example (Tenant Admin)");
    ASSERT_EQ(parts.Environments->Rows().size(), 1u);
    EXPECT_EQ(parts.Environments->Rows()[0].Name, "dev");
    EXPECT_EQ(parts.Security->StatusLine()->Text(), "Enforcement on \u00b7 Graph fallback off");

    // Enforcement switched off at the install, and the page shows what the install holds after it.
    parts.Security->Confirm(true);
    Pump(
        m_startup, [&] { return administration.Work()->WhenIdleAsync().IsCompleted(); },
        "the enforcement write");
    EXPECT_EQ(parts.Security->StatusLine()->Text(), "Enforcement off \u00b7 Graph fallback off");
    EXPECT_EQ(parts.Security->Facts().back().second, "2");
}

TEST_F(AdministrationRoad, AnAccountWithoutTheAdminRoleIsRefused) {
    vt::testing::install::InstallProcess install(m_temp / "install",
                                                 {"--approve-sign-in-as", "billing@harbourline.example"});
    auto flow = SignIn(install);
    EXPECT_FALSE(m_startup->App());
    ASSERT_TRUE(IsAt(m_startup, InstallStep::Refused));
    EXPECT_EQ(flow->Message(),
              "Your account isn't in CarrowenAdmin, so it can't use the admin app. Ask your IT admin.");
}

} // namespace
} // namespace Vantrel::Desktop

// The administration app's two roads to the platform: the install's own API address, signed in by the
// install's session, and an address typed into Settings, which never gets the install's token.

#include "Administration/Application/AdministrationSeams.h"
#include "Desktop/HomeShell.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/InstallSignIn.h"

#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using Administration::Application::IPlatformStatus;
using Administration::Application::ISignIn;
using Administration::Application::NoSignIn;

class AdministrationRoads : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    ZiverurAppOptions m_options{
        .DataDir = (m_temp / "profile").string(), .AllowRemote = false, .Isolated = true};

    void SaveInstall(std::optional<std::string> apiUrl) {
        InstallConnectionStore::Write(
            m_options, InstallConnection{.Host = "install.example.com",
                                         .Name = "Harbourline Drayage",
                                         .TenantId = "local",
                                         .SignInClientId = "carrowen-desktop",
                                         .Scopes = vt::ReadOnlyList<std::string>({"api://x/Data"}),
                                         .DataUrl = "https://install.example.com/data/",
                                         .ApiUrl = std::move(apiUrl)});
        ProfileHostSettings::For(m_options)->Set(HostSettingKeys::Environment, "dev");
    }

    std::shared_ptr<vt::ServiceProvider> Compose() {
        auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
        return ZiverurAppComposition::BuildServices(ZiverurApps::Admin(), m_options, home)
            .BuildServiceProvider();
    }
};

TEST_F(AdministrationRoads, TheInstallRoadSignsInThroughTheInstallSession) {
    SaveInstall("https://install.example.com/api/");
    auto provider = Compose();
    auto signIn = std::dynamic_pointer_cast<InstallSessionSignIn>(provider->GetRequiredService<ISignIn>());
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->CanSignIn());
    // The same session the relay's tokens come from.
    EXPECT_EQ(signIn->Session(),
              std::dynamic_pointer_cast<MsalInstallSession>(provider->GetRequiredService<IInstallSession>()));
    EXPECT_EQ(provider->GetRequiredService<IPlatformStatus>()->BaseAddress(),
              "https://install.example.com/api/");
}

TEST_F(AdministrationRoads, ATypedPlatformAddressGetsNoSignInAndNoToken) {
    // The install names no API address, so the platform is the one typed into Settings. The install's
    // session is registered for the relay, yet its token must not reach the typed address.
    vt::testing::LoopbackHttpServer platform;
    std::mutex gate;
    std::vector<std::string> authorizations;
    platform.Map("GET", "/health",
                 [&](const vt::testing::LoopbackRequest& request, vt::testing::LoopbackResponse& response) {
                     std::scoped_lock lock(gate);
                     authorizations.push_back(request.Header("Authorization"));
                     response.ContentType = "application/json";
                     response.Body = "{\"edition\":\"customer\"}";
                 });
    platform.Start();
    SaveInstall(std::nullopt);
    ProfileHostSettings::For(m_options)->Set(HostSettingKeys::PlatformUrl, platform.BaseAddress());
    auto provider = Compose();
    EXPECT_TRUE(std::dynamic_pointer_cast<NoSignIn>(provider->GetRequiredService<ISignIn>()));
    EXPECT_TRUE(provider->GetService<IInstallSession>());
    auto status = provider->GetRequiredService<IPlatformStatus>();
    EXPECT_EQ(status->BaseAddress(), platform.BaseAddress());
    auto edition = status->ReadEditionAsync({}).GetResult();
    EXPECT_TRUE(edition.IsAnswered()) << edition.Detail.value_or("");
    std::scoped_lock lock(gate);
    ASSERT_EQ(authorizations.size(), 1u);
    EXPECT_EQ(authorizations[0], "");
}

TEST_F(AdministrationRoads, TheProfilesSignInIsOneSessionForThePlatformAndTheRelay) {
    // No saved install: the relay is the profile's data API and the platform the address typed into
    // Settings, both signed in with the profile's sign-in. One session serves both, so their token
    // requests share its renewals and the waits after a failed one, and the session the app signs in
    // at start is the one the platform's calls ask.
    ProfileHostSettings::For(m_options)->Set(HostSettingKeys::Environment, "dev");
    ProfileHostSettings::For(m_options)->Set(HostSettingKeys::DataApiUrl, "https://data.example.com/");
    ProfileHostSettings::For(m_options)->Set(HostSettingKeys::PlatformUrl, "https://platform.example.com/");
    vt::File::WriteAllText(vt::Path::Combine(m_options.DataDir, "signin.json"),
                           R"({"ClientId": "client-1", "TenantId": "tenant-1", "Scopes": ["api://x/Data"]})");
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Admin(), m_options, home);
    std::set<std::shared_ptr<void>> sessions;
    for (const auto& descriptor : services.Descriptors())
        if (descriptor.ServiceType == typeid(Identity::MsalSignInSession) && descriptor.Instance)
            sessions.insert(descriptor.Instance);
    EXPECT_EQ(sessions.size(), 1u) << "more than one sign-in session was composed";
    auto provider = services.BuildServiceProvider();
    auto session = provider->GetRequiredService<Identity::MsalSignInSession>();
    auto signIn = std::dynamic_pointer_cast<InstallSessionSignIn>(provider->GetRequiredService<ISignIn>());
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->Session()->SignInSession(), session);
    auto installSession =
        std::dynamic_pointer_cast<MsalInstallSession>(provider->GetRequiredService<IInstallSession>());
    ASSERT_TRUE(installSession);
    EXPECT_EQ(installSession->SignInSession(), session);
    EXPECT_EQ(provider->GetRequiredService<Identity::IAccessTokenSource>(),
              std::static_pointer_cast<Identity::IAccessTokenSource>(session));
}

} // namespace
} // namespace Vantrel::Desktop

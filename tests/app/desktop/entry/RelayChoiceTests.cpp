/*
 * Checks whether a desktop profile ends up with a relay, with none, or with a refusal. The tests
 * share a fixture that holds a temporary profile directory, an in-memory set of variables, the
 * profile's settings and a service collection; Context() bundles the first three for the static
 * functions of ZiverurDataApi. The service collection carries state from call to call: a relay
 * registered by one call is found by the next, so the order of calls within a test matters. A
 * provider is built only after the call whose registrations it has to show.
 */
#include "Application/Relay/RelayClient.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/ZiverurDataApi.h"
#include "Desktop/InstallSignIn.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

class RelayChoiceTest : public ::testing::Test {
protected:
    // The members are initialised from top to bottom: m_options takes its path from m_temp, and
    // m_settings is made from m_options. Moving one above its source would read an object that is
    // not yet built.
    vt::testing::TempDirectory m_temp;
    std::map<std::string, std::string, std::less<>> m_variables;
    ZiverurAppOptions m_options{.DataDir = m_temp.Path().string(), .Isolated = false};
    std::shared_ptr<ProfileHostSettings> m_settings = ProfileHostSettings::For(m_options);
    vt::ServiceCollection m_services;

    // Builds a fresh context at each call from the present options and settings. The getter
    // captures the fixture and looks in m_variables when it is asked, so a context must not
    // outlive the fixture.
    CompositionContext Context() {
        auto variables = std::make_shared<ProcessVariables>(ProcessVariables{
            .Get = [this](std::string_view name) -> std::optional<std::string> {
                // A missing name gives nullopt and a stored empty text gives an empty text, so the
                // tests can tell "not set" from "set to nothing".
                auto found = m_variables.find(name);
                return found == m_variables.end() ? std::nullopt : std::optional<std::string>(found->second);
            },
            .Set = [](std::string_view, std::optional<std::string>) {},
        });
        return CompositionContext{.Options = m_options, .HostSettings = m_settings, .Variables = variables};
    }

    // Passes only when RelayFor throws an InvalidOperationException with exactly this message. An
    // exception of another type is not caught here and fails the test by itself.
    void ExpectRefusal(const std::string& message) {
        try {
            ZiverurDataApi::RelayFor(m_services, Context());
            ADD_FAILURE() << "no refusal";
        } catch (const vt::InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
};

TEST_F(RelayChoiceTest, EnvironmentVariableWinsOverTheProfile) {
    EXPECT_EQ(ZiverurDataApi::Environment(Context()), std::nullopt);
    m_settings->Set("host.environment", "dev");
    EXPECT_EQ(ZiverurDataApi::Environment(Context()), "dev");

    m_variables["VANTREL_ENVIRONMENT"] = "";
    EXPECT_EQ(ZiverurDataApi::Environment(Context()), "dev"); // empty means unset

    // The value is trimmed before it is judged: " stg2 " becomes "stg2" and beats the profile's
    // "dev".
    m_variables["VANTREL_ENVIRONMENT"] = " stg2 ";
    EXPECT_EQ(ZiverurDataApi::Environment(Context()), "stg2");

    // An invalid variable still wins: there is then no environment at all.
    for (std::string bad : {"Prod", "  ", "dev-2"}) {
        // The profile still says "dev" here, so nullopt proves there is no falling back. Two
        // spaces count as a set but invalid value, unlike the empty text above.
        m_variables["VANTREL_ENVIRONMENT"] = bad;
        EXPECT_EQ(ZiverurDataApi::Environment(Context()), std::nullopt) << bad;
    }
}

TEST_F(RelayChoiceTest, OfflineReasons) {
    EXPECT_EQ(ZiverurDataApi::OfflineReason(ZiverurAppOptions{.Isolated = false}),
              "not connected to an install: connect to one, or set data.url for a local data API");
    EXPECT_EQ(ZiverurDataApi::OfflineReason(ZiverurAppOptions{.AllowRemote = true, .Isolated = true}),
              "not connected to an install: connect to one, or set data.url for a local data API");
    // Isolation is given as the reason only while AllowRemote is left off; the case above sets
    // both flags and gets the ordinary reason.
    EXPECT_EQ(ZiverurDataApi::OfflineReason(ZiverurAppOptions{.Isolated = true}),
              "this is an isolated profile (--data-dir without --allow-remote)");
}

TEST_F(RelayChoiceTest, NoInstallAndNoDataApiMeansOneOfflineRelay) {
    // With nothing configured RelayFor answers null and does not throw; the refusals below are for
    // settings that are there but incomplete.
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, Context()), nullptr);

    auto first = ZiverurDataApi::ClientRelay(m_services, Context());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Environment(), "offline");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ZiverurDataApi::ClientRelay(m_services, Context()), first);

    // ClientRelay has run five times by now. Resolving the service would not reveal duplicates, so
    // the descriptors themselves are counted.
    size_t offlineRegistrations = 0;
    for (const auto& d : m_services.Descriptors())
        offlineRegistrations += d.ServiceType == typeid(OfflineRelay) ? 1 : 0;
    EXPECT_EQ(offlineRegistrations, 1u);
    auto provider = m_services.BuildServiceProvider();
    auto offline = provider->GetRequiredService<OfflineRelay>();
    EXPECT_EQ(offline->Relay, first);
    EXPECT_EQ(offline->Reason, ZiverurDataApi::OfflineReason(m_options));
    EXPECT_EQ(ToString(*offline), "OfflineRelay { Relay = Vantrel.Application.Relay.RelayClient, Reason = " +
                                      offline->Reason + " }");

    // The relay was not chosen: RelayFor still has none.
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, Context()), nullptr);
}

TEST_F(RelayChoiceTest, AGivenOrRegisteredRelayIsKept) {
    auto offline = ZiverurDataApi::ClientRelay(m_services, Context());
    // The first way to keep a relay is to name it in the context, which is changed here on a local
    // copy.
    auto context = Context();
    context.Relay = offline;
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, context), offline);

    // The second way is a registered instance. A new collection and a context without a relay
    // leave this descriptor as the only place the result can come from.
    vt::ServiceCollection other;
    other.Add(vt::ServiceDescriptor{.ServiceType = typeid(Application::Relay::RelayClient),
                                    .ServiceTypeName = "Vantrel.Application.Relay.RelayClient",
                                    .Instance = offline});
    EXPECT_EQ(ZiverurDataApi::RelayFor(other, Context()), offline);
}

// The checks run in a fixed order: address, then sign-in file, then environment. Each step below
// mends one thing and so reaches the next refusal.
TEST_F(RelayChoiceTest, DataApiAddressMustBeSecureOrLocal) {
    // One example for each way to fail: plain http to another machine, a scheme that is not http
    // even though the host is local, and no scheme at all.
    for (std::string bad : {"http://data.example/", "ftp://localhost/", "data.example"}) {
        m_settings->Set("host.dataApiUrl", bad);
        ExpectRefusal("host.dataApiUrl is '" + bad +
                      "': an https address (or http on this machine) is required.");
    }

    m_settings->Set("host.dataApiUrl", "https://data.example/api");
    ExpectRefusal("host.dataApiUrl is set but the profile has no signin.json: the data API answers only a "
                  "signed-in user.");

    // An empty JSON object is enough to get past the sign-in file check and reach the one for the
    // environment.
    vt::File::WriteAllText(vt::Path::Combine(m_options.DataDir, "signin.json"), "{}");
    ExpectRefusal("host.dataApiUrl is set but no environment is: set host.environment in the profile, or "
                  "VANTREL_ENVIRONMENT.");

    // A blank address counts as none, so the result is null again and not a refusal, although
    // signin.json is still there.
    m_settings->Set("host.dataApiUrl", "  ");
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, Context()), nullptr);
}

TEST_F(RelayChoiceTest, ALocalDataApiSignsInWithTheProfilesSignInFile) {
    // Plain http is accepted here because the host is this machine.
    m_settings->Set("host.dataApiUrl", "http://127.0.0.1:5005/api");
    m_settings->Set("host.environment", "dev");
    vt::File::WriteAllText(vt::Path::Combine(m_options.DataDir, "signin.json"),
                           R"({"ClientId": "c", "TenantId": "t", "Scopes": ["api://c/.default"]})");
    auto relay = ZiverurDataApi::RelayFor(m_services, Context());
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->Environment(), "dev");
    // The profile's session is what the bearer handler and the sign-in initialisation use.
    auto provider = m_services.BuildServiceProvider();
    auto session = provider->GetService<Identity::MsalSignInSession>();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->Options().ClientId, "c");
    // Both services must be the same object, so that the token source uses the very session that
    // signed in. The cast gives both pointers one type to compare.
    EXPECT_EQ(provider->GetService<Identity::IAccessTokenSource>(),
              std::static_pointer_cast<Identity::IAccessTokenSource>(session));
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, Context()), relay); // chosen once
}

TEST_F(RelayChoiceTest, ASavedInstallNeedsAnEnvironmentAndUsesItsSession) {
    m_options =
        ZiverurAppOptions{.DataDir = (m_temp / "isolated").string(), .AllowRemote = true, .Isolated = true};
    // The options now point to another directory, so the settings have to be fetched again; the
    // old object belongs to the first profile.
    m_settings = ProfileHostSettings::For(m_options);
    InstallConnectionStore::Write(m_options, InstallConnection{.Host = "acme.example",
                                                               .Name = "Acme",
                                                               .TenantId = "t",
                                                               .SignInClientId = "c",
                                                               .Scopes = std::vector<std::string>{"s"},
                                                               .DataUrl = "https://data.acme.example///"});
    // A non-empty variable wins even when it is not a valid name; the profile is then not read.
    m_settings->Set("host.environment", "dev");
    m_variables["VANTREL_ENVIRONMENT"] = "Dev";
    ExpectRefusal("Connected to acme.example but no environment is chosen: set host.environment in the "
                  "profile, or VANTREL_ENVIRONMENT.");

    // Emptying the variable makes it count as unset, so the "dev" written to the profile above
    // takes effect and the same install now gets its relay.
    m_variables["VANTREL_ENVIRONMENT"] = "";
    auto relay = ZiverurDataApi::RelayFor(m_services, Context());
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->Environment(), "dev");
    auto provider = m_services.BuildServiceProvider();
    // The service is registered by its interface; the cast checks the concrete type and gives
    // access to the sign-in options taken from the saved install.
    auto session = std::dynamic_pointer_cast<MsalInstallSession>(provider->GetService<IInstallSession>());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->SignInSession()->Options().ClientId, "c");
    EXPECT_EQ(ZiverurDataApi::RelayFor(m_services, Context()), relay);
}

} // namespace
} // namespace Vantrel::Desktop

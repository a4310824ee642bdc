// The administration app's token requests while renewals fail: its run-history feed asks the install
// every few seconds, each ask needing a token, and the one sign-in session behind every call renews for
// them all. Against the stand-in identity service and a clock the test moves.

#include "TestSupport/FakeIdentityServer.h"

#include "DataFactory/Application/IMonitoringStoreReads.h"
#include "DataFactory/Application/RunHistoryActivity.h"
#include "Desktop/HomeShell.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurDataApi.h"

#include "FakeTimeProvider.h"
#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Vantrel::Desktop {
namespace {

using DataFactory::Application::IMonitoringStoreReads;
using DataFactory::Application::RunHistoryActivity;
using Identity::MsalSignInSession;
using Identity::SignInState;
using signin_tests::FakeBrowser;
using signin_tests::FakeIdentityServer;

// The app's run reads, counted as they start and end, so the test knows when a turn of the feed is over.
class CountedReads final : public IMonitoringStoreReads {
public:
    explicit CountedReads(std::shared_ptr<IMonitoringStoreReads> inner) : m_inner(std::move(inner)) {}
    std::atomic<int> Started{0}, Ended{0}, Failed{0};

    vt::Task<vt::DateTimeOffset> ClockAsync(vt::CancellationToken cancellation) override {
        return m_inner->ClockAsync(cancellation);
    }
    vt::Task<vt::ReadOnlyList<DataFactory::Application::RunSummary>> RunsAsync(vt::CancellationToken cancellation) override {
        ++Started;
        auto inner = m_inner;
        std::exception_ptr failure;
        vt::ReadOnlyList<DataFactory::Application::RunSummary> runs;
        try {
            runs = co_await inner->RunsAsync(cancellation);
        } catch (...) {
            failure = std::current_exception();
            ++Failed;
        }
        ++Ended;
        if (failure) std::rethrow_exception(failure);
        co_return runs;
    }
    vt::Task<vt::ReadOnlyList<DataFactory::Application::DataFreshness>> FreshnessAsync(vt::CancellationToken cancellation) override {
        return m_inner->FreshnessAsync(cancellation);
    }
    vt::Task<std::optional<DataFactory::Application::RunSummary>> RunAsync(std::string id,
                                                               vt::CancellationToken cancellation) override {
        return m_inner->RunAsync(std::move(id), cancellation);
    }

private:
    std::shared_ptr<IMonitoringStoreReads> m_inner;
};

struct AdminApp {
    FakeIdentityServer identity;
    FakeBrowser browser;
    vt::testing::TempDirectory folder;
    std::shared_ptr<vt::testing::FakeTimeProvider> clock = std::make_shared<vt::testing::FakeTimeProvider>();
    // The install: every call that reaches it is counted (none may, without a token).
    vt::testing::LoopbackHttpServer install;
    std::atomic<int> installCalls{0};
    std::shared_ptr<MsalSignInSession> session;
    std::shared_ptr<vt::ServiceProvider> provider;

    AdminApp() {
        identity.Clock = clock;
        identity.SingleUseRefresh = true;
        install.Map("POST", "/data/relay/call",
                    [this](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& response) {
                        ++installCalls;
                        response.Status = 500;
                    });
        install.Start();
        Identity::SignInOptions options{.ClientId = identity.ClientId,
                                        .Authority = identity.Authority(),
                                        .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                                        .RedirectUri = "http://127.0.0.1",
                                        .CacheDirectory = (folder / "cache").string()};
        session = std::make_shared<MsalSignInSession>(
            options, Identity::SignInPlatform{.OpenBrowser = browser.Launcher(),
                                              // A browser left waiting gives up soon.
                                              .BrowserTimeout = vt::TimeSpan::FromSeconds(5),
                                              .Clock = clock,
                                              .Keyring = false});
        session->InitializeAsync().GetResult();
        session->SignInAsync().GetResult();
        EXPECT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");

        // The administration app as the start flow composes it once signed in: the install session, and
        // the relay whose bearer tokens come from it.
        vt::ServiceCollection relayOnly;
        auto relay = ZiverurDataApi::Register(relayOnly, session, vt::Uri(install.BaseAddress() + "data/"), "dev");
        const ZiverurAppOptions app{.DataDir = (folder / "profile").string(), .Isolated = true};
        auto home = std::make_shared<HomeShell>((folder / "forms").string());
        auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Admin(), app, home, nullptr,
                                                             std::make_shared<MsalInstallSession>(session), relay);
        services.AddSingleton<vt::TimeProvider>(std::static_pointer_cast<vt::TimeProvider>(clock));
        provider = services.BuildServiceProvider();
    }

    // Waits (without a deadline of its own beyond the test's) until every read the feed started is over.
    static void Settle(const CountedReads& reads, int started) {
        while (reads.Started.load() < started || reads.Ended.load() < reads.Started.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Over a minute of failing renewals, the feed asks for a token every three seconds (twenty reads); the
// identity service sees a post only when the session's wait is over: at 0, 6, 18 and 39 s with waits
// of 5, 10, 20 and 40 s, four posts in all, whatever the failure. An answer that was taken and cannot
// be used (too large, or with an id token that fails its checks) has spent the refresh token: the
// session ends at once, saying why, and posts nothing more. No call reaches the install meanwhile.
TEST(AdminRenewals, TheRunFeedPostsToTheTokenEndpointOnlyAsTheSessionsWaitsAllow) {
    const std::string ended =
        "Your sign-in was ended, because the identity service's answer to its renewal could not be used: ";
    const struct {
        const char* what;
        std::function<void(FakeIdentityServer&)> tamper;
        int posts;
        // Signed in still, with this failure; or signed out, with this reason.
        bool signedIn;
        std::string sentence;
    } cases[] = {
        {"a 500", [](FakeIdentityServer& s) { s.RenewalStatus = 500; }, 4, true,
         "The identity service at 127.0.0.1 answered HTTP 500 without a token reply."},
        {"a 503 of 2 MiB",
         [](FakeIdentityServer& s) {
             s.RenewalStatus = 503;
             s.RenewalPageBytes = 2 * 1024 * 1024;
         },
         4, true,
         "The identity service at 127.0.0.1 answered with more than the sign-in reads (1 MiB), so its answer "
         "was not used."},
        {"a refusal that asks for the user", [](FakeIdentityServer& s) { s.RenewalError = "interaction_required"; },
         1, false, std::string(MsalSignInSession::WithdrawnMessage)},
        {"a taken renewal answered with 2 MiB", [](FakeIdentityServer& s) { s.TokenPadding = 2 * 1024 * 1024; }, 1,
         false,
         ended + "The identity service at 127.0.0.1 answered with more than the sign-in reads (1 MiB), so its "
                 "answer was not used. Sign in again."},
        {"a refused id token",
         [](FakeIdentityServer& s) { s.IdSigning = FakeIdentityServer::Signing::OtherKey; }, 1, false,
         ended + "The identity service's answer was not signed with the keys it publishes, so it was not used. "
                 "Sign in again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdminApp app;
        // The one browser the session may open by itself is left waiting, as a user away would.
        app.browser.Follow = false;
        c.tamper(app.identity);
        app.clock->Advance(vt::TimeSpan::FromHours(2));
        const int before = app.identity.Refreshes.load();
        // The administration module's sign-in over the same session hears of each sign-out once, and of
        // nothing else the renewals change.
        InstallSessionSignIn signIn(std::make_shared<MsalInstallSession>(app.session));
        std::atomic<int> signedOut{0};
        auto heard = signIn.SignedOut.Subscribe([&] { ++signedOut; });

        auto reads = std::make_shared<CountedReads>(app.provider->GetRequiredService<IMonitoringStoreReads>());
        auto feed = std::make_shared<RunHistoryActivity>(reads);
        feed->Start(*app.clock, vt::TimeSpan::FromSeconds(RunHistoryActivity::PeriodSeconds));
        int turns = 0;
        for (int second = 0; second < 60; ++second) {
            app.clock->Advance(second == 0 ? vt::TimeSpan::Zero() : vt::TimeSpan::FromSeconds(1));
            if (second % RunHistoryActivity::PeriodSeconds == 0) ++turns;
            AdminApp::Settle(*reads, turns);
        }
        EXPECT_EQ(reads->Started.load(), 20);
        EXPECT_EQ(reads->Failed.load(), 20);
        EXPECT_EQ(app.identity.Refreshes.load() - before, c.posts);
        EXPECT_EQ(app.installCalls.load(), 0);
        if (c.signedIn) {
            EXPECT_EQ(app.session->State(), SignInState::SignedIn);
            EXPECT_EQ(app.session->RenewalFailure(), std::optional<std::string>(c.sentence));
        } else {
            EXPECT_EQ(app.session->State(), SignInState::SignedOut);
            EXPECT_FALSE(app.session->Account());
            EXPECT_EQ(app.session->SignedOutReason(), std::optional<std::string>(c.sentence));
        }
        EXPECT_EQ(signedOut.load(), c.signedIn ? 0 : 1);
        // The browser opened for the sign-in, and once more by itself only where the service asked for the
        // user.
        EXPECT_EQ(app.browser.Opened.load(), c.signedIn || c.sentence.starts_with(ended) ? 1 : 2);
        feed.reset();
    }
}

} // namespace
} // namespace Vantrel::Desktop

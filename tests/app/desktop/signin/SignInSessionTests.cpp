/*
 * Runs the sign-in session against a fake identity service and a fake browser over real loopback
 * connections, and checks its state, its messages, its cache file and how many requests it made.
 * Service and session share one fake clock, so a test spends a token by moving the clock. Sessions
 * made from one fixture use the same cache folder, which is how a restart or a second instance is
 * acted out. The usual order is make, initialize, sign in, then change the service and ask for a
 * token. Refresh and browser counts prove what was not done.
 */
#include "TestSupport/FakeIdentityServer.h"

#include "Desktop/InstallEnvironments.h"
#include "Desktop/Identity/MsalSignInSession.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayArgs.h"
#include "Application/Relay/RelayClient.h"
#include "Identity/BearerTokenHandler.h"

#include "FakeTimeProvider.h"
#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include "vt/io.h"
#include "vt/text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace signin_tests;
using Vantrel::Identity::MsalSignInSession;
using Vantrel::Identity::SignInOptions;
using Vantrel::Identity::SignInPlatform;
using Vantrel::Identity::SignInState;

// One service, one browser, one cache folder and one clock. Sessions made from the same fixture
// find each other's accounts in the cache, while two fixtures have nothing in common.
struct SessionFixture {
    FakeIdentityServer identity;
    FakeBrowser browser;
    vt::testing::TempDirectory folder;
    std::shared_ptr<vt::testing::FakeTimeProvider> clock = std::make_shared<vt::testing::FakeTimeProvider>();

    // The service has to date its tokens by the clock that the session checks them with. On
    // separate clocks, moving one by two hours would make new tokens look expired or issued in the
    // wrong hour.
    SessionFixture() { identity.Clock = clock; }

    // A session signed in through the browser.
    std::shared_ptr<MsalSignInSession> SignedIn() {
        auto session = Make();
        session->InitializeAsync().GetResult();
        session->SignInAsync().GetResult();
        // ASSERT cannot be used in a function that returns a value, so a failed sign-in is
        // recorded here and the session is returned all the same.
        EXPECT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
        return session;
    }

    // Makes a session without starting it: the caller runs InitializeAsync, which takes up what
    // the cache holds. Without a timeout given, the session's own wait for the browser applies.
    std::shared_ptr<MsalSignInSession> Make(std::optional<vt::TimeSpan> browserTimeout = std::nullopt) {
        // The redirect address has no port. The listener picks one, and tests that visit it read
        // the full address from the browser's request.
        SignInOptions options{.ClientId = identity.ClientId,
                              .Authority = identity.Authority(),
                              .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                              .RedirectUri = "http://127.0.0.1",
                              .CacheDirectory = (folder / "cache").string()};
        // With the keyring off, the cache is a readable file in the fixture's folder, which lets
        // tests look into it, damage it or change its rights.
        return std::make_shared<MsalSignInSession>(
            options,
            SignInPlatform{.OpenBrowser = browser.Launcher(),
                           .BrowserTimeout = browserTimeout,
                           .Clock = clock,
                           .Keyring = false});
    }
};

// A std::string, so that it can be compared with the session's optional message and printed when
// they differ.
const std::string Withdrawn(MsalSignInSession::WithdrawnMessage);

// A browser sign-in against a service tampered with so, and how it ends.
struct SignInCase {
    const char* what;
    // Runs before the session is made, so the change already applies when the service's
    // configuration is first read.
    std::function<void(FakeIdentityServer&)> tamper;
    std::optional<std::string> refusal; // none: the sign-in holds
};

// Takes each case through a full browser sign-in. A new fixture for each keeps one case's cached
// account from signing in the next. The shared setting is applied first, so a case can still
// override it.
void SignInsEndAsTheySay(const std::vector<SignInCase>& cases,
                         const std::function<void(FakeIdentityServer&)>& setting = {}) {
    for (const auto& c : cases) {
        SessionFixture f;
        if (setting) setting(f.identity);
        c.tamper(f.identity);
        auto session = f.Make();
        session->InitializeAsync().GetResult();
        // A refused sign-in does not throw. Its outcome is read from the state and the message.
        session->SignInAsync().GetResult();
        if (!c.refusal) {
            EXPECT_EQ(session->State(), SignInState::SignedIn) << c.what << ": " << session->Message().value_or("");
            continue;
        }
        EXPECT_EQ(session->State(), SignInState::SignedOut) << c.what;
        // The whole sentence is compared, because it is what tells one refusal from another: the
        // state is the same for all of them.
        EXPECT_EQ(session->Message(), c.refusal) << c.what;
        // Nothing of a refused answer is shown or kept.
        EXPECT_FALSE(session->Account()) << c.what;
        EXPECT_TRUE(session->Accounts().empty()) << c.what;
        EXPECT_TRUE(f.Make()->Accounts().empty()) << c.what;
    }
}

// Keeps the permission bits and drops the file type that stat reports in the same field. If stat
// fails, the zeroed struct gives 0, so the caller's comparison fails as well.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(MsalSignInSession, SignsInThroughTheBrowserAndRestoresSilentlyFromTheCache) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    // An empty cache leaves the session signed out. Starting never opens the browser by itself
    // here.
    EXPECT_EQ(session->State(), SignInState::SignedOut);

    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
    EXPECT_EQ(session->Account()->DisplayName, "Ada Lovelace");
    EXPECT_EQ(session->Account()->Upn, "Ada@Contoso.com");
    // Matches the part of the user name after the @ sign, with its letter case kept.
    EXPECT_EQ(session->Account()->TenantName, "Contoso.com");
    EXPECT_EQ(session->Account()->TenantId, std::optional<std::string>("tenant-1"));
    ASSERT_EQ(session->Accounts().size(), 1u);
    // The authorize request carried PKCE, a state, a nonce and the account picker.
    EXPECT_NE(f.browser.LastAddress.find("code_challenge_method=S256"), std::string::npos);
    EXPECT_NE(f.browser.LastAddress.find("prompt=select_account"), std::string::npos);
    EXPECT_NE(f.browser.LastAddress.find("nonce="), std::string::npos);

    auto token = session->GetAccessTokenAsync({}).GetResult();
    ASSERT_TRUE(token);
    EXPECT_EQ(Vantrel::Desktop::InstallRoles::FromAccessToken(*token), std::set<std::string>{"User"});
    EXPECT_EQ(f.identity.Refreshes.load(), 0) << "a fresh token comes from the cache";

    // The cache file is owner-only and a second session signs in from it without the browser.
    EXPECT_EQ(ModeOf(session->CacheFilePath()), 0600);
    // A new session on the same folder acts out a restart. The browser count staying at 1 shows
    // that it signed in from the file.
    auto again = f.Make();
    again->InitializeAsync().GetResult();
    EXPECT_EQ(again->State(), SignInState::SignedIn);
    EXPECT_EQ(f.browser.Opened.load(), 1);
    // The account read back from the cache is the same person, down to the ids that key their data.
    ASSERT_TRUE(again->Account());
    EXPECT_EQ(again->Account()->Oid, session->Account()->Oid);
    EXPECT_EQ(again->Account()->TenantId, session->Account()->TenantId);
    // Two missing ids would also compare equal above, so the id has to be present as well.
    EXPECT_TRUE(again->Account()->Oid);

    // Signing in again while signed in opens nothing.
    session->SignInAsync().GetResult();
    EXPECT_EQ(f.browser.Opened.load(), 1);
}

TEST(MsalSignInSession, RenewsAnExpiredTokenWithTheRefreshToken) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    auto first = session->GetAccessTokenAsync({}).GetResult();
    // Two hours are longer than the fake service's tokens last, so the cached one can no longer be
    // handed out.
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    auto second = session->GetAccessTokenAsync({}).GetResult();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // One renewal and still one browser visit: the token was replaced without the user noticing.
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
    EXPECT_EQ(f.browser.Opened.load(), 1);
}

TEST(MsalSignInSession, ALifetimeOutsideTheClockIsASpentTokenNotAFailure) {
    SessionFixture f;
    // Added to the current time, this many seconds falls outside what a date can hold. The sum has
    // to be cut off at the limit, since letting it throw would fail a sign-in that the service
    // accepted.
    f.identity.ExpiresIn = -7766279631452241920LL;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
    // The token counts as spent, so asking for one renews it instead of handing it out.
    ASSERT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    // The single renewal proves that the first token was never given out, although it was stored a
    // moment before.
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
}

TEST(MsalSignInSession, TwoInstancesRenewingAtOnceSpendTheRefreshTokenOnceAndBothStaySignedIn) {
    SessionFixture f;
    // Each refresh token works once. If both sessions sent the same one, the later request would
    // be refused and that session would lose its sign-in.
    f.identity.SingleUseRefresh = true;
    // The slow answer keeps the first renewal under way while the second session asks, so the two
    // really overlap.
    f.identity.RefreshTime = std::chrono::milliseconds(300);
    auto first = f.Make();
    first->InitializeAsync().GetResult();
    first->SignInAsync().GetResult();
    auto second = f.Make();
    second->InitializeAsync().GetResult();
    ASSERT_EQ(second->State(), SignInState::SignedIn);
    f.clock->Advance(vt::TimeSpan::FromHours(2));

    // Both are started before either is waited for. Waiting for the first here would turn this
    // into two renewals in a row and test nothing about sharing.
    auto one = first->GetAccessTokenAsync({});
    auto other = second->GetAccessTokenAsync({});
    EXPECT_TRUE(one.GetResult());
    EXPECT_TRUE(other.GetResult());
    // Two sessions, one request: the one that came second must have taken the token that the other
    // wrote to the shared cache.
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
    EXPECT_EQ(first->State(), SignInState::SignedIn);
    EXPECT_EQ(second->State(), SignInState::SignedIn);
    EXPECT_EQ(f.browser.Opened.load(), 1);
}

TEST(MsalSignInSession, AnUnreadableIdTokenInARenewalIsARefusalNotAFailureOfTheProgram) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    // Set after the sign-in, so that only the renewal's answer is affected.
    f.identity.BadIdToken = true;
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    // The probe has to report the unreadable answer as having no token. An exception would reach
    // callers that merely asked whether a token was at hand.
    EXPECT_NO_THROW({
        const auto token = session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}, {}).GetResult();
        EXPECT_FALSE(token);
    });
}

TEST(MsalSignInSession, AnExpiredRefreshTokenAsksForTheBrowserAgain) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    // From here on the service refuses refresh tokens, while sign-ins through the browser still
    // work.
    f.identity.RefreshRefused = true;
    f.clock->Advance(vt::TimeSpan::FromHours(2));

    // The silent probe gives none and never opens the browser.
    std::vector<std::string> scopes{"api://install/Data.ReadWrite"};
    // TryCachedTokenAsync is the silent way to a token, whereas GetAccessTokenAsync may open the
    // browser. The count right after shows that this one did not.
    EXPECT_FALSE(session->TryCachedTokenAsync(scopes).GetResult());
    EXPECT_EQ(f.browser.Opened.load(), 1);

    // A token request signs in interactively again, hinting the account.
    auto token = session->GetAccessTokenAsync({}).GetResult();
    EXPECT_TRUE(token);
    EXPECT_EQ(f.browser.Opened.load(), 2);
    // The hint saves the user from picking the account again. The @ sign appears as %40 because it
    // travels in a query string.
    EXPECT_NE(f.browser.LastAddress.find("login_hint=Ada%40Contoso.com"), std::string::npos);

    EXPECT_FALSE(session->Message()) << "the sign-in brought the user back";

    // A restart with a refused refresh token stays signed out, without a failure, and says why.
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    // The interactive sign-in brought a new refresh token, and the service refuses that one too.
    // Since the clock has moved on, the restarted session has to try it and fail.
    auto restarted = f.Make();
    restarted->InitializeAsync().GetResult();
    EXPECT_EQ(restarted->State(), SignInState::SignedOut);
    EXPECT_EQ(restarted->Message(), Withdrawn);
    // The account stays listed although its grant is gone, so the user can choose it for the next
    // sign-in.
    ASSERT_EQ(restarted->Accounts().size(), 1u);
    // The cache's account is named as the sign-in named it, not by its user name.
    EXPECT_EQ(restarted->Accounts().front().DisplayName, "Ada Lovelace");
    // The refused refresh token was dropped: a second start sends nothing.
    const int refreshes = f.identity.Refreshes.load();
    auto again = f.Make();
    again->InitializeAsync().GetResult();
    EXPECT_EQ(again->State(), SignInState::SignedOut);
    EXPECT_EQ(f.identity.Refreshes.load(), refreshes);
}

// Each case changes one property of the id token or of the service that issued it. The sentences
// are spelled out in full, because they tell the user whether to check the clock, sign in again or
// ask somebody.
TEST(MsalSignInSession, ChecksTheIdTokenBeforeUsingIt) {
    using Signing = FakeIdentityServer::Signing;
    // The trailing underscore is there because the bare word is a C++ keyword.
    const std::string unsigned_ = "The identity service's answer was not signed, so it was not used.";
    const std::string foreignKey =
        "The identity service's answer was not signed with the keys it publishes, so it was not used.";
    const std::string otherApp = "The identity service's answer was meant for another app, so it was not used.";
    const std::string expired = "The identity service's answer had already expired, so it was not used. Check "
                                "this computer's date and time, then sign in again.";
    const std::string future = "The identity service's answer was issued in the future, so it was not used. "
                               "Check this computer's date and time, then sign in again.";
    const std::string notYet = "The identity service's answer is not valid until later, so it was not used. "
                               "Check this computer's date and time, then sign in again.";
    const std::string nobody =
        "The identity service's answer did not say whom it was about, so it was not used.";
    // The cases come in pairs around a limit. A token that expired 100 seconds ago passes and one
    // that expired 400 seconds ago does not, so the allowed clock difference lies between them.
    // For tokens dated ahead the tried values are 100 and 600 seconds.
    const std::vector<SignInCase> cases = {
        {"as issued", [](FakeIdentityServer&) {}, std::nullopt},
        {"alg none", [](FakeIdentityServer& s) { s.IdSigning = Signing::Unsigned; }, unsigned_},
        {"another key", [](FakeIdentityServer& s) { s.IdSigning = Signing::OtherKey; }, foreignKey},
        {"altered signature", [](FakeIdentityServer& s) { s.IdSigning = Signing::AlteredSignature; },
         foreignKey},
        {"no published keys", [](FakeIdentityServer& s) { s.PublishKeys = false; }, std::nullopt},
        {"another issuer", [](FakeIdentityServer& s) { s.IdIssuer = "https://login.example.com/other/v2.0"; },
         "The identity service's answer was issued by another service, so it was not used."},
        {"audience of another app", [](FakeIdentityServer& s) { s.IdAudience = R"("other-app")"; }, otherApp},
        {"audiences without this app", [](FakeIdentityServer& s) { s.IdAudience = R"(["other-app"])"; },
         otherApp},
        {"audiences with this app", [](FakeIdentityServer& s) { s.IdAudience = R"(["client-1"])"; },
         std::nullopt},
        {"several audiences, no azp",
         [](FakeIdentityServer& s) { s.IdAudience = R"(["client-1","other-app"])"; }, otherApp},
        {"several audiences, azp this app",
         [](FakeIdentityServer& s) {
             // With two audiences, being one of them is not enough: azp has to name this app. The
             // case before has the same audiences without azp and is refused, and the case after
             // shows that a foreign azp is refused by itself.
             s.IdAudience = R"(["client-1","other-app"])";
             s.IdAzp = "client-1";
         },
         std::nullopt},
        {"azp another app", [](FakeIdentityServer& s) { s.IdAzp = "other-app"; }, otherApp},
        {"expired", [](FakeIdentityServer& s) { s.IdLifetime = -400; }, expired},
        {"expired within the clock skew", [](FakeIdentityServer& s) { s.IdLifetime = -100; }, std::nullopt},
        {"expires at the end of the clock's range",
         [](FakeIdentityServer& s) {
             // The current time plus this lifetime is exactly the largest int64 value. An expiry
             // check that added the allowed clock difference to it would overflow and could take
             // the token for expired.
             s.IdLifetime = std::numeric_limits<int64_t>::max() - s.Clock->GetUtcNow().ToUnixTimeSeconds();
         },
         std::nullopt},
        {"issued ahead", [](FakeIdentityServer& s) { s.IdIssuedAhead = 600; }, future},
        {"issued ahead within the clock skew", [](FakeIdentityServer& s) { s.IdIssuedAhead = 100; },
         std::nullopt},
        {"not valid for 10 minutes", [](FakeIdentityServer& s) { s.IdNotBeforeAhead = 600; }, notYet},
        {"not valid until within the clock skew", [](FakeIdentityServer& s) { s.IdNotBeforeAhead = 100; },
         std::nullopt},
        {"valid since a while", [](FakeIdentityServer& s) { s.IdNotBeforeAhead = -3600; }, std::nullopt},
        {"about nobody", [](FakeIdentityServer& s) { s.Subject = ""; }, nobody},
        {"no configuration", [](FakeIdentityServer& s) { s.DiscoveryFails = true; },
         "The identity service at 127.0.0.1 did not say how to check its answers, so the sign-in was not "
         "used."},
    };
    SignInsEndAsTheySay(cases);
    // The same where the browser's answers name their issuer.
    SignInsEndAsTheySay(cases, [](FakeIdentityServer& s) { s.AnswersNameIssuer = true; });
}

// Three rules meet here. A name that is given must match, even if the service never announced one.
// A service that announces names must give one. Without an announcement, a missing name is
// accepted.
TEST(MsalSignInSession, TheBrowsersAnswerIsRefusedWhenItNamesAnotherServiceOrOmitsTheNameItMustCarry) {
    const std::string unnamed = "The browser's answer did not name the identity service that sent it, though "
                                "that service names itself in its answers, so it was not used. Sign in again.";
    const std::string other = "The browser's answer came from another identity service than the one this "
                              "sign-in asked, so it was not used. Sign in again.";
    const std::string elsewhere = "https://login.example.com/other/v2.0";
    const std::vector<SignInCase> cases = {
        {"named, as the service says", [](FakeIdentityServer& s) { s.AnswersNameIssuer = true; }, std::nullopt},
        {"not named, as the service does not say", [](FakeIdentityServer&) {}, std::nullopt},
        {"not named though the service says it is",
         [](FakeIdentityServer& s) {
             s.AnswersNameIssuer = true;
             // Empty means that the answer carries no name although the configuration promises it,
             // so a name that got lost on the way is noticed.
             s.AnswerIssuer = "";
         },
         unnamed},
        {"named by another service",
         [&](FakeIdentityServer& s) {
             s.AnswersNameIssuer = true;
             s.AnswerIssuer = elsewhere;
         },
         other},
        {"named by another service, unasked", [&](FakeIdentityServer& s) { s.AnswerIssuer = elsewhere; }, other},
        {"this service in other letters",
         [](FakeIdentityServer& s) {
             s.AnswersNameIssuer = true;
             // The comparison is exact, so the same address in capital letters is another issuer,
             // and so is the address with one more slash in the case after.
             s.AnswerIssuer = vt::text::ToUpperInvariant(s.Issuer());
         },
         other},
        {"this service and more", [](FakeIdentityServer& s) { s.AnswerIssuer = s.Issuer() + "/"; }, other},
        // Another service's refusal is not taken for this one's.
        {"another service's refusal",
         [&](FakeIdentityServer& s) {
             s.AnswersNameIssuer = true;
             s.AnswerIssuer = elsewhere;
             // An access_denied normally ends in a message about this account. Here the foreign
             // name has to be noticed first, or any service could end the sign-in with a refusal
             // of its own.
             s.AuthorizeError = "access_denied";
         },
         other},
    };
    SignInsEndAsTheySay(cases);
}

TEST(MsalSignInSession, ABrowsersAnswerWithAParameterGivenTwiceIsRefused) {
    const std::string twice =
        "The browser's answer named a parameter more than once, so it was not used. Sign in again.";
    // Escaped by hand, because it is appended to the finished query string as it stands.
    const std::string elsewhere = vt::Uri::EscapeDataString("https://login.example.com/other/v2.0");
    const std::vector<SignInCase> cases = {
        {"this service's iss, then another's",
         [&](FakeIdentityServer& s) {
             s.AnswersNameIssuer = true;
             // The first value is the right one and the second is not. A reader that takes the
             // first would accept the answer and one that takes the last would refuse it, so
             // repetition itself is the reason for refusal.
             s.AnswerExtra = "&iss=" + elsewhere;
         },
         twice},
        {"a second code", [](FakeIdentityServer& s) { s.AnswerExtra = "&code=code-9"; }, twice},
        {"a second state", [](FakeIdentityServer& s) { s.AnswerExtra = "&state=forged"; }, twice},
        {"another parameter once", [](FakeIdentityServer& s) { s.AnswerExtra = "&session_state=s1"; },
         std::nullopt},
    };
    SignInsEndAsTheySay(cases);
}

// The issuer in the configuration decides which id tokens are accepted, so it has to belong to the
// address the session was set up with. The cases step from foreign origins and paths to the
// spellings that may still differ.
TEST(MsalSignInSession, TheConfigurationsIssuerMustBeTheAuthoritysOwn) {
    const std::string another = "The identity service at 127.0.0.1 names another service as the issuer of "
                                "its answers, so the sign-in "
                                "was not used.";
    // Cuts the authority at its last slash, which leaves scheme, host and port without the tenant.
    auto origin = [](const FakeIdentityServer& s) {
        return s.Authority().substr(0, s.Authority().rfind('/'));
    };
    // Sets both issuers alike, so the id token agrees with the configuration. What remains to be
    // refused is the configuration's own disagreement with the authority.
    auto issuedBy = [](FakeIdentityServer& s, const std::string& issuer) {
        s.DiscoveryIssuer = issuer;
        s.IdIssuer = issuer;
    };
    // Has the shape of a tenant id. The fixture's default tenant is a plain name, and the two
    // kinds are held to different rules.
    const std::string tenantId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    const std::vector<SignInCase> cases = {
        {"another port", [&](FakeIdentityServer& s) { issuedBy(s, "http://127.0.0.1:9/evil/v2.0"); },
         another},
        {"another path of this authority",
         [&](FakeIdentityServer& s) { issuedBy(s, s.Authority() + "/evil/v2.0"); }, another},
        {"the origin alone", [&](FakeIdentityServer& s) { issuedBy(s, origin(s) + "/v2.0"); }, another},
        // An authority named by a name stands for a tenant the service names by its id.
        {"this service's tenant by its id",
         [&](FakeIdentityServer& s) { issuedBy(s, origin(s) + "/" + tenantId + "/v2.0"); }, std::nullopt},
        {"the multi-tenant form",
         [&](FakeIdentityServer& s) {
             // The configuration may hold this placeholder literally, while the token names the
             // real tenant. The tenant has to be filled in before the two are compared.
             s.DiscoveryIssuer = origin(s) + "/{tenantid}/v2.0";
             s.IdIssuer = origin(s) + "/" + s.Tenant + "/v2.0";
         },
         std::nullopt},
        // An authority named by its tenant id is that tenant alone.
        {"another tenant of an authority named by id",
         [&](FakeIdentityServer& s) {
             // The session takes its authority from the service after this has run, so it is set
             // up with the id as its tenant.
             s.Tenant = tenantId;
             issuedBy(s, origin(s) + "/other/v2.0");
         },
         another},
        {"an authority named by id, as it is", [&](FakeIdentityServer& s) { s.Tenant = tenantId; },
         std::nullopt},
        {"an authority named by id, in other letters",
         [&](FakeIdentityServer& s) {
             s.Tenant = tenantId;
             // Tenant ids are compared without regard to letter case, unlike the issuer named in a
             // browser's answer, which has to match exactly.
             issuedBy(s, origin(s) + "/" + vt::text::ToUpperInvariant(tenantId) + "/v2.0");
         },
         std::nullopt},
    };
    SignInsEndAsTheySay(cases);
}

// Another origin (another port of this machine): it answers as the identity service would (its
// configuration, its keys, a refusal of any token request), so that a request sent on to it would
// be used, and counts whatever reaches it.
struct Elsewhere {
    vt::testing::LoopbackHttpServer server;

    // The route keeps a reference to the identity service, so that service has to live longer than
    // this object. The tests see to it by declaring the fixture first.
    explicit Elsewhere(const FakeIdentityServer& identity) {
        server.Map("GET", "/openid-configuration",
                   [&identity](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
                       r.Body = identity.DiscoveryDocument();
                       r.ContentType = "application/json";
                   });
        server.Map("GET", "/jwks", [](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
            r.Body = ServerKey().KeySet();
            r.ContentType = "application/json";
        });
        server.Map("POST", "/token",
                   [](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
                       r.Status = 400;
                       // The text is unlike anything the real fake service says, so a token
                       // request that was sent on would show in the session's message.
                       r.Body = R"({"error":"invalid_grant","error_description":"Answered elsewhere."})";
                       r.ContentType = "application/json";
                   });
        server.Start();
    }
    // The base address already ends in a slash, so paths are given without one in front.
    std::string At(const std::string& path) const { return server.BaseAddress() + path; }
    // The address as the session's messages print it, without a slash at the end.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(server.Port()); }
};

// The browser's code and the refresh token are worth as much as a sign-in, and the key set decides
// whose signature counts. A redirect must therefore not carry any of these requests to another
// origin. The other server's request count is the actual proof.
TEST(MsalSignInSession, NoRequestOfTheSignInFollowsARedirectToAnotherOrigin) {
    struct Case {
        const char* what;
        // A pointer to a member: each case names the redirect setting to fill in, and one loop
        // body serves all three.
        std::string FakeIdentityServer::*redirect;
        const char* path;
        // A client that follows a 307 repeats the same method and body, so it would post the code
        // again at the new address. The reads use 302, the ordinary redirect for a GET.
        int status;
        std::string refusal; // with {} for the other origin
    };
    // The placeholders are filled in when the case runs, since the other server's port is not
    // known before.
    const std::string reading =
        "The identity service at 127.0.0.1 sent the sign-in on to {} (HTTP {}) to read how to check its "
        "answers; the sign-in reads nothing from another address, so it was not used.";
    const std::vector<Case> cases = {
        {"the token request", &FakeIdentityServer::TokenRedirect, "token", 307,
         "The identity service at 127.0.0.1 sent the token request on to {} (HTTP {}); the sign-in sends its "
         "codes to the service's token address alone, so nothing was sent there and the sign-in was not "
         "used."},
        {"the configuration", &FakeIdentityServer::DiscoveryRedirect, "openid-configuration", 302, reading},
        {"the key set", &FakeIdentityServer::KeysRedirect, "jwks", 302, reading},
    };
    for (const auto& c : cases) {
        SessionFixture f;
        Elsewhere other(f.identity);
        // The member selection in c.redirect binds first, so this reads as the service's member
        // that c.redirect points to.
        f.identity.*c.redirect = other.At(c.path);
        f.identity.RedirectStatus = c.status;
        auto session = f.Make();
        session->InitializeAsync().GetResult();
        session->SignInAsync().GetResult();
        EXPECT_EQ(session->State(), SignInState::SignedOut) << c.what;
        // The format text comes from the table and is not a constant, and fmt accepts such a text
        // only when it is wrapped in runtime.
        EXPECT_EQ(session->Message(), fmt::format(fmt::runtime(c.refusal), other.Origin(), c.status))
            << c.what;
        EXPECT_EQ(other.server.RequestCount(), 0) << c.what << " reached the other origin";
        EXPECT_TRUE(f.Make()->Accounts().empty()) << c.what;
    }

    // A renewal sends its refresh token nowhere else either.
    SessionFixture f;
    Elsewhere other(f.identity);
    auto session = f.SignedIn();
    // Set after the sign-in, so the renewal is the first request to meet the redirect.
    f.identity.TokenRedirect = other.At("token");
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    // The session gets no token, and neither server sees the refresh token used: no renewal is
    // counted here and no request arrives there.
    EXPECT_FALSE(session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}).GetResult());
    EXPECT_EQ(f.identity.Refreshes.load(), 0);
    EXPECT_EQ(other.server.RequestCount(), 0);
}

TEST(MsalSignInSession, ReadsFollowRedirectsWithinTheServiceButATokenRequestFollowsNone) {
    SessionFixture f;
    // Leads back to the same path with a marker in the query. The marker lets the fake service
    // answer the second request properly instead of redirecting it again.
    f.identity.DiscoveryRedirect = f.identity.Authority() + "/v2.0/.well-known/openid-configuration?moved=1";
    f.identity.KeysRedirect = f.identity.Authority() + "/discovery/v2.0/keys?moved=1";
    f.identity.RedirectStatus = 302;
    auto session = f.SignedIn();
    // The redirected request and the one that followed it both count, so 2 means that the redirect
    // was followed once.
    EXPECT_EQ(f.identity.Discoveries.load(), 2);

    // The code is not posted again to another path of the same host.
    SessionFixture g;
    // Even within the service a token request is not repeated. The reads above may be, because
    // they carry nothing that can be spent.
    g.identity.TokenRedirect = g.identity.Authority() + "/oauth2/v2.0/token?moved=1";
    auto refused = g.Make();
    refused->InitializeAsync().GetResult();
    refused->SignInAsync().GetResult();
    EXPECT_EQ(refused->State(), SignInState::SignedOut);
    // Only the stable part of the sentence is compared, since the port changes with every run.
    EXPECT_NE(refused->Message().value_or("").find("sent the token request on to http://127.0.0.1:"),
              std::string::npos)
        << refused->Message().value_or("");
    EXPECT_EQ(g.identity.MovedTokenPosts.load(), 0);
}

TEST(MsalSignInSession, TheBrowsersPageSaysHowTheSignInEnded) {
    const std::string close = "You can close this window and return to the app.";
    // Each case is paired with the texts its page must show. The refusal is used here only to say
    // whether the sign-in fails, so an empty text will do: the message itself is not compared.
    const std::vector<std::pair<SignInCase, std::vector<std::string>>> cases = {
        {{"finished", [](FakeIdentityServer&) {}, std::nullopt}, {"Sign-in finished.", close}},
        {{"denied", [](FakeIdentityServer& s) { s.AuthorizeError = "access_denied"; }, ""},
         {"Sign-in denied.",
          "The identity service did not let this account sign in: AADSTS50105: Not assigned."}},
        {{"the code refused",
          [](FakeIdentityServer& s) {
              s.TokenError = "invalid_client";
              // The description comes from the service and ends up in an HTML page. Its angle
              // brackets have to be escaped, or the browser would run it as a script.
              s.TokenErrorDescription = "<script>alert(1)</script>";
          },
          ""},
         {"Sign-in failed.", "(invalid_client): &lt;script&gt;alert(1)&lt;/script&gt;"}},
        {{"the id token refused",
          [](FakeIdentityServer& s) { s.IdSigning = FakeIdentityServer::Signing::OtherKey; }, ""},
         {"Sign-in refused.", "was not signed with the keys it publishes"}},
    };
    for (const auto& [c, shown] : cases) {
        SessionFixture f;
        c.tamper(f.identity);
        auto session = f.Make();
        session->InitializeAsync().GetResult();
        session->SignInAsync().GetResult();
        // True on both sides or false on both: a case without a refusal must be signed in, and one
        // with a refusal must not.
        EXPECT_EQ(session->State() == SignInState::SignedIn, !c.refusal) << c.what;
        const auto page = f.browser.LastVisitPage();
        for (const auto& text : shown)
            EXPECT_NE(page.find(text), std::string::npos) << c.what << ": " << page;
        if (c.refusal) {
            // A failed sign-in must not leave the user looking at a page that calls it finished.
            EXPECT_EQ(page.find("finished"), std::string::npos) << c.what << ": " << page;
        }
        EXPECT_EQ(page.find("<script>"), std::string::npos) << c.what;
    }
}

TEST(MsalSignInSession, AWithdrawnGrantOpensOneSignInByItselfAndThenWaitsForTheUser) {
    // A provider that gives a refresh token only to a sign-in that asks for consent: the sign-in that
    // follows the withdrawal brings none, so each expiry needs the user again.
    SessionFixture f;
    auto session = f.SignedIn();
    f.identity.RefreshRefused = true;
    // The sign-in that follows will hold an access token but no refresh token, so when that token
    // runs out there is nothing to renew it with.
    f.identity.RefreshOnlyWithConsent = true;

    f.clock->Advance(vt::TimeSpan::FromHours(2));
    // The withdrawal is answered with one sign-in that opens by itself, which brings the browser
    // count from 1 to 2.
    EXPECT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.browser.Opened.load(), 2);
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    EXPECT_FALSE(session->Message());

    // The token of that sign-in runs out, again and again: no browser opens by itself.
    for (int expiry = 0; expiry < 4; ++expiry) {
        // Going round four times shows that the allowance does not come back with each expiry.
        // Otherwise a provider like this one would put a browser window in front of the user
        // whenever a token ran out.
        f.clock->Advance(vt::TimeSpan::FromHours(2));
        EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult()) << expiry;
        EXPECT_EQ(f.browser.Opened.load(), 2) << expiry;
        EXPECT_EQ(session->State(), SignInState::SignedOut) << expiry;
        EXPECT_EQ(session->Message(), Withdrawn) << expiry;
    }
    // The user's own sign-in opens the browser.
    session->SignInAsync().GetResult();
    // The rule holds back only the windows that open by themselves. A sign-in the user asks for
    // opens one at once.
    EXPECT_EQ(f.browser.Opened.load(), 3);
    EXPECT_EQ(session->State(), SignInState::SignedIn);
}

TEST(MsalSignInSession, AWithdrawnGrantSignsOutAtOnceWhileTheBrowserWaits) {
    SessionFixture f;
    auto session = f.SignedIn();
    f.identity.RefreshRefused = true;
    // The browser is opened but never visits the address, so the sign-in stays pending until it is
    // cancelled or times out.
    f.browser.Follow = false;
    f.clock->Advance(vt::TimeSpan::FromHours(2));

    // The browser is left unanswered (the wait would last five minutes).
    auto call = session->GetAccessTokenAsync({});
    // The call runs in the background, so the test polls in real time for up to ten seconds, 1000
    // rounds of 10 milliseconds.
    for (int waited = 0; f.browser.Opened.load() < 2 && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(f.browser.Opened.load(), 2);
    // The session already counts as signed out while the browser is still open. Waiting for the
    // user's answer would keep showing an account whose grant is gone.
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_FALSE(session->Account());
    EXPECT_EQ(session->Message(), Withdrawn);
    // Shows that the state changed before the call ended and not as a result of it.
    EXPECT_FALSE(call.IsCompleted());
    session->CancelSignIn();
    EXPECT_FALSE(call.GetResult());
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    // Cancelling an ordinary sign-in leaves no message. Here the reason for the sign-out has to
    // survive it.
    EXPECT_EQ(session->Message(), Withdrawn);
}

TEST(MsalSignInSession, ARenewalsIdTokenIsCheckedToo) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn);
    const std::vector<std::string> scopes{"api://install/Data.ReadWrite"};
    // The first renewal is a valid one. It sets the count of configuration reads that the next
    // step builds on.
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    EXPECT_TRUE(session->TryCachedTokenAsync(scopes, {}).GetResult());
    // The configuration is read once per session, not once per token.
    EXPECT_EQ(f.identity.Discoveries.load(), 1);

    // The signature now comes from a key the published set does not have, which is also what a
    // change of keys at the service would look like.
    f.identity.IdSigning = FakeIdentityServer::Signing::OtherKey;
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    EXPECT_FALSE(session->TryCachedTokenAsync(scopes, {}).GetResult());
    // A key the set lacks has the set read again once, in case the service moved to a new key.
    EXPECT_EQ(f.identity.Discoveries.load(), 2);
}

// A renewal must return the person who signed in. Otherwise the session would go on under the
// first account's name with somebody else's rights.
TEST(MsalSignInSession, ARenewalForAnotherPersonIsRefusedAndSignsOut) {
    const std::string changed(MsalSignInSession::AccountChangedMessage);
    const struct {
        const char* what;
        // Changing either id is enough for a refusal, so the two are tried apart as well as
        // together.
        std::string subject, oid;
    } cases[] = {{"another sub and oid", "sub-2", "oid-2"}, {"another sub", "sub-2", "oid-1"},
                 {"another oid", "sub-1", "oid-2"}};
    for (const auto& c : cases) {
        SessionFixture f;
        auto session = f.SignedIn();
        // A validly signed id token, for this app, from this service: about someone else.
        f.identity.Subject = c.subject;
        f.identity.Oid = c.oid;
        f.clock->Advance(vt::TimeSpan::FromHours(2));
        EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult()) << c.what;
        // The renewal was sent and its answer refused, which is different from not asking at all.
        EXPECT_EQ(f.identity.Refreshes.load(), 1) << c.what;
        EXPECT_EQ(session->State(), SignInState::SignedOut) << c.what;
        EXPECT_FALSE(session->Account()) << c.what;
        EXPECT_EQ(session->Message(), changed) << c.what;
        // The reason is also kept apart from the message, and both carry the same sentence here.
        EXPECT_EQ(session->SignedOutReason(), std::optional<std::string>(changed)) << c.what;
        EXPECT_EQ(f.browser.Opened.load(), 1) << c.what << ": a browser opened by itself";
        // Its refresh token is not sent again, here or by the next start.
        EXPECT_FALSE(session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}).GetResult()) << c.what;
        // A restart reads the cache file. The renewal count staying at 1 shows that the refresh
        // token was dropped from the file too and not just from memory.
        auto restarted = f.Make();
        restarted->InitializeAsync().GetResult();
        EXPECT_EQ(restarted->State(), SignInState::SignedOut) << c.what;
        EXPECT_EQ(f.identity.Refreshes.load(), 1) << c.what;
    }

    // A renewal for the same person is taken, again and again.
    SessionFixture f;
    auto session = f.SignedIn();
    // The counterpart to the cases above: three renewals in a row for an unchanged person must not
    // trip the check.
    for (int renewal = 0; renewal < 3; ++renewal) {
        f.clock->Advance(vt::TimeSpan::FromHours(2));
        EXPECT_TRUE(session->GetAccessTokenAsync({}).GetResult()) << renewal;
    }
    EXPECT_EQ(session->State(), SignInState::SignedIn);
}

// Here the other person arrives through the browser and not through a renewal. The sign-in itself
// is valid, but the waiting call was made for the first account.
TEST(MsalSignInSession, ASignInInTheBrowserAsAnotherAccountDoesNotStandInForTheSignedInOne) {
    SessionFixture f;
    auto session = f.SignedIn();
    // The grant is withdrawn; in the browser that opens, someone else signs in.
    f.identity.RefreshRefused = true;
    // The name changes together with both ids, so the service answers consistently for another
    // person.
    f.identity.Username = "Bob@Contoso.com";
    f.identity.Subject = "sub-2";
    f.identity.Oid = "oid-2";
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    // Handing out this token would carry out the first account's call as somebody else.
    EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.browser.Opened.load(), 2);
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_FALSE(session->Account());
    EXPECT_EQ(session->Message(), std::optional<std::string>(MsalSignInSession::AccountChangedMessage));
}

// The relay fault a call made through the session's tokens ends in; the call goes nowhere that answers.
std::string CallFailure(const std::shared_ptr<MsalSignInSession>& session) {
    // The handler asks the session for a token before a request is sent. When there is none, it
    // fails the call with the session's own explanation, which the relay client turns into its
    // exception.
    auto client = std::make_shared<vt::http::HttpClient>(std::make_shared<Vantrel::Identity::BearerTokenHandler>(session));
    client->SetBaseAddress(
        vt::Uri("http://127.0.0.1:" + std::to_string(vt::testing::LoopbackHttpServer::ClosedPort()) + "/"));
    using namespace Vantrel::Application::Relay;
    // The base address points at a closed port. A call that was sent after all would fail with a
    // connection error, and the comparison with the expected sentence would show it.
    RelayClient relay(std::make_shared<HttpRelayTransport>(client, "relay/"), "test");
    try {
        relay.InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::nullopt, RelayArgs::Empty(), {}).GetResult();
    } catch (const RelayException& error) {
        return error.Message();
    }
    // Gives the comparison something to print when a call unexpectedly succeeds.
    return "no failure";
}

TEST(MsalSignInSession, AFailedRenewalIsSaidAsSuchWhileTheAccountStaysSignedIn) {
    SessionFixture f;
    auto session = f.SignedIn();
    // The service answers renewals with HTTP 503, which says nothing about the grant. The account
    // is therefore kept, and only the call fails.
    f.identity.RenewalUnavailable = true;
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    EXPECT_EQ(CallFailure(session),
              "unauthorized: Your sign-in could not be renewed, so the call was not sent. The identity service at "
              "127.0.0.1 answered HTTP 503 without a token reply. Try again in a moment.");
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    // Checked together with the state, so the user still sees who is signed in while renewals
    // fail.
    ASSERT_TRUE(session->Account());

    // Renewed again once its wait is over, a token is had and the failure is gone; signed out, the call
    // says so.
    f.identity.RenewalUnavailable = false;
    // Without this step the session would repeat the remembered failure and not ask the service
    // again.
    f.clock->Advance(vt::TimeSpan::FromSeconds(MsalSignInSession::FirstRenewalRetrySeconds));
    EXPECT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    // A failure left standing here would be reported for later calls that have a token.
    EXPECT_FALSE(session->RenewalFailure());
    session->SignOut();
    EXPECT_EQ(CallFailure(session), "unauthorized: You are signed out, so the call was not sent; sign in again.");
}

// A renewal the service took, answered with an id token that fails its checks: the service has spent the
// refresh token that was sent (each renews once here), so the session ends at once, its tokens dropped,
// saying why, and no token is sent again, by this session, a call, or the next start.
TEST(MsalSignInSession, ARenewalAnswerThatIsRefusedEndsTheSessionAndSpendsNoTokenAgain) {
    using Signing = FakeIdentityServer::Signing;
    // Put in front of each reason, so the message says both that the sign-in has ended and what
    // was wrong with the answer.
    const std::string ended =
        "Your sign-in was ended, because the identity service's answer to its renewal could "
        "not be used: ";
    // Used for the reasons that a wrong clock on this computer could cause. The others end in a
    // plain request to sign in again.
    const std::string clock = " Check this computer's date and time, then sign in again.";
    const struct {
        const char* what;
        std::function<void(FakeIdentityServer&)> tamper;
        std::string sentence;
    } cases[] = {
        {"a key it does not publish", [](FakeIdentityServer& s) { s.IdSigning = Signing::OtherKey; },
         ended + "The identity service's answer was not signed with the keys it publishes, so it was not "
                 "used. Sign "
                 "in again."},
        {"another audience", [](FakeIdentityServer& s) { s.IdAudience = R"("other-app")"; },
         ended +
             "The identity service's answer was meant for another app, so it was not used. Sign in again."},
        {"issued 10 minutes ahead", [](FakeIdentityServer& s) { s.IdIssuedAhead = 600; },
         ended + "The identity service's answer was issued in the future, so it was not used." + clock},
        {"not valid for 10 minutes", [](FakeIdentityServer& s) { s.IdNotBeforeAhead = 600; },
         ended + "The identity service's answer is not valid until later, so it was not used." + clock},
        {"expired", [](FakeIdentityServer& s) { s.IdLifetime = -400; },
         ended + "The identity service's answer had already expired, so it was not used." + clock},
        {"about nobody", [](FakeIdentityServer& s) { s.Subject = ""; },
         ended + "The identity service's answer did not say whom it was about, so it was not used. Sign in "
                 "again."},
        {"no access token", [](FakeIdentityServer& s) { s.RenewalWithoutAccessToken = true; },
         ended + "The identity service at 127.0.0.1 answered without an access token. Sign in again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionFixture f;
        f.identity.SingleUseRefresh = true;
        auto session = f.SignedIn();
        // Applied after the sign-in, unlike in SignInsEndAsTheySay, so the first id token passes
        // and only the renewal's answer is at fault.
        c.tamper(f.identity);
        f.clock->Advance(vt::TimeSpan::FromHours(2));
        EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
        // The one renewal has used up the refresh token. The same count is checked again at the
        // end, after a probe and a restart.
        EXPECT_EQ(f.identity.Refreshes.load(), 1);
        EXPECT_EQ(session->State(), SignInState::SignedOut);
        EXPECT_FALSE(session->Account());
        // The sentence is made of the common opening, the reason and the advice, and the separate
        // sign-out reason must be identical to it.
        EXPECT_EQ(session->Message(), std::optional<std::string>(c.sentence));
        EXPECT_EQ(session->SignedOutReason(), std::optional<std::string>(c.sentence));
        // A call made meanwhile is not sent, and says the refusal's own sentence.
        EXPECT_EQ(CallFailure(session), "unauthorized: " + c.sentence);
        f.clock->Advance(vt::TimeSpan::FromSeconds(1));
        // The probe is made after the session has ended, so it must neither post the spent token
        // nor open a browser.
        EXPECT_FALSE(session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}).GetResult());
        EXPECT_EQ(f.browser.Opened.load(), 1) << "a browser opened by itself";
        // The next start reads the file. If the spent token were still in it, the start would post
        // it and raise the count.
        auto restarted = f.Make();
        restarted->InitializeAsync().GetResult();
        EXPECT_EQ(restarted->State(), SignInState::SignedOut);
        EXPECT_EQ(f.identity.Refreshes.load(), 1) << "a spent refresh token was posted again";
        // The user's own sign-out leaves no reason behind.
        session->SignOut();
        EXPECT_FALSE(session->SignedOutReason());
        EXPECT_EQ(CallFailure(session),
                  "unauthorized: You are signed out, so the call was not sent; sign in again.");
    }
}

// While a renewal fails and the account stays signed in, the renewal is posted again only once its wait is
// over, the wait doubling up to five minutes, however often tokens are asked for meanwhile; a renewal that
// holds starts the waits over.
TEST(MsalSignInSession, AFailingRenewalIsPostedAgainOnlyAfterAWaitThatGrows) {
    SessionFixture f;
    auto session = f.SignedIn();
    f.identity.RenewalUnavailable = true;
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    const std::string failure =
        "unauthorized: Your sign-in could not be renewed, so the call was not sent. The "
        "identity service at 127.0.0.1 answered HTTP 503 without a token reply. Try again "
        "in a moment.";
    // This first call posts the renewal and fails, which starts the first wait. The loop below
    // counts on from here.
    EXPECT_EQ(CallFailure(session), failure);
    int posts = 1;
    int64_t wait = MsalSignInSession::FirstRenewalRetrySeconds;
    // The waits double from 5 to 160 seconds. The next would be 320, so it is cut to 300 and stays
    // there, which the second 300 confirms.
    for (const int64_t expected : {5, 10, 20, 40, 80, 160, 300, 300}) {
        SCOPED_TRACE(expected);
        // The list is written out in numbers, so a change to the session's constants shows up here
        // and does not pass unnoticed.
        EXPECT_EQ(wait, expected);
        // A caller asking every second gets the same failure without a post until the wait is over.
        for (int64_t second = 1; second < wait; ++second) {
            // With a wait of 5 this asks at seconds 1 to 4. None of these calls may reach the
            // service.
            f.clock->Advance(vt::TimeSpan::FromSeconds(1));
            EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
        }
        // The failure kept from the last post is told again in the same words, although nothing
        // was sent this time.
        EXPECT_EQ(CallFailure(session), failure);
        EXPECT_EQ(f.identity.Refreshes.load(), posts);
        // The last second of the wait passes, so the next call is the first that may post again.
        f.clock->Advance(vt::TimeSpan::FromSeconds(1));
        EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
        // Counts exactly one more post, which fails again and starts the next and longer wait.
        EXPECT_EQ(f.identity.Refreshes.load(), ++posts);
        // Follows the session's rule with its own constants. From 160, the smaller of 320 and 300
        // is taken.
        wait = std::min(wait * 2, MsalSignInSession::LongestRenewalRetrySeconds);
    }
    EXPECT_EQ(session->State(), SignInState::SignedIn);

    f.identity.RenewalUnavailable = false;
    // The last failure started a wait of 300 seconds, so the clock has to move by the longest wait
    // before a renewal is tried.
    f.clock->Advance(vt::TimeSpan::FromSeconds(MsalSignInSession::LongestRenewalRetrySeconds));
    EXPECT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_FALSE(session->RenewalFailure());
    f.identity.RenewalUnavailable = true;
    // Spends the token that has just been renewed, so that the next call has to renew and fails.
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
    // Five seconds are enough only if the success set the wait back. Had it stayed at 300, the
    // call below would not have been posted.
    f.clock->Advance(vt::TimeSpan::FromSeconds(MsalSignInSession::FirstRenewalRetrySeconds));
    const int before = f.identity.Refreshes.load();
    EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.identity.Refreshes.load(), before + 1) << "the first wait after a renewal that held";
}

// A renewal the service refuses until the user signs in (interaction_required) keeps its refresh token,
// which may serve again later; asked for again and again without the browser, it is posted only once each
// wait is over. Once the user has signed in again, renewals hold as before.
TEST(MsalSignInSession, ARenewalThatAsksForTheUserIsPostedAgainOnlyAfterItsWait) {
    SessionFixture f;
    auto session = f.SignedIn();
    // The service wants the user to be present but does not withdraw the grant, so the account
    // stays and the refresh token is kept.
    f.identity.RenewalError = "interaction_required";
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    const std::vector<std::string> scopes{"api://install/Data.ReadWrite"};
    // Asks at seconds 0 to 4. The first probe posts and the other four are held back, and the loop
    // leaves the clock at second 5.
    for (int64_t second = 0; second < MsalSignInSession::FirstRenewalRetrySeconds; ++second) {
        EXPECT_FALSE(session->TryCachedTokenAsync(scopes).GetResult());
        f.clock->Advance(vt::TimeSpan::FromSeconds(1));
    }
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
    EXPECT_FALSE(session->TryCachedTokenAsync(scopes).GetResult());
    // The probe at second 5 is the first after the wait, so the count goes from 1 to 2.
    EXPECT_EQ(f.identity.Refreshes.load(), 2);
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    EXPECT_EQ(f.browser.Opened.load(), 1) << "a probe for a token opened the browser";

    // An empty text switches the error off, so renewals succeed again.
    f.identity.RenewalError.clear();
    // SignInAsync does nothing while signed in, so the session is signed out first to get a new
    // sign-in.
    session->SignOut();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn);
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    EXPECT_TRUE(session->TryCachedTokenAsync(scopes).GetResult());
    // One more than before: the sign-in ended the waiting, and the renewal went out at the first
    // request.
    EXPECT_EQ(f.identity.Refreshes.load(), 3);
}

// The redirects lead back to the same service, but with a user name and password in the address.
// They must be refused for that, and the message must not claim that another address was named.
TEST(MsalSignInSession, ARedirectWithAUserNameOrPasswordIsNeitherFollowedNorCalledAnotherAddress) {
    const std::string reading = "The identity service at 127.0.0.1 sent the sign-in on to an address with a user "
                                "name or password in it (HTTP 302) to read how to check its answers; the sign-in "
                                "sends no such credential, so it was not used.";
    // Rebuilds the service's own address with a name and password in front of the host. Cutting
    // the known beginning off the authority leaves the port and the tenant's path.
    auto credentialed = [](const FakeIdentityServer& s, const std::string& path) {
        return "http://a:b@127.0.0.1:" + s.Authority().substr(std::string("http://127.0.0.1:").size()) + path +
               "?moved=1";
    };
    const std::vector<SignInCase> cases = {
        {"the configuration",
         [&](FakeIdentityServer& s) {
             // The marker in the query lets the service recognise a redirect that was followed,
             // and count it.
             s.DiscoveryRedirect = credentialed(s, "/v2.0/.well-known/openid-configuration");
             s.RedirectStatus = 302;
         },
         reading},
        {"the key set",
         [&](FakeIdentityServer& s) {
             s.KeysRedirect = credentialed(s, "/discovery/v2.0/keys");
             s.RedirectStatus = 302;
         },
         reading},
        {"the token request",
         [&](FakeIdentityServer& s) {
             s.TokenRedirect = credentialed(s, "/oauth2/v2.0/token");
             s.RedirectStatus = 307;
         },
         "The identity service at 127.0.0.1 sent the token request on to an address with a user name or password "
         "in it (HTTP 307); the sign-in sends its codes to the service's token address alone, so nothing was "
         "sent there and the sign-in was not used."},
    };
    // This run checks the sentences the user sees. It keeps its fixtures to itself, so the loop
    // below signs in again to look at the service's counters.
    SignInsEndAsTheySay(cases);
    for (const auto& c : cases) {
        SessionFixture f;
        c.tamper(f.identity);
        auto session = f.Make();
        session->InitializeAsync().GetResult();
        session->SignInAsync().GetResult();
        // No credential taken from the address reached the service, and no code was posted a
        // second time.
        EXPECT_EQ(f.identity.CredentialsSeen.load(), 0) << c.what;
        EXPECT_EQ(f.identity.MovedTokenPosts.load(), 0) << c.what;
    }
}

TEST(MsalSignInSession, ARedirectLoopWithinTheServiceIsCalledALoop) {
    const std::string loop = "The identity service at 127.0.0.1 kept sending the sign-in from one of its own "
                             "addresses to another (HTTP 302), more often than the sign-in follows, a redirect "
                             "loop, to read how to check its answers, so the sign-in was not used.";
    SignInsEndAsTheySay({
        {"the configuration",
         [](FakeIdentityServer& s) {
             // Points at the very address that is being asked, without the marker that would end
             // the redirect, so each request that follows it is sent on again.
             s.DiscoveryRedirect = s.Authority() + "/v2.0/.well-known/openid-configuration";
             s.RedirectStatus = 302;
         },
         loop},
        {"the key set",
         [](FakeIdentityServer& s) {
             // The configuration is served normally here, so the loop starts one step later, when
             // the keys are read.
             s.KeysRedirect = s.Authority() + "/discovery/v2.0/keys";
             s.RedirectStatus = 302;
         },
         loop},
    });
}

// Reading an answer of any length into memory would let the service exhaust it, so the session
// stops at 1 MiB. The padded answers have 3 MiB, and one of 512 KiB shows that a long answer below
// the limit still works.
TEST(MsalSignInSession, AnAnswerLargerThanTheSignInReadsIsSaidToBeOne) {
    const std::string tooLarge = "The identity service at 127.0.0.1 answered with more than the sign-in reads (1 "
                                 "MiB), so its answer was not used.";
    // One case goes over the limit with many keys and not with padding, so a key set of ordinary
    // shape is covered too.
    SignInsEndAsTheySay({
        {"a configuration", [](FakeIdentityServer& s) { s.DiscoveryPadding = 3 * 1024 * 1024; }, tooLarge},
        {"a key set of ten thousand keys", [](FakeIdentityServer& s) { s.ExtraKeys = 10000; }, tooLarge},
        {"a key set", [](FakeIdentityServer& s) { s.KeysPadding = 3 * 1024 * 1024; }, tooLarge},
        {"a token answer", [](FakeIdentityServer& s) { s.TokenPadding = 3 * 1024 * 1024; }, tooLarge},
        {"just within", [](FakeIdentityServer& s) { s.DiscoveryPadding = 512 * 1024; }, std::nullopt},
    });
}

// Any program on this machine may call the listener: a request it cannot read the state of, however
// long, is answered with a page and ignored, and the sign-in's own answer still finds the listener.
TEST(MsalSignInSession, ARequestTooLongForTheListenerIsAnsweredAndTheSignInKeepsWaiting) {
    SessionFixture f;
    // The browser's own visit comes back with a state that does not match. It is turned away with
    // 400, and the sign-in stays open for the requests made below.
    f.identity.WrongState = true;
    // Bounds the test in real time, should the right answer never get through.
    auto session = f.Make(vt::TimeSpan::FromSeconds(30));
    session->InitializeAsync().GetResult();
    auto signIn = session->SignInAsync();
    EXPECT_EQ(f.browser.LastVisitStatus(), 400);
    // Holds the port the listener chose, which cannot be known beforehand.
    const std::string redirect = f.browser.Parameter("redirect_uri");
    // 20 KiB is moderately and 64 KiB far beyond the limit. The sender has to get its answer in
    // both cases, even though part of its request was never read.
    for (const size_t size : {size_t{20} * 1024, size_t{64} * 1024}) {
        SCOPED_TRACE(size);
        // Past what the listener reads (8 KiB), with and without a code, never with this sign-in's state.
        f.browser.Visit(redirect + "?code=code-1&junk=" + std::string(size, 'j'));
        // The listener answers 414, the status for an address that is too long, and not the 400 it
        // gives to a wrong state.
        EXPECT_EQ(f.browser.LastVisitStatus(), 414);
        const auto page = f.browser.LastVisitPage();
        EXPECT_NE(page.find("longer than the sign-in reads"), std::string::npos) << page;
        f.browser.Visit(redirect + "?error=x&state=" + std::string(size, 's'));
        EXPECT_EQ(f.browser.LastVisitStatus(), 414);
        // The overlong error request must not end the sign-in either, although it reports an error
        // as a refusal would.
        EXPECT_EQ(session->State(), SignInState::SigningIn);
    }
    // With the right state the same listener takes the answer, which shows that it came through
    // the long requests intact.
    f.browser.Visit(redirect + "?code=code-1&state=" + f.browser.Parameter("state"));
    signIn.GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
    EXPECT_EQ(f.browser.LastVisitStatus(), 200);
}

// A key set read over plain http could be changed on its way, and with it the decision whose
// signature counts. The authority here uses https, so the plain address is refused even though
// both servers run on this machine. The second round names the same keys over https.
TEST(MsalSignInSession, AKeySetAtAPlainHttpAddressIsTakenOnlyWhenTheAuthorityIsOnThisMachine) {
    vt::testing::TempDirectory folder;
    const auto certificates = vt::testing::TestCertificates::Create(folder.Path());
    auto keySet = [](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
        r.Body = ServerKey().KeySet();
        r.ContentType = "application/json";
    };
    // The key set on another origin of this machine: over plain http, and over https.
    vt::testing::LoopbackHttpServer plainKeys;
    plainKeys.Map("GET", "/jwks", keySet);
    plainKeys.Start();
    vt::testing::LoopbackHttpServer secureKeys(certificates.Server);
    secureKeys.Map("GET", "/jwks", keySet);
    secureKeys.Start();
    // Both rounds share the certificates and the cache folder. Neither sign-in succeeds, so the
    // first leaves no account for the second.
    for (auto* keys : {&plainKeys, &secureKeys}) {
        const std::string keysAddress = keys->BaseAddress() + "jwks";
        // An authority over https whose configuration names that key set and refuses every code.
        vt::testing::LoopbackHttpServer service(certificates.Server);
        // Filled in further down, because it contains the port. The route holds a reference to it
        // and reads it when the request arrives.
        std::string issuer;
        service.Map("GET", "/tenant/v2.0/.well-known/openid-configuration",
                    [&](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
                        r.Body = R"({"issuer":")" + issuer + R"(","jwks_uri":")" + keysAddress + R"("})";
                        r.ContentType = "application/json";
                    });
        service.Map("POST", "/tenant/oauth2/v2.0/token",
                    [](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& r) {
                        r.Status = 400;
                        // The wording is particular to this route. Seeing it in the message proves
                        // that the sign-in got as far as sending its code.
                        r.Body = R"({"error":"invalid_grant","error_description":"Refused here."})";
                        r.ContentType = "application/json";
                    });
        service.Start();
        const std::string authority = service.BaseAddress() + "tenant";
        issuer = authority + "/v2.0";
        // The service and the https key server use the test certificates, so the session needs a
        // client that accepts their authority.
        auto handler = std::make_shared<vt::http::CurlHandler>();
        handler->SetExtraTrustedCaFile(certificates.Authority.CertificateFile.string());
        FakeBrowser browser;
        // This service has no page for signing in, so the browser must not visit it. The test
        // sends the answer itself.
        browser.Follow = false;
        auto session = std::make_shared<MsalSignInSession>(
            SignInOptions{.ClientId = "client-1",
                          .Authority = authority,
                          .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                          .RedirectUri = "http://127.0.0.1",
                          .CacheDirectory = (folder / "cache").string()},
            SignInPlatform{.OpenBrowser = browser.Launcher(),
                           .BrowserTimeout = vt::TimeSpan::FromSeconds(30),
                           .Http = std::make_shared<vt::http::HttpClient>(handler),
                           .Keyring = false});
        session->InitializeAsync().GetResult();
        // Counted before the sign-in, so what is compared below is what this sign-in alone has
        // read.
        const int before = keys->RequestCount();
        auto signIn = session->SignInAsync();
        ASSERT_EQ(browser.Opened.load(), 1);
        // Plays the browser's part. The state has to be the one from the request, while the code
        // may be anything, because the service refuses them all.
        browser.Visit(browser.Parameter("redirect_uri") + "?code=c1&state=" + browser.Parameter("state"));
        signIn.GetResult();
        EXPECT_EQ(session->State(), SignInState::SignedOut);
        if (keys == &plainKeys) {
            EXPECT_EQ(session->Message(),
                      std::optional<std::string>("The identity service at 127.0.0.1 names a key set at a plain "
                                                 "http address, which only an identity service on this machine "
                                                 "may do, so the sign-in was not used."));
            // The address is judged before it is used, so the plain server must not see even one
            // request.
            EXPECT_EQ(keys->RequestCount(), before) << "the key set was read";
        } else {
            // Named by the configuration, over https, the key set is read wherever it is.
            EXPECT_EQ(keys->RequestCount(), before + 1);
            // The code was refused, so no id token ever came, and yet the keys had been read. The
            // session thus makes sure it can check an answer before it spends the code.
            EXPECT_EQ(session->Message(),
                      std::optional<std::string>("The identity service refused the sign-in (invalid_grant): "
                                                 "Refused here."));
        }
    }
}

TEST(MsalSignInSession, ARevokedGrantIsSentOnceAndOpensOneSignInThatSignsOutWhenNotFinished) {
    SessionFixture f;
    // The wait for the browser runs in real time. Half a second ends the sign-in that nobody
    // answers below.
    auto session = f.Make(vt::TimeSpan::FromMilliseconds(500));
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn);
    f.identity.RefreshRefused = true;
    // Holds the refusal back long enough for all the calls to gather behind the one renewal.
    f.identity.RefreshTime = std::chrono::milliseconds(100);
    // The first sign-in is done. The next browser window is opened but left unanswered.
    f.browser.Follow = false;
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    int changes = 0;
    std::optional<std::string> said;
    // Keeps the last message that was not empty, so the reason is found even if a later change
    // were to clear it.
    auto watch = session->Changed.Subscribe([&] {
        ++changes;
        if (auto message = session->Message()) said = message;
    });

    std::vector<vt::Task<std::optional<std::string>>> calls;
    // None of these is waited for yet, so they meet the expired token together, as a screen full
    // of requests would.
    for (int i = 0; i < 18; ++i)
        calls.push_back(session->GetAccessTokenAsync({}));
    for (auto& call : calls)
        EXPECT_FALSE(call.GetResult());
    // Eighteen calls cost one renewal and one browser window. If each acted alone, the user would
    // face a window for every call.
    EXPECT_EQ(f.identity.Refreshes.load(), 1) << "the refused refresh token was sent again";
    EXPECT_EQ(f.browser.Opened.load(), 2) << "more than one sign-in was opened";
    EXPECT_EQ(said, Withdrawn);
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_EQ(session->Message(), Withdrawn);

    // Signed out, the next call asks for nothing and opens nothing.
    EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
    EXPECT_EQ(f.browser.Opened.load(), 2);
}

// The same crowd of calls as in the test before, but now the browser is answered. The calls have
// to wait for that sign-in and then get its token, and not fail as soon as the grant is refused.
TEST(MsalSignInSession, CallsWaitingOnARevokedGrantShareTheOneSignInThatBringsTheUserBack) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    f.identity.RefreshRefused = true;
    f.identity.RefreshTime = std::chrono::milliseconds(100);
    f.clock->Advance(vt::TimeSpan::FromHours(2));

    std::vector<vt::Task<std::optional<std::string>>> calls;
    for (int i = 0; i < 18; ++i)
        calls.push_back(session->GetAccessTokenAsync({}));
    for (auto& call : calls)
        EXPECT_TRUE(call.GetResult());
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
    // The first window was the original sign-in, so 2 means that one window served all eighteen
    // calls.
    EXPECT_EQ(f.browser.Opened.load(), 2);
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    EXPECT_FALSE(session->Message());
}

TEST(MsalSignInSession, ConcurrentRenewalsOfOneAccountShareOneRequest) {
    SessionFixture f;
    f.identity.SingleUseRefresh = true;
    // Keeps the renewal under way while the other calls arrive. With a quick answer they would
    // find the new token in the cache and prove nothing.
    f.identity.RefreshTime = std::chrono::milliseconds(200);
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    f.clock->Advance(vt::TimeSpan::FromHours(2));
    std::vector<vt::Task<std::optional<std::string>>> calls;
    for (int i = 0; i < 12; ++i)
        calls.push_back(session->GetAccessTokenAsync({}));
    // A set keeps equal tokens once, so a size of 1 means that the calls agree. The check for
    // "none" rules out that they agree on having no token.
    std::set<std::string> tokens;
    for (auto& call : calls)
        tokens.insert(call.GetResult().value_or("none"));
    EXPECT_EQ(tokens.size(), 1u) << "every waiting call gets the one renewal's token";
    EXPECT_EQ(tokens.count("none"), 0u);
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
}

TEST(MsalSignInSession, ADeniedSignInIsSaidNotTakenForACancel) {
    SessionFixture f;
    // The service turns the account away. Closing or cancelling is the user's own doing and needs
    // no explanation, but this does.
    f.identity.AuthorizeError = "access_denied";
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_EQ(session->Message(),
              std::optional<std::string>("The identity service did not let this account sign in: AADSTS50105: Not "
                                         "assigned. Sign in with another account, or ask your administrator for "
                                         "access."));
}

TEST(MsalSignInSession, AShortLivedTokenIsUsedForMostOfItsLife) {
    SessionFixture f;
    f.identity.ExpiresIn = 120; // shorter than the freshness margin
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    // Asks every 4 seconds from second 0 to 84 of a token that lasts 120. The clock then stands at
    // 88, which leaves 32 seconds, just above the quarter of 30.
    for (int i = 0; i < 22; ++i) {
        ASSERT_TRUE(session->GetAccessTokenAsync({}).GetResult());
        f.clock->Advance(vt::TimeSpan::FromSeconds(4));
    }
    EXPECT_EQ(f.identity.Refreshes.load(), 0) << "renewed with three quarters of its life left";
    // With less than a quarter left it is renewed, once.
    f.clock->Advance(vt::TimeSpan::FromSeconds(10));
    // At second 98 only 22 seconds are left, so this call renews. The one after it finds a token
    // with its whole life ahead and sends nothing.
    ASSERT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    ASSERT_TRUE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.identity.Refreshes.load(), 1);
}

TEST(MsalSignInSession, AForeignAnswerIsRefusedAndTheSignInKeepsWaiting) {
    // A page or process that guesses the listener's port must not end the real sign-in.
    SessionFixture f;
    // Makes the browser's automatic visit arrive with a wrong state, in the part of the stranger.
    f.identity.WrongState = true;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    auto signIn = session->SignInAsync();
    EXPECT_EQ(f.browser.LastVisitStatus(), 400);
    // The wrong answer was refused without touching the sign-in. Ending it here would let any
    // program that finds the port stop the user from signing in.
    EXPECT_EQ(session->State(), SignInState::SigningIn);
    // The redirect names the address the listener binds.
    const std::string redirect = f.browser.Parameter("redirect_uri");
    EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << redirect;

    // The genuine answer reaches the same listener afterwards, with the state the session itself
    // sent out.
    f.browser.Visit(redirect + "?code=code-1&state=" + f.browser.Parameter("state"));
    signIn.GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    EXPECT_EQ(f.browser.LastVisitStatus(), 200);
}

TEST(MsalSignInSession, WithoutABrowserTheAddressIsOfferedAndTheWaitEnds) {
    SessionFixture f;
    // Set up by hand and not through Make, because the launcher has to fail and the redirect
    // address is written as localhost.
    SignInOptions options{.ClientId = f.identity.ClientId,
                          .Authority = f.identity.Authority(),
                          .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                          .RedirectUri = "http://localhost/",
                          .CacheDirectory = (f.folder / "cache").string()};
    // The launcher throws as it would where no browser can be started. The session must not fail
    // for it, since the user may open the address by hand, so it goes on waiting until the
    // timeout.
    auto session = std::make_shared<MsalSignInSession>(
        options, SignInPlatform{.OpenBrowser = [](const std::string&) { throw vt::Win32Exception(2); },
                                .BrowserTimeout = vt::TimeSpan::FromMilliseconds(300),
                                .Keyring = false});
    std::string offered;
    // The event hands over the full sign-in address, which a window can then show for copying.
    auto watch = session->BrowserFailed.Subscribe([&](const std::string& address) { offered = address; });
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    EXPECT_NE(offered.find("/oauth2/v2.0/authorize?"), std::string::npos);
    // Although localhost was configured, the request names the loopback address in numbers, which
    // is what the listener binds. Colons and slashes are escaped as %3A and %2F.
    EXPECT_NE(offered.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << offered;
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    // The wait of 300 milliseconds is given in whole seconds, which comes to 0.
    EXPECT_EQ(session->Message(), std::optional<std::string>(
                                      "The sign-in was not finished in the browser within 0 seconds, so it "
                                      "was stopped. Sign in again."));
}

TEST(MsalSignInSession, IdleConnectionsDoNotHoldTheRedirectBack) {
    SessionFixture f;
    // The launcher only records the address. The test visits it later, once the idle connections
    // are in place.
    f.browser.Follow = false;
    SignInOptions options{.ClientId = f.identity.ClientId,
                          .Authority = f.identity.Authority(),
                          .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                          .RedirectUri = "http://127.0.0.1",
                          .CacheDirectory = (f.folder / "cache").string()};
    // Connections that never send a request, twice as many as the listener's threads: a listener that
    // held each until its client gave up (minutes) would not see the redirect within this time. The time
    // leaves room for the sanitizer build on a loaded machine, where the whole sign-in alone takes seconds.
    auto session = std::make_shared<MsalSignInSession>(
        options,
        SignInPlatform{.OpenBrowser = f.browser.Launcher(),
                       .BrowserTimeout = vt::TimeSpan::FromSeconds(60),
                       .Clock = f.clock,
                       .Keyring = false});
    session->InitializeAsync().GetResult();
    auto signIn = session->SignInAsync();
    // Parsed to get at the port, which the raw connections below need as a number.
    const auto redirect = vt::Uri(f.browser.Parameter("redirect_uri"));
    std::vector<int> idle;
    for (int i = 0; i < 64; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Address and port have to be in network byte order, hence the conversions here and on the
        // next line but one.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(redirect.Port()));
        // The connection is opened and nothing is ever written to it. Stopping at a failure
        // matters, because fewer idle connections would make the test easier than it claims to be.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
            << std::strerror(errno);
        idle.push_back(fd);
    }
    // Now the browser goes through the whole sign-in, and its redirect arrives behind the 64
    // silent connections.
    f.browser.Visit(f.browser.LastAddress);
    signIn.GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
    // Closed only after the result is known, so the connections were open for as long as the
    // redirect was being answered.
    for (int fd : idle)
        ::close(fd);
}

TEST(MsalSignInSession, ATokenEndpointErrorBecomesTheMessage) {
    SessionFixture f;
    // The browser part succeeds here, and the refusal comes when the code is exchanged for tokens.
    f.identity.TokenError = "invalid_client";
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    // The message carries both the service's error code and its description, so that support staff
    // can look either up.
    EXPECT_EQ(
        session->Message(),
        std::optional<std::string>(
            "The identity service refused the sign-in (invalid_client): AADSTS70000: The code was refused."));
}

TEST(MsalSignInSession, ALongRefusalIsCutBetweenCharacters) {
    SessionFixture f;
    f.identity.TokenError = "invalid_client";
    // The 300th byte is the first of a two-byte character: the cut comes before it.
    f.identity.TokenErrorDescription = std::string(299, 'x') + "\u00E9 and more";
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    // All 299 single-byte characters are kept and an ellipsis marks the cut. Half of a two-byte
    // character would leave the message as invalid UTF-8.
    EXPECT_EQ(session->Message(), std::optional<std::string>("The identity service refused the sign-in "
                                                             "(invalid_client): " +
                                                             std::string(299, 'x') + "\u2026"));
}

TEST(MsalSignInSession, CancelingEndsSignedOutWithoutAMessage) {
    SessionFixture f;
    f.browser.Follow = false;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    auto signingIn = session->SignInAsync();
    // The state has changed by the time SignInAsync hands back its task, so a window can show the
    // wait at once.
    EXPECT_EQ(session->State(), SignInState::SigningIn);
    session->CancelSignIn();
    // A cancelled sign-in ends its task normally, without an exception for the caller to handle.
    signingIn.GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_FALSE(session->Message());
}

TEST(MsalSignInSession, SignOutKeepsTheCachedAccountAndForgetRemovesIt) {
    SessionFixture f;
    auto session = f.Make();
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    session->SignOut();
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    // Signing out ends the session but leaves the account in the cache, so it can be offered for
    // the next sign-in.
    EXPECT_EQ(session->Accounts().size(), 1u);
    // The cache still has the account, yet a signed-out session must not draw on it, nor open the
    // browser to get a token.
    EXPECT_FALSE(session->GetAccessTokenAsync({}).GetResult());
    EXPECT_EQ(f.browser.Opened.load(), 1);

    session->SignInAsync().GetResult();
    // The name is given in other letters than the service uses, so accounts are matched without
    // regard to case.
    session->ForgetAsync("ada@contoso.COM").GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedOut);
    EXPECT_TRUE(session->Accounts().empty());
    // A new session on the same folder shows that the account is gone from the file and not just
    // from the running session.
    auto restarted = f.Make();
    restarted->InitializeAsync().GetResult();
    EXPECT_TRUE(restarted->Accounts().empty());
}

TEST(MsalSignInSession, TheCacheFileIsOwnerOnlyAndNeverHoldsTokensInMessages) {
    SessionFixture f;
    auto session = f.Make();
    // A cache left with wider rights is narrowed before use.
    vt::Directory::CreateDirectory((f.folder / "cache").string());
    // Valid JSON without accounts, so nothing but the file's rights needs attention.
    vt::File::WriteAllText(session->CacheFilePath(), "{}");
    ::chmod(session->CacheFilePath().c_str(), 0644);
    session->InitializeAsync().GetResult();
    EXPECT_EQ(ModeOf(session->CacheFilePath()), 0600);
    session->SignInAsync().GetResult();
    // Checked again because the sign-in has written the file anew, and a new file could come with
    // the default rights.
    EXPECT_EQ(ModeOf(session->CacheFilePath()), 0600);
    auto token = session->GetAccessTokenAsync({}).GetResult();
    ASSERT_TRUE(token);
    // Listing the folder shows whether a write left its temporary file behind, which would hold
    // the same tokens.
    for (const auto& file : vt::Directory::EnumerateFiles((f.folder / "cache").string()))
        EXPECT_EQ(file.find(".tmp"), std::string::npos) << "temporary left: " << file;

    // A cache that is not a plain file is refused with a sentence.
    SessionFixture g;
    auto other = g.Make();
    // A folder under the cache's name can be neither read nor replaced by a file. Saying so at the
    // start is better than losing each sign-in later.
    vt::Directory::CreateDirectory(other->CacheFilePath());
    try {
        other->InitializeAsync().GetResult();
        FAIL() << "a folder in the cache's place was used";
    } catch (const vt::UnauthorizedAccessException& e) {
        EXPECT_NE(e.Message().find("not a plain file"), std::string::npos);
    }
}

TEST(MsalSignInSession, ADamagedCacheIsKeptAsideAndReplaced) {
    SessionFixture f;
    auto session = f.Make();
    vt::Directory::CreateDirectory((f.folder / "cache").string());
    // Cut off in the middle, as an interrupted write would leave it.
    vt::File::WriteAllText(session->CacheFilePath(), "{\"accounts\": [");
    ::chmod(session->CacheFilePath().c_str(), 0600);
    session->InitializeAsync().GetResult();
    // Damage must not stop the program from starting. It only costs the remembered accounts, and
    // the user signs in again.
    EXPECT_TRUE(session->Accounts().empty());
    auto aside = vt::Directory::EnumerateFiles((f.folder / "cache").string(), "*.damaged-*");
    ASSERT_EQ(aside.size(), 1u);
    // The old contents are moved as they are, so whoever looks into the damage finds the original
    // bytes.
    EXPECT_EQ(vt::File::ReadAllText(aside.front()), "{\"accounts\": [");
    session->SignInAsync().GetResult();
    EXPECT_EQ(session->State(), SignInState::SignedIn);
    // Another session on the same file (another instance of the program) sees the account.
    auto other = f.Make();
    other->InitializeAsync().GetResult();
    EXPECT_EQ(other->State(), SignInState::SignedIn);
}

// The session keeps the cache file's contents between calls; another program (another instance of
// Carrowen) rewriting the file is still seen at the next call, however little its size and times change.
TEST(MsalSignInSession, ARunningSessionSeesTheCacheFileAnotherProgramRewrote) {
    struct Case {
        const char* what;
        bool inPlace;
    };
    // Each way defeats one simple check. Rewriting in place keeps the same file and size, and
    // replacing the file keeps size and times, so neither property alone tells that the tokens
    // have changed.
    for (const Case c : {Case{"rewritten in place, same size, same second", true},
                         Case{"replaced by a new file carrying the old one's times", false}}) {
        SessionFixture f;
        auto session = f.SignedIn();
        auto first = session->GetAccessTokenAsync({}).GetResult();
        ASSERT_TRUE(first) << c.what;
        const auto path = session->CacheFilePath();
        auto text = vt::File::ReadAllText(path);
        // The access token stands in the file as plain text, which gives the place to overwrite.
        const auto at = text.find((*first));
        ASSERT_NE(at, std::string::npos) << c.what;
        // Another token of the same length.
        std::string other = (*first);
        // Moves letters and digits up by one and leaves z, Z, 9 and other characters alone, so
        // "aZ8" becomes "bZ9". Length and kind of characters stay the same, and nothing needs new
        // escaping in the JSON.
        for (auto& ch : other)
            if (ch >= 'a' && ch <= 'y') ++ch;
            else if (ch >= 'A' && ch <= 'Y') ++ch;
            else if (ch >= '0' && ch <= '8') ++ch;
        // A token made only of characters that do not move would come out unchanged, and the rest
        // of the test would then prove nothing.
        ASSERT_NE(other, (*first));
        text.replace(at, other.size(), other);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        // Access and modification time in the order utimensat expects.
        timespec times[2] = {before.st_atim, before.st_mtim};
        if (c.inPlace) {
            // Opened without truncating, so the file keeps its identity and size and only the
            // token's bytes are overwritten.
            const int fd = ::open(path.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, other.data(), other.size(), static_cast<off_t>(at)),
                      static_cast<ssize_t>(other.size()));
            ::close(fd);
            // Only the nanoseconds of its time tell it from what the session read.
            times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
            // Nanoseconds must stay below 1000000000, so 999999999 plus one wraps to 0, still
            // within the same second.
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        } else {
            const auto written = path + ".other";
            vt::File::WriteAllText(written, text);
            ::chmod(written.c_str(), 0600);
            // The new file gets its times before it is moved into place, so the session can never
            // see it with others.
            ASSERT_EQ(::utimensat(AT_FDCWD, written.c_str(), times, 0), 0);
            // Renaming puts a different file under the old name in one step. Its size and times
            // are those of the file before it.
            ASSERT_EQ(::rename(written.c_str(), path.c_str()), 0);
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Makes sure of the premise: size and full seconds are indeed unchanged, so a session that
        // looks at nothing else would return the old token.
        ASSERT_EQ(after.st_size, before.st_size) << c.what;
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.what;
        auto second = session->GetAccessTokenAsync({}).GetResult();
        ASSERT_TRUE(second) << c.what;
        EXPECT_EQ((*second), other) << c.what;
        // And what the session writes itself is what it then reads.
        session->SignOut();
        // Writes the cache from the running session, which has to update what it remembers of the
        // file along with it.
        session->SignInAsync().GetResult();
        auto third = session->GetAccessTokenAsync({}).GetResult();
        ASSERT_TRUE(third) << c.what;
        // The altered token must be gone. Finding it would mean that the session had written back
        // contents from before its own sign-in.
        EXPECT_EQ(vt::File::ReadAllText(path).find(other), std::string::npos) << c.what;
        EXPECT_NE(vt::File::ReadAllText(path).find((*third)), std::string::npos) << c.what;
    }
}

TEST(MsalSignInSession, RefusesAnAuthorityThatIsNotSecure) {
    // Plain http to a host other than this machine would send codes and tokens in the open, so the
    // constructor already refuses it, before any request.
    SignInOptions options{.ClientId = "c",
                          .Authority = "http://login.example.com/tenant",
                          .Scopes = std::vector<std::string>{"s"}};
    EXPECT_THROW(MsalSignInSession{options}, vt::InvalidOperationException);
    // The authority is put right first, so the second refusal can only come from the redirect
    // address, which does not point at this machine.
    options.Authority = "https://login.example.com/tenant";
    options.RedirectUri = "http://example.com/";
    EXPECT_THROW(MsalSignInSession{options}, vt::InvalidOperationException);
}

// Objects like this are easily printed into a log, so the text form may give the type and the
// expiry but not the token itself.
TEST(UserToken, PrintsTheExpiryButNeverTheToken) {
    Vantrel::Identity::UserToken token{.Token = "secret-token-text",
                                       .ExpiresOn = vt::DateTimeOffset::UnixEpoch()};
    EXPECT_EQ(token.ToString().find("secret"), std::string::npos);
    EXPECT_NE(token.ToString().find("UserToken"), std::string::npos);
}

} // namespace

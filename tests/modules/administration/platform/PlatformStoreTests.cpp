// The platform client and the administration store against a loopback platform: every answer and
// every way a request can fail comes back as an answer with its sentence.

#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include "Administration/Application/PlatformAdminStore.h"
#include "Administration/Platform/PlatformClient.h"
#include "Identity/IAccessTokenSource.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace Vantrel::Administration::Application;
using namespace Vantrel::Administration::Platform;
using vt::testing::LoopbackHttpServer;
using vt::testing::LoopbackRequest;
using vt::testing::LoopbackResponse;

// Hands out one fixed token at once and counts the requests for it, so a test can tell whether a
// call asked for a token or was turned down before it got that far.
class FixedToken final : public Vantrel::Identity::IAccessTokenSource {
public:
    // Atomic because a request may ask for its token on another thread than the one that reads the
    // count.
    std::atomic<int> Asked = 0;
    vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken) override {
        ++Asked;
        return vt::Task<std::optional<std::string>>::FromResult(std::optional<std::string>("s3cret-token"));
    }
};

// Builds a handler that gives the same answer to each request. It captures by value, since the
// handler outlives this call and its arguments.
LoopbackHttpServer::Handler Answer(int status, std::string body, std::string type = "application/json") {
    return [=](const LoopbackRequest&, LoopbackResponse& response) {
        response.Status = status;
        response.Body = body;
        response.ContentType = type;
    };
}

class PlatformStoreTests : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    std::shared_ptr<FixedToken> tokens = std::make_shared<FixedToken>();

    // Starts the server before reading its address, which the client needs at construction. Tests
    // map their routes first and then call this once; a second client for the same server is built
    // directly with PlatformHttp::Create. The base path is given as "api" without a slash and read
    // back as "api/".
    PlatformAdminStore Store(vt::TimeSpan timeout = vt::TimeSpan::FromSeconds(10)) {
        server.Start();
        return PlatformAdminStore(PlatformHttp::Create(server.BaseAddress() + "api", tokens, timeout));
    }
};

} // namespace

TEST_F(PlatformStoreTests, AnsweredReadsAndTheWriteCarryTheTokenUnderTheBaseAddress) {
    std::string sentBody;
    std::string authorization;
    server.Map("GET", "/api/health", Answer(200, R"({"edition":"factory","status":"ok"})"));
    server.Map("GET", "/api/me", [&](const LoopbackRequest& request, LoopbackResponse& response) {
        authorization = request.Header("Authorization");
        response.Body = R"({"TenantId":"t-1","userName":"ada@example.com","organisation":{"id":"o-1"}})";
        response.ContentType = "application/json";
    });
    // Production is read as Prod, and a type the module does not know, here Odd, becomes Unknown
    // instead of failing the whole list.
    server.Map("GET", "/api/environments",
               Answer(200,
                      R"([{"id":"e1","name":"Live","createdAt":"2026-01-02T03:04:05","type":"Production"},)"
                      R"({"id":"e2","name":"Try","createdAt":"2026-01-02T03:04:05","type":"Odd"}])"));
    server.Map("GET", "/api/security/config",
               Answer(200, R"({"enforcement":true,"bootstrapAdminOid":"b","configVersion":"42"})"));
    server.Map("PUT", "/api/security/config",
               [&](const LoopbackRequest& request, LoopbackResponse& response) {
                   sentBody = request.Body;
                   // 204 has no body, so the write must count as answered without anything to
                   // parse.
                   response.Status = 204;
               });
    // A JSON null is a valid document but no status: it is told as a failure with its own
    // sentence, not as an answered empty value.
    server.Map("GET", "/api/security/graph-status", Answer(200, "null"));
    auto store = Store();

    EXPECT_EQ(store.ReadEditionAsync({}).GetResult(),
              PlatformAnswer<AdministrationEdition>::Answer(AdministrationEdition::Factory));
    auto account = store.ReadAccountAsync({}).GetResult();
    ASSERT_TRUE(account.IsAnswered());
    EXPECT_EQ(account.Value->UserName, "ada@example.com");
    EXPECT_EQ(account.Value->Organisation->Id, "o-1");
    // The handler filled this while ReadAccountAsync ran, so it can be compared only after
    // GetResult has returned.
    EXPECT_EQ(authorization, "Bearer s3cret-token");
    auto environments = store.ListAsync({}).GetResult();
    ASSERT_TRUE(environments.IsAnswered());
    ASSERT_EQ(environments.Value.size(), 2u);
    EXPECT_EQ(environments.Value[0].Type, EnvironmentType::Prod);
    EXPECT_EQ(environments.Value[1].Type, EnvironmentType::Unknown);
    auto config = store.ReadAsync({}).GetResult();
    ASSERT_TRUE(config.IsAnswered());
    EXPECT_EQ(config.Value->ConfigVersion, 42);
    EXPECT_TRUE(store.SetEnforcementAsync(false, {}).GetResult().IsAnswered());
    EXPECT_EQ(sentBody, R"({"enforcement":false})");
    EXPECT_EQ(store.ReadGraphConsentAsync({}).GetResult(),
              PlatformAnswer<std::optional<GraphConsent>>::Failed("The platform returned no Graph status."));
    EXPECT_EQ(store.BaseAddress(), server.BaseAddress() + "api/");
}

TEST_F(PlatformStoreTests, RefusedStatusesBecomeTheirReach) {
    // The bodies of the refused calls do not appear in the sentences expected below; for 401 and
    // 403 the status alone picks the reach and the wording.
    server.Map("GET", "/api/me", Answer(401, "Who are you?", "text/plain"));
    server.Map("GET", "/api/security/config", Answer(403, "No."));
    server.Map("GET", "/api/environments", Answer(500, "Broken."));
    // A status of 200 is not enough for an edition: the store must also know the value, and
    // 'Customer' spelled like this is not known. The sentence quotes it as it came.
    server.Map("GET", "/api/health", Answer(200, R"({"edition":"Customer"})"));
    // enabled must be a boolean, so "yes" makes the answer unreadable although the status is 200.
    server.Map("GET", "/api/security/graph-status", Answer(200, R"({"enabled":"yes"})"));
    auto store = Store();

    EXPECT_EQ(store.ReadAccountAsync({}).GetResult(),
              PlatformAnswer<std::optional<SignedInAccount>>::SignedOut("Needs a signed-in account (401)."));
    EXPECT_EQ(store.ReadAsync({}).GetResult(),
              PlatformAnswer<std::optional<SecurityState>>::Refused("Refused this account (403)."));
    auto environments = store.ListAsync({}).GetResult();
    EXPECT_EQ(environments.Reach, PlatformReach::Failed);
    EXPECT_EQ(environments.Detail, "The platform answered 500: Response status code does not indicate "
                                   "success: 500 (Internal Server Error).");
    EXPECT_EQ(store.ReadEditionAsync({}).GetResult().Detail,
              "The platform reported edition 'Customer', which this module does not know.");
    auto unreadable = store.ReadGraphConsentAsync({}).GetResult();
    EXPECT_EQ(unreadable.Reach, PlatformReach::Failed);
    EXPECT_TRUE(unreadable.Detail->starts_with("The platform's answer could not be read: "))
        << *unreadable.Detail;
}

// A token source whose renewal failed while the user stays signed in: no token, and why.
class RenewalFailed final : public Vantrel::Identity::IAccessTokenSource {
public:
    // When set, it is the reason a renewal failed; when empty, it means nobody is signed in. The
    // test changes it between calls on the same store.
    std::optional<std::string> Why;
    vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken) override {
        return vt::Task<std::optional<std::string>>::FromResult(std::nullopt);
    }
    std::optional<std::string> RenewalFailure() const override { return Why; }
};

// A renewal that failed is no 401: the call was never sent and nobody signed out. Each read and the write
// say so with the token source's reason, and that trying again may do; with nobody signed in (no reason)
// the bearer handler's own 401 still reads as signed out.
TEST_F(PlatformStoreTests, ARenewalThatFailedIsSaidAsThatAndNotAsA401) {
    // Counts the reads that reach the server. The routes would answer 200, so only calls held back
    // on the client's side leave this at 0. The PUT has no route and is not counted; its sentence
    // alone shows that it was held back.
    int asked = 0;
    for (const auto* path : {"/api/health", "/api/me", "/api/security/config", "/api/environments"})
        server.Map("GET", path, [&asked](const LoopbackRequest&, LoopbackResponse& response) {
            ++asked;
            response.Status = 200;
            response.Body = "{}";
        });
    server.Start();
    auto renewal = std::make_shared<RenewalFailed>();
    renewal->Why = "The identity service at login.example did not answer.";
    auto store = PlatformAdminStore(PlatformHttp::Create(server.BaseAddress() + "api", renewal));
    const std::string sentence = "Your sign-in could not be renewed, so the call was not sent. The identity "
                                 "service at login.example did not answer. Try again in a moment.";
    const auto edition = store.ReadEditionAsync({}).GetResult();
    EXPECT_EQ(edition.Reach, PlatformReach::Unreachable);
    EXPECT_EQ(edition.Detail, sentence);
    const auto account = store.ReadAccountAsync({}).GetResult();
    EXPECT_EQ(account.Reach, PlatformReach::Unreachable);
    EXPECT_EQ(account.Detail, sentence);
    EXPECT_EQ(store.ReadAsync({}).GetResult().Detail, sentence);
    EXPECT_EQ(store.ListAsync({}).GetResult().Detail, sentence);
    EXPECT_EQ(store.SetEnforcementAsync(true, {}).GetResult().Detail, sentence);
    EXPECT_EQ(asked, 0);

    // The same missing token now carries no reason, which turns the result from Unreachable into
    // SignedOut without building a new client.
    renewal->Why.reset();
    EXPECT_EQ(store.ReadAccountAsync({}).GetResult(),
              PlatformAnswer<std::optional<SignedInAccount>>::SignedOut("Needs a signed-in account (401)."));
}

TEST_F(PlatformStoreTests, NoAnswerIsToldByItsKind) {
    // A port with no listener makes the connection itself fail. This client has no token source,
    // so it adds nothing to the count checked further down.
    auto refused = PlatformAdminStore(
        PlatformHttp::Create("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/"));
    EXPECT_EQ(refused.ReadAsync({}).GetResult(),
              PlatformAnswer<std::optional<SecurityState>>::Unreachable("No answer: connection refused."));

    vt::testing::TempDirectory folder;
    // The server's certificate is made for the test and the client is not told to trust it, so the
    // handshake fails before any HTTP answer.
    auto certificates = vt::testing::TestCertificates::Create(folder.Path());
    LoopbackHttpServer secure(certificates.Server);
    // The base address here has no api part, so the route has none either.
    secure.Map("GET", "/security/config", Answer(200, "{}"));
    secure.Start();
    auto untrusted = PlatformAdminStore(PlatformHttp::Create(secure.BaseAddress(), tokens));
    EXPECT_EQ(untrusted.ReadAsync({}).GetResult().Detail, "No answer: secure connection failed.");
    // Only the client built with a token source asks for a token.
    EXPECT_EQ(tokens->Asked, 1);

    // NoAnswer is called directly with built exceptions: a known kind adds its reason after the
    // colon, and an exception without one leaves the bare sentence.
    EXPECT_EQ(PlatformAdminStore::NoAnswer(
                  vt::HttpRequestException(vt::HttpRequestError::NameResolutionError, "x")),
              "No answer: address not found.");
    EXPECT_EQ(PlatformAdminStore::NoAnswer(vt::HttpRequestException("x")), "No answer.");
}

TEST_F(PlatformStoreTests, TheTimeOutIsUnreachableAndTheCallersCancellationStaysACancellation) {
    // Shared between the test thread, which sets it, and the server's handler, which polls it,
    // hence atomic.
    std::atomic<bool> release = false;
    server.Map("GET", "/api/security/config", [&](const LoopbackRequest&, LoopbackResponse& response) {
        // Holds the answer for about 200 × 10 ms = 2 s, well past the 200 ms time-out of the first
        // client, and ends by itself if release is never set.
        for (int i = 0; i < 200 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.Body = "{}";
    });
    auto store = Store(vt::TimeSpan::FromMilliseconds(200));
    EXPECT_EQ(store.ReadAsync({}).GetResult(),
              PlatformAnswer<std::optional<SecurityState>>::Unreachable("No answer: timed out."));

    // Built without a time-out argument, so the 200 ms limit of the first client does not apply to
    // this one.
    auto patient = PlatformAdminStore(PlatformHttp::Create(server.BaseAddress() + "api", tokens));
    vt::CancellationTokenSource cancel;
    // The read is started before Cancel, so this covers a call already under way. The exception
    // comes out of GetResult in place of a PlatformAnswer.
    auto pending = patient.ReadAsync(cancel.Token());
    cancel.Cancel();
    EXPECT_THROW(pending.GetResult(), vt::OperationCanceledException);
    release = true;
}

TEST(PlatformAddressTests, OnlyHttpsOrThisMachineGetsAToken) {
    struct Case {
        const char* Address;
        bool Allowed;
    };
    // Plain http passes only for the loopback names; a query is refused even over https, and an
    // address without a scheme is refused too.
    for (const auto& c : std::vector<Case>{{"https://platform.example.com/api", true},
                                           {"http://127.0.0.1:5000/", true},
                                           {"http://localhost/api", true},
                                           {"http://platform.example.com/api", false},
                                           {"ftp://platform.example.com/", false},
                                           {"https://platform.example.com/api?x=1", false},
                                           {"platform.example.com", false}}) {
        EXPECT_EQ(!PlatformHttp::Refusal(c.Address).has_value(), c.Allowed) << c.Address;
    }
    auto tokens = std::make_shared<FixedToken>();
    EXPECT_THROW(PlatformHttp::Create("http://platform.example.com/", tokens), vt::ArgumentException);
    EXPECT_EQ(tokens->Asked, 0);
    // The closing slash matters because relative paths resolve against the last slash: without it,
    // "me" would replace "api" instead of following it.
    EXPECT_EQ(PlatformHttp::Create("https://platform.example.com/api")->BaseAddress()->AbsoluteUri(),
              "https://platform.example.com/api/");
}

TEST(PlatformAddressTests, TheTokenGoesOnlyToThePlatformsOwnHost) {
    LoopbackHttpServer platform;
    LoopbackHttpServer elsewhere;
    // "none" means the handler never ran, while an empty string means it ran and found no
    // Authorization header.
    std::string seen = "none";
    elsewhere.Map("GET", "/me", [&](const LoopbackRequest& request, LoopbackResponse&) {
        seen = request.Header("Authorization");
    });
    platform.Start();
    elsewhere.Start();
    auto tokens = std::make_shared<FixedToken>();
    auto http = PlatformHttp::Create(platform.BaseAddress(), tokens);
    // Another port on the same machine is another host: refused before a token is asked for.
    EXPECT_THROW(http->GetAsync(elsewhere.BaseAddress() + "me").GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(tokens->Asked, 0);
    EXPECT_EQ(seen, "none");
    EXPECT_EQ(elsewhere.RequestCount(), 0);
    // Without tokens nothing is attached, so any address may be asked.
    auto plain = PlatformHttp::Create(platform.BaseAddress());
    (void)plain->GetAsync(elsewhere.BaseAddress() + "me").GetResult();
    EXPECT_EQ(seen, "");
}

#include "TestSupport/RelayFakes.h"

#include "Application/AddressRules.h"
#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayArgs.h"
#include "Application/Relay/RelayClient.h"
#include "Identity/BearerTokenHandler.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace relay_tests;
using namespace Vantrel::Application::Relay;
using Vantrel::Application::AddressRules;
using Vantrel::Identity::BearerTokenHandler;
using Vantrel::Identity::IAccessTokenSource;

constexpr const char* Secret = "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9.c2VjcmV0.sig";

class FakeTokens final : public IAccessTokenSource {
public:
    explicit FakeTokens(std::optional<std::string> token) : m_token(std::move(token)) {}
    vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken) override {
        ++Asked;
        return vt::Task<std::optional<std::string>>::FromResult(m_token);
    }
    std::optional<std::string> RenewalFailure() const override { return Failure; }
    std::atomic<int> Asked{0};
    // Why no token could be had while still signed in; none: signed out.
    std::optional<std::string> Failure;

private:
    std::optional<std::string> m_token;
};

struct Chain {
    std::shared_ptr<FakeTokens> tokens;
    std::shared_ptr<FakeHandler> network;
    std::shared_ptr<vt::http::HttpClient> client;
};

Chain MakeChain(std::optional<std::string> token, std::string baseAddress = "https://install.example/data/",
                int networkStatus = 200) {
    Chain chain;
    chain.tokens = std::make_shared<FakeTokens>(std::move(token));
    chain.network = std::make_shared<FakeHandler>([networkStatus](const HttpRequestMessage&) {
        return Response(networkStatus, networkStatus == 200 ? "{}" : "");
    });
    chain.client = std::make_shared<vt::http::HttpClient>(
        std::make_shared<BearerTokenHandler>(chain.tokens, chain.network));
    chain.client->SetBaseAddress(vt::Uri(baseAddress));
    return chain;
}

// The message of the relay failure a call through the chain ends in.
std::string RelayFailure(const Chain& chain) {
    RelayClient relay(std::make_shared<HttpRelayTransport>(chain.client, "relay/"), "test");
    try {
        relay.InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::nullopt, RelayArgs::Empty(), {})
            .GetResult();
    } catch (const RelayNotPermittedException&) {
        return "not a permission fault";
    } catch (const RelayException& error) {
        return error.Message();
    }
    return "no failure";
}

TEST(BearerTokenHandler, PutsTheTokenOnTheRequest) {
    auto chain = MakeChain(Secret);
    auto response = chain.client->GetAsync("relay/call").GetResult();
    EXPECT_EQ(static_cast<int>(response->StatusCode()), 200);
    auto requests = chain.network->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Headers().GetJoined("Authorization"), std::string("Bearer ") + Secret);
}

TEST(BearerTokenHandler, KeepsAnAuthorizationAlreadyThere) {
    auto chain = MakeChain(Secret);
    auto request = std::make_shared<HttpRequestMessage>(vt::http::HttpMethod::Get(), "relay/call");
    request->Headers().SetAuthorization(vt::http::AuthenticationHeaderValue{"Basic", "abc"});
    chain.client->SendAsync(request).GetResult();
    EXPECT_EQ(chain.tokens->Asked, 0);
    const auto* values = chain.network->Requests()[0]->Headers().TryGetValues("Authorization");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values, std::vector<std::string>{"Basic abc"});
}

TEST(BearerTokenHandler, WithoutTokenNothingIsSent) {
    for (std::optional<std::string> token : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto chain = MakeChain(token);
        auto response = chain.client->GetAsync("relay/call").GetResult();
        EXPECT_EQ(response->StatusCode(), vt::http::HttpStatusCode::Unauthorized);
        EXPECT_EQ(response->ReasonPhrase(), "Not signed in");
        EXPECT_TRUE(chain.network->Requests().empty());

        // Through the relay this is the fault "unauthorized", and a plain relay exception, which says
        // that the call was not sent rather than that the relay answered it.
        EXPECT_EQ(RelayFailure(chain),
                  "unauthorized: You are signed out, so the call was not sent; sign in again.");
        EXPECT_TRUE(chain.network->Requests().empty());
    }
    // A 401 that the install itself answered is the relay's answer.
    auto chain = MakeChain(Secret, "https://install.example/data/", 401);
    EXPECT_EQ(RelayFailure(chain), "unauthorized: The relay answered HTTP 401.");
    EXPECT_EQ(chain.network->Requests().size(), 1u);
}

TEST(BearerTokenHandler, WithoutTokenWhileSignedInTheCallSaysTheRenewalFailed) {
    auto chain = MakeChain(std::nullopt);
    chain.tokens->Failure = "The identity service at login.example.com could not be reached.";
    EXPECT_EQ(RelayFailure(chain),
              "unauthorized: Your sign-in could not be renewed, so the call was not sent. The identity service at "
              "login.example.com could not be reached. Try again in a moment.");
    EXPECT_TRUE(chain.network->Requests().empty());
}

TEST(BearerTokenHandler, RefusesAddressesAPlainTokenMustNotReach) {
    struct Case {
        const char* address;
        bool allowed;
    };
    Case cases[] = {
        {"https://install.example/data/", true},
        {"https://install.example:8443/", true},
        {"http://127.0.0.1:5000/data/", true},
        {"http://localhost/data/", true},
        {"http://[::1]:8080/", true},
        {"http://install.example/data/", false},
        {"http://10.0.0.5/data/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"ftp://install.example/", false},
        {"https://user:hunter2@install.example/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!AddressRules::Refusal(std::string_view(c.address)).has_value(), c.allowed) << c.address;
        // Some refused forms are not even addresses to the URI parser; nothing can be sent to them.
        if (!vt::Uri::TryCreate(c.address, vt::UriKind::Absolute)) continue;
        auto tokens = std::make_shared<FakeTokens>(Secret);
        auto network = std::make_shared<FakeHandler>([](const HttpRequestMessage&) { return Response(200); });
        vt::http::HttpClient client(std::make_shared<BearerTokenHandler>(tokens, network));
        auto sending = client.GetAsync(c.address);
        if (c.allowed) {
            EXPECT_NO_THROW(sending.GetResult()) << c.address;
            continue;
        }
        try {
            sending.GetResult();
            ADD_FAILURE() << c.address;
        } catch (const vt::InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.Message()).find("hunter2"), std::string::npos);
            EXPECT_EQ(std::string(error.Message()).find(Secret), std::string::npos);
        }
        EXPECT_EQ(tokens->Asked, 0) << c.address;
        EXPECT_TRUE(network->Requests().empty()) << c.address;
    }
    EXPECT_TRUE(AddressRules::Refusal(std::string_view("install.example/data")).has_value());
}

TEST(BearerTokenHandler, NeverRepeatsTheToken) {
    // A token that would break its header line is refused without being quoted.
    std::string broken = std::string(Secret) + "\r\nX-Injected: 1";
    auto chain = MakeChain(broken);
    try {
        chain.client->GetAsync("relay/call").GetResult();
        FAIL();
    } catch (const vt::Exception& error) {
        EXPECT_EQ(error.ToString().find(Secret), std::string::npos);
    }
    EXPECT_TRUE(chain.network->Requests().empty());

    // Whatever the install answers, the relay's sentences do not carry the token either.
    auto failing = MakeChain(Secret);
    auto network =
        std::make_shared<FakeHandler>([](const HttpRequestMessage&) -> std::shared_ptr<HttpResponseMessage> {
            throw vt::HttpRequestException("Connection refused");
        });
    auto client =
        std::make_shared<vt::http::HttpClient>(std::make_shared<BearerTokenHandler>(failing.tokens, network));
    client->SetBaseAddress(vt::Uri("https://install.example/data/"));
    RelayClient relay(std::make_shared<HttpRelayTransport>(client, "relay/"), "test");
    try {
        relay.InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::nullopt, RelayArgs::Empty(), {})
            .GetResult();
        FAIL();
    } catch (const RelayUnreachableException& error) {
        EXPECT_EQ(error.ToString().find(Secret), std::string::npos);
    }
}

TEST(BearerTokenHandler, RefusesAMissingTokenSource) {
    try {
        BearerTokenHandler handler(nullptr);
        FAIL();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "tokens");
    }
}

// Over a socket: the fake install sees the bearer header.
TEST(BearerTokenHandlerLoopback, TheInstallSeesTheToken) {
    FakeInstall install;
    install.On("WhoAsync", [](const RelayCall&, vt::testing::LoopbackResponse& out) {
        out.Body = R"({"value":"someone"})";
        out.ContentType = "application/json";
    });
    install.Start();
    auto tokens = std::make_shared<FakeTokens>(Secret);
    auto client = std::make_shared<vt::http::HttpClient>(std::make_shared<BearerTokenHandler>(tokens));
    client->SetBaseAddress(vt::Uri(install.DataAddress()));
    RelayClient relay(std::make_shared<HttpRelayTransport>(client, "relay/"), "test");
    relay.InvokeAsync("ziverur", "IUsers", "WhoAsync", std::nullopt, RelayArgs::Empty(), {}).GetResult();
    auto requests = install.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), std::string("Bearer ") + Secret);
}

} // namespace

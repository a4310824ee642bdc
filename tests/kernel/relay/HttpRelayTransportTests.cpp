#include "TestSupport/RelayFakes.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayVersion.h"

#include "vt/json_reader.h"
#include "vt/text.h"

#include <gtest/gtest.h>

namespace {

using namespace relay_tests;
using namespace Vantrel::Application::Relay;

RelayCall Call(std::string method = "ListAsync") {
    return RelayCall{.Module = "ziverur",
                     .Port = "IOrderQueries",
                     .Method = std::move(method),
                     .Environment = "test",
                     .Args = vt::json::Parse(R"({"code":"A-1"})"),
                     .Contract = SampleContract};
}

std::shared_ptr<vt::http::HttpClient> ClientOver(std::shared_ptr<vt::http::HttpMessageHandler> handler,
                                                 std::optional<std::string> baseAddress) {
    auto client = std::make_shared<vt::http::HttpClient>(std::move(handler));
    if (baseAddress) client->SetBaseAddress(vt::Uri(*baseAddress));
    return client;
}

RelayReply SendThrough(FakeHandler::Responder responder,
                       std::optional<std::string> base = "https://install.example/data/") {
    auto handler = std::make_shared<FakeHandler>(std::move(responder));
    HttpRelayTransport transport(ClientOver(handler, base), "relay/");
    return transport.SendAsync(Call(), {}).GetResult();
}

std::string FaultJson(std::string code, std::string message, std::string extra = "") {
    return R"({"fault":{"code":")" + code + R"(","message":")" + message + "\"" + extra + "}}";
}

struct StatusCase {
    int status;
    std::string body;
    std::string code;
    std::string message;
};

TEST(HttpRelayTransport, TurnsStatusesAndBodiesIntoReplies) {
    const std::string gateway = "The install at install.example:8443 could not be reached (HTTP ";
    StatusCase cases[] = {
        {200, "", "failed", "The relay answered HTTP 200."},
        {200, "not json", "failed", "The relay answered HTTP 200."},
        {200, "[1,2]", "failed", "The relay answered HTTP 200."},
        {400, "", "bad_request", "The relay answered HTTP 400."},
        {401, "", "unauthorized", "The relay answered HTTP 401."},
        {402, "", "failed", "The relay answered HTTP 402."},
        {403, "", "forbidden", "The relay answered HTTP 403."},
        {404, "", "unknown_method", "The relay answered HTTP 404."},
        {500, R"({"value":5})", "failed", "The relay answered HTTP 500."},
        {502, "", "unreachable", gateway + "502 from a gateway); try again."},
        {503, "", "unavailable", "The relay answered HTTP 503."},
        {504, "", "unreachable", gateway + "504 from a gateway); try again."},
        {403, FaultJson("not_permitted", "Admins only.", R"(,"required":"Admin")"), "not_permitted",
         "Admins only."},
        {200, FaultJson("refused", "No."), "refused", "No."},
    };
    for (const auto& c : cases) {
        auto reply = SendThrough([&](const HttpRequestMessage&) { return Response(c.status, c.body); },
                                 "https://install.example:8443/data/");
        ASSERT_TRUE(reply.Fault.has_value()) << c.status << " " << c.body;
        EXPECT_EQ(reply.Fault->Code, c.code) << c.status << " " << c.body;
        EXPECT_EQ(reply.Fault->Message, c.message) << c.status << " " << c.body;
        EXPECT_FALSE(reply.Value.has_value());
    }
    auto admin = SendThrough([&](const HttpRequestMessage&) {
        return Response(403, FaultJson("not_permitted", "Admins only.", R"(,"required":"Admin")"));
    });
    EXPECT_EQ(admin.Fault->Required, InstallRole::Admin);
}

TEST(HttpRelayTransport, AnswersWithTheReplyOnSuccess) {
    auto reply = SendThrough([](const HttpRequestMessage&) { return Response(200, R"({"value":{"n":1}})"); });
    EXPECT_FALSE(reply.Fault.has_value());
    EXPECT_EQ(reply.Value->GetRawText(), R"({"n":1})");
    auto empty = SendThrough([](const HttpRequestMessage&) { return Response(204, "{}"); });
    EXPECT_EQ(empty, RelayReply{});
}

TEST(HttpRelayTransport, SaysTheInstallWithoutBaseAddress) {
    auto handler = std::make_shared<FakeHandler>([](const HttpRequestMessage&) { return Response(502); });
    HttpRelayTransport transport(ClientOver(handler, std::nullopt), "https://install.example/data/relay/");
    auto reply = transport.SendAsync(Call(), {}).GetResult();
    EXPECT_EQ(reply.Fault->Message, "The install could not be reached (HTTP 502 from a gateway); try again.");
}

TEST(HttpRelayTransport, PostsTheEnvelopeOnceToThePrefixedEndpoint) {
    auto handler = std::make_shared<FakeHandler>([](const HttpRequestMessage&) { return Response(503); });
    HttpRelayTransport transport(ClientOver(handler, "https://install.example/data/"), "relay/");
    auto reply = transport.SendAsync(Call(), {}).GetResult();
    EXPECT_EQ(reply.Fault->Code, "unavailable");
    auto requests = handler->Requests();
    ASSERT_EQ(requests.size(), 1u); // no retry
    const auto& request = *requests.front();
    EXPECT_EQ(request.Method(), vt::http::HttpMethod::Post());
    EXPECT_EQ(request.RequestUri()->AbsoluteUri(), "https://install.example/data/relay/call");
    EXPECT_EQ(request.Content()->Headers().GetJoined("Content-Type"), "application/json");
    EXPECT_FALSE(request.Headers().Contains("Authorization"));
    EXPECT_FALSE(request.Headers().Contains(HttpRelayTransport::VersionHeader));
    EXPECT_EQ(
        handler->Bodies().front(),
        R"({"module":"ziverur","port":"IOrderQueries","method":"ListAsync","environment":"test","args":{"code":"A-1"},"contract":")" +
            std::string(SampleContract) + R"("})");
}

TEST(HttpRelayTransport, ReconcilesWithTheInstallVersionHeader) {
    auto newer = SendThrough([](const HttpRequestMessage&) {
        return Response(404, "", {{"Vantrel-Relay-Version", "999.0.0+abc"}});
    });
    EXPECT_EQ(newer.Fault->Code, "contract_mismatch");
    EXPECT_EQ(newer.Fault->Message,
              "This app (" + RelayVersion::Client() +
                  ") and the install (999.0.0) don't agree on ziverur/IOrderQueries.ListAsync; "
                  "update whichever is older.");
    auto same = SendThrough([](const HttpRequestMessage&) {
        return Response(404, "", {{"Vantrel-Relay-Version", RelayVersion::Client() + "+def"}});
    });
    EXPECT_EQ(same.Fault->Code, "unknown_method");
    EXPECT_EQ(same.Fault->Message, "The relay answered HTTP 404.");
    // A successful reply is never touched.
    auto fine = SendThrough([](const HttpRequestMessage&) {
        return Response(200, R"({"value":1})", {{"Vantrel-Relay-Version", "999.0.0"}});
    });
    EXPECT_FALSE(fine.Fault.has_value());
}

TEST(HttpRelayTransport, ConnectionFailuresAreUnreachable) {
    for (auto error : {std::make_exception_ptr(vt::HttpRequestException("Connection refused")),
                       std::make_exception_ptr(vt::IOException("The response ended prematurely."))}) {
        auto reply = SendThrough([error](const HttpRequestMessage&) -> std::shared_ptr<HttpResponseMessage> {
            std::rethrow_exception(error);
        });
        EXPECT_EQ(reply.Fault->Code, "unreachable");
        EXPECT_EQ(reply.Fault->Message,
                  "The install at install.example could not be reached; check the connection and try again.");
    }
}

TEST(HttpRelayTransport, ABodyPastTheLimitIsAFailureNamingTheLimit) {
    auto handler =
        std::make_shared<FakeHandler>([](const HttpRequestMessage&) -> std::shared_ptr<HttpResponseMessage> {
            throw vt::HttpRequestException(vt::HttpRequestError::ConfigurationLimitExceeded, "Too large.");
        });
    HttpRelayTransport transport(ClientOver(handler, "https://install.example/data/"), "relay/");
    auto reply = transport.SendAsync(Call(), {}).GetResult();
    EXPECT_EQ(reply.Fault->Code, "failed");
    EXPECT_EQ(reply.Fault->Message,
              "The install at install.example's reply to IOrderQueries.ListAsync is larger than the limit of "
              "64 MiB.");
    // The limit travels with the request, so the body is refused as it arrives.
    EXPECT_EQ(handler->Requests().front()->MaxResponseContentBufferSize(), int64_t{64} << 20);
}

TEST(HttpRelayTransport, TextsFromTheInstallAreCutAndCleanedBeforeTheyReachASentence) {
    // A fault that says nothing gets a sentence of its own.
    for (const char* body : {R"({"fault":{}})", R"({"fault":{"code":"","message":" \u0007 "}})"}) {
        auto reply = SendThrough([&](const HttpRequestMessage&) { return Response(500, body); });
        EXPECT_EQ(reply.Fault->Code, "failed") << body;
        EXPECT_EQ(reply.Fault->Message, "The install at install.example reported a failure of "
                                        "IOrderQueries.ListAsync without saying what went wrong.")
            << body;
    }
    auto controls = SendThrough([](const HttpRequestMessage&) {
        return Response(200,
                        R"({"fault":{"code":"re\u001bfused","message":"Line one.\r\nLine\u0000two.\u202e",)"
                        R"("type":"A.B\nC"}})");
    });
    EXPECT_EQ(controls.Fault->Code, "re fused");
    EXPECT_EQ(controls.Fault->Message, "Line one. Line two.");
    EXPECT_EQ(controls.Fault->Type, "A.B C");

    const std::string huge(10 * 1024 * 1024, 'x');
    auto longMessage =
        SendThrough([&](const HttpRequestMessage&) { return Response(400, FaultJson("x", huge)); });
    EXPECT_EQ(vt::text::Utf16Length(longMessage.Fault->Message), 500);
    EXPECT_TRUE(longMessage.Fault->Message.ends_with("x\u2026"));

    auto longVersion = SendThrough([](const HttpRequestMessage&) {
        return Response(404, "", {{"Vantrel-Relay-Version", std::string(5000, '9')}});
    });
    EXPECT_EQ(longVersion.Fault->Code, "contract_mismatch");
    EXPECT_EQ(longVersion.Fault->Message,
              "This app (" + RelayVersion::Client() + ") and the install (" + std::string(63, '9') +
                  "\u2026) don't agree on ziverur/IOrderQueries.ListAsync; update "
                  "whichever is older.");
}

TEST(HttpRelayTransport, ProgramFaultsPropagate) {
    auto failing =
        std::make_shared<FakeHandler>([](const HttpRequestMessage&) -> std::shared_ptr<HttpResponseMessage> {
            throw vt::InvalidOperationException("bug");
        });
    HttpRelayTransport transport(ClientOver(failing, "https://install.example/"), "relay/");
    EXPECT_THROW(transport.SendAsync(Call(), {}).GetResult(), vt::InvalidOperationException);
    // A relative endpoint without a base address is the program's mistake too.
    HttpRelayTransport relative(ClientOver(failing, std::nullopt), "relay/");
    EXPECT_THROW(relative.SendAsync(Call(), {}).GetResult(), vt::InvalidOperationException);
}

TEST(HttpRelayTransport, TimeOutIsAFaultAndCancellationStaysACancellation) {
    struct Case {
        double seconds;
        std::string ending;
    };
    // The client's time-out is what the sentence names; the fake never answers, so the timer decides.
    for (const auto& c : {Case{0.05, "did not answer within 0.1 seconds; try again."}}) {
        auto handler = std::make_shared<FakeHandler>();
        handler->NeverAnswer();
        auto client = ClientOver(handler, "https://install.example/data/");
        client->SetTimeout(vt::TimeSpan::FromSeconds(c.seconds));
        HttpRelayTransport transport(client, "relay/");
        auto reply = transport.SendAsync(Call(), {}).GetResult();
        EXPECT_EQ(reply.Fault->Code, "unreachable");
        EXPECT_EQ(reply.Fault->Message, "The install at install.example " + c.ending);
    }

    auto handler = std::make_shared<FakeHandler>();
    handler->NeverAnswer();
    HttpRelayTransport transport(ClientOver(handler, "https://install.example/data/"), "relay/");
    vt::CancellationTokenSource source;
    auto sending = transport.SendAsync(Call(), source.Token());
    source.Cancel();
    EXPECT_THROW(sending.GetResult(), vt::OperationCanceledException);
    EXPECT_TRUE(sending.IsCanceled());
}

TEST(HttpRelayTransport, RefusesAnInsecureBaseAddress) {
    auto handler = std::make_shared<FakeHandler>();
    for (const char* address : {"http://install.example/data/", "ftp://install.example/"}) {
        try {
            HttpRelayTransport transport(ClientOver(handler, address), "relay/");
            ADD_FAILURE() << address;
        } catch (const vt::ArgumentException& error) {
            EXPECT_EQ(error.ParamName(), "client");
        }
    }
    EXPECT_NO_THROW(HttpRelayTransport(ClientOver(handler, "http://127.0.0.1:9/"), "relay/"));
    EXPECT_THROW(HttpRelayTransport(nullptr, "relay/"), vt::ArgumentNullException);
}

// Over a real socket: the fake install on 127.0.0.1.

TEST(HttpRelayTransportLoopback, CarriesCallsAndFaultsOverHttp) {
    FakeInstall install;
    install.On("EchoAsync", [](const RelayCall& call, vt::testing::LoopbackResponse& out) {
        out.Body = vt::json::Serialize(RelayReply{.Value = call.Args}, RelayEnvelopeJson());
        out.ContentType = "application/json";
    });
    install.Reply(
        "DeniedAsync",
        RelayReply::Failed({.Code = "not_permitted", .Message = "No.", .Required = InstallRole::Admin}), 403);
    install.Start();
    auto client = std::make_shared<vt::http::HttpClient>();
    client->SetBaseAddress(vt::Uri(install.DataAddress()));
    HttpRelayTransport transport(client, "relay/");

    auto echoed = transport.SendAsync(Call("EchoAsync"), {}).GetResult();
    EXPECT_EQ(echoed.Value->GetRawText(), R"({"code":"A-1"})");
    auto denied = transport.SendAsync(Call("DeniedAsync"), {}).GetResult();
    EXPECT_EQ(denied.Fault->Code, "not_permitted");
    EXPECT_EQ(denied.Fault->Required, InstallRole::Admin);
    auto unknown = transport.SendAsync(Call("MissingAsync"), {}).GetResult();
    EXPECT_EQ(unknown.Fault->Code, "unknown_method");

    auto requests = install.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Path, "/data/relay/call");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
}

TEST(HttpRelayTransportLoopback, SlowInstallTimesOut) {
    FakeInstall install;
    install.Hold("SlowAsync");
    install.Start();
    auto client = std::make_shared<vt::http::HttpClient>();
    client->SetBaseAddress(vt::Uri(install.DataAddress()));
    client->SetTimeout(vt::TimeSpan::FromMilliseconds(200));
    HttpRelayTransport transport(client, "relay/");
    auto reply = transport.SendAsync(Call("SlowAsync"), {}).GetResult();
    install.Release();
    EXPECT_EQ(reply.Fault->Code, "unreachable");
    EXPECT_EQ(reply.Fault->Message, "The install at 127.0.0.1:" + std::to_string(install.Port()) +
                                        " did not answer within 0.2 seconds; try again.");
    // A call that went out unanswered may still be done by the install; one that never reached it is not.
    EXPECT_TRUE(HttpRelayTransport::TimedOut(*reply.Fault));
    auto said = *reply.Fault;
    said.Type = "Vantrel.Install.SomeRefusal";
    EXPECT_FALSE(HttpRelayTransport::TimedOut(said)) << "an install's own fault in the same words";
}

TEST(HttpRelayTransportLoopback, RefusedAndDroppedConnectionsAreUnreachable) {
    std::vector<std::string> addresses;
    addresses.push_back("http://127.0.0.1:" + std::to_string(vt::testing::LoopbackHttpServer::ClosedPort()) +
                        "/data/");
    DroppingServer hangsUp(false);
    DroppingServer cutsTheBody(true);
    addresses.push_back(hangsUp.BaseAddress());
    addresses.push_back(cutsTheBody.BaseAddress());
    for (const auto& address : addresses) {
        auto client = std::make_shared<vt::http::HttpClient>();
        client->SetBaseAddress(vt::Uri(address));
        HttpRelayTransport transport(client, "relay/");
        auto reply = transport.SendAsync(Call(), {}).GetResult();
        ASSERT_TRUE(reply.Fault.has_value()) << address;
        EXPECT_EQ(reply.Fault->Code, "unreachable") << address;
        EXPECT_EQ(reply.Fault->Message, "The install at " + client->BaseAddress()->Authority() +
                                            " could not be reached; check the connection and try again.")
            << address;
        EXPECT_FALSE(HttpRelayTransport::TimedOut(*reply.Fault)) << address;
    }
}

// An install that lets a connection go as a call leaves on it: a read goes out once more, on a new
// connection; a command, or a call some of whose answer had come, is not sent again.
TEST(HttpRelayTransportLoopback, AReadWhoseConnectionClosedBeforeAnyAnswerGoesOutOnceMore) {
    struct Case {
        const char* port;
        const char* method;
        bool partial;
        int dropped;
        bool served;
        int requests;
    };
    const Case cases[] = {
        {"IOrderQueries", "ListAsync", false, 1, true, 2},
        {"IBookingReads", "GetAsync", false, 1, true, 2},
        {"IOrderQueries", "ListAsync", false, 2, false, 2}, // once more, not again and again
        {"IOrderQueries", "ListAsync", true, 1, false, 1},  // part of the answer came
        {"IOrderCommands", "SaveAsync", false, 1, false, 1},
        {"IChatStore", "SaveSessionAsync", false, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port) + "." + c.method + " dropped " + std::to_string(c.dropped));
        DroppingServer install(c.partial, c.dropped);
        auto client = std::make_shared<vt::http::HttpClient>();
        client->SetBaseAddress(vt::Uri(install.BaseAddress()));
        HttpRelayTransport transport(client, "relay/");
        auto call = Call(c.method);
        call.Port = c.port;
        auto reply = transport.SendAsync(call, {}).GetResult();
        EXPECT_EQ(!reply.Fault.has_value(), c.served) << (reply.Fault ? reply.Fault->Message : "");
        if (c.served) {
            EXPECT_EQ(reply.Value->GetString(), "served");
        }
        EXPECT_EQ(install.Requests(), c.requests);
    }
}

TEST(HttpRelayTransportLoopback, ARedirectToAnotherAddressIsNotFollowedAndSaysSo) {
    FakeInstall elsewhere;
    elsewhere.On("ListAsync", [](const RelayCall& call, vt::testing::LoopbackResponse& out) {
        out.Body = vt::json::Serialize(RelayReply{.Value = call.Args}, RelayEnvelopeJson());
        out.ContentType = "application/json";
    });
    elsewhere.Start();
    FakeInstall install;
    const auto target = elsewhere.DataAddress() + "relay/call";
    install.On("ListAsync", [&](const RelayCall&, vt::testing::LoopbackResponse& out) {
        out.Status = 307;
        out.Headers.emplace_back("Location", target);
    });
    install.Start();
    auto client = std::make_shared<vt::http::HttpClient>();
    client->SetBaseAddress(vt::Uri(install.DataAddress()));
    client->DefaultRequestHeaders().Add("Authorization", "Bearer secret");
    HttpRelayTransport transport(client, "relay/");
    auto reply = transport.SendAsync(Call(), {}).GetResult();
    ASSERT_TRUE(reply.Fault.has_value());
    EXPECT_EQ(reply.Fault->Code, "failed");
    EXPECT_EQ(reply.Fault->Message,
              "The install at 127.0.0.1:" + std::to_string(install.Port()) +
                  " sent the call elsewhere (HTTP 307 to " + target +
                  "), and the program sends its calls only to the install's own address; "
                  "check the address it is set up with.");
    EXPECT_TRUE(elsewhere.Requests().empty());
}

} // namespace

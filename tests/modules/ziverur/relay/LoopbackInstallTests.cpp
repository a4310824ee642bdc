// One generated client against the fake install on 127.0.0.1, over the real HTTP transport.

#include "TestSupport/RelayFakes.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/Testing/SamplePlacesRelayClient.h"
#include "Ziverur/Application/Testing/SampleQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/http.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace relay_tests;
using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Application::Testing;

// Three calls share one relay and differ only in what the install holds for them: a handler that
// answers, a canned refusal, and nothing at all.
TEST(ZiverurLoopbackInstall, GeneratedClientCallsTheInstallAndReadsItsAnswers) {
    FakeInstall install;
    std::mutex lock;
    std::vector<Relay::RelayCall> seen;
    // Keyed by the method name alone. The handler writes the raw HTTP response, so it has to
    // serialize the reply envelope itself, while Reply below takes a finished RelayReply.
    install.On("ContainersAsync", [&](const Relay::RelayCall& call, vt::testing::LoopbackResponse& out) {
        {
            // Guards only the append to `seen` and is released before the reply is built.
            std::lock_guard guard(lock);
            seen.push_back(call);
        }
        Relay::RelayReply reply{.Value = vt::json::Parse(R"(["ABCU1234567","MSCU7654321"])")};
        out.Body = vt::json::Serialize(reply, Relay::RelayEnvelopeJson());
        out.ContentType = "application/json";
    });
    // Type carries the full name of an exception the client knows, which is how the refusal comes
    // back as that C++ type further down, with Message unchanged.
    install.Reply("NameAsync",
                  Relay::RelayReply::Failed(
                      {.Code = "refused",
                       .Message = "The UN/LOCODE directory is not installed.",
                       .Type = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException"}));
    install.Start();
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(install.DataAddress()));
    auto relay = std::make_shared<Relay::RelayClient>(
        std::make_shared<Relay::HttpRelayTransport>(http, "relay/"), "production");
    SampleQueriesRelayClient queries(relay);
    SamplePlacesRelayClient places(relay);

    auto numbers = queries.ContainersAsync("B-1001").GetResult();
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], "ABCU1234567");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Module, "ziverur");
    EXPECT_EQ(seen[0].Port, "ISampleQueries");
    EXPECT_EQ(seen[0].Method, "ContainersAsync");
    EXPECT_EQ(seen[0].Contract, SampleQueriesRelayClient::Contract::ContainersAsync);
    EXPECT_EQ(seen[0].Environment, "production");
    // Compares raw text, so it pins the argument's name and the absence of whitespace as well as
    // the value.
    EXPECT_EQ(seen[0].Args.GetRawText(), R"({"reference":"B-1001"})");

    try {
        places.NameAsync("NLRTM").GetResult();
        ADD_FAILURE() << "no exception";
    } catch (const LocodeDirectoryUnavailableException& e) {
        EXPECT_EQ(e.Message(), "The UN/LOCODE directory is not installed.");
    }

    // An operation the install does not have fails as a relay failure, never as an empty answer.
    try {
        // No handler was set for ListAsync, so the install itself answers with a fault code.
        queries.ListAsync().GetResult();
        ADD_FAILURE() << "no exception";
    } catch (const Relay::RelayException& e) {
        EXPECT_EQ(e.Fault().Code, "unknown_method");
        EXPECT_FALSE(e.Fault().Message.empty());
    }
    // The refused and the unknown call count too: 1 + 1 + 1 = 3, which also shows that no call was
    // sent twice.
    EXPECT_EQ(install.Requests().size(), 3u);
}

} // namespace

/*
 * Tests the client that streams chat completions from a local model server, and the rule for what
 * counts as local. LocalEndpointGate is checked with tables of URLs and peer addresses. For the
 * client, a test scripts an answer on ScriptedModelServer, builds a client on its base URL, and
 * lets Collect drain the stream into text, tool calls, finish reasons and a failure message. The
 * answer has to be scripted before the client asks. Certificate pinning is checked over a real
 * connection and on the bare rule.
 */
#include "Chat/Runtime/Agents/ChatCompletionsClient.h"
#include "Chat/Runtime/Agents/LocalEndpointGate.h"

#include "TempDirectory.h"
#include "TestSupport/ScriptedModelServer.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/http_handler.h"
#include "vt/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat {
namespace {

using Testing::Done;
using Testing::Event;
using Testing::FinishEvent;
using Testing::ScriptedAnswer;
using Testing::ScriptedModelServer;
using Testing::TextEvent;

// What one stream delivered, in arrival order. Text that came before a fault is kept beside
// Failure, and an empty Failure means the stream ended without an exception.
struct Collected {
    std::string Text;
    std::vector<ModelToolCall> Calls;
    std::vector<std::string> Reasons;
    std::string Failure;
};

// The catch keeps what was already gathered, so a test can compare partial output and error
// together. The client is taken by reference and must outlive the task. Only vt::Exception becomes
// a Failure; any other exception reaches the caller through GetResult.
vt::Task<Collected> CollectAsync(ChatCompletionsClient& client, std::vector<CompletionMessage> messages) {
    Collected collected;
    try {
        auto it = client.StreamAsync(std::move(messages), {}).GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
            const auto& update = it.Current();
            if (update.Text) collected.Text += *update.Text;
            for (const auto& call : update.ToolCalls)
                collected.Calls.push_back(call);
            if (update.FinishReason) collected.Reasons.push_back(*update.FinishReason);
        }
    } catch (const vt::Exception& failure) {
        collected.Failure = failure.what();
    }
    co_return collected;
}

Collected Collect(ChatCompletionsClient& client) {
    return CollectAsync(client, {{"user", "hello"}}).GetResult();
}

TEST(LocalEndpointGateTest, AddressRule) {
    struct Case {
        std::optional<std::string> Address;
        bool Local;
    };
    // Host names match in any case, and a ".local" name counts as local. The 172 range is bounded
    // by its second octet: 16 and 31 are in, 15 and 32 are out. Link-local and IPv6 unique-local
    // addresses are refused although they are not public. So are an absent, empty or relative
    // address and a host that merely begins with "localhost".
    const std::vector<Case> cases = {
        {"http://127.0.0.1:11434/v1", true},
        {"http://LOCALHOST:11434/v1", true},
        {"http://127.8.9.1/", true},
        {"http://[::1]:8080/v1", true},
        {"http://studio.local:8000/v1", true},
        {"http://STUDIO.LOCAL/v1", true},
        {"http://10.1.2.3/v1", true},
        {"http://192.168.0.10/v1", true},
        {"http://172.16.0.1/v1", true},
        {"http://172.31.255.254/v1", true},
        {"http://172.15.0.1/v1", false},
        {"http://172.32.0.1/v1", false},
        {"http://192.169.0.1/v1", false},
        {"http://169.254.1.1/v1", false},
        {"https://api.example.com/v1", false},
        {"http://[fd00::1]/v1", false},
        {"", false},
        {"/v1/chat", false},
        {std::nullopt, false},
        {"http://localhost.example.com/v1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalEndpointGate::IsLocalEndpoint(c.Address), c.Local) << c.Address.value_or("(absent)");
}

TEST(LocalEndpointGateTest, PeerRuleOnAddressesAConnectionReports) {
    // This rule judges the address a connection reached, not a URL. An IPv4 address mapped into
    // IPv6 is judged by its IPv4 part, so a mapped private address passes and a mapped public one
    // fails. The name "localhost" is refused here though the URL rule takes it, because a
    // connection reports numbers.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1", true},
        {"127.45.0.3", true},
        {"::1", true},
        {"10.0.0.7", true},
        {"172.20.1.1", true},
        {"192.168.1.1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:192.168.3.4", true},
        {"93.184.216.34", false},
        {"172.32.0.1", false},
        {"169.254.3.3", false},
        {"fd00::1", false},
        {"::ffff:8.8.8.8", false},
        {"", false},
        {"localhost", false},
    };
    for (const auto& [address, local] : cases)
        EXPECT_EQ(LocalEndpointGate::IsLocalPeerAddress(address), local) << address;
}

TEST(ChatCompletionsClientTest, RefusesAnEndpointThatIsNotLocal) {
    // The constructor itself throws, so there is never a client that could send. FAIL() returns
    // from the test and does not throw, so the handler cannot swallow it.
    try {
        ChatCompletionsClient client(ModelEndpoint{"https://api.example.com/v1"}, "gpt");
        FAIL() << "built";
    } catch (const AgentPolicyException& refusal) {
        EXPECT_EQ(
            std::string(refusal.what()),
            "agent mode is local-only — 'https://api.example.com/v1' is not a local model server. Cloud "
            "accounts get plain chat; tools and agents run against the Zozir.");
    }
}

TEST(ChatCompletionsClientTest, StreamsTextInChunksAndSendsTheConversationWithThePlaceholderKey) {
    ScriptedModelServer server;
    server.Script(Testing::TextAnswer({"Hel", "lo ", "there"}));
    ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "qwen3:8b");
    auto collected = Collect(client);
    EXPECT_EQ(collected.Failure, "");
    EXPECT_EQ(collected.Text, "Hello there");
    EXPECT_EQ(collected.Reasons, std::vector<std::string>{"stop"});
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The endpoint was given no key, yet the header is sent with a fixed default. The next test
    // sets a key and sees that one instead.
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer qzx-vbnw");
    auto body = server.ChatBodies().at(0);
    EXPECT_EQ(body.GetProperty("model").GetString(), "qwen3:8b");
    EXPECT_TRUE(body.GetProperty("stream").GetBoolean());
    EXPECT_EQ(body.GetProperty("messages")[0].GetProperty("content").GetString(), "hello");
}

TEST(ChatCompletionsClientTest, JoinsToolCallFragmentsByIndexForTwoCallsInOneAnswer) {
    ScriptedModelServer server;
    ScriptedAnswer answer;
    // The two calls are interleaved, so joining by arrival would mix them. Call 0 gets {"pa and
    // later th":"a.txt"}, which is valid JSON only once joined; call 1 starts with empty arguments
    // and gets {} later. Id and name come only with a call's first fragment and must survive the
    // later ones.
    answer.Pieces = {
        {Event(
            R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"a","function":{"name":"read_file","arguments":"{\"pa"}}]}}]})")},
        {Event(
            R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":1,"id":"b","function":{"name":"list_files","arguments":""}}]}}]})")},
        {Event(
            R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"th\":\"a.txt\"}"}}]}}]})")},
        {Event(
            R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":1,"function":{"arguments":"{}"}}]}}]})")},
        {FinishEvent("tool_calls") + Done()}};
    server.Script(answer);
    ChatCompletionsClient client(ModelEndpoint{server.BaseUrl(), std::string("k-1")}, "m");
    auto collected = Collect(client);
    EXPECT_EQ(collected.Failure, "");
    ASSERT_EQ(collected.Calls.size(), 2u);
    EXPECT_EQ(collected.Calls[0].Id, "a");
    EXPECT_EQ(collected.Calls[0].Name, "read_file");
    EXPECT_EQ(collected.Calls[0].Arguments, R"({"path":"a.txt"})");
    EXPECT_EQ(collected.Calls[1].Name, "list_files");
    EXPECT_EQ(collected.Calls[1].Arguments, "{}");
    EXPECT_EQ(collected.Reasons, std::vector<std::string>{"tool_calls"});
    EXPECT_EQ(server.Requests().at(0).Header("Authorization"), "Bearer k-1");
}

TEST(ChatCompletionsClientTest, EventsOfEveryShapeReadAsTheirContentSays) {
    struct Case {
        const char* Name;
        std::string Event;
        std::string Text;
        std::vector<std::string> Reasons;
        std::string Failure;
    };
    // Only content under choices is text: reasoning_content and a delta elsewhere in the event are
    // ignored, and two choices are joined in order. Valid JSON of an unexpected shape, such as a
    // top-level array, passes quietly, whereas an error object or text after the closing brace
    // fails the answer. Rows that leave out the last fields expect no reasons and no failure.
    const std::vector<Case> cases = {
        {"escapes", R"({"choices":[{"index":0,"delta":{"content":"a\"b\\c\n\u00e9"}}]})",
         "a\"b\\c\n\xC3\xA9"},
        {"null content and reason",
         R"({"choices":[{"index":0,"delta":{"content":null},"finish_reason":null}]})", ""},
        {"reasoning beside content", R"({"choices":[{"delta":{"reasoning_content":"hm","content":"x"}}]})",
         "x"},
        {"role only", R"({"choices":[{"delta":{"role":"assistant"}}]})", ""},
        {"text and reason in one",
         R"({"choices":[{"delta":{"content":"end"},"finish_reason":"length"}]})",
         "end",
         {"length"}},
        {"two choices", R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})", "ab"},
        {"usage only", R"({"choices":[],"usage":{"prompt_tokens":3}})", ""},
        {"nested content elsewhere", R"({"x":{"delta":{"content":"no"}},"choices":[{"delta":{}}]})", ""},
        {"error object",
         R"({"error":{"message":"model not loaded"}})",
         "",
         {},
         "The model server reported an error: model not loaded"},
        {"top level array", R"([1,2])", ""},
        {"trailing garbage",
         R"({"choices":[]} x)",
         "",
         {},
         R"(The model server sent an event that is not JSON: {"choices":[]} x)"},
    };
    for (const auto& c : cases) {
        ScriptedModelServer server;
        ScriptedAnswer answer;
        answer.Pieces = {{Event(c.Event)}, {FinishEvent("stop") + Done()}};
        server.Script(answer);
        ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "m");
        auto collected = Collect(client);
        EXPECT_EQ(collected.Text, c.Text) << c.Name;
        EXPECT_EQ(collected.Failure, c.Failure) << c.Name;
        std::vector<std::string> reasons = c.Reasons;
        // A failure ends the stream before the finish event is read, so "stop" is expected only on
        // rows without one. The row with text and reason in one event therefore yields "length"
        // and then "stop".
        if (c.Failure.empty()) reasons.push_back("stop");
        EXPECT_EQ(collected.Reasons, reasons) << c.Name;
    }
}

TEST(ChatCompletionsClientTest, FaultsOfTheServerFailTheAnswerWithASentence) {
    struct Case {
        const char* Name;
        ScriptedAnswer Answer;
        std::string Failure;
        std::string TextBefore;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"401", ScriptedAnswer{401, R"({"error":"bad key"})"},
         R"(The model server answered with status 401 (the API key was refused): {"error":"bad key"})"});
    cases.push_back({"500", ScriptedAnswer{500, "boom"}, "The model server answered with status 500: boom"});
    {
        ScriptedAnswer malformed;
        malformed.Pieces = {{TextEvent("ok")}, {"data: {not json\n\n"}};
        cases.push_back(
            {"malformed", malformed, "The model server sent an event that is not JSON: {not json", "ok"});
    }
    {
        // Neither a finish reason nor the closing marker is sent, so text alone does not count as
        // a complete answer.
        ScriptedAnswer cut;
        cut.Pieces = {{TextEvent("par")}, {TextEvent("tial")}};
        cases.push_back({"cut", cut, "The model server's answer ended before it was complete.", "partial"});
    }
    {
        // 1 << 20 is 1048576 bytes, the 1024 KiB of the message. The extra characters push the
        // line past that, and no line end is sent, so the client has to give up in the middle of
        // the line.
        ScriptedAnswer longLine;
        longLine.Pieces = {{TextEvent("a")}, {"data: " + std::string((1 << 20) + 10, 'x')}};
        cases.push_back({"long line", longLine,
                         "The model server sent a line longer than 1024 KiB; the answer was given up.", "a"});
    }
    {
        ScriptedAnswer redirect{307, ""};
        redirect.Location = "/elsewhere/chat/completions";
        cases.push_back({"redirect", redirect, "The model server answered with status 307."});
    }
    for (auto& c : cases) {
        // A fresh server for each case lets the request count below be exactly one.
        ScriptedModelServer server;
        server.Script(c.Answer);
        ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "m");
        auto collected = Collect(client);
        EXPECT_EQ(collected.Failure, c.Failure) << c.Name;
        EXPECT_EQ(collected.Text, c.TextBefore) << c.Name;
        // A redirect is never followed for a model request.
        EXPECT_EQ(server.Requests().size(), 1u) << c.Name;
    }
}

TEST(ChatCompletionsClientTest, AStallPastTheIdleTimeOutGivesTheAnswerUp) {
    ScriptedModelServer server;
    ScriptedAnswer stall;
    // The second piece waits 1500 ms against an idle limit of 1000 ms, so "late" never gets in.
    // These are real delays: bringing the two numbers closer would make the result depend on the
    // machine's load.
    stall.Pieces = {{TextEvent("wait")}, {TextEvent("late"), std::chrono::milliseconds(1500)}};
    server.Script(stall);
    ChatCompletionsOptions options;
    options.IdleTimeout = vt::TimeSpan::FromMilliseconds(1000);
    ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "m", options);
    auto collected = Collect(client);
    EXPECT_EQ(collected.Text, "wait");
    EXPECT_EQ(collected.Failure, "The model server sent nothing for 1 seconds; the answer was given up.");
}

TEST(ChatCompletionsClientTest, OverHttpsAServerCertificateIsTakenByItsPinInEitherSpelling) {
    vt::testing::TempDirectory folder;
    auto certificates = vt::testing::TestCertificates::Create(folder.Path());
    ScriptedModelServer server(&certificates.Server);
    ASSERT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    std::string upper = vt::Convert::ToHexString(certificates.Server.Sha256Fingerprint);
    std::string colons;
    // Rewrites the fingerprint as lower-case pairs with colons, so "AB12" would become "ab:12".
    // The 64 digits of a SHA-256 fingerprint give 95 characters this way.
    for (size_t i = 0; i < upper.size(); i += 2)
        colons += (i ? ":" : "") + vt::text::ToLowerInvariant(upper.substr(i, 2));
    struct Case {
        std::optional<std::string> Pin;
        bool Accepted;
    };
    // The pin has to be that of the server's own certificate; the authority's fingerprint does not
    // do. Without a pin the connection fails too, since nothing else vouches for the test
    // certificate.
    const std::vector<Case> cases = {
        {upper, true},
        {colons, true},
        {vt::Convert::ToHexString(certificates.Authority.Sha256Fingerprint), false},
        {std::nullopt, false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The cases share one server, so an answer is scripted only where a request will arrive to
        // use it up.
        if (c.Accepted) server.Script(Testing::TextAnswer({"pinned"}));
        ChatCompletionsClient client(ModelEndpoint{server.BaseUrl(), std::nullopt, c.Pin}, "m");
        auto collected = Collect(client);
        EXPECT_EQ(collected.Text, c.Accepted ? "pinned" : "") << c.Pin.value_or("(none)");
        EXPECT_EQ(collected.Failure,
                  c.Accepted ? "" : "The SSL connection could not be established, see inner exception.")
            << c.Pin.value_or("(none)");
    }
    // Only the accepted connections carried a request.
    EXPECT_EQ(server.ChatBodies().size(), 2u);
}

TEST(ChatCompletionsClientTest, CertificateRule) {
    std::array<uint8_t, 32> digest{};
    digest[0] = 0xAB;
    digest[31] = 0x0F;
    std::string upper = vt::Convert::ToHexString(digest);
    EXPECT_TRUE(ChatCompletionsClient::ValidateCertificate(std::nullopt, std::nullopt, true));
    EXPECT_TRUE(ChatCompletionsClient::ValidateCertificate(upper, digest, false));
    // One colon after the first byte is enough, so separators are not required between all the
    // pairs.
    EXPECT_TRUE(ChatCompletionsClient::ValidateCertificate(
        "ab:" + vt::text::ToLowerInvariant(upper.substr(2)), digest, false));
    // A set pin fails when there is no digest to compare. A pin that lacks its first byte, 62
    // digits instead of 64, is not matched as a suffix, and an empty pin matches nothing.
    EXPECT_FALSE(ChatCompletionsClient::ValidateCertificate(upper, std::nullopt, false));
    EXPECT_FALSE(ChatCompletionsClient::ValidateCertificate(upper.substr(2), digest, false));
    EXPECT_FALSE(ChatCompletionsClient::ValidateCertificate(std::string(), digest, false));
}

TEST(ChatCompletionsClientTest, ListsTheServersModels) {
    ScriptedModelServer server;
    ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "m");
    // Nothing is scripted here: the test server supplies these two names by itself, and the client
    // keeps their order.
    EXPECT_EQ(client.ListModelsAsync().GetResult(), (std::vector<std::string>{"qwen3:8b", "llama3.2"}));
}

TEST(ChatCompletionsClientTest, ConnectionToARefusedPeerAddressIsAbortedBeforeTheRequestIsSent) {
    ScriptedModelServer server;
    server.Script(Testing::TextAnswer({"never"}));
    auto handler = std::make_shared<vt::http::CurlHandler>();
    std::vector<std::string> seen;
    // As if the name had resolved to an address outside the local ranges: the same check, made to refuse.
    handler->SetPeerAddressValidation([&seen](const std::string& address) {
        seen.push_back(address);
        return false;
    });
    vt::http::HttpClient http(handler);
    try {
        http.GetStringAsync(server.BaseUrl() + "/models").GetResult();
        FAIL() << "sent";
    } catch (const vt::HttpRequestException& refusal) {
        EXPECT_EQ(std::string(refusal.what()),
                  "The connection to '127.0.0.1' was refused: the address is not allowed.");
    }
    // One entry shows that the check ran once for the connection, and the empty request list shows
    // that it ran before anything was sent.
    EXPECT_EQ(seen, std::vector<std::string>{"127.0.0.1"});
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace Vantrel::Chat

#include "Chat/Application/ChatClientRegistration.h"
#include "Chat/Application/IChatRemote.h"
#include "Chat/Storage/ChatStoreRelayClient.h"

#include "TestSupport/RecordingTransport.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Vantrel::Chat::Storage;
using namespace Vantrel::Chat::Application;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Application::Relay::RelayException;
using ziverur_tests::RecordingTransport;

class ChatStoreRelayClientTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<RelayClient> relay = std::make_shared<RelayClient>(transport, "dev");
    ChatStoreRelayClient client{relay};
};

TEST_F(ChatStoreRelayClientTest, CallsCarryTheOperationAndItsArgumentsByName) {
    transport->Value("IChatStore", "ListSessionsAsync", "[]");
    transport->Nothing("IChatStore", "DeleteAgentAsync");
    transport->Nothing("IChatStore", "PurgeTombstonesAsync");
    EXPECT_TRUE(client.ListSessionsAsync().GetResult().empty());
    auto call = transport->Last();
    EXPECT_EQ(call.Module, "chat");
    EXPECT_EQ(call.Port, "IChatStore");
    EXPECT_EQ(call.Operation, "ListSessionsAsync");
    EXPECT_EQ(call.Contract, ChatStoreRelayClient::Contract::ListSessionsAsync);
    EXPECT_EQ(call.ArgsJson, "{}");

    client.DeleteAgentAsync("a1").GetResult();
    EXPECT_EQ(transport->Last().ArgsJson, R"({"id":"a1"})");
    EXPECT_EQ(transport->Last().Contract, ChatStoreRelayClient::Contract::DeleteAgentAsync);

    client.PurgeTombstonesAsync(vt::DateTime(2026, 1, 30, vt::DateTimeKind::Utc)).GetResult();
    EXPECT_EQ(transport->Last().ArgsJson, R"({"olderThanUtc":"2026-01-30T00:00:00Z"})");
}

TEST_F(ChatStoreRelayClientTest, SettingsTravelWholeInCamelCaseWithNulls) {
    transport->Nothing("IChatStore", "SaveSettingsAsync");
    client.SaveSettingsAsync(ChatSettingsData::Create("m", "")).GetResult();
    const auto args = transport->Last().ArgsJson;
    EXPECT_EQ(
        args.rfind(
            R"({"settings":{"defaultModel":"m","systemPrompt":"","updatedUtc":"0001-01-01T00:00:00","lastOpenedAt":null,)",
            0),
        0u)
        << args;
    EXPECT_NE(args.find(R"("enabledToolGrants":null)"), std::string::npos);
    EXPECT_NE(args.find(R"("experimentVoiceInput":false}})"), std::string::npos);
}

TEST_F(ChatStoreRelayClientTest, AbsentValuesAndRefusals) {
    transport->Nothing("IChatStore", "LoadSessionAsync");
    EXPECT_FALSE(client.LoadSessionAsync("x").GetResult());
    transport->Value("IChatStore", "LoadSettingsAsync", "null");
    EXPECT_FALSE(client.LoadSettingsAsync().GetResult());
    transport->Fault("IChatStore", "SaveAgentAsync",
                     {.Code = "refused",
                      .Message = "No.",
                      .Type = "Vantrel.Accounting.Application.InvoiceRefusedException"});
    try {
        client.SaveAgentAsync(ChatAgentData::Create("a", "A", vt::DateTime())).GetResult();
        FAIL();
    } catch (const RelayException& error) {
        EXPECT_EQ(error.TypeFullName(), RelayException::FullName) << "never a module's own exception";
        EXPECT_EQ(error.Fault().Code, "refused");
    }
}

TEST(ChatClientRegistration, RegistersTheRelayRemote) {
    EXPECT_THROW(ChatStoreRelayClient(nullptr), vt::ArgumentNullException);
    vt::ServiceCollection services;
    EXPECT_THROW(ChatClientRegistration::AddChatClient(services, nullptr), vt::ArgumentNullException);
    auto relay = std::make_shared<RelayClient>(std::make_shared<RecordingTransport>(), "dev");
    ChatClientRegistration::AddChatClient(services, relay);
    auto provider = services.BuildServiceProvider();
    auto remote = provider->GetRequiredService<IChatRemote>();
    auto store = remote->OpenStore();
    EXPECT_NE(std::dynamic_pointer_cast<ChatStoreRelayClient>(store), nullptr);
    EXPECT_EQ(remote->OpenStore(), store) << "the same client every time";
    EXPECT_TRUE(remote->RetrieveAsync("q").GetResult().empty());
}

} // namespace

/*
 * Checks the client side of the communications ports: each call made through a resolved port must
 * leave as one relay call with the agreed port, operation, contract and JSON arguments. A
 * recording transport is given its answer first, the port is called, and the last recorded call is
 * then compared. The same transport hands back faults to show which ports turn them into a
 * particular exception. The last test covers registration: port order, the null check, and what
 * happens when the client is added twice.
 */
#include "TestSupport/PortCallChecks.h"
#include "CommunicationsFakes.h"

#include "Communications/Application/ChannelCommandsRelayClient.h"
#include "Communications/Application/ChannelStoreRelayClient.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "Communications/Application/CommunicationsRelayRegistration.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/MessageCommandsRelayClient.h"
#include "Communications/Application/MessageStoreRelayClient.h"
#include "Communications/Application/Messages/MessageLogService.h"
#include "Communications/Application/Reporting/ReportingService.h"
#include "Communications/Application/SettingsStoreRelayClient.h"

#include "FakeTimeProvider.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Communications::Application {
namespace {

namespace Relay = Vantrel::Application::Relay;
using communications_tests::RecordingRelay;

// Gives each test its own recording relay and a provider holding the client registration alone, so
// answers and recorded calls do not carry over between tests.
class CommunicationsPortsTest : public ::testing::Test {
protected:
    RecordingRelay relay;
    std::shared_ptr<vt::ServiceProvider> provider;

    void SetUp() override {
        vt::ServiceCollection services;
        CommunicationsClientRegistration::AddCommunicationsClient(services, relay.Client);
        provider = services.BuildServiceProvider();
    }

    // Looks at the most recent call alone, so it must follow the operation it checks before
    // another port is used.
    void ExpectSent(const char* port, const char* operation, std::string_view contract,
                    const std::string& args) {
        module_tests::ExpectCall(relay.Transport->Last(), "communications", port, operation, contract, args);
    }
};

TEST_F(CommunicationsPortsTest, OperationsSendTheirArgumentsAsTheInstallReadsThem) {
    // Answers are keyed by port and operation and must be set before the call. The JSON names a
    // single setting, so reading also has to cope with the members left out.
    relay.Transport->Value("ISettingsStore", "GetAsync", "{\"maxAttempts\":4}");
    EXPECT_EQ(provider->GetRequiredService<ISettingsStore>()->GetAsync().GetResult().MaxAttempts, 4);
    ExpectSent("ISettingsStore", "GetAsync", SettingsStoreRelayClient::Contract::GetAsync, "{}");

    // A null throughput and an absent pause reason must both read as "no value"; a pause reason
    // would make IsSending false.
    relay.Transport->Value("IChannelStore", "ListAsync",
                           "[{\"id\":\"mail\",\"enabled\":true,\"throughput\":null}]");
    EXPECT_TRUE(provider->GetRequiredService<IChannelStore>()->ListAsync().GetResult()[0].IsSending());
    ExpectSent("IChannelStore", "ListAsync", ChannelStoreRelayClient::Contract::ListAsync, "{}");

    relay.Transport->Value("IChannelCommands", "SetEnabledAsync", "{\"id\":\"mail\"}");
    (void)provider->GetRequiredService<IChannelCommands>()->SetEnabledAsync("mail", false).GetResult();
    // The argument names on the wire belong to the contract: the channel's id travels as
    // "channelId", though the record itself calls it "id".
    ExpectSent("IChannelCommands", "SetEnabledAsync", ChannelCommandsRelayClient::Contract::SetEnabledAsync,
               "{\"channelId\":\"mail\",\"enabled\":false}");

    relay.Transport->Value("IMessageStore", "ReportAsync", "[]");
    (void)provider->GetRequiredService<IMessageStore>()
        ->ReportAsync(vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 8, 30, 0), vt::TimeSpan::FromHours(2)))
        .GetResult();
    // The arguments are parsed here, not compared as text. The point is that the caller's offset
    // survives: 08:30 at +02:00 must not be sent as 06:30 UTC.
    EXPECT_EQ(relay.Transport->Last().Contract, MessageStoreRelayClient::Contract::ReportAsync);
    EXPECT_EQ(vt::json::Parse(relay.Transport->Last().ArgsJson).GetProperty("since").GetString(),
              "2025-03-04T08:30:00+02:00");

    relay.Transport->Value("IMessageCommands", "DispatchAsync", "{\"id\":\"m\"}");
    (void)provider->GetRequiredService<IMessageCommands>()
        ->DispatchAsync(Hosting::OutgoingMessage{.Module = "ziverur", .To = {.Address = "a@b.test"}})
        .GetResult();
    // Members that were not set are still sent, as null or as an empty string, so the reader sees
    // every field of the message.
    ExpectSent("IMessageCommands", "DispatchAsync", MessageCommandsRelayClient::Contract::DispatchAsync,
               "{\"message\":{\"module\":\"ziverur\",\"to\":{\"address\":\"a@b.test\",\"name\":null},"
               "\"subject\":\"\","
               "\"body\":\"\",\"returnPathTag\":null,\"channelId\":null}}");

    // An answer with no value comes back as a null list, which callers can tell from an empty one.
    // The default query also shows up in the arguments: no filters and a take of 100.
    relay.Transport->Nothing("IMessageStore", "ListAsync");
    EXPECT_TRUE(provider->GetRequiredService<IMessageStore>()->ListAsync({}).GetResult().IsNull());
    ExpectSent("IMessageStore", "ListAsync", MessageStoreRelayClient::Contract::ListAsync,
               "{\"query\":{\"state\":null,\"module\":null,\"search\":null,\"take\":100}}");
}

TEST_F(CommunicationsPortsTest, OnlyChannelCommandsTurnAMissingKeyIntoKeyNotFound) {
    // The fault carries the exception's type as a name. The client picks the exception to throw by
    // that name, since the code "refused" is too general to tell.
    const Relay::RelayFault missing{.Code = "refused",
                                    .Message = "No channel 'fax'.",
                                    .Type = "System.Collections.Generic.KeyNotFoundException"};
    relay.Transport->Fault("IChannelCommands", "SetEnabledAsync", missing);
    try {
        provider->GetRequiredService<IChannelCommands>()->SetEnabledAsync("fax", true).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "No channel 'fax'.");
    }
    // With an empty message the exception falls back to its own default text, so the caller still
    // has something to show.
    relay.Transport->Fault("IChannelCommands", "SetEnabledAsync",
                           {.Code = "refused", .Message = "", .Type = missing.Type});
    try {
        provider->GetRequiredService<IChannelCommands>()->SetEnabledAsync("fax", true).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The given key was not present in the dictionary.");
    }
    // The same fault through another port must stay a RelayException. KeyNotFoundException is
    // caught first so that a mapping added by mistake is reported by name instead of passing as
    // some other failure.
    relay.Transport->Fault("IMessageCommands", "ResendAsync", missing);
    try {
        provider->GetRequiredService<IMessageCommands>()->ResendAsync("m").GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::KeyNotFoundException&) {
        ADD_FAILURE() << "a resend maps no refusal";
    } catch (const Relay::RelayException& e) {
        EXPECT_EQ(e.Fault().Code, "refused");
    }
}

TEST(CommunicationsRegistrationTest, PortsInTheInstallsOrderServicesOnce) {
    // The order is part of what is checked, not just the set of names: reordering the list fails
    // this test even when no port is missing.
    EXPECT_EQ(CommunicationsRelayRegistration::PortNames(),
              (std::vector<std::string_view>{"IChannelStore", "IChannelCommands", "IMessageCommands",
                                             "ISettingsCommands", "IMessageStore", "IReplyStore",
                                             "ISettingsStore"}));
    vt::ServiceCollection services;
    try {
        // A null relay is refused at registration, before anything is resolved. The same
        // collection is used again below, and the counts there show that the refused call left no
        // message store behind.
        CommunicationsClientRegistration::AddCommunicationsClient(services, nullptr);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "relay");
    }
    auto clock = std::make_shared<vt::testing::FakeTimeProvider>();
    // The clock goes in before the module's own registrations. The count of one and the identity
    // check further down show that they keep a clock already present and hand it to the services.
    services.AddSingleton<vt::TimeProvider>(std::static_pointer_cast<vt::TimeProvider>(clock));
    RecordingRelay first, second;
    CommunicationsClientRegistration::AddCommunicationsClient(services, first.Client);
    CommunicationsClientRegistration::AddCommunicationsClient(services, second.Client);
    CommunicationsViewRegistration::AddCommunicationsViews(services);
    auto provider = services.BuildServiceProvider();
    // Ports are added once per registration, so two clients give two message stores, while
    // services are added just once however often the client is registered.
    EXPECT_EQ(provider->GetServices<IMessageStore>().size(), 2u);
    EXPECT_EQ(provider->GetServices<Messages::MessageLogService>().size(), 1u);
    EXPECT_EQ(provider->GetServices<Dashboard::OverviewService>().size(), 1u);
    EXPECT_EQ(provider->GetServices<vt::TimeProvider>().size(), 1u);
    EXPECT_EQ(provider->GetRequiredService<Reporting::ReportingService>()->Clock(), clock);

    // The later registration is the one resolved.
    second.Transport->Value("ISettingsStore", "GetAsync", "{}");
    (void)provider->GetRequiredService<ISettingsStore>()->GetAsync().GetResult();
    // The first relay must see no call at all, which rules out both the wrong choice and a call
    // sent to both.
    EXPECT_TRUE(first.Transport->Calls().empty());
    EXPECT_EQ(second.Transport->Calls().size(), 1u);
}

} // namespace
} // namespace Vantrel::Communications::Application

/*
 * Checks the monitor's port clients by resolving them from a service provider built over a
 * recording relay. A test first scripts the transport's answer for one port and operation, then
 * calls the port and blocks on its result, then compares the transport's last call with the
 * expected contract and JSON arguments. Further tests script a refusal to see which clients
 * translate it, and check what registration adds and rejects. Because only the last call is
 * examined, each check has to follow its own call directly.
 */
#include "TestSupport/PortCallChecks.h"
#include "MonitorWire.h"

#include "Monitor/Application/FaultCommandsRelayClient.h"
#include "Monitor/Application/FaultIngestRelayClient.h"
#include "Monitor/Application/FaultRefusedException.h"
#include "Monitor/Application/FaultStoreReadsRelayClient.h"
#include "Monitor/Application/IFaultStore.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Monitor/Application/MonitorRelayRegistration.h"
#include "Monitor/Application/MonitorSettingsCommandsRelayClient.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Monitor::Application {
namespace {

namespace Relay = Vantrel::Application::Relay;

class MonitorPortsTest : public ::testing::Test {
protected:
    // Declared before the provider, so it is destroyed after it and outlives the clients built on
    // it.
    monitor_tests::RecordingRelay relay;
    std::shared_ptr<vt::ServiceProvider> provider;

    void SetUp() override {
        vt::ServiceCollection services;
        AddMonitorClient(services, relay.Client);
        provider = services.BuildServiceProvider();
    }

    // Takes the arguments as exact JSON text, so a renamed or missing argument fails here as well
    // as a wrong contract.
    void ExpectSent(const char* port, const char* operation, std::string_view contract,
                    const std::string& args) {
        module_tests::ExpectCall(relay.Transport->Last(), "monitor", port, operation, contract, args);
    }

    // The ports get the same fault, so any difference in what they throw comes from the client and
    // not from the answer.
    static Relay::RelayFault Refused(std::string type) {
        return {.Code = "refused", .Message = "The install refused it.", .Type = std::move(type)};
    }
};

TEST_F(MonitorPortsTest, EveryOperationIsOneCallWithItsContractAndArguments) {
    auto store = provider->GetRequiredService<IFaultStore>();
    // The scripted answer is JSON text, so the call also proves that the client decodes it into
    // typed values.
    relay.Transport->Value("IFaultStoreReads", "AppsAsync", "[\"Carrowen\"]");
    EXPECT_EQ(store->AppsAsync().GetResult().Vector(), std::vector<std::string>{"Carrowen"});
    ExpectSent("IFaultStoreReads", "AppsAsync", FaultStoreReadsRelayClient::Contract::AppsAsync, "{}");

    relay.Transport->Value("IFaultStoreReads", "OccurrencesAsync", "[]");
    EXPECT_TRUE(store->OccurrencesAsync("F", 20).GetResult().empty());
    ExpectSent("IFaultStoreReads", "OccurrencesAsync", FaultStoreReadsRelayClient::Contract::OccurrencesAsync,
               "{\"fingerprint\":\"F\",\"take\":20}");

    relay.Transport->Value("IFaultStoreReads", "GroupsAsync", "[]");
    (void)store->GroupsAsync(FaultQuery{.MinLevel = FaultLevel::Error, .Take = 50}).GetResult();
    // Fields left unset are still sent: app and module go as null and includeResolved as false,
    // while the level Error goes as the number 1.
    ExpectSent(
        "IFaultStoreReads", "GroupsAsync", FaultStoreReadsRelayClient::Contract::GroupsAsync,
        "{\"query\":{\"app\":null,\"module\":null,\"minLevel\":1,\"includeResolved\":false,\"take\":50}}");

    relay.Transport->Nothing("IFaultIngest", "IngestAsync");
    store->IngestAsync(Fault{.Id = "x", .Type = "T"}).GetResult();
    // Only the contract is compared here; the JSON form of the fault itself is not pinned.
    EXPECT_EQ(relay.Transport->Last().Contract, FaultIngestRelayClient::Contract::IngestAsync);

    auto commands = provider->GetRequiredService<IFaultCommands>();
    relay.Transport->Nothing("IFaultCommands", "SetAcknowledgedAsync");
    commands->SetAcknowledgedAsync("F", true).GetResult();
    ExpectSent("IFaultCommands", "SetAcknowledgedAsync",
               FaultCommandsRelayClient::Contract::SetAcknowledgedAsync,
               "{\"fingerprint\":\"F\",\"acknowledged\":true}");

    auto retention = provider->GetRequiredService<IFaultRetention>();
    relay.Transport->Nothing("IMonitorSettingsCommands", "SetRetentionAsync");
    retention->SetRetentionAsync(vt::TimeSpan::FromDays(30)).GetResult();
    // A time span travels as days.hours:minutes:seconds, so 30 days becomes 30.00:00:00.
    ExpectSent("IMonitorSettingsCommands", "SetRetentionAsync",
               MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync,
               "{\"retention\":\"30.00:00:00\"}");
    // A JSON null must come back as an empty optional, which is different from a retention of zero
    // length.
    relay.Transport->Value("IMonitorSettingsCommands", "GetRetentionAsync", "null");
    EXPECT_FALSE(retention->GetRetentionAsync().GetResult());
    ExpectSent("IMonitorSettingsCommands", "GetRetentionAsync",
               MonitorSettingsCommandsRelayClient::Contract::GetRetentionAsync, "{}");
    relay.Transport->Value("IMonitorSettingsCommands", "GetRetentionAsync", "\"7.00:00:00\"");
    EXPECT_EQ(retention->GetRetentionAsync().GetResult(), vt::TimeSpan::FromDays(7));
}

TEST_F(MonitorPortsTest, OnlyIngestAndSettingsTurnARefusalIntoFaultRefused) {
    const std::string type = "Vantrel.Monitor.Application.FaultRefusedException";
    relay.Transport->Fault("IFaultIngest", "IngestAsync", Refused(type));
    try {
        provider->GetRequiredService<IFaultIngest>()->IngestAsync(Fault{}).GetResult();
        // Reached only when the call returns normally; without it a client that swallowed the
        // refusal would pass.
        ADD_FAILURE() << "no refusal";
    } catch (const FaultRefusedException& refused) {
        EXPECT_EQ(refused.Message(), "The install refused it.");
    }
    relay.Transport->Fault("IMonitorSettingsCommands", "GetRetentionAsync", Refused(type));
    EXPECT_THROW(provider->GetRequiredService<IMonitorSettingsCommands>()->GetRetentionAsync().GetResult(),
                 FaultRefusedException);
    // The fault even names the refusal's type, yet this client must leave it as the general relay
    // exception with its code intact.
    relay.Transport->Fault("IFaultCommands", "SetAcknowledgedAsync", Refused(type));
    try {
        provider->GetRequiredService<IFaultCommands>()->SetAcknowledgedAsync("F", true).GetResult();
        ADD_FAILURE() << "no refusal";
    } catch (const FaultRefusedException&) {
        ADD_FAILURE() << "an acknowledgement maps no refusal";
    } catch (const Relay::RelayException& relayed) {
        EXPECT_EQ(relayed.Fault().Code, "refused");
    }
}

TEST(MonitorRegistrationTest, RegistersThePortsInOrderAndRefusesAMissingRelay) {
    // The order is part of the comparison, and it is alphabetical.
    EXPECT_EQ(MonitorRelayRegistration::PortNames(),
              (std::vector<std::string_view>{"IFaultCommands", "IFaultIngest", "IFaultStoreReads",
                                             "IMonitorSettingsCommands"}));
    vt::ServiceCollection services;
    try {
        AddMonitorClient(services, nullptr);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "relay");
    }
    // The client's own constructor rejects a null relay too, so building one without the
    // registration gives no way round the check.
    EXPECT_THROW(FaultStoreReadsRelayClient(nullptr), vt::ArgumentNullException);
    monitor_tests::RecordingRelay relay;
    AddMonitorClient(services, relay.Client);
    auto provider = services.BuildServiceProvider();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<FaultStoreThroughUseCases>(provider->GetRequiredService<IFaultStore>()));
    // Casting to void yields the address of the whole object, so two interfaces of one object
    // would compare equal even where their own pointers differ.
    EXPECT_NE(std::dynamic_pointer_cast<void>(provider->GetRequiredService<IFaultRetention>()),
              std::dynamic_pointer_cast<void>(provider->GetRequiredService<IAlertThresholdStore>()))
        << "each adapter is its own";
}

} // namespace
} // namespace Vantrel::Monitor::Application

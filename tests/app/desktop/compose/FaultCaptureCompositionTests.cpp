// The desktop reports its own faults: a warning logged anywhere in the composed program becomes one
// fault record delivered to the install over the relay.

#include "TestSupport/RelayFakes.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Desktop/HomeShell.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Monitor/Application/Fault.h"
#include "Monitor/Application/MonitorRelayJsonOptions.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "TempDirectory.h"

#include "vt/http_client.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using Application::Relay::RelayCall;
using Application::Relay::RelayClient;
using Application::Relay::RelayReply;

TEST(FaultCaptureCompositionTest, AWarningOfTheRunningDesktopBecomesOneFaultAtTheInstall) {
    relay_tests::FakeInstall install;
    install.Reply("IngestAsync", RelayReply{});
    install.Start();
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(install.DataAddress()));
    auto relay = std::make_shared<RelayClient>(
        std::make_shared<Application::Relay::HttpRelayTransport>(http, "relay/"), "production");

    vt::testing::TempDirectory temp;
    ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .AllowRemote = true, .Isolated = true};
    auto home = std::make_shared<HomeShell>((temp / "forms").string());
    auto provider =
        ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), options, home, nullptr, nullptr, relay)
            .BuildServiceProvider();

    auto loggers = provider->GetRequiredService<vt::ILoggerFactory>();
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")
        ->LogWarning("Orders for {Customer} did not load.", "ACME");
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")->LogInformation("Nothing to report.");
    auto capture = std::dynamic_pointer_cast<Monitor::Storage::MonitorLoggerFactory>(loggers);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->Processor()->ForceFlush(10000));

    auto requests = install.Requests();
    ASSERT_EQ(requests.size(), 1u);
    auto call = vt::json::Deserialize<RelayCall>(requests[0].Body, Application::Relay::RelayEnvelopeJson());
    EXPECT_EQ(call.Module, "monitor");
    EXPECT_EQ(call.Port, "IFaultIngest");
    EXPECT_EQ(call.Method, "IngestAsync");
    EXPECT_EQ(call.Environment, "production");
    auto fault = vt::json::Read<Monitor::Application::Fault>(call.Args.GetProperty("fault"),
                                                             Monitor::Application::MonitorRelayJsonOptions());
    EXPECT_EQ(fault.Origin.App, ZiverurApps::Desktop().Title);
    EXPECT_EQ(fault.Origin.Module, "Ziverur");
    EXPECT_EQ(fault.Level, Monitor::Application::FaultLevel::Warning);
    EXPECT_EQ(fault.Type, "LogEntry");
    EXPECT_EQ(fault.Message, "Orders for ACME did not load.");
    EXPECT_EQ(fault.Context.At("Customer"), "ACME");
    provider->Dispose();
}

} // namespace
} // namespace Vantrel::Desktop

// The desktop reports its own faults: a warning logged anywhere in the composed program becomes one
// fault record delivered to the install over the relay.

#include "TestSupport/RelayFakes.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Desktop/ActionFailureNotice.h"
#include "Desktop/HomeShell.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Monitor/Application/Fault.h"
#include "Monitor/Application/MonitorRelayJsonOptions.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "TempDirectory.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/VantrelHost.h"

#include "FrameIdle.h"

#include "vt/http_client.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using Application::Relay::RelayCall;
using Application::Relay::RelayClient;
using Application::Relay::RelayReply;

// The install takes fault records; the relay reaches it in "production".
std::shared_ptr<RelayClient> FaultIngestingInstall(relay_tests::FakeInstall& install) {
    // The install's answer to IngestAsync is set before Start, so it is in place before a client
    // can call.
    install.Reply("IngestAsync", RelayReply{});
    install.Start();
    auto http = std::make_shared<vt::http::HttpClient>();
    // The address is read only after Start, so the client points at the running fake; the
    // transport's "relay/" path is relative to it.
    http->SetBaseAddress(vt::Uri(install.DataAddress()));
    return std::make_shared<RelayClient>(std::make_shared<Application::Relay::HttpRelayTransport>(http, "relay/"),
                                         "production");
}

TEST(FaultCaptureCompositionTest, AWarningOfTheRunningDesktopBecomesOneFaultAtTheInstall) {
    relay_tests::FakeInstall install;
    auto relay = FaultIngestingInstall(install);

    vt::testing::TempDirectory temp;
    // Profile and forms both live under the temp directory, which is declared before the provider
    // and so outlives it.
    ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .AllowRemote = true, .Isolated = true};
    auto home = std::make_shared<HomeShell>((temp / "forms").string());
    auto provider =
        ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), options, home, nullptr, nullptr, relay)
            .BuildServiceProvider();

    // Taking the factory from the container, not building one here, is what tests the wiring: the
    // entries pass through whatever the composition registered.
    auto loggers = provider->GetRequiredService<vt::ILoggerFactory>();
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")
        ->LogWarning("Orders for {Customer} did not load.", "ACME");
    // Logged before the flush, so if information entries were captured too, the request count
    // below would be 2 instead of 1.
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")->LogInformation("Nothing to report.");
    auto capture = std::dynamic_pointer_cast<Monitor::Storage::MonitorLoggerFactory>(loggers);
    ASSERT_TRUE(capture);
    // Requests are read only once the flush has succeeded; without it the list could be read
    // before the record has arrived.
    ASSERT_TRUE(capture->Processor()->ForceFlush(10000));

    auto requests = install.Requests();
    // This must stop the test on failure, because requests[0] is read next and an empty list has
    // no such element.
    ASSERT_EQ(requests.size(), 1u);
    auto call = vt::json::Deserialize<RelayCall>(requests[0].Body, Application::Relay::RelayEnvelopeJson());
    EXPECT_EQ(call.Module, "monitor");
    EXPECT_EQ(call.Port, "IFaultIngest");
    EXPECT_EQ(call.Method, "IngestAsync");
    EXPECT_EQ(call.Environment, "production");
    // The envelope and the fault inside it are read with different JSON options: the relay's for
    // the call, the monitor's for its argument.
    auto fault = vt::json::Read<Monitor::Application::Fault>(call.Args.GetProperty("fault"),
                                                             Monitor::Application::MonitorRelayJsonOptions());
    EXPECT_EQ(fault.Origin.App, ZiverurApps::Desktop().Title);
    // Matches the middle segment of the logged category, "Vantrel.Ziverur.OrdersPage".
    EXPECT_EQ(fault.Origin.Module, "Ziverur");
    EXPECT_EQ(fault.Level, Monitor::Application::FaultLevel::Warning);
    EXPECT_EQ(fault.Type, "LogEntry");
    // The placeholder is filled in for the message, and its value is also kept in the context
    // under the placeholder's name, "Customer".
    EXPECT_EQ(fault.Message, "Orders for ACME did not load.");
    EXPECT_EQ(fault.Context.At("Customer"), "ACME");
    provider->Dispose();
}

// A click whose handler fails: the window's input-fault reporter logs it as a fault record and tells the
// user in one message box (a second failure while it is open is only logged), and the program goes on.
TEST(FaultCaptureCompositionTest, AFailedClickIsAFaultRecordAndAMessageBox) {
    relay_tests::FakeInstall install;
    auto relay = FaultIngestingInstall(install);
    vt::testing::TempDirectory temp;
    ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .AllowRemote = true, .Isolated = true};
    auto app = ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), options, nullptr, nullptr, relay).GetResult();
    // Start-up work settles first, so that a dialog it opens is not counted as one caused by the
    // failures below.
    Testing::WaitIdleDraining(app);
    // The lambda holds app by reference, so app has to stay in scope for as long as the handler
    // may run.
    auto window = ZiverurAppComposition::HostOptions(
        ZiverurApps::Desktop(), std::function<std::shared_ptr<ZiverurApp>()>([&] { return app; }));
    ASSERT_TRUE(window->OnInputFault);

    // Later checks are relative to this count. Starting from 0, two failures give 1; after the
    // close, a third gives 1 again: 2 would mean the closed box stayed, 0 that no new one opened.
    const auto dialogs = app->Scene()->Dialogs().size();
    window->OnInputFault(std::make_exception_ptr(vt::IOException("Could not find file '/skills/a/SKILL.md'.")));
    window->OnInputFault(std::make_exception_ptr(vt::IOException("The store is unavailable.")));
    ASSERT_EQ(app->Scene()->Dialogs().size(), dialogs + 1);
    auto box = std::dynamic_pointer_cast<Dialog>(app->Scene()->Dialogs().back().Element);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), ActionFailureNotice::Title);
    EXPECT_EQ(ActionFailureNotice::Text(std::make_exception_ptr(vt::IOException("Could not find file 'x'."))),
              "Could not find file 'x'.\n\n" + std::string(ActionFailureNotice::Continues));
    box->Close();
    window->OnInputFault(std::make_exception_ptr(vt::IOException("Again.")));
    EXPECT_EQ(app->Scene()->Dialogs().size(), dialogs + 1) << "a closed box gives way to the next";

    auto loggers = app->Services()->GetRequiredService<vt::ILoggerFactory>();
    auto capture = std::dynamic_pointer_cast<Monitor::Storage::MonitorLoggerFactory>(loggers);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->Processor()->ForceFlush(10000));
    std::vector<std::string> messages;
    for (const auto& request : install.Requests()) {
        auto call = vt::json::Deserialize<RelayCall>(request.Body, Application::Relay::RelayEnvelopeJson());
        // Skipped before the arguments are read, since another method's call need not carry a
        // "fault".
        if (call.Method != "IngestAsync") continue;
        auto fault = vt::json::Read<Monitor::Application::Fault>(call.Args.GetProperty("fault"),
                                                                 Monitor::Application::MonitorRelayJsonOptions());
        // The whole program runs here and may report faults of its own, so only the exceptions
        // raised by this test are kept.
        if (fault.Type == "System.IO.IOException") messages.push_back(fault.Message);
    }
    // All three appear in the order raised, including the second, which got no box of its own.
    EXPECT_EQ(messages, (std::vector<std::string>{"Could not find file '/skills/a/SKILL.md'.",
                                                  "The store is unavailable.", "Again."}));
    app->Dispose();
}

} // namespace
} // namespace Vantrel::Desktop

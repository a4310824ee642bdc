#include "CaptureFakes.h"

#include "Monitor/Application/FaultSink.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Monitor/Storage/FaultReporter.h"
#include "Monitor/Storage/MonitorFaultCapture.h"
#include "Monitor/Storage/MonitorLogExporter.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "TestSupport/RecordingTransport.h"
#include "FakeTimeProvider.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vantrel::Monitor::Storage {
namespace {

using Application::Fault;
using Application::FaultLevel;
using monitor_tests::FakeIngest;
using monitor_tests::TraceLines;
using monitor_tests::Unreachable;

CapturedLog Entry(vt::LogLevel level, std::string category, std::string message = "Something happened",
                  std::exception_ptr exception = nullptr) {
    CapturedLog entry;
    entry.Record.Level = level;
    entry.Record.Category = std::move(category);
    entry.Record.Message = std::move(message);
    entry.Record.Exception = std::move(exception);
    entry.Timestamp = vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 9, 0, 0), vt::TimeSpan::FromHours(2));
    return entry;
}

std::shared_ptr<MonitorLogExporter> Exporter(std::shared_ptr<FakeIngest> ingest,
                                             MonitorLogExporter::FailureCallback failure = {}) {
    auto exporter = std::make_shared<MonitorLogExporter>(std::move(ingest), vt::LogLevel::Warning, nullptr,
                                                         std::move(failure));
    exporter->SetResource(
        {.ServiceName = "Carrowen", .ServiceVersion = std::nullopt, .ServiceInstanceId = "i"});
    return exporter;
}

TEST(MonitorLogExporterTest, AnEntryBecomesAFaultOfItsLevelModuleAndContext) {
    struct Case {
        vt::LogLevel level;
        std::string category;
        FaultLevel expectedLevel;
        std::string expectedModule;
    };
    const Case cases[] = {
        {vt::LogLevel::Warning, "Vantrel.Ziverur.OrdersPage", FaultLevel::Warning, "Ziverur"},
        {vt::LogLevel::Error, "Tiles.Cache", FaultLevel::Error, "Tiles"},
        {vt::LogLevel::Critical, "Host", FaultLevel::Critical, "Host"},
        {vt::LogLevel::Error, "Vantrel", FaultLevel::Error, "Vantrel"},
        {vt::LogLevel::Error, "", FaultLevel::Error, "unknown"},
    };
    vt::testing::FakeTimeProvider clock;
    for (const auto& c : cases) {
        Fault fault = MonitorLogExporter::ToFault(Entry(c.level, c.category), "Carrowen", "1.2", clock);
        EXPECT_EQ(fault.Level, c.expectedLevel) << c.category;
        EXPECT_EQ(fault.Origin.Module, c.expectedModule) << c.category;
        EXPECT_EQ(fault.Origin.Surface, c.category);
        EXPECT_EQ(fault.Type, "LogEntry");
        EXPECT_EQ(fault.Version, "1.2");
        EXPECT_EQ(fault.Id.size(), 32u);
        EXPECT_EQ(fault.At.Offset(), vt::TimeSpan::Zero());
    }

    CapturedLog entry = Entry(vt::LogLevel::Warning, "Host", "");
    entry.Record.MessageTemplate = "Loaded {Count}";
    entry.Record.Attributes = {
        {"Count", "3"}, {"Empty", std::nullopt}, {"Count", "4"}, {"{OriginalFormat}", "x"}};
    entry.Timestamp.reset();
    Fault fault = MonitorLogExporter::ToFault(entry, "Carrowen", std::nullopt, clock);
    EXPECT_EQ(fault.Message, "Loaded {Count}") << "the body stands in for a missing formatted message";
    ASSERT_EQ(fault.Context.Count(), 1);
    EXPECT_EQ(fault.Context.At("Count"), "3");
    EXPECT_EQ(fault.At, clock.GetUtcNow());

    auto inner = std::make_exception_ptr(vt::FormatException("Bad date."));
    auto aggregate = vt::AggregateException({inner});
    fault = MonitorLogExporter::ToFault(
        Entry(vt::LogLevel::Error, "Host", "x", std::make_exception_ptr(aggregate)), "Carrowen", std::nullopt,
        clock);
    EXPECT_EQ(fault.Type, "System.FormatException");
    EXPECT_EQ(fault.Message, "Bad date.");
    EXPECT_EQ(fault.StackTrace, aggregate.StackTrace()) << "the logged exception's own trace";
}

TEST(MonitorLogExporterTest, EveryRefusedFaultIsReportedInOrderAndAnUnreachableInstallEndsTheBatch) {
    auto ingest = std::make_shared<FakeIngest>();
    std::vector<std::string> reported;
    auto exporter =
        Exporter(ingest, [&](std::exception_ptr error) { reported.push_back(vt::MessageOf(error)); });
    int calls = 0;
    ingest->OnIngest = [&](const Fault&, vt::CancellationToken) {
        ++calls;
        return vt::Task<>::FromException(
            std::make_exception_ptr(vt::InvalidOperationException("refused " + std::to_string(calls))));
    };
    const std::vector<CapturedLog> batch = {Entry(vt::LogLevel::Information, "Host"),
                                            Entry(vt::LogLevel::Warning, "Host"),
                                            Entry(vt::LogLevel::Error, "Host")};
    exporter->Export(batch);
    exporter->WhenCapturedAsync().GetResult();
    EXPECT_EQ(ingest->Received().size(), 2u) << "information is not captured";
    EXPECT_EQ(reported, (std::vector<std::string>{"refused 1", "refused 2"}));

    TraceLines trace;
    reported.clear();
    ingest->OnIngest = [](const Fault&, vt::CancellationToken) {
        return vt::Task<>::FromException(Unreachable());
    };
    const std::vector<CapturedLog> three(3, Entry(vt::LogLevel::Error, "Host"));
    exporter->Export(three);
    exporter->WhenCapturedAsync().GetResult();
    EXPECT_EQ(ingest->Received().size(), 3u) << "one call, then the rest of the batch is dropped";
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{
                  "Carrowen: 2 faults of the same batch were dropped: Monitor could not be reached."}));

    // A callback that throws ends its batch.
    auto throwing = Exporter(ingest, [](std::exception_ptr) { throw vt::InvalidOperationException("no"); });
    ingest->OnIngest = [](const Fault&, vt::CancellationToken) {
        return vt::Task<>::FromException(std::make_exception_ptr(vt::InvalidOperationException("refused")));
    };
    throwing->Export(three);
    throwing->WhenCapturedAsync().GetResult();
    EXPECT_EQ(ingest->Received().size(), 4u);
}

TEST(MonitorLogExporterTest, OneDeliveryAtATimeAndABoundedWait) {
    auto ingest = std::make_shared<FakeIngest>();
    vt::TaskCompletionSource<> gate;
    ingest->OnIngest = [&](const Fault&, vt::CancellationToken) { return gate.Task(); };
    TraceLines trace;
    auto exporter = Exporter(ingest);
    const std::vector<CapturedLog> batch(512, Entry(vt::LogLevel::Warning, "Host"));
    for (int i = 0; i < 6; ++i)
        exporter->Export(batch);
    EXPECT_EQ(exporter->DeliveriesAlive(), 1);
    EXPECT_EQ(ingest->Received().size(), 1u) << "the first fault waits; nothing else is sent beside it";
    EXPECT_LE(exporter->WaitingFaults(), MonitorLogExporter::MaxWaitingFaults);
    // One batch is being delivered and four wait; the sixth does not fit and is dropped whole.
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{"Carrowen: 512 faults were dropped because earlier ones "
                                        "are still waiting for Monitor."}));
    auto captured = exporter->WhenCapturedAsync();
    EXPECT_FALSE(captured.IsCompleted());

    ingest->OnIngest = {};
    gate.SetResult();
    captured.GetResult();
    EXPECT_EQ(ingest->Received().size(), 5u * 512u);
    EXPECT_EQ(exporter->DeliveriesAlive(), 0);
    EXPECT_TRUE(exporter->OnShutdown(0));
}

TEST(MonitorLogExporterTest, AnIngestThatDoesNotAnswerTimesOutAsUnreachable) {
    auto ingest = std::make_shared<FakeIngest>();
    ingest->OnIngest = [](const Fault&, vt::CancellationToken cancellation) {
        return vt::Delay(vt::TimeSpan::FromSeconds(60), cancellation);
    };
    int reported = 0;
    auto exporter = std::make_shared<MonitorLogExporter>(
        ingest, vt::LogLevel::Warning, nullptr, [&](std::exception_ptr) { ++reported; },
        vt::TimeSpan::FromMilliseconds(50));
    const std::vector<CapturedLog> two(2, Entry(vt::LogLevel::Error, "Host"));
    exporter->Export(two);
    EXPECT_TRUE(exporter->OnShutdown(5000));
    EXPECT_EQ(ingest->Received().size(), 1u);
    EXPECT_EQ(reported, 1);
}

TEST(MonitorLogExporterTest, ClosingAfterAnUnreachableInstallDropsWhatStillWaits) {
    auto ingest = std::make_shared<FakeIngest>();
    vt::TaskCompletionSource<> gate;
    ingest->OnIngest = [&](const Fault&, vt::CancellationToken) { return gate.Task(); };
    auto exporter = Exporter(ingest);
    const std::vector<CapturedLog> batch(2, Entry(vt::LogLevel::Warning, "Host"));
    exporter->Export(batch);
    exporter->Export(batch);
    exporter->Export(batch);
    TraceLines trace;
    EXPECT_FALSE(exporter->OnShutdown(0)) << "closing begins while the first call hangs";
    gate.SetException(Unreachable());
    EXPECT_TRUE(exporter->OnShutdown(5000));
    EXPECT_EQ(ingest->Received().size(), 1u) << "the waiting batches are not sent one time-out after another";
    EXPECT_EQ(trace.Lines(),
              (std::vector<std::string>{
                  "Carrowen: 1 faults of the same batch were dropped: Monitor could not be reached.",
                  "Carrowen: 4 faults were dropped on closing: Monitor could not be reached."}));
}

// The loop the capture must not close: delivering a fault logs warnings (the relay on the calling
// thread, the failure report on the thread that completed the call), and none becomes a fault.
TEST(FaultCaptureTest, AFailingIngestWhileTheRelayLogsCreatesNoNewFault) {
    auto ingest = std::make_shared<FakeIngest>();
    std::shared_ptr<MonitorLoggerFactory> loggers;
    std::vector<std::thread> completions;
    ingest->OnIngest = [&](const Fault&, vt::CancellationToken) {
        loggers->CreateLogger("Vantrel.Application.Relay")->LogWarning("The install did not answer.");
        auto source = std::make_shared<vt::TaskCompletionSource<>>();
        completions.emplace_back([source] { source->SetException(Unreachable()); });
        return source->Task();
    };
    auto failure = [&](std::exception_ptr) {
        loggers->CreateLogger("Vantrel.Application.Relay")->LogWarning("Delivery failed.");
    };
    loggers =
        MonitorTelemetry::Capture(ingest, "Carrowen", std::nullopt, vt::LogLevel::Warning, nullptr, failure);
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")->LogWarning("Orders did not load.");
    loggers->CreateLogger("Vantrel.Ziverur.OrdersPage")->LogInformation("Loaded.");
    ASSERT_TRUE(loggers->Processor()->ForceFlush(5000));
    ASSERT_TRUE(loggers->Processor()->ForceFlush(5000));
    for (auto& thread : completions)
        thread.join();
    ASSERT_TRUE(loggers->Processor()->ForceFlush(5000));
    auto received = ingest->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Message, "Orders did not load.");
    EXPECT_EQ(received[0].Origin.App, "Carrowen");
    EXPECT_EQ(received[0].Origin.Module, "Ziverur");
    EXPECT_EQ(loggers->Processor()->QueuedCount(), 0u);
    loggers->Dispose();
}

TEST(FaultCaptureTest, TheRegistrationBuildsThePipelineOnceOverTheIngestPort) {
    vt::ServiceCollection services;
    try {
        AddMonitorFaultCapture(services, " ");
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "app");
    }
    AddMonitorFaultCapture(services, "Carrowen");
    try {
        services.BuildServiceProvider()->GetRequiredService<vt::ILoggerFactory>();
        ADD_FAILURE() << "no refusal";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(),
                  "Monitor's fault capture needs IFaultIngest (AddMonitorClient, or AddMonitorServices "
                  "beside a store) or an IFaultStore.");
    }

    ziverur_tests::RecordingRelay relay;
    relay.Transport->Fault("IFaultIngest", "IngestAsync", {.Code = "unreachable", .Message = "Gone."});
    Application::AddMonitorClient(services, relay.Client);
    AddMonitorFaultCapture(services, "Other");
    auto provider = services.BuildServiceProvider();
    auto loggers =
        std::dynamic_pointer_cast<MonitorLoggerFactory>(provider->GetRequiredService<vt::ILoggerFactory>());
    ASSERT_TRUE(loggers);
    EXPECT_EQ(provider->GetServices<vt::ILoggerFactory>().size(), 1u);
    auto reporter = std::dynamic_pointer_cast<FaultReporter>(provider->GetRequiredService<IFaultReporter>());
    EXPECT_EQ(reporter->Loggers(), provider->GetRequiredService<vt::ILoggerFactory>());

    TraceLines trace;
    reporter->Report(std::make_exception_ptr(vt::InvalidOperationException("Boom.")), "Saving");
    ASSERT_TRUE(loggers->Processor()->ForceFlush(5000));
    auto calls = relay.Transport->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Port, "IFaultIngest");
    EXPECT_NE(calls[0].ArgsJson.find("\"app\":\"Carrowen\""), std::string::npos)
        << "the first registration holds";
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                 "Carrowen: a fault could not be written to Monitor: unreachable: Gone."}));
    provider->Dispose();
}

TEST(FaultCaptureTest, AnotherLoggerFactoryRegisteredFirstIsKept) {
    vt::ServiceCollection services;
    auto own = vt::LoggerFactory::Create();
    services.AddSingleton<vt::ILoggerFactory>(std::static_pointer_cast<vt::ILoggerFactory>(own));
    AddMonitorFaultCapture(services, "Carrowen");
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetRequiredService<vt::ILoggerFactory>(), own);
}

} // namespace
} // namespace Vantrel::Monitor::Storage

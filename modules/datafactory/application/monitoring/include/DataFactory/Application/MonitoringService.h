#pragma once

// Monitoring: the live feed of run and alert events derived from the install's lists, one pipeline's
// runs, today's figures, and the starting of runs with at most one request in flight per pipeline
// (and per re-run), however often the user presses the button.

#include "DataFactory/Application/Alert.h"
#include "DataFactory/Application/IAlertStoreReads.h"
#include "DataFactory/Application/IMonitoringStoreReads.h"
#include "DataFactory/Application/IRunStarter.h"
#include "DataFactory/Application/Run.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/record.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(LiveEventKind, int32_t, "Vantrel.DataFactory.Application.Monitoring.LiveEventKind",
               (RunStarted, RunSucceeded, RunFailed, RunCancelled, AlertRaised))

struct LiveEvent {
    vt::DateTimeOffset At;
    std::string Actor;
    std::string Text;
    LiveEventKind Kind{};
    std::string TargetId;
};
VT_RECORD(LiveEvent, "Vantrel.DataFactory.Application.Monitoring.LiveEvent", (At, Actor, Text, Kind, TargetId), ())

struct MonitoringStrip {
    int32_t RunsToday = 0;
    int64_t RowsMoved = 0;
    int32_t ServicesReachable = 0;
    int32_t ServicesTotal = 0;
    int32_t Failures = 0;
};
VT_RECORD(MonitoringStrip, "Vantrel.DataFactory.Application.Monitoring.MonitoringStrip",
          (RunsToday, RowsMoved, ServicesReachable, ServicesTotal, Failures), ())

class LiveFeed {
public:
    LiveFeed() = delete;
    static constexpr size_t Cap = 100;
    // Newest first, nothing later than now, at most 100 events.
    static vt::ReadOnlyList<LiveEvent> Derive(const vt::ReadOnlyList<RunSummary>& runs,
                                              const vt::ReadOnlyList<Alert>& alerts, const vt::DateTimeOffset& now);
    // "You" for a run started by hand, else who started it.
    static std::string Starter(const RunSummary& run);
};

class MonitoringService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Monitoring.MonitoringService";
    MonitoringService(std::shared_ptr<IMonitoringStoreReads> reads, std::shared_ptr<IAlertStoreReads> alerts);

    const std::shared_ptr<IMonitoringStoreReads>& Reads() const { return m_reads; }

    vt::Task<vt::ReadOnlyList<LiveEvent>> LiveAsync(vt::CancellationToken cancellation = {});
    // The pipeline's runs, newest first.
    vt::Task<vt::ReadOnlyList<RunSummary>> RunsForAsync(std::string pipelineId, vt::CancellationToken cancellation = {});
    // Today's figures by the install's clock; the service counts are copied as given.
    vt::Task<MonitoringStrip> StripAsync(int32_t servicesReachable, int32_t servicesTotal,
                                         vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IMonitoringStoreReads> m_reads;
    std::shared_ptr<IAlertStoreReads> m_alerts;
};

// Starts runs through the run starter with one request in flight per pipeline and per re-run: a
// second press while the first request is still on its way gets the first request's answer rather
// than starting a second run.
class RunRequests {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Monitoring.RunRequests";
    explicit RunRequests(std::shared_ptr<IRunStarter> starter);

    vt::Task<RunSummary> StartAsync(const std::string& pipelineId, const std::string& startedBy,
                                    vt::CancellationToken cancellation = {});
    vt::Task<RunSummary> RerunFromFailedAsync(const std::string& runId, vt::CancellationToken cancellation = {});

private:
    struct State {
        // Recursive: a request that completes at once leaves the table on the thread that is adding it.
        std::recursive_mutex Lock;
        std::map<std::string, vt::Task<RunSummary>> InFlight;
    };
    template <class Send> vt::Task<RunSummary> Once(std::string key, Send send);
    static vt::Task<RunSummary> Tracked(std::shared_ptr<State> state, std::string key, vt::Task<RunSummary> request);

    std::shared_ptr<IRunStarter> m_starter;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace Vantrel::DataFactory::Application

#pragma once

// Run activity read from the install's run history: every few seconds it reads the runs and raises
// RunChanged for each run that is new or whose state, progress or end moved since the last read. The
// first read only learns what is there. Following a run reads at once. A failed read raises nothing
// and the next turn reads again; a read asked for while one is on its way makes
// that one read once more when it is done.

#include "DataFactory/Application/IMonitoringStoreReads.h"
#include "DataFactory/Application/IRunActivity.h"

#include "vt/clock.h"
#include "vt/timespan.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::DataFactory::Application {

class RunHistoryActivity final : public IRunActivity,
                                 public std::enable_shared_from_this<RunHistoryActivity> {
public:
    static constexpr std::string_view FullName =
        "Vantrel.DataFactory.Application.Monitoring.RunHistoryActivity";

    static constexpr int PeriodSeconds = 3;

    explicit RunHistoryActivity(std::shared_ptr<IMonitoringStoreReads> reads);
    ~RunHistoryActivity() override;

    // Reads every period on the clock's timers until the source goes.
    void Start(const vt::TimeProvider& clock, vt::TimeSpan period);

    vt::Event<std::string>& RunChanged() override { return m_runChanged; }
    vt::Task<> FollowAsync(std::string runId, vt::CancellationToken cancellation = {}) override;
    // One read of the history; false when a read was already on its way or this one failed.
    vt::Task<bool> ReadAsync(vt::CancellationToken cancellation = {});

private:
    // Remembers the runs' marks and answers the ids of the runs that are new or moved.
    std::vector<std::string> Learn(const vt::ReadOnlyList<RunSummary>& runs);

    std::shared_ptr<IMonitoringStoreReads> m_reads;
    vt::Event<std::string> m_runChanged;
    std::mutex m_lock;
    std::map<std::string, std::string> m_seen;
    bool m_learned = false;
    std::atomic<bool> m_reading = false;
    std::atomic<bool> m_owed = false;
    std::unique_ptr<vt::ITimer> m_timer;
};

} // namespace Vantrel::DataFactory::Application

#include "DataFactory/Application/RunHistoryActivity.h"

#include "vt/enum.h"
#include "vt/exception.h"

#include <vector>

namespace Vantrel::DataFactory::Application {

namespace {

// What a watcher of the run would notice: its state, how far it got and when it ended.
std::string Mark(const RunSummary& run) {
    return std::string(vt::EnumName(run.State)) + "|" + std::to_string(run.ActivitiesDone) + "|" +
           std::to_string(run.RowsMoved) + "|" +
           (run.Ended ? std::to_string(run.Ended->UtcTicks()) : std::string());
}

} // namespace

RunHistoryActivity::RunHistoryActivity(std::shared_ptr<IMonitoringStoreReads> reads)
    : m_reads(std::move(reads)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
}

RunHistoryActivity::~RunHistoryActivity() {
    if (m_timer) m_timer->Dispose();
}

void RunHistoryActivity::Start(const vt::TimeProvider& clock, vt::TimeSpan period) {
    std::weak_ptr<RunHistoryActivity> weak = weak_from_this();
    m_timer = clock.CreateTimer(
        [weak] {
            if (auto self = weak.lock()) (void)self->ReadAsync();
        },
        vt::TimeSpan::Zero(), period);
}

vt::Task<> RunHistoryActivity::FollowAsync(std::string, vt::CancellationToken cancellation) {
    co_await ReadAsync(cancellation);
}

vt::Task<bool> RunHistoryActivity::ReadAsync(vt::CancellationToken cancellation) {
    // A read asked for while one is on its way is owed: that one may have left before the change.
    if (m_reading.exchange(true)) {
        m_owed = true;
        co_return false;
    }
    auto self = shared_from_this();
    bool read = true;
    for (;;) {
        m_owed = false;
        try {
            const auto runs = co_await m_reads->RunsAsync(cancellation);
            read = true;
            for (const auto& id : Learn(runs))
                m_runChanged.Raise(id);
        } catch (...) {
            read = false;
        }
        if (m_owed) continue;
        m_reading = false;
        // Owed between the look above and the release: read again unless another reader took it.
        if (!m_owed || m_reading.exchange(true)) break;
    }
    co_return read;
}

std::vector<std::string> RunHistoryActivity::Learn(const vt::ReadOnlyList<RunSummary>& runs) {
    std::vector<std::string> changed;
    std::scoped_lock guard(m_lock);
    std::map<std::string, std::string> seen;
    for (const auto& run : runs) {
        auto mark = Mark(run);
        auto before = m_seen.find(run.Id);
        if (m_learned && (before == m_seen.end() || before->second != mark)) changed.push_back(run.Id);
        seen.emplace(run.Id, std::move(mark));
    }
    m_seen = std::move(seen);
    m_learned = true;
    return changed;
}

} // namespace Vantrel::DataFactory::Application

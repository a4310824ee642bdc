// The monitor's side of the install: the faults that applications report, grouped by their fingerprint,
// the groups' acknowledgement and resolution marks, their counts for the overview, and how long
// occurrences are kept.
//
// Occurrences are kept under "fingerprint, line feed, time, id", so one group's occurrences list together
// and in time order. The fingerprint is always the install's own: a reported one is never trusted.

#include "Install/ModuleRelays.h"
#include "Install/Serving/Monitor/Application/FaultCommandsHandler.h"
#include "Install/Serving/Monitor/Application/FaultIngestHandler.h"
#include "Install/Serving/Monitor/Application/FaultStoreReadsHandler.h"
#include "Install/Serving/Monitor/Application/MonitorSettingsCommandsHandler.h"
#include "relay/monitor/MonitorRecords.h"
#include "relay/RelayKit.h"

#include "Monitor/Application/MonitorRelayJson.h"

#include "vt/guid.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Monitor::Application;

namespace {

constexpr std::string_view Occurrences = "fault";
constexpr std::string_view Acknowledgements = "fault-acknowledged";
constexpr std::string_view Resolutions = "fault-resolved";
constexpr std::string_view Settings = "monitor-setting";
constexpr std::string_view RetentionKey = "retention";
constexpr std::string_view RefusedType = "Vantrel.Monitor.Application.FaultRefusedException";

// Occurrences are never deleted younger than a day, whatever retention is set.
vt::TimeSpan ShortestRetention() {
    return vt::TimeSpan::FromTicks(vt::TimeSpan::TicksPerDay);
}

// Nor kept longer than ten years: a retention past it is a typing slip, not a policy.
constexpr int64_t LongestRetentionDays = 3650;
vt::TimeSpan LongestRetention() {
    return vt::TimeSpan::FromTicks(LongestRetentionDays * vt::TimeSpan::TicksPerDay);
}

vt::TimeSpan SweepInterval() {
    return vt::TimeSpan::FromTicks(vt::TimeSpan::TicksPerHour);
}

const vt::json::SerializerOptions& MonitorWire() {
    return MonitorRelayJson().Options();
}

template <class T> T Read(const std::string& json) {
    return vt::json::Deserialize<T>(json, MonitorWire());
}

template <class T> std::string Write(const T& value) {
    return vt::json::Serialize(value, MonitorWire());
}

std::string OccurrenceKey(const Fault& fault) {
    auto ticks = std::to_string(fault.At.UtcTicks());
    return fault.Fingerprint() + "\n" + std::string(ticks.size() < 20 ? 20 - ticks.size() : 0, '0') + ticks +
           ":" + fault.Id;
}

std::string FingerprintOf(const std::string& key) {
    return key.substr(0, key.rfind('\n'));
}

int Rank(FaultLevel level) {
    return static_cast<int>(level);
}

// Every group, from its occurrences and its marks, the latest seen first.
std::vector<FaultGroup> Groups(const Session& session) {
    std::map<std::string, FaultGroup, std::less<>> groups;
    for (const auto& [key, json] : session.List(Occurrences)) {
        const auto read = Readable<Fault>(Occurrences, key, json, MonitorWire());
        if (!read) continue;
        const auto& fault = *read;
        auto fingerprint = FingerprintOf(key);
        auto [at, fresh] = groups.try_emplace(fingerprint);
        auto& group = at->second;
        if (fresh) {
            group.Fingerprint = fingerprint;
            group.FirstSeen = fault.At;
            group.Level = fault.Level;
        }
        // Keys list in time order within a group, so the last one read is the latest.
        group.Origin = fault.Origin;
        group.Type = fault.Type;
        group.Message = fault.Message;
        group.LastSeen = fault.At;
        if (Rank(fault.Level) > Rank(group.Level)) group.Level = fault.Level;
        ++group.Count;
    }
    for (const auto& [fingerprint, json] : session.List(Acknowledgements))
        if (auto found = groups.find(fingerprint); found != groups.end()) {
            found->second.Acknowledged = true;
            found->second.Acknowledgement = Readable<FaultStamp>(Acknowledgements, fingerprint, json, MonitorWire());
        }
    for (const auto& [fingerprint, json] : session.List(Resolutions))
        if (auto found = groups.find(fingerprint); found != groups.end()) {
            found->second.Resolved = true;
            found->second.Resolution = Readable<FaultStamp>(Resolutions, fingerprint, json, MonitorWire());
        }
    std::vector<FaultGroup> list;
    for (auto& [fingerprint, group] : groups)
        list.push_back(std::move(group));
    std::ranges::stable_sort(list, [](const FaultGroup& a, const FaultGroup& b) {
        return a.LastSeen.UtcTicks() > b.LastSeen.UtcTicks();
    });
    return list;
}

void Count(LevelCounts& counts, FaultLevel level) {
    switch (level) {
    case FaultLevel::Critical:
        ++counts.Critical;
        break;
    case FaultLevel::Error:
        ++counts.Error;
        break;
    default:
        ++counts.Warning;
        break;
    }
}

std::optional<vt::TimeSpan> StoredRetention(const Session& session) {
    auto json = session.Get(Settings, RetentionKey);
    if (!json) return std::nullopt;
    try {
        return Read<vt::TimeSpan>(*json);
    } catch (const vt::JsonException&) {
        throw Refused("The stored retention cannot be read (it is damaged, or was written by another "
                      "program); set it again.",
                      RefusedType);
    }
}

// The retention the sweep keeps to: none while it is unset, or while it cannot be read (the sweep then
// deletes nothing until it is set again).
std::optional<vt::TimeSpan> SweptRetention(const Session& session) {
    const auto json = session.Get(Settings, RetentionKey);
    return json ? Readable<vt::TimeSpan>(Settings, RetentionKey, *json, MonitorWire()) : std::nullopt;
}

// Deletes the occurrences older than the retention and the marks of the groups left with none.
void Sweep(Session& session, vt::DateTimeOffset now) {
    const auto retention = SweptRetention(session);
    if (!retention) return;
    const auto oldest = now.Subtract(std::max(*retention, ShortestRetention()));
    std::set<std::string, std::less<>> kept;
    for (const auto& [key, json] : session.List(Occurrences)) {
        // One that cannot be read is kept (and logged): its age is not known.
        const auto fault = Readable<Fault>(Occurrences, key, json, MonitorWire());
        if (fault && fault->At.UtcTicks() < oldest.UtcTicks())
            session.Remove(Occurrences, key);
        else
            kept.insert(FingerprintOf(key));
    }
    for (auto kind : {Acknowledgements, Resolutions})
        for (const auto& [fingerprint, json] : session.List(kind))
            if (!kept.contains(fingerprint)) session.Remove(kind, fingerprint);
}

// What the four monitor ports share: the store, the clock and when the next retention sweep is due.
class MonitorState {
public:
    explicit MonitorState(MonitorRelay& relay) : m_store(relay.Store()), m_clock(relay.TheClock()) {}

    InstallStore& Store() { return m_store; }
    vt::DateTimeOffset Now() const { return m_clock(); }

    // Sweeps when the sweep is due, at most once an hour.
    void SweepWhenDue() {
        const auto now = Now();
        {
            std::scoped_lock lock(m_gate);
            if (m_nextSweep && now.UtcTicks() < m_nextSweep->UtcTicks()) return;
            m_nextSweep = now.Add(SweepInterval());
        }
        m_store.Write([&](Session& session) { Sweep(session, now); });
    }

    // A changed retention deletes nothing at once: the next sweep comes a full interval later, so a
    // window shortened by mistake can be widened again before anything goes.
    void Postpone() {
        std::scoped_lock lock(m_gate);
        m_nextSweep = Now().Add(SweepInterval());
    }

    FaultGroup GroupOf(const Session& session, std::string_view fingerprint) {
        for (auto& group : Groups(session))
            if (group.Fingerprint == fingerprint) return group;
        throw Refused("No fault has this fingerprint; it may have been deleted after its retention.",
                      RefusedType);
    }

private:
    InstallStore& m_store;
    const ModuleRelay::Clock& m_clock;
    std::mutex m_gate;
    std::optional<vt::DateTimeOffset> m_nextSweep;
};

class FaultStoreReadsPort final : public FaultStoreReadsHandler {
public:
    explicit FaultStoreReadsPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    RelayAnswer<vt::ReadOnlyList<FaultGroup>> GroupsAsync(FaultQuery query) override {
        m_state->SweepWhenDue();
        auto groups = m_state->Store().Read([&](Session& session) { return Groups(session); });
        std::vector<FaultGroup> listed;
        for (auto& group : groups) {
            if (query.App && group.Origin.App != *query.App) continue;
            if (query.Module && group.Origin.Module != *query.Module) continue;
            if (query.MinLevel && Rank(group.Level) < Rank(*query.MinLevel)) continue;
            if (group.Resolved && !query.IncludeResolved) continue;
            if (std::ssize(listed) >= std::max(query.Take, 0)) break;
            listed.push_back(std::move(group));
        }
        return vt::ReadOnlyList<FaultGroup>(std::move(listed));
    }

    RelayAnswer<vt::ReadOnlyList<Fault>> OccurrencesAsync(std::string fingerprint, int32_t take) override {
        m_state->SweepWhenDue();
        const auto prefix = fingerprint + "\n";
        auto faults = m_state->Store().Read([&](Session& session) {
            std::vector<Fault> found;
            for (const auto& [key, json] : session.ListUnder(Occurrences, prefix))
                if (auto fault = Readable<Fault>(Occurrences, key, json, MonitorWire()))
                    found.push_back(std::move(*fault));
            return found;
        });
        std::ranges::reverse(faults);
        if (std::ssize(faults) > std::max(take, 0)) faults.resize(static_cast<size_t>(std::max(take, 0)));
        return vt::ReadOnlyList<Fault>(std::move(faults));
    }

    RelayAnswer<vt::ReadOnlyList<std::string>> AppsAsync() override {
        std::set<std::string> apps = m_state->Store().Read([&](Session& session) {
            std::set<std::string> names;
            for (const auto& group : Groups(session))
                names.insert(group.Origin.App);
            return names;
        });
        return vt::ReadOnlyList<std::string>(std::vector<std::string>(apps.begin(), apps.end()));
    }

    RelayAnswer<FaultCounts> CountsAsync(FaultCountsQuery query) override {
        m_state->SweepWhenDue();
        auto groups = m_state->Store().Read([&](Session& session) { return Groups(session); });
        FaultCounts counts;
        std::map<std::string, LevelCounts> byApp;
        std::map<int32_t, LevelCounts> byDay;
        for (const auto& group : groups) {
            if (query.App && group.Origin.App != *query.App) continue;
            if (group.FirstSeen.UtcTicks() >= query.NewSince.UtcTicks()) ++counts.NewSince;
            byDay.try_emplace(vt::DateOnly::FromDateTime(group.FirstSeen.UtcDateTime()).DayNumber());
            Count(byDay[vt::DateOnly::FromDateTime(group.FirstSeen.UtcDateTime()).DayNumber()], group.Level);
            if (group.Resolved) continue;
            Count(counts.Open, group.Level);
            Count(byApp[group.Origin.App], group.Level);
            if (group.LastSeen.UtcTicks() >= query.ArrivingSince.UtcTicks()) ++counts.ArrivingSince;
            if (!group.Acknowledged) ++counts.AwaitingAcknowledgement;
        }
        std::vector<AppFaultCounts> apps;
        for (auto& [app, open] : byApp)
            apps.push_back(AppFaultCounts{.App = app, .Open = open});
        std::vector<DayFaultCounts> days;
        for (int32_t back = 0; back < std::clamp(query.Days, 0, 366); ++back) {
            const auto day = query.Today.AddDays(-back);
            auto found = byDay.find(day.DayNumber());
            days.push_back(
                DayFaultCounts{.Day = day, .New = found == byDay.end() ? LevelCounts{} : found->second});
        }
        counts.ByApp = vt::ReadOnlyList<AppFaultCounts>(std::move(apps));
        counts.NewByDay = vt::ReadOnlyList<DayFaultCounts>(std::move(days));
        return counts;
    }

private:
    std::shared_ptr<MonitorState> m_state;
};

class FaultIngestPort final : public FaultIngestHandler {
public:
    explicit FaultIngestPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    void IngestAsync(Fault fault) override {
        if (fault.Origin.App.empty()) throw Refused("A fault needs the app that raised it.", RefusedType);
        if (fault.Origin.Module.empty())
            throw Refused("A fault needs the module that raised it.", RefusedType);
        if (fault.Type.empty()) throw Refused("A fault needs its type.", RefusedType);
        if (fault.Id.empty()) fault.Id = vt::Guid::NewGuid().ToString("N");
        m_state->Store().Write([&](Session& session) {
            MonitorRecords::KeepOccurrence(session, fault);
            // A later occurrence reopens a resolved group.
            session.Remove(Resolutions, fault.Fingerprint());
        });
        m_state->SweepWhenDue();
    }

private:
    std::shared_ptr<MonitorState> m_state;
};

class FaultCommandsPort final : public FaultCommandsHandler {
public:
    explicit FaultCommandsPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    void SetAcknowledgedAsync(std::string fingerprint, bool acknowledged) override {
        Mark(Acknowledgements, fingerprint, acknowledged);
    }

    void SetResolvedAsync(std::string fingerprint, bool resolved) override {
        Mark(Resolutions, fingerprint, resolved);
    }

private:
    void Mark(std::string_view kind, const std::string& fingerprint, bool on) {
        const auto now = m_state->Now();
        m_state->Store().Write([&](Session& session) {
            m_state->GroupOf(session, fingerprint);
            if (!on)
                session.Remove(kind, fingerprint);
            else if (!session.Get(kind, fingerprint))
                session.Put(kind, fingerprint, Write(FaultStamp{.At = now}));
        });
    }

    std::shared_ptr<MonitorState> m_state;
};

class MonitorSettingsPort final : public MonitorSettingsCommandsHandler {
public:
    explicit MonitorSettingsPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    RelayAnswer<std::optional<vt::TimeSpan>> GetRetentionAsync() override {
        return m_state->Store().Read([&](Session& session) { return StoredRetention(session); });
    }

    void SetRetentionAsync(vt::TimeSpan retention) override {
        if (retention < ShortestRetention())
            throw Refused("Faults are kept for at least one day.", RefusedType);
        if (retention > LongestRetention())
            throw Refused("Faults are kept for at most " + std::to_string(LongestRetentionDays) + " days (ten years).",
                          RefusedType);
        m_state->Store().Write([&](Session& session) { MonitorRecords::KeepRetention(session, retention); });
        m_state->Postpone();
    }

private:
    std::shared_ptr<MonitorState> m_state;
};

} // namespace

void MonitorRecords::KeepOccurrence(Session& session, const Fault& fault) {
    session.Put(Occurrences, OccurrenceKey(fault), Write(fault));
}

void MonitorRecords::KeepAcknowledgement(Session& session, std::string_view fingerprint,
                                         vt::DateTimeOffset at) {
    session.Put(Acknowledgements, fingerprint, Write(FaultStamp{.At = at}));
}

void MonitorRecords::KeepResolution(Session& session, std::string_view fingerprint, vt::DateTimeOffset at) {
    session.Put(Resolutions, fingerprint, Write(FaultStamp{.At = at}));
}

void MonitorRecords::KeepRetention(Session& session, vt::TimeSpan retention) {
    session.Put(Settings, RetentionKey, Write(retention));
}

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install {

MonitorRelay::MonitorRelay(InstallStore& store, Clock clock) : ModuleRelay(store, std::move(clock)) {
    using namespace Relay;
    auto state = std::make_shared<MonitorState>(*this);
    ServeFaultStoreReads(m_dispatch, std::make_shared<FaultStoreReadsPort>(state));
    ServeFaultIngest(m_dispatch, std::make_shared<FaultIngestPort>(state));
    ServeFaultCommands(m_dispatch, std::make_shared<FaultCommandsPort>(state));
    ServeMonitorSettingsCommands(m_dispatch, std::make_shared<MonitorSettingsPort>(state));
}

} // namespace Vantrel::Install

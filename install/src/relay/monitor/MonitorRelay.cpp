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
#include "relay/Calendar.h"
#include "relay/RelayKit.h"

#include "Monitor/Application/MonitorRelayJson.h"

#include "vt/encoding.h"
#include "vt/guid.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/ordered_map.h"

#include <algorithm>
#include <array>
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

// Calls `each` with every occurrence's key and text in key order, a run of them at a time, so that no
// more than a run is held at once however many are kept.
template <class F> void EachOccurrence(const Session& session, F&& each) {
    using SqlValue = InstallStore::SqlValue;
    constexpr int64_t Run = 256;
    std::optional<std::string> after;
    for (;;) {
        const auto rows =
            after ? session.Query("SELECT key, json FROM records WHERE kind = ?1 AND key > ?2 ORDER BY key LIMIT ?3",
                                  std::array<SqlValue, 3>{std::string(Occurrences), *after, Run})
                  : session.Query("SELECT key, json FROM records WHERE kind = ?1 ORDER BY key LIMIT ?2",
                                  std::array<SqlValue, 2>{std::string(Occurrences), Run});
        for (const auto& row : rows) {
            const auto* key = std::get_if<std::string>(&row[0]);
            const auto* json = std::get_if<std::string>(&row[1]);
            if (!key) continue;
            after = *key;
            // A key that is not text is damaged, as the store's own lists leave it out.
            if (json && vt::encoding::IsValidUtf8(*key)) each(*key, *json);
        }
        if (static_cast<int64_t>(rows.size()) < Run) return;
    }
}

// Every group, from its occurrences and its marks, the latest seen first.
std::vector<FaultGroup> Groups(const Session& session) {
    std::map<std::string, FaultGroup, std::less<>> groups;
    EachOccurrence(session, [&](const std::string& key, const std::string& json) {
        const auto read = Readable<Fault>(Occurrences, key, json, MonitorWire());
        if (!read) return;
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
    });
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

// Deletes the occurrences older than the retention and the marks of the groups left with none; the keys
// of the occurrences deleted.
std::set<std::string, std::less<>> Sweep(Session& session, vt::DateTimeOffset now) {
    std::set<std::string, std::less<>> removed;
    const auto retention = SweptRetention(session);
    if (!retention) return removed;
    const auto oldest = now.Subtract(std::max(*retention, ShortestRetention()));
    std::set<std::string, std::less<>> kept;
    EachOccurrence(session, [&](const std::string& key, const std::string& json) {
        // One that cannot be read is kept (and logged): its age is not known.
        const auto fault = Readable<Fault>(Occurrences, key, json, MonitorWire());
        if (fault && fault->At.UtcTicks() < oldest.UtcTicks()) {
            session.Remove(Occurrences, key);
            removed.insert(key);
        } else {
            kept.insert(FingerprintOf(key));
        }
    });
    for (auto kind : {Acknowledgements, Resolutions})
        for (const auto& [fingerprint, json] : session.List(kind))
            if (!kept.contains(fingerprint)) session.Remove(kind, fingerprint);
    return removed;
}

// ---- A fault's bounds ----
// A fault is kept cut as a log cuts a long entry: what fits, then a mark saying how long it was. The
// message and the stack are what a reader needs most; a context value is a short named value.
constexpr size_t MessageBytes = size_t(16) << 10;
constexpr size_t StackBytes = size_t(64) << 10;
constexpr size_t ContextValueBytes = size_t(4) << 10;
constexpr size_t ContextNameBytes = 256;
constexpr size_t ContextValues = 64;
// The type, the app, the module, the surface and the version name things.
constexpr size_t NameBytes = 1024;

// The text cut to `bytes` (between characters) with the mark, or as it is when it fits.
void Cut(std::string& text, size_t bytes) {
    if (text.size() <= bytes) return;
    const auto whole = text.size();
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text += "\u2026 [cut: " + std::to_string(whole) + " bytes in all]";
}

void Cut(std::optional<std::string>& text, size_t bytes) {
    if (text) Cut(*text, bytes);
}

void CutToBounds(Fault& fault) {
    Cut(fault.Type, NameBytes);
    Cut(fault.Origin.App, NameBytes);
    Cut(fault.Origin.Module, NameBytes);
    Cut(fault.Origin.Surface, NameBytes);
    Cut(fault.Version, NameBytes);
    Cut(fault.Message, MessageBytes);
    Cut(fault.StackTrace, StackBytes);
    if (fault.Context.IsNull()) return;
    bool cut = fault.Context.size() > ContextValues;
    for (const auto& [name, value] : fault.Context)
        cut = cut || name.size() > ContextNameBytes || value.size() > ContextValueBytes;
    if (!cut) return;
    vt::OrderedMap<std::string, std::string> kept;
    size_t count = 0;
    for (const auto& [name, value] : fault.Context) {
        if (count == ContextValues) break;
        auto shortName = name;
        auto shortValue = value;
        Cut(shortName, ContextNameBytes);
        Cut(shortValue, ContextValueBytes);
        // Two names cut to one keep the first value.
        if (kept.TryAdd(std::move(shortName), std::move(shortValue))) ++count;
    }
    if (fault.Context.size() > count)
        kept.Set("\u2026", std::to_string(fault.Context.size() - count) + " more values left out");
    fault.Context = vt::ReadOnlyMap<std::string, std::string>(std::move(kept));
}

// ---- The shares of the fault store ----
// Each occurrence a user reported is listed, in the order it came, under the time it came and its key:
// once among all users' (with its size and its sender) and once among its sender's own (with its size).
constexpr std::string_view Arrivals = "fault-arrival";
std::string ArrivalsOf(std::string_view subject) {
    return std::string(Arrivals) + "@" + std::string(subject);
}
std::string ArrivalKey(vt::DateTimeOffset at, std::string_view occurrence) {
    auto ticks = std::to_string(std::max<int64_t>(at.UtcTicks(), 0));
    return std::string(ticks.size() < 20 ? 20 - ticks.size() : 0, '0') + ticks + "\n" + std::string(occurrence);
}
std::string_view OccurrenceOf(std::string_view arrival) {
    const auto newline = arrival.find('\n');
    return newline == std::string_view::npos ? std::string_view() : arrival.substr(newline + 1);
}
struct Arrival {
    int64_t Bytes = 0;
    std::string By;
};
std::optional<Arrival> ReadArrival(const std::string& json) {
    try {
        const auto value = vt::json::Parse(json);
        const auto* bytes = value.TryGetProperty("bytes");
        const auto* by = value.TryGetProperty("by");
        if (!bytes || !by || bytes->ValueKind() != vt::json::JsonValueKind::Number ||
            by->ValueKind() != vt::json::JsonValueKind::String)
            return std::nullopt;
        return Arrival{.Bytes = bytes->TryGetInt64().value_or(0), .By = by->GetString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What the four monitor ports share: the store, the clock and when the next retention sweep is due.
class MonitorState {
public:
    MonitorState(MonitorRelay& relay, const RequestLimits& limits)
        : m_store(relay.Store()), m_clock(relay.TheClock()),
          m_bytesPerUser(static_cast<int64_t>(limits.FaultBytesPerUser)),
          m_bytesInAll(static_cast<int64_t>(limits.FaultBytesInAll)) {}

    // Keeps an occurrence the user reported (cut to a fault's bounds), making room first within the
    // user's share and within the store's: the oldest to come go first. A report that came before (the
    // same occurrence sent again) is kept once.
    void Keep(const std::string& subject, const Fault& fault) {
        const auto key = OccurrenceKey(fault);
        const auto text = Write(fault);
        const auto bytes = static_cast<int64_t>(key.size() + text.size());
        const auto arrival = ArrivalKey(Now(), key);
        std::scoped_lock lock(m_sharesGate);
        LoadShares();
        Shares moved;
        m_store.Write([&](Session& session) {
            moved = {};
            const std::array<InstallStore::SqlValue, 2> where{std::string(Occurrences), key};
            if (!session.Query("SELECT 1 FROM records WHERE kind = ?1 AND key = ?2", where).empty()) return;
            const auto mine = [&] { return m_byUser[subject] + moved.ByUser[subject]; };
            while (mine() > 0 && mine() + bytes > m_bytesPerUser && ForgetOldest(session, ArrivalsOf(subject), moved)) {
            }
            while (m_total + moved.Total > 0 && m_total + moved.Total + bytes > m_bytesInAll &&
                   ForgetOldest(session, std::string(Arrivals), moved)) {
            }
            session.Put(Occurrences, key, text);
            vt::json::Writer index;
            index.WriteStartObject();
            index.WriteNumber("bytes", bytes);
            index.WriteString("by", subject);
            index.WriteEndObject();
            session.Put(Arrivals, arrival, index.TakeOutput());
            session.Put(ArrivalsOf(subject), arrival, std::to_string(bytes));
            moved.Total += bytes;
            moved.ByUser[subject] += bytes;
            // A later occurrence reopens a resolved group.
            session.Remove(Resolutions, fault.Fingerprint());
        });
        Apply(moved);
    }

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
        std::scoped_lock lock(m_sharesGate);
        LoadShares();
        Shares moved;
        m_store.Write([&](Session& session) {
            moved = {};
            const auto removed = Sweep(session, now);
            if (removed.empty()) return;
            // The arrivals of the occurrences the retention took go with them.
            for (const auto& [arrival, json] : session.List(Arrivals))
                if (removed.contains(OccurrenceOf(arrival))) Forget(session, arrival, json, moved);
        });
        Apply(moved);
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
    // What a command moved the shares by, applied once it is committed.
    struct Shares {
        int64_t Total = 0;
        std::map<std::string, int64_t, std::less<>> ByUser;
    };

    // The shares as the store holds them, read the first time they are needed (the caller holds the gate).
    void LoadShares() {
        if (m_sharesLoaded) return;
        m_store.Read([&](Session& session) {
            const std::array<InstallStore::SqlValue, 1> where{std::string(Arrivals)};
            for (const auto& row : session.Query("SELECT json FROM records WHERE kind = ?1", where))
                if (const auto* json = std::get_if<std::string>(&row.front()))
                    if (const auto arrival = ReadArrival(*json)) {
                        m_total += arrival->Bytes;
                        m_byUser[arrival->By] += arrival->Bytes;
                    }
        });
        m_sharesLoaded = true;
    }

    void Apply(const Shares& moved) {
        m_total += moved.Total;
        for (const auto& [subject, bytes] : moved.ByUser)
            m_byUser[subject] += bytes;
    }

    // Deletes the oldest occurrence listed under the arrivals kind; false when none is.
    static bool ForgetOldest(Session& session, const std::string& kind, Shares& moved) {
        const std::array<InstallStore::SqlValue, 1> where{kind};
        const auto rows = session.Query("SELECT key FROM records WHERE kind = ?1 ORDER BY key LIMIT 1", where);
        if (rows.empty()) return false;
        const auto* arrival = std::get_if<std::string>(&rows.front().front());
        if (!arrival) return false;
        const auto json = session.Get(Arrivals, *arrival);
        if (!json) {
            // Listed among its sender's alone: the store's list is the one that counts.
            session.Remove(kind, *arrival);
            return true;
        }
        Forget(session, *arrival, *json, moved);
        return true;
    }

    // Deletes an occurrence and its arrivals.
    static void Forget(Session& session, const std::string& arrival, const std::string& json, Shares& moved) {
        const auto read = ReadArrival(json);
        session.Remove(Arrivals, arrival);
        session.Remove(Occurrences, OccurrenceOf(arrival));
        if (!read) return;
        session.Remove(ArrivalsOf(read->By), arrival);
        moved.Total -= read->Bytes;
        moved.ByUser[read->By] -= read->Bytes;
    }

    InstallStore& m_store;
    const ModuleRelay::Clock& m_clock;
    std::mutex m_gate;
    std::optional<vt::DateTimeOffset> m_nextSweep;
    int64_t m_bytesPerUser;
    int64_t m_bytesInAll;
    std::mutex m_sharesGate;
    bool m_sharesLoaded = false;
    int64_t m_total = 0;
    std::map<std::string, int64_t, std::less<>> m_byUser;
};

class FaultStoreReadsPort final : public FaultStoreReadsHandler {
public:
    explicit FaultStoreReadsPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    RelayAnswer<vt::ReadOnlyList<FaultGroup>> GroupsAsync(const RelayCaller&, FaultQuery query) override {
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

    RelayAnswer<vt::ReadOnlyList<Fault>> OccurrencesAsync(const RelayCaller&, std::string fingerprint,
                                                         int32_t take) override {
        m_state->SweepWhenDue();
        // The group's keys run from "<fingerprint>\n" up to "<fingerprint>\v" (the byte after the line
        // feed), in time order: the latest are read from the end, a run at a time, until `take` of them
        // have been read, so that a large group is never read whole.
        using SqlValue = InstallStore::SqlValue;
        constexpr int64_t Run = 64;
        const auto wanted = static_cast<size_t>(std::max(take, 0));
        const auto from = fingerprint + "\n";
        auto faults = m_state->Store().Read([&](Session& session) {
            std::vector<Fault> found;
            std::string before = fingerprint + "\v";
            while (found.size() < wanted) {
                const auto rows = session.Query(
                    "SELECT key, json FROM records WHERE kind = ?1 AND key >= ?2 AND key < ?3 ORDER BY key DESC LIMIT ?4",
                    std::array<SqlValue, 4>{std::string(Occurrences), from, before, Run});
                for (const auto& row : rows) {
                    const auto* key = std::get_if<std::string>(&row[0]);
                    const auto* json = std::get_if<std::string>(&row[1]);
                    if (!key) continue;
                    before = *key;
                    if (!json || !vt::encoding::IsValidUtf8(*key)) continue;
                    if (auto fault = Readable<Fault>(Occurrences, *key, *json, MonitorWire()))
                        found.push_back(std::move(*fault));
                    if (found.size() == wanted) break;
                }
                if (static_cast<int64_t>(rows.size()) < Run) break;
            }
            return found;
        });
        return vt::ReadOnlyList<Fault>(std::move(faults));
    }

    RelayAnswer<vt::ReadOnlyList<std::string>> AppsAsync(const RelayCaller&) override {
        std::set<std::string> apps = m_state->Store().Read([&](Session& session) {
            std::set<std::string> names;
            for (const auto& group : Groups(session))
                names.insert(group.Origin.App);
            return names;
        });
        return vt::ReadOnlyList<std::string>(std::vector<std::string>(apps.begin(), apps.end()));
    }

    RelayAnswer<FaultCounts> CountsAsync(const RelayCaller&, FaultCountsQuery query) override {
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
        // The days before the calendar's first are not counted.
        for (int32_t back = 0; back < std::clamp(query.Days, 0, 366); ++back) {
            const auto counted = DaysAfter(query.Today, -back);
            if (!counted) break;
            const auto day = *counted;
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

    void IngestAsync(const RelayCaller& caller, Fault fault) override {
        if (fault.Origin.App.empty()) throw Refused("A fault needs the app that raised it.", RefusedType);
        if (fault.Origin.Module.empty())
            throw Refused("A fault needs the module that raised it.", RefusedType);
        if (fault.Type.empty()) throw Refused("A fault needs its type.", RefusedType);
        if (fault.Id.empty()) fault.Id = vt::Guid::NewGuid().ToString("N");
        CutToBounds(fault);
        m_state->Keep(caller.Subject, fault);
        m_state->SweepWhenDue();
    }

private:
    std::shared_ptr<MonitorState> m_state;
};

class FaultCommandsPort final : public FaultCommandsHandler {
public:
    explicit FaultCommandsPort(std::shared_ptr<MonitorState> state) : m_state(std::move(state)) {}

    void SetAcknowledgedAsync(const RelayCaller&, std::string fingerprint, bool acknowledged) override {
        Mark(Acknowledgements, fingerprint, acknowledged);
    }

    void SetResolvedAsync(const RelayCaller&, std::string fingerprint, bool resolved) override {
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

    RelayAnswer<std::optional<vt::TimeSpan>> GetRetentionAsync(const RelayCaller&) override {
        return m_state->Store().Read([&](Session& session) { return StoredRetention(session); });
    }

    void SetRetentionAsync(const RelayCaller&, vt::TimeSpan retention) override {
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

MonitorRelay::MonitorRelay(InstallStore& store, Clock clock, const RequestLimits& limits)
    : ModuleRelay(store, std::move(clock)) {
    using namespace Relay;
    auto state = std::make_shared<MonitorState>(*this, limits);
    ServeFaultStoreReads(m_dispatch, std::make_shared<FaultStoreReadsPort>(state));
    ServeFaultIngest(m_dispatch, std::make_shared<FaultIngestPort>(state));
    ServeFaultCommands(m_dispatch, std::make_shared<FaultCommandsPort>(state));
    ServeMonitorSettingsCommands(m_dispatch, std::make_shared<MonitorSettingsPort>(state));
}

} // namespace Vantrel::Install

// The data-factory ports over the store: pipelines with their graphs and publishing, triggers with the
// schedules the install reads, linked services and their tests, datasets, notebooks, the run history
// and its starts, and alerts. Every read of runs, pipelines or alerts first lets the clock move the run
// history on (Factory::Advance), so the history a client watches changes as runs finish and start.

#include "Install/DataFactoryRelay.h"
#include "Install/Serving/DataFactory/Application/AlertCommandsHandler.h"
#include "Install/Serving/DataFactory/Application/AlertStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/DatasetStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/LinkedServiceCommandsHandler.h"
#include "Install/Serving/DataFactory/Application/LinkedServiceStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/MonitoringStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/NotebookStoreHandler.h"
#include "Install/Serving/DataFactory/Application/PipelineCommandsHandler.h"
#include "Install/Serving/DataFactory/Application/PipelineGraphStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/PipelineStoreReadsHandler.h"
#include "Install/Serving/DataFactory/Application/RunStarterHandler.h"
#include "Install/Serving/DataFactory/Application/TriggerCommandsHandler.h"
#include "Install/Serving/DataFactory/Application/TriggerStoreReadsHandler.h"
#include "relay/datafactory/FactoryRecords.h"

#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Application/TriggerService.h"

#include "vt/text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Vantrel::Install {

using namespace Vantrel::DataFactory::Application;
using namespace Relay::Factory;

namespace {

// How many coming fires NextFires works out for a timed trigger. The trigger's detail shows the
// whole list, while its summary takes the first alone.
constexpr size_t FiresShown = 5;
// The most runs one answer of RunsAsync carries. Older runs past this count stay in the store and
// can still be read one by one through RunAsync.
constexpr size_t RunsAnswered = 500;

// What every port of the module reaches: the store and the clock.
class FactoryState {
public:
    // Takes references into the relay, not copies, so the relay has to outlive every handler that
    // shares this state.
    explicit FactoryState(DataFactoryRelay& relay) : m_store(relay.Store()), m_clock(relay.TheClock()) {}
    InstallStore& Store() { return m_store; }
    vt::DateTimeOffset Now() const { return m_clock(); }

    // Moves the run history on to now, then reads.
    template <class F> auto ReadAdvanced(F&& read) {
        // The clock is read once, before the write session opens. The advance and the read are two
        // separate sessions on the store, so the read sees what the advance has already written.
        const auto now = Now();
        m_store.Write([&](Session& session) { Advance(session, now, ScheduledGap()); });
        return m_store.Read(std::forward<F>(read));
    }

private:
    InstallStore& m_store;
    // A reference to the relay's own clock. Now() calls it afresh each time, so a method that
    // needs one consistent moment takes it once and passes it along.
    const ModuleRelay::Clock& m_clock;
};

using State = std::shared_ptr<FactoryState>;

// Marked noreturn so that callers can go on after it as if the bad case were gone: Existing
// dereferences its optional straight after this call without a further branch.
[[noreturn]] void RefuseFactory(std::string sentence) {
    throw Refused(std::move(sentence), DataFactoryRelay::RefusedType);
}

// Reads a record that has to be there and turns its absence into a refusal the client can read.
// The caller gets a copy, so a change to it reaches the store through Put and not before. Some
// callers drop the result and use the call just for its check.
template <class T>
T Existing(const Session& session, std::string_view kind, const std::string& id, std::string_view what) {
    auto record = Get<T>(session, kind, id);
    if (!record) RefuseFactory("No " + std::string(what) + " named " + id + " is in this factory.");
    return *record;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, which a plain char can hold for bytes outside ASCII.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The period of a schedule the install reads: "Every N minutes", "Every N hours", "Every minute",
// "Every hour" or "Hourly"; none for any other text.
std::optional<vt::TimeSpan> Period(const std::string& recurrence) {
    const auto text = Lower(vt::text::Trim(recurrence));
    // The forms without a number are matched first. Left to the parser below, "every hour" would
    // give a count of 0 and be turned down.
    if (text == "hourly" || text == "every hour") return vt::TimeSpan::FromHours(1);
    if (text == "every minute") return vt::TimeSpan::FromMinutes(1);
    if (!text.starts_with("every ")) return std::nullopt;
    char* end = nullptr;
    // Reading starts at offset 6, just past "every ". For "every 15 minutes" the count is 15 and
    // end points at " minutes", which is trimmed to the unit. With no digits strtol gives 0, and
    // for a number too large it gives the limit of long, so the range check below turns both away.
    const auto count = std::strtol(text.c_str() + 6, &end, 10);
    if (count <= 0 || count > 1440) return std::nullopt;
    const std::string unit = vt::text::Trim(std::string_view(end));
    // Singular and plural are both read, so "every 1 hour" and "every 2 hours" work alike. A count
    // with no unit, such as "every 90", falls through to none.
    if (unit == "minutes" || unit == "minute") return vt::TimeSpan::FromMinutes(static_cast<double>(count));
    if (unit == "hours" || unit == "hour") return vt::TimeSpan::FromHours(static_cast<double>(count));
    return std::nullopt;
}

// "Daily HH:MM UTC": the time of day, as minutes after midnight.
std::optional<int> DailyAt(const std::string& recurrence) {
    const auto text = Lower(vt::text::Trim(recurrence));
    int hours = 0;
    int minutes = 0;
    // Seven characters and the closing zero, which matches the %7s below. Widening one without the
    // other would let sscanf write past the array.
    char tail[8] = {};
    // All three fields must be read, so a text without the zone gives none instead of being taken
    // as UTC. "Daily 06:30 UTC" has been lowered to "daily 06:30 utc" by now, which is why the
    // literal and the tail are in lower case.
    if (std::sscanf(text.c_str(), "daily %2d:%2d %7s", &hours, &minutes, tail) != 3 ||
        std::string(tail) != "utc")
        return std::nullopt;
    if (hours > 23 || minutes > 59) return std::nullopt;
    // For "daily 06:30 utc" this is 6 * 60 + 30 = 390.
    return hours * 60 + minutes;
}

// The kinds whose recurrence is read as a schedule. SaveAsync and NextFires both ask here, so a
// kind added to this test has its text checked on saving as well as its fires worked out.
bool Timed(TriggerKind kind) {
    return kind == TriggerKind::Schedule || kind == TriggerKind::Tumbling;
}

// The next fires of a schedule after now, in UTC; none for triggers that fire on events or by hand.
std::vector<vt::DateTimeOffset> NextFires(const TriggerSummary& trigger, vt::DateTimeOffset now) {
    std::vector<vt::DateTimeOffset> fires;
    if (!Timed(trigger.Kind)) return fires;
    const auto utc = now.ToUniversalTime();
    if (const auto period = Period(trigger.Recurrence)) {
        const auto step = period->Ticks();
        // Fires sit on whole multiples of the period counted from tick zero, not from the moment
        // the trigger was saved. With "every 15 minutes" at 10:07 the first is 10:15 and the fifth
        // 11:15. The + 1 keeps the result after now: at exactly 10:15 the next is 10:30.
        auto next = (utc.UtcTicks() / step + 1) * step;
        for (size_t i = 0; i < FiresShown; ++i, next += step)
            fires.push_back(vt::DateTimeOffset(next, vt::TimeSpan::Zero()));
    } else if (const auto at = DailyAt(trigger.Recurrence)) {
        const auto day = vt::TimeSpan::TicksPerDay;
        // The whole division cuts the time off and leaves midnight UTC of today, to which the time
        // of day is added.
        auto next = utc.UtcTicks() / day * day + *at * vt::TimeSpan::TicksPerMinute;
        // Today's time has passed or is this very moment, so the first fire is tomorrow's. For
        // 06:30 asked at 10:00 the list starts at 06:30 the next day.
        if (next <= utc.UtcTicks()) next += day;
        for (size_t i = 0; i < FiresShown; ++i, next += day)
            fires.push_back(vt::DateTimeOffset(next, vt::TimeSpan::Zero()));
    }
    return fires;
}

// Fills in the next fire from the recurrence, overwriting whatever the record or the client had
// there. The value ages as the clock moves on, so ListAsync works it out again on each read
// instead of trusting the stored one.
TriggerSummary Scheduled(TriggerSummary trigger, vt::DateTimeOffset now) {
    const auto fires = NextFires(trigger, now);
    trigger.NextFire = trigger.Enabled && !fires.empty() ? std::optional(fires.front()) : std::nullopt;
    return trigger;
}

// The pipelines a trigger starts go paused when it stops and back to waiting when it starts again.
void FollowTrigger(Session& session, const TriggerSummary& trigger) {
    for (const auto& id : trigger.Pipelines) {
        auto pipeline = Get<PipelineSummary>(session, Pipelines, id);
        // An id without a pipeline record is passed over, so a stale name in the trigger does not
        // stop the others from following.
        if (!pipeline) continue;
        // The pipeline holds one trigger id. When several triggers name the same pipeline, the one
        // saved or switched last is the one it shows.
        pipeline->Trigger = trigger.Id;
        // A running pipeline is not marked paused, since its run is still going. On starting
        // again, Paused is the one state that changes, so the state of a pipeline that was not
        // paused is kept.
        if (!trigger.Enabled && pipeline->State != PipelineState::Running)
            pipeline->State = PipelineState::Paused;
        else if (trigger.Enabled && pipeline->State == PipelineState::Paused)
            pipeline->State = PipelineState::Succeeded;
        Put(session, Pipelines, id, *pipeline);
    }
}

class PipelineReads final : public PipelineStoreReadsHandler {
public:
    explicit PipelineReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<PipelineSummary>> ListAsync() override {
        // The list carries each pipeline's state, which changes as runs start and finish, so the
        // history is moved on before it is read.
        return m_state->ReadAdvanced(
            [](Session& s) { return vt::ReadOnlyList(List<PipelineSummary>(s, Pipelines)); });
    }
    RelayAnswer<std::optional<PipelineDetail>> DetailAsync(std::string id) override {
        return m_state->Store().Read([&](Session& s) { return Get<PipelineDetail>(s, Details, id); });
    }
    // A pipeline counts as unpublished by having a key of this kind. The stored value is not
    // looked at, here or in PublishAllAsync.
    RelayAnswer<vt::ReadOnlyList<std::string>> DirtyAsync() override {
        return m_state->Store().Read([](Session& s) {
            std::vector<std::string> ids;
            for (const auto& [id, json] : s.List(Unpublished))
                ids.push_back(id);
            return vt::ReadOnlyList<std::string>(std::move(ids));
        });
    }

private:
    State m_state;
};

class PipelineCommands final : public PipelineCommandsHandler {
public:
    explicit PipelineCommands(State state) : m_state(std::move(state)) {}

    RelayAnswer<PipelineCreateResult> CreateAsync(std::string name, std::string description) override {
        // The name check and the writes share one session, so the names the rule compares against
        // are read in the same session that adds the new one.
        return m_state->Store().Write([&](Session& s) {
            std::vector<std::string> names;
            for (const auto& [id, json] : s.List(Pipelines))
                names.push_back(id);
            // A refused name comes back as a value in the result and not as an exception, unlike
            // the refusals of the other commands here. Nothing has been written at this point.
            if (auto refusal = PipelineNameRule::Refuse(name, names))
                return PipelineCreateResult{.Error = *refusal};
            // The name doubles as the id and is the key of all four records below. The pipeline
            // starts out paused and manual. Saving an enabled trigger that names it later moves it
            // on through FollowTrigger.
            PipelineSummary created{.Id = name,
                                    .Folder = "drafts",
                                    .Source = "",
                                    .Sink = "",
                                    .Trigger = "manual",
                                    .State = PipelineState::Paused};
            Put(s, Pipelines, name, created);
            Put(s, Details, name,
                PipelineDetail{.Id = name,
                               .Folder = created.Folder,
                               .Description = description,
                               .Trigger = created.Trigger,
                               .Container = "default",
                               .Concurrency = 1,
                               .Timeout = vt::TimeSpan::FromHours(1),
                               .Owner = "You"});
            // An empty graph is stored at once, so GraphAsync has an answer for a new pipeline
            // before anybody has saved one.
            Put(s, Graphs, name, PipelineGraph{.PipelineId = name, .TriggerLabel = "Manual"});
            s.Put(Unpublished, name, "true");
            return PipelineCreateResult{.Created = created};
        });
    }

    // Publishing clears each unpublished mark and stamps the pipeline's detail with the time. That
    // time is taken once, so all pipelines published together carry the same one.
    RelayAnswer<int32_t> PublishAllAsync() override {
        const auto now = m_state->Now();
        return m_state->Store().Write([&](Session& s) {
            int32_t published = 0;
            for (const auto& [id, json] : s.List(Unpublished)) {
                s.Remove(Unpublished, id);
                if (auto detail = Get<PipelineDetail>(s, Details, id)) {
                    detail->LastPublishedAt = now;
                    Put(s, Details, id, *detail);
                }
                // Counts the marks cleared, so a mark whose pipeline has no detail record is
                // counted too.
                ++published;
            }
            return published;
        });
    }

    // Removes the pipeline together with what refers to it: its own records, its runs and its name
    // in triggers. Both refusals come before the first removal, so a refused delete has changed
    // nothing.
    void DeleteAsync(std::string pipelineId) override {
        m_state->Store().Write([&](Session& s) {
            const auto pipeline = Existing<PipelineSummary>(s, Pipelines, pipelineId, "pipeline");
            if (auto refusal = PipelineRules::DeleteRefusal(pipeline)) RefuseFactory(refusal->Reason);
            // These four kinds share the pipeline's id as their key. A new kind of record keyed by
            // pipeline has to be added here, or it would outlive the pipeline and turn up again
            // under a new one of the same name.
            for (auto kind : {Pipelines, Details, Graphs, Unpublished})
                s.Remove(kind, pipelineId);
            // Its run history goes with it.
            for (const auto& run : List<RunSummary>(s, Runs))
                if (run.PipelineId == pipelineId) {
                    s.Remove(Runs, run.Id);
                    // Plans are keyed by run id and are what RefuseWhileRunning looks through. One
                    // left behind would block starts of a later pipeline with the same name.
                    s.Remove(Plans, run.Id);
                }
            // A trigger that named the pipeline stays, even if its list is now empty. Without this
            // step, saving that trigger again would be refused, because SaveAsync demands that
            // each named pipeline exists.
            for (auto trigger : List<TriggerSummary>(s, Triggers))
                if (std::ranges::find(trigger.Pipelines, pipelineId) != trigger.Pipelines.end()) {
                    std::vector<std::string> kept;
                    for (const auto& id : trigger.Pipelines)
                        if (id != pipelineId) kept.push_back(id);
                    trigger.Pipelines = vt::ReadOnlyList<std::string>(std::move(kept));
                    Put(s, Triggers, trigger.Id, trigger);
                }
        });
    }

    // Checks the whole graph before opening a write session, so a malformed graph never reaches
    // the store. A graph with no activities passes both loops and is saved as it is.
    void SaveGraphAsync(PipelineGraph graph) override {
        std::set<std::string, std::less<>> ids;
        for (const auto& node : graph.Nodes) {
            if (node.Id.empty()) RefuseFactory("Every activity needs an id.");
            // insert reports false in second when the id is already in the set, which makes this
            // one call both the duplicate test and the record for the edge check below.
            if (!ids.insert(node.Id).second) RefuseFactory("Two activities have the id " + node.Id + ".");
        }
        // Runs after all the nodes have been gathered, because an edge may name an activity that
        // stands later in the list.
        for (const auto& edge : graph.Edges)
            if (!ids.contains(edge.FromId) || !ids.contains(edge.ToId))
                RefuseFactory("A link joins " + edge.FromId + " to " + edge.ToId +
                              ", and the graph has no activity of that id.");
        m_state->Store().Write([&](Session& s) {
            auto detail = Existing<PipelineDetail>(s, Details, graph.PipelineId, "pipeline");
            std::vector<std::string> titles;
            for (const auto& node : graph.Nodes)
                titles.push_back(node.Title);
            // The detail repeats the activity titles in node order. It is rewritten with every
            // saved graph so that the detail and the graph do not drift apart.
            detail.Activities = vt::ReadOnlyList<std::string>(std::move(titles));
            Put(s, Details, graph.PipelineId, detail);
            Put(s, Graphs, graph.PipelineId, graph);
            // Saving marks the pipeline as unpublished again, so it shows in DirtyAsync until the
            // next PublishAllAsync. Saving twice writes the same key and still counts as one.
            s.Put(Unpublished, graph.PipelineId, "true");
        });
    }

private:
    State m_state;
};

class GraphReads final : public PipelineGraphStoreReadsHandler {
public:
    explicit GraphReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<std::optional<PipelineGraph>> GraphAsync(std::string pipelineId) override {
        return m_state->Store().Read([&](Session& s) { return Get<PipelineGraph>(s, Graphs, pipelineId); });
    }

private:
    State m_state;
};

class TriggerReads final : public TriggerStoreReadsHandler {
public:
    explicit TriggerReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<TriggerSummary>> ListAsync() override {
        // One moment for the whole list, so the next fires of all triggers are measured from the
        // same instant.
        const auto now = m_state->Now();
        return m_state->Store().Read([&](Session& s) {
            std::vector<TriggerSummary> triggers;
            for (auto& trigger : List<TriggerSummary>(s, Triggers))
                triggers.push_back(Scheduled(std::move(trigger), now));
            return vt::ReadOnlyList<TriggerSummary>(std::move(triggers));
        });
    }
    RelayAnswer<std::optional<TriggerDetail>> DetailAsync(std::string id) override {
        const auto now = m_state->Now();
        return m_state->Store().Read([&](Session& s) -> std::optional<TriggerDetail> {
            auto trigger = Get<TriggerSummary>(s, Triggers, id);
            if (!trigger) return std::nullopt;
            // The coming fires are worked out here and not stored. A stopped trigger gets an empty
            // list, since NextFires itself would still give the times it would have fired at.
            return TriggerDetail{.Id = trigger->Id,
                                 .Kind = trigger->Kind,
                                 .Recurrence = trigger->Recurrence,
                                 .Enabled = trigger->Enabled,
                                 .Pipelines = trigger->Pipelines,
                                 .NextFires = trigger->Enabled ? vt::ReadOnlyList(NextFires(*trigger, now))
                                                               : vt::ReadOnlyList<vt::DateTimeOffset>(),
                                 .LastFire = trigger->LastFire};
        });
    }

private:
    State m_state;
};

class TriggerCommands final : public TriggerCommandsHandler {
public:
    explicit TriggerCommands(State state) : m_state(std::move(state)) {}

    // Creates or replaces a trigger. The rules and the recurrence are checked first, then the
    // pipelines, and the write comes last, so a refused trigger leaves the stored one as it was.
    RelayAnswer<TriggerSummary> SaveAsync(TriggerSummary trigger) override {
        if (auto refusal = TriggerRules::Refuse(trigger)) RefuseFactory(*refusal);
        // Kinds that are not timed skip this check, so their recurrence may be any text that
        // TriggerRules accepts. For a timed one, a text that neither parser reads would leave the
        // trigger with no next fire at all.
        if (Timed(trigger.Kind) && !Period(trigger.Recurrence) && !DailyAt(trigger.Recurrence))
            RefuseFactory("The install reads a schedule as \"Every N minutes\", \"Every N hours\" or "
                          "\"Daily HH:MM UTC\".");
        const auto now = m_state->Now();
        return m_state->Store().Write([&](Session& s) {
            for (const auto& id : trigger.Pipelines)
                Existing<PipelineSummary>(s, Pipelines, id, "pipeline");
            // The last fire belongs to the stored history. When a trigger is edited the stored
            // value replaces what the client sent, so an edit from an old copy can't turn it back.
            if (auto prior = Get<TriggerSummary>(s, Triggers, trigger.Id)) trigger.LastFire = prior->LastFire;
            // trigger is moved from here, so everything after this line uses saved.
            auto saved = Scheduled(std::move(trigger), now);
            Put(s, Triggers, saved.Id, saved);
            FollowTrigger(s, saved);
            return saved;
        });
    }

    void SetEnabledAsync(std::string triggerId, bool enabled) override {
        const auto now = m_state->Now();
        m_state->Store().Write([&](Session& s) {
            auto trigger = Existing<TriggerSummary>(s, Triggers, triggerId, "trigger");
            trigger.Enabled = enabled;
            // Has to follow the change of Enabled: stopping clears the next fire and starting
            // works it out from now. FollowTrigger then reads the same flag to pause or free the
            // pipelines.
            trigger = Scheduled(std::move(trigger), now);
            Put(s, Triggers, triggerId, trigger);
            FollowTrigger(s, trigger);
        });
    }

    void DeleteAsync(std::string triggerId) override {
        m_state->Store().Write([&](Session& s) {
            Existing<TriggerSummary>(s, Triggers, triggerId, "trigger");
            s.Remove(Triggers, triggerId);
        });
    }

private:
    State m_state;
};

// Summaries of linked services are not stored but cut from the detail on each list, so a test that
// updates the detail shows in both places.
LinkedServiceSummary Summary(const LinkedServiceDetail& detail) {
    return LinkedServiceSummary{.Id = detail.Id,
                                .Kind = detail.Kind,
                                .Endpoint = detail.Endpoint,
                                .AuthMethod = detail.AuthMethod,
                                .Health = detail.Health,
                                .LastTested = detail.LastTested};
}

class ServiceReads final : public LinkedServiceStoreReadsHandler {
public:
    explicit ServiceReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<LinkedServiceSummary>> ListAsync() override {
        return m_state->Store().Read([](Session& s) {
            std::vector<LinkedServiceSummary> list;
            for (const auto& detail : List<LinkedServiceDetail>(s, Services))
                list.push_back(Summary(detail));
            return vt::ReadOnlyList<LinkedServiceSummary>(std::move(list));
        });
    }
    RelayAnswer<std::optional<LinkedServiceDetail>> DetailAsync(std::string id) override {
        return m_state->Store().Read([&](Session& s) { return Get<LinkedServiceDetail>(s, Services, id); });
    }

private:
    State m_state;
};

class ServiceCommands final : public LinkedServiceCommandsHandler {
public:
    explicit ServiceCommands(State state) : m_state(std::move(state)) {}

    RelayAnswer<ServiceHealth> TestAsync(std::string serviceId) override {
        const auto now = m_state->Now();
        return m_state->Store().Write([&](Session& s) {
            return Test(s, Existing<LinkedServiceDetail>(s, Services, serviceId, "linked service"), now);
        });
    }

    RelayAnswer<LinkedServiceTally> TestAllAsync() override {
        const auto now = m_state->Now();
        // Tests all services in one session with one time, so they all carry the same LastTested.
        // With no services the tally keeps its starting values.
        return m_state->Store().Write([&](Session& s) {
            LinkedServiceTally tally;
            for (const auto& service : List<LinkedServiceDetail>(s, Services)) {
                ++tally.Total;
                if (Test(s, service, now) == ServiceHealth::Reachable) ++tally.Reachable;
            }
            return tally;
        });
    }

private:
    // The install's stand-in for reaching the service: what the store says of its reachability. The
    // credential is not read here: a test answers only whether the service was reached.
    static ServiceHealth Test(Session& s, LinkedServiceDetail service, vt::DateTimeOffset now) {
        // A service with no entry counts as reachable. Any other text than "reachable" means it is
        // not, and that text itself becomes the reason: an entry of "timeout" gives Unreachable
        // with the reason "timeout".
        const auto reach = s.Get(Reachability, service.Id).value_or("reachable");
        service.Health = reach == "reachable" ? ServiceHealth::Reachable : ServiceHealth::Unreachable;
        // Set on both outcomes, so the reason of an earlier failure is cleared once the service is
        // reached again.
        service.UnreachableReason =
            service.Health == ServiceHealth::Reachable ? std::nullopt : std::optional<std::string>(reach);
        service.LastTested = now;
        Put(s, Services, service.Id, service);
        return service.Health;
    }

    State m_state;
};

// Judges a dataset by the age of its last write against its cadence. With a cadence of one hour,
// an age of 60 minutes is fresh, 90 minutes is ageing and 121 minutes is stale.
Freshness FreshnessOf(const DatasetDetail& dataset, const std::optional<vt::TimeSpan>& cadence,
                      vt::DateTimeOffset now) {
    // Comes before the cadence test, so a dataset that has not been written is stale even if no
    // cadence is set for it.
    if (!dataset.LastWrite) return Freshness::Stale;
    if (!cadence) return Freshness::Fresh;
    const auto age = (now - *dataset.LastWrite).Ticks();
    if (age <= cadence->Ticks()) return Freshness::Fresh;
    return age <= 2 * cadence->Ticks() ? Freshness::Ageing : Freshness::Stale;
}

// Cadences are kept apart from the datasets under the same id. None means no rhythm is expected,
// which FreshnessOf answers with Fresh and FreshnessAsync by leaving the dataset out.
std::optional<vt::TimeSpan> CadenceOf(const Session& s, const std::string& id) {
    return Get<vt::TimeSpan>(s, Cadences, id);
}

class DatasetReads final : public DatasetStoreReadsHandler {
public:
    explicit DatasetReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<DatasetSummary>> ListAsync() override {
        const auto now = m_state->Now();
        return m_state->Store().Read([&](Session& s) {
            std::vector<DatasetSummary> list;
            for (const auto& d : List<DatasetDetail>(s, Datasets))
                list.push_back(DatasetSummary{.Id = d.Id,
                                              .Source = d.Source,
                                              .Format = d.Format,
                                              .Rows = d.Rows,
                                              .LastWrite = d.LastWrite,
                                              .Freshness = FreshnessOf(d, CadenceOf(s, d.Id), now)});
            return vt::ReadOnlyList<DatasetSummary>(std::move(list));
        });
    }
    RelayAnswer<std::optional<DatasetDetail>> DetailAsync(std::string id) override {
        return m_state->Store().Read([&](Session& s) -> std::optional<DatasetDetail> {
            auto detail = Get<DatasetDetail>(s, Datasets, id);
            // The names are gathered into the answer alone. The stored record keeps its own list,
            // so a use that came from a graph goes away when the graph changes.
            if (detail) detail->UsedIn = vt::ReadOnlyList(UsedIn(s, *detail));
            return detail;
        });
    }
    RelayAnswer<vt::ReadOnlyList<std::string>> UsedInAsync(std::string id) override {
        return m_state->Store().Read([&](Session& s) {
            auto detail = Get<DatasetDetail>(s, Datasets, id);
            return vt::ReadOnlyList(detail ? UsedIn(s, *detail) : std::vector<std::string>());
        });
    }

private:
    // What the dataset's record names, and every pipeline whose graph reads or writes it.
    static std::vector<std::string> UsedIn(const Session& s, const DatasetDetail& dataset) {
        // A set, so a pipeline named by the record and found again in its graph, or touching the
        // dataset in several activities, appears once. The result comes out in sorted order.
        std::set<std::string> users(dataset.UsedIn.begin(), dataset.UsedIn.end());
        for (const auto& graph : List<PipelineGraph>(s, Graphs))
            for (const auto& node : graph.Nodes)
                if (node.InputDataset == dataset.Id || node.OutputDataset == dataset.Id)
                    users.insert(graph.PipelineId);
        return {users.begin(), users.end()};
    }

    State m_state;
};

class NotebookReads final : public NotebookStoreHandler {
public:
    explicit NotebookReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<NotebookSummary>> ListAsync() override {
        return m_state->Store().Read(
            [](Session& s) { return vt::ReadOnlyList(List<NotebookSummary>(s, Notebooks)); });
    }
    RelayAnswer<std::optional<NotebookDocument>> DocumentAsync(std::string id) override {
        return m_state->Store().Read([&id](Session& s) -> std::optional<NotebookDocument> {
            auto summary = Get<NotebookSummary>(s, Notebooks, id);
            // A missing notebook and a notebook without cells are told apart: the first gives no
            // document, the second a document with an empty list.
            if (!summary) return std::nullopt;
            auto cells = Get<vt::ReadOnlyList<NotebookCellSeed>>(s, NotebookCells, id);
            return NotebookDocument{.Summary = std::move(*summary),
                                    .Cells =
                                        cells ? std::move(*cells) : vt::ReadOnlyList<NotebookCellSeed>()};
        });
    }
    RelayAnswer<vt::ReadOnlyList<NotebookSnippet>> SnippetsAsync() override {
        return m_state->Store().Read(
            [](Session& s) { return vt::ReadOnlyList(List<NotebookSnippet>(s, Snippets)); });
    }
    // The connections a notebook can name are the ids of the linked services. Just the keys are
    // taken, so no endpoint or credential goes out with them.
    RelayAnswer<vt::ReadOnlyList<std::string>> ConnectionsAsync() override {
        return m_state->Store().Read([](Session& s) {
            std::vector<std::string> ids;
            for (const auto& [id, json] : s.List(Services))
                ids.push_back(id);
            return vt::ReadOnlyList<std::string>(std::move(ids));
        });
    }

private:
    State m_state;
};

class MonitoringReads final : public MonitoringStoreReadsHandler {
public:
    explicit MonitoringReads(State state) : m_state(std::move(state)) {}
    // Gives clients the same clock that ages, fires and runs are reckoned by here.
    RelayAnswer<vt::DateTimeOffset> ClockAsync() override { return m_state->Now(); }
    RelayAnswer<vt::ReadOnlyList<RunSummary>> RunsAsync() override {
        return m_state->ReadAdvanced([](Session& s) {
            auto runs = List<RunSummary>(s, Runs);
            // Reversed before the cut, so the runs kept are the last 500 in store order, with the
            // very last first. Cutting first would keep the other end of the history.
            std::ranges::reverse(runs);
            if (runs.size() > RunsAnswered) runs.resize(RunsAnswered);
            return vt::ReadOnlyList<RunSummary>(std::move(runs));
        });
    }
    RelayAnswer<vt::ReadOnlyList<DataFreshness>> FreshnessAsync() override {
        const auto now = m_state->Now();
        return m_state->Store().Read([&](Session& s) {
            std::vector<DataFreshness> list;
            for (const auto& d : List<DatasetDetail>(s, Datasets))
                if (auto cadence = CadenceOf(s, d.Id); cadence && d.LastWrite)
                    list.push_back(
                        DataFreshness{.DatasetId = d.Id, .Age = now - *d.LastWrite, .Cadence = *cadence});
            return vt::ReadOnlyList<DataFreshness>(std::move(list));
        });
    }
    RelayAnswer<std::optional<RunSummary>> RunAsync(std::string id) override {
        return m_state->ReadAdvanced([&](Session& s) { return Get<RunSummary>(s, Runs, id); });
    }

private:
    State m_state;
};

class Starter final : public RunStarterHandler {
public:
    explicit Starter(State state) : m_state(std::move(state)) {}

    // Starts a run by hand. The advance, the checks and the start share one session, so the state
    // that was checked is the state the run starts from.
    RelayAnswer<RunSummary> StartAsync(std::string pipelineId, std::string startedBy) override {
        const auto now = m_state->Now();
        return m_state->Store().Write([&](Session& s) {
            // The history is brought up to now before the checks, so a run whose time is already
            // over does not block a new one. MaxValue stands where the reads pass ScheduledGap().
            Advance(s, now, vt::TimeSpan::MaxValue());
            if (!s.Get(Pipelines, pipelineId))
                throw Refused("No pipeline named " + pipelineId + " is in this factory.",
                              DataFactoryRelay::PipelineNotFoundType);
            // After the check that the pipeline exists, so an unknown name is reported as not
            // found and not as anything else.
            RefuseWhileRunning(s, pipelineId);
            return StartRun(s, pipelineId, startedBy.empty() ? std::string("Manual") : startedBy, now);
        });
    }

    // Starts a new run that takes up a failed one. The history may have moved the named run on
    // since the client last saw it, so it is advanced first and its state read afterwards.
    RelayAnswer<RunSummary> RerunFromFailedAsync(std::string runId) override {
        const auto now = m_state->Now();
        return m_state->Store().Write([&](Session& s) {
            Advance(s, now, vt::TimeSpan::MaxValue());
            const auto failed = Get<RunSummary>(s, Runs, runId);
            if (!failed || failed->State != RunState::Failed)
                throw Refused("Only a failed run can be re-run from the activity that failed.",
                              DataFactoryRelay::RunNotRerunnableType);
            // The run and its pipeline were read as separate records, so the pipeline is looked up
            // as well before anything is started under its id.
            if (!s.Get(Pipelines, failed->PipelineId))
                throw Refused("The pipeline of this run has been deleted.",
                              DataFactoryRelay::RunNotRerunnableType);
            RefuseWhileRunning(s, failed->PipelineId);
            // The last argument hands over how many activities the failed run had finished. A run
            // that failed with 3 done passes 3 here, where StartAsync passes no such count.
            return StartRun(s, failed->PipelineId, "Re-run", now, failed->ActivitiesDone);
        });
    }

private:
    // One run of a pipeline at a time: a second start while one runs would run its activities twice.
    static void RefuseWhileRunning(const Session& s, const std::string& pipelineId) {
        // A pipeline counts as running as long as a plan names it, whatever State its summary
        // shows. Plans are read as run summaries, which is how they come to have a PipelineId.
        for (const auto& plan : List<RunSummary>(s, Plans))
            if (plan.PipelineId == pipelineId)
                throw Refused(pipelineId + " is running already; wait for its run to finish.");
    }

    State m_state;
};

class AlertReads final : public AlertStoreReadsHandler {
public:
    explicit AlertReads(State state) : m_state(std::move(state)) {}
    RelayAnswer<vt::ReadOnlyList<Alert>> ListAsync() override {
        return m_state->ReadAdvanced([](Session& s) {
            auto alerts = List<Alert>(s, Alerts);
            // Newest first. The sort is stable, so alerts raised at the same moment keep their
            // store order and do not change places between two reads.
            std::ranges::stable_sort(alerts,
                                     [](const Alert& a, const Alert& b) { return a.Raised > b.Raised; });
            return vt::ReadOnlyList<Alert>(std::move(alerts));
        });
    }

private:
    State m_state;
};

class AlertCommands final : public AlertCommandsHandler {
public:
    explicit AlertCommands(State state) : m_state(std::move(state)) {}
    // Sets the flag to the given value instead of flipping it, so a repeated call does no harm and
    // false takes an acknowledgement back.
    void SetAcknowledgedAsync(std::string alertId, bool acknowledged) override {
        m_state->Store().Write([&](Session& s) {
            auto alert = Get<Alert>(s, Alerts, alertId);
            if (!alert) throw Refused("No alert " + alertId + " is in this factory.");
            alert->Acknowledged = acknowledged;
            Put(s, Alerts, alertId, *alert);
        });
    }

private:
    State m_state;
};

} // namespace

DataFactoryRelay::DataFactoryRelay(InstallStore& store, Clock clock) : ModuleRelay(store, std::move(clock)) {
    // One state shared by all the handlers below, each holding it through its shared_ptr. The base
    // class is built before this body runs, so the store and clock that FactoryState reaches for
    // are already in place.
    auto state = std::make_shared<FactoryState>(*this);
    ServeAlertStoreReads(m_dispatch, std::make_shared<AlertReads>(state));
    ServePipelineGraphStoreReads(m_dispatch, std::make_shared<GraphReads>(state));
    ServeDatasetStoreReads(m_dispatch, std::make_shared<DatasetReads>(state));
    ServeAlertCommands(m_dispatch, std::make_shared<AlertCommands>(state));
    ServeLinkedServiceCommands(m_dispatch, std::make_shared<ServiceCommands>(state));
    ServePipelineCommands(m_dispatch, std::make_shared<PipelineCommands>(state));
    ServeTriggerCommands(m_dispatch, std::make_shared<TriggerCommands>(state));
    ServeLinkedServiceStoreReads(m_dispatch, std::make_shared<ServiceReads>(state));
    ServeMonitoringStoreReads(m_dispatch, std::make_shared<MonitoringReads>(state));
    ServeRunStarter(m_dispatch, std::make_shared<Starter>(state));
    ServeNotebookStore(m_dispatch, std::make_shared<NotebookReads>(state));
    ServePipelineStoreReads(m_dispatch, std::make_shared<PipelineReads>(state));
    ServeTriggerStoreReads(m_dispatch, std::make_shared<TriggerReads>(state));
    // Its records are every user's: each text is held to what its field needs.
    m_dispatch.BoundTexts();
}

} // namespace Vantrel::Install

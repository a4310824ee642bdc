#pragma once

// How the data-factory records are kept in the store (as their wire JSON under the module's options),
// and the moves of the run history that both the ports and the demo make: starting a run, and letting
// the install's clock finish the runs whose time is up.

#include "Install/InstallStore.h"
#include "relay/StoreKind.h"

#include "DataFactory/Application/Alert.h"
#include "DataFactory/Application/DataFactoryRelayJson.h"
#include "DataFactory/Application/Dataset.h"
#include "DataFactory/Application/LinkedService.h"
#include "DataFactory/Application/Notebook.h"
#include "DataFactory/Application/Pipeline.h"
#include "DataFactory/Application/PipelineGraph.h"
#include "DataFactory/Application/Run.h"
#include "DataFactory/Application/Trigger.h"

#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/timespan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Relay {

// The data-factory records kept under a kind of their own type.
template <>
inline constexpr std::string_view StoreKind<Vantrel::DataFactory::Application::PipelineSummary> = "df.pipeline";
template <> inline constexpr std::string_view StoreKind<Vantrel::DataFactory::Application::Alert> = "df.alert";

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install::Relay::Factory {

using Session = InstallStore::Session;

inline constexpr std::string_view Pipelines = StoreKind<Vantrel::DataFactory::Application::PipelineSummary>;
inline constexpr std::string_view Details = "df.pipeline-detail";
inline constexpr std::string_view Graphs = "df.graph";
// The pipelines with unpublished changes, kept under their id.
inline constexpr std::string_view Unpublished = "df.unpublished";
inline constexpr std::string_view Triggers = "df.trigger";
inline constexpr std::string_view Services = "df.service";
// A linked service's credential, under the service's id. It never leaves the install: no answer
// carries it and nothing logs it.
inline constexpr std::string_view Secrets = "df.secret";
inline constexpr std::string_view Datasets = "df.dataset";
// How often a dataset is expected to be written, as a time span, under the dataset's id.
inline constexpr std::string_view Cadences = "df.cadence";
inline constexpr std::string_view Notebooks = "df.notebook";
// A notebook's cells, in order, as one list under the notebook's id; a notebook without one has none.
inline constexpr std::string_view NotebookCells = "df.notebook-cells";
inline constexpr std::string_view Snippets = "df.snippet";
// Runs under their id ("run-" and a zero-padded number, so they list in the order they started).
inline constexpr std::string_view Runs = "df.run";
// The run a running run will be when its time is up, under the same id.
inline constexpr std::string_view Plans = "df.run-plan";
inline constexpr std::string_view Alerts = StoreKind<Vantrel::DataFactory::Application::Alert>;
// A linked service's health when tested: "reachable", or the reason it is not.
inline constexpr std::string_view Reachability = "df.reach";

inline const vt::json::SerializerOptions& Wire() {
    return Vantrel::DataFactory::Application::DataFactoryRelayJson().Options();
}

// A stored record, or none when there is none or it cannot be read (a damaged record is left out
// rather than failing the whole answer).
template <class T> std::optional<T> Get(const Session& session, std::string_view kind, std::string_view key) {
    auto json = session.Get(kind, key);
    if (!json) return std::nullopt;
    try {
        return vt::json::Deserialize<T>(*json, Wire());
    } catch (const vt::JsonException&) {
        return std::nullopt;
    }
}

template <class T> std::vector<T> List(const Session& session, std::string_view kind) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        try {
            records.push_back(vt::json::Deserialize<T>(json, Wire()));
        } catch (const vt::JsonException&) {
        }
    return records;
}

template <class T> void Put(Session& session, std::string_view kind, std::string_view key, const T& record) {
    session.Put(kind, key, vt::json::Serialize(record, Wire()));
}

// Starts a run of the pipeline now: running, with its planned outcome kept until its time is up;
// `reused` activities count as done from the start (a re-run from the failed activity).
Vantrel::DataFactory::Application::RunSummary StartRun(Session& session, const std::string& pipelineId,
                                                       const std::string& startedBy, vt::DateTimeOffset now,
                                                       int32_t reused = 0);
// Finishes the runs whose time is up, moves the others' progress on, keeps the alerts about failed
// pipelines and stale datasets in step with them, and starts a scheduled run when none has started
// for `quiet`; true when it changed anything.
bool Advance(Session& session, vt::DateTimeOffset now, vt::TimeSpan quiet);
// The time between scheduled runs while a client watches.
vt::TimeSpan ScheduledGap();

} // namespace Vantrel::Install::Relay::Factory

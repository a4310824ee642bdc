#pragma once

// Runs of pipelines as the install reports them, their steps, and how old each dataset's data is.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(RunState, int32_t, "Vantrel.DataFactory.Application.Monitoring.RunState",
               (Succeeded, Running, Failed, Cancelled))

// The data window a run covered.
struct RunWindow {
    vt::DateTimeOffset Start;
    vt::DateTimeOffset End;
    vt::TimeSpan Size() const { return End - Start; }
};
VT_RECORD(RunWindow, "Vantrel.DataFactory.Application.Monitoring.RunWindow", (Start, End), (Size))

// "03 Jan 14:00 – 03 Jan 15:00", each end in its own offset.
std::string ToText(const RunWindow& window);

struct RunSummary {
    std::string Id;
    std::string PipelineId;
    RunState State{};
    vt::DateTimeOffset Started;
    // None while it runs.
    std::optional<vt::DateTimeOffset> Ended;
    int32_t ActivitiesDone = 0;
    int32_t ActivitiesTotal = 0;
    int64_t RowsMoved = 0;
    std::optional<std::string> Error;
    // A trigger's name, or "Manual" for a run started by hand.
    std::string StartedBy = "Manual";
    std::optional<RunWindow> Window;

    std::optional<vt::TimeSpan> Duration() const {
        if (!Ended) return std::nullopt;
        return *Ended - Started;
    }
    bool ShowsProgressDetail() const { return State == RunState::Failed; }
};
VT_RECORD(RunSummary, "Vantrel.DataFactory.Application.Monitoring.RunSummary",
          (Id, PipelineId, State, Started, Ended, ActivitiesDone, ActivitiesTotal, RowsMoved, Error,
           StartedBy, Window),
          (Duration, ShowsProgressDetail))

struct RunStep {
    int32_t Index = 0;
    std::string ActivityId;
    std::string Title;
    RunState State{};
    std::optional<std::string> Input;
    std::optional<std::string> Output;
    std::optional<std::string> Error;
    bool Reused = false;
};
VT_RECORD(RunStep, "Vantrel.DataFactory.Application.Monitoring.RunStep",
          (Index, ActivityId, Title, State, Input, Output, Error, Reused), ())

struct DataFreshness {
    std::string DatasetId;
    // Since the dataset was last written.
    vt::TimeSpan Age;
    // How often it is expected to be written.
    vt::TimeSpan Cadence;

    // Older than two cadences; a cadence whose double leaves the range throws OverflowException.
    bool IsStale() const;
    // "Stale", "Ageing" (older than one cadence) or "Fresh".
    std::string Verdict() const;
};
VT_RECORD(DataFreshness, "Vantrel.DataFactory.Application.Monitoring.DataFreshness",
          (DatasetId, Age, Cadence), (IsStale, Verdict))

} // namespace Vantrel::DataFactory::Application

#pragma once

// Pipelines as the install lists them, with the detail only the detail pane shows and the answer to a
// create request.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

// Where a pipeline stands; every state but Paused counts as enabled.
VT_DEFINE_ENUM(PipelineState, int32_t, "Vantrel.DataFactory.Application.Pipelines.PipelineState",
               (Succeeded, Running, Failed, Paused))

struct PipelineSummary {
    // The pipeline's name, which is also its identifier.
    std::string Id;
    std::string Folder;
    std::string Source;
    std::string Sink;
    // The install's description of the trigger that starts it.
    std::string Trigger;
    PipelineState State{};
    std::optional<vt::DateTimeOffset> LastRunAt;
    // The durations of its most recent runs, as the install gives them.
    vt::ReadOnlyList<vt::TimeSpan> LastTenDurations;

    // The median of the recent durations (the mean of the middle two for an even count); none
    // for no durations.
    std::optional<vt::TimeSpan> Median() const;
    bool IsEnabled() const { return State != PipelineState::Paused; }
};
VT_RECORD(PipelineSummary, "Vantrel.DataFactory.Application.Pipelines.PipelineSummary",
          (Id, Folder, Source, Sink, Trigger, State, LastRunAt, LastTenDurations), (Median, IsEnabled))

struct PipelineDetail {
    std::string Id;
    std::string Folder;
    std::optional<std::string> Description;
    std::string Trigger;
    std::string Container;
    int32_t Concurrency = 0;
    vt::TimeSpan Timeout;
    std::string Owner;
    std::optional<vt::DateTimeOffset> LastPublishedAt;
    vt::ReadOnlyList<std::string> Activities;
};
VT_RECORD(PipelineDetail, "Vantrel.DataFactory.Application.Pipelines.PipelineDetail",
          (Id, Folder, Description, Trigger, Container, Concurrency, Timeout, Owner, LastPublishedAt,
           Activities),
          ())

struct PipelineCreateResult {
    std::optional<PipelineSummary> Created;
    // Why nothing was created.
    std::optional<std::string> Error;
    bool Succeeded() const { return Created.has_value(); }
};
VT_RECORD(PipelineCreateResult, "Vantrel.DataFactory.Application.Pipelines.PipelineCreateResult",
          (Created, Error), (Succeeded))

} // namespace Vantrel::DataFactory::Application

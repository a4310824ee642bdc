#pragma once

// Everything a run row may point to, loaded once so the runs page and the home page can name a run's
// agent, project, schedule, runner and workflow.

#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

namespace Vantrel::Chat::Application {

struct RunLookups {
    vt::ReadOnlyList<Vantrel::Chat::Storage::ChatAgentData> Agents;
    vt::ReadOnlyList<Vantrel::Chat::Storage::ChatProjectData> Projects;
    vt::ReadOnlyList<Vantrel::Chat::Storage::ChatScheduleData> Schedules;
    vt::ReadOnlyList<Vantrel::Chat::Storage::RunnerData> Runners;
    vt::ReadOnlyList<Vantrel::Chat::Storage::WorkflowData> Workflows;

    // Each list awaited before the next, in this order.
    static vt::Task<RunLookups> LoadAsync(Vantrel::Chat::Storage::IChatStore& store,
                                          vt::CancellationToken cancellation = {});
};
VT_RECORD(RunLookups, "Vantrel.Chat.Application.RunLookups",
          (Agents, Projects, Schedules, Runners, Workflows), ())

} // namespace Vantrel::Chat::Application

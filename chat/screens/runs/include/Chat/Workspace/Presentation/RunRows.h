#pragma once

// Stored runs and runners as the rows the runs page and the home page's away section show: every id of
// a run named from the lookups (a deleted agent, workflow, project, schedule or runner still gives a
// row, with a placeholder name), and each stored runner with its health since this program started.

#include "Chat/Runtime/Application/RunLookups.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"

#include "vt/datetime.h"

namespace Vantrel::Chat::Presentation {

class RunRows final {
public:
    RunRows() = delete;
    static ChatRunRow Map(const Vantrel::Chat::Storage::AgentRunData& run, const Application::RunLookups& lookups,
                          vt::DateTime now);
    // A saved schedule as the runs page lists it: named by its agent when it has no name of its own; the
    // detail says which agent runs it, when, in which project, on which runner and how it approves.
    static ChatScheduleRow MapSchedule(const Vantrel::Chat::Storage::ChatScheduleData& schedule,
                                       const Application::RunLookups& lookups);
    // "hourly", "every 30 minutes", "daily at 02:00", "weekly on Monday at 02:00", "on demand".
    static std::string CadenceText(const Vantrel::Chat::Storage::ChatScheduleData& schedule);
    // "MMM d HH:mm" in local time.
    static std::string FinishedText(vt::DateTime endedUtc);
    static vt::ReadOnlyList<ChatRunnerHealthRow>
    Health(const vt::ReadOnlyList<Vantrel::Chat::Storage::RunnerData>& runners,
           const Application::RunnerRegistry& registry);
};

} // namespace Vantrel::Chat::Presentation

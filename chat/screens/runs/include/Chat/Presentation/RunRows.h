#pragma once

// Stored runs and runners as the rows the runs page and the home page's away section show: every id of
// a run named from the lookups (a deleted agent, workflow, project, schedule or runner still gives a
// row, with a placeholder name), and each stored runner with its health since this program started.

#include "Chat/Application/RunLookups.h"
#include "Chat/Application/RunnerRegistry.h"
#include "Chat/Presentation/ChatRunsPage.h"

#include "vt/datetime.h"

namespace Vantrel::Chat::Presentation {

class RunRows final {
public:
    RunRows() = delete;
    static ChatRunRow Map(const Vantrel::Chat::Storage::AgentRunData& run, const Application::RunLookups& lookups,
                          vt::DateTime now);
    // "MMM d HH:mm" in local time.
    static std::string FinishedText(vt::DateTime endedUtc);
    static vt::ReadOnlyList<ChatRunnerHealthRow>
    Health(const vt::ReadOnlyList<Vantrel::Chat::Storage::RunnerData>& runners,
           const Application::RunnerRegistry& registry);
};

} // namespace Vantrel::Chat::Presentation

#pragma once

// What is known of each runner since this program started, and which runners can serve an agent given
// the folders of its projects. The health table lives in memory only and is guarded by a lock, so a
// refresh and a listing of options may overlap on different threads.

#include "Chat/Runtime/Application/RunSeams.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

struct RunnerOption {
    std::string Id;
    std::string Name;
    std::string ReachNote;
    // Absent when the runner may run the agent.
    std::optional<std::string> Refusal;
};
VT_RECORD(RunnerOption, "Vantrel.Chat.Application.RunnerOption", (Id, Name, ReachNote, Refusal), ())

class RunnerRegistry {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.RunnerRegistry";

    RunnerRegistry(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                   std::shared_ptr<IRunnerProbe> probe, Clock clock);

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    vt::Task<vt::ReadOnlyList<RunnerOption>> OptionsAsync(std::vector<std::string> projectIds,
                                                          vt::CancellationToken cancellation = {});
    // Unknown with no roots for a runner never probed.
    Vantrel::Chat::Storage::RunnerHealth HealthOf(const std::string& runnerId) const;
    static std::string ReachNote(const Vantrel::Chat::Storage::RunnerHealth& health);

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    std::shared_ptr<IRunnerProbe> m_probe;
    Clock m_clock;
    mutable std::mutex m_gate;
    std::map<std::string, Vantrel::Chat::Storage::RunnerHealth> m_health;
};

} // namespace Vantrel::Chat::Application

/*
 * Remembers what each runner last reported and turns that into the choices offered for a run.
 * RefreshAsync probes the stored runners and fills the health map; HealthOf and OptionsAsync read
 * from it without probing. The map is shared under m_gate, so reads may overlap a refresh.
 */
#include "Chat/Runtime/Application/RunnerRegistry.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

// A null probe becomes the one that never answers, so RefreshAsync can call m_probe without a
// check.
RunnerRegistry::RunnerRegistry(std::shared_ptr<IChatStore> store, std::shared_ptr<IRunnerProbe> probe,
                               Clock clock)
    : m_store(std::move(store)), m_probe(probe ? std::move(probe) : NoRunnerProbe::Shared()),
      m_clock(clock ? std::move(clock) : SystemClock()) {
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
}

RunnerHealth RunnerRegistry::HealthOf(const std::string& runnerId) const {
    std::lock_guard lock(m_gate);
    const auto found = m_health.find(runnerId);
    if (found != m_health.end()) return found->second;
    // A runner not yet probed gets a default record with just its id, and the map is left
    // unchanged.
    return RunnerHealth{.RunnerId = runnerId};
}

vt::Task<> RunnerRegistry::RefreshAsync(vt::CancellationToken cancellation) {
    const auto runners = co_await m_store->ListRunnersAsync(cancellation);
    for (const auto& runner : runners) {
        const auto answer = co_await m_probe->ProbeAsync(runner, cancellation);
        RunnerHealth health;
        if (answer.Answered) {
            health = RunnerHealth{.RunnerId = runner.Id,
                                  .Status = RunnerStatus::Up,
                                  .LastSeenUtc = UtcNow(*m_clock),
                                  .ReachableRoots = answer.ReachableRoots,
                                  .SkillsRoot = std::nullopt};
        } else {
            // Starts from the previous record, so a runner seen at 10:00 with root "/src" that now
            // fails to answer turns Down but keeps both the time and the root.
            health = HealthOf(runner.Id);
            health.Status = RunnerStatus::Down;
        }
        // Locked only for the write: the probe above may take long, and HealthOf takes the same
        // gate itself, so locking earlier would lock it twice.
        std::lock_guard lock(m_gate);
        m_health[runner.Id] = std::move(health);
    }
}

vt::Task<vt::ReadOnlyList<RunnerOption>> RunnerRegistry::OptionsAsync(std::vector<std::string> projectIds,
                                                                      vt::CancellationToken cancellation) {
    const auto runners = co_await m_store->ListRunnersAsync(cancellation);
    const auto projects = co_await m_store->ListProjectsAsync(cancellation);
    // One need per folder of each chosen project: two projects with two folders each give four.
    // Ids that match no stored project add nothing.
    std::vector<FolderNeed> needs;
    for (const auto& project : projects) {
        if (std::find(projectIds.begin(), projectIds.end(), project.Id) == projectIds.end()) continue;
        for (const auto& folder : project.Folders)
            needs.push_back(FolderNeed{.ProjectName = project.Name, .Path = folder.Path});
    }
    std::vector<RunnerOption> options;
    // Runners that can't be used are listed too, with the reason in Refusal, instead of being left
    // out.
    for (const auto& runner : runners) {
        const auto health = HealthOf(runner.Id);
        options.push_back(RunnerOption{.Id = runner.Id,
                                       .Name = runner.DisplayName,
                                       .ReachNote = ReachNote(health),
                                       .Refusal = RunnerReach::Refusal(runner, health, needs)});
    }
    co_return vt::ReadOnlyList<RunnerOption>(std::move(options));
}

std::string RunnerRegistry::ReachNote(const RunnerHealth& health) {
    switch (health.Status) {
    case RunnerStatus::Unknown:
        return "Not contacted yet.";
    case RunnerStatus::Down:
        return "Not answering \u2014 showing what it last reported.";
    case RunnerStatus::Up:
        // Up leaves the switch because its text depends on the roots: "/a" and "/b" give "Sees /a,
        // /b, as reported by the runner."
        break;
    }
    if (health.ReachableRoots.empty()) return "Answering, and reports no reachable folders.";
    return "Sees " + vt::text::Join(", ", health.ReachableRoots.Vector()) + ", as reported by the runner.";
}

} // namespace Vantrel::Chat::Application

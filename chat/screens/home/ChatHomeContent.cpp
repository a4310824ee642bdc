/*
 * Turns the loaded home data into what the page shows: view rows, scope options and the runner
 * line. Apply converts the columns and the runs into the page's own row types, stores them in its
 * public fields and then has it rebuild its controls from them. AwayRun does that conversion for
 * one run, resolving ids to names through the lookups. ApplyRunners is independent of Apply and
 * touches only the runner fields.
 */
#include "Chat/Workspace/Presentation/ChatHomeContent.h"

namespace Vantrel::Chat::Presentation {

using namespace Vantrel::Chat::Application;
using namespace Vantrel::Chat::Storage;

namespace {

// The result points into items, so it holds only while that list lives. Null covers a missing id,
// an empty one and one that is not in the list; callers then keep their default.
template <class List> const std::string* NameIn(const List& items, const std::optional<std::string>& id) {
    if (!id || id->empty()) return nullptr;
    for (const auto& item : items)
        if (item.Id == *id) return &item.Name;
    return nullptr;
}

std::string StatusWord(AgentRunStatus status) {
    switch (status) {
    case AgentRunStatus::Running: return "running";
    case AgentRunStatus::Done: return "done";
    case AgentRunStatus::Stopped: return "stopped";
    case AgentRunStatus::Failed: return "failed";
    }
    return std::string();
}

} // namespace

ChatHomeAwayRun ChatHomeContent::AwayRun(const AgentRunData& run, const RunLookups& lookups) {
    std::string agent = "Agent";
    // An agent's name wins over a workflow's; when neither id resolves, the row keeps "Agent".
    if (const auto* name = NameIn(lookups.Agents, run.AgentId))
        agent = *name;
    else if (const auto* workflow = NameIn(lookups.Workflows, run.WorkflowId))
        agent = *workflow;
    std::string detail = StatusWord(run.Status);
    if (const auto* project = NameIn(lookups.Projects, run.ProjectId)) detail = HomeService::Join(*project, detail);
    if (run.RunnerId)
        for (const auto& runner : lookups.Runners)
            if (runner.Id == *run.RunnerId) detail = HomeService::Join(detail, runner.DisplayName);
    return ChatHomeAwayRun{.Id = run.Id,
                           .AgentName = std::move(agent),
                           .Verb = run.Verb.empty() ? std::string("Run") : run.Verb,
                           .Running = run.IsRunning(),
                           .Failed = run.Status == AgentRunStatus::Failed,
                           .Detail = std::move(detail)};
}

void ChatHomeContent::Apply(ChatHomePage& page, const HomeColumns& columns, const HomeAway& away) {
    std::vector<ChatHomeSessionRow> pickUp;
    for (const auto& item : columns.PickUp)
        pickUp.push_back({item.Id, item.Title, item.Detail});
    std::vector<ChatHomeProjectRow> projects;
    std::vector<ChatHomePage::ScopeOption> projectOptions;
    for (const auto& item : columns.Projects) {
        projects.push_back({item.Id, item.Name, item.Detail});
        projectOptions.emplace_back(item.Id, item.Name);
    }
    std::vector<ChatHomeAgentChip> chips;
    std::vector<ChatHomePage::ScopeOption> agentOptions;
    for (const auto& item : columns.Agents) {
        chips.push_back({item.Id, item.Name});
        agentOptions.emplace_back(item.Id, item.Name);
    }
    std::vector<ChatHomeAwayRun> runs;
    for (const auto& run : away.Runs)
        runs.push_back(AwayRun(run, away.Lookups));

    page.PickUpRows = std::move(pickUp);
    page.ProjectRows = std::move(projects);
    page.AgentChips = std::move(chips);
    page.AwayRuns = std::move(runs);
    page.AwaySummary = away.Line;
    page.ShowScopeOptions(std::move(projectOptions), std::move(agentOptions));
    // Scoping again to the ids already selected looks their names up in the new options, so a
    // renamed project shows its new name. It has to follow ShowScopeOptions, and RebuildContent
    // comes last because it reads the row fields set above.
    page.ScopeToProject(page.SelectedProjectId());
    page.ScopeToAgent(page.SelectedAgentId());
    page.RebuildContent();
}

void ChatHomeContent::ApplyRunners(ChatHomePage& page, const vt::ReadOnlyList<Storage::RunnerData>& runners,
                                   const std::function<Storage::RunnerStatus(const std::string&)>& statusOf) {
    // Cleared first, so that a list with no running runner leaves no earlier name behind. The
    // first runner that is up gives the name; without statusOf none counts as up.
    page.RunnerOnline = false;
    page.RunnerName.clear();
    page.RunnersListed = static_cast<int32_t>(runners.size());
    for (const auto& runner : runners) {
        if (!statusOf || statusOf(runner.Id) != Storage::RunnerStatus::Up) continue;
        page.RunnerOnline = true;
        page.RunnerName = runner.DisplayName.empty() ? runner.Id : runner.DisplayName;
        break;
    }
    page.ApplyRunner();
}

} // namespace Vantrel::Chat::Presentation

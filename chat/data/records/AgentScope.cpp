/*
 * Decides where an agent is offered, which tool grants it may hold there, and how a duplicate of
 * it is named and built. MayHold is the rule beneath the grant methods: an agent tied to at least
 * one project may hold any grant, one without projects only read-only ones. A change of projects
 * can therefore cost an agent grants, which WithProject applies and GrantsLostByUnticking
 * foretells. The methods return new values and leave the agents passed in unchanged.
 */
#include "Chat/Data/Storage/AgentScope.h"

#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Storage {

namespace {

using Vantrel::Chat::ChatToolPolicy;

bool Lists(const vt::ReadOnlyList<std::string>& list, std::string_view item) {
    return std::ranges::find(list, item) != list.end();
}

// Matches one copy mark at the end of a name, with the spaces before it: " (copy)", " (Copy 2)". A
// mark in the middle of a name is left alone.
const vt::Regex& CopySuffix() {
    static const vt::Regex pattern(R"(\s*\(copy(?:\s+\d+)?\)$)", vt::RegexOptions::IgnoreCase);
    return pattern;
}

} // namespace

ChatAgentData ChatAgentData::Create(std::string id, std::string name, vt::DateTime now) {
    return ChatAgentData{.Id = std::move(id), .Name = std::move(name), .CreatedUtc = now, .UpdatedUtc = now};
}

bool AgentScope::VisibleIn(const ChatAgentData& agent, const std::optional<std::string>& projectId) {
    if (agent.ProjectIds.empty()) return true;
    // Outside any project, only agents without a project list are visible.
    return projectId && Lists(agent.ProjectIds, *projectId);
}

vt::ReadOnlyList<ChatAgentData> AgentScope::OfferedIn(const std::vector<ChatAgentData>& agents,
                                                      const std::optional<std::string>& projectId) {
    std::vector<ChatAgentData> offered;
    for (const auto& agent : agents)
        if (agent.Enabled && VisibleIn(agent, projectId)) offered.push_back(agent);
    return vt::ReadOnlyList<ChatAgentData>(std::move(offered));
}

bool AgentScope::MayHold(const ChatAgentData& agent, std::string_view grant, const Grants& contributed) {
    return !agent.ProjectIds.empty() || ChatToolPolicy::IsReadOnly(grant, contributed);
}

// A grant that is in neither the catalogue nor the contributed list is dropped for an agent
// without projects, since it does not count as read-only.
AgentScope::Names AgentScope::Permitted(const ChatAgentData& agent, const Names& grants,
                                        const Grants& contributed) {
    std::vector<std::string> kept;
    for (const auto& name : grants)
        if (MayHold(agent, name, contributed)) kept.push_back(name);
    return Names(std::move(kept));
}

AgentScope::Names AgentScope::PermittedKeepingUnoffered(const ChatAgentData& agent, const Names& grants,
                                                        const Grants& contributed) {
    std::vector<std::string> kept;
    // Unlike Permitted, this keeps names that no known grant carries, so editing or copying an
    // agent does not erase a grant whose module is not among the contributed ones.
    for (const auto& name : grants)
        if (!ChatToolPolicy::Find(name, contributed) || MayHold(agent, name, contributed))
            kept.push_back(name);
    return Names(std::move(kept));
}

AgentScope::Names AgentScope::MountedGrants(const ChatAgentData* agent, const Names& enabled,
                                            const Grants& contributed) {
    auto effective = ChatToolPolicy::Effective(enabled, agent ? agent->ToolGrants : Names(), contributed);
    // Without an agent there are no projects to judge by, so the project rule is skipped.
    return agent ? Permitted(*agent, effective, contributed) : effective;
}

ChatAgentData AgentScope::WithProject(const ChatAgentData& agent, const std::string& projectId, bool ticked,
                                      vt::DateTime now, const Names& fallbackGrants,
                                      const Grants& contributed) {
    std::vector<std::string> projects;
    // Removing the id first and then adding it when ticked keeps it from appearing twice; ticking
    // a project already held moves it to the end.
    for (const auto& id : agent.ProjectIds)
        if (id != projectId) projects.push_back(id);
    if (ticked) projects.push_back(projectId);
    auto copy = agent;
    copy.ProjectIds = vt::ReadOnlyList<std::string>(std::move(projects));
    copy.UpdatedUtc = now;
    // Must come after the new ProjectIds are set, because MayHold reads them from the copy.
    // Unticking the only project of an agent with read_file and run_shell leaves read_file alone.
    // A null grant list is replaced by the filtered fallback, so from then on the agent has a list
    // of its own.
    copy.ToolGrants = PermittedKeepingUnoffered(
        copy, copy.ToolGrants.IsNull() ? fallbackGrants : copy.ToolGrants, contributed);
    return copy;
}

AgentScope::Names AgentScope::GrantsLostByUnticking(const ChatAgentData& agent, const std::string& projectId,
                                                    const Names& fallbackGrants, const Grants& contributed) {
    const auto held = agent.ToolGrants.IsNull() ? fallbackGrants : agent.ToolGrants;
    // A trial run whose result is used only for comparison, hence the agent's own timestamp. It
    // takes the same fallback as held, so both sides start from the same grants. While another
    // project remains, nothing is lost.
    const auto after = WithProject(agent, projectId, false, agent.UpdatedUtc, fallbackGrants, contributed);
    std::vector<std::string> lost;
    for (const auto& name : held)
        if (!Lists(after.ToolGrants, name)) lost.push_back(name);
    return Names(std::move(lost));
}

std::string AgentDuplicate::BaseName(std::string_view name) {
    return vt::text::Trim(CopySuffix().Replace(vt::text::Trim(name), ""));
}

std::string AgentDuplicate::CopyName(std::string_view name, const std::vector<std::string>& namesInUse) {
    // Candidates are compared without regard to case or outer spaces, so "reviewer (COPY) "
    // already occupies "Reviewer (copy)".
    auto inUse = [&](const std::string& candidate) {
        return std::ranges::any_of(namesInUse, [&](const std::string& used) {
            return vt::text::EqualsIgnoreCase(vt::text::Trim(used), candidate);
        });
    };
    // Starting from the base name keeps marks from piling up: copying "Reviewer (copy)" while that
    // name is in use gives "Reviewer (copy 2)".
    std::string stem = BaseName(name);
    // A name that is nothing but a mark, such as "(copy)", has an empty base, so the trimmed name
    // itself serves; a blank name becomes "Agent".
    if (stem.empty()) stem = vt::text::Trim(name);
    if (stem.empty()) stem = "Agent";
    std::string candidate = stem + " (copy)";
    for (int32_t n = 2; inUse(candidate); ++n)
        candidate = stem + " (copy " + std::to_string(n) + ")";
    return candidate;
}

ChatAgentData AgentDuplicate::Of(const ChatAgentData& source, const std::vector<std::string>& namesInUse,
                                 std::string newId, vt::DateTime now,
                                 const Vantrel::Chat::Grants& contributed) {
    // Whatever is not set below carries over from the source, including its projects, so the
    // grants are judged under the same scope.
    auto copy = source;
    copy.Id = std::move(newId);
    copy.Name = CopyName(source.Name, namesInUse);
    copy.CreatedUtc = now;
    copy.UpdatedUtc = now;
    // A null list stays null, so the copy goes on without a grant list of its own just as its
    // source does.
    if (!copy.ToolGrants.IsNull())
        copy.ToolGrants = AgentScope::PermittedKeepingUnoffered(copy, copy.ToolGrants, contributed);
    return copy;
}

} // namespace Vantrel::Chat::Storage

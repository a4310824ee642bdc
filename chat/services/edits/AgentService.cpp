/*
 * Turns an agent draft into a record, and writes agents and project defaults to the store before
 * the mirror hears of them. Prepare only builds the record and saves nothing; CommitAsync persists
 * one. The edits of stored records read the current list, copy the entry found, stamp UpdatedUtc,
 * save and sync. An unknown id gives an empty result before any write, and a store call that
 * throws leaves the mirror uncalled.
 */
#include "Chat/Runtime/Application/AgentService.h"

#include "Chat/Data/Storage/AgentScope.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;
using Vantrel::Chat::ChatToolPolicy;
using Vantrel::Chat::Grants;
using Vantrel::Chat::Names;

namespace {

bool Holds(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

AgentService::AgentService(std::shared_ptr<IChatStore> store, std::shared_ptr<IZozirSync> sync, Clock clock)
    : m_parts(std::move(store), std::move(sync), std::move(clock)) {}

// A blank name is the one refusal here, and it comes back as Error with no agent rather than as an
// exception. An existing agent is copied first, so fields not assigned below, such as Id and
// Enabled, keep their stored values.
AgentPrepareResult AgentService::Prepare(const AgentDraft& draft,
                                         const std::optional<ChatAgentData>& existing) const {
    if (vt::text::IsNullOrWhiteSpace(draft.Name))
        return {.Error = std::string("Give the agent a name before saving."), .Agent = std::nullopt};
    const auto now = m_parts.Now();
    const Grants contributed = draft.Contributed();

    // The names known now are the built-in catalogue plus what the draft contributes. They go to
    // KeepUnoffered with the earlier grants, because the ticks alone say nothing about a granted
    // tool that is not listed now.
    std::vector<std::string> known;
    for (const auto& grant : ChatToolPolicy::Catalog())
        known.push_back(grant.Name);
    for (const auto& grant : contributed)
        known.push_back(grant.Name);
    const Names knownNames(known);
    const Names previous = existing ? existing->ToolGrants : Names();
    const Names grants = ChatToolPolicy::KeepUnoffered(draft.TickedGrants, knownNames, previous);
    // With three known names and exactly those three granted, this is true and the list is stored
    // as null below. A fourth grant outside the known names makes the sizes differ, so the
    // explicit list stays.
    const bool holdsEvery = grants.size() == knownNames.size() &&
                            std::all_of(knownNames.begin(), knownNames.end(),
                                        [&](const std::string& n) { return Holds(grants, n); });

    ChatAgentData agent = existing ? *existing : ChatAgentData::Create(NewChatId(), "", now);
    agent.Name = vt::text::Trim(draft.Name);
    agent.Instructions = draft.Instructions;
    agent.Model = vt::text::Trim(draft.Model);
    agent.SolutionTools = draft.SolutionTools;
    agent.FolderTools = draft.FolderTools;
    agent.ToolGrants = holdsEvery ? Names() : grants;
    // A null tick list means the draft has no answer about modules, so the stored choice is kept.
    // An empty list is an answer and goes through KeepUnoffered like any other.
    if (!draft.TickedModuleIds.IsNull()) {
        const Names offered = draft.OfferedModuleIds.IsNull() ? Names::Empty() : draft.OfferedModuleIds;
        agent.ModuleTools = ChatToolPolicy::KeepUnoffered(draft.TickedModuleIds, offered,
                                                          existing ? existing->ModuleTools : Names());
    } else {
        agent.ModuleTools = existing ? existing->ModuleTools : Names();
    }
    agent.ProjectIds = draft.TickedProjectIds;
    agent.RunnerId = draft.RunnerId;
    agent.SkillIds = draft.TickedSkillIds.IsNull() ? Names::Empty() : draft.TickedSkillIds;
    agent.UpdatedUtc = now;

    // Runs last because AgentScope is given the whole agent, whose tool switches, modules and
    // projects must already hold the new values. An explicit list is narrowed as it stands. A null
    // list becomes an explicit one, built from the default-enabled tools, only when the agent has
    // no projects; with projects it stays null.
    if (!agent.ToolGrants.IsNull())
        agent.ToolGrants = AgentScope::PermittedKeepingUnoffered(agent, agent.ToolGrants, contributed);
    else if (agent.ProjectIds.empty())
        agent.ToolGrants =
            AgentScope::Permitted(agent, ChatToolPolicy::DefaultEnabledWith(contributed), contributed);
    return {.Error = std::nullopt, .Agent = std::move(agent)};
}

// If the sync throws, the agent is already saved locally and the exception still reaches the
// caller.
vt::Task<> AgentService::CommitAsync(ChatAgentData agent, vt::CancellationToken cancellation) {
    co_await m_parts.Store->SaveAgentAsync(std::move(agent), cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
}

// The local record goes first, then the mirror's copy by id, then the general sync. A failure at
// one step skips the later ones.
vt::Task<> AgentService::DeleteAsync(std::string agentId, vt::CancellationToken cancellation) {
    co_await m_parts.Store->DeleteAgentAsync(agentId, cancellation);
    co_await m_parts.Sync->DeleteAgentRemoteAsync(agentId, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
}

vt::Task<std::optional<ChatAgentData>> AgentService::SetEnabledAsync(std::string agentId, bool enabled,
                                                                     vt::CancellationToken cancellation) {
    const auto agents = co_await m_parts.Store->ListAgentsAsync(cancellation);
    const auto found = std::find_if(agents.begin(), agents.end(),
                                    [&](const ChatAgentData& agent) { return agent.Id == agentId; });
    if (found == agents.end()) co_return std::nullopt;
    // Already in the wanted state: returning here avoids a write and a sync, and leaves UpdatedUtc
    // alone.
    if (found->Enabled == enabled) co_return *found;
    ChatAgentData changed = *found;
    changed.Enabled = enabled;
    changed.UpdatedUtc = m_parts.Now();
    co_await CommitAsync(changed, cancellation);
    co_return changed;
}

// Copies the source as the caller passes it, without reading the store, so the names already taken
// must come from the caller too. A null contributed list is replaced by an empty one before
// AgentDuplicate sees it.
vt::Task<ChatAgentData> AgentService::DuplicateAsync(ChatAgentData source,
                                                     std::vector<std::string> existingNames,
                                                     Grants contributed, vt::CancellationToken cancellation) {
    ChatAgentData copy = AgentDuplicate::Of(source, existingNames, NewChatId(), m_parts.Now(),
                                            contributed.IsNull() ? Grants::Empty() : contributed);
    co_await m_parts.Store->SaveAgentAsync(copy, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return copy;
}

vt::Task<std::optional<ChatProjectData>>
AgentService::SetDefaultAgentAsync(std::string projectId, std::string agentId, bool makeDefault,
                                   vt::CancellationToken cancellation) {
    const auto projects = co_await m_parts.Store->ListProjectsAsync(cancellation);
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const ChatProjectData& project) { return project.Id == projectId; });
    if (found == projects.end()) co_return std::nullopt;
    // Clearing only affects the agent that is the default now. With A as default, clearing A
    // leaves next empty, while clearing B puts A back in next, and the comparison below then
    // returns without writing. Making B the default replaces A.
    std::optional<std::string> next;
    if (makeDefault)
        next = agentId;
    else if (found->DefaultAgentId != agentId)
        next = found->DefaultAgentId;
    if (next == found->DefaultAgentId) co_return *found;
    ChatProjectData changed = *found;
    changed.DefaultAgentId = next;
    changed.UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveProjectAsync(changed, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return changed;
}

} // namespace Vantrel::Chat::Application

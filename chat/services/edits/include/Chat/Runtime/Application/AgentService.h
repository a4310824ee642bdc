#pragma once

// Turns the agent editor's values into a stored agent, and deletes, enables, duplicates agents and makes
// one a project's default. Every write goes to the chat store first and is then mirrored: a full pass,
// except the delete, which first asks for a best-effort remote delete. A missing record is an ordinary
// answer (nothing); only store failures fail a task.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

struct AgentDraft {
    std::string Name;
    std::string Instructions;
    // Empty means the account's default.
    std::string Model;
    bool SolutionTools = false;
    bool FolderTools = false;
    Vantrel::Chat::Names TickedGrants = Vantrel::Chat::Names::Empty();
    Vantrel::Chat::Names TickedProjectIds = Vantrel::Chat::Names::Empty();
    std::optional<std::string> RunnerId;
    Vantrel::Chat::Names TickedSkillIds;
    // The module-contributed grants the editor knew.
    Vantrel::Chat::Grants ContributedGrants;
    Vantrel::Chat::Names OfferedModuleIds;
    // Absent when the editor showed no module tool group.
    Vantrel::Chat::Names TickedModuleIds;

    Vantrel::Chat::Grants Contributed() const {
        return ContributedGrants.IsNull() ? Vantrel::Chat::Grants::Empty() : ContributedGrants;
    }
};
VT_RECORD(AgentDraft, "Vantrel.Chat.Application.AgentDraft",
          (Name, Instructions, Model, SolutionTools, FolderTools, TickedGrants, TickedProjectIds, RunnerId,
           TickedSkillIds, ContributedGrants, OfferedModuleIds, TickedModuleIds),
          ())

// Exactly one of the two is present.
struct AgentPrepareResult {
    std::optional<std::string> Error;
    std::optional<Vantrel::Chat::Storage::ChatAgentData> Agent;
};
VT_RECORD(AgentPrepareResult, "Vantrel.Chat.Application.AgentPrepareResult", (Error, Agent), ())

class AgentService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.AgentService";

    AgentService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, std::shared_ptr<IZozirSync> sync,
                 Clock clock);

    // Synchronous; touches no store.
    AgentPrepareResult Prepare(const AgentDraft& draft,
                               const std::optional<Vantrel::Chat::Storage::ChatAgentData>& existing) const;
    vt::Task<> CommitAsync(Vantrel::Chat::Storage::ChatAgentData agent,
                           vt::CancellationToken cancellation = {});
    vt::Task<> DeleteAsync(std::string agentId, vt::CancellationToken cancellation = {});
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatAgentData>>
    SetEnabledAsync(std::string agentId, bool enabled, vt::CancellationToken cancellation = {});
    vt::Task<Vantrel::Chat::Storage::ChatAgentData>
    DuplicateAsync(Vantrel::Chat::Storage::ChatAgentData source, std::vector<std::string> existingNames,
                   Vantrel::Chat::Grants contributed, vt::CancellationToken cancellation = {});
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatProjectData>>
    SetDefaultAgentAsync(std::string projectId, std::string agentId, bool makeDefault,
                         vt::CancellationToken cancellation = {});

private:
    MirroredStore m_parts;
};

} // namespace Vantrel::Chat::Application

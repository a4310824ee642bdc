#pragma once

// An agent: a named set of instructions with a model, the tools it may use and the projects it belongs
// to. An agent of no project is global and may hold read-only grants only (AgentScope).

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

struct ChatAgentData {
    std::string Id;
    std::string Name;
    std::string Instructions;
    // Empty when none is chosen.
    std::string Model;
    bool SolutionTools = false;
    bool FolderTools = false;
    vt::DateTime CreatedUtc;
    // Decides synchronisation: the later copy wins.
    vt::DateTime UpdatedUtc;
    // Absent: the agent holds every grant the workspace enables.
    vt::ReadOnlyList<std::string> ToolGrants;
    // Empty (or absent) means global.
    vt::ReadOnlyList<std::string> ProjectIds = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> SkillIds;
    vt::ReadOnlyList<std::string> ModuleTools;
    // A disabled agent is never offered.
    bool Enabled = true;
    std::optional<std::string> RunnerId;

    static ChatAgentData Create(std::string id, std::string name, vt::DateTime now);
};
VT_RECORD(ChatAgentData, "Vantrel.Chat.Storage.ChatAgentData",
          (Id, Name, Instructions, Model, SolutionTools, FolderTools, CreatedUtc, UpdatedUtc, ToolGrants,
           ProjectIds, SkillIds, ModuleTools, Enabled, RunnerId),
          ())

// What to tell the user before an agent is deleted.
struct AgentDeleteFacts {
    std::string Lead;
    vt::ReadOnlyList<std::string> Lines;
};
VT_RECORD(AgentDeleteFacts, "Vantrel.Chat.Storage.AgentDeleteFacts", (Lead, Lines), ())

} // namespace Vantrel::Chat::Storage

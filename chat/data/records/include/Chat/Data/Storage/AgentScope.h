#pragma once

// Which agents are offered in a project, and which tool grants an agent may hold: an agent of no
// project is global (offered everywhere) and holds read-only grants only; one of a project may hold any.

#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Storage/ChatAgentData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Storage {

class AgentScope final {
public:
    AgentScope() = delete;
    using Names = Vantrel::Chat::Names;
    using Grants = Vantrel::Chat::Grants;

    static bool VisibleIn(const ChatAgentData& agent, const std::optional<std::string>& projectId);
    static vt::ReadOnlyList<ChatAgentData> OfferedIn(const std::vector<ChatAgentData>& agents,
                                                     const std::optional<std::string>& projectId);
    static bool MayHold(const ChatAgentData& agent, std::string_view grant, const Grants& contributed);
    static Names Permitted(const ChatAgentData& agent, const Names& grants, const Grants& contributed);
    // As Permitted, but a name no grant offers is always kept (a grant no screen shows is never lost).
    static Names PermittedKeepingUnoffered(const ChatAgentData& agent, const Names& grants,
                                           const Grants& contributed);
    static Names MountedGrants(const ChatAgentData* agent, const Names& enabled, const Grants& contributed);
    // The agent with the project ticked (appended at the end) or unticked, its grants refiltered.
    static ChatAgentData WithProject(const ChatAgentData& agent, const std::string& projectId, bool ticked,
                                     vt::DateTime now, const Names& fallbackGrants,
                                     const Grants& contributed);
    static Names GrantsLostByUnticking(const ChatAgentData& agent, const std::string& projectId,
                                       const Names& fallbackGrants, const Grants& contributed);
};

// What a copy of an agent keeps and how it is named: "Scout (copy)", then "Scout (copy 2)".
class AgentDuplicate final {
public:
    AgentDuplicate() = delete;
    static std::string BaseName(std::string_view name);
    static std::string CopyName(std::string_view name, const std::vector<std::string>& namesInUse);
    static ChatAgentData Of(const ChatAgentData& source, const std::vector<std::string>& namesInUse,
                            std::string newId, vt::DateTime now, const Vantrel::Chat::Grants& contributed);
};

} // namespace Vantrel::Chat::Storage

#pragma once

// The sentences that tell the user, before an agent is deleted, what the deletion does; and how the
// system prompt of a turn is put together from the workspace, the project and the agent.

#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatSessionData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Storage {

class AgentDeleteConsequences final {
public:
    AgentDeleteConsequences() = delete;
    static AgentDeleteFacts For(std::string_view agentId, const std::vector<ChatSessionHeader>& sessions,
                                const std::vector<ChatProjectData>& projects);
    // "A", "A and B", "A, B and C".
    static std::string Join(const std::vector<std::string>& names);
};

class SystemPromptComposition final {
public:
    SystemPromptComposition() = delete;
    // The parts that are not blank, in this order, separated by a blank line.
    static std::string Compose(const std::optional<std::string>& systemPrompt,
                               const std::optional<std::string>& projectMemory,
                               const std::optional<std::string>& instructions);
};

} // namespace Vantrel::Chat::Storage

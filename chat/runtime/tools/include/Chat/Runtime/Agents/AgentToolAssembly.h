#pragma once

// Gathers the tools that modules contribute into one catalogue (one name, one tool, one grant row) and
// computes the tools one agent actually gets from the grants in force, its projects and its own grants.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/IAgentToolCatalog.h"
#include "Chat/Runtime/Agents/IAgentToolSource.h"
#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Storage/ChatAgentData.h"

#include <memory>
#include <vector>

namespace Vantrel::Chat {

class AgentToolAssembly : public IAgentToolCatalog {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.AgentToolAssembly";

    // Throws InvalidOperationException when two tools share a name or a module tool takes a built-in
    // grant's name.
    explicit AgentToolAssembly(std::vector<std::shared_ptr<IAgentToolSource>> sources);

    const std::vector<std::shared_ptr<IAgentToolSource>>& Sources() const { return m_sources; }
    const Grants& ContributedGrants() const override { return m_grants; }
    const vt::ReadOnlyList<ChatToolModule>& Modules() const override { return m_modules; }

    // The built-in tools in their order, then the module tools the agent lists, each kept when no grant
    // governs it or its grant is mounted. Without an agent every available module takes part.
    std::vector<AgentTool> Assemble(const Storage::ChatAgentData* agent, const Names& enabledGrants,
                                    const std::vector<AgentTool>& builtIn) const;

private:
    std::vector<std::shared_ptr<IAgentToolSource>> m_sources;
    Grants m_grants;
    vt::ReadOnlyList<ChatToolModule> m_modules;
};

} // namespace Vantrel::Chat

#pragma once

// The tools an agent may get besides the modules': the solution server's, the linked folders', the
// attached documents', the documentation search and the visual test harness's, in that order. The
// agent's SolutionTools flag admits the solution server and the harness, its FolderTools flag the
// folders and documents; without an agent every toolset present takes part. The list goes to the tool
// assembly, which keeps what the grants in force allow.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/DocumentToolset.h"
#include "Chat/Runtime/Agents/FolderToolset.h"
#include "Chat/Runtime/Agents/SimToolset.h"
#include "Chat/Runtime/Agents/SolutionToolset.h"
#include "Chat/Data/Storage/ChatAgentData.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Chat {

struct BuiltInToolsets {
    std::shared_ptr<SolutionToolset> Solution;
    std::shared_ptr<FolderToolset> Folders;
    std::shared_ptr<DocumentToolset> Documents;
    std::optional<AgentTool> DocsSearch;
    std::shared_ptr<SimToolset> Sim;

    std::vector<AgentTool> For(const Storage::ChatAgentData* agent) const;
};

} // namespace Vantrel::Chat

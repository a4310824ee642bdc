/*
 * Collects the built-in tools an agent's switches allow, in a fixed order; without an agent both
 * switches count as on. Documents follow the folder switch, Sim the solution switch, and
 * DocsSearch needs only to be present.
 */
#include "Chat/Runtime/Agents/BuiltInToolsets.h"

namespace Vantrel::Chat {

std::vector<AgentTool> BuiltInToolsets::For(const Storage::ChatAgentData* agent) const {
    bool solution = !agent || agent->SolutionTools;
    bool folders = !agent || agent->FolderTools;
    std::vector<AgentTool> tools;
    auto add = [&](const std::vector<AgentTool>& some) {
        tools.insert(tools.end(), some.begin(), some.end());
    };
    if (solution && Solution) add(Solution->Tools());
    if (folders && Folders) add(Folders->Tools());
    if (folders && Documents) add(Documents->Tools());
    if (DocsSearch) tools.push_back(*DocsSearch);
    if (solution && Sim) add(Sim->Tools());
    return tools;
}

} // namespace Vantrel::Chat

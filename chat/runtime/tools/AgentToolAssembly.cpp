/*
 * Joins the tools of pluggable sources with the built-in ones and picks those an agent gets. The
 * constructor settles which sources take part and gathers their grants and modules. Assemble then
 * collects the tools of the modules the agent lists and filters them, together with the built-in
 * tools, against the mounted grants.
 */
#include "Chat/Runtime/Agents/AgentToolAssembly.h"

#include "Chat/Data/Storage/AgentScope.h"

#include "vt/exception.h"

#include <algorithm>
#include <set>

namespace Vantrel::Chat {

AgentToolAssembly::AgentToolAssembly(std::vector<std::shared_ptr<IAgentToolSource>> sources) {
    // Seeded with the built-in names, so one set catches a clash with the catalog, between two
    // sources and within one source.
    std::set<std::string> taken;
    for (const auto& grant : ChatToolPolicy::Catalog())
        taken.insert(grant.Name);
    std::vector<ChatToolGrant> grants;
    std::vector<ChatToolModule> modules;
    for (auto& source : sources) {
        if (!source) throw vt::ArgumentNullException("sources");
        // Availability is asked once, here: a source that is not available now adds no grants,
        // reserves no names and stays out of every later Assemble.
        if (!source->Available()) continue;
        for (const auto& tool : source->Tools()) {
            if (!taken.insert(tool.Name).second)
                throw vt::InvalidOperationException(
                    "Tool name '" + tool.Name + "' (module '" + source->ModuleId() +
                    "') is already taken — by another source or by the built-in "
                    "catalog. One name, one tool, one grant row.");
            grants.push_back({tool.Name, tool.Risk, tool.DefaultEnabled, false, source->ModuleId(),
                              tool.ApprovalQuestion});
        }
        modules.push_back({source->ModuleId(), source->Scope()});
        // The source is moved from, so this has to follow the last use of it in the loop.
        m_sources.push_back(std::move(source));
    }
    m_grants = Grants(std::move(grants));
    m_modules = vt::ReadOnlyList<ChatToolModule>(std::move(modules));
}

std::vector<AgentTool> AgentToolAssembly::Assemble(const Storage::ChatAgentData* agent,
                                                   const Names& enabledGrants,
                                                   const std::vector<AgentTool>& builtIn) const {
    std::vector<AgentTool> moduleTools;
    for (const auto& source : m_sources) {
        // No agent means every module; an agent whose ModuleTools is null or lacks the module's id
        // gets none of its tools.
        bool listed = !agent || (!agent->ModuleTools.IsNull() &&
                                 std::find(agent->ModuleTools.begin(), agent->ModuleTools.end(),
                                           source->ModuleId()) != agent->ModuleTools.end());
        if (!listed) continue;
        // The descriptors are read anew on each call, while the grants date from construction, so
        // a source has to keep its tool names the same.
        for (const auto& descriptor : source->Tools())
            moduleTools.push_back({descriptor.Name, descriptor.Description, descriptor.Implementation,
                                   descriptor.ApprovalQuestion, descriptor.Risk, descriptor.Destructive});
    }
    Names mounted = Storage::AgentScope::MountedGrants(agent, enabledGrants, m_grants);
    std::vector<AgentTool> tools;
    auto keep = [&](const AgentTool& tool) {
        if (!ChatToolPolicy::Mounts(tool.Name, mounted, m_grants)) return;
        tools.push_back(tool);
        // A built-in tool carries its grant's risk, so its approvals can be settled on it.
        if (tools.back().Risk.empty())
            if (const ChatToolGrant* grant = ChatToolPolicy::Find(tool.Name, m_grants))
                tools.back().Risk = grant->Risk;
    };
    // Built-in tools come first in the result, whatever order the modules have.
    for (const auto& tool : builtIn)
        keep(tool);
    for (const auto& tool : moduleTools)
        keep(tool);
    return tools;
}

} // namespace Vantrel::Chat

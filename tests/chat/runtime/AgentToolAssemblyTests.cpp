/*
 * Checks how AgentToolAssembly merges tools from several sources and then narrows them to what one
 * agent may use. FakeSource plays a module with a fixed tool list, and small builders make the
 * descriptors, built-in tools and agents. One test covers construction, which throws when a tool
 * name is taken twice. The other builds one assembly from an available and an unavailable module,
 * then calls Assemble with different agents and compares the names and their order.
 */
#include "Chat/Runtime/Agents/AgentToolAssembly.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat {
namespace {

// Everything is fixed at construction. Tools() hands out a reference to the member, so it is valid
// only while the source lives; the tests hold their sources in shared pointers.
class FakeSource : public IAgentToolSource {
public:
    FakeSource(std::string moduleId, std::vector<AgentToolDescriptor> tools, bool available = true)
        : m_moduleId(std::move(moduleId)), m_tools(std::move(tools)), m_available(available) {}
    std::string ModuleId() const override { return m_moduleId; }
    std::string Scope() const override { return m_moduleId + " data"; }
    bool Available() const override { return m_available; }
    const std::vector<AgentToolDescriptor>& Tools() const override { return m_tools; }

private:
    std::string m_moduleId;
    std::vector<AgentToolDescriptor> m_tools;
    bool m_available;
};

AgentToolDescriptor Descriptor(std::string name, std::string risk, bool defaultEnabled = true) {
    return {std::move(name),
            "does things",
            std::move(risk),
            nullptr,
            risk == "read-only" ? std::nullopt : std::optional<std::string>("Change it — allow it?"),
            defaultEnabled};
}

// Only the name is set, so a risk seen on a built-in tool after Assemble was put there by the
// assembly.
AgentTool BuiltIn(std::string name) {
    AgentTool tool;
    tool.Name = std::move(name);
    return tool;
}

std::vector<std::string> NamesOf(const std::vector<AgentTool>& tools) {
    std::vector<std::string> names;
    for (const auto& tool : tools)
        names.push_back(tool.Name);
    return names;
}

// An empty project list makes the agent app-wide; one id is enough to tie it to a project.
Storage::ChatAgentData AgentWith(std::vector<std::string> modules, std::vector<std::string> grants,
                                 std::vector<std::string> projects) {
    Storage::ChatAgentData agent;
    agent.ModuleTools = vt::ReadOnlyList<std::string>(std::move(modules));
    agent.ToolGrants = vt::ReadOnlyList<std::string>(std::move(grants));
    agent.ProjectIds = vt::ReadOnlyList<std::string>(std::move(projects));
    return agent;
}

TEST(AgentToolAssemblyTest, DuplicateNamesFailTheConstruction) {
    auto accounting =
        std::make_shared<FakeSource>("accounting", std::vector{Descriptor("list_invoices", "read-only")});
    // Same name, different risk: the clash is on the name alone. The sources are passed in order,
    // so the message names the second one.
    auto comms =
        std::make_shared<FakeSource>("communications", std::vector{Descriptor("list_invoices", "rw")});
    try {
        AgentToolAssembly assembly({accounting, comms});
        FAIL() << "built";
    } catch (const vt::InvalidOperationException& refusal) {
        EXPECT_EQ(
            std::string(refusal.what()),
            "Tool name 'list_invoices' (module 'communications') is already taken — by another source or by "
            "the built-in catalog. One name, one tool, one grant row.");
    }
    // No built-in tool is passed in here, so the constructor has to know the built-in names by
    // itself.
    auto shadow = std::make_shared<FakeSource>("files", std::vector{Descriptor("read_file", "read-only")});
    EXPECT_THROW(AgentToolAssembly({shadow}), vt::InvalidOperationException);
}

TEST(AgentToolAssemblyTest, GrantsModulesAndOneAgentsTools) {
    auto accounting =
        std::make_shared<FakeSource>("accounting", std::vector{Descriptor("list_invoices", "read-only"),
                                                               Descriptor("void_invoice", "rw")});
    // "watch" is missing below from the grants, which count 2 instead of 3, and its module is
    // missing from the modules, which count 1.
    auto hidden =
        std::make_shared<FakeSource>("monitor", std::vector{Descriptor("watch", "read-only")}, false);
    AgentToolAssembly assembly({accounting, hidden});
    // The chat screens read the rows through the catalogue.
    const IAgentToolCatalog& catalog = assembly;
    ASSERT_EQ(catalog.ContributedGrants().size(), 2u);
    EXPECT_EQ(assembly.ContributedGrants()[1].ModuleId, std::string("accounting"));
    EXPECT_EQ(assembly.ContributedGrants()[1].ApprovalQuestion, std::string("Change it — allow it?"));
    ASSERT_EQ(catalog.Modules().size(), 1u);

    std::vector<AgentTool> builtIn{BuiltIn("read_file"), BuiltIn("search_docs"), BuiltIn("run_shell")};
    // No agent: every available module, limited by the default-enabled grants.
    auto tools = assembly.Assemble(nullptr, Names(), builtIn);
    // run_shell is passed in but does not come back. The built-in tools keep their order and the
    // module's tools follow them.
    EXPECT_EQ(NamesOf(tools),
              (std::vector<std::string>{"read_file", "search_docs", "list_invoices", "void_invoice"}));
    // A built-in tool takes its grant's risk, so its approvals can be decided on it.
    EXPECT_EQ(tools[0].Risk, "read-only");
    EXPECT_EQ(tools[3].ApprovalQuestion, std::string("Change it — allow it?"));

    // An app-wide agent cannot hold a "rw" module tool; the same agent in a project can.
    auto global = AgentWith({"accounting"}, {"list_invoices", "void_invoice"}, {});
    // read_file drops out because this agent's grants do not name it, while search_docs stays
    // without being named. void_invoice is granted, but the agent has no project.
    EXPECT_EQ(NamesOf(assembly.Assemble(&global, Names(), builtIn)),
              (std::vector<std::string>{"search_docs", "list_invoices"}));
    auto inProject = AgentWith({"accounting"}, {"list_invoices", "void_invoice"}, {"p1"});
    EXPECT_EQ(NamesOf(assembly.Assemble(&inProject, Names(), builtIn)),
              (std::vector<std::string>{"search_docs", "list_invoices", "void_invoice"}));
    // An agent without a module list gets no module tools.
    Storage::ChatAgentData plain;
    // No grant list was set either, and read_file is back, so an unset list does not act like a
    // list that leaves read_file out.
    EXPECT_EQ(NamesOf(assembly.Assemble(&plain, Names(), builtIn)),
              (std::vector<std::string>{"read_file", "search_docs"}));
}

} // namespace
} // namespace Vantrel::Chat

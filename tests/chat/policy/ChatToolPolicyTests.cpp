#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Storage/AgentDeleteConsequences.h"
#include "Chat/Data/Storage/AgentScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;

std::vector<std::string> V(const Names& names) {
    return names.Vector();
}

const Grants& Contributed() {
    static const Grants grants{
        ChatToolGrant{
            .Name = "list_invoices", .Risk = "read-only", .DefaultEnabled = true, .ModuleId = "accounting"},
        ChatToolGrant{.Name = "void_invoice",
                      .Risk = "rw",
                      .DefaultEnabled = false,
                      .ModuleId = "accounting",
                      .ApprovalQuestion = "Void the invoice — allow void_invoice?"}};
    return grants;
}

ChatAgentData Agent(std::vector<std::string> projects, Names grants = {}) {
    auto agent = ChatAgentData::Create("a1", "Scout", vt::DateTime(2026, 1, 1, vt::DateTimeKind::Utc));
    agent.ProjectIds = Names(std::move(projects));
    agent.ToolGrants = std::move(grants);
    return agent;
}

TEST(ChatToolPolicy, EffectiveGrants) {
    const std::vector<std::string> defaults{"read_file", "list_files", "write_file", "render_form"};
    EXPECT_EQ(V(ChatToolPolicy::DefaultEnabled()), defaults);
    EXPECT_EQ(V(ChatToolPolicy::Effective(Names(), Names(), Grants::Empty())), defaults);
    EXPECT_TRUE(ChatToolPolicy::Effective(Names::Empty(), Names(), Grants::Empty()).empty())
        << "switched all off";
    EXPECT_EQ(V(ChatToolPolicy::Effective(Names{"run_shell", "nope"}, Names(), Grants::Empty())),
              std::vector<std::string>{"run_shell"});
    EXPECT_TRUE(
        ChatToolPolicy::Effective(Names{"run_shell", "nope"}, Names{"read_file"}, Grants::Empty()).empty());
    auto withModules = defaults;
    withModules.push_back("list_invoices");
    EXPECT_EQ(V(ChatToolPolicy::Effective(Names(), Names(), Contributed())), withModules);
    EXPECT_EQ(V(ChatToolPolicy::Effective(Names{"void_invoice"}, Names(), Contributed())),
              std::vector<std::string>{"void_invoice"});
}

TEST(ChatToolPolicy, MountsReadOnlyAndKeepUnoffered) {
    EXPECT_TRUE(ChatToolPolicy::Mounts("read_document", Names::Empty(), Grants::Empty()));
    EXPECT_FALSE(ChatToolPolicy::Mounts("run_shell", Names{"read_file"}, Grants::Empty()));
    EXPECT_TRUE(ChatToolPolicy::Mounts("run_shell", Names{"run_shell"}, Grants::Empty()));
    EXPECT_FALSE(ChatToolPolicy::Mounts("void_invoice", Names::Empty(), Contributed()));
    EXPECT_FALSE(ChatToolPolicy::IsReadOnly("write_file", Grants::Empty()));
    EXPECT_TRUE(ChatToolPolicy::IsReadOnly("render_form", Grants::Empty()));
    EXPECT_FALSE(ChatToolPolicy::IsReadOnly("unknown", Grants::Empty()));
    EXPECT_TRUE(ChatToolPolicy::IsReadOnly("list_invoices", Contributed()));
    EXPECT_EQ(ChatToolPolicy::Catalog()[2].Risk, "rw \u00b7 staged folders only");
    EXPECT_EQ(V(ChatToolPolicy::KeepUnoffered(Names{"a"}, Names{"a", "b"}, Names{"b", "c"})),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(V(ChatToolPolicy::KeepUnoffered(Names{"a", "a"}, Names{"a"}, Names())),
              std::vector<std::string>{"a"});
}

TEST(AgentScope, GlobalAgentsHoldReadOnlyGrantsOnly) {
    const auto global = Agent({});
    const auto scoped = Agent({"p1"});
    EXPECT_TRUE(AgentScope::VisibleIn(global, std::nullopt));
    EXPECT_FALSE(AgentScope::VisibleIn(scoped, std::nullopt));
    EXPECT_FALSE(AgentScope::VisibleIn(scoped, "p2"));
    EXPECT_TRUE(AgentScope::VisibleIn(scoped, "p1"));
    auto disabled = global;
    disabled.Enabled = false;
    EXPECT_EQ(AgentScope::OfferedIn({global, disabled, scoped}, "p1").size(), 2u);

    EXPECT_TRUE(AgentScope::MayHold(global, "read_file", Grants::Empty()));
    EXPECT_FALSE(AgentScope::MayHold(global, "run_shell", Grants::Empty()));
    EXPECT_TRUE(AgentScope::MayHold(scoped, "run_shell", Grants::Empty()));
    EXPECT_EQ(V(AgentScope::PermittedKeepingUnoffered(global, Names{"read_file", "run_shell", "custom"},
                                                      Grants::Empty())),
              (std::vector<std::string>{"read_file", "custom"}));
    EXPECT_EQ(V(AgentScope::MountedGrants(&global, Names{"read_file", "run_shell"}, Grants::Empty())),
              std::vector<std::string>{"read_file"});
}

TEST(AgentScope, UntickingTheLastProjectDropsWriteGrants) {
    const auto agent = Agent({"p1"}, Names{"run_shell", "read_file", "custom"});
    const auto now = vt::DateTime(2026, 2, 1, vt::DateTimeKind::Utc);
    const auto global = AgentScope::WithProject(agent, "p1", false, now, Names(), Grants::Empty());
    EXPECT_TRUE(global.ProjectIds.empty());
    EXPECT_EQ(global.UpdatedUtc, now);
    EXPECT_EQ(V(global.ToolGrants), (std::vector<std::string>{"read_file", "custom"}));
    EXPECT_EQ(V(AgentScope::GrantsLostByUnticking(agent, "p1", Names(), Grants::Empty())),
              std::vector<std::string>{"run_shell"});
    const auto moved =
        AgentScope::WithProject(Agent({"p1", "p2"}), "p1", true, now, Names{"read_file"}, Grants::Empty());
    EXPECT_EQ(V(moved.ProjectIds), (std::vector<std::string>{"p2", "p1"}));
    EXPECT_EQ(V(moved.ToolGrants), std::vector<std::string>{"read_file"})
        << "fallback grants when it had none";
}

TEST(AgentDuplicate, CopyNames) {
    EXPECT_EQ(AgentDuplicate::BaseName("Scout (Copy 12) "), "Scout");
    EXPECT_EQ(AgentDuplicate::BaseName("(copy)"), "");
    EXPECT_EQ(AgentDuplicate::CopyName("(copy)", {}), "(copy) (copy)");
    EXPECT_EQ(AgentDuplicate::CopyName("  ", {}), "Agent (copy)");
    EXPECT_EQ(AgentDuplicate::CopyName("Scout", {"scout (COPY)"}), "Scout (copy 2)");
    EXPECT_EQ(AgentDuplicate::CopyName("Scout (copy)", {"Scout (copy)", "Scout (copy 2)"}), "Scout (copy 3)");

    const auto source = Agent({}, Names{"read_file", "run_shell"});
    const auto now = vt::DateTime(2026, 3, 1, vt::DateTimeKind::Utc);
    const auto copy = AgentDuplicate::Of(source, {"Scout"}, "b2", now, Grants::Empty());
    EXPECT_EQ(copy.Id, "b2");
    EXPECT_EQ(copy.Name, "Scout (copy)");
    EXPECT_EQ(copy.CreatedUtc, now);
    EXPECT_EQ(V(copy.ToolGrants), std::vector<std::string>{"read_file"});
    EXPECT_TRUE(AgentDuplicate::Of(Agent({}), {}, "c3", now, Grants::Empty()).ToolGrants.IsNull());
}

TEST(AgentDeleteConsequences, NotesAndPrompt) {
    const std::vector<ChatSessionHeader> sessions{{.Id = "s1", .AgentIds = Names{"a1"}},
                                                  {.Id = "s2", .AgentIds = Names{"a2"}}};
    auto project = [](std::string name) {
        auto p = ChatProjectData::Create(name, name, vt::DateTime());
        p.DefaultAgentId = "a1";
        return p;
    };
    const auto facts = AgentDeleteConsequences::For("a1", sessions, {project("A"), project("B")});
    EXPECT_EQ(
        facts.Lead,
        "The agent record is deleted on this machine and a tombstone syncs, so it goes on the Zozir too.");
    ASSERT_EQ(facts.Lines.size(), 3u);
    EXPECT_EQ(facts.Lines[0],
              "At least 1 chat used it. Their transcripts are untouched \u2014 the agent is marked deleted "
              "and they fall back to the plain model on the next turn.");
    EXPECT_EQ(facts.Lines[1],
              "It is the default agent in A and B. Those projects' new chats start with no agent until you "
              "set another.");
    EXPECT_EQ(facts.Lines[2], "Its instructions and grants are not recoverable.");
    EXPECT_EQ(AgentDeleteConsequences::For("zz", {}, {}).Lines.size(), 2u);
    EXPECT_EQ(AgentDeleteConsequences::Join({"A", "B", "C"}), "A, B and C");
    EXPECT_EQ(SystemPromptComposition::Compose("", std::nullopt, "Be brief."), "Be brief.");
    EXPECT_EQ(SystemPromptComposition::Compose("Sys", " ", "Do"), "Sys\n\nDo");
}

} // namespace

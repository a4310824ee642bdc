/*
 * Checks the workflow validator by parsing small JSON documents and comparing the problems it
 * reports, in order. Doc assembles the JSON, and Codes parses and validates it and keeps just the
 * problem codes. An optional resolver answers whether agents, workflows and tools exist; without
 * one, references are not looked up. Separate tests cover the message texts with their node and
 * edge ids, and the rule for identifiers.
 */
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "Chat/Data/Workflows/WorkflowJson.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Vantrel::Workflows {
namespace {

// Answers from plain sets that a test may change between two validations, so the same JSON can be
// judged against different surroundings. It starts with one agent, one workflow and no enabled
// tools.
struct FakeReferences final : IWorkflowReferenceResolver {
    std::set<std::string> agents{"writer"};
    std::set<std::string> workflows{"other"};
    Vantrel::Chat::Names tools;
    // The set compares std::string keys and has no lookup by view, hence the temporary string.
    bool AgentExists(std::string_view id) const override { return agents.contains(std::string(id)); }
    bool WorkflowExists(std::string_view id) const override { return workflows.contains(std::string(id)); }
    Vantrel::Chat::Names EnabledTools() const override { return tools; }
};

// Keeps duplicates and order, so a comparison with an expected list also fails when a code is
// repeated or comes at another place. Warnings are listed together with errors.
std::vector<std::string> Codes(const std::string& json,
                               const IWorkflowReferenceResolver* references = nullptr) {
    std::vector<std::string> codes;
    for (const auto& problem : WorkflowValidator::Validate(WorkflowJson::Deserialize(json), references))
        codes.push_back(problem.Code);
    return codes;
}

// Steps a → … → out, so the cases below only add what they are about.
std::string Doc(const std::string& nodes, const std::string& edges, const std::string& start = "a",
                const std::string& inputs = "[]") {
    // Nodes and edges are pasted between the brackets as they are, so callers pass comma-separated
    // objects without the brackets; an empty string gives an empty list. The start is put in
    // quotes here, while inputs must be a complete JSON array.
    return R"({"start": ")" + start + R"(", "inputs": )" + inputs + R"(, "nodes": [)" + nodes +
           R"(], "edges": [)" + edges + "]}";
}

TEST(WorkflowValidatorTest, ProblemsComeInTheirOrder) {
    using Codes_ = std::vector<std::string>;
    // The agentId is filled in because a blank one would add WF016 to every row that uses this
    // node.
    const std::string agent = R"({"id": "a", "kind": "agent", "properties": {"agentId": "writer"}})";
    const std::string out = R"({"id": "out", "kind": "output"})";
    struct Case {
        const char* name;
        std::string json;
        // An empty list means that the document must give no problem at all, not even a warning.
        Codes_ expected;
    };
    // Some problems end validation early. Two nodes called a and an edge to "nowhere" give WF003
    // and WF006, and nothing is said about "out" being out of reach. An unknown kind does not stop
    // it: "Agent" with a capital gives WF005, and the later checks still add WF008 and WF009.
    // Order is not numeric either: in "settings" the broken formula of s gives WF011 after the
    // WF021 of w, a later node. In the approval row " Approve " and "approve" are the same answer,
    // so blanks and case do not count.
    const std::vector<Case> cases = {
        {"valid", Doc(agent + "," + out, R"({"id": "e", "from": "a", "to": "out"})"), {}},
        {"empty", R"({"start": "a", "edges": [{"id": "e", "from": "a", "to": "b"}]})", {"WF001"}},
        {"duplicate id and dangling edge stop early",
         Doc(agent + "," + agent + "," + out, R"({"id": "e", "from": "a", "to": "nowhere"})"),
         {"WF003", "WF006"}},
        {"unknown kind does not stop",
         Doc(agent + R"(, {"id": "z", "kind": "Agent"})", ""),
         {"WF005", "WF008", "WF009"}},
        {"bad id",
         Doc(agent + R"(, {"id": "1x", "kind": "output"})", R"({"id": "e", "from": "a", "to": "1x"})"),
         {"WF004"}},
        {"duplicate edge id",
         Doc(agent + "," + out,
             R"({"id": "e", "from": "a", "to": "out"}, {"id": "e", "from": "a", "to": "out", "when": "=1 = 1"})"),
         {"WF007"}},
        {"blank start",
         Doc(agent + "," + out, R"({"id": "e", "from": "a", "to": "out"})", " "),
         {"WF002", "WF009"}},
        {"routing start",
         Doc(R"({"id": "a", "kind": "condition"}, {"id": "out", "kind": "output"})",
             R"({"id": "e", "from": "a", "to": "out"})"),
         {"WF026", "WF051"}},
        {"output with a follower",
         Doc(agent + "," + out + R"(, {"id": "o2", "kind": "output"})",
             R"({"id": "e", "from": "a", "to": "out"}, {"id": "f", "from": "out", "to": "o2"})"),
         {"WF010"}},
        {"condition without default",
         Doc(agent + R"(, {"id": "c", "kind": "condition"},)" + out,
             R"({"id": "e", "from": "a", "to": "c"}, {"id": "f", "from": "c", "to": "out", "when": "=1 = 1"})"),
         {"WF012"}},
        {"approval with two approves",
         Doc(agent + R"(, {"id": "ok", "kind": "approval"},)" + out,
             R"({"id": "e", "from": "a", "to": "ok"}, {"id": "f", "from": "ok", "to": "out", "when": " Approve "},
                {"id": "g", "from": "ok", "to": "out", "when": "approve", "order": 1})"),
         {"WF023", "WF024"}},
        {"approve word elsewhere is a formula",
         Doc(agent + "," + out, R"({"id": "e", "from": "a", "to": "out", "when": "approve"})"),
         {"WF011"}},
        {"fan-out reaching two approvals",
         Doc(agent +
                 R"(, {"id": "f", "kind": "fanOut"}, {"id": "p", "kind": "approval"}, {"id": "q", "kind": "approval"},)" +
                 out,
             R"({"id": "e1", "from": "a", "to": "f"}, {"id": "e2", "from": "f", "to": "p"},
                {"id": "e3", "from": "p", "to": "q", "when": "approve"}, {"id": "e4", "from": "p", "to": "out", "when": "deny"},
                {"id": "e5", "from": "q", "to": "out", "when": "approve"}, {"id": "e6", "from": "q", "to": "out", "when": "deny", "order": 1})"),
         {"WF025"}},
        {"fan-in with one conditional input",
         Doc(agent + R"(, {"id": "m", "kind": "fanIn"},)" + out,
             R"({"id": "e", "from": "a", "to": "m", "when": "=1 = 1"}, {"id": "f", "from": "m", "to": "out"})"),
         {"WF014", "WF015"}},
        {"settings",
         Doc(R"({"id": "a", "kind": "agent"}, {"id": "t", "kind": "tool"}, {"id": "s", "kind": "setVariable", "properties": {"value": "=("}},
                            {"id": "w", "kind": "subWorkflow"},)" +
                 out,
             R"({"id": "e1", "from": "a", "to": "t"}, {"id": "e2", "from": "t", "to": "s"},
                            {"id": "e3", "from": "s", "to": "w"}, {"id": "e4", "from": "w", "to": "out"})"),
         {"WF016", "WF018", "WF020", "WF021", "WF011"}},
        {"self loop",
         Doc(agent + "," + out,
             R"({"id": "back", "from": "a", "to": "a", "when": "=1 = 2"}, {"id": "e", "from": "a", "to": "out"})"),
         {"WF050"}},
    };
    // The row's name is printed on a mismatch, and EXPECT lets the remaining rows run after one
    // has failed.
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.json), c.expected) << c.name;
}

TEST(WorkflowValidatorTest, MessagesAndIdsAreTheUsersSentences) {
    // One edge leads into "Merge", from a, which is too few for a fan-in. The edge "back" from m
    // to a closes the loop a, m, a. Its formula reads Local.n, with n declared as a number input,
    // and no formula error is expected.
    auto problems = WorkflowValidator::Validate(WorkflowJson::Deserialize(
        Doc(R"({"id": "a", "kind": "agent", "title": "Draft", "properties": {"agentId": "writer"}},
               {"id": "m", "kind": "fanIn", "title": "Merge"}, {"id": "out", "kind": "output"})",
            R"({"id": "e", "from": "a", "to": "m"}, {"id": "f", "from": "m", "to": "out"},
               {"id": "back", "from": "m", "to": "a", "when": "=Local.n > 1", "order": 1})",
            "a", R"([{"name": "n", "type": "number"}])")));
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(problems.size(), 2u);
    // Compares the complete problem, including that it names a node and no edge.
    EXPECT_EQ(problems[0], (WorkflowProblem{"WF014", WorkflowSeverity::Error,
                                            "'Merge' waits for branches to merge but only 1 connect to it.",
                                            "m", std::nullopt}));
    EXPECT_EQ(problems[1].Code, "WF050");
    EXPECT_EQ(problems[1].Severity, WorkflowSeverity::Warning);
    // The loop is reported at the node it returns to, together with the edge that closes it.
    EXPECT_EQ(problems[1].NodeId, std::optional<std::string>("a"));
    EXPECT_EQ(problems[1].EdgeId, std::optional<std::string>("back"));
    // Only the first 25 characters are compared, the length of "'Draft' is part of a loop", so the
    // rest of the sentence may change freely.
    EXPECT_EQ(problems[1].Message.substr(0, 25), "'Draft' is part of a loop");
    // The list holds an error and a warning; the count takes in the error alone.
    EXPECT_EQ(WorkflowValidator::ErrorCount(problems), 1);
}

TEST(WorkflowValidatorTest, ReferencesDecideExistenceAndEnabledTools) {
    // Every setting here is filled in, so any problem must come from looking the values up. The
    // nodes form one chain from a to out, which keeps the structural checks quiet.
    const std::string json = Doc(
        R"({"id": "a", "kind": "agent", "properties": {"agentId": "gone"}},
               {"id": "t", "kind": "tool", "properties": {"tool": "run_shell"}},
               {"id": "u", "kind": "tool", "properties": {"tool": "module_tool"}},
               {"id": "w", "kind": "subWorkflow", "properties": {"workflowId": "other"}}, {"id": "out", "kind": "output"})",
        R"({"id": "e1", "from": "a", "to": "t"}, {"id": "e2", "from": "t", "to": "u"}, {"id": "e3", "from": "u", "to": "w"},
               {"id": "e4", "from": "w", "to": "out"})");
    EXPECT_EQ(Codes(json), std::vector<std::string>{})
        << "without references only blank settings are checked";
    FakeReferences references;
    // The agent "gone" is unknown, which gives WF017, and run_shell gives WF019. The workflow
    // "other" is known and adds nothing.
    EXPECT_EQ(Codes(json, &references), (std::vector<std::string>{"WF017", "WF019"}))
        << "run_shell is not enabled by default; a tool no grant governs is always mounted";
    // Turns each answer round: the agent and the tool are now accepted, and the workflow that was
    // known no longer exists, which leaves WF021 alone.
    references.tools = Vantrel::Chat::Names(std::vector<std::string>{"run_shell"});
    references.agents.insert("gone");
    references.workflows.clear();
    EXPECT_EQ(Codes(json, &references), (std::vector<std::string>{"WF021"}));
}

TEST(WorkflowValidatorTest, IdentifiersStartWithALetterOrUnderscore) {
    EXPECT_TRUE(WorkflowValidator::IsIdentifier("_draft2"));
    // A letter outside ASCII must be accepted as the first character, so a plain a-to-z test would
    // not do.
    EXPECT_TRUE(WorkflowValidator::IsIdentifier("Étape"));
    EXPECT_FALSE(WorkflowValidator::IsIdentifier("2nd"));
    EXPECT_FALSE(WorkflowValidator::IsIdentifier("a-b"));
    // An empty name has no first character to judge and must be refused.
    EXPECT_FALSE(WorkflowValidator::IsIdentifier(""));
}

} // namespace
} // namespace Vantrel::Workflows

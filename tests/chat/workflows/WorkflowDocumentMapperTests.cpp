/*
 * Maps a stored workflow document to the graph a user edits and back again, and checks what
 * survives the trip. One sample is parsed and turned into a graph, the graph is changed in place,
 * and it is mapped back with the original document passed alongside. Edits accumulate on the same
 * graph, so later checks in the first test depend on the earlier ones. The second test covers the
 * one-way mappings to input fields and issues.
 */
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"

#include "Chat/Data/Workflows/WorkflowJson.h"

#include <gtest/gtest.h>

namespace Vantrel::Workflows::Ui {
namespace {

// Holds the awkward cases the tests rely on: a label of one space, an unknown kind, steps without
// a title, and an edge of order 3 with no orders 1 or 2 beside it. The tests address nodes and
// edges by index, so their order here matters.
const char* Sample = R"({"version": 2, "name": "Old name", "description": "Kept", "start": "a",
  "inputs": [{"name": "n", "label": " ", "type": "Number"}, {"name": "pick", "label": "Pick one", "type": "choice", "choices": ["x"]}],
  "nodes": [{"id": "a", "kind": "agent", "title": "Draft", "properties": {"agentId": "writer", "prompt": "Go"}, "x": 10.25, "y": -3},
            {"id": "t", "kind": "tool", "properties": {"tool": "read_file", "input": "notes"}},
            {"id": "q", "kind": "mystery", "properties": {"colour": "red"}},
            {"id": "o", "kind": "output"}],
  "edges": [{"id": "e1", "from": "a", "to": "t", "order": 3}, {"id": "e2", "from": "t", "to": "o", "when": "=1 = 1"},
            {"id": "e3", "from": "a", "to": "q"}]})";

TEST(WorkflowDocumentMapperTest, RoundTripKeepsWhatTheDocumentSays) {
    const WorkflowDocument document = WorkflowJson::Deserialize(Sample);
    WorkflowGraph graph = WorkflowDocumentMapper::ToGraph(document);
    ASSERT_EQ(graph.Nodes.size(), 4u);
    // Ports are numbered from 0 by edge order, so the highest order, 3, needs 3 + 1 = 4 ports even
    // though only two edges leave the step.
    EXPECT_EQ(graph.Nodes[0].OutPortCount, 4) << "order 3 makes four ports";
    // Detail shows the one main setting of a step's kind, which is agentId for an agent.
    EXPECT_EQ(graph.Nodes[0].Detail, "writer");
    EXPECT_TRUE(graph.Nodes[0].IsStart);
    // The unknown kind "mystery" is shown as an output step.
    EXPECT_EQ(graph.Nodes[2].Kind, WorkflowStepKind::Output);
    EXPECT_EQ(graph.Nodes[3].OutPortCount, 0);
    EXPECT_EQ(graph.Edges[0].From, (WorkflowPort{"a", WorkflowPortSide::Out, 3}));

    // The name comes from the argument, while the version, description and inputs must come back
    // as the original document has them.
    WorkflowDocument back = WorkflowDocumentMapper::ToDocument(graph, "New name", &document);
    EXPECT_EQ(back.Name, "New name");
    EXPECT_EQ(back.Version, 2);
    EXPECT_EQ(back.Description, "Kept");
    EXPECT_EQ(back.Start, "a");
    EXPECT_EQ(back.Inputs.size(), 2u);
    EXPECT_EQ(back.Nodes[0].Setting("prompt"), std::optional<std::string>("Go"));
    EXPECT_EQ(back.Nodes[0].X, 10.25);
    EXPECT_EQ(back.Nodes[2].Kind, "output");
    // Step q was "mystery" in the original and is now "output", so its "colour" is not carried
    // over.
    EXPECT_TRUE(back.Nodes[2].Properties.empty()) << "a changed kind brings no old settings";
    EXPECT_EQ(back.Edges[0].Order, 3);
    EXPECT_EQ(back.Edges[1].When, std::optional<std::string>("=1 = 1"));

    // Cleared details drop the main setting; other settings survive; a blank condition is none.
    graph.Nodes[1].Detail = " ";
    graph.Edges[1].Condition = "  ";
    // These two land at indexes 4 and 5. The id "new" has no counterpart in the original document,
    // so its detail "city" is the only source of a setting.
    graph.Nodes.push_back({.Id = "new", .Kind = WorkflowStepKind::SetVariable, .Detail = "city"});
    graph.Nodes.push_back({.Id = "second", .Kind = WorkflowStepKind::Output, .IsStart = true});
    back = WorkflowDocumentMapper::ToDocument(graph, "n", &document);
    // Blanking the detail of step t removes "tool", its main setting, but leaves "input" alone.
    EXPECT_EQ(back.Nodes[1].Setting("tool"), std::nullopt);
    EXPECT_EQ(back.Nodes[1].Setting("input"), std::optional<std::string>("notes"));
    EXPECT_EQ(back.Edges[1].When, std::nullopt);
    EXPECT_EQ(back.Nodes[4].Properties.size(), 1u);
    EXPECT_EQ(back.Start, "a") << "the first start in list order wins";

    // An output step's "Returns" is saved as the text it returns, and read back into the step.
    graph.Nodes[3].Detail = "Gate released";
    back = WorkflowDocumentMapper::ToDocument(graph, "n", &document);
    EXPECT_EQ(back.Nodes[3].Setting("value"), std::optional<std::string>("Gate released"));
    EXPECT_EQ(WorkflowDocumentMapper::ToGraph(back).Nodes[3].Detail, "Gate released");
    EXPECT_EQ(WorkflowDocumentMapper::SettingOf(WorkflowStepKind::Output), std::optional<std::string>("value"));
}

TEST(WorkflowDocumentMapperTest, InputFieldsAndIssues) {
    auto fields = WorkflowDocumentMapper::ToInputFields(WorkflowJson::Deserialize(Sample));
    ASSERT_EQ(fields.size(), 2u);
    // A label of white space counts as none, so the field shows the input's name instead.
    EXPECT_EQ(fields[0].Label, "n");
    EXPECT_EQ(fields[0].Kind, WorkflowInputKind::Number);
    EXPECT_EQ(fields[1].Kind, WorkflowInputKind::Choice);
    EXPECT_EQ(fields[1].Choices.Vector(), std::vector<std::string>{"x"});
    auto issues = WorkflowDocumentMapper::ToIssues(
        {{"WF050", WorkflowSeverity::Warning, "loop", std::string("a"), std::string("e1")}});
    // Compares the whole issue, so the code, the converted severity, the text and both ids must
    // each arrive in place.
    EXPECT_EQ(issues[0], (WorkflowIssue{"WF050", WorkflowIssueSeverity::Warning, "loop", std::string("a"),
                                        std::string("e1")}));
}

} // namespace
} // namespace Vantrel::Workflows::Ui

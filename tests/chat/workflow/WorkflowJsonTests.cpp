/*
 * Parses literal JSON into workflow documents, inspects the result and writes it back, so both
 * directions are pinned against each other. Reading is lenient about the letter case of member
 * names and about unknown members, but strict about shape, and its failures must carry a readable
 * sentence. Output is compared as text, so a change of indentation, member order or default
 * handling shows up as a failure. The last test leaves JSON behind and checks how a parsed
 * document answers questions about its edges.
 */
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Workflows {
namespace {

// Folds the two outcomes into one string: the exception's message when parsing throws
// vt::JsonException, or the word "read" when it succeeds. Another exception type passes through
// and fails the calling test.
std::string ReadFailure(const std::string& text) {
    try {
        WorkflowJson::Deserialize(text);
    } catch (const vt::JsonException& failure) {
        return failure.what();
    }
    return "read";
}

TEST(WorkflowJsonTest, FreshDocumentWritesTheSmallestForm) {
    // Compared character by character: the top-level strings and arrays are written even when
    // empty, with two-space indentation, no final newline and a version that starts at 1.
    EXPECT_EQ(WorkflowJson::Serialize(WorkflowDocument{}),
              "{\n  \"version\": 1,\n  \"name\": \"\",\n  \"description\": \"\",\n  \"start\": \"\",\n"
              "  \"inputs\": [],\n  \"nodes\": [],\n  \"edges\": []\n}");
}

TEST(WorkflowJsonTest, RoundTripKeepsEveryMemberAndDropsDefaults) {
    // Member names vary in case on purpose, "colour" is unknown to a step, and several values are
    // defaults or empty, so one text covers both lenient reading and what the writer leaves out.
    const std::string text = R"({"Version": 3, "NAME": "Triage", "description": "d", "start": "a",
      "inputs": [{"name": "count", "label": "How many", "type": "number", "required": true, "default": "2",
                  "choices": ["1", "2"]}],
      "nodes": [{"ID": "a", "KIND": "agent", "Title": "Draft", "properties": {"agentId": "x", "n": 5, "o": {"k": [1]}},
                 "x": 10.5, "y": 0, "colour": "red"},
                {"id": "b", "kind": "output", "title": ""}],
      "edges": [{"Id": "e1", "From": "a", "To": "b", "When": " ", "Order": 0}]})";
    WorkflowDocument document = WorkflowJson::Deserialize(text);
    EXPECT_EQ(document.Version, 3);
    EXPECT_EQ(document.Name, "Triage");
    ASSERT_EQ(document.Inputs.size(), 1u);
    EXPECT_EQ(document.Inputs[0].Label, std::optional<std::string>("How many"));
    EXPECT_TRUE(document.Inputs[0].Required);
    ASSERT_EQ(document.Nodes.size(), 2u);
    EXPECT_EQ(document.Nodes[0].Id, "a");
    EXPECT_EQ(document.Nodes[0].Kind, "agent");
    // The lookup ignores case: the key was stored as "agentId" and is asked for as "AGENTID".
    EXPECT_EQ(document.Nodes[0].Setting("AGENTID"), std::optional<std::string>("x"));
    EXPECT_EQ(document.Nodes[0].Setting("n"), std::nullopt) << "a number counts as unset";
    EXPECT_EQ(document.Nodes[0].X, 10.5);
    // Reading keeps an empty title apart from an absent one; the writer does not, as the check on
    // the written title below shows.
    EXPECT_EQ(document.Nodes[1].Title, std::optional<std::string>(""));

    const std::string written = WorkflowJson::Serialize(document);
    EXPECT_EQ(written.find("colour"), std::string::npos) << "unknown step members are dropped";
    // The number that Setting reports as unset is still held as JSON and must survive a save.
    EXPECT_NE(written.find("\"n\": 5"), std::string::npos);
    EXPECT_NE(written.find("\"k\": [\n"), std::string::npos) << "nested values are re-indented";
    // The y of 0 and the order of 0 equal their defaults, so neither is written.
    EXPECT_EQ(written.find("\"y\""), std::string::npos);
    EXPECT_EQ(written.find("\"order\""), std::string::npos);
    EXPECT_NE(written.find("\"when\": \" \""), std::string::npos) << "a white-space condition is kept";
    EXPECT_EQ(written.find("\"title\": \"\""), std::string::npos);
    // The first write already normalised case, defaults and layout, so a second pass must change
    // nothing. Comparing with the original text would fail for those same reasons.
    EXPECT_EQ(WorkflowJson::Serialize(WorkflowJson::Deserialize(written)), written);
}

TEST(WorkflowJsonTest, RepeatedPropertyKeepsFirstSpellingAndLastValue) {
    auto document = WorkflowJson::Deserialize(
        R"({"nodes": [{"id": "a", "kind": "agent", "properties": {"agentId": "one", "AGENTID": "two"}}]})");
    // Keys that differ only in case share one entry: "agentId" stays as the key, while "two"
    // replaces "one".
    ASSERT_EQ(document.Nodes[0].Properties.size(), 1u);
    EXPECT_EQ(document.Nodes[0].Properties.begin()->first, "agentId");
    EXPECT_EQ(document.Nodes[0].Setting("agentId"), std::optional<std::string>("two"));
}

TEST(WorkflowJsonTest, ReadFailuresNameWhatIsWrong) {
    // The sentence is searched for inside the message, so an empty one matches any message and the
    // case only demands that reading fails.
    struct Case {
        const char* text;
        const char* sentence;
    };
    // A missing, null or empty id gives the same sentence. The last two cases show that a trailing
    // comma and a comment after the document are both rejected.
    const std::vector<Case> cases = {
        {"null", "The document is not a workflow."},
        {R"({"nodes": [{"kind": "agent"}]})", "A workflow node is missing its 'id'."},
        {R"({"nodes": [{"id": null, "kind": "agent"}]})", "A workflow node is missing its 'id'."},
        {R"({"nodes": [{"id": "", "kind": "agent"}]})", "A workflow node is missing its 'id'."},
        {R"({"nodes": [3]})", "A workflow node must be an object."},
        {R"({"nodes": [{"id": "a", "properties": []}]})", "'properties' must be an object."},
        {R"({"edges": [{"from": "a"}]})", "A workflow edge is missing its 'id'."},
        {R"({"edges": ["e"]})", "A workflow edge must be an object."},
        {R"({"edges": [{"id": "e", "order": 1.5}]})", "is not a 32-bit integer"},
        {R"({"name": 5})", "'name'"},
        {R"({"nodes": [], })", ""},
        {"{} // comment", ""},
    };
    for (const auto& c : cases) {
        const std::string failure = ReadFailure(c.text);
        EXPECT_NE(failure, "read") << c.text;
        EXPECT_NE(failure.find(c.sentence), std::string::npos) << c.text << " → " << failure;
    }
    // Absent members fall back to defaults, and null in place of an array reads as an empty list,
    // unlike null for the whole document.
    EXPECT_EQ(WorkflowJson::Deserialize("{}").Version, 1);
    EXPECT_TRUE(WorkflowJson::Deserialize(R"({"nodes": null, "edges": null})").Nodes.empty());
}

TEST(WorkflowJsonTest, EdgesFromSortsByOrderStably) {
    auto document = WorkflowJson::Deserialize(R"({"edges": [
        {"id": "late", "from": "a", "to": "b", "order": 2}, {"id": "first", "from": "a", "to": "c"},
        {"id": "second", "from": "a", "to": "d"}, {"id": "other", "from": "b", "to": "a"}]})");
    std::vector<std::string> ids;
    for (const auto* edge : document.EdgesFrom("a"))
        ids.push_back(edge->Id);
    // "first" and "second" have no order and count as 0, so they keep their document order and
    // come before "late" with 2. "other" starts at b and is left out.
    EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "late"}));
    ASSERT_EQ(document.EdgesTo("a").size(), 1u);
    EXPECT_EQ(WorkflowNodeKind::IsRouting("condition"), true);
    // Kind names are matched by exact case, although JSON member names are not.
    EXPECT_EQ(WorkflowNodeKind::IsRouting("Condition"), false);
    EXPECT_EQ(WorkflowNodeKind::Kinds().size(), 9u);
}

} // namespace
} // namespace Vantrel::Workflows

/*
 * Checks a workflow graph and gathers errors and warnings in one list, leaving the document
 * unchanged. Validate first looks at ids, step kinds and connection ends; repeated step ids or
 * loose connections end the work there, because the later checks find steps by id. Then a walk
 * from the start step yields the set of reached steps, which the routing checks use, and settings,
 * expressions and loops follow. Problems stay in the order of the checks, and that order matters:
 * a commit in WorkflowService takes its refusal sentence from the first error.
 */
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "Chat/Runtime/Workflows/WorkflowExpression.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Workflows {
namespace {

using Problems = std::vector<WorkflowProblem>;

// The node and edge ids say where the problem lies; both stay absent when it concerns the whole
// workflow, as with WF009. An error makes CommitAsync refuse the document.
void Error(Problems& problems, std::string code, std::string message, std::optional<std::string> node = {},
           std::optional<std::string> edge = {}) {
    problems.push_back(
        {std::move(code), WorkflowSeverity::Error, std::move(message), std::move(node), std::move(edge)});
}

// Differs from Error only in the severity: a commit with nothing but warnings is saved, and the
// warnings come back in its result.
void Warning(Problems& problems, std::string code, std::string message, std::optional<std::string> node = {},
             std::optional<std::string> edge = {}) {
    problems.push_back(
        {std::move(code), WorkflowSeverity::Warning, std::move(message), std::move(node), std::move(edge)});
}

// Absent text and whitespace count as the same. On a condition's connection this marks the default
// branch; for a setting, a false answer means the optional holds a value and can be dereferenced.
bool Blank(const std::optional<std::string>& text) {
    return !text || vt::text::IsNullOrWhiteSpace(*text);
}

// The ids of the steps that follow `from`, over any number of connections, `from` itself left out.
std::unordered_set<std::string> Downstream(const WorkflowDocument& document, const std::string& from) {
    std::unordered_set<std::string> seen;
    std::deque<std::string> queue{from};
    while (!queue.empty()) {
        std::string id = std::move(queue.front());
        queue.pop_front();
        // With connections a to b, b to c and c to a, the steps after a are b and c. The insert
        // result lets a step into the queue only once, which is what ends the walk on a graph with
        // loops.
        for (const WorkflowEdge* edge : document.EdgesFrom(id))
            if (edge->To != from && seen.insert(edge->To).second) queue.push_back(edge->To);
    }
    return seen;
}

void CheckIds(const WorkflowDocument& document, Problems& problems) {
    // Uses are counted before anything is reported, so the second pass can speak up at the first
    // use: three steps called "a" give one WF003, not three.
    std::unordered_map<std::string, int32_t> stepUses;
    for (const auto& node : document.Nodes)
        ++stepUses[node.Id];
    std::unordered_set<std::string> reported;
    for (const auto& node : document.Nodes)
        if (stepUses[node.Id] > 1 && reported.insert(node.Id).second)
            Error(problems, "WF003",
                  "More than one step is called '" + node.Id + "'. Step ids must be unique.", node.Id);
    // A bad id is reported for each step that has it. It does not stop Validate, since a step can
    // still be found by such an id.
    for (const auto& node : document.Nodes)
        if (!WorkflowValidator::IsIdentifier(node.Id))
            Error(problems, "WF004",
                  "'" + node.Id +
                      "' is not a valid step id — use letters, digits and underscores, starting with a "
                      "letter. The id "
                      "becomes the executor name in the run trace.",
                  node.Id);
    std::unordered_map<std::string, int32_t> edgeUses;
    for (const auto& edge : document.Edges)
        ++edgeUses[edge.Id];
    // The set is used again for connections and must be emptied first; otherwise a repeated
    // connection id that equals a repeated step id would go unreported.
    reported.clear();
    for (const auto& edge : document.Edges)
        if (edgeUses[edge.Id] > 1 && reported.insert(edge.Id).second)
            Error(problems, "WF007", "More than one connection is called '" + edge.Id + "'.", std::nullopt,
                  edge.Id);
}

std::unordered_set<std::string> CheckReach(const WorkflowDocument& document, Problems& problems) {
    std::unordered_set<std::string> reached;
    const WorkflowNode* start = document.Node(std::string_view(document.Start));
    // Both early returns give back an empty set and skip the walk, so the list is not filled with
    // a WF008 for each step. CheckRouting still adds WF009 then, because no output counts as
    // reached, and passes over its fan-out check.
    if (vt::text::IsNullOrWhiteSpace(document.Start)) {
        Error(problems, "WF002", "No step is marked as the start.");
        return reached;
    }
    if (!start) {
        Error(problems, "WF002", "The start step '" + document.Start + "' is not in this workflow.");
        return reached;
    }
    // The walk goes on after this error, so steps cut off from the start are still reported in the
    // same pass.
    if (WorkflowNodeKind::IsRouting(start->Kind))
        Error(problems, "WF026",
              "'" + (start->Title ? *start->Title : start->Id) +
                  "' cannot be the first step — it only directs messages that reach it. Put a step that does "
                  "something first.",
              start->Id);
    std::deque<std::string> queue{start->Id};
    // A step is marked when it enters the queue, not when it leaves it. Two connections into one
    // step therefore queue it once, and a loop back to the start adds nothing.
    reached.insert(start->Id);
    while (!queue.empty()) {
        std::string id = std::move(queue.front());
        queue.pop_front();
        for (const WorkflowEdge* edge : document.EdgesFrom(id))
            if (reached.insert(edge->To).second) queue.push_back(edge->To);
    }
    // Goes through the document's steps rather than the unordered set, so the problems come out in
    // document order.
    for (const auto& node : document.Nodes)
        if (!reached.contains(node.Id))
            Error(problems, "WF008",
                  "'" + WorkflowValidator::Label(node) +
                      "' can never run — nothing connects it to the start.",
                  node.Id);
    return reached;
}

void CheckRouting(const WorkflowDocument& document, const std::unordered_set<std::string>& reached,
                  Problems& problems) {
    bool outputReached = false;
    // An Output step that the start does not lead to does not count, so a workflow can get WF008
    // for that step and WF009 for the whole.
    for (const auto& node : document.Nodes)
        if (node.Kind == "output" && reached.contains(node.Id)) outputReached = true;
    if (!outputReached)
        Error(problems, "WF009",
              "This workflow can never produce a result — add an Output step and connect it.");
    for (const auto& node : document.Nodes)
        if (node.Kind == "output" && !document.EdgesFrom(node.Id).empty())
            Error(problems, "WF010",
                  "'" + WorkflowValidator::Label(node) + "' is an Output step, so nothing can follow it.",
                  node.Id);

    for (const auto& node : document.Nodes) {
        if (node.Kind != "condition") continue;
        const auto edges = document.EdgesFrom(node.Id);
        // A connection without a condition is a default branch. Three connections with conditions
        // "x", none and none give two defaults and so WF013; a condition with no connections at
        // all has zero and gets WF012. A single connection without a condition passes both tests
        // and gets only the WF051 warning.
        int32_t defaults = 0;
        for (const WorkflowEdge* edge : edges)
            if (Blank(edge->When)) ++defaults;
        const std::string label = WorkflowValidator::Label(node);
        if (defaults == 0)
            Error(problems, "WF012",
                  "'" + label +
                      "' has no default branch. Every condition needs one 'otherwise' connection, so a "
                      "message that "
                      "matches no case cannot get stuck.",
                  node.Id);
        if (defaults >= 2)
            Error(problems, "WF013",
                  "'" + label + "' has " + std::to_string(defaults) +
                      " default branches. Only one connection may be the 'otherwise'.",
                  node.Id);
        if (edges.size() == 1 && defaults == 1)
            Warning(problems, "WF051",
                    "'" + label + "' only has its default branch, so it always goes the same way.", node.Id);
    }

    for (const auto& node : document.Nodes) {
        if (node.Kind != "approval") continue;
        int32_t approve = 0;
        int32_t deny = 0;
        for (const WorkflowEdge* edge : document.EdgesFrom(node.Id)) {
            // The text is trimmed and compared without case, so " Approve " counts as approve. Any
            // other text, or none, counts for neither side. Two approve connections and no deny
            // give both WF023 and WF024, as the two tests are independent.
            const std::string when = edge->When ? vt::text::Trim(*edge->When) : std::string();
            if (vt::text::EqualsIgnoreCase(when, "approve"))
                ++approve;
            else if (vt::text::EqualsIgnoreCase(when, "deny"))
                ++deny;
        }
        const std::string label = WorkflowValidator::Label(node);
        if (approve == 0 || deny == 0)
            Error(problems, "WF023",
                  "'" + label +
                      "' needs both an approve and a deny connection. A denied step has to go somewhere.",
                  node.Id);
        if (approve > 1 || deny > 1)
            Error(problems, "WF024", "'" + label + "' has more than one approve or deny connection.",
                  node.Id);
    }
    for (const auto& node : document.Nodes) {
        // Only a fan-out that can run is checked; one that is cut off has its WF008 already.
        if (node.Kind != "fanOut" || !reached.contains(node.Id)) continue;
        int32_t approvals = 0;
        // Approvals are counted over everything that follows the fan-out, steps after a merge
        // included. Downstream returns a set, so one approval that two branches share counts once:
        // branches that lead to p and q give two and WF025, while branches that both lead to p
        // give one and pass.
        for (const auto& id : Downstream(document, node.Id)) {
            const WorkflowNode* target = document.Node(std::string_view(id));
            if (target && target->Kind == "approval") ++approvals;
        }
        if (approvals >= 2)
            Error(problems, "WF025",
                  "'" + WorkflowValidator::Label(node) + "' can reach " + std::to_string(approvals) +
                      " approval steps at once. This version asks for one approval at a time — move all but "
                      "one out "
                      "of the parallel branches.",
                  node.Id);
    }

    for (const auto& node : document.Nodes) {
        if (node.Kind != "fanIn") continue;
        const auto incoming = document.EdgesTo(node.Id);
        const std::string label = WorkflowValidator::Label(node);
        // A merge step with no incoming connection is caught here too, with 0 in the sentence.
        if (incoming.size() < 2)
            Error(problems, "WF014",
                  "'" + label + "' waits for branches to merge but only " + std::to_string(incoming.size()) +
                      " connect to it.",
                  node.Id);
        // Each conditional connection gets its own problem, carrying both the merge step and the
        // connection, so two of them give two WF015 entries.
        for (const WorkflowEdge* edge : incoming)
            if (!Blank(edge->When))
                Error(problems, "WF015",
                      "A conditional connection feeds '" + label +
                          "'. A merge step waits for EVERY branch that connects to it, so if this condition "
                          "is false "
                          "the workflow stops there and produces nothing — without reporting an error. Route "
                          "the "
                          "condition before the branch splits, or connect this one unconditionally.",
                      node.Id, edge->Id);
    }
}

void CheckSettings(const WorkflowDocument& document, const IWorkflowReferenceResolver* references,
                   Problems& problems) {
    // Stays empty without a resolver. That does no harm to the result, since the tool test below
    // asks for the resolver before it looks at the granted names.
    Vantrel::Chat::Names granted;
    if (references)
        granted = Vantrel::Chat::ChatToolPolicy::Effective(references->EnabledTools(), nullptr,
                                                           Vantrel::Chat::Grants::Empty());
    for (const auto& node : document.Nodes) {
        const std::string label = WorkflowValidator::Label(node);
        if (node.Kind == "agent") {
            // The blank test comes first, so the setting is known to hold a value when it is
            // dereferenced. Without a resolver only the missing choice is reported and existence
            // goes unchecked; tools and sub-workflows below follow the same pattern.
            auto agent = node.Setting("agentId");
            if (Blank(agent))
                Error(problems, "WF016", "'" + label + "' has no agent chosen.", node.Id);
            else if (references && !references->AgentExists(*agent))
                Error(problems, "WF017", "'" + label + "' uses an agent that no longer exists.", node.Id);
        } else if (node.Kind == "tool") {
            auto tool = node.Setting("tool");
            if (Blank(tool))
                Error(problems, "WF018", "'" + label + "' has no tool chosen.", node.Id);
            else if (references &&
                     !Vantrel::Chat::ChatToolPolicy::Mounts(*tool, granted, Vantrel::Chat::Grants::Empty()))
                Error(problems, "WF019",
                      "'" + label + "' uses '" + *tool + "', which your settings do not enable.", node.Id);
        } else if (node.Kind == "setVariable") {
            if (Blank(node.Setting("name")))
                Error(problems, "WF020", "'" + label + "' has no variable name.", node.Id);
        } else if (node.Kind == "subWorkflow") {
            auto workflow = node.Setting("workflowId");
            // A missing choice and a choice that cannot be found share the code WF021, so only the
            // sentence tells them apart.
            if (Blank(workflow))
                Error(problems, "WF021", "'" + label + "' has no workflow chosen.", node.Id);
            else if (references && !references->WorkflowExists(*workflow))
                Error(problems, "WF021", "'" + label + "' uses a workflow that no longer exists.", node.Id);
        }
    }
}

void CheckExpressions(const WorkflowDocument& document, Problems& problems) {
    const WorkflowScope scope = WorkflowScope::ForDocument(document);
    for (const auto& edge : document.Edges) {
        if (Blank(edge.When)) continue;
        const WorkflowNode* from = document.Node(std::string_view(edge.From));
        // Connections out of an approval step carry the words approve or deny, which CheckRouting
        // matches as plain text. Checked as expressions here, they would be held to rules that do
        // not apply to them.
        if (from && from->Kind == "approval") continue;
        auto result = WorkflowExpression::Check(edge.When, scope);
        if (!result.Ok)
            Error(problems, "WF011",
                  "The condition on this connection is not valid: " + result.Error.value_or(""), std::nullopt,
                  edge.Id);
    }
    for (const auto& node : document.Nodes) {
        if (node.Kind != "setVariable") continue;
        auto value = node.Setting("value");
        // A value that is not an expression is left alone, so plain text is never reported here.
        if (!WorkflowExpression::IsExpression(value)) continue;
        auto result = WorkflowExpression::Check(value, scope);
        if (!result.Ok)
            Error(problems, "WF011",
                  "'" + WorkflowValidator::Label(node) +
                      "' has an invalid value: " + result.Error.value_or(""),
                  node.Id);
    }
}

// Depth-first from every step in document order, without recursion: a connection to a step still on
// the walk's path closes a loop, and that step is reported once.
void CheckLoops(const WorkflowDocument& document, Problems& problems) {
    // None is a step not yet visited, OnPath one whose frame is still on the stack, Done one whose
    // connections have all been followed. Telling the last two apart keeps a join from looking
    // like a loop: when a leads to b and c and both lead to d, d is Done by the time c reaches it.
    enum class Mark : uint8_t { None, OnPath, Done };
    std::unordered_map<std::string, Mark> marks;
    std::unordered_set<std::string> reported;
    struct Frame {
        std::string id;
        std::vector<const WorkflowEdge*> edges;
        size_t next = 0;
    };
    for (const auto& root : document.Nodes) {
        // A walk from an earlier step may have covered this one already; starting only at unmarked
        // steps visits each once, and parts not connected to the start are covered too.
        if (marks[root.Id] != Mark::None) continue;
        std::vector<Frame> stack;
        marks[root.Id] = Mark::OnPath;
        stack.push_back({root.Id, document.EdgesFrom(root.Id)});
        while (!stack.empty()) {
            // This reference is good only until the push_back at the end of the pass, which may
            // move the frames. Nothing reads it after that, and `next` is advanced before the push
            // so the walk resumes at the following connection.
            Frame& frame = stack.back();
            if (frame.next == frame.edges.size()) {
                marks[frame.id] = Mark::Done;
                stack.pop_back();
                continue;
            }
            const WorkflowEdge* edge = frame.edges[frame.next++];
            Mark& mark = marks[edge->To];
            // With a to b and b to a, the walk marks a, then b, and b's connection finds a still
            // on the path: the warning names a and the connection from b. A step that leads to
            // itself is caught the same way.
            if (mark == Mark::OnPath) {
                if (reported.insert(edge->To).second) {
                    const WorkflowNode* node = document.Node(std::string_view(edge->To));
                    const std::string label = node ? WorkflowValidator::Label(*node) : edge->To;
                    Warning(problems, "WF050",
                            "'" + label +
                                "' is part of a loop. That is allowed, but check something eventually routes "
                                "out of "
                                "it — a loop that never exits runs until the step limit stops it.",
                            edge->To, edge->Id);
                }
            } else if (mark == Mark::None) {
                // Marked before its frame is pushed, so a connection that leads back to this step
                // finds it on the path.
                mark = Mark::OnPath;
                std::string to = edge->To;
                auto edges = document.EdgesFrom(to);
                stack.push_back({std::move(to), std::move(edges)});
            }
        }
    }
}

} // namespace

std::string WorkflowValidator::Label(const WorkflowNode& node) {
    // A blank title falls back to the default title of the step's kind, and a kind that is not
    // known falls back to the id. The sentences of the checks thus have a name to show even for a
    // step that got WF005.
    if (!Blank(node.Title)) return *node.Title;
    if (const WorkflowNodeType* type = WorkflowNodeKind::Find(node.Kind)) return type->DefaultTitle;
    return node.Id;
}

bool WorkflowValidator::IsIdentifier(std::string_view id) {
    if (id.empty()) return false;
    size_t pos = 0;
    bool first = true;
    while (pos < id.size()) {
        // The decoder moves `pos` forward, so the loop steps by whole characters and not by bytes.
        // "step1" and "_x" pass, "1step" fails on its first character because a digit counts only
        // after the first, and "my step" fails on the space.
        const char32_t c = vt::encoding::DecodeUtf8(id, pos);
        const bool ok = c == U'_' || vt::text::IsLetter(c) || (!first && vt::text::IsDigit(c));
        if (!ok) return false;
        first = false;
    }
    return true;
}

std::vector<WorkflowProblem> WorkflowValidator::Validate(const WorkflowDocument& document,
                                                         const IWorkflowReferenceResolver* references) {
    Problems problems;
    // An empty workflow gets this one problem alone; going on would add a missing start and a
    // missing result, which say nothing more.
    if (document.Nodes.empty()) {
        Error(problems, "WF001",
              "This workflow has no steps yet — right-click the canvas to add the first one.");
        return problems;
    }
    CheckIds(document, problems);
    for (const auto& node : document.Nodes)
        if (!WorkflowNodeKind::Find(node.Kind))
            Error(problems, "WF005",
                  "'" + node.Kind +
                      "' is not a step type this version knows. It may come from a newer build of Vantrel.",
                  node.Id);
    // Both ends are tested separately, so a connection with neither end in the workflow gives two
    // problems.
    for (const auto& edge : document.Edges) {
        if (!document.Node(std::string_view(edge.From)))
            Error(problems, "WF006",
                  "A connection starts at '" + edge.From + "', which is not a step in this workflow.",
                  std::nullopt, edge.Id);
        if (!document.Node(std::string_view(edge.To)))
            Error(problems, "WF006",
                  "A connection ends at '" + edge.To + "', which is not a step in this workflow.",
                  std::nullopt, edge.Id);
    }
    // Other problems found so far, such as a bad id, an unknown kind or a repeated connection id,
    // do not stop here. Past this point each step id is unique and each connection joins two steps
    // that exist.
    for (const auto& problem : problems)
        if (problem.Code == "WF003" || problem.Code == "WF006") return problems;
    const auto reached = CheckReach(document, problems);
    CheckRouting(document, reached, problems);
    CheckSettings(document, references, problems);
    CheckExpressions(document, problems);
    CheckLoops(document, problems);
    return problems;
}

int32_t WorkflowValidator::ErrorCount(const std::vector<WorkflowProblem>& problems) {
    int32_t count = 0;
    // Warnings are left out: a list of two errors and one warning gives 2, and an empty list gives
    // 0.
    for (const auto& problem : problems)
        if (problem.Severity == WorkflowSeverity::Error) ++count;
    return count;
}

} // namespace Vantrel::Workflows

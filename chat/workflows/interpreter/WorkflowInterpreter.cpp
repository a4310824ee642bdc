/*
 * Turns a workflow document into a runnable StepGraph. Build validates the document, asks the
 * registry for the executors of each step that does work, keeps them in a map of bindings, picks
 * the entry, then wires the approval chains, the merges and the remaining connections in that
 * order. Routing steps get no executor: a condition becomes a switch and a fan-out becomes one
 * multi-target edge, both attached to the step before them. Predicate turns the text on an edge
 * into the test the graph applies to a passing message. The bindings must be complete before
 * wiring starts, because the wiring lookups throw on a missing key.
 */
#include "Chat/Runtime/Agents/WorkflowInterpreter.h"

#include "Chat/Runtime/Workflows/WorkflowExpression.h"

#include "vt/text.h"

#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Chat::Agents {
namespace {

using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowEdge;
using Vantrel::Workflows::WorkflowNode;
using Vantrel::Workflows::WorkflowNodeKind;

using Bindings = std::unordered_map<std::string, StepBinding>;

bool Blank(const std::optional<std::string>& text) {
    return !text || vt::text::IsNullOrWhiteSpace(*text);
}

// The pointer refers to the map's own element, so it holds only while that entry stays in the map.
// Build adds no bindings once it starts looking them up.
const StepBinding* Find(const Bindings& bindings, const std::string& key) {
    auto found = bindings.find(key);
    return found == bindings.end() ? nullptr : &found->second;
}

// Where a message bound for this step goes in: the step's own binding (an approval's ask executor).
const StepBinding& Into(const Bindings& bindings, const std::string& id) {
    if (const StepBinding* binding = Find(bindings, id)) return *binding;
    throw WorkflowBuildException("internal: no executor for '" + id +
                                 "'. A merge or a fan-out cannot lead into a "
                                 "routing step in this version.");
}

// Where a step's messages leave from: its binding, or its resume executor for an approval.
const StepBinding& OutOf(const Bindings& bindings, const WorkflowNode& step) {
    // An approval is entered at one executor and left at another. For a step "a", Into yields the
    // ask binding while this yields the one keyed "a.resume", so nothing downstream is reached
    // before the answer.
    if (step.Kind == "approval") return Into(bindings, step.Id + ".resume");
    return Into(bindings, step.Id);
}

// Finds where a switch branch lands. A step with its own binding is used directly; a routing step
// is replaced by the target of its first outgoing edge. Only that single hop is followed, so two
// routing steps in a row throw, and a cycle of them cannot loop here.
const StepBinding& Resolve(const Bindings& bindings, const WorkflowDocument& document,
                           const std::string& id) {
    if (const StepBinding* binding = Find(bindings, id)) return *binding;
    const auto edges = document.EdgesFrom(id);
    if (edges.empty()) throw WorkflowBuildException("internal: '" + id + "' routes nowhere that can run.");
    const std::string& target = edges.front()->To;
    if (const StepBinding* binding = Find(bindings, target)) return *binding;
    throw WorkflowBuildException(
        "internal: '" + id + "' routes to '" + target +
        "', which is also routing. Chained routing steps are not supported in this version.");
}

} // namespace

// Trimming and lowercasing apply to the two approval words only, so " Approve " matches "approve",
// while a formula is compiled from the text as written. A message whose Approved is unset
// satisfies neither word, and neither does a null message.
StepPredicate WorkflowInterpreter::Predicate(const std::string& when, const WorkflowDocument& document) {
    const std::string word = vt::text::ToLowerInvariant(vt::text::Trim(when));
    if (word == "approve")
        return [](const WorkflowMessage* m) { return m && m->Approved == std::optional<bool>(true); };
    if (word == "deny")
        return [](const WorkflowMessage* m) { return m && m->Approved == std::optional<bool>(false); };
    // Held by shared pointer because the returned predicate outlives this call and may be copied;
    // the copies then share one list.
    auto names = std::make_shared<std::vector<std::string>>();
    for (const auto& input : document.Inputs)
        if (!vt::text::IsNullOrWhiteSpace(input.Name)) names->push_back(input.Name);
    // Compiled once at build time, so each message only costs an evaluation.
    auto formula = Vantrel::Workflows::WorkflowExpression::Compile(when);
    return [formula, names](const WorkflowMessage* m) {
        static const Vantrel::Workflows::WorkflowValues none;
        auto result = formula->Evaluate(m ? m->Vars.Entries() : none, names.get());
        // A formula that yields something other than a boolean counts as false, so the edge is
        // simply not taken.
        return result.IsBoolean && result.Value;
    };
}

std::shared_ptr<const StepGraph>
WorkflowInterpreter::Build(const WorkflowDocument& document, const WorkflowBuildContext& context,
                           std::shared_ptr<const WorkflowRegistry> registry,
                           const Vantrel::Workflows::IWorkflowReferenceResolver* references) {
    // Validation comes first because the wiring below relies on a well-formed document. Only
    // errors stop the build; with two of them the text reads "This workflow cannot run yet: <first
    // error> (2 problems to fix.)".
    const auto problems = Vantrel::Workflows::WorkflowValidator::Validate(document, references);
    const int32_t errors = Vantrel::Workflows::WorkflowValidator::ErrorCount(problems);
    if (errors > 0) {
        std::string first;
        for (const auto& problem : problems)
            if (problem.Severity == Vantrel::Workflows::WorkflowSeverity::Error) {
                first = problem.Message;
                break;
            }
        throw WorkflowBuildException("This workflow cannot run yet: " + first + " (" +
                                     std::to_string(errors) + (errors == 1 ? " problem" : " problems") + " to fix.)");
    }
    if (!registry) registry = WorkflowRegistry::Default();

    Bindings bindings;
    for (const auto& step : document.Nodes) {
        if (WorkflowNodeKind::IsRouting(step.Kind)) continue;
        auto made = registry->Create(step, context, document);
        if (made.empty()) throw WorkflowBuildException("internal: step '" + step.Id + "' made no executor.");
        // The three results are taken by position: ask, port, resume. For a step "a" the keys are
        // "a", "a.ask", "a#port" and "a.resume". These keys are not the graph ids: the default
        // factory gives the port the id "a" and the ask executor the id "a.ask".
        if (step.Kind == "approval" && made.size() == 3) {
            bindings.insert_or_assign(step.Id, made[0]);
            bindings.insert_or_assign(step.Id + ".ask", made[0]);
            bindings.insert_or_assign(step.Id + "#port", made[1]);
            bindings.insert_or_assign(step.Id + ".resume", made[2]);
        } else {
            bindings.insert_or_assign(step.Id, made[0]);
        }
    }

    const WorkflowNode* start = document.Node(std::string_view(document.Start));
    const StepBinding* entry = start ? Find(bindings, start->Id) : nullptr;
    if (!entry) {
        const auto edges = document.EdgesFrom(document.Start);
        if (edges.empty())
            throw WorkflowBuildException("internal: the start step '" + document.Start +
                                         "' routes nowhere that can run.");
        entry = Find(bindings, edges.front()->To);
        if (!entry)
            throw WorkflowBuildException("internal: no executor for start target '" + edges.front()->To +
                                         "'.");
    }

    try {
        StepGraphBuilder builder(*entry);
        builder.WithName(document.Name).WithDescription(document.Description);
        // Links ask to port to resume inside each approval. The document has no edges for these,
        // so they are added here.
        for (const auto& step : document.Nodes)
            if (step.Kind == "approval")
                builder.AddEdge(Into(bindings, step.Id + ".ask"), Into(bindings, step.Id + "#port"))
                    .AddEdge(Into(bindings, step.Id + "#port"), Into(bindings, step.Id + ".resume"));
        for (const auto& step : document.Nodes) {
            // Merges are wired from their incoming side, since a barrier needs all its sources in
            // one call. The next pass therefore skips edges that lead to a merge.
            if (step.Kind != "fanIn") continue;
            std::vector<StepBinding> sources;
            for (const WorkflowEdge* edge : document.EdgesTo(step.Id)) {
                const WorkflowNode* from = document.Node(std::string_view(edge->From));
                if (!from || WorkflowNodeKind::IsRouting(from->Kind))
                    throw WorkflowBuildException("internal: '" + step.Id + "' is fed by the routing step '" +
                                                 edge->From +
                                                 "'. A merge must be fed by steps that do work.");
                sources.push_back(OutOf(bindings, *from));
            }
            builder.AddFanInBarrierEdge(sources, Into(bindings, step.Id));
        }
        std::unordered_set<std::string> wiredConditions;
        for (const auto& step : document.Nodes) {
            if (WorkflowNodeKind::IsRouting(step.Kind)) continue;
            const StepBinding& source = OutOf(bindings, step);
            for (const WorkflowEdge* edge : document.EdgesFrom(step.Id)) {
                const WorkflowNode* target = document.Node(std::string_view(edge->To));
                if (!target || target->Kind == "fanIn") continue;
                if (target->Kind == "fanOut") {
                    // The fan-out's targets hang directly on the step before it. The condition on
                    // the edge into the fan-out governs the whole group: all targets or none, and
                    // a blank one means all.
                    std::vector<StepBinding> targets;
                    for (const WorkflowEdge* out : document.EdgesFrom(target->Id))
                        targets.push_back(Into(bindings, out->To));
                    builder.AddFanOutEdge(source, targets,
                                          Blank(edge->When) ? StepPredicate{}
                                                            : Predicate(*edge->When, document));
                } else if (target->Kind == "condition") {
                    if (!wiredConditions.insert(target->Id).second) continue;
                    // Cases keep the order of the document's edges, which matters because the
                    // switch takes the first that holds. The first edge without a condition
                    // becomes the default, and a switch cannot be built without one.
                    std::vector<std::pair<StepPredicate, StepBinding>> cases;
                    const StepBinding* otherwise = nullptr;
                    for (const WorkflowEdge* out : document.EdgesFrom(target->Id)) {
                        if (Blank(out->When)) {
                            if (!otherwise) otherwise = &Resolve(bindings, document, out->To);
                            continue;
                        }
                        cases.emplace_back(Predicate(*out->When, document),
                                           Resolve(bindings, document, out->To));
                    }
                    if (!otherwise)
                        throw WorkflowBuildException("internal: '" + target->Id + "' has no default branch.");
                    builder.AddSwitch(source, cases, *otherwise);
                } else if (Blank(edge->When)) {
                    builder.AddEdge(source, Into(bindings, target->Id));
                } else {
                    // The condition's source text goes along as the edge's description.
                    builder.AddEdge(source, Into(bindings, target->Id), Predicate(*edge->When, document),
                                    *edge->When);
                }
            }
        }
        std::vector<StepBinding> outputs;
        for (const auto& step : document.Nodes)
            if (step.Kind == "output") outputs.push_back(Into(bindings, step.Id));
        builder.WithOutputFrom(outputs);
        // Two layers sort failures by who must act. Anything unexpected from Build itself becomes
        // an internal error here, while an InvalidOperationException from the wiring calls above
        // reaches the outer handler and is worded as a document problem. A WorkflowBuildException
        // passes both layers unchanged.
        try {
            return builder.Build();
        } catch (const WorkflowBuildException&) {
            throw;
        } catch (...) {
            throw WorkflowBuildException(
                "internal: the interpreter produced a graph the framework refused. This is a "
                "Workflows bug, not a problem with your document.",
                std::current_exception());
        }
    } catch (const WorkflowBuildException&) {
        throw;
    } catch (const vt::InvalidOperationException& refused) {
        // Wiring refusals (two plain connections between the same two steps) are the document's to fix.
        throw WorkflowBuildException(std::string("This workflow cannot run yet: ") + refused.what(),
                                     std::current_exception());
    }
}

} // namespace Vantrel::Chat::Agents

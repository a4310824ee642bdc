/*
 * Builds the graph of nodes and edges that a run later follows. The methods that add edges or
 * outputs bind the nodes they mention on the way, so a node needs no registration of its own, and
 * they return the builder for chaining. The edge kinds share one record of sources, targets and
 * conditions; each kind fills it in its own shape, and routing depends on those shapes. Clashing
 * ids and repeated unconditional edges are refused at once, while the shape of switches and
 * barriers is checked in Build.
 */
#include "Chat/Runtime/Agents/StepGraph.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Chat::Agents {

bool StepGraph::IsOutput(const std::string& id) const {
    return std::find(Outputs.begin(), Outputs.end(), id) != Outputs.end();
}

StepGraphBuilder::StepGraphBuilder(StepBinding entry) {
    m_graph->Entry = entry.Id;
    Bind(entry);
}

// The first binding of an id is the one that stays. Binding the id again with the same executor
// changes nothing, so a node may appear in many edges; another executor under that id throws.
void StepGraphBuilder::Bind(const StepBinding& binding) {
    auto [found, added] = m_graph->Nodes.try_emplace(binding.Id, binding);
    if (!added && found->second.Executor != binding.Executor)
        throw vt::InvalidOperationException("Two different nodes are bound to the id '" + binding.Id + "'.");
}

StepGraphBuilder& StepGraphBuilder::WithName(std::string name) {
    m_graph->Name = std::move(name);
    return *this;
}

StepGraphBuilder& StepGraphBuilder::WithDescription(std::string description) {
    m_graph->Description = std::move(description);
    return *this;
}

StepGraphBuilder& StepGraphBuilder::AddEdge(const StepBinding& from, const StepBinding& to,
                                            StepPredicate condition, std::string description) {
    Bind(from);
    Bind(to);
    // Only direct edges without a condition count as duplicates. A conditional edge may stand
    // beside an unconditional one for the same pair, and the target then gets the payload twice
    // whenever the condition holds.
    if (!condition)
        for (const auto& edge : m_graph->Edges)
            if (edge.Type == StepEdge::Kind::Direct && edge.Conditions.empty() &&
                edge.Sources[0] == from.Id && edge.Targets[0] == to.Id)
                throw vt::InvalidOperationException("An edge from '" + from.Id + "' to '" + to.Id +
                                                    "' already exists without a condition. You cannot add "
                                                    "another edge without a condition for the "
                                                    "same source and target.");
    // A direct edge has exactly one source and one target, and zero or one condition; no condition
    // means that the edge is always taken.
    StepEdge edge{StepEdge::Kind::Direct, {from.Id}, {to.Id}, {}, std::move(description)};
    if (condition) edge.Conditions.push_back(std::move(condition));
    m_graph->Edges.push_back(std::move(edge));
    return *this;
}

StepGraphBuilder& StepGraphBuilder::AddFanOutEdge(const StepBinding& from,
                                                  const std::vector<StepBinding>& targets,
                                                  StepPredicate selector) {
    Bind(from);
    StepEdge edge{StepEdge::Kind::FanOut, {from.Id}, {}, {}, {}};
    for (const auto& target : targets) {
        Bind(target);
        edge.Targets.push_back(target.Id);
    }
    // One selector decides for the whole fan-out: either all targets get the payload or none does.
    if (selector) edge.Conditions.push_back(std::move(selector));
    m_graph->Edges.push_back(std::move(edge));
    return *this;
}

StepGraphBuilder& StepGraphBuilder::AddFanInBarrierEdge(const std::vector<StepBinding>& sources,
                                                        const StepBinding& target) {
    Bind(target);
    StepEdge edge{StepEdge::Kind::FanIn, {}, {target.Id}, {}, {}};
    for (const auto& source : sources) {
        Bind(source);
        edge.Sources.push_back(source.Id);
    }
    m_graph->Edges.push_back(std::move(edge));
    return *this;
}

StepGraphBuilder& StepGraphBuilder::AddSwitch(const StepBinding& from,
                                              const std::vector<std::pair<StepPredicate, StepBinding>>& cases,
                                              const StepBinding& otherwise) {
    Bind(from);
    StepEdge edge{StepEdge::Kind::Switch, {from.Id}, {}, {}, {}};
    for (const auto& [condition, target] : cases) {
        Bind(target);
        edge.Targets.push_back(target.Id);
        edge.Conditions.push_back(condition);
    }
    Bind(otherwise);
    // The default goes last and has no condition. Two cases give three targets and two conditions,
    // so index 2, the number of conditions, is the default.
    edge.Targets.push_back(otherwise.Id);
    m_graph->Edges.push_back(std::move(edge));
    return *this;
}

StepGraphBuilder& StepGraphBuilder::WithOutputFrom(const std::vector<StepBinding>& outputs) {
    for (const auto& output : outputs) {
        Bind(output);
        m_graph->Outputs.push_back(output.Id);
    }
    return *this;
}

std::shared_ptr<const StepGraph> StepGraphBuilder::Build() {
    for (const auto& edge : m_graph->Edges) {
        if (edge.Type == StepEdge::Kind::Switch && edge.Targets.size() != edge.Conditions.size() + 1)
            throw vt::InvalidOperationException("A switch needs one target per case and a default.");
        if (edge.Type == StepEdge::Kind::FanIn && edge.Sources.empty())
            throw vt::InvalidOperationException("A fan-in barrier needs at least one source.");
    }
    return m_graph;
}

} // namespace Vantrel::Chat::Agents

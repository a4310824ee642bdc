#pragma once

// A runnable graph of steps, and the builder the interpreter wires it with: executors and request ports
// joined by plain and conditional edges, fan-out edges (all targets, or none when a selector says no),
// switches (the first case that holds, else the default) and fan-in barriers (one delivery once every
// source has sent). Request ports hold what reaches them until the run answers it.

#include "Chat/Runtime/Agents/StepExecutor.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Chat::Agents {

// A condition on what passes an edge; the message is null when the payload is not a message.
using StepPredicate = std::function<bool(const WorkflowMessage*)>;

// An executor, or a request port (which has no executor of its own).
struct StepBinding {
    std::string Id;
    std::shared_ptr<StepExecutor> Executor;

    bool IsPort() const { return Executor == nullptr; }
    static StepBinding Port(std::string id) { return {std::move(id), nullptr}; }
    static StepBinding Of(std::shared_ptr<StepExecutor> executor) {
        std::string id = executor->Id();
        return {std::move(id), std::move(executor)};
    }
};

struct StepEdge {
    enum class Kind { Direct, FanOut, Switch, FanIn };
    Kind Type = Kind::Direct;
    // Every kind but a fan-in has one source; a fan-in lists its sources in order.
    std::vector<std::string> Sources;
    // Direct: one target; fan-out: all of them; switch: one per case, then the default.
    std::vector<std::string> Targets;
    // Direct and fan-out: at most one; switch: one per case.
    std::vector<StepPredicate> Conditions;
    std::string Description;
};

class StepGraph {
public:
    std::string Name;
    std::string Description;
    std::string Entry;
    std::unordered_map<std::string, StepBinding> Nodes;
    std::vector<StepEdge> Edges;
    std::vector<std::string> Outputs;

    bool IsOutput(const std::string& id) const;
};

class StepGraphBuilder {
public:
    explicit StepGraphBuilder(StepBinding entry);

    StepGraphBuilder& WithName(std::string name);
    StepGraphBuilder& WithDescription(std::string description);
    // A second unconditional edge between the same two nodes throws InvalidOperationException.
    StepGraphBuilder& AddEdge(const StepBinding& from, const StepBinding& to, StepPredicate condition = {},
                              std::string description = {});
    StepGraphBuilder& AddFanOutEdge(const StepBinding& from, const std::vector<StepBinding>& targets,
                                    StepPredicate selector = {});
    StepGraphBuilder& AddFanInBarrierEdge(const std::vector<StepBinding>& sources, const StepBinding& target);
    StepGraphBuilder& AddSwitch(const StepBinding& from,
                                const std::vector<std::pair<StepPredicate, StepBinding>>& cases,
                                const StepBinding& otherwise);
    StepGraphBuilder& WithOutputFrom(const std::vector<StepBinding>& outputs);
    // Throws InvalidOperationException for an edge whose end was bound to two different executors.
    std::shared_ptr<const StepGraph> Build();

private:
    void Bind(const StepBinding& binding);

    std::shared_ptr<StepGraph> m_graph = std::make_shared<StepGraph>();
};

} // namespace Vantrel::Chat::Agents

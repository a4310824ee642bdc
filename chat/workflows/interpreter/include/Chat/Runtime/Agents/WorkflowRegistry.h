#pragma once

// How each working step kind becomes the graph's nodes: a factory per kind, giving the step's bindings
// in a fixed order (an approval gives its ask executor, its request port and its resume executor).

#include "Chat/Runtime/Agents/StepGraph.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Chat::Agents {

using WorkflowNodeFactory = std::function<std::vector<StepBinding>(
    const Vantrel::Workflows::WorkflowNode&, const WorkflowBuildContext&,
    const Vantrel::Workflows::WorkflowDocument&)>;

class WorkflowRegistry {
public:
    // A later registration for a kind replaces an earlier one.
    void Register(std::string kind, WorkflowNodeFactory factory);
    bool Has(const std::string& kind) const;
    // Throws WorkflowBuildException for a kind without a factory.
    std::vector<StepBinding> Create(const Vantrel::Workflows::WorkflowNode& step,
                                    const WorkflowBuildContext& context,
                                    const Vantrel::Workflows::WorkflowDocument& document) const;

    static std::shared_ptr<WorkflowRegistry> CreateDefault();
    // One shared default, made once.
    static std::shared_ptr<const WorkflowRegistry> Default();

private:
    std::unordered_map<std::string, WorkflowNodeFactory> m_factories;
};

// Reading the graph's executor ids back as steps.
class WorkflowExecutorIds final {
public:
    WorkflowExecutorIds() = delete;
    static bool IsInternal(std::string_view id);
    static std::optional<std::string> NodeOf(std::string_view id,
                                             const Vantrel::Workflows::WorkflowDocument& document);
};

} // namespace Vantrel::Chat::Agents

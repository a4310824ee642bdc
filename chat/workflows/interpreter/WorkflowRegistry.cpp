/*
 * Maps a step's kind to the factory that makes its executors, and supplies the built-in set.
 * Create looks up the factory and runs it, returning one binding for most built-in kinds and three
 * for an approval. Default hands out one shared read-only registry, while CreateDefault builds a
 * fresh one that a caller can extend. The id helpers at the end relate executor ids back to the
 * document's steps.
 */
#include "Chat/Runtime/Agents/WorkflowRegistry.h"

#include "Chat/Runtime/Agents/WorkflowStepExecutors.h"

namespace Vantrel::Chat::Agents {
namespace {

using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowNode;

// Lets a factory pass a plain string for a missing setting. Settings whose absence matters are
// passed as optionals instead.
std::string SettingOrEmpty(const WorkflowNode& step, std::string_view key) {
    return step.Setting(key).value_or(std::string());
}

} // namespace

void WorkflowRegistry::Register(std::string kind, WorkflowNodeFactory factory) {
    // Registering a kind again replaces its factory, so a caller can override a built-in one.
    m_factories[std::move(kind)] = std::move(factory);
}

bool WorkflowRegistry::Has(const std::string& kind) const {
    return m_factories.contains(kind);
}

std::vector<StepBinding> WorkflowRegistry::Create(const WorkflowNode& step,
                                                  const WorkflowBuildContext& context,
                                                  const WorkflowDocument& document) const {
    auto found = m_factories.find(step.Kind);
    if (found == m_factories.end())
        throw WorkflowBuildException(
            "internal: no executor is registered for step type '" + step.Kind +
            "'. Every executor kind in WorkflowNodeKind must have a factory here — a kind "
            "without one is the workflow equivalent of a dead button.");
    return found->second(step, context, document);
}

std::shared_ptr<WorkflowRegistry> WorkflowRegistry::CreateDefault() {
    auto registry = std::make_shared<WorkflowRegistry>();
    registry->Register(
        "agent", [](const WorkflowNode& step, const WorkflowBuildContext& context, const WorkflowDocument&) {
            return std::vector<StepBinding>{StepBinding::Of(std::make_shared<AgentNodeExecutor>(
                step.Id, SettingOrEmpty(step, "agentId"), step.Setting("prompt"), context))};
        });
    registry->Register(
        "tool", [](const WorkflowNode& step, const WorkflowBuildContext& context, const WorkflowDocument&) {
            return std::vector<StepBinding>{StepBinding::Of(std::make_shared<ToolNodeExecutor>(
                step.Id, SettingOrEmpty(step, "tool"), step.Setting("input"), context))};
        });
    registry->Register(
        "setVariable", [](const WorkflowNode& step, const WorkflowBuildContext&, const WorkflowDocument&) {
            return std::vector<StepBinding>{StepBinding::Of(std::make_shared<SetVariableExecutor>(
                step.Id, SettingOrEmpty(step, "name"), step.Setting("value")))};
        });
    registry->Register(
        "subWorkflow", [](const WorkflowNode& step, const WorkflowBuildContext&, const WorkflowDocument&) {
            return std::vector<StepBinding>{StepBinding::Of(
                std::make_shared<SubWorkflowExecutor>(step.Id, SettingOrEmpty(step, "workflowId")))};
        });
    registry->Register(
        "output", [](const WorkflowNode& step, const WorkflowBuildContext&, const WorkflowDocument&) {
            return std::vector<StepBinding>{
                StepBinding::Of(std::make_shared<OutputExecutor>(step.Id, step.Setting("value")))};
        });
    registry->Register("fanIn", [](const WorkflowNode& step, const WorkflowBuildContext&,
                                   const WorkflowDocument& document) {
        // One arrival is expected per incoming edge, so a merge with three edges into it waits for
        // three messages.
        const auto expected = static_cast<int32_t>(document.EdgesTo(step.Id).size());
        return std::vector<StepBinding>{StepBinding::Of(std::make_shared<FanInExecutor>(step.Id, expected))};
    });
    registry->Register(
        "approval", [](const WorkflowNode& step, const WorkflowBuildContext&, const WorkflowDocument&) {
            // The interpreter reads these bindings by position, so their order must stay ask,
            // port, resume. The port takes the bare step id, while the two executors add their own
            // suffixes to it.
            auto question = step.Setting("question");
            return std::vector<StepBinding>{
                StepBinding::Of(
                    std::make_shared<ApprovalAskExecutor>(step.Id, question.value_or("Approve this step?"))),
                StepBinding::Port(step.Id),
                StepBinding::Of(std::make_shared<ApprovalResumeExecutor>(step.Id, question.value_or(""))),
            };
        });
    return registry;
}

std::shared_ptr<const WorkflowRegistry> WorkflowRegistry::Default() {
    // Built on the first call; C++ guarantees that a local static is initialised once even when
    // threads race.
    static const std::shared_ptr<const WorkflowRegistry> shared = CreateDefault();
    return shared;
}

// Recognises the two suffixes the approval executors add: "review.ask" is internal, "review" is
// not.
bool WorkflowExecutorIds::IsInternal(std::string_view id) {
    return id.ends_with(".ask") || id.ends_with(".resume");
}

std::optional<std::string> WorkflowExecutorIds::NodeOf(std::string_view id,
                                                       const WorkflowDocument& document) {
    // The suffix is tested first, so an id ending in ".ask" or ".resume" is never reported as a
    // step, even if the document has a node of that name.
    if (IsInternal(id) || !document.Node(id)) return std::nullopt;
    return std::string(id);
}

} // namespace Vantrel::Chat::Agents

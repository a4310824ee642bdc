#pragma once

// The executors of a workflow's steps. Most take one message and hand one on (WorkflowNodeExecutor):
// an agent answers it, a tool is called with it, a variable is set on it, an output marks it as the
// run's result. A fan-in gathers the branches and sends the merge itself; an approval asks through its
// request port and resumes with the answer. None keeps state between messages in its own fields:
// what must outlive one message lives in the run's shared state.

#include "Chat/Runtime/Agents/StepExecutor.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Chat::Agents {

class WorkflowNodeExecutor : public StepExecutor {
public:
    using StepExecutor::StepExecutor;

    vt::Task<std::optional<StepPayload>> InvokeAsync(StepPayload payload,
                                                     std::shared_ptr<IStepContext> context,
                                                     vt::CancellationToken cancellation) final;
    virtual vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message,
                                                  std::shared_ptr<IStepContext> context,
                                                  vt::CancellationToken cancellation) = 0;

protected:
    // The incoming message with the step's result as its text, sent on from this step.
    WorkflowMessage Answer(const WorkflowMessage& message, std::string text) const;
};

class AgentNodeExecutor final : public WorkflowNodeExecutor {
public:
    AgentNodeExecutor(std::string id, std::string agentId, std::optional<std::string> prompt,
                      WorkflowBuildContext context);
    vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext> context,
                                          vt::CancellationToken cancellation) override;

private:
    std::string m_agentId;
    std::optional<std::string> m_prompt;
    WorkflowBuildContext m_context;
};

class ToolNodeExecutor final : public WorkflowNodeExecutor {
public:
    ToolNodeExecutor(std::string id, std::string toolName, std::optional<std::string> input,
                     WorkflowBuildContext context);
    vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext> context,
                                          vt::CancellationToken cancellation) override;
    // A tool's result as text: text parts joined by line feeds, a JSON string as it is, nothing as empty
    // text, any other JSON value as its compact text.
    static std::string ResultText(const ToolOutput& output);

private:
    std::string m_toolName;
    std::optional<std::string> m_input;
    WorkflowBuildContext m_context;
};

class SetVariableExecutor final : public WorkflowNodeExecutor {
public:
    SetVariableExecutor(std::string id, std::string name, std::optional<std::string> value);
    vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext> context,
                                          vt::CancellationToken cancellation) override;

private:
    std::string m_name;
    std::optional<std::string> m_value;
};

class FanInExecutor final : public StepExecutor {
public:
    static constexpr std::string_view Scope = "merges";

    FanInExecutor(std::string id, int32_t expected);
    vt::Task<std::optional<StepPayload>> InvokeAsync(StepPayload payload,
                                                     std::shared_ptr<IStepContext> context,
                                                     vt::CancellationToken cancellation) override;

private:
    int32_t m_expected;
};

class ApprovalAskExecutor final : public StepExecutor {
public:
    static constexpr std::string_view Scope = "approvals";

    ApprovalAskExecutor(std::string stepId, std::string question);
    vt::Task<std::optional<StepPayload>> InvokeAsync(StepPayload payload,
                                                     std::shared_ptr<IStepContext> context,
                                                     vt::CancellationToken cancellation) override;

private:
    std::string m_stepId;
    std::string m_question;
};

class ApprovalResumeExecutor final : public StepExecutor {
public:
    ApprovalResumeExecutor(std::string stepId, std::string question);
    vt::Task<std::optional<StepPayload>> InvokeAsync(StepPayload payload,
                                                     std::shared_ptr<IStepContext> context,
                                                     vt::CancellationToken cancellation) override;

private:
    std::string m_stepId;
    std::string m_question;
};

// Marks what reaches it as the run's output: the text its step returns when it names one (blank text
// names none), else the incoming text unchanged.
class OutputExecutor final : public WorkflowNodeExecutor {
public:
    explicit OutputExecutor(std::string id, std::optional<std::string> returns = std::nullopt);
    vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext> context,
                                          vt::CancellationToken cancellation) override;

private:
    std::optional<std::string> m_returns;
};

class SubWorkflowExecutor final : public WorkflowNodeExecutor {
public:
    SubWorkflowExecutor(std::string id, std::string workflowId);
    vt::Task<WorkflowMessage> HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext> context,
                                          vt::CancellationToken cancellation) override;

private:
    std::string m_workflowId;
};

} // namespace Vantrel::Chat::Agents

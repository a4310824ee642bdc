/*
 * Implements the work behind each kind of step. Most executors derive from WorkflowNodeExecutor,
 * which unpacks the message, calls HandleAsync and returns the answer along the outgoing edges.
 * Merges and approvals implement InvokeAsync themselves, because they hold messages back or
 * exchange other payload types. They keep what must survive between calls in the run's shared
 * state, not in members. An approval spans two executors: the ask one stores the message and emits
 * a request, and the resume one reads it back once the response arrives.
 */
#include "Chat/Runtime/Agents/WorkflowStepExecutors.h"

#include "vt/text.h"

namespace Vantrel::Chat::Agents {
namespace {

// The returned reference points into the payload, so the payload must outlive its use.
const WorkflowMessage& RequireMessage(const StepPayload& payload, const std::string& id) {
    const WorkflowMessage* message = std::get_if<WorkflowMessage>(&payload);
    if (!message)
        throw WorkflowBuildException("internal: step '" + id +
                                     "' was handed something that is not a message.");
    return *message;
}

// A copy of the merge list, or an empty one.
std::vector<WorkflowMessage> ReadList(IStepContext& context, std::string_view scope, const std::string& key) {
    std::any value = context.ReadState(std::string(scope), key);
    // A missing entry and one of another type both fail this cast and give an empty list.
    if (auto* list = std::any_cast<std::vector<WorkflowMessage>>(&value)) return *list;
    return {};
}

// Made as a local before it is awaited: g++ 12 mishandles aggregate temporaries inside co_await.
ChatDelta ToolEvent(std::string name, std::string detail, ChatToolPhase phase) {
    ChatDelta delta;
    delta.Tool = ChatToolEvent{std::move(name), std::move(detail), phase};
    return delta;
}

} // namespace

vt::Task<ChatStreamer> NoWorkflowAgents::CreateAsync(std::string, vt::CancellationToken) {
    throw WorkflowBuildException(std::string(Refusal));
    // Never reached, but a co_return is what makes this function a coroutine, so the throw above
    // runs inside the coroutine body.
    co_return ChatStreamer{};
}

vt::Task<std::optional<StepPayload>> WorkflowNodeExecutor::InvokeAsync(StepPayload payload,
                                                                       std::shared_ptr<IStepContext> context,
                                                                       vt::CancellationToken cancellation) {
    // Copied out of the payload, so the handler owns its message and may change it freely.
    WorkflowMessage message = RequireMessage(payload, Id());
    WorkflowMessage answer = co_await HandleAsync(std::move(message), std::move(context), cancellation);
    co_return StepPayload(std::move(answer));
}

// Starts from a copy so that the variables and the approval decision travel on with the message;
// only the text and the sender are replaced.
WorkflowMessage WorkflowNodeExecutor::Answer(const WorkflowMessage& message, std::string text) const {
    WorkflowMessage answer = message;
    answer.Text = std::move(text);
    answer.FromNodeId = Id();
    return answer;
}

AgentNodeExecutor::AgentNodeExecutor(std::string id, std::string agentId, std::optional<std::string> prompt,
                                     WorkflowBuildContext context)
    : WorkflowNodeExecutor(std::move(id)), m_agentId(std::move(agentId)), m_prompt(std::move(prompt)),
      m_context(std::move(context)) {}

vt::Task<WorkflowMessage> AgentNodeExecutor::HandleAsync(WorkflowMessage message,
                                                         std::shared_ptr<IStepContext>,
                                                         vt::CancellationToken cancellation) {
    if (!m_context.Agents) throw WorkflowBuildException(std::string(NoWorkflowAgents::Refusal));
    ChatStreamer streamer = co_await m_context.Agents->CreateAsync(m_agentId, cancellation);
    // A configured prompt goes in front of the incoming text, not in its place: "Summarise" and
    // "abc" give "Summarise", a blank line, then "abc". A blank prompt leaves the text alone.
    const std::string prompt = !m_prompt || vt::text::IsNullOrWhiteSpace(*m_prompt)
                                   ? message.Text
                                   : *m_prompt + "\n\n" + message.Text;
    ChatRequest request{m_context.Model,
                        vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{{ChatRole::User, prompt, nullptr}}),
                        m_context.Mode};
    std::string answer;
    auto it = streamer(std::move(request), cancellation).GetAsyncEnumerator();
    // Text is gathered and becomes the step's answer only when the stream ends. Tool and approval
    // deltas are passed on as they occur. The two checks are independent, so one delta can serve
    // both.
    while (co_await it.MoveNextAsync()) {
        ChatDelta& delta = it.Current();
        if (delta.TextDelta && !delta.TextDelta->empty()) answer += *delta.TextDelta;
        if (m_context.Narrate && (delta.Tool || delta.Approval)) co_await m_context.Narrate(delta);
    }
    co_return Answer(message, std::move(answer));
}

ToolNodeExecutor::ToolNodeExecutor(std::string id, std::string toolName, std::optional<std::string> input,
                                   WorkflowBuildContext context)
    : WorkflowNodeExecutor(std::move(id)), m_toolName(std::move(toolName)), m_input(std::move(input)),
      m_context(std::move(context)) {}

// Flattens a tool's output to text. Parts take precedence over Json, and those without text are
// skipped: "a", a part with no text, and "b" give "a" and "b" on two lines.
std::string ToolNodeExecutor::ResultText(const ToolOutput& output) {
    if (output.Parts) {
        std::string text;
        for (const auto& part : *output.Parts) {
            if (!part.Text) continue;
            if (!text.empty()) text += '\n';
            text += *part.Text;
        }
        return text;
    }
    // A JSON string is returned as its content, without quotes; null and undefined become empty
    // text; other values keep their raw JSON form.
    switch (output.Json.ValueKind()) {
    case vt::json::JsonValueKind::String:
        return output.Json.GetString();
    case vt::json::JsonValueKind::Null:
    case vt::json::JsonValueKind::Undefined:
        return {};
    default:
        return output.Json.GetRawText();
    }
}

vt::Task<WorkflowMessage> ToolNodeExecutor::HandleAsync(WorkflowMessage message,
                                                        std::shared_ptr<IStepContext>,
                                                        vt::CancellationToken cancellation) {
    const AgentTool* tool = nullptr;
    // Names are compared exactly and the first match wins. The pointer stays usable across the
    // awaits below because it refers to this executor's own copy of the context.
    for (const auto& candidate : m_context.Tools)
        if (candidate.Name == m_toolName) {
            tool = &candidate;
            break;
        }
    if (!tool)
        throw WorkflowBuildException(
            "internal: step '" + Id() + "' names the tool '" + m_toolName +
            "', which was not mounted. The validator should have refused this document "
            "before the build.");
    // In plan mode a tool that may write is not invoked. The refusal becomes the step's answer
    // instead of an exception, so the run carries on to the next step.
    if (m_context.Mode == ChatInteractionMode::Plan && !tool->IsReadOnly()) {
        std::string refusal = AgentTool::PlanModeRefusal(tool->Name);
        if (m_context.Narrate) {
            ChatDelta refused = ToolEvent(tool->Name, "not run in plan mode", ChatToolPhase::Failed);
            co_await m_context.Narrate(std::move(refused));
        }
        co_return Answer(message, std::move(refusal));
    }
    // Unlike an agent's prompt, a configured input replaces the incoming text entirely.
    const std::string input = !m_input || vt::text::IsNullOrWhiteSpace(*m_input) ? message.Text : *m_input;
    if (m_context.Narrate) {
        ChatDelta started = ToolEvent(tool->Name, input, ChatToolPhase::Started);
        co_await m_context.Narrate(std::move(started));
    }
    std::string result;
    if (tool->Function) {
        // The tool receives an object with a single "input" string, so the text "abc" arrives as
        // {"input":"abc"}.
        vt::json::Value arguments = vt::json::Value::Object();
        arguments.Add("input", vt::json::Value::String(input));
        ToolOutput output = co_await tool->Function->InvokeAsync(arguments, cancellation);
        result = ResultText(output);
    }
    if (m_context.Narrate) {
        ChatDelta completed = ToolEvent(tool->Name, result, ChatToolPhase::Completed);
        co_await m_context.Narrate(std::move(completed));
    }
    co_return Answer(message, std::move(result));
}

SetVariableExecutor::SetVariableExecutor(std::string id, std::string name, std::optional<std::string> value)
    : WorkflowNodeExecutor(std::move(id)), m_name(std::move(name)), m_value(std::move(value)) {}

vt::Task<WorkflowMessage> SetVariableExecutor::HandleAsync(WorkflowMessage message,
                                                           std::shared_ptr<IStepContext>,
                                                           vt::CancellationToken) {
    // Only an absent value falls back to the message text; an empty one is stored as it is. The
    // message's own text passes through unchanged.
    WorkflowMessage answer = message.With(m_name, m_value ? *m_value : message.Text);
    answer.FromNodeId = Id();
    co_return answer;
}

FanInExecutor::FanInExecutor(std::string id, int32_t expected)
    : StepExecutor(std::move(id)), m_expected(expected) {}

vt::Task<std::optional<StepPayload>> FanInExecutor::InvokeAsync(StepPayload payload,
                                                                std::shared_ptr<IStepContext> context,
                                                                vt::CancellationToken) {
    const WorkflowMessage& message = RequireMessage(payload, Id());
    // The step's id is part of the key, so different merges in one run keep separate lists.
    const std::string key = "merge." + Id();
    std::vector<WorkflowMessage> arrived = ReadList(*context, Scope, key);
    arrived.push_back(message);
    // With three expected, the first two arrivals are stored and return nothing, so no message
    // leaves the step; the third goes on to the merge below.
    if (static_cast<int32_t>(arrived.size()) < m_expected) {
        context->QueueStateUpdate(std::string(Scope), key, arrived);
        co_return std::nullopt;
    }
    // A merge takes one round's branches: the list starts afresh, so a fan-in inside a loop waits for
    // every branch again instead of merging each later arrival with all earlier ones.
    context->QueueStateUpdate(std::string(Scope), key, std::vector<WorkflowMessage>{});
    // Variables are combined in order of arrival, and a later branch overwrites an earlier one:
    // x=1 followed by x=2 leaves x=2.
    WorkflowVars::Map vars;
    for (const auto& branch : arrived)
        for (const auto& [name, value] : branch.Vars)
            vars.Set(name, value);
    // Text and the other fields come from the message that arrived last. The full set stays
    // available in Branches, which takes over the list only after the loop above has read it.
    WorkflowMessage merged = message;
    merged.Vars = WorkflowVars(std::move(vars));
    merged.FromNodeId = Id();
    merged.Branches = vt::ReadOnlyList<WorkflowMessage>(std::move(arrived));
    // Sent through the context, hence the empty return: returning the message as well would
    // deliver it twice.
    context->Send(StepPayload(std::move(merged)));
    co_return std::nullopt;
}

// The base class is initialised before the members, so stepId is still intact when the suffix is
// added and is moved from only afterwards.
ApprovalAskExecutor::ApprovalAskExecutor(std::string stepId, std::string question)
    : StepExecutor(stepId + ".ask"), m_stepId(std::move(stepId)), m_question(std::move(question)) {}

vt::Task<std::optional<StepPayload>> ApprovalAskExecutor::InvokeAsync(StepPayload payload,
                                                                      std::shared_ptr<IStepContext> context,
                                                                      vt::CancellationToken) {
    const WorkflowMessage& message = RequireMessage(payload, m_stepId);
    // The response carries the decision but not the message, so the message is parked here for the
    // resume executor. Scope and key must match the ones it reads.
    context->QueueStateUpdate(std::string(Scope), "pending." + m_stepId, message);
    co_return StepPayload(WorkflowApprovalRequest{m_stepId, m_question, message.Text});
}

ApprovalResumeExecutor::ApprovalResumeExecutor(std::string stepId, std::string question)
    : StepExecutor(stepId + ".resume"), m_stepId(std::move(stepId)), m_question(std::move(question)) {}

vt::Task<std::optional<StepPayload>>
ApprovalResumeExecutor::InvokeAsync(StepPayload payload, std::shared_ptr<IStepContext> context,
                                    vt::CancellationToken) {
    // The port delivers the answer, so this executor expects a response where the others expect a
    // message.
    const auto* response = std::get_if<WorkflowApprovalResponse>(&payload);
    if (!response)
        throw WorkflowBuildException("internal: the approval '" + m_stepId + "' resumed without an answer.");
    std::any pending = context->ReadState(std::string(ApprovalAskExecutor::Scope), "pending." + m_stepId);
    WorkflowMessage message;
    // Restores the message as it was before the question, variables included. If nothing was
    // stored, a new message carrying the question text is used.
    if (auto* stored = std::any_cast<WorkflowMessage>(&pending))
        message = *stored;
    else
        message.Text = m_question;
    // The document's step id is used here, not Id(), which ends in ".resume", so later steps see
    // the approval itself as the sender.
    message.FromNodeId = m_stepId;
    // This is the value the "approve" and "deny" edge conditions test.
    message.Approved = response->Approved;
    co_return StepPayload(std::move(message));
}

OutputExecutor::OutputExecutor(std::string id, std::optional<std::string> returns)
    : WorkflowNodeExecutor(std::move(id)), m_returns(std::move(returns)) {}

vt::Task<WorkflowMessage> OutputExecutor::HandleAsync(WorkflowMessage message, std::shared_ptr<IStepContext>,
                                                      vt::CancellationToken) {
    // A configured return value replaces the text; when it is blank the incoming text is the
    // result.
    if (m_returns && !vt::text::IsNullOrWhiteSpace(*m_returns)) message.Text = *m_returns;
    message.FromNodeId = Id();
    co_return message;
}

SubWorkflowExecutor::SubWorkflowExecutor(std::string id, std::string workflowId)
    : WorkflowNodeExecutor(std::move(id)), m_workflowId(std::move(workflowId)) {}

// Every call throws, so a run that reaches a step of this kind fails there with a message naming
// the step and the workflow it refers to.
vt::Task<WorkflowMessage> SubWorkflowExecutor::HandleAsync(WorkflowMessage, std::shared_ptr<IStepContext>,
                                                           vt::CancellationToken) {
    throw WorkflowBuildException(
        "internal: step '" + Id() + "' runs the workflow '" + m_workflowId +
        "', which this build cannot resolve yet. Sub-workflow execution lands with the run "
        "surface.");
    co_return WorkflowMessage{};
}

} // namespace Vantrel::Chat::Agents

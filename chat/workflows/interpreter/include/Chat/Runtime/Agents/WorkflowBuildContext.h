#pragma once

// What a workflow's steps need from the host that runs them: the agents (made by a factory, one chat
// streamer per agent step), the tools tool steps may call, the model name, and a hook through which
// steps narrate their activity into the run's stream.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Data/ChatDelta.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Chat {

// A chat turn's shape: a request in, a stream of deltas out; nothing runs until the stream is read.
using ChatStreamer = std::function<vt::AsyncGenerator<ChatDelta>(ChatRequest, vt::CancellationToken)>;

} // namespace Vantrel::Chat

namespace Vantrel::Chat::Agents {

VT_EXCEPTION(WorkflowBuildException, vt::Exception, "Vantrel.Chat.Agents.WorkflowBuildException")

class IWorkflowAgentFactory {
public:
    virtual ~IWorkflowAgentFactory() = default;
    // Fails (with WorkflowBuildException, or any other exception) when the agent cannot be made.
    virtual vt::Task<ChatStreamer> CreateAsync(std::string agentId, vt::CancellationToken cancellation) = 0;
};

// The factory of a build without a model server: every agent step fails at once.
class NoWorkflowAgents final : public IWorkflowAgentFactory {
public:
    static constexpr std::string_view Refusal =
        "This build has no model server configured, so agent steps cannot run.";
    vt::Task<ChatStreamer> CreateAsync(std::string agentId, vt::CancellationToken cancellation) override;
};

using WorkflowNarration = std::function<vt::Task<>(ChatDelta)>;

struct WorkflowBuildContext {
    std::shared_ptr<IWorkflowAgentFactory> Agents;
    std::vector<AgentTool> Tools;
    std::string Model;
    // May be empty: steps then work without narrating.
    WorkflowNarration Narrate;
    // The run's interaction mode: in plan mode no step runs a tool that is not declared read-only.
    ChatInteractionMode Mode = ChatInteractionMode::Manual;
};

} // namespace Vantrel::Chat::Agents

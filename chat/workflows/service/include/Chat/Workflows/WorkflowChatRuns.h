#pragma once

// Saved workflows run from a conversation: the "/workflow <name> <input>" command lists the store's
// workflows, opens the one named, runs it with the input as the run's text and records the run in the
// run history. Wrap puts the command in front of a chat pane's streamer.

#include "Chat/Storage/IChatStore.h"
#include "Chat/Workflows/WorkflowBuildContext.h"
#include "Chat/Workflows/WorkflowRouting.h"
#include "Chat/Workflows/WorkflowService.h"

#include "vt/clock.h"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Chat::Application {

class WorkflowChatRuns : public std::enable_shared_from_this<WorkflowChatRuns> {
public:
    // The build context of each run (agents, tools, model), made when the run starts.
    using ContextSource = std::function<Vantrel::Chat::Agents::WorkflowBuildContext()>;

    // The clock must outlive the runs.
    WorkflowChatRuns(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                     std::shared_ptr<WorkflowService> service, ContextSource context,
                     const vt::TimeProvider& clock = vt::TimeProvider::System());

    // The chat session runs are filed under; empty for none.
    std::string SessionId;
    ChatInteractionMode Mode = ChatInteractionMode::Manual;

    vt::Task<std::vector<Vantrel::Chat::Agents::WorkflowRouting::WorkflowChoice>>
    ListAsync(vt::CancellationToken cancellation);
    // A workflow that is no longer stored answers with one sentence.
    vt::AsyncGenerator<ChatDelta> RunAsync(std::string id, std::string input,
                                           vt::CancellationToken cancellation);
    ChatStreamer Wrap(ChatStreamer inner);

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    std::shared_ptr<WorkflowService> m_service;
    ContextSource m_context;
    const vt::TimeProvider& m_clock;
};

} // namespace Vantrel::Chat::Application

#pragma once

// Saved workflows run from a conversation: the "/workflow <name> <input>" command lists the store's
// workflows, opens the one named, runs it with the input as the run's text and records the run in the
// run history, under the conversation's session and project. Wrap puts the command in front of a chat
// pane's streamer.

#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Runtime/Agents/WorkflowRouting.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

// What a run takes from the conversation at the moment it starts.
struct WorkflowRunMoment {
    // The agents, tools and model of the run's steps; the model is also the run's request model.
    Vantrel::Chat::Agents::WorkflowBuildContext Context;
    // The chat session the run is filed under; empty for none.
    std::string SessionId;
    std::optional<std::string> ProjectId;
    ChatInteractionMode Mode = ChatInteractionMode::Manual;
};

class WorkflowChatRuns : public std::enable_shared_from_this<WorkflowChatRuns> {
public:
    // Asked once per run, after the workflow has been opened.
    using MomentSource = std::function<vt::Task<WorkflowRunMoment>()>;

    static constexpr std::string_view NotOpened =
        "That workflow could not be opened \u2014 its document is missing or unreadable.";

    // The clock must outlive the runs.
    WorkflowChatRuns(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                     std::shared_ptr<WorkflowService> service, MomentSource moment,
                     const vt::TimeProvider& clock = vt::TimeProvider::System());

    // The stored workflows, in the store's order.
    static vt::Task<std::vector<Vantrel::Chat::Agents::WorkflowRouting::WorkflowChoice>>
    ListAsync(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, vt::CancellationToken cancellation);
    // A workflow that is no longer stored, or whose document cannot be read, answers with NotOpened
    // and records nothing.
    vt::AsyncGenerator<ChatDelta> RunAsync(std::string id, std::string input,
                                           vt::CancellationToken cancellation);
    ChatStreamer Wrap(ChatStreamer inner);

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    std::shared_ptr<WorkflowService> m_service;
    MomentSource m_moment;
    const vt::TimeProvider& m_clock;
};

} // namespace Vantrel::Chat::Application

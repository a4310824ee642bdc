/*
 * Connects saved workflows to chat turns. Wrap gives the routing two callbacks, one that lists the
 * stored workflows and one that runs a chosen one. RunAsync opens the document, takes the chat's
 * current project, session, mode and context, and passes on the deltas of a WorkflowRun whose
 * progress goes to a recorder.
 */
#include "Chat/Runtime/Application/WorkflowChatRuns.h"

#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Runtime/Application/WorkflowRunRecorder.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Agents::WorkflowRouting;

WorkflowChatRuns::WorkflowChatRuns(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                   std::shared_ptr<WorkflowService> service, MomentSource moment,
                                   const vt::TimeProvider& clock)
    : m_store(std::move(store)), m_service(std::move(service)), m_moment(std::move(moment)), m_clock(clock) {}

// Static, with the store taken by value, so listing does not depend on a living WorkflowChatRuns.
vt::Task<std::vector<WorkflowRouting::WorkflowChoice>>
WorkflowChatRuns::ListAsync(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                            vt::CancellationToken cancellation) {
    auto workflows = co_await store->ListWorkflowsAsync(cancellation);
    std::vector<WorkflowRouting::WorkflowChoice> choices;
    for (const auto& workflow : workflows)
        choices.push_back({workflow.Id, workflow.Name});
    co_return choices;
}

vt::AsyncGenerator<ChatDelta> WorkflowChatRuns::RunAsync(std::string id, std::string input,
                                                         vt::CancellationToken cancellation) {
    // Keeps this object alive while the generator is suspended between deltas. It must therefore
    // be owned by a shared_ptr.
    auto self = shared_from_this();
    std::optional<Vantrel::Workflows::WorkflowDocument> document;
    try {
        document = co_await m_service->OpenAsync(id, cancellation);
    } catch (const vt::JsonException&) {
        // A stored document that does not read as a workflow gets the same answer as one that is gone;
        // failures of the store itself go on to the reader.
    }
    if (!document) {
        ChatDelta gone;
        gone.TextDelta = std::string(NotOpened);
        gone.FinishReason = "stop";
        co_yield std::move(gone);
        co_return;
    }
    WorkflowRunMoment moment = co_await m_moment();
    auto recorder = std::make_shared<WorkflowRunRecorder>(m_store, id, m_clock);
    recorder->ProjectId = moment.ProjectId;
    ChatRequest request;
    // Read here because the context is moved into the run further down.
    request.Model = moment.Context.Model;
    // The input is the only message of the request, so the workflow starts from it and sees none
    // of the earlier conversation.
    request.Messages =
        vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{{ChatRole::User, std::move(input), nullptr}});
    auto run = std::make_shared<Vantrel::Chat::Agents::WorkflowRun>(std::move(*document), std::move(moment.Context),
                                                                    recorder);
    run->SessionId = moment.SessionId;
    run->Mode = moment.Mode;
    // The run is a local of this coroutine and so outlives the stream, which reads its settings
    // when it is first advanced.
    auto it = run->StreamAsync(std::move(request), cancellation).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

ChatStreamer WorkflowChatRuns::Wrap(ChatStreamer inner) {
    // Held weakly so that the wrapped streamer does not keep this object alive. Once it is gone,
    // starting a workflow throws, while listing still works through the captured store.
    std::weak_ptr<WorkflowChatRuns> weak = weak_from_this();
    auto list = [store = m_store](vt::CancellationToken cancellation) { return ListAsync(store, cancellation); };
    auto run = [weak](std::string id, std::string input, vt::CancellationToken cancellation) {
        auto self = weak.lock();
        if (!self) throw vt::ObjectDisposedException("WorkflowChatRuns");
        return self->RunAsync(std::move(id), std::move(input), cancellation);
    };
    return WorkflowRouting::Wrap(std::move(list), std::move(run), std::move(inner));
}

} // namespace Vantrel::Chat::Application

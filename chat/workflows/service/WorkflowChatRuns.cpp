#include "Chat/Workflows/WorkflowChatRuns.h"

#include "Chat/Workflows/WorkflowRun.h"
#include "Chat/Workflows/WorkflowRunRecorder.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Agents::WorkflowRouting;

WorkflowChatRuns::WorkflowChatRuns(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                   std::shared_ptr<WorkflowService> service, ContextSource context,
                                   const vt::TimeProvider& clock)
    : m_store(std::move(store)), m_service(std::move(service)), m_context(std::move(context)),
      m_clock(clock) {}

vt::Task<std::vector<WorkflowRouting::WorkflowChoice>>
WorkflowChatRuns::ListAsync(vt::CancellationToken cancellation) {
    auto workflows = co_await m_store->ListWorkflowsAsync(cancellation);
    std::vector<WorkflowRouting::WorkflowChoice> choices;
    for (const auto& workflow : workflows)
        choices.push_back({workflow.Id, workflow.Name});
    co_return choices;
}

vt::AsyncGenerator<ChatDelta> WorkflowChatRuns::RunAsync(std::string id, std::string input,
                                                         vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    auto document = co_await m_service->OpenAsync(id, cancellation);
    if (!document) {
        ChatDelta gone;
        gone.TextDelta = "That workflow is no longer saved. Run `/workflow <name> <input>` with one that is.";
        gone.FinishReason = "stop";
        co_yield std::move(gone);
        co_return;
    }
    auto recorder = std::make_shared<WorkflowRunRecorder>(m_store, id, m_clock);
    auto run =
        std::make_shared<Vantrel::Chat::Agents::WorkflowRun>(std::move(*document), m_context(), recorder);
    run->SessionId = SessionId;
    run->Mode = Mode;
    ChatRequest request;
    request.Messages =
        vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{{ChatRole::User, std::move(input), nullptr}});
    auto it = run->StreamAsync(std::move(request), cancellation).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

ChatStreamer WorkflowChatRuns::Wrap(ChatStreamer inner) {
    std::weak_ptr<WorkflowChatRuns> weak = weak_from_this();
    auto list =
        [weak](vt::CancellationToken cancellation) -> vt::Task<std::vector<WorkflowRouting::WorkflowChoice>> {
        auto self = weak.lock();
        if (!self)
            return vt::Task<std::vector<WorkflowRouting::WorkflowChoice>>::FromResult(
                std::vector<WorkflowRouting::WorkflowChoice>{});
        return self->ListAsync(cancellation);
    };
    auto run = [weak](std::string id, std::string input, vt::CancellationToken cancellation) {
        auto self = weak.lock();
        if (!self) throw vt::ObjectDisposedException("WorkflowChatRuns");
        return self->RunAsync(std::move(id), std::move(input), cancellation);
    };
    return WorkflowRouting::Wrap(std::move(list), std::move(run), std::move(inner));
}

} // namespace Vantrel::Chat::Application

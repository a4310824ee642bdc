/*
 * Folds each transcript into the session held in Current and saves the result, and separately
 * reads back the latest stored session.
 */
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"

#include "Chat/Runtime/Application/ServiceBasics.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Storage {

ChatSessionRecorder::ChatSessionRecorder(std::shared_ptr<IChatStore> store, Clock clock)
    : m_store(std::move(store)), m_clock(std::move(clock)) {
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
    // Calling an empty std::function would throw, so RecordAsync relies on this default.
    if (!m_clock) m_clock = [] { return vt::DateTime::UtcNow(); };
}

vt::Task<> ChatSessionRecorder::RecordAsync(std::string model,
                                            vt::ReadOnlyList<Vantrel::Chat::ChatMessage> messages,
                                            vt::CancellationToken cancellation) {
    if (messages.empty()) co_return;
    // Read once, so the transcript and the agent change carry the same time.
    const auto now = m_clock();
    ChatSessionData session;
    if (Current) {
        session = Current->WithTranscript(messages, now);
        session.Model = std::move(model);
    } else {
        session =
            ChatSessionData::Create(Vantrel::Chat::Application::NewChatId(), std::move(model), messages, now);
        session.ProjectId = ProjectId;
    }
    // Applied to new and existing sessions alike, so a changed AgentId takes effect at the next
    // recorded turn.
    Current = session.WithAgent(AgentId, now);
    co_await m_store->SaveSessionAsync(*Current, cancellation);
}

vt::Task<std::optional<ChatSessionData>>
ChatSessionRecorder::LoadLatestAsync(IChatStore& store, vt::CancellationToken cancellation) {
    const auto headers = co_await store.ListSessionsAsync(cancellation);
    // The listing gives headers only, so the full session needs a second call. The first header
    // counts as the latest, which relies on the store's listing order.
    if (headers.empty()) co_return std::nullopt;
    co_return co_await store.LoadSessionAsync(headers[0].Id, cancellation);
}

} // namespace Vantrel::Chat::Storage

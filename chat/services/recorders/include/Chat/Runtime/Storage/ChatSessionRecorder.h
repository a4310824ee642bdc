#pragma once

// Keeps one chat pane's session current in the chat store: each recorded turn replaces the session's
// transcript (creating the session on the first non-empty one) and saves it. One recorder per pane.

#include "Chat/Data/Storage/IChatStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

class ChatSessionRecorder {
public:
    using Clock = std::function<vt::DateTime()>;

    // Without a clock, the current UTC time.
    explicit ChatSessionRecorder(std::shared_ptr<IChatStore> store, Clock clock = {});

    std::optional<ChatSessionData> Current;
    // The project a new session is filed under; an existing session keeps its own.
    std::optional<std::string> ProjectId;
    std::optional<std::string> AgentId;

    // Nothing for an empty transcript. A failed save leaves Current already replaced.
    vt::Task<> RecordAsync(std::string model, vt::ReadOnlyList<Vantrel::Chat::ChatMessage> messages,
                           vt::CancellationToken cancellation = {});
    // The most recently updated session, or nothing; changes no recorder.
    static vt::Task<std::optional<ChatSessionData>> LoadLatestAsync(IChatStore& store,
                                                                    vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IChatStore> m_store;
    Clock m_clock;
};

} // namespace Vantrel::Chat::Storage

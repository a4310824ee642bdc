#pragma once

// One unit of a streamed answer; each member is present only when the unit carries that kind of news.

#include "Chat/Data/ChatApproval.h"
#include "Chat/Data/ChatMessage.h"

#include "vt/record.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat {

struct ChatDelta {
    // The next piece of answer text, to be appended.
    std::optional<std::string> TextDelta;
    // On the last unit: why the model stopped ("stop" closes a stream).
    std::optional<std::string> FinishReason;
    std::optional<ChatToolEvent> Tool;
    // A question the pane shows with Approve and Deny; compared by identity.
    std::shared_ptr<ChatApproval> Approval;
};
VT_RECORD_OWN_TEXT(ChatDelta, "Vantrel.Chat.ChatDelta", (TextDelta, FinishReason, Tool, Approval), ())

// One slash command a chat pane offers; the action compares by identity.
struct ChatCommand {
    std::string Name;
    std::string Description;
    std::shared_ptr<const std::function<void()>> Execute;
};
VT_RECORD_OWN_TEXT(ChatCommand, "Vantrel.Chat.ChatCommand", (Name, Description, Execute), ())

// One switch of the advanced settings' experiments list.
struct Experiment {
    std::string Key;
    std::string Label;
};
VT_RECORD(Experiment, "Vantrel.Chat.Experiment", (Key, Label), ())

} // namespace Vantrel::Chat

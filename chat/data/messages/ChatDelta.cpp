/*
 * Builds the printed forms of a streamed unit and of a slash command; an absent text, tool,
 * approval or action prints as nothing after its label.
 */
#include "Chat/Data/ChatDelta.h"

namespace Vantrel::Chat {

namespace {

std::string Optional(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}

} // namespace

std::string ToString(const ChatDelta& delta) {
    // An absent text and a present but empty one print alike. The approval prints as a fixed type
    // name, so its question does not appear here.
    return "ChatDelta { TextDelta = " + Optional(delta.TextDelta) +
           ", FinishReason = " + Optional(delta.FinishReason) +
           ", Tool = " + (delta.Tool ? ToString(*delta.Tool) : std::string()) +
           ", Approval = " + (delta.Approval ? std::string("Vantrel.Chat.ChatApproval") : std::string()) +
           " }";
}

std::string ToString(const ChatCommand& command) {
    return "ChatCommand { Name = " + command.Name + ", Description = " + command.Description +
           ", Execute = " + (command.Execute ? std::string("System.Action") : std::string()) + " }";
}

} // namespace Vantrel::Chat

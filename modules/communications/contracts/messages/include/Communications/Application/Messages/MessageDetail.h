#pragma once

// A message with its attempts, as the message log's detail pane shows it. Built on the client, never
// on the wire; its facts are made anew on every read.

#include "Communications/Application/Messages/Message.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Communications::Application::Messages {

struct MessageFact {
    std::string Label;
    std::string Value;
    friend bool operator==(const MessageFact&, const MessageFact&) = default;
};

struct ResendState {
    std::optional<std::string> Refusal;
    bool Allowed = false;
    friend bool operator==(const ResendState&, const ResendState&) = default;
};

struct MessageDetail {
    Messages::Message Message;
    vt::ReadOnlyList<Attempt> Attempts;

    // (the message's resend refusal, whether there is none).
    Messages::ResendState ResendState() const;
    // A sentence that explains the state, or none.
    std::optional<std::string> StateNote() const;
    // The eight facts of the detail pane, times in local time.
    std::vector<MessageFact> Basics() const;
    // Basics, then one "Resent" fact per resend.
    std::vector<MessageFact> Facts() const;
};
VT_RECORD(MessageDetail, "Vantrel.Communications.Application.Messages.MessageDetail", (Message, Attempts), ())

} // namespace Vantrel::Communications::Application::Messages

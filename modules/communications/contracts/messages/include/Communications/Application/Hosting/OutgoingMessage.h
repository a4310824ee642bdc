#pragma once

// What a module asks the install to send.

#include "Communications/Application/Messages/Message.h"

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Communications::Application::Hosting {

// What a module asks the install to send.
struct OutgoingMessage {
    std::string Module;
    Messages::Recipient To;
    std::string Subject;
    std::string Body;
    // Replies come back to the sending module under this tag; none sends them to the shared inbox.
    std::optional<std::string> ReturnPathTag;
    // None leaves the choice of channel to the install.
    std::optional<std::string> ChannelId;
};
VT_RECORD(OutgoingMessage, "Vantrel.Communications.Application.Hosting.OutgoingMessage",
          (Module, To, Subject, Body, ReturnPathTag, ChannelId), ())

} // namespace Vantrel::Communications::Application::Hosting

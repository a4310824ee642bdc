#pragma once

// Text that comes from files, earlier messages or tools (a summary of the conversation, documentation
// hits) travels to the model as quoted material in a user message, never as a system message: it must
// not be able to give the model instructions. The material stands between an opening and a closing tag
// line; a closing tag inside the material is defused so it cannot end the quote early.

#include "Chat/Data/ChatMessage.h"

#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

class QuotedContext final {
public:
    QuotedContext() = delete;

    // The lead line, then the material between "<tag>" and "</tag>" lines, joined by `newline`.
    static std::string Quote(std::string_view lead, std::string_view tag, std::string_view material,
                             std::string_view newline = "\n");
    static Vantrel::Chat::ChatMessage Message(std::string text);
};

} // namespace Vantrel::Chat::Application

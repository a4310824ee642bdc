/*
 * Frames outside text as a tagged block under a lead line, and makes a user message without images
 * from such text.
 */
#include "Chat/Runtime/Application/QuotedContext.h"

#include "vt/text.h"

namespace Vantrel::Chat::Application {

std::string QuotedContext::Quote(std::string_view lead, std::string_view tag, std::string_view material,
                                 std::string_view newline) {
    const std::string open = "<" + std::string(tag) + ">";
    // The replacement below searches for this without its final ">", so "</documentation >" is
    // defused as well as "</documentation>".
    const std::string close = "</" + std::string(tag) + ">";
    // "</tag" becomes "<\/tag": still readable, no longer the closing line.
    const std::string defused =
        vt::text::Replace(material, "</" + std::string(tag), "<\\/" + std::string(tag));
    std::string text(lead);
    text += newline;
    text += open;
    text += newline;
    text += defused;
    text += newline;
    text += close;
    return text;
}

Vantrel::Chat::ChatMessage QuotedContext::Message(std::string text) {
    return Vantrel::Chat::ChatMessage{
        .Role = Vantrel::Chat::ChatRole::User, .Text = std::move(text), .Images = {}};
}

} // namespace Vantrel::Chat::Application

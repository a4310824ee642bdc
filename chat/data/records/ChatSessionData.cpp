/*
 * Converts a conversation between its live messages and the storable session record, and derives
 * the session's title and list header. Creating a session and replacing its transcript both send
 * messages through the same storing helper, and reading a transcript reverses it message by
 * message. The update methods are const: they return a changed copy, so the caller must keep the
 * result. The time is passed in by the caller.
 */
#include "Chat/Data/Storage/ChatSessionData.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Chat::Storage {

namespace {

using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRole;

// CR LF counts as one break; so do CR, LF, form feed, next line and the line and paragraph separators.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // Skipping the LF here makes the pair one space: "a\r\nb" becomes "a b", not "a  b".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else if (c == '\n' || c == '\f') {
            line += ' ';
        } else if (text.substr(i, 2) == "\xC2\x85") {
            // Next line takes two bytes in UTF-8. The loop steps over the first, so one more is
            // skipped here; otherwise a stray continuation byte would end up in the title.
            line += ' ';
            i += 1;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            line += ' ';
            // Both separators are three bytes long, so two more are skipped. Near the end of the
            // text substr returns fewer bytes and the comparison simply fails.
            i += 2;
        } else {
            line += c;
        }
    }
    return line;
}

std::string TitleOf(const vt::ReadOnlyList<ChatMessage>& messages) {
    auto first =
        std::ranges::find_if(messages, [](const ChatMessage& m) { return m.Role == ChatRole::User; });
    std::string text = first == messages.end() ? std::string("New chat") : first->Text;
    // Length is measured in UTF-16 units, not bytes. A text of 60 units stays whole; one of 61
    // becomes 60 units plus the ellipsis. The cut comes before the line breaks are replaced, so a
    // CR LF pair uses up two of the 60.
    if (vt::text::Utf16Length(text) > ChatSessionData::TitleLength)
        text = vt::text::Utf16Left(text, ChatSessionData::TitleLength) + "\u2026";
    return OneLine(text);
}

vt::ReadOnlyList<StoredMessage> Stored(const vt::ReadOnlyList<ChatMessage>& messages) {
    std::vector<StoredMessage> stored;
    stored.reserve(messages.size());
    for (const auto& message : messages)
        stored.push_back(StoredMessage::From(message));
    return vt::ReadOnlyList<StoredMessage>(std::move(stored));
}

ChatRole RoleOf(std::string_view text) {
    if (text == "System") return ChatRole::System;
    if (text == "User") return ChatRole::User;
    if (text == "Assistant") return ChatRole::Assistant;
    // Of the numbers, "0" gives System and "2" gives Assistant. "1", "7" and "02" fall through to
    // User, as does a name in another case such as "assistant".
    if (!text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        if (text == "0") return ChatRole::System;
        if (text == "2") return ChatRole::Assistant;
    }
    return ChatRole::User;
}

} // namespace

StoredMessage StoredMessage::From(const ChatMessage& message) {
    StoredMessage stored{.Role = vt::EnumName(message.Role), .Text = message.Text};
    // An absent image list stays absent and an empty one stays empty, so the difference survives
    // storing and reading back; ToMessage makes the same check.
    if (!message.Images.IsNull()) {
        std::vector<StoredImage> images;
        for (const auto& image : message.Images)
            images.push_back(
                StoredImage{.Base64 = vt::Convert::ToBase64String(std::span(image.Data.Vector())),
                            .MimeType = image.MimeType});
        stored.Images = vt::ReadOnlyList<StoredImage>(std::move(images));
    }
    return stored;
}

ChatMessage StoredMessage::ToMessage() const {
    ChatMessage message{.Role = RoleOf(Role), .Text = Text};
    if (!Images.IsNull()) {
        std::vector<Vantrel::Chat::ChatImage> images;
        for (const auto& image : Images)
            images.push_back(Vantrel::Chat::ChatImage{.Data = vt::Convert::FromBase64String(image.Base64),
                                                      .MimeType = image.MimeType});
        message.Images = vt::ReadOnlyList<Vantrel::Chat::ChatImage>(std::move(images));
    }
    return message;
}

ChatSessionData ChatSessionData::Create(std::string id, std::string model,
                                        const vt::ReadOnlyList<ChatMessage>& messages, vt::DateTime now) {
    return ChatSessionData{.Id = std::move(id),
                           .Title = TitleOf(messages),
                           .Model = std::move(model),
                           .CreatedUtc = now,
                           .UpdatedUtc = now,
                           .Messages = Stored(messages)};
}

ChatSessionData ChatSessionData::WithTranscript(const vt::ReadOnlyList<ChatMessage>& messages,
                                                vt::DateTime now) const {
    // Everything but the messages and the update time is carried over, including the title, which
    // is not derived again from the new transcript.
    auto copy = *this;
    copy.Messages = Stored(messages);
    copy.UpdatedUtc = now;
    return copy;
}

ChatSessionData ChatSessionData::WithAgent(const std::optional<std::string>& agentId,
                                           vt::DateTime now) const {
    // An early return leaves UpdatedUtc alone too. Stamping it for an agent already listed would
    // make an unchanged session win over another copy in synchronisation.
    if (!agentId || std::ranges::find(AgentIds, *agentId) != AgentIds.end()) return *this;
    auto ids = AgentIds.Vector();
    ids.push_back(*agentId);
    auto copy = *this;
    copy.AgentIds = vt::ReadOnlyList<std::string>(std::move(ids));
    copy.UpdatedUtc = now;
    return copy;
}

ChatSessionHeader HeaderOf(const ChatSessionData& session) {
    return ChatSessionHeader{.Id = session.Id,
                             .Title = session.Title,
                             .UpdatedUtc = session.UpdatedUtc,
                             .ProjectId = session.ProjectId,
                             .AgentIds = session.AgentIds};
}

vt::ReadOnlyList<ChatMessage> ChatSessionData::ToTranscript() const {
    // Order is preserved. One image that fails to decode makes the whole call throw, so the caller
    // gets no partial transcript.
    std::vector<ChatMessage> messages;
    messages.reserve(Messages.size());
    for (const auto& message : Messages)
        messages.push_back(message.ToMessage());
    return vt::ReadOnlyList<ChatMessage>(std::move(messages));
}

} // namespace Vantrel::Chat::Storage

#pragma once

// A chat session: one conversation with its transcript in a storable form (StoredMessage, images as
// Base64), the model of its last turn, its project, linked folders and the agents that took part.
// Session lists carry the lighter ChatSessionHeader.

#include "Chat/Data/ChatMessage.h"
#include "Chat/Data/Storage/ChatProjectData.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

struct StoredImage {
    std::string Base64;
    std::string MimeType;
};
VT_RECORD(StoredImage, "Vantrel.Chat.Storage.StoredImage", (Base64, MimeType), ())

struct StoredMessage {
    // The role's name: "System", "User" or "Assistant".
    std::string Role;
    std::string Text;
    // Absent when the message had no image list.
    vt::ReadOnlyList<StoredImage> Images;

    static StoredMessage From(const Vantrel::Chat::ChatMessage& message);
    // The role by its exact name or its number; anything else reads as the user. Base64 that does not
    // decode throws FormatException.
    Vantrel::Chat::ChatMessage ToMessage() const;
};
VT_RECORD(StoredMessage, "Vantrel.Chat.Storage.StoredMessage", (Role, Text, Images), ())

struct ChatSessionData {
    std::string Id;
    std::string Title;
    std::string Model;
    vt::DateTime CreatedUtc;
    // Decides synchronisation: the later copy wins.
    vt::DateTime UpdatedUtc;
    vt::ReadOnlyList<StoredMessage> Messages = vt::ReadOnlyList<StoredMessage>::Empty();
    std::optional<std::string> ProjectId;
    vt::ReadOnlyList<LinkedFolder> Folders = vt::ReadOnlyList<LinkedFolder>::Empty();
    // The agents that took part, in order of first appearance.
    vt::ReadOnlyList<std::string> AgentIds = vt::ReadOnlyList<std::string>::Empty();

    static constexpr int32_t TitleLength = 60;
    // Titled by the first user message (cut to 60 characters with "…"), else "New chat".
    static ChatSessionData Create(std::string id, std::string model,
                                  const vt::ReadOnlyList<Vantrel::Chat::ChatMessage>& messages,
                                  vt::DateTime now);
    ChatSessionData WithTranscript(const vt::ReadOnlyList<Vantrel::Chat::ChatMessage>& messages,
                                   vt::DateTime now) const;
    // The same session when the id is absent or already listed.
    ChatSessionData WithAgent(const std::optional<std::string>& agentId, vt::DateTime now) const;
    vt::ReadOnlyList<Vantrel::Chat::ChatMessage> ToTranscript() const;
};
VT_RECORD(ChatSessionData, "Vantrel.Chat.Storage.ChatSessionData",
          (Id, Title, Model, CreatedUtc, UpdatedUtc, Messages, ProjectId, Folders, AgentIds), ())

// A session as lists show it; it travels in the store's session lists and is never a file of its own.
struct ChatSessionHeader {
    std::string Id;
    std::string Title;
    vt::DateTime UpdatedUtc;
    std::optional<std::string> ProjectId;
    vt::ReadOnlyList<std::string> AgentIds;
};
VT_RECORD(ChatSessionHeader, "Vantrel.Chat.Storage.ChatSessionHeader",
          (Id, Title, UpdatedUtc, ProjectId, AgentIds), ())

// The list entry of a session.
ChatSessionHeader HeaderOf(const ChatSessionData& session);

} // namespace Vantrel::Chat::Storage

#pragma once

// The small values the chat workspace passes around: who speaks, what a message holds, what one turn
// sends to a model, and the tool activity shown in a transcript. They have no storage of their own: the
// chat store keeps its own stored forms of them.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Chat {

VT_DEFINE_ENUM(ChatRole, int32_t, "Vantrel.Chat.ChatRole", (System, User, Assistant))

VT_DEFINE_ENUM(ChatToolPhase, int32_t, "Vantrel.Chat.ChatToolPhase", (Started, Completed, Failed))

VT_DEFINE_ENUM(ChatInteractionMode, int32_t, "Vantrel.Chat.ChatInteractionMode", (Manual, Auto, Plan))

VT_DEFINE_ENUM(ScheduleCadence, int32_t, "Vantrel.Chat.ScheduleCadence", (Interval, Daily, Weekly, OnDemand))

// One image attached to a message. The bytes compare by identity of the array.
struct ChatImage {
    vt::ReadOnlyList<uint8_t> Data;
    std::string MimeType;
};
VT_RECORD(ChatImage, "Vantrel.Chat.ChatImage", (Data, MimeType), ())

struct ChatMessage {
    ChatRole Role = ChatRole::System;
    std::string Text;
    // Absent when the message has no image list.
    vt::ReadOnlyList<ChatImage> Images;
};
VT_RECORD(ChatMessage, "Vantrel.Chat.ChatMessage", (Role, Text, Images), ())

// What one turn sends to a chat model: the account's model name and the conversation, oldest first;
// and the conversation's interaction mode, which decides whether the turn's tools may act at all.
struct ChatRequest {
    std::string Model;
    vt::ReadOnlyList<ChatMessage> Messages;
    ChatInteractionMode Mode = ChatInteractionMode::Manual;
};
VT_RECORD(ChatRequest, "Vantrel.Chat.ChatRequest", (Model, Messages, Mode), ())

// One step of tool activity shown in the transcript.
struct ChatToolEvent {
    std::string Name;
    std::string Detail;
    ChatToolPhase Phase = ChatToolPhase::Started;
    // A PNG picture the tool produced (a rendered form), or absent.
    vt::ReadOnlyList<uint8_t> ImagePng;
};
VT_RECORD(ChatToolEvent, "Vantrel.Chat.ChatToolEvent", (Name, Detail, Phase, ImagePng), ())

} // namespace Vantrel::Chat

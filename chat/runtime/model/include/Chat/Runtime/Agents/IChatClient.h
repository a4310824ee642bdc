#pragma once

// What the agent turn needs of a chat model: one streamed answer to a conversation with tools on offer.
// The real client talks to an OpenAI-compatible server; the conversation and the answer are given here in
// that form.

#include "Chat/Data/ChatMessage.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/json.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

// One tool call of the model, joined from the fragments it streamed.
struct ModelToolCall {
    std::string Id;
    std::string Name;
    // The arguments as the JSON text the model wrote.
    std::string Arguments;
};

// One message of the conversation as the chat-completions form carries it.
struct CompletionMessage {
    // "system", "user", "assistant" or "tool".
    std::string Role;
    std::string Text;
    std::vector<ChatImage> Images;
    // An assistant message's tool calls.
    std::vector<ModelToolCall> ToolCalls;
    // A tool message's call.
    std::string ToolCallId;
};

// A tool offered to the model, with its parameters as a JSON schema object.
struct ToolDeclaration {
    std::string Name;
    std::string Description;
    vt::json::Value Parameters;
};

// One step of a streamed answer: text, or the end of the answer with the tool calls it asked for.
struct CompletionUpdate {
    std::optional<std::string> Text;
    std::vector<ModelToolCall> ToolCalls;
    std::optional<std::string> FinishReason;
};

// A message of a chat turn in that form: its role by name, its text and its images.
CompletionMessage ToCompletionMessage(const ChatMessage& message);

class IChatClient {
public:
    virtual ~IChatClient() = default;

    // The answer as it arrives; the last update carries the finish reason and the tool calls asked for.
    virtual vt::AsyncGenerator<CompletionUpdate> StreamAsync(std::vector<CompletionMessage> messages,
                                                             std::vector<ToolDeclaration> tools,
                                                             vt::CancellationToken cancellation = {}) = 0;
};

} // namespace Vantrel::Chat

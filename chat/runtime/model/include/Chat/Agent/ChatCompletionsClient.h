#pragma once

// The client of an OpenAI-compatible chat-completions server on the user's own machine or network: it
// streams one answer as server-sent events and lists the server's models. Every connection it makes is
// checked against the local-endpoint rule at the address it actually reached; it uses no proxy and
// follows no redirect, so an answer never comes from anywhere else.

#include "Chat/ChatMessage.h"
#include "Chat/ModelEndpoint.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/json.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt::http {
class HttpClient;
}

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

struct ChatCompletionsOptions {
    // The longest event line taken; a longer one fails the answer.
    size_t MaxLineBytes = size_t{1} << 20;
    // How long the server may send nothing during an answer before it is given up.
    vt::TimeSpan IdleTimeout = vt::TimeSpan::FromSeconds(60);
};

class ChatCompletionsClient {
public:
    // Throws AgentPolicyException when the endpoint's address is not a local model server.
    ChatCompletionsClient(ModelEndpoint endpoint, std::string model, ChatCompletionsOptions options = {});
    ~ChatCompletionsClient();

    const ModelEndpoint& Endpoint() const { return m_endpoint; }
    const std::string& Model() const { return m_model; }

    // The answer to the conversation, as it arrives; the last update carries the finish reason. Fails on
    // an error status, a line that is not JSON, an over-long line, a stall and a stream cut short.
    vt::AsyncGenerator<CompletionUpdate> StreamAsync(std::vector<CompletionMessage> messages,
                                                     std::vector<ToolDeclaration> tools,
                                                     vt::CancellationToken cancellation = {});
    // The ids of the models the server offers.
    vt::Task<std::vector<std::string>> ListModelsAsync(vt::CancellationToken cancellation = {});

    // The request body of one streamed turn.
    std::string RequestBody(const std::vector<CompletionMessage>& messages,
                            const std::vector<ToolDeclaration>& tools) const;

private:
    std::string Address(std::string_view relative) const;

    ModelEndpoint m_endpoint;
    std::string m_model;
    ChatCompletionsOptions m_options;
    std::shared_ptr<vt::http::HttpClient> m_http;
};

} // namespace Vantrel::Chat

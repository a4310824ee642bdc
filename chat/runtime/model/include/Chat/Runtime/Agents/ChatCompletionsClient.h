#pragma once

// The client of an OpenAI-compatible chat-completions server on the user's own machine or network: it
// streams one answer as server-sent events and lists the server's models. Every connection it makes is
// checked against the local-endpoint rule at the address it actually reached; it uses no proxy and
// follows no redirect, so an answer never comes from anywhere else. Over https a certificate the
// platform trusts is accepted, and so is one whose SHA-256 fingerprint is the endpoint's pin (a model
// server on the user's own network commonly has a self-made certificate).

#include "Chat/Runtime/Agents/IChatClient.h"
#include "Chat/Data/ModelEndpoint.h"

#include "vt/task.h"
#include "vt/timespan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Chat {

struct ChatCompletionsOptions {
    // The longest event line taken; a longer one fails the answer.
    size_t MaxLineBytes = size_t{1} << 20;
    // How long the server may send nothing during an answer before it is given up (checked a few times
    // per idle time, so the answer ends within a quarter of it after that).
    vt::TimeSpan IdleTimeout = vt::TimeSpan::FromSeconds(60);
};

class ChatCompletionsClient : public IChatClient {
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
                                                     vt::CancellationToken cancellation = {}) override;
    // The ids of the models the server offers.
    vt::Task<std::vector<std::string>> ListModelsAsync(vt::CancellationToken cancellation = {});

    // The request body of one streamed turn.
    std::string RequestBody(const std::vector<CompletionMessage>& messages,
                            const std::vector<ToolDeclaration>& tools) const;

    // Whether a connection may go on with the server's certificate: the platform accepted it, or its
    // SHA-256 fingerprint equals the pin (hexadecimal, colons and letter case aside).
    static bool ValidateCertificate(const std::optional<std::string>& certificatePin,
                                    const std::optional<std::array<uint8_t, 32>>& certificateSha256,
                                    bool platformAccepted);

private:
    std::string Address(std::string_view relative) const;

    ModelEndpoint m_endpoint;
    std::string m_model;
    ChatCompletionsOptions m_options;
    std::shared_ptr<vt::http::HttpClient> m_http;
};

} // namespace Vantrel::Chat

#pragma once

// The default chat-client factory: a chat-completions client over HTTP for each endpoint and model,
// with the endpoint's key and certificate pin. It keeps nothing but the client options it passes on.

#include "Chat/Runtime/Agents/ChatCompletionsClient.h"
#include "Chat/Runtime/Agents/IAgentChatClientFactory.h"

namespace Vantrel::Chat {

class OpenAiAgentChatClients : public IAgentChatClientFactory {
public:
    explicit OpenAiAgentChatClients(ChatCompletionsOptions options = {}) : m_options(options) {}

    // Throws AgentPolicyException for an endpoint that is not a local model server.
    std::shared_ptr<IChatClient> Create(const ModelEndpoint& endpoint, const std::string& model) override;

private:
    ChatCompletionsOptions m_options;
};

} // namespace Vantrel::Chat

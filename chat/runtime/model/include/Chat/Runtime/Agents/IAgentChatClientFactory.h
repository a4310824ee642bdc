#pragma once

// Makes the chat client of one agent: a model on a model server. The agent turn checks the endpoint
// against the local-endpoint rule before it asks.

#include "Chat/Runtime/Agents/IChatClient.h"
#include "Chat/Data/ModelEndpoint.h"

#include <memory>
#include <string>

namespace Vantrel::Chat {

class IAgentChatClientFactory {
public:
    virtual ~IAgentChatClientFactory() = default;

    virtual std::shared_ptr<IChatClient> Create(const ModelEndpoint& endpoint, const std::string& model) = 0;
};

} // namespace Vantrel::Chat

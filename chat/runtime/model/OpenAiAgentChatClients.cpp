/*
 * Makes a separate client on each call and hands it a copy of the options kept here.
 */
#include "Chat/Runtime/Agents/OpenAiAgentChatClients.h"

namespace Vantrel::Chat {

std::shared_ptr<IChatClient> OpenAiAgentChatClients::Create(const ModelEndpoint& endpoint,
                                                            const std::string& model) {
    return std::make_shared<ChatCompletionsClient>(endpoint, model, m_options);
}

} // namespace Vantrel::Chat

/*
 * Finds a workflow step's agent in the chat store by its exact id and hands it to the supplied
 * builder, which makes the streamer.
 */
#include "Chat/Runtime/Application/WorkflowAgentFactory.h"

namespace Vantrel::Chat::Application {

WorkflowAgentFactory::WorkflowAgentFactory(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                           Builder build)
    : m_store(std::move(store)), m_build(std::move(build)) {}

vt::Task<ChatStreamer> WorkflowAgentFactory::CreateAsync(std::string agentId,
                                                         vt::CancellationToken cancellation) {
    // The list is read on every call, so an agent deleted after the workflow was saved is noticed
    // when its step asks for it.
    auto agents = co_await m_store->ListAgentsAsync(cancellation);
    for (const auto& agent : agents)
        if (agent.Id == agentId) co_return m_build(agent);
    throw Vantrel::Chat::Agents::WorkflowBuildException(
        "This workflow uses the agent '" + agentId +
        "', which no longer exists. Open it on the Workflows page and pick an agent for that step.");
}

} // namespace Vantrel::Chat::Application

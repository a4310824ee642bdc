#pragma once

// The agents of workflow steps, made from the stored agents: a step names an agent by id, and the
// factory looks it up in the chat store and has it built into a chat streamer (an agent chat turn).

#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/IChatStore.h"

#include <functional>
#include <memory>

namespace Vantrel::Chat::Application {

class WorkflowAgentFactory final : public Vantrel::Chat::Agents::IWorkflowAgentFactory {
public:
    using Builder = std::function<ChatStreamer(const Vantrel::Chat::Storage::ChatAgentData&)>;

    WorkflowAgentFactory(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, Builder build);

    // Fails with WorkflowBuildException when the stored agent is gone.
    vt::Task<ChatStreamer> CreateAsync(std::string agentId, vt::CancellationToken cancellation) override;

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    Builder m_build;
};

} // namespace Vantrel::Chat::Application

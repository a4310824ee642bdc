#include "Chat/Composition/ConversationPaneChain.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Composition {

struct ConversationPaneChain::PaneState {};

ConversationPaneChain::ConversationPaneChain(PaneChainInputs inputs) : m_in(std::move(inputs)) {}

ConversationPaneChain::~ConversationPaneChain() = default;

std::shared_ptr<ConversationPaneChain> ConversationPaneChain::Create(PaneChainInputs inputs) {
    return std::shared_ptr<ConversationPaneChain>(new ConversationPaneChain(std::move(inputs)));
}

std::shared_ptr<Vantrel::Chat::IModelClient> ConversationPaneChain::DressPane(const std::shared_ptr<ChatPanel>&) {
    return nullptr;
}

std::shared_ptr<Vantrel::Chat::IModelClient>
ConversationPaneChain::ApplyAccount(const std::shared_ptr<ChatPanel>&, const Vantrel::Chat::Storage::ProviderAccount&) {
    return nullptr;
}

void ConversationPaneChain::ApplyActiveAccount() {}

std::vector<Vantrel::Chat::AgentTool> ConversationPaneChain::ToolsFor(const Vantrel::Chat::Storage::ChatAgentData*) {
    return {};
}

void ConversationPaneChain::RebuildAgent() {}

void ConversationPaneChain::RefreshPaneFolders(const std::shared_ptr<ChatPanel>&) {}

vt::Task<std::string> ConversationPaneChain::JudgeImages(std::string, std::vector<std::vector<uint8_t>>,
                                                         vt::CancellationToken) {
    co_return std::string();
}

vt::Task<Vantrel::Chat::Application::IterateCritique>
ConversationPaneChain::CheckRender(std::string, std::vector<uint8_t>, vt::CancellationToken) {
    co_return Vantrel::Chat::Application::IterateCritique{};
}

Vantrel::Chat::Application::ChatStreamer
ConversationPaneChain::WithWorkflowCommand(const std::shared_ptr<ChatPanel>&, Vantrel::Chat::Application::ChatStreamer inner) {
    return inner;
}

vt::Task<std::vector<ConversationPaneChain::WorkflowChoice>>
ConversationPaneChain::ListWorkflowsAsync(vt::CancellationToken) {
    co_return std::vector<WorkflowChoice>{};
}

vt::AsyncGenerator<Vantrel::Chat::ChatDelta>
ConversationPaneChain::RunWorkflowAsync(std::shared_ptr<ChatPanel>, std::string, std::string, vt::CancellationToken) {
    co_return;
}

} // namespace Vantrel::Chat::Composition

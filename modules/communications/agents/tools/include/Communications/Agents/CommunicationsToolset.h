#pragma once

// The communications module's tools for chat agents: the message log, a period's overview, and
// sending one message. A sent message reaches a real person and cannot be called back, so the tool is
// declared destructive and no automatic approval sends mail unasked.

#include "Chat/Runtime/Agents/IAgentToolSource.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/IMessageCommands.h"
#include "Communications/Application/IMessageStore.h"

#include "vt/services.h"

#include <memory>
#include <mutex>

namespace Vantrel::Communications::Agents {

struct CommunicationsPorts {
    std::shared_ptr<Application::IMessageStore> Messages;
    std::shared_ptr<Application::Dashboard::OverviewService> Overview;
    std::shared_ptr<Application::IMessageCommands> Commands;
};

class CommunicationsToolset final : public Chat::IAgentToolSource {
public:
    static constexpr std::string_view FullName = "Vantrel.Communications.Agents.CommunicationsToolset";

    explicit CommunicationsToolset(CommunicationsPorts ports);

    std::string ModuleId() const override { return "communications"; }
    std::string Scope() const override { return "the message log, outbound mail and delivery status"; }
    bool Available() const override { return true; }
    const std::vector<Chat::AgentToolDescriptor>& Tools() const override;

    static std::string Row(const Application::Messages::Message& message);

private:
    std::shared_ptr<const CommunicationsPorts> m_ports;
    mutable std::once_flag m_built;
    mutable std::vector<Chat::AgentToolDescriptor> m_tools;
};

vt::ServiceCollection& AddCommunicationsAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Communications::Agents

#pragma once

// ---- Stand-in for the chat module's registrations ---------------------------------------------------
// The chat data, services and composition are built later; these register the least the host relies on.

#include "Desktop/CompositionContext.h"

#include "vt/collections.h"
#include "vt/record.h"
#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop::ModuleStubs {

struct ChatAppOptions {
    vt::ReadOnlyList<std::string> Args = vt::ReadOnlyList<std::string>::Empty();
    std::string DataDir;
    std::optional<bool> AllowRemote;
    std::optional<std::string> ZozirBaseUrl;
    std::optional<std::string> AgentEndpoint;

    // Synchronisation with the relay store is on only when remote access was allowed.
    bool RemoteEnabled() const { return AllowRemote.value_or(false); }
};
VT_RECORD(ChatAppOptions, "Vantrel.Chat.ChatAppOptions",
          (Args, DataDir, AllowRemote, ZozirBaseUrl, AgentEndpoint), (RemoteEnabled))

// Registers the options and the chat hosted module. Null options: ArgumentNullException "options".
vt::ServiceCollection& AddChatModule(vt::ServiceCollection& services,
                                     std::shared_ptr<const ChatAppOptions> options);
// The chat store's relay client. Null relay: ArgumentNullException "relay".
vt::ServiceCollection& AddChatClient(vt::ServiceCollection& services,
                                     std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay);

// The relay the chat store's client was registered over.
struct ChatRelayStore {
    static constexpr std::string_view FullName = "Vantrel.Chat.ChatRelayStore";
    std::shared_ptr<::Vantrel::Application::Relay::RelayClient> Relay;
};

} // namespace Vantrel::Desktop::ModuleStubs

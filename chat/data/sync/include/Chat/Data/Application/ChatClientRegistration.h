#pragma once

// The chat module's client registration: the remote chat store over the host's relay client.

#include "Application/Relay/RelayClient.h"
#include "Chat/Data/Application/IChatRemote.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Chat::Application {

class ChatClientRegistration final {
public:
    ChatClientRegistration() = delete;
    // Registers one singleton IChatRemote: a RelayChatRemote over a new ChatStoreRelayClient on the
    // relay whose lists follow the install's pages (PagedChatStore), signed in as the subject the source names (none: not known). A null relay throws
    // ArgumentNullException ("relay").
    static vt::ServiceCollection&
    AddChatClient(vt::ServiceCollection& services,
                  std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay,
                  RelayChatRemote::SubjectSource subject = {});
};

} // namespace Vantrel::Chat::Application

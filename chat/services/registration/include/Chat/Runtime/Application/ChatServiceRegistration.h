#pragma once

// Puts the chat services into the service container, each only when its type has no registration yet,
// so the chat composition, which calls this last, keeps its own. The store, the remote mirror and the
// model probe are the composition's to register before.

#include "vt/services.h"

namespace Vantrel::Chat::Application {

class ChatServiceRegistration final {
public:
    ChatServiceRegistration() = delete;
    static vt::ServiceCollection& AddChatServices(vt::ServiceCollection& services);
};

} // namespace Vantrel::Chat::Application

// ---- Stand-in for the chat module's registrations (see ModuleStubs/ChatStub.h) ----------------------
#include "Desktop/ModuleStubs/ChatStub.h"

#include "Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

// Adds no IChatHost to its bases, the interface that ConnectAsk in ModuleLinks.cpp casts for when
// it looks for a module to take the home page's question.
class ChatModuleStub final : public PlaceholderModule {
public:
    ChatModuleStub() : PlaceholderModule("chat", "Chat", IconGlyph::Chat) {}
};

} // namespace

vt::ServiceCollection& AddChatModule(vt::ServiceCollection& services,
                                     std::shared_ptr<const ChatAppOptions> options) {
    // Checked before the pointer is moved and before anything is registered, so a null leaves the
    // collection as it was.
    vt::ArgumentException::ThrowIfNull(options, "options");
    // The cast only drops const to fit the registered type; the object is still the caller's own,
    // not a copy, so whoever resolves it must treat it as read-only.
    services.AddSingleton<ChatAppOptions>(std::const_pointer_cast<ChatAppOptions>(std::move(options)));
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, ChatModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<ChatModuleStub>(); });
    return services;
}

vt::ServiceCollection& AddChatClient(vt::ServiceCollection& services,
                                     std::shared_ptr<Application::Relay::RelayClient> relay) {
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    // The relay client is shared with the caller, and the store holds its own reference to it.
    services.AddSingleton<ChatRelayStore>(std::make_shared<ChatRelayStore>(ChatRelayStore{std::move(relay)}));
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs

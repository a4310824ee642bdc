/*
 * Wraps one relay connection as the chat remote and registers it in a service collection, the
 * whole records and the pages travelling over the same relay client.
 */
#include "Chat/Data/Application/ChatClientRegistration.h"

#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/PagedChatStore.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

RelayChatRemote::RelayChatRemote(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, SubjectSource subject)
    : m_store(std::move(store)), m_subject(std::move(subject)) {
    // The member is checked because the parameter has been moved from by now and would read as
    // null for a good store too.
    vt::ArgumentException::ThrowIfNull(m_store, "store");
}

vt::Task<vt::ReadOnlyList<std::string>> RelayChatRemote::RetrieveAsync(std::string, vt::CancellationToken) {
    // Whatever the query, the answer is an empty list, so callers get no passages rather than a
    // failure.
    co_return vt::ReadOnlyList<std::string>::Empty();
}

vt::ServiceCollection&
ChatClientRegistration::AddChatClient(vt::ServiceCollection& services,
                                      std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay,
                                      RelayChatRemote::SubjectSource subject) {
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    using namespace Vantrel::Chat::Storage;
    // Both clients share the relay pointer, which keeps the connection alive as long as the
    // remote.
    auto remote = std::make_shared<RelayChatRemote>(
        std::make_shared<PagedChatStore>(std::make_shared<ChatStoreRelayClient>(relay),
                                         std::make_shared<ChatStorePagesRelayClient>(relay)),
        std::move(subject));
    services.AddSingleton<IChatRemote>(std::shared_ptr<IChatRemote>(remote));
    return services;
}

} // namespace Vantrel::Chat::Application

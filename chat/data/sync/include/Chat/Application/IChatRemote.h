#pragma once

// The remote-store seam of the chat workspace: what opens the chat store the install serves, and its
// relay form over one chat store relay client.

#include "Chat/Storage/IChatStore.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

class IChatRemote {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IChatRemote";

    virtual ~IChatRemote() = default;
    // The remote chat store, or null.
    virtual std::shared_ptr<Vantrel::Chat::Storage::IChatStore> OpenStore() = 0;
    // A retrieval query answered by the remote side.
    virtual vt::Task<vt::ReadOnlyList<std::string>>
    RetrieveAsync(std::string query, vt::CancellationToken cancellation = {}) = 0;
};

class RelayChatRemote final : public IChatRemote {
public:
    // Throws ArgumentNullException ("store") for a null store.
    explicit RelayChatRemote(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store);
    // The same relay client every time.
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> OpenStore() override { return m_store; }
    // The relay answers every query with nothing.
    vt::Task<vt::ReadOnlyList<std::string>> RetrieveAsync(std::string query,
                                                          vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
};

} // namespace Vantrel::Chat::Application

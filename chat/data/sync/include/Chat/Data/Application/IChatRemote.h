#pragma once

// The remote-store seam of the chat workspace: what opens the chat store the install serves, and its
// relay form over one chat store relay client.

#include "Chat/Data/Storage/IChatStore.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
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
    // The signed-in account whose workspace the remote store is (a stable id), or none when not known.
    virtual std::optional<std::string> Subject() { return std::nullopt; }
};

class RelayChatRemote final : public IChatRemote {
public:
    using SubjectSource = std::function<std::optional<std::string>()>;

    // Throws ArgumentNullException ("store") for a null store. The subject source (may be empty) says
    // who the relay signs in as.
    explicit RelayChatRemote(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, SubjectSource subject = {});
    // The same relay client every time.
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> OpenStore() override { return m_store; }
    // The relay answers every query with nothing.
    vt::Task<vt::ReadOnlyList<std::string>> RetrieveAsync(std::string query,
                                                          vt::CancellationToken cancellation = {}) override;
    std::optional<std::string> Subject() override { return m_subject ? m_subject() : std::nullopt; }

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    SubjectSource m_subject;
};

} // namespace Vantrel::Chat::Application

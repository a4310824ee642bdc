#pragma once

// The remote mirror: a full pass through the sync driver, or one record saved or deleted on the remote
// store, best effort. With remote storage off, no remote store, or while the driver waits after an
// unreachable pass, a single-record call does nothing; a failure drops the driver's remote store and
// is swallowed. None of these fails.

#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Data/Application/IZozirSync.h"

#include <functional>
#include <memory>

namespace Vantrel::Chat::Application {

class ZozirSync final : public IZozirSync {
public:
    // Throws ArgumentNullException ("sync") for a null driver.
    explicit ZozirSync(std::shared_ptr<ChatRemoteSync> sync);

    vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
    SyncAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveSessionRemoteAsync(Vantrel::Chat::Storage::ChatSessionData session,
                                      vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteSessionRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteProjectRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteAgentRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) override;

private:
    using Operation = std::function<vt::Task<>(Vantrel::Chat::Storage::IChatStore&)>;
    vt::Task<> BestEffortAsync(Operation operation);

    std::shared_ptr<ChatRemoteSync> m_sync;
};

} // namespace Vantrel::Chat::Application

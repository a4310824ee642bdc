/*
 * Mirrors single changes to the remote store and passes full synchronisation on to the shared
 * driver. Each single-record method wraps its store call in a lambda for BestEffortAsync, which
 * runs it at most once and does not retry a failed one.
 */
#include "Chat/Data/Application/ZozirSync.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::IChatStore;

ZozirSync::ZozirSync(std::shared_ptr<ChatRemoteSync> sync) : m_sync(std::move(sync)) {
    vt::ArgumentException::ThrowIfNull(m_sync, "sync");
}

vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
ZozirSync::SyncAsync(vt::CancellationToken cancellation) {
    return m_sync->SyncAsync(std::move(cancellation));
}

vt::Task<> ZozirSync::BestEffortAsync(Operation operation) {
    if (m_sync->BackingOff()) co_return;
    // This shared_ptr keeps the store alive across the await, even if Forget() drops the driver's
    // own meanwhile.
    auto remote = m_sync->Remote();
    if (!remote) co_return;
    bool failed = false;
    try {
        co_await operation(*remote);
    } catch (...) {
        // A cancellation that surfaces as an exception counts as a failure too.
        failed = true;
    }
    if (failed) m_sync->Forget();
}

vt::Task<> ZozirSync::SaveSessionRemoteAsync(Vantrel::Chat::Storage::ChatSessionData session,
                                             vt::CancellationToken cancellation) {
    // The lambda owns the session and BestEffortAsync holds the lambda by value, so both last
    // until the remote call ends.
    return BestEffortAsync([session = std::move(session), cancellation](IChatStore& remote) {
        return remote.SaveSessionAsync(session, cancellation);
    });
}

vt::Task<> ZozirSync::DeleteSessionRemoteAsync(std::string id, vt::CancellationToken cancellation) {
    return BestEffortAsync([id = std::move(id), cancellation](IChatStore& remote) {
        return remote.DeleteSessionAsync(id, cancellation);
    });
}

vt::Task<> ZozirSync::DeleteProjectRemoteAsync(std::string id, vt::CancellationToken cancellation) {
    return BestEffortAsync([id = std::move(id), cancellation](IChatStore& remote) {
        return remote.DeleteProjectAsync(id, cancellation);
    });
}

vt::Task<> ZozirSync::DeleteAgentRemoteAsync(std::string id, vt::CancellationToken cancellation) {
    return BestEffortAsync([id = std::move(id), cancellation](IChatStore& remote) {
        return remote.DeleteAgentAsync(id, cancellation);
    });
}

} // namespace Vantrel::Chat::Application

/*
 * Edits saved sessions by loading one, changing it, stamping UpdatedUtc and saving it locally
 * before the mirror is told. A session that cannot be loaded ends the edit with false or an empty
 * result, and nothing is written.
 */
#include "Chat/Runtime/Application/SessionService.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

SessionService::SessionService(std::shared_ptr<IChatStore> store, std::shared_ptr<IZozirSync> sync,
                               Clock clock)
    : m_parts(std::move(store), std::move(sync), std::move(clock)) {}

// The title is stored exactly as given, with no trimming and no check for blank text, so any such
// rule belongs to the caller.
vt::Task<bool> SessionService::RenameAsync(std::string sessionId, std::string title,
                                           vt::CancellationToken cancellation) {
    auto session = co_await m_parts.Store->LoadSessionAsync(sessionId, cancellation);
    if (!session) co_return false;
    session->Title = std::move(title);
    session->UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveSessionAsync(*session, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return true;
}

// Does not load the session first, so an unknown id is passed to both calls. If the local delete
// throws, the remote copy is left alone.
vt::Task<> SessionService::DeleteAsync(std::string sessionId, vt::CancellationToken cancellation) {
    co_await m_parts.Store->DeleteSessionAsync(sessionId, cancellation);
    co_await m_parts.Sync->DeleteSessionRemoteAsync(sessionId, cancellation);
}

vt::Task<bool> SessionService::SetFoldersAsync(std::string sessionId, vt::ReadOnlyList<LinkedFolder> folders,
                                               vt::CancellationToken cancellation) {
    auto session = co_await m_parts.Store->LoadSessionAsync(sessionId, cancellation);
    if (!session) co_return false;
    // Null is stored as an empty list, so passing null unlinks every folder.
    session->Folders = folders.IsNull() ? vt::ReadOnlyList<LinkedFolder>::Empty() : std::move(folders);
    session->UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveSessionAsync(*session, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return true;
}

vt::Task<std::optional<ChatSessionData>>
SessionService::UnlinkFolderAsync(std::string sessionId, std::string path,
                                  vt::CancellationToken cancellation) {
    auto session = co_await m_parts.Store->LoadSessionAsync(sessionId, cancellation);
    if (!session) co_return std::nullopt;
    // Drops each folder whose path equals the given one exactly. With no match the list is
    // unchanged, yet the session is still stamped, saved and returned.
    std::vector<LinkedFolder> kept;
    for (const auto& folder : session->Folders)
        if (folder.Path != path) kept.push_back(folder);
    session->Folders = std::move(kept);
    session->UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveSessionAsync(*session, cancellation);
    // Sends just this session to the mirror, where the other edits here run the general sync.
    co_await m_parts.Sync->SaveSessionRemoteAsync(*session, cancellation);
    co_return session;
}

} // namespace Vantrel::Chat::Application

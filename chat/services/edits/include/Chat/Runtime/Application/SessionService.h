#pragma once

// Renames, deletes and changes the linked folders of chat sessions. A rename or a new folder list
// awaits a full pass; unlinking one folder and deleting mirror just that session, best effort.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/IChatStore.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

class SessionService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.SessionService";

    SessionService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                   std::shared_ptr<IZozirSync> sync, Clock clock);

    // The title as given, untrimmed; false when the session does not exist.
    vt::Task<bool> RenameAsync(std::string sessionId, std::string title,
                               vt::CancellationToken cancellation = {});
    vt::Task<> DeleteAsync(std::string sessionId, vt::CancellationToken cancellation = {});
    vt::Task<bool> SetFoldersAsync(std::string sessionId,
                                   vt::ReadOnlyList<Vantrel::Chat::Storage::LinkedFolder> folders,
                                   vt::CancellationToken cancellation = {});
    // A path that is not linked still rewrites the session.
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatSessionData>>
    UnlinkFolderAsync(std::string sessionId, std::string path, vt::CancellationToken cancellation = {});

private:
    MirroredStore m_parts;
};

} // namespace Vantrel::Chat::Application

#pragma once

// The seam through which the chat services mirror a change right after they made it locally: a full
// pass, or a best-effort single save or delete on the remote store. None of these fails.

#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/ChatSync.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

class IZozirSync {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IZozirSync";

    virtual ~IZozirSync() = default;
    virtual vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
    SyncAsync(vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> SaveSessionRemoteAsync(Vantrel::Chat::Storage::ChatSessionData session,
                                              vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> DeleteSessionRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> DeleteProjectRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> DeleteAgentRemoteAsync(std::string id, vt::CancellationToken cancellation = {}) = 0;
};

} // namespace Vantrel::Chat::Application

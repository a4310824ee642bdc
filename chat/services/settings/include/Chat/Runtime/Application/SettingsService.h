#pragma once

// Every settings save of the chat screens goes through here: one save at a time, and of several saves
// queued behind a slow one only the newest writes (the skipped ones complete successfully). Settings
// reach the remote store with the next full synchronisation pass.

#include "Chat/Data/Storage/IChatStore.h"

#include "vt/async_lock.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::Chat::Application {

class SettingsService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.SettingsService";

    explicit SettingsService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store);

    vt::Task<> SaveAsync(Vantrel::Chat::Storage::ChatSettingsData settings,
                         vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    vt::AsyncSemaphore m_gate{1, 1};
    std::atomic<int64_t> m_saves{0};
};

} // namespace Vantrel::Chat::Application

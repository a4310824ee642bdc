#pragma once

// The storage status caption and the diagnostics text the settings page copies for a support request.

#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Data/Storage/IChatStore.h"

#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

// "· " and the probe's detail.
class StorageStatusText final {
public:
    StorageStatusText() = delete;
    static std::string For(const StorageProbeResult& result);
};

// The text the settings page copies for a support request. It names counts and the data folder only:
// no account, address or key goes into it.
class DiagnosticsReport final {
public:
    DiagnosticsReport() = delete;
    static std::string Compose(std::string_view versionLine, std::string_view storageText, int32_t sessions,
                               int32_t agents, int32_t projects, std::string_view dataFolder,
                               vt::DateTime nowUtc);
    // The report with the counts of sessions, agents and projects listed from the store.
    static vt::Task<std::string> ComposeAsync(Vantrel::Chat::Storage::IChatStore& store,
                                              std::string versionLine, std::string storageText,
                                              std::string dataFolder, vt::DateTime nowUtc,
                                              vt::CancellationToken cancellation = {});
};

} // namespace Vantrel::Chat::Application

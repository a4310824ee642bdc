#pragma once

// The maintenance actions of the settings page's Advanced section: reset the settings (accounts kept),
// clear the attachment cache, and export every chat session to one JSON file.
//
// The export holds transcripts, never keys: sessions carry no account or key member, and the file is
// written beside its target and moved over it, so a failed export never leaves half a file.

#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct SessionExport {
    vt::DateTime ExportedUtc;
    int32_t Count = 0;
    vt::ReadOnlyList<Vantrel::Chat::Storage::ChatSessionData> Sessions =
        vt::ReadOnlyList<Vantrel::Chat::Storage::ChatSessionData>::Empty();

    // Indented with CR LF, the envelope in camel case and each session's members as declared.
    std::string ToJson() const;
};
VT_RECORD(SessionExport, "Vantrel.Chat.Application.SessionExport", (ExportedUtc, Count, Sessions), ())

class SettingsMaintenanceService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.SettingsMaintenanceService";
    static constexpr std::string_view SuggestedExportName = "vantrel-sessions.json";

    SettingsMaintenanceService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, Clock clock);

    // Defaults everywhere except the accounts and the active account; not stored here.
    static Vantrel::Chat::Storage::ChatSettingsData
    Reset(const Vantrel::Chat::Storage::ChatSettingsData& settings, vt::DateTime now);
    // Before a reset: a copy of the data folder's "cache/settings.json" beside it, named
    // "settings.before-reset-<yyyyMMddHHmmss of now>.json" (then "-2", "-3"… rather than over an earlier
    // copy). Nothing, and no copy, when there is no settings file yet; IOException when the copy fails,
    // so the reset can be left undone.
    static std::optional<std::string> KeepSettingsCopy(const std::string& dataFolder, vt::DateTime now);
    // Bytes freed from "attachments" inside the data folder; folders stay.
    static int64_t ClearAttachmentCache(const std::string& dataFolder);
    vt::Task<int32_t> ExportSessionsAsync(std::string path, vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    Clock m_clock;
};

} // namespace Vantrel::Chat::Application

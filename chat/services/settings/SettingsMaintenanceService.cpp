/*
 * Builds default settings around the existing accounts, copies the settings file aside, deletes
 * cached attachments and writes the stored sessions as JSON. Reset returns its result unsaved, so
 * a caller that wants the old file kept must call KeepSettingsCopy before saving over it. Only the
 * export uses the store; it loads the listed sessions one after another and holds them in memory
 * until the text is written.
 */
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"

#include "Chat/Data/Storage/ChatJsonRead.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_bind.h"
#include "vt/json_writer.h"

#include <filesystem>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

namespace {

const vt::json::SerializerOptions& ExportMembers() {
    // Built once, on the first call. The naming policy is changed on a copy, so the shared
    // context's own options stay as they are.
    static const vt::json::SerializerOptions options = [] {
        auto o = ChatJsonContext();
        o.Naming = vt::json::NamingPolicy::AsDeclared;
        return o;
    }();
    return options;
}

} // namespace

std::string SessionExport::ToJson() const {
    const auto& options = ExportMembers();
    vt::json::Writer writer(vt::json::WriterOptions{.Indented = true, .NewLine = "\r\n"});
    writer.WriteStartObject();
    writer.WritePropertyName("exportedUtc");
    vt::json::Write(writer, ExportedUtc, options);
    writer.WriteNumber("count", Count);
    writer.WriteStartArray("sessions");
    for (const auto& session : Sessions)
        vt::json::Write(writer, session, options);
    writer.WriteEndArray();
    writer.WriteEndObject();
    return writer.Output();
}

SettingsMaintenanceService::SettingsMaintenanceService(std::shared_ptr<IChatStore> store, Clock clock)
    : m_store(std::move(store)), m_clock(clock ? std::move(clock) : SystemClock()) {
    // Checks the member, because the parameter has already been moved from.
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
}

ChatSettingsData SettingsMaintenanceService::Reset(const ChatSettingsData& settings, vt::DateTime now) {
    // Starting from defaults means a newly added setting is reset without a change here; one that
    // must survive has to be copied over like the accounts.
    ChatSettingsData reset = ChatSettingsData::Create("", "");
    reset.Accounts = settings.Accounts;
    reset.ActiveAccountId = settings.ActiveAccountId;
    reset.UpdatedUtc = now;
    return reset;
}

std::optional<std::string> SettingsMaintenanceService::KeepSettingsCopy(const std::string& dataFolder,
                                                                        vt::DateTime now) {
    const auto cache = vt::Path::Combine(dataFolder, "cache");
    const auto settings = vt::Path::Combine(cache, "settings.json");
    if (!vt::File::Exists(settings)) return std::nullopt;
    const std::string stem = "settings.before-reset-" + vt::ToString(now, "yyyyMMddHHmmss");
    std::string copy = vt::Path::Combine(cache, stem + ".json");
    // A directory of that name also counts as taken. The first copy has no number, so the next one
    // within the same second ends in "-2".
    for (int n = 2; vt::File::Exists(copy) || vt::Directory::Exists(copy); ++n)
        copy = vt::Path::Combine(cache, stem + "-" + std::to_string(n) + ".json");
    std::error_code error;
    // With copy_options::none an existing target is an error, so a file that appears after the
    // check above is not overwritten.
    std::filesystem::copy_file(settings, copy, std::filesystem::copy_options::none, error);
    if (error)
        throw vt::IOException("Cannot keep a copy of '" + settings + "' before the reset: " + error.message() + ".");
    return copy;
}

int64_t SettingsMaintenanceService::ClearAttachmentCache(const std::string& dataFolder) {
    const auto folder = vt::Path::Combine(dataFolder, "attachments");
    if (!vt::Directory::Exists(folder)) return 0;
    int64_t freed = 0;
    for (const auto& file : vt::Directory::EnumerateFiles(folder, "*", vt::SearchOption::AllDirectories)) {
        // The size has to be read while the file still exists, and is added only once the delete
        // has returned.
        const auto size = static_cast<int64_t>(std::filesystem::file_size(file));
        vt::File::Delete(file);
        freed += size;
    }
    return freed;
}

vt::Task<int32_t> SettingsMaintenanceService::ExportSessionsAsync(std::string path,
                                                                  vt::CancellationToken cancellation) {
    const auto headers = co_await m_store->ListSessionsAsync(cancellation);
    std::vector<ChatSessionData> sessions;
    for (const auto& header : headers) {
        auto session = co_await m_store->LoadSessionAsync(header.Id, cancellation);
        // A listed session that no longer loads is left out, and Count covers just the loaded
        // ones.
        if (session) sessions.push_back(std::move(*session));
    }
    // Members are initialised in declared order, so Count reads the size before the vector is
    // moved away.
    SessionExport exported{.ExportedUtc = UtcNow(*m_clock),
                           .Count = static_cast<int32_t>(sessions.size()),
                           .Sessions = std::move(sessions)};
    const auto text = exported.ToJson();
    // Last point at which cancelling leaves the target untouched; the write takes no token.
    cancellation.ThrowIfCancellationRequested();
    vt::File::WriteAllTextReplacing(path, text);
    co_return exported.Count;
}

} // namespace Vantrel::Chat::Application

/*
 * Builds plain text from values handed in. ComposeAsync reads the three lists from the store just
 * for their counts and passes these to Compose, which does the formatting and touches no store.
 */
#include "Chat/Runtime/Application/DiagnosticsReport.h"

#include "vt/datetime.h"
#include "vt/format.h"

namespace Vantrel::Chat::Application {

std::string StorageStatusText::For(const StorageProbeResult& result) {
    // Does not look at the Connected flag, so the detail has to tell the outcome by itself, as in
    // "· this app has no storage probe".
    return "\u00B7 " + result.Detail;
}

std::string DiagnosticsReport::Compose(std::string_view versionLine, std::string_view storageText,
                                       int32_t sessions, int32_t agents, int32_t projects,
                                       std::string_view dataFolder, vt::DateTime nowUtc) {
    // The Z is appended as text and nothing is converted, so the caller must pass a UTC time.
    std::string text = "Vantrel Chat diagnostics \u2014 " + vt::ToString(nowUtc, "yyyy-MM-dd HH:mm:ss") + "Z";
    text += "\n" + std::string(versionLine);
    text += "\nStorage: " + std::string(storageText);
    text += "\nSessions: " + std::to_string(sessions) + " \u00B7 Agents: " + std::to_string(agents) +
            " \u00B7 Projects: " + std::to_string(projects);
    text += "\nData folder: " + std::string(dataFolder);
    return text;
}

vt::Task<std::string> DiagnosticsReport::ComposeAsync(Vantrel::Chat::Storage::IChatStore& store,
                                                      std::string versionLine, std::string storageText,
                                                      std::string dataFolder, vt::DateTime nowUtc,
                                                      vt::CancellationToken cancellation) {
    // The lists are awaited one after another; if one fails or is cancelled, the exception leaves
    // here and no partial report is returned.
    const auto sessions = co_await store.ListSessionsAsync(cancellation);
    const auto agents = co_await store.ListAgentsAsync(cancellation);
    const auto projects = co_await store.ListProjectsAsync(cancellation);
    co_return Compose(versionLine, storageText, sessions.Count(), agents.Count(), projects.Count(),
                      dataFolder, nowUtc);
}

} // namespace Vantrel::Chat::Application

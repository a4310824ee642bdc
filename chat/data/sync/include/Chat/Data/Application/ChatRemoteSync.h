#pragma once

// The chat module's single link to the remote chat store: opens it lazily, keeps it, runs one
// synchronisation pass when asked, and turns every failure of a pass into one log line and no result,
// so the workspace goes on from its local cache ("staying local").
//
// Passes do not overlap: a request made while a pass runs joins the next pass, and every request made
// during that same pass shares it, so a burst of saves costs at most one pass after the running one.
// After the remote side was unreachable, requests answer nothing at once for a while (5 seconds,
// doubling with every further unreachable pass up to 5 minutes), so saves do not each wait out the
// relay's time-out; a completed pass ends the wait.

#include "Chat/Data/Storage/ChatSync.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/IChatSyncMarker.h"

#include "vt/cancellation.h"
#include "vt/clock.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

class ChatRemoteSync {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.ChatRemoteSync";

    using Opener = std::function<std::shared_ptr<Vantrel::Chat::Storage::IChatStore>()>;
    using Log = std::function<void(const std::string&)>;
    // Who is signed in (a stable id of the account), or none when that is not known.
    using SubjectSource = std::function<std::optional<std::string>()>;

    static constexpr std::string_view OtherSubjectLine =
        "vantrel-chat: the chats on this computer were synchronised under another account, so they stay "
        "local and are not synchronised with this account's workspace";

    // The marker (may be null) keeps when the last completed pass began; the clock times the wait after
    // an unreachable pass and must outlive the driver.
    ChatRemoteSync(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> local, Opener opener, Log log,
                   bool enabled, std::shared_ptr<Vantrel::Chat::Storage::IChatSyncMarker> marker = nullptr,
                   const vt::TimeProvider& clock = vt::TimeProvider::System());

    static vt::TimeSpan FirstBackoff() { return vt::TimeSpan::FromSeconds(5); }
    static vt::TimeSpan MaxBackoff() { return vt::TimeSpan::FromMinutes(5); }

    bool Enabled() const { return m_enabled; }
    // The remote store, or null: when disabled, when there is no opener or when it answers null, and
    // while the signed-in subject is not the one the local cache belongs to (so a mirrored change never
    // reaches another account's workspace).
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> Remote();
    // Drops the cached remote store; the next Remote() opens it again.
    void Forget();
    // With a subject source and a marker, the local cache belongs to the subject its first pass ran
    // under: a pass under any other subject does not run (one log line, no result).
    void SetSubject(SubjectSource subject) { m_subject = std::move(subject); }
    // Whether requests now answer nothing at once, after an unreachable pass.
    bool BackingOff();
    // One pass, or nothing (disabled, no remote, waiting after an unreachable pass, or a failed pass).
    // Only a failure of the opener itself reaches the caller.
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
    SyncAsync(vt::CancellationToken cancellation = {});

private:
    struct Queued;
    vt::Task<std::optional<Vantrel::Chat::Storage::ChatSyncResult>>
    PassAsync(vt::CancellationToken cancellation);
    // Hands the turn to the queued pass, if any.
    void Finish();
    // Whether a subject is signed in that is not the one the local cache belongs to.
    bool OtherSubject() const;
    void Write(const std::string& line) const;

    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_local;
    Opener m_opener;
    Log m_log;
    bool m_enabled;
    std::shared_ptr<Vantrel::Chat::Storage::IChatSyncMarker> m_marker;
    const vt::TimeProvider& m_clock;
    SubjectSource m_subject;

    std::mutex m_lock;
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_remote;

    std::mutex m_passGate;
    bool m_running = false;
    std::shared_ptr<Queued> m_queued;
    int32_t m_unreachable = 0;
    std::optional<vt::DateTimeOffset> m_retryAt;
};

} // namespace Vantrel::Chat::Application

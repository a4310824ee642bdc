/*
 * Drives synchronisation passes between the local chat store and a remote that is opened on
 * demand. Passes run one at a time: a caller arriving during a pass joins the single queued one,
 * and Finish hands the turn over. PassAsync decides whether a pass may run (back-off, owner of the
 * cache, remote at hand), runs ChatSync and then records the outcome in the marker and the
 * back-off state. m_passGate guards the queue and the back-off, m_lock the opened remote.
 */
#include "Chat/Data/Application/ChatRemoteSync.h"

#include "Application/Relay/RelayException.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

namespace {

using Vantrel::Chat::Storage::ChatSyncResult;
using Result = std::optional<ChatSyncResult>;

// Rethrowing is how the type behind an exception_ptr is found; types derived from the caught one
// count as well.
bool IsUnreachable(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Vantrel::Application::Relay::RelayUnreachableException&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool IsConflict(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Vantrel::Chat::Storage::ChatSyncConflictException&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string ShortName(const std::exception_ptr& failure) {
    const auto full = vt::TypeFullNameOf(failure);
    // Cuts after the last namespace or nested-type separator, so "A.B+C" gives "C"; a name without
    // either is returned whole.
    const auto cut = full.find_last_of(".+");
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

} // namespace

struct ChatRemoteSync::Queued {
    // Set when the pass before it has finished: its first caller then runs it.
    vt::TaskCompletionSource<> Turn{vt::TaskCreationOptions::RunContinuationsAsynchronously};
    // Carries the queued pass's result or failure to the callers that joined it; the first caller
    // waits on Turn instead.
    vt::TaskCompletionSource<Result> Done{vt::TaskCreationOptions::RunContinuationsAsynchronously};
};

ChatRemoteSync::ChatRemoteSync(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> local, Opener opener,
                               Log log, bool enabled,
                               std::shared_ptr<Vantrel::Chat::Storage::IChatSyncMarker> marker,
                               const vt::TimeProvider& clock)
    : m_local(std::move(local)), m_opener(std::move(opener)), m_log(std::move(log)), m_enabled(enabled),
      m_marker(std::move(marker)), m_clock(clock) {}

// Claims a mismatch only when both the current subject and the recorded owner are known and
// differ. A cache without a recorded owner is therefore open to whoever synchronises first.
bool ChatRemoteSync::OtherSubject() const {
    if (!m_subject || !m_marker) return false;
    const auto subject = m_subject();
    if (!subject) return false;
    const auto owner = m_marker->SyncedSubject();
    return owner && *owner != *subject;
}

std::shared_ptr<Vantrel::Chat::Storage::IChatStore> ChatRemoteSync::Remote() {
    if (!m_enabled || OtherSubject()) return nullptr;
    std::lock_guard lock(m_lock);
    // Opened under the lock, so two callers never open two remotes. A null from the opener is not
    // remembered: the next call asks again.
    if (!m_remote && m_opener) m_remote = m_opener();
    return m_remote;
}

void ChatRemoteSync::Forget() {
    std::lock_guard lock(m_lock);
    m_remote = nullptr;
}

bool ChatRemoteSync::BackingOff() {
    const auto now = m_clock.GetUtcNow();
    std::lock_guard lock(m_passGate);
    // The moment m_retryAt itself is already allowed to try.
    return m_retryAt && now < *m_retryAt;
}

void ChatRemoteSync::Write(const std::string& line) const {
    if (m_log) m_log(line);
}

void ChatRemoteSync::Finish() {
    std::shared_ptr<Queued> next;
    {
        std::lock_guard lock(m_passGate);
        next = std::move(m_queued);
        m_queued = nullptr;
        // m_running stays set when a queued pass takes over, so a caller arriving in between
        // queues behind it instead of starting a second pass alongside.
        if (!next) m_running = false;
    }
    // Completed outside the gate, because the woken pass takes the same gate.
    if (next) next->Turn.SetResult();
}

vt::Task<Result> ChatRemoteSync::SyncAsync(vt::CancellationToken cancellation) {
    if (!m_enabled) co_return std::nullopt;
    std::shared_ptr<Queued> queued;
    bool leads = false;
    {
        std::lock_guard lock(m_passGate);
        if (!m_running) {
            m_running = true;
            leads = true;
        } else {
            // The first caller to find a pass running creates the queued one and leads it; later
            // callers only share it. A fresh pass is needed because the running one may already
            // have listed the stores before their change.
            if (!m_queued) {
                m_queued = std::make_shared<Queued>();
                leads = true;
            }
            queued = m_queued;
        }
    }
    if (!leads) co_return co_await queued->Done.Task();
    if (queued) co_await queued->Turn.Task();

    Result result;
    std::exception_ptr failure;
    try {
        result = co_await PassAsync(cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (queued) {
        if (failure)
            queued->Done.TrySetException(failure);
        else
            queued->Done.TrySetResult(result);
    }
    // Has to be reached after a failure too, which is why the exception is held back until here:
    // otherwise m_running would stay set and later callers would wait for a turn that never comes.
    Finish();
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

vt::Task<Result> ChatRemoteSync::PassAsync(vt::CancellationToken cancellation) {
    if (BackingOff()) co_return std::nullopt;
    const auto now = m_clock.GetUtcNow();
    // Remote() refuses another subject as well, but only by returning null; asking here first lets
    // the reason be logged.
    if (m_enabled && OtherSubject()) {
        Write(std::string(OtherSubjectLine));
        co_return std::nullopt;
    }
    auto remote = Remote();
    if (!remote) co_return std::nullopt;
    // Read before the pass, so the cache is credited to the account that was signed in when it
    // started.
    const auto subject = m_subject ? m_subject() : std::nullopt;
    std::exception_ptr failure;
    try {
        const auto started = now.UtcDateTime();
        const auto last = m_marker ? m_marker->LastSyncUtc() : std::nullopt;
        // The pass reads the driver's clock, so its purge cut-off and the remembered start agree.
        auto result = co_await Vantrel::Chat::Storage::ChatSync::SyncAsync(*m_local, *remote, cancellation,
                                                                           started, last);
        // Reached only after a complete pass. The start is stored, not the end, so a record edited
        // while the pass ran carries a later stamp than the mark.
        if (m_marker) m_marker->MarkSynced(started);
        if (m_marker && subject) m_marker->MarkSubject(*subject);
        {
            std::lock_guard lock(m_passGate);
            m_unreachable = 0;
            m_retryAt.reset();
        }
        if (result.ChangedAnything())
            Write("vantrel-chat: synced (" + std::to_string(result.Pushed) + " up, " +
                  std::to_string(result.Pulled) + " down)");
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    Write("vantrel-chat: Zozir unreachable, staying local (" + ShortName(failure) + ")");
    // Two records of one id would stop every pass alike: the line names them so the user can mend it.
    // Other failures keep to their type (a relay failure's text may carry the install's address).
    if (IsConflict(failure)) Write("vantrel-chat: " + vt::MessageOf(failure));
    // Drops the remote after any failure, so the next pass opens a new one.
    Forget();
    if (IsUnreachable(failure)) {
        std::lock_guard lock(m_passGate);
        ++m_unreachable;
        auto wait = FirstBackoff();
        // Doubles once per earlier failure in a row: the third failure gives i = 1 and 2, hence
        // four times FirstBackoff(). Stopping at MaxBackoff() keeps the doubling from running on,
        // and min trims the last overshoot.
        for (int32_t i = 1; i < m_unreachable && wait < MaxBackoff(); ++i)
            wait = wait + wait;
        // The wait counts from the start of the pass. Failures of another kind neither lengthen it
        // nor clear the count; a successful pass does clear it.
        m_retryAt = now + std::min(wait, MaxBackoff());
    }
    co_return std::nullopt;
}

} // namespace Vantrel::Chat::Application

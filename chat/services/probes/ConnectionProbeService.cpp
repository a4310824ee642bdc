/*
 * Runs one timed model listing against an account and turns its outcome into a status line.
 * TestAsync settles which key to use, links the caller's token with its own timeout, and awaits
 * the probe. Success gives the elapsed time and the models; a failure's message goes through
 * MessageOf and Scrubbed before it enters the line.
 */
#include "Chat/Runtime/Application/ConnectionProbeService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::ProviderAccount;

namespace {

// A failure's message may quote the address it failed on, user name and password included, or echo
// the key; neither may reach the screen.
std::string Scrubbed(std::string message, const std::optional<std::string>& key) {
    message = Vantrel::Chat::Storage::RedactUserInfo(message);
    // An empty key is skipped, as there is no text to look for.
    if (key && !key->empty()) message = vt::text::Replace(message, *key, "\u2026");
    return message;
}

// Rethrows to get at the type; anything not derived from std::exception has no message to read and
// gets a fixed text.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure.";
    }
}

} // namespace

ConnectionProbeService::ConnectionProbeService(std::shared_ptr<IModelProbe> probe,
                                               std::shared_ptr<IApiKeyStore> keys, Clock clock)
    : m_probe(std::move(probe)), m_keys(keys ? std::move(keys) : NoApiKeys::Shared()),
      m_clock(clock ? std::move(clock) : SystemClock()) {
    vt::ArgumentNullException::ThrowIfNull(m_probe.get(), "probe");
}

vt::Task<ConnectionProbeResult> ConnectionProbeService::TestAsync(ProviderAccount account,
                                                                  std::optional<std::string> apiKey,
                                                                  vt::CancellationToken cancellation) {
    // A key passed in wins over the stored one; an empty one counts as not given.
    std::optional<std::string> key = apiKey && !apiKey->empty() ? apiKey : m_keys->KeyFor(account.Id);
    if (key && key->empty()) key.reset();
    // The timing and the timeout use the same clock, so a substituted clock governs both.
    const auto started = m_clock->GetTimestamp();
    vt::CancellationTokenSource timeout(vt::TimeSpan::FromSeconds(TimeoutSeconds), *m_clock);
    auto linked = vt::CancellationTokenSource::CreateLinkedTokenSource(cancellation, timeout.Token());
    // Changes this call's own copy; the caller's account keeps its spaces.
    account.BaseUrl = vt::text::Trim(account.BaseUrl);
    ConnectionProbeResult result;
    std::exception_ptr failure;
    try {
        auto models = co_await m_probe->ListModelsAsync(account, key, linked.Token());
        const auto elapsed = m_clock->GetElapsedTime(started).TotalMilliseconds();
        // Capped before the cast, which then drops the fraction: 182.7 becomes "182 ms".
        const auto ms = static_cast<int64_t>(
            std::min<double>(elapsed, static_cast<double>(std::numeric_limits<int32_t>::max())));
        result.Reachable = true;
        result.Line = "\u25CF reachable \u00B7 " + std::to_string(ms) + " ms \u00B7 " +
                      std::to_string(models.size()) + (models.size() == 1 ? " model" : " models") +
                      " \u00B7 capabilities probed below";
        result.Models = std::move(models);
    } catch (const vt::OperationCanceledException&) {
        // The linked token fires for either source, so the caller's own token decides: if it is
        // cancelled the exception goes on to the caller, otherwise the timeout is reported as
        // unreachable.
        if (cancellation.IsCancellationRequested())
            failure = std::current_exception();
        else
            result.Line = "\u00D7 unreachable \u00B7 " + Scrubbed(MessageOf(std::current_exception()), key);
    } catch (...) {
        result.Line = "\u00D7 unreachable \u00B7 " + Scrubbed(MessageOf(std::current_exception()), key);
    }
    // Both sources are released before any rethrow, the linked one first because it depends on the
    // other.
    linked.Dispose();
    timeout.Dispose();
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

} // namespace Vantrel::Chat::Application

/*
 * Carries three values between the install's settings and the host's store in both directions.
 * Loading fills the store; a change notice from the store becomes a set of edited settings, saved
 * as tracked work when it differs from the last known one. m_last joins the two directions: it is
 * empty during a fill, which silences the change handler, and otherwise holds what the next change
 * is compared with.
 */
#include "Communications/Application/CommunicationsSettingsBinding.h"

#include "vt/exception.h"

#include <limits>

namespace Vantrel::Communications::Application {

using Messages::CommunicationsSettings;

CommunicationsSettingsBinding::CommunicationsSettingsBinding(
    std::shared_ptr<Settings::SettingsStore> host, std::shared_ptr<ISettingsStore> module,
    std::shared_ptr<ISettingsCommands> save, std::shared_ptr<Vantrel::Application::PendingWork> pending,
    ToFrame toFrame)
    : m_host(std::move(host)), m_module(std::move(module)), m_save(std::move(save)),
      m_pending(std::move(pending)), m_toFrame(std::move(toFrame)) {
    vt::ArgumentException::ThrowIfNull(m_save, "save");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    vt::ArgumentException::ThrowIfNull(m_module, "module");
    vt::ArgumentException::ThrowIfNull(m_pending, "pending");
    if (!m_toFrame) throw vt::ArgumentNullException("toFrame");
    // Subscribed after the checks, so the handler cannot run with a missing dependency.
    m_changed = m_host->Changed.Subscribe([this] { OnChanged(); });
}

int32_t CommunicationsSettingsBinding::Minutes(vt::TimeSpan interval) {
    const auto minutes = interval.Ticks() / vt::TimeSpan::TicksPerMinute;
    return minutes > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(minutes);
}

vt::Task<> CommunicationsSettingsBinding::LoadAsync(vt::CancellationToken cancellation) {
    auto settings = co_await m_module->GetAsync(cancellation);
    co_await FillAsync(std::move(settings));
}

vt::Task<> CommunicationsSettingsBinding::FillAsync(CommunicationsSettings settings) {
    co_await m_toFrame();
    // The store's own notifications while it is filled are not edits.
    m_last = std::nullopt;
    m_host->Set(MaxAttempts, vt::Object(settings.MaxAttempts));
    m_host->Set(RetryAfterMinutes, vt::Object(Minutes(settings.RetryAfter)));
    m_host->Set(Sandbox, vt::Object(settings.Sandbox));
    // Set only after the three writes, so the next edit is compared with the values just filled
    // in.
    m_last = std::move(settings);
}

std::optional<CommunicationsSettings>
CommunicationsSettingsBinding::Edited(const CommunicationsSettings& current) const {
    const auto attempts = m_host->GetInt(MaxAttempts);
    const auto minutes = m_host->GetInt(RetryAfterMinutes);
    // Zero minutes is a valid wait, but zero attempts is not.
    if (attempts <= 0 || minutes < 0) return std::nullopt;
    auto edited = current;
    edited.MaxAttempts = attempts;
    edited.RetryAfter = vt::TimeSpan::FromTicks(minutes * vt::TimeSpan::TicksPerMinute);
    edited.Sandbox = m_host->GetBool(Sandbox);
    return edited;
}

void CommunicationsSettingsBinding::OnChanged() {
    if (!m_last) return;
    auto edited = Edited(*m_last);
    // A notice that leaves the three values as they were ends here without a save.
    if (!edited || *edited == *m_last) return;
    (void)m_pending->Track(SaveAsync(std::move(*edited)));
}

vt::Task<> CommunicationsSettingsBinding::SaveAsync(CommunicationsSettings edited) {
    // Keeps the binding alive across the awaits, since the coroutine itself holds only a bare
    // this.
    auto self = shared_from_this();
    // Taken over before the first await, so a further notice with the same values does not start a
    // second save.
    m_last = edited;
    // Read afresh, so the other settings are sent back as the install holds them now and not as
    // they were at the last load.
    auto current = co_await m_module->GetAsync({});
    current.MaxAttempts = edited.MaxAttempts;
    current.RetryAfter = edited.RetryAfter;
    current.Sandbox = edited.Sandbox;
    auto reply = co_await m_save->SaveAsync(current, {});
    if (reply.Saved) co_return;
    // Refused: the store goes back to what the install holds, and the errors are shown.
    auto holds = reply.Settings ? *reply.Settings : co_await m_module->GetAsync({});
    co_await FillAsync(std::move(holds));
    const std::vector<Channels::FieldError> errors(reply.Errors.begin(), reply.Errors.end());
    Refused.Raise(errors);
}

} // namespace Vantrel::Communications::Application

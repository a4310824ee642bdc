/*
 * Carries the number of retention days both ways between the host's settings store and the
 * install. LoadAsync reads the retention, returns to the frame and writes the store; a store
 * change runs through OnChanged to SaveAsync and the shared saves object, which can call back into
 * PutBackAsync. Both directions share m_ready, which mutes the binding's own writes, and m_asked,
 * which filters out repeats. Since m_ready starts false, edits are ignored until a first write has
 * finished.
 */
#include "Monitor/Presentation/MonitorSettingsBinding.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"

#include <cmath>
#include <limits>

namespace Vantrel::Monitor {

using Application::IMonitorSettingsCommands;
using Application::RetentionSaves;

std::shared_ptr<MonitorSettingsBinding>
MonitorSettingsBinding::Create(std::shared_ptr<Settings::SettingsStore> host,
                               std::shared_ptr<IMonitorSettingsCommands> retention,
                               std::shared_ptr<Vantrel::Application::PendingWork> pending, ToFrame toFrame,
                               RetentionSaves::Confirm confirm, RetentionSaves::Delay delay) {
    vt::ArgumentException::ThrowIfNull(host, "host");
    vt::ArgumentException::ThrowIfNull(retention, "retention");
    vt::ArgumentException::ThrowIfNull(pending, "pending");
    if (!toFrame) toFrame = []() -> vt::Task<> { co_return; };
    if (!delay) delay = [](vt::TimeSpan wait) { return vt::Delay(wait); };
    // The constructor is private, so make_shared cannot reach it. The shared owner must exist
    // before the callbacks below are wired, because they need a weak pointer to it.
    std::shared_ptr<MonitorSettingsBinding> binding(
        new MonitorSettingsBinding(std::move(host), retention, std::move(pending), std::move(toFrame)));
    // The binding owns both the saves and the subscription, so a strong pointer captured in their
    // callbacks would form a cycle that never frees it.
    std::weak_ptr<MonitorSettingsBinding> weak = binding;
    binding->m_saves = std::make_shared<RetentionSaves>(
        std::move(retention), std::move(delay), std::move(confirm), [weak](int32_t saved) {
            if (auto self = weak.lock()) (void)self->m_pending->Track(self->PutBackAsync(saved));
        });
    binding->m_changed = binding->m_host->Changed.Subscribe([weak] {
        if (auto self = weak.lock()) self->OnChanged();
    });
    return binding;
}

MonitorSettingsBinding::MonitorSettingsBinding(std::shared_ptr<Settings::SettingsStore> host,
                                               std::shared_ptr<IMonitorSettingsCommands> retention,
                                               std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                               ToFrame toFrame)
    : m_host(std::move(host)), m_retention(std::move(retention)), m_pending(std::move(pending)),
      m_toFrame(std::move(toFrame)) {}

int32_t MonitorSettingsBinding::DaysOf(const std::optional<vt::TimeSpan>& retention) {
    const double days = retention ? retention->TotalDays() : 30.0;
    const double rounded = std::nearbyint(days);
    // Converting a double outside the int32_t range is undefined behaviour, so huge spans saturate
    // before the cast.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

vt::Task<> MonitorSettingsBinding::LoadAsync(vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    const auto retention = co_await m_retention->GetRetentionAsync(cancellation);
    const int32_t days = DaysOf(retention);
    co_await m_toFrame();
    // The saved days and m_asked are set before the store is written, so a late notification of
    // the same days still matches m_asked and starts no save.
    m_saves->Remember(days);
    m_asked = days;
    Write(days);
}

void MonitorSettingsBinding::Write(int32_t days) {
    // The store's change notification for this write is the load's own, not an edit.
    m_ready = false;
    m_host->Set(Key, vt::Object(days));
    m_ready = true;
}

vt::Task<> MonitorSettingsBinding::PutBackAsync(int32_t days) {
    auto self = shared_from_this();
    co_await m_toFrame();
    // With 30 saved and 7 declined, m_asked goes from 7 back to 30, so entering 7 again counts as
    // a new edit.
    m_asked = days;
    Write(days);
}

void MonitorSettingsBinding::OnChanged() {
    if (!m_ready) return;
    const int32_t days = m_host->GetInt(Key);
    // Zero or fewer days would delete every occurrence at once; such an edit is not sent.
    if (days <= 0 || days == m_asked) return;
    m_asked = days;
    (void)m_pending->Track(SaveAsync(days));
}

vt::Task<> MonitorSettingsBinding::SaveAsync(int32_t days) {
    auto self = shared_from_this();
    try {
        co_await m_saves->RequestAsync(days);
    } catch (...) {
        // OnChanged rejects 0 as an edit, so this value can never equal days it would send.
        // Rethrowing leaves the failure in the tracked task.
        m_asked = 0;
        throw;
    }
}

} // namespace Vantrel::Monitor

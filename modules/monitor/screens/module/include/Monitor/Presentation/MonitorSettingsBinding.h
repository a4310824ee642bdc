#pragma once

// Keeps the host's "monitor.occurrencesKeptDays" in step with the install's retention. A load writes
// the install's days into the store; an edit is handed to the calmed saves (a quiet second, one save
// in flight with the latest days winning, and a confirmation before a shorter window deletes
// occurrences). A declined shortening puts the saved days back in the store.

#include "Monitor/Application/IMonitorSettingsCommands.h"
#include "Monitor/Application/RetentionSaves.h"

#include "Application/PendingWork.h"
#include "Settings/SettingsStore.h"

#include "vt/event.h"
#include "vt/task.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Monitor {

class MonitorSettingsBinding final : public std::enable_shared_from_this<MonitorSettingsBinding> {
public:
    static constexpr std::string_view Key = "monitor.occurrencesKeptDays";
    // Returns to the frame thread.
    using ToFrame = std::function<vt::Task<>()>;

    // A null host, retention or pending: ArgumentNullException naming it. The confirmation runs on the
    // frame thread; the delay defaults to the system timer.
    static std::shared_ptr<MonitorSettingsBinding>
    Create(std::shared_ptr<Settings::SettingsStore> host,
           std::shared_ptr<Application::IMonitorSettingsCommands> retention,
           std::shared_ptr<Vantrel::Application::PendingWork> pending, ToFrame toFrame,
           Application::RetentionSaves::Confirm confirm, Application::RetentionSaves::Delay delay = {});

    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {});

    // The install's days rounded to whole days (halves to even), 30 when it holds none.
    static int32_t DaysOf(const std::optional<vt::TimeSpan>& retention);

    bool Ready() const { return m_ready; }
    const std::shared_ptr<Application::RetentionSaves>& Saves() const { return m_saves; }

private:
    MonitorSettingsBinding(std::shared_ptr<Settings::SettingsStore> host,
                           std::shared_ptr<Application::IMonitorSettingsCommands> retention,
                           std::shared_ptr<Vantrel::Application::PendingWork> pending, ToFrame toFrame);
    void OnChanged();
    vt::Task<> PutBackAsync(int32_t days);
    vt::Task<> SaveAsync(int32_t days);
    void Write(int32_t days);

    std::shared_ptr<Settings::SettingsStore> m_host;
    std::shared_ptr<Application::IMonitorSettingsCommands> m_retention;
    std::shared_ptr<Vantrel::Application::PendingWork> m_pending;
    ToFrame m_toFrame;
    std::shared_ptr<Application::RetentionSaves> m_saves;
    bool m_ready = false;
    // The days last handed to the saves (0 for none); a store change that does not alter them starts
    // nothing. A failed save forgets them, so typing the same days again retries.
    std::atomic<int32_t> m_asked = 0;
    vt::Subscription m_changed;
};

} // namespace Vantrel::Monitor

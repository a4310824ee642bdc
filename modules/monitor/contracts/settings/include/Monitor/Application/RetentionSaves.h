#pragma once

// The saving of the retention the user edits. Every step of a spinner's hold-repeat asks for a save,
// and shortening the window deletes occurrences at the install, so the saves are calmed: a request
// waits a quiet spell (a second) for the next one, only one save is in flight and the latest value
// asked for is the one saved after it, a shorter window than the saved one is confirmed first, and the
// saved value is remembered only once the install has taken it.

#include "Monitor/Application/IMonitorSettingsCommands.h"

#include "vt/task.h"
#include "vt/timespan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Vantrel::Monitor::Application {

class RetentionSaves final : public std::enable_shared_from_this<RetentionSaves> {
public:
    // Waits the given time.
    using Delay = std::function<vt::Task<>(vt::TimeSpan)>;
    // Asks whether to shorten the window from the saved days to the wanted ones.
    using Confirm = std::function<vt::Task<bool>(int32_t saved, int32_t wanted)>;
    // Hands back the saved days when a shortening was declined, for the editor to show again.
    using Declined = std::function<void(int32_t saved)>;

    RetentionSaves(std::shared_ptr<IMonitorSettingsCommands> commands, Delay delay, Confirm confirm,
                   Declined declined = {});

    static vt::TimeSpan QuietSpell() { return vt::TimeSpan::FromSeconds(1); }

    // The days the install holds, as last read or saved.
    void Remember(int32_t days);
    std::optional<int32_t> Remembered() const;

    // Asks for the days to be saved. The task of the first request of a burst runs until the burst's
    // last value is saved (or declined); later requests of the burst complete at once. A failed save
    // fails that task and leaves the remembered days as they were.
    vt::Task<> RequestAsync(int32_t days);

private:
    static vt::Task<> RunAsync(std::shared_ptr<RetentionSaves> self);
    uint64_t Asked() const;

    std::shared_ptr<IMonitorSettingsCommands> m_commands;
    Delay m_delay;
    Confirm m_confirm;
    Declined m_declined;
    mutable std::mutex m_gate;
    std::optional<int32_t> m_remembered;
    int32_t m_wanted = 0;
    uint64_t m_asked = 0;
    bool m_running = false;
};

} // namespace Vantrel::Monitor::Application

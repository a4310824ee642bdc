/*
 * Turns requests into a single running loop: a request leaves its value and raises a counter under
 * the lock, and the loop compares that counter before and after it waits, asks or saves to learn
 * whether newer work came in. The lock is taken in short scopes that end before a co_await, since
 * a mutex must not stay held while a coroutine is suspended.
 */
#include "Monitor/Application/RetentionSaves.h"

#include "vt/exception.h"

namespace Vantrel::Monitor::Application {

RetentionSaves::RetentionSaves(std::shared_ptr<IMonitorSettingsCommands> commands, Delay delay,
                               Confirm confirm, Declined declined)
    : m_commands(std::move(commands)), m_delay(std::move(delay)), m_confirm(std::move(confirm)),
      m_declined(std::move(declined)) {
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    if (!m_delay) throw vt::ArgumentNullException("delay");
    if (!m_confirm) throw vt::ArgumentNullException("confirm");
}

void RetentionSaves::Remember(int32_t days) {
    std::scoped_lock lock(m_gate);
    m_remembered = days;
}

std::optional<int32_t> RetentionSaves::Remembered() const {
    std::scoped_lock lock(m_gate);
    return m_remembered;
}

vt::Task<> RetentionSaves::RequestAsync(int32_t days) {
    {
        std::scoped_lock lock(m_gate);
        m_wanted = days;
        ++m_asked;
        if (m_running) co_return;
        m_running = true;
    }
    // The run holds its own reference to this object, which therefore stays alive while the run is
    // suspended. The object must already be owned by a shared_ptr.
    co_await RunAsync(shared_from_this());
}

uint64_t RetentionSaves::Asked() const {
    std::scoped_lock lock(m_gate);
    return m_asked;
}

vt::Task<> RetentionSaves::RunAsync(std::shared_ptr<RetentionSaves> self) {
    // Whatever ends the run, a later request starts a new one.
    struct Stop {
        RetentionSaves& saves;
        ~Stop() {
            std::scoped_lock lock(saves.m_gate);
            saves.m_running = false;
        }
    } stop{*self};
    for (;;) {
        // Wait until a quiet spell passes with no newer request.
        uint64_t asked = 0;
        // With 5 read before the wait and 6 after it, someone asked meanwhile and the wait starts
        // over; 5 and 5 ends it.
        do {
            asked = self->Asked();
            co_await self->m_delay(QuietSpell());
        } while (self->Asked() != asked);

        int32_t wanted = 0;
        std::optional<int32_t> saved;
        {
            std::scoped_lock lock(self->m_gate);
            wanted = self->m_wanted;
            saved = self->m_remembered;
        }
        // An empty optional equals no number, so with nothing remembered yet the value is sent
        // without a confirmation.
        if (saved == wanted) {
            std::scoped_lock lock(self->m_gate);
            if (self->m_asked == asked) co_return;
            continue;
        }
        if (saved && wanted < *saved && !co_await self->m_confirm(*saved, wanted)) {
            if (self->m_declined) self->m_declined(*saved);
            std::scoped_lock lock(self->m_gate);
            if (self->m_asked == asked) co_return;
            continue;
        }
        co_await self->m_commands->SetRetentionAsync(vt::TimeSpan::FromDays(wanted));
        {
            std::scoped_lock lock(self->m_gate);
            self->m_remembered = wanted;
            if (self->m_asked == asked) co_return;
        }
    }
}

} // namespace Vantrel::Monitor::Application

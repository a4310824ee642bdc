#include "demo/Demo.h"
#include "relay/Field.h"

#include "Vantrel/Ziverur/Application/Appointment.h"

#include <algorithm>
#include <set>

namespace Carrowen::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

namespace {

// Hands out today's trips among the drivers on duty, at most their daily limit each.
class Roster {
public:
    Roster(const Session& session, vt::DateOnly today) : m_today(today) {
        for (const auto& driver : All<ZiverurDriver>(session, "driver"))
            if (!driver.OffDutyOn || *driver.OffDutyOn != today) m_drivers.push_back(driver);
    }
    std::optional<std::string> Next(vt::DateOnly day) {
        if (m_drivers.empty() || day != m_today) return m_drivers.empty() ? std::nullopt : std::optional(m_drivers[0].OrganizationId);
        for (size_t tried = 0; tried < m_drivers.size(); ++tried) {
            const auto& driver = m_drivers[m_turn++ % m_drivers.size()];
            auto& load = m_load[driver.OrganizationId];
            if (driver.TripsPerDay && load >= *driver.TripsPerDay) continue;
            ++load;
            return driver.OrganizationId;
        }
        return std::nullopt;
    }

private:
    vt::DateOnly m_today;
    std::vector<ZiverurDriver> m_drivers;
    std::map<std::string, int32_t> m_load;
    size_t m_turn = 0;
};

} // namespace

void AddTrips(Session& session, vt::DateOnly today, vt::DateTimeOffset) {
    const Field field(session, today);
    const std::string yard = field.yards.empty() ? std::string() : field.yards.begin()->first;
    Roster roster(session, today);
    int n = 0;
    for (const auto& order : field.orders) {
        const auto box = field.BoxOf(order);
        if (!box || box->Status == ContainerStatus::OnVessel) continue;
        ++n;
        const TripEnd terminal{.Kind = TripEndKind::Terminal, .Id = box->TerminalId};
        const TripEnd site{.Kind = TripEndKind::Site, .Id = order.CustomerOrganizationId};
        const TripEnd depot{.Kind = TripEndKind::Yard, .Id = yard};
        const auto status = box->Status;
        const bool pulled = status >= ContainerStatus::OutGated && status != ContainerStatus::Held;
        const bool delivered = pulled && status != ContainerStatus::OutGated;
        const bool returned = status == ContainerStatus::Returned;
        const auto gone = box->OutGatedOn.value_or(today.AddDays(-3));
        // Windows through the day, two hours for a terminal move, ninety minutes to a door.
        const vt::TimeOnly start(6 + 2 * (n % 5), n % 2 == 0 ? 0 : 30);
        auto trip = [&](int seq, TripType type, TripEnd from, TripEnd to, bool done, std::optional<vt::DateOnly> date,
                        bool timed, int minutes, bool driven) {
            Trip made{.Ref = "T-" + order.Ref.substr(2) + "-" + std::to_string(seq), .OrderRef = order.Ref, .Seq = seq,
                      .Type = type, .From = std::move(from), .To = std::move(to), .Date = date,
                      .Status = done ? TripStatus::Completed : TripStatus::Pending};
            if (timed) {
                made.Start = start;
                made.End = start.AddMinutes(minutes);
            }
            if (driven && date) made.DriverId = roster.Next(*date);
            Keep(session, TripRecords, made.Ref, made);
        };
        const auto pullDay = pulled ? gone : status == ContainerStatus::ApptSet ? today.AddDays(n % 2) : today.AddDays(n % 3 == 0 ? 1 : 0);
        trip(1, TripType::PullFromTerminal, terminal, depot, pulled, pullDay, pulled || status == ContainerStatus::ApptSet, 120,
             pulled || (status == ContainerStatus::ApptSet && n % 3 != 1));
        const auto deliverDay = delivered ? std::optional(gone.AddDays(1)) : pulled ? std::optional(today) : std::nullopt;
        trip(2, TripType::DeliverToConsignee, depot, site, delivered, deliverDay, pulled, 90, delivered || (pulled && n % 4 != 0));
        const auto returnDay = returned ? std::optional(gone.AddDays(3))
                               : status == ContainerStatus::EmptyReady || status == ContainerStatus::PastReturnBy
                                   ? std::optional(today)
                                   : std::nullopt;
        trip(3, TripType::EmptyReturn, site, terminal, returned, returnDay, returnDay.has_value(), 120,
             returned || (returnDay && n % 2 == 0));
    }
}

void AddAppointments(Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    const Field field(session, today);
    std::set<std::tuple<std::string, int32_t, int64_t>> taken;
    int sequence = 0;
    auto book = [&](const Container& box, vt::DateOnly date, std::optional<vt::TimeOnly> wanted, AppointmentKind kind,
                    AppointmentStatus status) -> std::optional<vt::TimeOnly> {
        auto windows = WindowsOf(box.TerminalId);
        if (wanted) std::ranges::rotate(windows, std::ranges::find(windows, *wanted) == windows.end()
                                                     ? windows.begin()
                                                     : std::ranges::find(windows, *wanted));
        else std::ranges::rotate(windows, windows.begin() + static_cast<std::ptrdiff_t>(sequence % windows.size()));
        for (const auto& window : windows) {
            if (!taken.emplace(box.TerminalId, date.DayNumber(), window.Ticks()).second) continue;
            const auto ref = "APT-" + std::to_string(7000 + session.Next("appointment"));
            ++sequence;
            Keep(session, AppointmentRecords, ref,
                 Appointment{.Ref = ref, .TerminalId = box.TerminalId, .Date = date, .Window = window,
                             .ContainerNum = box.Num, .Kind = kind, .Status = status, .ChangedAt = made});
            return window;
        }
        return std::nullopt;
    };
    for (const auto& order : field.orders) {
        const auto box = field.BoxOf(order);
        if (!box) continue;
        auto trips = field.TripsOf(order.Ref);
        if (box->Status == ContainerStatus::ApptSet && !trips.empty() && trips[0].Date) {
            // The pull trip runs in the appointment's window.
            if (auto window = book(*box, *trips[0].Date, std::nullopt, AppointmentKind::ImportPickup, AppointmentStatus::Confirmed)) {
                trips[0].Start = *window;
                trips[0].End = window->AddMinutes(120);
                Keep(session, TripRecords, trips[0].Ref, trips[0]);
            }
        } else if (box->Status == ContainerStatus::Available && order.Ref.back() % 2 == 0) {
            book(*box, today.AddDays(1), std::nullopt, AppointmentKind::ImportPickup, AppointmentStatus::Requested);
        } else if (box->Status == ContainerStatus::EmptyReady && trips.size() > 2 && trips[2].Date) {
            book(*box, *trips[2].Date, trips[2].Start, AppointmentKind::EmptyReturn, AppointmentStatus::Confirmed);
        }
    }
}

} // namespace Carrowen::Install::Demo

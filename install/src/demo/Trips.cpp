#include "demo/Demo.h"
#include "relay/ziverur/Field.h"

#include "Ziverur/Application/Appointment.h"

#include <algorithm>
#include <set>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

namespace {

// Hands out trips among the drivers on duty, at most their daily limit each, and keeps each driver's
// day free of overlaps: a trip starts after the driver's previous one ends, with half an hour between,
// and a terminal move starts on one of the terminal's windows that nobody else holds.
class Roster {
public:
    Roster(const Session& session, vt::DateOnly today) : m_today(today) {
        for (const auto& driver : All<ZiverurDriver>(session))
            if (!driver.OffDutyOn || *driver.OffDutyOn != today) m_drivers.push_back(driver);
    }

    // A driver for a trip on another day than today, in turn.
    std::optional<std::string> Any() {
        if (m_drivers.empty()) return std::nullopt;
        return m_drivers[m_turn++ % m_drivers.size()].OrganizationId;
    }

    // Gives today's trip a driver with room and a window in that driver's day; false when nobody has room.
    bool Plan(Trip& trip, int minutes, const std::string& terminalId) {
        for (size_t tried = 0; tried < m_drivers.size(); ++tried) {
            const auto& driver = m_drivers[m_turn++ % m_drivers.size()];
            auto& day = m_days[driver.OrganizationId];
            if (driver.TripsPerDay && day.Trips >= *driver.TripsPerDay) continue;
            auto start = Start(day.FreeFrom, terminalId);
            if (!start || start->Hour() * 60 + start->Minute() + minutes > 19 * 60) continue;
            ++day.Trips;
            day.FreeFrom = start->Hour() * 60 + start->Minute() + minutes + 30;
            trip.DriverId = driver.OrganizationId;
            trip.Start = *start;
            trip.End = start->AddMinutes(minutes);
            return true;
        }
        return false;
    }

    // The first start at or after the minute of the day: a free window of the terminal for a pull, else
    // the next half hour.
    std::optional<vt::TimeOnly> Start(int from, const std::string& terminalId) {
        if (terminalId.empty()) {
            const int rounded = (from + 29) / 30 * 30;
            return rounded < 24 * 60 ? std::optional(vt::TimeOnly(rounded / 60, rounded % 60)) : std::nullopt;
        }
        for (const auto& window : WindowsOf(terminalId))
            if (window.Hour() * 60 + window.Minute() >= from && m_held.emplace(terminalId, window.Ticks()).second) return window;
        return std::nullopt;
    }

private:
    struct Day {
        int FreeFrom = 6 * 60;
        int32_t Trips = 0;
    };
    vt::DateOnly m_today;
    std::vector<ZiverurDriver> m_drivers;
    std::map<std::string, Day> m_days;
    std::set<std::pair<std::string, int64_t>> m_held;
    size_t m_turn = 0;
};

} // namespace

void AddTrips(Session& session, vt::DateOnly today, vt::DateTimeOffset) {
    // One box waiting at the terminal is on a customs hold.
    for (auto& box : All<Container>(session))
        if (box.Status == ContainerStatus::Available && box.LastFreeDay && *box.LastFreeDay > today) {
            box.PriorStatus = box.Status;
            box.Status = ContainerStatus::Held;
            Keep(session, box.Num, box);
            break;
        }

    const Field field(session, today);
    const std::string yard = field.yards.empty() ? std::string() : field.yards.begin()->first;
    Roster roster(session, today);
    // Today's driven trips, planned after every trip is made: the finished ones first, in the morning.
    struct Planned {
        Trip Made;
        int Minutes;
        std::string Terminal;
    };
    std::vector<Planned> todays;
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
        // Trips nobody has yet wait in a window through the day.
        const vt::TimeOnly start(6 + 2 * (n % 5), 0);
        auto trip = [&](int seq, TripType type, TripEnd from, TripEnd to, bool done, std::optional<vt::DateOnly> date,
                        bool timed, int minutes, bool driven) {
            Trip made{.Ref = "T-" + order.Ref.substr(2) + "-" + std::to_string(seq), .OrderRef = order.Ref, .Seq = seq,
                      .Type = type, .From = from, .To = to, .Date = date,
                      .Status = done ? TripStatus::Completed : TripStatus::Pending};
            if (timed) {
                made.Start = start;
                made.End = start.AddMinutes(minutes);
            }
            if (driven && date && *date == today && timed) {
                todays.push_back(Planned{made, minutes, from.Kind == TripEndKind::Terminal ? from.Id : std::string()});
                return;
            }
            if (driven && date) made.DriverId = roster.Any();
            Keep(session, made.Ref, made);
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
    std::ranges::stable_sort(todays, [](const Planned& a, const Planned& b) {
        return a.Made.Status == TripStatus::Completed && b.Made.Status != TripStatus::Completed;
    });
    for (auto& planned : todays) {
        // A finished trip always had a driver; one still to do may wait for one.
        if (!roster.Plan(planned.Made, planned.Minutes, planned.Terminal) && planned.Made.Status == TripStatus::Completed)
            planned.Made.DriverId = roster.Any();
        Keep(session, planned.Made.Ref, planned.Made);
    }
}

void AddAppointments(Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    const Field field(session, today);
    std::set<std::tuple<std::string, int32_t, int64_t>> taken;
    int sequence = 0;
    auto book = [&](const Container& box, vt::DateOnly date, std::optional<vt::TimeOnly> wanted, AppointmentKind kind,
                    AppointmentStatus status) -> std::optional<vt::TimeOnly> {
        auto windows = WindowsOf(box.TerminalId);
        // The iterator forms: the packaged clang cannot compile this standard library's ranges rotate.
        if (wanted) {
            const auto at = std::find(windows.begin(), windows.end(), *wanted);
            std::rotate(windows.begin(), at == windows.end() ? windows.begin() : at, windows.end());
        } else {
            std::rotate(windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(sequence % windows.size()),
                        windows.end());
        }
        for (const auto& window : windows) {
            if (!taken.emplace(box.TerminalId, date.DayNumber(), window.Ticks()).second) continue;
            const auto ref = "APT-" + std::to_string(7000 + session.Next("appointment"));
            ++sequence;
            Keep(session, ref,
                 Appointment{.Ref = ref, .TerminalId = box.TerminalId, .Date = date, .Window = window,
                             .ContainerNum = box.Num, .Kind = kind, .Status = status, .ChangedAt = made});
            return window;
        }
        return std::nullopt;
    };
    // Pulls that a driver has planned keep their window; the others take what is left.
    for (const bool driven : {true, false})
        for (const auto& order : field.orders) {
            const auto box = field.BoxOf(order);
            if (!box) continue;
            auto trips = field.TripsOf(order.Ref);
            if (driven != (!trips.empty() && trips[0].DriverId.has_value())) continue;
            if (box->Status == ContainerStatus::ApptSet && !trips.empty() && trips[0].Date) {
                // The pull trip runs in the appointment's window.
                if (auto window = book(*box, *trips[0].Date, trips[0].Start, AppointmentKind::ImportPickup, AppointmentStatus::Confirmed)) {
                    trips[0].Start = *window;
                    trips[0].End = window->AddMinutes(120);
                    Keep(session, trips[0].Ref, trips[0]);
                }
            } else if (box->Status == ContainerStatus::Available && order.Ref.back() % 2 == 0) {
                book(*box, today.AddDays(1), std::nullopt, AppointmentKind::ImportPickup, AppointmentStatus::Requested);
            } else if (box->Status == ContainerStatus::EmptyReady && trips.size() > 2 && trips[2].Date) {
                book(*box, *trips[2].Date, trips[2].Start, AppointmentKind::EmptyReturn, AppointmentStatus::Confirmed);
            }
        }
}

} // namespace Vantrel::Install::Demo

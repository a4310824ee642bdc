// Terminal appointments: one day's board (terminals by windows, the containers still needing one, the
// windows missed), and requesting, confirming, moving and cancelling an appointment. A confirmed
// import pickup sets its container's appointment and the window of the order's pull trip.

#include "Install/Serving/Ziverur/Application/AppointmentBoardHandler.h"
#include "Install/Serving/Ziverur/Application/AppointmentCommandsHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/AppointmentBoard.h"
#include "Ziverur/Application/AppointmentOutcomes.h"
#include "Ziverur/Application/Lifecycle.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

std::string DayText(vt::DateOnly day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year(), day.Month(), day.Day());
    return text;
}

bool Taken(const std::vector<Appointment>& appointments, std::string_view terminalId, vt::DateOnly date,
           vt::TimeOnly window, std::string_view except = {}) {
    return std::ranges::any_of(appointments, [&](const Appointment& a) {
        return a.TerminalId == terminalId && a.Date == date && a.Window == window && a.Ref != except;
    });
}

// A window that has already closed today cannot be met (the board would show it missed at once): the
// sentence that says so, or none. A window running past midnight never closes today.
std::optional<std::string> WindowOver(vt::DateOnly date, vt::TimeOnly window, vt::DateOnly today,
                                      const vt::DateTime& now) {
    const Appointment asked{.Date = date, .Window = window};
    if (date != today || asked.End() <= window || vt::TimeOnly::FromDateTime(now) < asked.End())
        return std::nullopt;
    return "The " + Appointments::WindowLabel(window) + " window is over for today; pick a later one.";
}

// The container has left the terminal (or come back), so an appointment for it is spent.
bool Spent(const Appointment& appointment, const std::optional<Container>& box) {
    if (!box) return true;
    if (appointment.Kind == AppointmentKind::ImportPickup)
        return box->Status != ContainerStatus::Available && box->Status != ContainerStatus::ApptSet &&
               box->Status != ContainerStatus::Held;
    return box->Status == ContainerStatus::Returned;
}

// The pending pull trip of an open order that carries the container.
std::optional<Trip> PullTrip(const Field& field, std::string_view containerNum) {
    for (const auto& order : field.orders) {
        const auto numbers = field.Numbers(order);
        if (std::ranges::find(numbers, containerNum) == numbers.end()) continue;
        for (const auto& trip : field.TripsOf(order.Ref))
            if (trip.Type == TripType::PullFromTerminal && trip.Status == TripStatus::Pending) return trip;
    }
    return std::nullopt;
}

// The pull trip follows the appointment's day and window.
std::optional<Trip> FollowWindow(Session& session, const Field& field, const Appointment& appointment) {
    if (appointment.Kind != AppointmentKind::ImportPickup) return std::nullopt;
    auto trip = PullTrip(field, appointment.ContainerNum);
    if (!trip) return std::nullopt;
    trip->Date = appointment.Date;
    trip->Start = appointment.Window;
    trip->End = appointment.End();
    Keep(session, trip->Ref, *trip);
    return trip;
}

} // namespace

const std::map<std::string, std::vector<vt::TimeOnly>, std::less<>>& OwnWindows() {
    static const std::map<std::string, std::vector<vt::TimeOnly>, std::less<>> windows{
        {"term-lbct",
         {vt::TimeOnly(7, 0), vt::TimeOnly(9, 0), vt::TimeOnly(11, 0), vt::TimeOnly(13, 0),
          vt::TimeOnly(15, 0), vt::TimeOnly(17, 0)}}};
    return windows;
}

std::vector<vt::TimeOnly> WindowsOf(std::string_view terminalId) {
    if (auto own = OwnWindows().find(terminalId); own != OwnWindows().end()) return own->second;
    const auto& defaults = Appointments::DefaultWindows();
    return {defaults.begin(), defaults.end()};
}

namespace {

class AppointmentBoardPort final : public AppointmentBoardHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::DateOnly> TodayAsync() override {
        // The boards' today is the install's.
        return Today();
    }

    RelayAnswer<AppointmentBoard> BoardAsync(vt::DateOnly date) override {
        using Result = AppointmentBoard;
        const auto now = m_clock().UtcDateTime();
        return m_store.Read([&](Session& session) -> Result {
            const Field field(session, Today());
            const auto appointments = All<Appointment>(session);
            std::vector<Terminal> terminals;
            vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>::Map windows;
            for (const auto& [id, terminal] : field.terminals) {
                terminals.push_back(terminal);
                if (auto own = OwnWindows().find(id); own != OwnWindows().end())
                    windows.Set(id, vt::ReadOnlyList<vt::TimeOnly>(own->second));
            }
            AppointmentSlots::Map slots;
            std::vector<std::string> missed;
            for (const auto& appointment : appointments) {
                if (appointment.Date != date) continue;
                slots.Set(AppointmentSlot{appointment.TerminalId, appointment.Window}, appointment);
                const auto box = Find(field.containers, appointment.ContainerNum);
                const bool over =
                    appointment.Date < field.today ||
                    (appointment.Date == field.today && appointment.End() > appointment.Window &&
                     vt::TimeOnly::FromDateTime(now) >= appointment.End());
                if (over && !Spent(appointment, box)) missed.push_back(appointment.Ref);
            }
            std::vector<NeedsRow> needs;
            for (const auto& [key, box] : field.containers) {
                if (box.Status != ContainerStatus::Available) continue;
                // A name of its own: a lambda cannot capture a structured binding with every compiler here.
                const auto& num = key;
                const bool booked = std::ranges::any_of(appointments, [&](const Appointment& a) {
                    return a.ContainerNum == num && a.Date >= field.today;
                });
                if (booked) continue;
                const auto terminal = Find(field.terminals, box.TerminalId);
                const auto line = Find(field.organizations, box.SteamshipLineOrganizationId);
                needs.push_back(NeedsRow{.Container = box,
                                         .Terminal = terminal ? terminal->Name : std::string(),
                                         .Line = line ? line->Name : std::string(),
                                         .LastFreeDayDue =
                                             box.LastFreeDay && *box.LastFreeDay <= field.today.AddDays(1)});
            }
            std::ranges::stable_sort(needs, [](const NeedsRow& a, const NeedsRow& b) {
                return a.Container.LastFreeDay.value_or(vt::DateOnly::MaxValue()) <
                       b.Container.LastFreeDay.value_or(vt::DateOnly::MaxValue());
            });
            return AppointmentBoard{
                .Date = date,
                .Terminals = std::move(terminals),
                .Slots = AppointmentSlots(std::move(slots)),
                .Needs = std::move(needs),
                .Missed = std::move(missed),
                .TerminalWindows =
                    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>(std::move(windows))};
        });
    }
};

class AppointmentCommandsPort final : public AppointmentCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<AppointmentRequested> RequestAsync(std::string containerNum, std::string terminalId,
                                                   vt::DateOnly date, vt::TimeOnly window) override {
        using Result = AppointmentRequested;
        const auto num = Container::Normalise(containerNum);
        const auto now = m_clock().UtcDateTime();
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            const auto box = Find(field.containers, num);
            if (!box) return AppointmentRequested{.Refusal = "Container " + num + " is not on the books."};
            const auto terminal = Find(field.terminals, terminalId);
            if (!terminal) return AppointmentRequested{.Refusal = "There is no terminal " + terminalId + "."};
            const auto kind =
                box->Status == ContainerStatus::Available || box->Status == ContainerStatus::ApptSet ||
                        box->Status == ContainerStatus::OnVessel || box->Status == ContainerStatus::Held
                    ? AppointmentKind::ImportPickup
                    : AppointmentKind::EmptyReturn;
            // An import is picked up where it was discharged; only an empty may go back elsewhere.
            if (kind == AppointmentKind::ImportPickup && !box->TerminalId.empty() &&
                box->TerminalId != terminalId) {
                const auto at = Find(field.terminals, box->TerminalId);
                return AppointmentRequested{.Refusal = num + " is at " + (at ? at->Name : box->TerminalId) +
                                                       "; ask for a window there."};
            }
            if (date < field.today)
                return AppointmentRequested{.Refusal =
                                                DayText(date) + " has passed; pick today or a later day."};
            const auto windows = WindowsOf(terminalId);
            if (std::ranges::find(windows, window) == windows.end())
                return AppointmentRequested{.Refusal = terminal->Name + " has no window starting " +
                                                       Appointments::WindowLabel(window).substr(0, 5) + "."};
            if (auto over = WindowOver(date, window, field.today, now))
                return AppointmentRequested{.Refusal = std::move(over)};
            const auto appointments = All<Appointment>(session);
            if (Taken(appointments, terminalId, date, window))
                return AppointmentRequested{.Refusal = "The " + Appointments::WindowLabel(window) +
                                                       " window at " + terminal->Name + " is taken on " +
                                                       DayText(date) + "."};
            if (kind == AppointmentKind::EmptyReturn && box->Status == ContainerStatus::Returned)
                return AppointmentRequested{.Refusal = "Container " + num + " is already returned."};
            auto open = std::ranges::find_if(appointments, [&](const Appointment& a) {
                return a.ContainerNum == num && a.Kind == kind && a.Date >= field.today;
            });
            if (open != appointments.end())
                return AppointmentRequested{.Refusal = "Container " + num + " already has appointment " +
                                                       open->Ref + " on " + DayText(open->Date) +
                                                       "; move that one instead."};
            Appointment appointment{.Ref = NewId(session, Counters::Appointments),
                                    .TerminalId = terminalId,
                                    .Date = date,
                                    .Window = window,
                                    .ContainerNum = num,
                                    .Kind = kind,
                                    .Status = AppointmentStatus::Requested,
                                    .ChangedAt = Stamp(m_clock, std::nullopt)};
            Keep(session, appointment.Ref, appointment);
            return AppointmentRequested{.Appointment = appointment};
        });
    }

    RelayAnswer<AppointmentConfirmed> ConfirmAsync(std::string ref) override {
        using Result = AppointmentConfirmed;
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto appointment = One<Appointment>(session, ref);
            if (!appointment)
                return AppointmentConfirmed{.Refusal = "Appointment " + ref + " no longer exists."};
            if (appointment->Status == AppointmentStatus::Confirmed)
                return AppointmentConfirmed{.Refusal = "Appointment " + ref + " is already confirmed."};
            if (appointment->Date < field.today)
                return AppointmentConfirmed{.Refusal =
                                                "Appointment " + ref + " was for a day that has passed."};
            auto box = Find(field.containers, appointment->ContainerNum);
            if (box && appointment->Kind == AppointmentKind::ImportPickup &&
                box->Status == ContainerStatus::Held)
                return AppointmentConfirmed{.Refusal = "Container " + box->Num + " is on a customs hold."};
            appointment->Status = AppointmentStatus::Confirmed;
            appointment->ChangedAt = Stamp(m_clock, appointment->ChangedAt);
            Keep(session, ref, *appointment);
            if (box && appointment->Kind == AppointmentKind::ImportPickup) {
                const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
                if (std::ranges::find(next, ContainerStatus::ApptSet) != next.end()) {
                    box->PriorStatus = box->Status;
                    box->Status = ContainerStatus::ApptSet;
                    box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                    Keep(session, box->Num, *box);
                }
            }
            const auto trip = FollowWindow(session, field, *appointment);
            return AppointmentConfirmed{.Appointment = appointment, .Container = box, .Trip = trip};
        });
    }

    RelayAnswer<AppointmentMoved> MoveAsync(std::string ref, vt::TimeOnly window) override {
        using Result = AppointmentMoved;
        const auto now = m_clock().UtcDateTime();
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto appointment = One<Appointment>(session, ref);
            if (!appointment) return AppointmentMoved{.Refusal = "Appointment " + ref + " no longer exists."};
            if (appointment->Date < field.today)
                return AppointmentMoved{.Refusal = "Appointment " + ref + " was for a day that has passed."};
            if (appointment->Window == window)
                return AppointmentMoved{.Refusal = "Appointment " + ref + " is already in that window."};
            const auto windows = WindowsOf(appointment->TerminalId);
            if (std::ranges::find(windows, window) == windows.end())
                return AppointmentMoved{.Refusal = "The terminal has no window starting " +
                                                   Appointments::WindowLabel(window).substr(0, 5) + "."};
            if (auto over = WindowOver(appointment->Date, window, field.today, now))
                return AppointmentMoved{.Refusal = std::move(over)};
            if (Taken(All<Appointment>(session), appointment->TerminalId,
                      appointment->Date, window, ref))
                return AppointmentMoved{.Refusal = "The " + Appointments::WindowLabel(window) +
                                                   " window is taken on " + DayText(appointment->Date) + "."};
            appointment->Window = window;
            appointment->ChangedAt = Stamp(m_clock, appointment->ChangedAt);
            Keep(session, ref, *appointment);
            std::optional<Trip> trip;
            if (appointment->Status == AppointmentStatus::Confirmed)
                trip = FollowWindow(session, field, *appointment);
            return AppointmentMoved{.Appointment = appointment, .Trip = trip};
        });
    }

    RelayAnswer<std::optional<std::string>> CancelAsync(std::string ref) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            const Field field(session, Today());
            auto appointment = One<Appointment>(session, ref);
            if (!appointment) return Result("Appointment " + ref + " no longer exists.");
            auto box = Find(field.containers, appointment->ContainerNum);
            if (Spent(*appointment, box) && box)
                return Result("Container " + box->Num +
                              " has already moved on this appointment; it stays on record.");
            // The container waits for a new appointment again.
            if (box && box->Status == ContainerStatus::ApptSet &&
                appointment->Kind == AppointmentKind::ImportPickup) {
                box->PriorStatus = box->Status;
                box->Status = ContainerStatus::Available;
                box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                Keep(session, box->Num, *box);
            }
            Remove<Z::Appointment>(session, ref);
            return std::nullopt;
        });
    }
};

} // namespace

void ServeAppointmentPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeAppointmentBoard(dispatch, std::make_shared<AppointmentBoardPort>(relay));
    ServeAppointmentCommands(dispatch, std::make_shared<AppointmentCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay

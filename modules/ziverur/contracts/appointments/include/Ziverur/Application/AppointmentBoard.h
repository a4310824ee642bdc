#pragma once

// One day's appointment board: terminals as rows, windows as columns, at most one appointment per
// terminal and window, with the containers that still need one. The slot map is keyed by a pair, which
// a JSON object cannot carry, so it travels as an array of slots (AppointmentSlotsJson).

#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Terminal.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/json_value_bind.h"
#include "vt/record.h"
#include "vt/type_name.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

// Where a slot sits on the board: a terminal's row and a window's column.
struct AppointmentSlot {
    std::string TerminalId;
    vt::TimeOnly Window;

    friend bool operator==(const AppointmentSlot&, const AppointmentSlot&) = default;
    size_t GetHashCode() const;
    // "(T4, 8:30 AM)": the printed form of a pair.
    std::string ToString() const;
};

using AppointmentSlots = vt::ReadOnlyMap<AppointmentSlot, Appointment>;

// A container on the board that still needs an appointment.
struct NeedsRow {
    Application::Container Container;
    // The terminal's display name; empty when none.
    std::string Terminal;
    // The shipping line's display name; empty when none.
    std::string Line;
    // The board shows the last free day as a warning.
    bool LastFreeDayDue = false;
};
VT_RECORD(NeedsRow, "Vantrel.Ziverur.Application.NeedsRow", (Container, Terminal, Line, LastFreeDayDue), ())

struct AppointmentBoard {
    vt::DateOnly Date;
    // In row order.
    vt::ReadOnlyList<Application::Terminal> Terminals;
    AppointmentSlots Slots;
    vt::ReadOnlyList<NeedsRow> Needs;
    // References of the board's appointments whose window was missed; null when the install sent none.
    vt::ReadOnlyList<std::string> Missed;
    // Each terminal's own window starts, where it has them.
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>> TerminalWindows;

    // The board's window columns: every terminal's windows, each once, ascending. A board without
    // terminals has none; the screen falls back to the default windows itself.
    vt::ReadOnlyList<vt::TimeOnly> Columns() const;

    // The terminal's own windows when TerminalWindows holds a list for it, else the default windows.
    vt::ReadOnlyList<vt::TimeOnly> WindowsOf(std::string_view terminalId) const;
};
VT_RECORD(AppointmentBoard, "Vantrel.Ziverur.Application.AppointmentBoard",
          (Date, Terminals, Slots, Needs, Missed, TerminalWindows), (Columns))

// The slot map's own wire form: an array of {"terminalId", "window", "appointment"} objects, the window
// in the round-trip time format ("06:00:00.0000000"), the appointment in its record form.
class AppointmentSlotsJson final {
public:
    AppointmentSlotsJson() = delete;

    static void Write(vt::json::Writer& writer, const AppointmentSlots& slots,
                      const vt::json::SerializerOptions& options);
    // JsonException when the value is not an array or a slot lacks one of its three members,
    // FormatException for a window that is not a time of day, ArgumentNullException for a null window,
    // InvalidOperationException for a terminal id or window that is not text.
    static AppointmentSlots Read(const vt::json::Value& json, const vt::json::SerializerOptions& options);
};

} // namespace Vantrel::Ziverur::Application

VT_TYPE_NAME_AS(Vantrel::Ziverur::Application::AppointmentSlot,
                "System.ValueTuple`2[System.String,System.TimeOnly]")

// The board binds its slot map through AppointmentSlotsJson. A null map stays null both ways, as it
// never reaches the converter.
template <> struct vt::json::Converter<Vantrel::Ziverur::Application::AppointmentSlots> {
    static void Write(vt::json::Writer& writer, const Vantrel::Ziverur::Application::AppointmentSlots& slots,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Ziverur::Application::AppointmentSlots Read(const vt::json::Value& json,
                                                                const vt::json::SerializerOptions& options);
};

#pragma once

// A terminal appointment: a two-hour window at a terminal to pick up an import container or to return
// an empty one. Beside it: the static labels and default windows the appointments screen draws with,
// and the text that stands in for the kind label once a window has been missed.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(AppointmentKind, int32_t, "Vantrel.Ziverur.Application.AppointmentKind",
               (ImportPickup, EmptyReturn))

VT_DEFINE_ENUM(AppointmentStatus, int32_t, "Vantrel.Ziverur.Application.AppointmentStatus",
               (Requested, Confirmed))

struct Appointment {
    // The key by which the ports name the appointment.
    std::string Ref;
    std::string TerminalId;
    vt::DateOnly Date;
    // Start of the two-hour window.
    vt::TimeOnly Window;
    std::string ContainerNum;
    AppointmentKind Kind = AppointmentKind::ImportPickup;
    AppointmentStatus Status = AppointmentStatus::Requested;
    // When the install last stored a change; editors send it back as they read it.
    std::optional<vt::DateTimeOffset> ChangedAt;

    // Two hours after the start; a late window ends after midnight (23:00 ends at 01:00).
    vt::TimeOnly End() const;
    // "Import pickup · requested".
    std::string Note() const;
};
VT_RECORD(Appointment, "Vantrel.Ziverur.Application.Appointment",
          (Ref, TerminalId, Date, Window, ContainerNum, Kind, Status, ChangedAt), (End, Note))

class Appointments final {
public:
    Appointments() = delete;

    // The windows of a terminal that has none of its own: 06:00, 08:00, 10:00, 12:00 and 14:00.
    static const vt::ReadOnlyList<vt::TimeOnly>& DefaultWindows();

    // "Import pickup" or "Empty return"; a value outside the enum gives its number.
    static std::string Label(AppointmentKind kind);
    // "08:00–10:00" on a 24-hour clock whatever the user's culture.
    static std::string WindowLabel(vt::TimeOnly start);
};

class AppointmentRules final {
public:
    AppointmentRules() = delete;

    // Shown in place of the kind label: "Missed — no out-gate by 10:00." for a pickup, "no in-gate" for an
    // empty return, which comes into the terminal rather than out of it.
    static std::string Missed(const Appointment& appointment);
};

} // namespace Vantrel::Ziverur::Application

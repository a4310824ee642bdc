#include "Ziverur/Application/Appointment.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/text.h"
#include "vt/timespan.h"

namespace Vantrel::Ziverur::Application {

namespace {

constexpr int64_t windowHours = 2;

vt::TimeOnly EndOf(vt::TimeOnly start) {
    return start.Add(vt::TimeSpan::FromHours(windowHours));
}

// Window times are shown on a 24-hour clock with the minutes and never the seconds.
std::string Clock(vt::TimeOnly time) {
    return vt::ToString(time, "HH:mm", vt::CultureInfo::InvariantCulture());
}

} // namespace

vt::TimeOnly Appointment::End() const {
    return EndOf(Window);
}

std::string Appointment::Note() const {
    return Appointments::Label(Kind) + " \u00B7 " + vt::text::ToLowerInvariant(vt::EnumName(Status));
}

const vt::ReadOnlyList<vt::TimeOnly>& Appointments::DefaultWindows() {
    static const vt::ReadOnlyList<vt::TimeOnly> windows{vt::TimeOnly(6, 0), vt::TimeOnly(8, 0),
                                                        vt::TimeOnly(10, 0), vt::TimeOnly(12, 0),
                                                        vt::TimeOnly(14, 0)};
    return windows;
}

std::string Appointments::Label(AppointmentKind kind) {
    return vt::EnumLabel(kind, {{AppointmentKind::ImportPickup, "Import pickup"},
                                {AppointmentKind::EmptyReturn, "Empty return"}});
}

std::string Appointments::WindowLabel(vt::TimeOnly start) {
    return Clock(start) + "\u2013" + Clock(EndOf(start));
}

std::string AppointmentRules::Missed(const Appointment& appointment) {
    // A pickup leaves the terminal by its out-gate; an empty return comes in by its in-gate.
    const char* gate = appointment.Kind == AppointmentKind::EmptyReturn ? "in-gate" : "out-gate";
    return "Missed \u2014 no " + std::string(gate) + " by " + Clock(appointment.End()) + ".";
}

} // namespace Vantrel::Ziverur::Application

#pragma once

// The install's answers to requesting, confirming and moving a terminal appointment. Each carries the
// appointment as stored, or the install's refusal sentence.

#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Trip.h"

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct AppointmentRequested {
    std::optional<Application::Appointment> Appointment;
    std::optional<std::string> Refusal;
};
VT_RECORD(AppointmentRequested, "Vantrel.Ziverur.Application.AppointmentRequested", (Appointment, Refusal),
          ())

struct AppointmentConfirmed {
    std::optional<Application::Appointment> Appointment;
    // The container after the confirmation.
    std::optional<Application::Container> Container;
    // The pull trip whose window the confirmation set; null when no open order's pull trip carries
    // the container.
    std::optional<Application::Trip> Trip;
    std::optional<std::string> Refusal;
};
VT_RECORD(AppointmentConfirmed, "Vantrel.Ziverur.Application.AppointmentConfirmed",
          (Appointment, Container, Trip, Refusal), ())

struct AppointmentMoved {
    std::optional<Application::Appointment> Appointment;
    // The pull trip whose window follows the move.
    std::optional<Application::Trip> Trip;
    std::optional<std::string> Refusal;
};
VT_RECORD(AppointmentMoved, "Vantrel.Ziverur.Application.AppointmentMoved", (Appointment, Trip, Refusal), ())

} // namespace Vantrel::Ziverur::Application

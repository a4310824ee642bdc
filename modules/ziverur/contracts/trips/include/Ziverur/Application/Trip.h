#pragma once

// A trip: one move of an order's container between two places on a date, within a time window, by
// one driver. Orders, bookings, appointments, the dispatch board and drivers all embed it.

#include "vt/date_only.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(TripType, int32_t, "Vantrel.Ziverur.Application.TripType",
               (PullFromTerminal, DeliverToConsignee, EmptyReturn, RailZiverur))

VT_DEFINE_ENUM(TripStatus, int32_t, "Vantrel.Ziverur.Application.TripStatus", (Pending, Completed))

VT_DEFINE_ENUM(TripEndKind, int32_t, "Vantrel.Ziverur.Application.TripEndKind", (Terminal, Port, Site, Yard))

// One end of a trip: the kind of place and its id in the matching picker list.
struct TripEnd {
    TripEndKind Kind{};
    std::string Id;
};
VT_RECORD(TripEnd, "Vantrel.Ziverur.Application.TripEnd", (Kind, Id), ())

struct Trip {
    std::string Ref;
    std::string OrderRef;
    int32_t Seq = 0;
    TripType Type{};
    TripEnd From;
    TripEnd To;
    std::optional<vt::DateOnly> Date;
    std::optional<vt::TimeOnly> Start;
    std::optional<vt::TimeOnly> End;
    // A driver's id is the id of the driver's organisation; null or empty when nobody has the trip.
    std::optional<std::string> DriverId;
    TripStatus Status = TripStatus::Pending;

    // Still to be done and nobody has it.
    bool NeedsDriver() const;
    // "07:30–09:00" when both ends of the window are known, else "—"; the date is not part of it.
    std::string Window() const;
};
VT_RECORD(Trip, "Vantrel.Ziverur.Application.Trip",
          (Ref, OrderRef, Seq, Type, From, To, Date, Start, End, DriverId, Status), (NeedsDriver, Window))

// A trip with the display names the install resolved for its ends and its driver.
struct TripRow {
    Vantrel::Ziverur::Application::Trip Trip;
    std::string From;
    std::string To;
    std::optional<std::string> Driver;

    // "From → To".
    std::string Route() const;
};
VT_RECORD(TripRow, "Vantrel.Ziverur.Application.TripRow", (Trip, From, To, Driver), (Route))

} // namespace Vantrel::Ziverur::Application

#pragma once

// The install's answers to the two dispatch commands: a driver takes a trip, and a trip is done.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/Yard.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// The answer when a driver takes a trip.
struct TripTaken {
    // The trip after the command.
    std::optional<Application::Trip> Trip;
    // Null when the trip was taken.
    std::optional<std::string> Refusal;
    // Display name of the driver who had the trip before; the board then says the trip moved from them.
    std::optional<std::string> PriorDriver;
};
VT_RECORD(TripTaken, "Vantrel.Ziverur.Application.TripTaken", (Trip, Refusal, PriorDriver), ())

// The answer when a trip is marked completed.
struct TripCompleted {
    // The trip after the command.
    std::optional<Application::Trip> Trip;
    // The containers the completion moved.
    vt::ReadOnlyList<Container> Moved;
    // Null when the trip was completed.
    std::optional<std::string> Refusal;
    // Where the containers gated into a yard by the completion stand.
    vt::ReadOnlyList<YardPosition> GatedIn;
};
VT_RECORD(TripCompleted, "Vantrel.Ziverur.Application.TripCompleted", (Trip, Moved, Refusal, GatedIn), ())

} // namespace Vantrel::Ziverur::Application

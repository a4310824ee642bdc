#pragma once

// Everything the trip editor of one order may pick from: places for each kind of trip end, and the
// drivers that may be given the trip.

#include "vt/collections.h"
#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct TripChoice {
    std::string Id;
    std::string Name;
};
VT_RECORD(TripChoice, "Vantrel.Ziverur.Application.TripChoice", (Id, Name), ())

struct TripChoices {
    vt::ReadOnlyList<TripChoice> Terminals;
    vt::ReadOnlyList<TripChoice> Ports;
    vt::ReadOnlyList<TripChoice> Sites;
    vt::ReadOnlyList<TripChoice> Yards;
    // Ids as in Trip::DriverId.
    vt::ReadOnlyList<TripChoice> Drivers;
};
VT_RECORD(TripChoices, "Vantrel.Ziverur.Application.TripChoices", (Terminals, Ports, Sites, Yards, Drivers),
          ())

} // namespace Vantrel::Ziverur::Application

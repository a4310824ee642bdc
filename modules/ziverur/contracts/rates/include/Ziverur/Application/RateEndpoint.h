#pragma once

// One end of a rate. Ports and terminals are container-yard ends ("CY"); zones, cities and sites are
// door ends ("SD"), where the box travels to or from a door.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(RateEndpointType, int32_t, "Vantrel.Ziverur.Application.RateEndpointType",
               (Port, Terminal, Zone, City, Site))

struct RateEndpoint {
    RateEndpointType Type{};
    // A port's code, a terminal's, zone's or site's id; for a city, the city's name.
    std::string Ref;
    // The city's state; empty for the other kinds.
    std::string State;

    // Ref is filled in and, for a city, so is State (blanks do not count).
    bool Complete() const;
    // Identity used to compare ends: "Port:USLAX", "City:CA:LONG BEACH" (trimmed, invariant upper case).
    std::string Key() const;
};
VT_RECORD(RateEndpoint, "Vantrel.Ziverur.Application.RateEndpoint", (Type, Ref, State), (Complete, Key))

} // namespace Vantrel::Ziverur::Application

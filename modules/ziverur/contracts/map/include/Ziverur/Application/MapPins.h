#pragma once

// What the map pins: ports, terminals and cities, as the install places them. The install decides
// every point; the client only draws the pins and, for a port, says how rough its point is.

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// A city and where it lies. Role only tells the uses of these members apart: a city location and a
// city pin (below) are types of their own, and a pin is never equal to a location.
template <class Role> struct CityPoint {
    std::string PlaceGeoid;
    std::string Name;
    std::string State;
    double Latitude = 0;
    double Longitude = 0;
    bool IsCdp = false;
};

// Where one city lies.
using CityLocation = CityPoint<struct CityLocationRole>;
VT_RECORD(CityLocation, "Vantrel.Ziverur.Application.CityLocation",
          (PlaceGeoid, Name, State, Latitude, Longitude, IsCdp), ())

// One port to pin. PlacedBy says what the install took the point from: "terminals", "locode" or
// "city".
struct PortPin {
    std::string Locode;
    std::string Name;
    double Latitude = 0;
    double Longitude = 0;
    std::string PlacedBy = "terminals";

    // A warning for a pin that stands on a rougher point than the port's own terminals; null when
    // the point is good (or the install names a placement the client does not know).
    std::optional<std::string> Caveat() const;
};
VT_RECORD(PortPin, "Vantrel.Ziverur.Application.PortPin", (Locode, Name, Latitude, Longitude, PlacedBy),
          (Caveat))

// One terminal to pin; Code may be empty.
struct TerminalPin {
    std::string Id;
    std::string Name;
    std::string PortLocode;
    std::string Code;
    double Latitude = 0;
    double Longitude = 0;
};
VT_RECORD(TerminalPin, "Vantrel.Ziverur.Application.TerminalPin",
          (Id, Name, PortLocode, Code, Latitude, Longitude), ())

// One city to pin.
using CityPin = CityPoint<struct CityPinRole>;
VT_RECORD(CityPin, "Vantrel.Ziverur.Application.CityPin",
          (PlaceGeoid, Name, State, Latitude, Longitude, IsCdp), ())

// Everything the map pins, in one answer. Notes are the install's sentences for the notice line.
struct MapPins {
    vt::ReadOnlyList<PortPin> Ports;
    vt::ReadOnlyList<TerminalPin> Terminals;
    vt::ReadOnlyList<CityPin> Cities;
    vt::ReadOnlyList<std::string> Notes;

    // Whether there is any pin at all; notes alone pin nothing, and a missing list counts as empty.
    bool Any() const;

    // The answer the map starts from before the install has answered: four empty lists, shared.
    static const MapPins& Empty();
};
VT_RECORD(MapPins, "Vantrel.Ziverur.Application.MapPins", (Ports, Terminals, Cities, Notes), (Any))

} // namespace Vantrel::Ziverur::Application

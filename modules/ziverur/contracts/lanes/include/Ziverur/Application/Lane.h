#pragma once

// Lanes: priced routes from an origin terminal at a port to a destination terminal or a rate zone.
// Quotes, bookings and orders name a lane by its code; rates price lanes. The install stores lanes and
// fills the list rows; the client derives only the service type, the save outcome and the row names.

#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Zone.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// Facility: the lane ends at a coded facility (a terminal). Zone: it ends at a rate zone.
VT_DEFINE_ENUM(LaneDestinationKind, int32_t, "Vantrel.Ziverur.Application.LaneDestinationKind",
               (Facility, Zone))

struct Lane {
    // The lane's key in lane operations and the LaneCode of quotes, bookings and orders.
    std::string Code;
    std::string Name;
    // UN/LOCODE of the lane's port: the port of the origin terminal.
    std::string PortLocode;
    // Id of the origin terminal; empty when none is set.
    std::string OriginTerminalId;
    LaneDestinationKind DestinationKind = LaneDestinationKind::Facility;
    // A facility lane: the Id of the destination terminal. A zone lane: the zone's identifier, which
    // is also what the screens show as its name.
    std::string DestinationRef;
    std::optional<int32_t> Miles;

    // "CY" (container yard) for a facility lane, "SD" (store door) for anything else.
    std::string ServiceType() const;
};
VT_RECORD(Lane, "Vantrel.Ziverur.Application.Lane",
          (Code, Name, PortLocode, OriginTerminalId, DestinationKind, DestinationRef, Miles), (ServiceType))

// The install's answer to a lane save.
struct LaneSaved {
    // The lane as stored; null when nothing was stored.
    std::optional<Application::Lane> Lane;
    // The install's sentence saying why the lane was not stored.
    std::optional<std::string> Refusal;

    // True exactly when a lane came back.
    bool Stored() const;
};
VT_RECORD(LaneSaved, "Vantrel.Ziverur.Application.LaneSaved", (Lane, Refusal), (Stored))

// One row of the lanes list as the install fills it, with the two names the list shows.
struct LaneRow {
    // Never null in a row.
    Application::Lane Lane;
    // Null when the lane has no origin or the install no longer has that terminal.
    std::optional<Terminal> Origin;
    // Null for a zone lane or when the destination terminal is gone.
    std::optional<Terminal> Destination;
    // A zone lane's zone; null for a facility lane or when the zone is gone.
    std::optional<Zone> DestinationZone;
    std::optional<Place> Port;
    // Active rates that price the lane; 0 for an unpriced lane.
    int32_t ActiveRates = 0;

    // The origin terminal's name; "—" for a lane with no origin, "terminal gone" for one whose origin
    // terminal the install no longer has.
    std::string OriginName() const;
    // A zone lane's zone name (its DestinationRef while the zone is unknown or unnamed); otherwise the
    // destination terminal's name, or "terminal gone".
    std::string DestinationName() const;
};
VT_RECORD(LaneRow, "Vantrel.Ziverur.Application.LaneRow",
          (Lane, Origin, Destination, DestinationZone, Port, ActiveRates),
          (OriginName, DestinationName))

} // namespace Vantrel::Ziverur::Application

#pragma once

// Which of the install's stores the map and service-area screens can reach, so that a screen can
// explain what is missing instead of failing on a call the install cannot answer.

#include "vt/record.h"

namespace Vantrel::Ziverur::Application {

struct MapReach {
    // A places store is composed: ports, terminals and cities can be pinned.
    bool HasPins = false;
    // A reference database is composed: counties, postal-code cells and road layers can be read.
    bool HasLayers = false;
};
VT_RECORD(MapReach, "Vantrel.Ziverur.Application.MapReach", (HasPins, HasLayers), ())

// Adding a city to the service area needs both: the rule is stored in the customer database and the
// city is found in the reference database.
struct ServiceAreaReach {
    bool CanStore = false;
    bool CanResolve = false;
};
VT_RECORD(ServiceAreaReach, "Vantrel.Ziverur.Application.ServiceAreaReach", (CanStore, CanResolve), ())

} // namespace Vantrel::Ziverur::Application

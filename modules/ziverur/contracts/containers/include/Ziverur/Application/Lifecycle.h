#pragma once

// The container life cycle: which status may follow which, which moves a person may make by hand, and
// where a completed trip leaves its container.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Trip.h"

#include "vt/collections.h"

#include <optional>

namespace Vantrel::Ziverur::Application {

class Lifecycle final {
public:
    Lifecycle() = delete;

    // The statuses that may follow, in table order. A hold is released to the prior status, or to
    // Available when there is none or it is itself Held. A value outside the nine statuses throws
    // KeyNotFoundException.
    static vt::ReadOnlyList<ContainerStatus> Next(ContainerStatus status,
                                                  std::optional<ContainerStatus> prior = std::nullopt);

    // The moves a person may make by hand: out of a hold, or to Held or Available.
    static vt::ReadOnlyList<ContainerStatus> PersonMoves(ContainerStatus status,
                                                         std::optional<ContainerStatus> prior = std::nullopt);

    // The status a completed trip of the given type, ending at the given kind of place, leaves its
    // container in. An undefined trip type throws ArgumentOutOfRangeException naming "type".
    static ContainerStatus ByTrip(TripType type, TripEndKind end);
};

} // namespace Vantrel::Ziverur::Application

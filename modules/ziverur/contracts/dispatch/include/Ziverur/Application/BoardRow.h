#pragma once

// One order on the dispatch board, with its current trip and what the board shows beside it.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/Trip.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct BoardRow {
    Application::Order Order;
    // The order's current trip with its display names.
    TripRow Current;
    // How many trips the order has.
    int32_t TripCount = 0;
    // Status of the order's container; none when the order has no container yet.
    std::optional<ContainerStatus> Status;
    // The order's container numbers.
    vt::ReadOnlyList<std::string> Numbers;
    // The customer's name.
    std::string Customer;
    // Name of the current trip's driver; none when nobody has the trip.
    std::optional<std::string> DriverName;
    // The move carries a genset, so only a driver with a reefer endorsement may take it.
    bool Reefer = false;

    // The current trip itself.
    Application::Trip Trip() const;
    // The container is on a customs hold; a row without a status is not held.
    bool Held() const;
    // "Trip 2 of 3".
    std::string TripOf() const;
    // "held — cannot dispatch" on a held row; otherwise the driver's name (even an empty one), or
    // "no driver".
    std::string DriverLine() const;
};
VT_RECORD(BoardRow, "Vantrel.Ziverur.Application.BoardRow",
          (Order, Current, TripCount, Status, Numbers, Customer, DriverName, Reefer),
          (Trip, Held, TripOf, DriverLine))

} // namespace Vantrel::Ziverur::Application

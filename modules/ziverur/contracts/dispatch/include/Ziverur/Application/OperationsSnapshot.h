#pragma once

// The day's counters on the ziverur home page. A null counter means the install has no store to count
// it from; 0 means it counted none. The later counters came with a newer install, so an older one's
// answer lacks them and they read as null.

#include "Ziverur/Application/BoardTrip.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>

namespace Vantrel::Ziverur::Application {

struct OperationsSnapshot {
    vt::DateOnly Today;
    // Booking lines still without a container number.
    std::optional<int32_t> ContainerNumbersMissing;
    // Charge lines that no rate priced.
    std::optional<int32_t> UnratedChargeLines;
    std::optional<vt::Decimal> UnbilledOnQuotes;
    std::optional<vt::Decimal> UnbilledOnBookings;
    std::optional<vt::Decimal> UnbilledOnOrders;
    std::optional<int32_t> OrdersOnBoard;
    std::optional<int32_t> TripsWithoutDriver;
    // The trips counted by TripsWithoutDriver, one entry each.
    vt::ReadOnlyList<BoardTrip> NeedingDriver;
    std::optional<int32_t> AtOrPastLastFreeDay;
    std::optional<int32_t> Held;
    std::optional<int32_t> ChassisOffHireDue;

    // The largest of the three unbilled amounts, a missing one counted as 0; the home page sizes its
    // three unbilled bars against it.
    vt::Decimal UnbilledScale() const;
};
VT_RECORD(OperationsSnapshot, "Vantrel.Ziverur.Application.OperationsSnapshot",
          (Today, ContainerNumbersMissing, UnratedChargeLines, UnbilledOnQuotes, UnbilledOnBookings,
           UnbilledOnOrders, OrdersOnBoard, TripsWithoutDriver, NeedingDriver, AtOrPastLastFreeDay, Held,
           ChassisOffHireDue),
          (UnbilledScale))

} // namespace Vantrel::Ziverur::Application

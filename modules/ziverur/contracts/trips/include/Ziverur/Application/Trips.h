#pragma once

// Display label of a trip type, and an order's current trip.

#include "Ziverur/Application/Trip.h"

#include "vt/collections.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

class Trips final {
public:
    Trips() = delete;

    // "Pull from terminal", "Deliver to consignee", "Empty return", "Rail drayage"; a value outside
    // the enum as its number.
    static std::string Label(TripType type);

    // The pending trip with the lowest Seq (the first in input order among equal Seq); none when every
    // trip is completed.
    static std::optional<Trip> Current(std::span<const Trip> trips);
    // The same over a record's list; a null list is refused with an argument-null error ("trips").
    static std::optional<Trip> Current(const vt::ReadOnlyList<Trip>& trips);
    static std::optional<Trip> Current(const std::vector<Trip>& trips) {
        return Current(std::span<const Trip>(trips));
    }
};

} // namespace Vantrel::Ziverur::Application

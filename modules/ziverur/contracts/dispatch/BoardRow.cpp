/*
 * Works out what a board row and a driver's duty row report from the data they carry.
 * DispatchRules::Refusal reads Held and Reefer, so changing either changes which trips a driver
 * may take.
 */
#include "Ziverur/Application/BoardRow.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Application/DutyRow.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

Trip BoardRow::Trip() const {
    return Current.Trip;
}

bool BoardRow::Held() const {
    return Status == ContainerStatus::Held;
}

std::string BoardRow::TripOf() const {
    return fmt::format("Trip {} of {}", Current.Trip.Seq, TripCount);
}

// A hold wins over the driver's name.
std::string BoardRow::DriverLine() const {
    if (Held()) return "held \u2014 cannot dispatch";
    // An empty name stays empty: the install sent a driver, only without a name to show.
    if (DriverName.has_value()) return *DriverName;
    return "no driver";
}

std::string DutyRow::Id() const {
    return Driver.Driver.OrganizationId;
}

// Without TripsPerDay there is no limit. With a limit of 4, OpenToday 3 gives false and 4 gives
// true.
bool DutyRow::AtCapacity() const {
    return Driver.Driver.TripsPerDay.has_value() && OpenToday >= *Driver.Driver.TripsPerDay;
}

bool DutyRow::Reefer() const {
    return DispatchRules::HasReefer(Driver.Driver.Endorsements);
}

} // namespace Vantrel::Ziverur::Application

/*
 * Turns a truck parking site into a road feature of severity None.
 */
#include "Ziverur/Application/TruckParking.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

RoadFeature TruckParking::Feature() const {
    std::optional<std::string> spaces;
    // A recorded 0 still shows as "0"; only an unknown count drops the row.
    if (Spaces) spaces = fmt::format("{}", *Spaces);
    return RoadFeature::Of(
        *this, "truck_parking", Name ? *Name : HighwayRoute.value_or("Truck parking"),
        {{"Spaces", std::move(spaces)}, {"Highway", HighwayRoute}, {"Mile post", MilePost}});
}

} // namespace Vantrel::Ziverur::Application

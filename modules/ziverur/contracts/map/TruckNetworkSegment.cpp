/*
 * Turns a truck network segment into a road feature of severity None.
 */
#include "Ziverur/Application/TruckNetworkSegment.h"

namespace Vantrel::Ziverur::Application {

RoadFeature TruckNetworkSegment::Feature() const {
    std::string network =
        Designation == TruckNetworkDesignation::NationalNetwork ? "national network" : "state reported";
    // The label is the first one present of Route, LocalName and Id.
    return RoadFeature::Of(
        *this, "truck_network", Route ? *Route : LocalName.value_or(Id),
        {{"Network", std::move(network)}, {"Name", LocalName}, {"Basis", DesignationLabel}});
}

} // namespace Vantrel::Ziverur::Application

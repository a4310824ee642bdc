/*
 * Maps a truck network segment to the general road feature shape, with no severity and its bounds
 * and geometry passed on unchanged.
 */
#include "Vantrel/Ziverur/Application/TruckNetworkSegment.h"

#include "Vantrel/Ziverur/Application/LowBridge.h"

namespace Vantrel::Ziverur::Application {

RoadFeature TruckNetworkSegment::Feature() const {
    std::string network =
        Designation == TruckNetworkDesignation::NationalNetwork ? "national network" : "state reported";
    // The label is Route, else LocalName, else Id; a Route that is present but empty still wins.
    return RoadFeature{
        .Id = Id,
        .Kind = "truck_network",
        .Label = Route ? *Route : LocalName.value_or(Id),
        .Fields = LowBridge::Fields(
            {{"Network", std::move(network)}, {"Name", LocalName}, {"Basis", DesignationLabel}}),
        .Severity = RoadSeverity::None,
        .Bounds = Bounds,
        .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

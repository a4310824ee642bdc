#include "Ziverur/Application/TruckNetworkSegment.h"

namespace Vantrel::Ziverur::Application {

RoadFeature TruckNetworkSegment::Feature() const {
    std::string network =
        Designation == TruckNetworkDesignation::NationalNetwork ? "national network" : "state reported";
    return RoadFeature{
        .Id = Id,
        .Kind = "truck_network",
        .Label = Route ? *Route : LocalName.value_or(Id),
        .Fields = RoadFeature::FieldsOf(
            {{"Network", std::move(network)}, {"Name", LocalName}, {"Basis", DesignationLabel}}),
        .Severity = RoadSeverity::None,
        .Bounds = Bounds,
        .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

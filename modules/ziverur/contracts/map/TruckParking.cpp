#include "Ziverur/Application/TruckParking.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

RoadFeature TruckParking::Feature() const {
    std::optional<std::string> spaces;
    if (Spaces) spaces = fmt::format("{}", *Spaces);
    return RoadFeature{
        .Id = Id,
        .Kind = "truck_parking",
        .Label = Name ? *Name : HighwayRoute.value_or("Truck parking"),
        .Fields = RoadFeature::FieldsOf(
            {{"Spaces", std::move(spaces)}, {"Highway", HighwayRoute}, {"Mile post", MilePost}}),
        .Severity = RoadSeverity::None,
        .Bounds = Bounds,
        .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/WeighStation.h"

namespace Vantrel::Ziverur::Application {

RoadFeature WeighStation::Feature() const {
    return RoadFeature{
        .Id = Id,
        .Kind = "weigh_station",
        .Label = Name ? *Name : Roadway.value_or(Id),
        .Fields = RoadFeature::FieldsOf(
            {{"Kind", Kind == WeighStationKind::Enforcement ? "enforcement" : "weigh-in-motion"},
             {"Roadway", Roadway},
             {"Direction", Direction},
             {"Type", StationType}}),
        .Severity = RoadSeverity::None,
        .Bounds = Bounds,
        .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

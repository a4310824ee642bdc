/*
 * Maps a weigh station to the same road feature shape, labelled by its name, else its roadway,
 * else its id. Any kind other than Enforcement reads "weigh-in-motion", so a new kind would need
 * its own case here.
 */
#include "Vantrel/Ziverur/Application/WeighStation.h"

#include "Vantrel/Ziverur/Application/LowBridge.h"

namespace Vantrel::Ziverur::Application {

RoadFeature WeighStation::Feature() const {
    return RoadFeature{
        .Id = Id,
        .Kind = "weigh_station",
        .Label = Name ? *Name : Roadway.value_or(Id),
        .Fields = LowBridge::Fields(
            {{"Kind", Kind == WeighStationKind::Enforcement ? "enforcement" : "weigh-in-motion"},
             {"Roadway", Roadway},
             {"Direction", Direction},
             {"Type", StationType}}),
        .Severity = RoadSeverity::None,
        .Bounds = Bounds,
        .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

/*
 * Turns a weigh station into a road feature of severity None.
 */
#include "Ziverur/Application/WeighStation.h"

namespace Vantrel::Ziverur::Application {

RoadFeature WeighStation::Feature() const {
    // Name wins over Roadway, with Id as the last resort for the label.
    return RoadFeature::Of(
        *this, "weigh_station", Name ? *Name : Roadway.value_or(Id),
        {{"Kind", Kind == WeighStationKind::Enforcement ? "enforcement" : "weigh-in-motion"},
         {"Roadway", Roadway},
         {"Direction", Direction},
         {"Type", StationType}});
}

} // namespace Vantrel::Ziverur::Application

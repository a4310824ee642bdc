/*
 * Turns a rail crossing into a road feature; no severity is passed, so open and closed crossings
 * alike get None.
 */
#include "Ziverur/Application/RailCrossing.h"

namespace Vantrel::Ziverur::Application {

RoadFeature RailCrossing::Feature() const {
    std::optional<std::string> type;
    // Presence is tested before the value, so an unrecorded Public drops the Type row instead of
    // reading "private".
    if (Public) type = *Public ? "public" : "private";
    return RoadFeature::Of(*this, "rail_crossing", Street.value_or("Crossing " + CrossingId),
                           {{"Status", Open ? "open" : "closed"},
                            {"Type", std::move(type)},
                            {"Warning", WarningDevice},
                            {"Railroad", Railroad},
                            {"Crossing", CrossingId, true}});
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/RailCrossing.h"

namespace Vantrel::Ziverur::Application {

RoadFeature RailCrossing::Feature() const {
    std::optional<std::string> type;
    if (Public) type = *Public ? "public" : "private";
    return RoadFeature{.Id = Id,
                       .Kind = "rail_crossing",
                       .Label = Street.value_or("Crossing " + CrossingId),
                       .Fields = RoadFeature::FieldsOf({{"Status", Open ? "open" : "closed"},
                                                        {"Type", std::move(type)},
                                                        {"Warning", WarningDevice},
                                                        {"Railroad", Railroad},
                                                        {"Crossing", CrossingId, true}}),
                       .Severity = RoadSeverity::None,
                       .Bounds = Bounds,
                       .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application

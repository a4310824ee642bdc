#pragma once

// A bridge of the map's low-bridge layer: its structure, the roads over and under it and the clearance
// under it, drawn and described as a road feature graded by that clearance.

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// A bridge with little vertical clearance under it.
struct LowBridge {
    std::string Id;
    std::string StructureNumber;
    std::optional<std::string> Route;
    std::optional<std::string> FeatureIntersected;
    std::optional<std::string> FacilityCarried;
    double ClearanceUnderFt = 0;
    std::optional<std::string> Posting;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadSeverity Severity() const;
    RoadFeature Feature() const;
};
VT_RECORD(LowBridge, "Vantrel.Ziverur.Application.LowBridge",
          (Id, StructureNumber, Route, FeatureIntersected, FacilityCarried, ClearanceUnderFt, Posting, Bounds,
           GeometryJson),
          (Severity, Feature))

} // namespace Vantrel::Ziverur::Application

#pragma once

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(HazmatDesignation, int32_t, "Vantrel.Ziverur.Application.HazmatDesignation",
               (Designated, Restricted, Preferred))

// A stretch of a hazardous-materials route. RestrictionText travels with the record but is not one
// of the feature's rows.
struct HazmatRoute {
    std::string Id;
    std::string RouteId;
    HazmatDesignation Designation = HazmatDesignation::Designated;
    // The hazmat classes the designation concerns; may be empty (a missing list counts as empty).
    vt::ReadOnlyList<std::string> Classes;
    std::optional<std::string> RouteName;
    std::optional<std::string> RestrictionText;
    std::optional<std::string> Jurisdiction;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadFeature Feature() const;
    // Only a route on which such loads are restricted limits a truck.
    RoadSeverity Severity() const;
};
VT_RECORD(HazmatRoute, "Vantrel.Ziverur.Application.HazmatRoute",
          (Id, RouteId, Designation, Classes, RouteName, RestrictionText, Jurisdiction, Bounds, GeometryJson),
          (Feature, Severity))

} // namespace Vantrel::Ziverur::Application

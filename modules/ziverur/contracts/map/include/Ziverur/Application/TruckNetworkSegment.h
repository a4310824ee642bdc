#pragma once

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(TruckNetworkDesignation, int32_t, "Vantrel.Ziverur.Application.TruckNetworkDesignation",
               (NationalNetwork, StateReported))

// A stretch of the truck road network. DesignationLabel is the source's own wording, shown as the
// stretch's basis.
struct TruckNetworkSegment {
    std::string Id;
    TruckNetworkDesignation Designation = TruckNetworkDesignation::NationalNetwork;
    std::optional<std::string> Route;
    std::optional<std::string> LocalName;
    std::optional<std::string> DesignationLabel;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadFeature Feature() const;
};
VT_RECORD(TruckNetworkSegment, "Vantrel.Ziverur.Application.TruckNetworkSegment",
          (Id, Designation, Route, LocalName, DesignationLabel, Bounds, GeometryJson), (Feature))

} // namespace Vantrel::Ziverur::Application

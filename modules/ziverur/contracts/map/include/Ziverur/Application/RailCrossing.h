#pragma once

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// A place where a road crosses a railway. Public is null when the source did not record it.
struct RailCrossing {
    std::string Id;
    std::string CrossingId;
    bool Open = false;
    std::optional<bool> Public;
    std::optional<std::string> WarningDevice;
    std::optional<std::string> Railroad;
    std::optional<std::string> Street;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadFeature Feature() const;
};
VT_RECORD(RailCrossing, "Vantrel.Ziverur.Application.RailCrossing",
          (Id, CrossingId, Open, Public, WarningDevice, Railroad, Street, Bounds, GeometryJson), (Feature))

} // namespace Vantrel::Ziverur::Application

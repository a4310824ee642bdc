#pragma once

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// A truck parking place; Spaces is the number of truck spaces when the source has it.
struct TruckParking {
    std::string Id;
    std::optional<std::string> Name;
    std::optional<std::string> HighwayRoute;
    std::optional<std::string> MilePost;
    std::optional<int32_t> Spaces;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadFeature Feature() const;
};
VT_RECORD(TruckParking, "Vantrel.Ziverur.Application.TruckParking",
          (Id, Name, HighwayRoute, MilePost, Spaces, Bounds, GeometryJson), (Feature))

} // namespace Vantrel::Ziverur::Application

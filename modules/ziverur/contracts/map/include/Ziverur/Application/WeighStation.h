/*
 * Describes one weigh station as a plain record, with its geometry carried as JSON text beside its
 * bounds, and offers it to the map as a RoadFeature.
 */
#pragma once

#include "Application/GeoBounds.h"
#include "Ziverur/Application/RoadFeature.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(WeighStationKind, int32_t, "Vantrel.Ziverur.Application.WeighStationKind",
               (WeighInMotion, Enforcement))

// A weigh station; StationType is the source's own type of station.
struct WeighStation {
    std::string Id;
    // A station whose kind is never set reads as WeighInMotion, so whoever fills the record must
    // set Enforcement explicitly.
    WeighStationKind Kind = WeighStationKind::WeighInMotion;
    // Absent and empty are different values here and in the optional fields below.
    std::optional<std::string> Name;
    std::optional<std::string> Roadway;
    std::optional<std::string> Direction;
    std::optional<std::string> StationType;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadFeature Feature() const;
};
VT_RECORD(WeighStation, "Vantrel.Ziverur.Application.WeighStation",
          (Id, Kind, Name, Roadway, Direction, StationType, Bounds, GeometryJson), (Feature))

} // namespace Vantrel::Ziverur::Application

#pragma once

// The JSON context of the records the tile ports exchange. They travel with the ziverur module's
// relay options: camelCase names matched exactly, unknown members skipped, enums as numbers.

#include "Vantrel/Application/GeoBounds.h"
#include "Vantrel/Application/GeometryFeature.h"
#include "Vantrel/Application/MapTilesRelayClient.h"
#include "Vantrel/Application/Relay/RelayJsonTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Application {

using GeoRelayJsonContext =
    Relay::RelayJsonContext<GeoBounds, GeometryFeature, MapTile, std::optional<MapTile>,
                            std::optional<GeoBounds>, std::optional<GeometryFeature>,
                            std::vector<GeometryFeature>, std::string, int32_t>;

const GeoRelayJsonContext& GeoRelayJson();

} // namespace Vantrel::Application

#pragma once

// The install's map tile port and its relay client.

#include "Vantrel/Application/GeoBounds.h"
#include "Vantrel/Application/Relay/RelayClient.h"

#include "vt/cancellation.h"
#include "vt/record.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Application {

// One raster tile of the install's map in the web-mercator tile scheme.
struct MapTile {
    int32_t Zoom = 0;
    int32_t X = 0;
    int32_t Y = 0;
    // "image/png" or "image/jpeg".
    std::string ContentType;
    // The image bytes in Base64.
    std::string Data;
};
VT_RECORD(MapTile, "Vantrel.Application.MapTile", (Zoom, X, Y, ContentType, Data), ())

class IMapTiles {
public:
    virtual ~IMapTiles() = default;
    // The tile, or none when the install has no tile there.
    virtual vt::Task<std::optional<MapTile>> GetTileAsync(int32_t zoom, int32_t x, int32_t y,
                                                          vt::CancellationToken cancellation) = 0;
    // The area the install's tiles cover, or none when it has none.
    virtual vt::Task<std::optional<GeoBounds>> GetCoverageAsync(vt::CancellationToken cancellation) = 0;
};

class MapTilesRelayClient final : public IMapTiles {
public:
    // A missing relay client throws ArgumentNullException ("relay").
    explicit MapTilesRelayClient(std::shared_ptr<Relay::RelayClient> relay);

    vt::Task<std::optional<MapTile>> GetTileAsync(int32_t zoom, int32_t x, int32_t y,
                                                  vt::CancellationToken cancellation) override;
    vt::Task<std::optional<GeoBounds>> GetCoverageAsync(vt::CancellationToken cancellation) override;

private:
    std::shared_ptr<Relay::RelayClient> m_relay;
};

} // namespace Vantrel::Application

VT_TYPE_NAME(Vantrel::Application::IMapTiles)

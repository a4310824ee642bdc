#pragma once

// A tile provider of the map's raster layers, and the coordinate of one tile. Only what the install's
// tile cache needs of the map is here: the aerial imagery source and the provider that has nothing.

#include "vt/cancellation.h"
#include "vt/record.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Maps {

// Zoom, column and row of a tile; printed zoom/column/row.
struct TileCoord {
    int32_t Zoom = 0;
    int32_t Column = 0;
    int32_t Row = 0;
    friend bool operator==(const TileCoord&, const TileCoord&) = default;
    std::string ToString() const;
};

using TileBytes = std::optional<std::vector<uint8_t>>;

class ITileSource {
public:
    virtual ~ITileSource() = default;
    virtual std::string Id() const = 0;
    virtual std::optional<std::string> Attribution() const = 0;
    virtual int32_t MinZoom() const = 0;
    virtual int32_t MaxZoom() const = 0;
    virtual int32_t MaxConcurrentFetches() const = 0;
    // The tile's encoded image, or none when the provider has no tile there; a cancellation ends the
    // task as cancelled.
    virtual vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) = 0;
};

// A provider with no tiles at all.
class NullTileSource final : public ITileSource {
public:
    std::string Id() const override { return "none"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 0; }
    int32_t MaxConcurrentFetches() const override { return 6; }
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) override;
};

// The public aerial imagery service: 256-pixel tiles from its tile endpoint.
class UsgsImageryTileSource final : public ITileSource {
public:
    static constexpr std::string_view DefaultImageServer =
        "https://basemap.nationalmap.gov/arcgis/rest/services/USGSImageryOnly/MapServer";
    static constexpr std::string_view DefaultTileEndpoint = "/tile/{z}/{y}/{x}";

    // Null client: ArgumentNullException "client".
    explicit UsgsImageryTileSource(std::shared_ptr<vt::http::HttpClient> client,
                                   std::string imageServer = std::string(DefaultImageServer),
                                   std::string tileEndpoint = std::string(DefaultTileEndpoint));

    std::string Id() const override { return "usgs-aerials-2"; }
    std::optional<std::string> Attribution() const override { return "USGS National Map \u00b7 NAIP"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 12; }
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) override;

    // The tile's address.
    std::string UrlFor(TileCoord coord) const;

private:
    std::shared_ptr<vt::http::HttpClient> m_client;
    std::string m_imageServer;
    std::string m_tileEndpoint;
};

} // namespace Vantrel::Maps

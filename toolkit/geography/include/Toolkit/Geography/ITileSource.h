#pragma once

// A provider of raster map tiles. Sources are long-lived shared objects compared by identity; their Id
// names their folder in the disk cache, so imagery that changes takes a new id. A source allows several
// fetches at once, up to MaxConcurrentFetches, from any thread. A source that wraps another reports the
// wrapped one's id, credit and zoom range, so caches and credits follow the imagery.

#include "Toolkit/Geography/TileCoord.h"

#include "vt/type_name.h"
#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Maps {

using TileBytes = std::optional<std::vector<uint8_t>>;

// No tile comes near these: a longer body or a bigger picture is not a tile.
inline constexpr size_t MaxTileBytes = 8u << 20;
inline constexpr int MaxTileDimension = 1024;

class ITileSource {
public:
    virtual ~ITileSource() = default;
    virtual std::string Id() const = 0;
    // The credit shown while the tiles are on; none shows none.
    virtual std::optional<std::string> Attribution() const = 0;
    virtual int32_t MinZoom() const = 0;
    // Above it the layer draws this zoom's tiles enlarged.
    virtual int32_t MaxZoom() const = 0;
    // Values below 1 count as 1.
    virtual int32_t MaxConcurrentFetches() const = 0;
    // The tile's encoded image, or none when the source has no tile there; a failure is an exception, a
    // cancellation ends the task as cancelled.
    virtual vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) = 0;
};

// No tiles at all: the map's basemap is off. One shared instance serves the program.
class NullTileSource final : public ITileSource {
public:
    static const std::shared_ptr<NullTileSource>& Instance();

    std::string Id() const override { return "none"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 0; }
    int32_t MaxConcurrentFetches() const override { return 6; }
    // Completes at once with no bytes.
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) override;
};

} // namespace Vantrel::Maps

VT_TYPE_NAME(Vantrel::Maps::ITileSource)

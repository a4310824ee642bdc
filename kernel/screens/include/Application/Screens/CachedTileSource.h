#pragma once

// Puts the install's tile store in front of a tile source: a tile is read from the store first, then
// from the source, and a tile the source gave is kept in the store. The store only saves requests, so
// its failures never fail a tile; they are logged as warnings. A store that is busy is the exception:
// its TileStoreBusyException fails the fetch, so that the map asks for the tile again later, and the
// source is not asked.
//
// What reaches the map or the store is checked first: a body over 8 MiB or one that does not decode
// as an image of at most 1024 × 1024 pixels is not a tile (from the store it counts as a miss; from the
// source it is neither returned nor kept), and a tile key holds only letters, digits, '-', '_', '.' and '/'.

#include "Application/ITileStore.h"
#include "Toolkit/Geography/ITileSource.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vt {
class ILogger;
}

namespace Vantrel::Application {

class CachedTileSource final : public Maps::ITileSource {
public:
    static constexpr size_t MaxTileBytes = Maps::MaxTileBytes;
    // Tiles are 256 or 512 pixels a side; a larger image is refused from its header, before any pixel
    // is decoded.
    static constexpr int MaxTileSide = Maps::MaxTileDimension;
    static constexpr size_t MaxKeyLength = 200;
    static constexpr std::string_view ReadFailedTemplate =
        "The install's tile cache could not be read for {Tile}; fetching from {Provider}";
    static constexpr std::string_view KeepFailedTemplate = "The install's tile cache could not keep {Tile}";
    static constexpr std::string_view NotATileTemplate =
        "The install's tile cache holds something other than an image for {Tile}; fetching from {Provider}";

    // Null inner or store: ArgumentNullException "inner" or "store". The logger is optional.
    CachedTileSource(std::shared_ptr<Maps::ITileSource> inner, std::shared_ptr<ITileStore> store,
                     std::shared_ptr<vt::ILogger> logger = nullptr);

    std::string Id() const override { return m_inner->Id(); }
    std::optional<std::string> Attribution() const override { return m_inner->Attribution(); }
    int32_t MinZoom() const override { return m_inner->MinZoom(); }
    int32_t MaxZoom() const override { return m_inner->MaxZoom(); }
    int32_t MaxConcurrentFetches() const override { return m_inner->MaxConcurrentFetches(); }
    vt::Task<Maps::TileBytes> FetchAsync(Maps::TileCoord coord,
                                         vt::CancellationToken cancellation = {}) override;

    // "<source id>/<zoom>/<column>/<row>". A coordinate outside the tile scheme or a source id with
    // characters a key may not hold: ArgumentException "coord".
    std::string KeyFor(Maps::TileCoord coord) const;
    // Letters, digits, '-', '_', '.', '/'; no empty or ".." segment; at most MaxKeyLength characters.
    static bool IsSafeKey(std::string_view key);
    // At most MaxTileBytes and decodes as a PNG or JPEG image of at most MaxTileSide pixels a side.
    static bool IsTileImage(std::span<const uint8_t> bytes);

    const std::shared_ptr<Maps::ITileSource>& Inner() const { return m_inner; }
    const std::shared_ptr<ITileStore>& Store() const { return m_store; }

private:
    std::shared_ptr<Maps::ITileSource> m_inner;
    std::shared_ptr<ITileStore> m_store;
    std::shared_ptr<vt::ILogger> m_logger;
};

} // namespace Vantrel::Application

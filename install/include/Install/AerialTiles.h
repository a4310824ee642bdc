#pragma once

// The aerial tiles of the ziverur map, drawn by the install. No imagery service is reachable from a
// local install, so the tile road the client's aerial source reads first (the install's tile store,
// keyed "usgs-aerials-2/z/x/y") is answered with 256-pixel PNG tiles drawn from the install's own
// geometry: the metros' land (their counties), water, roads by class and building footprints, each in
// the zoom band the geometry keeps for it. A tile that meets none of it is one neutral tile. A drawn
// tile is kept in the store's tiles, so it is drawn once; the neutral tile is never stored.

#include "Install/InstallStore.h"

#include "Toolkit/Geography/TileCoord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class AerialTiles final {
public:
    AerialTiles() = delete;

    // The id of the client's aerial tile source, the first segment of its tile keys.
    static constexpr std::string_view SourceId = "usgs-aerials-2";
    static constexpr int TileSize = 256;
    // The deepest zoom the geometry keeps a band for.
    static constexpr int32_t MaxZoom = 22;

    // The colours of the drawing (ARGB), in the order they are laid down.
    static constexpr uint32_t NeutralColour = 0xFFD8D3C6;
    static constexpr uint32_t LandColour = 0xFF8E9C6E;
    static constexpr uint32_t WaterColour = 0xFF2E5B7C;
    static constexpr uint32_t RoadColour = 0xFF7D7A73;
    static constexpr uint32_t BuildingColour = 0xFFC7B9A8;

    // The tile a key of the aerial source names; none for a key of another source. A key of the
    // aerial source that is not "<zoom>/<column>/<row>" of the tile scheme (zoom 0 to MaxZoom) is a
    // bad request saying so.
    static std::optional<Vantrel::Maps::TileCoord> TileOf(std::string_view key);

    // The PNG of one tile drawn from the session's geometry; none when none of it meets the tile.
    static std::optional<std::vector<uint8_t>> Draw(const InstallStore::Session& session,
                                                    Vantrel::Maps::TileCoord tile);
    // The PNG of the neutral tile (drawn once).
    static const std::vector<uint8_t>& NeutralTile();

    // Whether a stored tile is what the tile store keeps: one JSON string of Base64 text. One that is not
    // (damaged) is answered as none, and drawn or fetched again.
    static bool IsKept(std::string_view json);

    // The stored answer of the tile store for an aerial key (a JSON string of the PNG in Base64): the
    // kept tile, else the tile drawn now and kept, else the neutral tile.
    static std::string Answer(InstallStore& store, std::string_view key, Vantrel::Maps::TileCoord tile);
};

} // namespace Vantrel::Install

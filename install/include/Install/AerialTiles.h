#pragma once

// The aerial tiles of the ziverur map, drawn by the install. No imagery service is reachable from a
// local install, so the tile road the client's aerial source reads first (the install's tile store,
// keyed "usgs-aerials-2/z/x/y") is answered with 256-pixel PNG tiles drawn from the install's own
// geometry: the metros' land (their counties), water, roads by class and building footprints, each in
// the zoom band the geometry keeps for it. A tile that meets none of it is one neutral tile. A drawn
// tile is kept in the store's tiles as the install's own, so it is drawn once (and again only once the
// tiles' bounds let go of it); the neutral tile is never stored. No user's put replaces a drawn tile.

#include "Install/InstallStore.h"
#include "Install/KeptTiles.h"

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

    // The tile store's answer for an aerial key (a JSON string of the PNG in Base64): the tile the install
    // drew and kept (KeptTiles, under KeptTiles::Install), else the tile drawn now and kept within the
    // bounds, else the neutral tile. A kept tile that is not a whole image is drawn again.
    static std::string Answer(InstallStore& store, std::string_view key, Vantrel::Maps::TileCoord tile,
                              const KeptTiles::Bounds& bounds = {});
};

} // namespace Vantrel::Install

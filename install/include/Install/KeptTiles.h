#pragma once

// The map tiles the install keeps: one table beside the records, each tile under its owner and its tile
// key, as the Base64 text of its bytes. The owner is the user who put it (a map keeps what it fetched
// for itself, and nobody else reads it) or the install (Install, the aerial tiles it draws, which every
// map reads and no user's put replaces).
//
// The tiles are a cache: what it keeps is bounded, per owner and in all, and a tile kept past a bound
// lets go of the oldest tiles put first (of that owner past its own bound, of anyone's past the total),
// until what is kept is within both again. A tile is counted as its key and its Base64 text.
//
// Only a whole image is kept: a PNG read chunk by chunk through its IEND, or a JPEG read segment by
// segment from its SOI to its EOI, with a header of at most Maps::MaxTileDimension pixels a side and
// no byte after its end. A kept tile that is no longer one (the file was damaged) is answered as none.

#include "Install/InstallStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Install {

class KeptTiles final {
public:
    KeptTiles() = delete;

    // The owner of the tiles the install draws itself.
    static constexpr std::string_view Install = "";

    struct Bounds {
        // What one owner's tiles may take.
        int64_t PerOwner = int64_t{64} << 20;
        // What all the tiles together may take.
        int64_t Total = int64_t{256} << 20;
    };

    // What a keeping let go of to stay within the bounds.
    struct LetGo {
        int64_t Tiles = 0;
        int64_t Bytes = 0;
    };

    // The table, its indexes and the running sums it keeps per owner.
    static void MakeTables(InstallStore::Session& session);

    // Whether the bytes are one whole PNG or JPEG image, as above.
    static bool IsWholeImage(std::span<const uint8_t> bytes);

    // The Base64 text of the owner's tile under the key; none when none is kept, or when what is kept is
    // not the Base64 text of a whole image.
    static std::optional<std::string> Get(const InstallStore::Session& session, std::string_view owner,
                                          std::string_view key);

    // Keeps the tile (Base64 text of a whole image, checked by the caller) as the owner's newest, in place
    // of what the owner kept under the key, then lets go of the oldest tiles past the bounds.
    static LetGo Keep(InstallStore::Session& session, std::string_view owner, std::string_view key,
                      std::string_view base64, const Bounds& bounds);

    // What the owner's tiles take, or (with no owner) what all of them take, as counted for the bounds.
    static int64_t Held(const InstallStore::Session& session, std::optional<std::string_view> owner = {});
    // How many tiles the owner keeps, or all owners together.
    static int64_t Count(const InstallStore::Session& session, std::optional<std::string_view> owner = {});
};

} // namespace Vantrel::Install

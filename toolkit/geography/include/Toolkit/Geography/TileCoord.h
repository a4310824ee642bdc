#pragma once

// One 256-pixel tile of the Web-Mercator tile scheme: zoom, column (0 at 180° W, growing east) and row
// (0 at the northern edge, growing south). Printed z/x/y, the order of every cache key and message.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vantrel::Maps {

struct TileCoord {
    int32_t Z = 0;
    int32_t X = 0;
    int32_t Y = 0;

    friend bool operator==(const TileCoord&, const TileCoord&) = default;
    size_t GetHashCode() const;
    std::string ToString() const;
};

struct TileCoordHash {
    size_t operator()(const TileCoord& coord) const { return coord.GetHashCode(); }
};

} // namespace Vantrel::Maps

#pragma once

// Decoded tiles of the current source by coordinate, least recently used first out, bounded by count.
// Used on the frame thread only, so it has no lock. The cache holds its images; an image it hands out is
// drawn at once and not kept.

#include "Toolkit/Geography/TileCoord.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace Vantrel::Gfx {
class Image;
}

namespace Vantrel::Maps {

class TileMemoryCache final {
public:
    // At least 1.
    explicit TileMemoryCache(int32_t capacity);

    int32_t Capacity() const { return m_capacity; }
    int32_t Count() const { return static_cast<int32_t>(m_index.size()); }

    // The image on a hit (which makes it the most recent), null on a miss.
    std::shared_ptr<Gfx::Image> TryGet(const TileCoord& coord);
    // Replaces what the coordinate held and evicts the least recent entries past the capacity.
    void Add(const TileCoord& coord, std::shared_ptr<Gfx::Image> image);
    void Clear();
    // Grows the capacity to at least this many images; never shrinks it.
    void EnsureCapacity(int32_t capacity) { m_capacity = capacity > m_capacity ? capacity : m_capacity; }

private:
    struct Entry {
        std::shared_ptr<Gfx::Image> Image;
        TileCoord Coord;
    };

    int32_t m_capacity;
    std::list<Entry> m_recency;
    std::unordered_map<TileCoord, std::list<Entry>::iterator, TileCoordHash> m_index;
};

} // namespace Vantrel::Maps

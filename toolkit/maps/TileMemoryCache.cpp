/*
 * Keeps decoded images up to a fixed count, dropping the least recently used; a hit or an add
 * moves a tile to the front. Nothing here locks, and even a lookup reorders the list, so callers
 * must not overlap.
 */
#include "Toolkit/Maps/TileMemoryCache.h"

#include "Gfx/Image.h"

#include <algorithm>

namespace Vantrel::Maps {

TileMemoryCache::TileMemoryCache(int32_t capacity) : m_capacity(std::max(1, capacity)) {}

std::shared_ptr<Gfx::Image> TileMemoryCache::TryGet(const TileCoord& coord) {
    const auto found = m_index.find(coord);
    if (found == m_index.end()) return nullptr;
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    return found->second->Image;
}

void TileMemoryCache::Add(const TileCoord& coord, std::shared_ptr<Gfx::Image> image) {
    if (const auto found = m_index.find(coord); found != m_index.end()) {
        m_recency.erase(found->second);
        m_index.erase(found);
    }
    m_recency.push_front({std::move(image), coord});
    m_index[coord] = m_recency.begin();
    while (static_cast<int32_t>(m_index.size()) > m_capacity) {
        // The index entry goes first, because its key is read from the node removed next.
        m_index.erase(m_recency.back().Coord);
        m_recency.pop_back();
    }
}

void TileMemoryCache::Clear() {
    m_index.clear();
    m_recency.clear();
}

} // namespace Vantrel::Maps

/*
 * Hashes and prints tile coordinates, and supplies the shared source that has no tiles.
 */
#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Geography/TileCoord.h"

#include "vt/value.h"

#include <fmt/format.h>

namespace Vantrel::Maps {

size_t TileCoord::GetHashCode() const {
    return vt::detail::HashCombine(vt::detail::HashCombine(std::hash<int32_t>{}(Z), std::hash<int32_t>{}(X)),
                                   std::hash<int32_t>{}(Y));
}

std::string TileCoord::ToString() const {
    return fmt::format("{}/{}/{}", Z, X, Y);
}

const std::shared_ptr<NullTileSource>& NullTileSource::Instance() {
    // Built on the first call; C++ runs this initialisation once even when threads arrive
    // together.
    static const auto instance = std::make_shared<NullTileSource>();
    return instance;
}

vt::Task<TileBytes> NullTileSource::FetchAsync(TileCoord, vt::CancellationToken) {
    // An empty optional means there is no tile, which callers can tell from a failure.
    return vt::Task<TileBytes>::FromResult(std::nullopt);
}

} // namespace Vantrel::Maps

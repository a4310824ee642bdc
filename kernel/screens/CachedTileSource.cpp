/*
 * Wraps a tile source with a store lookup keyed by source id, zoom, column and row. FetchAsync
 * derives the key first and hands it, with copies of the shared pointers, to a coroutine that
 * tries the store, then the inner source, then puts the fetched bytes into the store. The same
 * image test stands on both paths, so a bad stored entry leads to a fresh fetch and a bad fetched
 * body ends as no tile.
 */
#include "Application/Screens/CachedTileSource.h"

#include "Gfx/Image.h"

#include "vt/exception.h"
#include "vt/logging.h"

#include <fmt/format.h>

namespace Vantrel::Application {

namespace {

// The deepest zoom any web-mercator tile scheme uses; columns and rows then stay below 2^30.
constexpr int32_t MaxZoomLevel = 30;

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '/';
}

// Called from a catch block, this logs the exception being handled. Pass a provider exactly when
// the template has a {Provider} placeholder.
void Warn(const std::shared_ptr<vt::ILogger>& logger, std::string_view messageTemplate,
          const std::string& tile, const std::string* provider = nullptr) {
    if (!logger) return;
    if (provider)
        logger->LogWarning(std::current_exception(), messageTemplate, tile, *provider);
    else
        logger->LogWarning(std::current_exception(), messageTemplate, tile);
}

// Parameters are taken by value so that the coroutine frame owns them and a suspended fetch does
// not depend on the CachedTileSource staying alive.
vt::Task<Maps::TileBytes> FetchThroughStoreAsync(std::shared_ptr<Maps::ITileSource> inner,
                                                 std::shared_ptr<ITileStore> store,
                                                 std::shared_ptr<vt::ILogger> logger, Maps::TileCoord coord,
                                                 std::string key, vt::CancellationToken cancellation) {
    const std::string provider = inner->Id();
    Maps::TileBytes stored;
    // The two named handlers must come before the catch-all, which would otherwise treat a
    // cancellation or a busy store as a miss and go on to the inner source.
    try {
        stored = co_await store->GetAsync(key, cancellation);
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (const TileStoreBusyException&) {
        // Busy is no miss: the map asks for the tile again later, and nothing is fetched from elsewhere.
        throw;
    } catch (...) {
        Warn(logger, CachedTileSource::ReadFailedTemplate, key, &provider);
    }
    if (stored) {
        if (CachedTileSource::IsTileImage(*stored)) co_return stored;
        Warn(logger, CachedTileSource::NotATileTemplate, key, &provider);
    }

    auto bytes = co_await inner->FetchAsync(coord, cancellation);
    // A body that is not an image would only fail again in the map, and kept it would fail everyone.
    if (!bytes || !CachedTileSource::IsTileImage(*bytes)) co_return std::nullopt;

    try {
        // The bytes are already in hand, so a failed put, a busy store included, costs only a
        // warning; a cancellation still ends the fetch.
        co_await store->PutAsync(key, *bytes, cancellation);
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (...) {
        Warn(logger, CachedTileSource::KeepFailedTemplate, key);
    }
    co_return bytes;
}

} // namespace

CachedTileSource::CachedTileSource(std::shared_ptr<Maps::ITileSource> inner,
                                   std::shared_ptr<ITileStore> store, std::shared_ptr<vt::ILogger> logger)
    : m_inner(std::move(inner)), m_store(std::move(store)), m_logger(std::move(logger)) {
    // The members are checked, not the parameters, which have been moved from by now.
    vt::ArgumentException::ThrowIfNull(m_inner, "inner");
    vt::ArgumentException::ThrowIfNull(m_store, "store");
}

std::string CachedTileSource::KeyFor(Maps::TileCoord coord) const {
    // Z is bounded first because shifting by a negative count is undefined. A nonzero shift means
    // the index is at least 2^Z: at zoom 3, column 7 gives 0 and passes, column 8 gives 1 and is
    // refused.
    if (coord.Z < 0 || coord.Z > MaxZoomLevel || coord.X < 0 || coord.Y < 0 ||
        (static_cast<int64_t>(coord.X) >> coord.Z) != 0 ||
        (static_cast<int64_t>(coord.Y) >> coord.Z) != 0)
        throw vt::ArgumentException("The tile " + coord.ToString() + " lies outside the tile scheme.",
                                    "coord");
    auto key = fmt::format("{}/{}/{}/{}", m_inner->Id(), coord.Z, coord.X, coord.Y);
    if (!IsSafeKey(key))
        throw vt::ArgumentException("The tile source's id '" + m_inner->Id() +
                                        "' holds characters a tile key may not hold.",
                                    "coord");
    return key;
}

bool CachedTileSource::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > MaxKeyLength) return false;
    for (char c : key)
        if (!IsKeyChar(c)) return false;
    size_t start = 0;
    // With `<=` a trailing slash is caught: for "a/" the second pass starts at 2, the key's size,
    // and finds an empty segment.
    while (start <= key.size()) {
        const size_t end = std::min(key.find('/', start), key.size());
        const auto segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool CachedTileSource::IsTileImage(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > MaxTileBytes) return false;
    try {
        Gfx::ImageDecodeLimits limits;
        limits.MaxBytes = MaxTileBytes;
        limits.MaxDimension = MaxTileSide;
        limits.MaxPixels = size_t{MaxTileSide} * MaxTileSide;
        return Gfx::Image::Decode(bytes, limits) != nullptr;
    } catch (const vt::Exception&) {
        return false;
    }
}

vt::Task<Maps::TileBytes> CachedTileSource::FetchAsync(Maps::TileCoord coord,
                                                       vt::CancellationToken cancellation) {
    std::string key;
    // This method is no coroutine, so a throw from KeyFor would reach the caller directly; it is
    // turned into a failed task instead.
    try {
        key = KeyFor(coord);
    } catch (...) {
        return vt::Task<Maps::TileBytes>::FromException(std::current_exception());
    }
    return FetchThroughStoreAsync(m_inner, m_store, m_logger, coord, std::move(key), std::move(cancellation));
}

} // namespace Vantrel::Application

/*
 * Gets map tile images over HTTP, or supplies none at all. A tile's coordinates are filled into an
 * endpoint template, and a coroutine awaits the response and its body. An empty result means there
 * is no usable tile, while cancellation and other HTTP errors reach the caller as exceptions
 * through the task.
 */
#include "Vantrel/Maps/ITileSource.h"

#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/http_content.h"
#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Maps {

namespace {

// No imagery tile comes near this; a bigger body is not a tile and is not read into memory whole.
constexpr size_t MaxTileBodyBytes = 4u << 20;

// Client, url and token are taken by value because the coroutine is still suspended after its
// caller has returned; references could dangle.
vt::Task<TileBytes> FetchUsgsAsync(std::shared_ptr<vt::http::HttpClient> client, std::string url,
                                   vt::CancellationToken cancellation) {
    auto response = co_await client->GetAsync(std::move(url), cancellation);
    // This has to precede the status check, which would turn an ordinary gap in the imagery into
    // an exception.
    if (response->StatusCode() == vt::http::HttpStatusCode::NotFound) co_return std::nullopt;
    response->EnsureSuccessStatusCode();
    if (!response->Content()) co_return std::nullopt;
    auto bytes = co_await response->Content()->ReadAsByteArrayAsync(cancellation);
    if (bytes.empty() || bytes.size() > MaxTileBodyBytes) co_return std::nullopt;
    co_return bytes;
}

} // namespace

std::string TileCoord::ToString() const {
    return fmt::format("{}/{}/{}", Zoom, Column, Row);
}

vt::Task<TileBytes> NullTileSource::FetchAsync(TileCoord, vt::CancellationToken cancellation) {
    if (cancellation.IsCancellationRequested())
        return vt::Task<TileBytes>::FromException(
            std::make_exception_ptr(vt::TaskCanceledException("A task was canceled.")));
    return vt::Task<TileBytes>::FromResult(std::nullopt);
}

UsgsImageryTileSource::UsgsImageryTileSource(std::shared_ptr<vt::http::HttpClient> client,
                                             std::string imageServer, std::string tileEndpoint)
    : m_client(std::move(client)), m_imageServer(std::move(imageServer)),
      m_tileEndpoint(std::move(tileEndpoint)) {
    vt::ArgumentException::ThrowIfNull(m_client, "client");
}

std::string UsgsImageryTileSource::UrlFor(TileCoord coord) const {
    std::string path = m_tileEndpoint;
    // Row and column go by placeholder name, not position: with zoom 3, column 5 and row 2,
    // "/{z}/{y}/{x}" becomes "/3/2/5", whereas ToString gives "3/5/2".
    path = vt::text::Replace(path, "{z}", std::to_string(coord.Zoom));
    path = vt::text::Replace(path, "{y}", std::to_string(coord.Row));
    path = vt::text::Replace(path, "{x}", std::to_string(coord.Column));
    return m_imageServer + path;
}

vt::Task<TileBytes> UsgsImageryTileSource::FetchAsync(TileCoord coord, vt::CancellationToken cancellation) {
    return FetchUsgsAsync(m_client, UrlFor(coord), std::move(cancellation));
}

} // namespace Vantrel::Maps

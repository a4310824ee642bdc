/*
 * Fetches map tiles over HTTP, from a tile cache up to zoom 16 and from an image export service
 * beyond it. FetchAsync builds the address and hands it to FetchOnceAsync, which makes one request
 * bounded in time and size. Deeper tiles are then measured for strong red and, if there is too
 * much, requested again, and the least red answer wins. An empty result means there is no tile;
 * other failed requests throw.
 */
#include "Toolkit/Maps/UsgsImageryTileSource.h"

#include "Gfx/Image.h"

#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/http_client.h"
#include "vt/http_content.h"
#include "vt/http_headers.h"
#include "vt/http_message.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <cmath>

namespace Vantrel::Maps {

namespace {

// Half the side of the square Web Mercator world, whose origin lies at its centre.
constexpr double HalfWorldMetres = 20037508.342789244;
constexpr int32_t LastCachedZoom = 16;
constexpr double FalseColourLimit = 0.1;
constexpr int32_t Retries = 2;
constexpr size_t QuotedBodyBytes = 200;

std::string WithSlash(std::string endpoint) {
    if (!endpoint.ends_with('/')) endpoint += '/';
    return endpoint;
}

// The invariant culture guarantees a decimal point: 1234.5 gives "1234.500". A decimal comma would
// run into the commas that separate the box's numbers.
std::string Invariant(double value) {
    return vt::ToString(value, "F3", vt::CultureInfo::InvariantCulture());
}

// The first bytes of an answer, fit for a sentence and a log: invalid UTF-8 replaced, control
// characters dropped.
std::string Quote(std::string_view body) {
    // Cut first, then sanitised, because the cut can split a multi-byte character.
    auto text = vt::encoding::Utf8Sanitize(body.substr(0, std::min(body.size(), QuotedBodyBytes)));
    std::erase_if(text, [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
    return text;
}

} // namespace

UsgsImageryTileSource::UsgsImageryTileSource(std::shared_ptr<vt::http::HttpClient> http, std::string endpoint,
                                             std::string cacheEndpoint)
    : m_http(std::move(http)) {
    vt::ArgumentException::ThrowIfNull(m_http, "http");
    if (vt::text::IsNullOrWhiteSpace(endpoint))
        throw vt::ArgumentException("The image export service needs an address.", "endpoint");
    if (vt::text::IsNullOrWhiteSpace(cacheEndpoint))
        throw vt::ArgumentException("The cached tile service needs an address.", "cacheEndpoint");
    m_endpoint = WithSlash(std::move(endpoint));
    m_cacheEndpoint = WithSlash(std::move(cacheEndpoint));
}

std::string UsgsImageryTileSource::TileUri(const TileCoord& coord) const {
    // The cached service takes row before column: zoom 3, X 2, Y 5 ends in "3/5/2".
    if (coord.Z <= LastCachedZoom)
        return fmt::format("{}{}/{}/{}", m_cacheEndpoint, coord.Z, coord.Y, coord.X);
    // Each zoom level halves the tile's side. At zoom 17 it is 40075016.686 / 131072 = 305.748 m,
    // so tile X 65536, Y 65536 runs from 0 to 305.748 eastwards and from -305.748 to 0 northwards.
    // Y counts down from the north edge, which is why maxY comes first.
    const double size = 40075016.68557849 / std::exp2(coord.Z);
    const double minX = coord.X * size - HalfWorldMetres;
    const double maxY = HalfWorldMetres - coord.Y * size;
    const double minY = maxY - size;
    const double maxX = minX + size;
    return m_endpoint + "exportImage?bbox=" + Invariant(minX) + "," + Invariant(minY) + "," +
           Invariant(maxX) + "," + Invariant(maxY) +
           "&bboxSR=3857&imageSR=3857&size=256,256&format=jpgpng&f=image";
}

// Returns the share, 0 to 1, of visible sampled pixels that are strongly red. Bytes that do not
// decode count as 0, so FetchAsync does not retry them.
double UsgsImageryTileSource::FalseColourShare(std::span<const uint8_t> bytes) {
    std::shared_ptr<Gfx::Image> image;
    try {
        image = Gfx::Image::Decode(bytes, {.MaxBytes = MaxTileBytes,
                                           .MaxDimension = MaxTileDimension,
                                           .MaxPixels = size_t(MaxTileDimension) * MaxTileDimension});
    } catch (const vt::Exception&) {
        return 0;
    }
    if (!image || image->Width() == 0 || image->Height() == 0) return 0;
    const int width = image->Width();
    const int height = image->Height();
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    image->ReadPixels(pixels, size_t(width) * 4);
    int64_t opaque = 0;
    int64_t red = 0;
    // Every fourth pixel in both directions is enough for a share: a 256 by 256 tile gives 4096
    // samples.
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            const int a = p[3];
            // Fully transparent pixels carry no colour and would divide by zero below.
            if (a == 0) continue;
            ++opaque;
            // Premultiplied: back to straight channels before comparing.
            const int b = p[0] * 255 / a;
            const int g = p[1] * 255 / a;
            // For example, a stored 100 at alpha 128 becomes 100 * 255 / 128 = 199.
            const int r = p[2] * 255 / a;
            // Red must lead both other channels by more than 60: 200, 130, 120 counts, while 200,
            // 150, 120 does not.
            if (r > g + 60 && r > b + 60) ++red;
        }
    }
    return opaque == 0 ? 0 : static_cast<double>(red) / static_cast<double>(opaque);
}

vt::Task<TileBytes> UsgsImageryTileSource::FetchOnceAsync(std::string address, TileCoord coord,
                                                          vt::CancellationToken cancellation) const {
    // The caller's token, and this request's own time-out: a stalled server cannot hold a fetch slot.
    auto limit = vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation});
    limit.CancelAfter(m_requestTimeout);
    auto token = limit.Token();
    std::string body;
    std::optional<vt::http::MediaTypeHeaderValue> type;
    try {
        // Completes once the headers are in, so the loop below can stop an oversized body while it
        // arrives.
        auto response = co_await m_http->GetAsync(std::move(address),
                                                  vt::http::HttpCompletionOption::ResponseHeadersRead, token);
        const auto status = response->StatusCode();
        // Tested before EnsureSuccessStatusCode, which would turn a plain "not found" into an
        // exception.
        if (status == vt::http::HttpStatusCode::NoContent || status == vt::http::HttpStatusCode::NotFound)
            co_return std::nullopt;
        response->EnsureSuccessStatusCode();
        const auto content = response->Content();
        if (!content) co_return std::nullopt;
        type = content->Headers().ContentType();
        // Read as it arrives, never past the cap.
        auto stream = co_await content->ReadAsStreamAsync(token);
        for (;;) {
            auto chunk = co_await stream->ReadAsync(64 * 1024, token);
            if (chunk.empty()) break;
            // Checked before appending, so body itself never exceeds the cap.
            if (body.size() + chunk.size() > MaxTileBytes)
                throw vt::InvalidDataException(
                    fmt::format("USGS answered tile {} with more than {} MiB; no tile is that large.",
                                coord.ToString(), MaxTileBytes >> 20));
            body += chunk;
        }
    } catch (const vt::OperationCanceledException&) {
        // The linked token fires for both reasons, and the caller's own token tells them apart:
        // its cancellation passes through unchanged, anything else becomes a time-out.
        if (cancellation.IsCancellationRequested()) throw;
        throw vt::TimeoutException(fmt::format("USGS did not deliver tile {} within {} seconds.",
                                               coord.ToString(), m_requestTimeout.TotalSeconds()));
    }
    if (body.empty()) co_return std::nullopt;
    // An answer without a content type is accepted. A "text/html" page throws, with its opening
    // bytes quoted in the message.
    if (type && !type->MediaType.empty() &&
        !vt::text::StartsWithIgnoreCase(std::string_view(type->MediaType).substr(0, 6), "image/"))
        throw vt::InvalidDataException("USGS answered tile " + coord.ToString() + " with " + type->MediaType +
                                       ", not an image: " + Quote(body));
    co_return std::vector<uint8_t>(body.begin(), body.end());
}

vt::Task<TileBytes> UsgsImageryTileSource::FetchAsync(TileCoord coord, vt::CancellationToken cancellation) {
    const auto address = TileUri(coord);
    auto best = co_await FetchOnceAsync(address, coord, cancellation);
    // Cached zoom levels are returned as they came, without the colour check.
    if (!best || coord.Z <= LastCachedZoom) co_return best;
    double share = FalseColourShare(*best);
    // At most three requests in all. With shares of 0.30, 0.20 and 0.25, the second replaces the
    // first, the third is discarded, and the 0.20 tile is returned although it is still over the
    // limit.
    for (int32_t attempt = 1; attempt <= Retries && share > FalseColourLimit; ++attempt) {
        auto again =
            co_await FetchOnceAsync(address + "&attempt=" + std::to_string(attempt), coord, cancellation);
        // An empty retry uses up its attempt but never replaces the tile in hand.
        if (!again) continue;
        const double againShare = FalseColourShare(*again);
        if (againShare < share) {
            best = std::move(again);
            share = againShare;
        }
    }
    co_return best;
}

} // namespace Vantrel::Maps

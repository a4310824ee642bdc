#pragma once

// The aerial basemap: public aerial imagery of the US Geological Survey's National Map. Zooms up to 16
// come pre-rendered from the cached tile service; finer zooms are rendered for the tile's square by the
// image export service. The export service sometimes answers in false colour (strong reds); such an
// answer is asked for again, at most twice, keeping the least red one.
//
// Each request has its own time-out, bodies are capped and read as they arrive, and images are
// checked for false colour through the decoder's size limits, so a hostile or stalled answer costs
// little. The source keeps no mutable state: any number of fetches may run at once on any threads.

#include "Toolkit/Geography/ITileSource.h"

#include "vt/timespan.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Maps {

class UsgsImageryTileSource final : public ITileSource {
public:
    // The application's defaults: the National Map's public hosts.
    static constexpr std::string_view DefaultEndpoint =
        "https://imagery.nationalmap.gov/arcgis/rest/services/USGSNAIPPlus/ImageServer/";
    static constexpr std::string_view DefaultCacheEndpoint =
        "https://basemap.nationalmap.gov/arcgis/rest/services/USGSImageryOnly/MapServer/tile/";

    // A null client is an ArgumentNullException ("http"); a blank endpoint an ArgumentException naming
    // "endpoint" or "cacheEndpoint". Each endpoint gets a trailing "/" when it has none.
    UsgsImageryTileSource(std::shared_ptr<vt::http::HttpClient> http, std::string endpoint,
                          std::string cacheEndpoint);

    std::string Id() const override { return "usgs-aerials-2"; }
    std::optional<std::string> Attribution() const override { return "USGS National Map \u00b7 NAIP"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 12; }
    vt::Task<TileBytes> FetchAsync(TileCoord coord, vt::CancellationToken cancellation = {}) override;

    const std::string& Endpoint() const { return m_endpoint; }
    const std::string& CacheEndpoint() const { return m_cacheEndpoint; }
    // How long one request may take before it fails (20 s unless changed).
    vt::TimeSpan RequestTimeout() const { return m_requestTimeout; }
    void SetRequestTimeout(vt::TimeSpan value) { m_requestTimeout = value; }

    // Zoom ≤ 16: cache endpoint + z/y/x (row before column); finer: an exportImage address for the tile's
    // square in Web-Mercator metres.
    std::string TileUri(const TileCoord& coord) const;
    // The share (0…1) of strongly red samples among the opaque ones, every fourth pixel each way; bytes
    // that do not decode within the tile limits give 0.
    static double FalseColourShare(std::span<const uint8_t> bytes);

private:
    vt::Task<TileBytes> FetchOnceAsync(std::string address, TileCoord coord,
                                       vt::CancellationToken cancellation) const;

    std::shared_ptr<vt::http::HttpClient> m_http;
    std::string m_endpoint;
    std::string m_cacheEndpoint;
    vt::TimeSpan m_requestTimeout = vt::TimeSpan::FromSeconds(20);
};

} // namespace Vantrel::Maps

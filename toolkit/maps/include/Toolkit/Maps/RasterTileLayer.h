#pragma once
// The raster basemap under a map view's vector layers. Every frame it works out which tiles cover the
// view, draws the ones it holds, starts loads for the ones it lacks, fills gaps with enlarged parts of
// coarser tiles it holds, fades arrivals in and cancels loads that left the view.
//
// Loads run on the thread pool (disk read, fetch, decode and tint), so the frame only draws decoded
// images; finished loads are taken over by Update on the frame thread. A failed tile is asked again
// after 10 s, the wait doubling to 5 minutes, so a short outage does not leave holes until restart.
// The memory cache holds at least twice the tiles one frame wants, so stand-ins do not churn it.

#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/RasterTileStyle.h"
#include "Toolkit/Geography/TileCoord.h"
#include "Toolkit/Maps/TileDiskCache.h"
#include "Toolkit/Maps/TileMemoryCache.h"

#include "vt/type_name.h"
#include "vt/async_lock.h"
#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel::Gfx {
class Canvas;
class Image;
} // namespace Vantrel::Gfx

namespace Vantrel::Maps {

class MapView;

class RasterTileLayer final {
public:
    static constexpr int32_t MinimumCapacity = 256;
    static constexpr double FirstRetryDelay = 10;
    static constexpr double LastRetryDelay = 300;

    RasterTileLayer();
    ~RasterTileLayer();
    RasterTileLayer(const RasterTileLayer&) = delete;
    RasterTileLayer& operator=(const RasterTileLayer&) = delete;

    const std::shared_ptr<ITileSource>& Source() const { return m_source; }
    // Null stores the null source; another source (by identity) resets the layer; the same does nothing.
    void SetSource(std::shared_ptr<ITileSource> value);
    // Read every frame.
    RasterTileStyle Style = RasterTileStyle::Streets();
    // When set, loads read the disk first and write fetched tiles through.
    std::shared_ptr<TileDiskCache> DiskCache;
    bool IsOn() const;

    // Once per frame, before Draw: takes finished loads over.
    void Update(double dt);
    // Draws the tiles under the map's view and so many pixels around it onto a canvas already clipped;
    // whether tiles are on. Loads start for all of them.
    bool Draw(const MapView& map, Gfx::Canvas& canvas, float margin = 0);
    // Cancels every load and forgets every tile.
    void Reset();
    int32_t TileZoomFor(double zoom) const;

    // Grows whenever what Draw would show for an unchanged view may have changed: a tile arrived, the
    // source or the style changed, or tiles were forgotten. Fades in progress are not counted: while
    // IsFading, every frame differs.
    uint64_t Version() const { return m_version; }
    bool IsFading() const { return !m_arrivals.empty(); }
    // A failed tile's wait is over, so the next Draw asks for it again.
    bool IsRetryDue() const;

    // For inspection.
    int32_t InFlightCount() const { return static_cast<int32_t>(m_inFlight.size()); }
    int32_t MemoryCapacity() const { return m_memory.Capacity(); }
    int32_t CachedCount() const { return m_memory.Count(); }
    bool IsFailed(const TileCoord& coord) const { return m_failed.contains(coord); }
    bool IsEmptyTile(const TileCoord& coord) const { return m_empty.contains(coord); }

private:
    struct Loaded {
        std::shared_ptr<Gfx::Image> Image;
        std::shared_ptr<Gfx::Image> Tinted;
        RasterTileStyle TintedFor;
    };
    struct Request {
        vt::Task<Loaded> Task;
        std::shared_ptr<vt::CancellationTokenSource> Cts;
    };
    struct Failure {
        double RetryAt = 0;
        double Delay = FirstRetryDelay;
    };

    float FadeOf(const TileCoord& coord) const;
    void Ask(const TileCoord& coord);
    void Adopt(const TileCoord& coord, const vt::Task<Loaded>& task, bool fade);
    // The image to draw for a held tile (tinted by the current style), null when not held.
    std::shared_ptr<Gfx::Image> Lookup(const TileCoord& coord);
    bool DrawStandIn(Gfx::Canvas& canvas, const TileCoord& coord, const Gfx::Rect& dst, float opacity);
    void CancelAllBut(const std::unordered_set<TileCoord, TileCoordHash>* keep);

    std::shared_ptr<ITileSource> m_source;
    std::shared_ptr<vt::AsyncSemaphore> m_gate;
    std::unordered_map<TileCoord, Request, TileCoordHash> m_inFlight;
    std::vector<vt::Task<Loaded>> m_abandoned;
    std::unordered_map<TileCoord, float, TileCoordHash> m_arrivals;
    std::unordered_set<TileCoord, TileCoordHash> m_empty;
    std::unordered_map<TileCoord, Failure, TileCoordHash> m_failed;
    // Decoded images, and their copies tinted for m_tintedStyle (made with the load, off the frame
    // thread, or on first draw after the style changed).
    TileMemoryCache m_memory{MinimumCapacity};
    TileMemoryCache m_tinted{MinimumCapacity};
    RasterTileStyle m_tintedStyle;
    std::unordered_set<TileCoord, TileCoordHash> m_wanted;
    double m_clock = 0;
    uint64_t m_version = 0;
    float m_fadeDuration = 0.25f;
};

} // namespace Vantrel::Maps

VT_TYPE_NAME(Vantrel::Maps::RasterTileLayer)

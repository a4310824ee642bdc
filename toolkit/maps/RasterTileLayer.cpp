/*
 * Paints map tiles under a view from an in-memory cache and loads the missing ones in the
 * background. Draw works out the wanted tiles, paints what Lookup finds, calls Ask for the rest
 * and cancels loads that are no longer wanted. Update advances the clock that fades and retries
 * are timed by, and passes finished loads to Adopt, which files each as an image, an empty tile or
 * a failure. Loads work on their own captures and their results enter the members through Adopt,
 * so the caches are touched by the callers of Draw and Update, not by the loads.
 */
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Maps/RasterTileLayer.h"
#include "Toolkit/Geography/WebMercator.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"

#include "vt/task_combinators.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Vantrel::Maps {

namespace {

// How many coarser levels may stand in for a missing tile (a 16-fold enlargement at most).
constexpr int StandInLevels = 4;

std::shared_ptr<vt::AsyncSemaphore> GateFor(const ITileSource& source) {
    // At least one permit, or a source that reports zero would leave every fetch waiting for ever.
    const int32_t permits = std::max(1, source.MaxConcurrentFetches());
    return std::make_shared<vt::AsyncSemaphore>(permits, permits);
}

bool Finished(const vt::Task<>& task) {
    return task.IsCompleted();
}

void Observe(const vt::Task<>& task) {
    if (task.IsFaulted()) (void)task.Exception();
}

// Clamped before scaling so the cast cannot wrap; 0.5 gives 127.5, rounded to 128.
uint8_t AlphaOf(float opacity) {
    return static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
}

} // namespace

// The gate is built from *m_source, so m_source must stay declared before m_gate in the class.
RasterTileLayer::RasterTileLayer() : m_source(NullTileSource::Instance()), m_gate(GateFor(*m_source)) {}

RasterTileLayer::~RasterTileLayer() {
    // Loads still running keep their own captures alive; nothing here waits for them.
    CancelAllBut(nullptr);
    for (const auto& task : m_abandoned)
        if (Finished(task)) Observe(task);
}

bool RasterTileLayer::IsOn() const {
    return m_source.get() != NullTileSource::Instance().get();
}

void RasterTileLayer::SetSource(std::shared_ptr<ITileSource> value) {
    if (!value) value = NullTileSource::Instance();
    // Setting the same source again keeps its tiles and running loads.
    if (value == m_source) return;
    m_source = std::move(value);
    Reset();
}

// The caches are keyed by coordinate alone, so nothing of the old source may remain. The cancelled
// loads hold the old gate and release their permits there, which leaves the new gate's count
// intact.
void RasterTileLayer::Reset() {
    CancelAllBut(nullptr);
    m_memory.Clear();
    m_tinted.Clear();
    m_arrivals.clear();
    m_empty.clear();
    m_failed.clear();
    m_gate = GateFor(*m_source);
    ++m_version;
}

bool RasterTileLayer::IsRetryDue() const {
    return std::any_of(m_failed.begin(), m_failed.end(),
                       [&](const auto& entry) { return m_clock >= entry.second.RetryAt; });
}

int32_t RasterTileLayer::TileZoomFor(double zoom) const {
    const double z = std::nearbyint(zoom); // the default rounding mode takes halves to even
    const int32_t low = std::max(0, m_source->MinZoom());
    // A maximum below the minimum is raised to it, as std::clamp needs ordered limits.
    const int32_t high = std::max(m_source->MinZoom(), m_source->MaxZoom());
    // Only NaN differs from itself; it must not reach the integer cast.
    if (!(z == z)) return low;
    return static_cast<int32_t>(std::clamp(z, double(low), double(high)));
}

float RasterTileLayer::FadeOf(const TileCoord& coord) const {
    const auto found = m_arrivals.find(coord);
    if (found == m_arrivals.end()) return 1;
    if (m_fadeDuration <= 0) return 1;
    return std::clamp((float(m_clock) - found->second) / m_fadeDuration, 0.0f, 1.0f);
}

// Draw calls this each frame for a missing tile, so it returns early while a load runs, once the
// tile is known to be empty, or until a failed one's retry time.
void RasterTileLayer::Ask(const TileCoord& coord) {
    if (m_inFlight.contains(coord) || m_empty.contains(coord)) return;
    if (const auto failed = m_failed.find(coord);
        failed != m_failed.end() && m_clock < failed->second.RetryAt)
        return;
    auto cts = std::make_shared<vt::CancellationTokenSource>();
    const auto token = cts->Token();
    // The load captures what it needs; it never touches the layer.
    auto task = vt::Run(
        [source = m_source, disk = DiskCache, gate = m_gate, coord, token,
         style = Style]() -> vt::Task<Loaded> {
            std::optional<std::vector<uint8_t>> bytes;
            if (disk) bytes = disk->TryRead(source->Id(), coord);
            if (!bytes) {
                // The gate limits fetches alone; tiles found on disk pass it by. The wait stands
                // outside the try because a cancelled wait has no permit to give back.
                co_await gate->WaitAsync(token);
                try {
                    bytes = co_await source->FetchAsync(coord, token);
                } catch (...) {
                    gate->Release();
                    throw;
                }
                gate->Release();
                if (!bytes) co_return Loaded{};
                if (disk) disk->Write(source->Id(), coord, *bytes);
            }
            token.ThrowIfCancellationRequested();
            Loaded loaded;
            try {
                loaded.Image = Gfx::Image::Decode(
                    *bytes, {MaxTileBytes, MaxTileDimension, size_t(MaxTileDimension) * MaxTileDimension});
            } catch (const vt::InvalidDataException&) {
                // Undecodable data counts as an empty tile and is not asked for again until Reset,
                // whereas other exceptions fault the task and are retried.
                co_return Loaded{};
            }
            if (style.IsFiltered()) loaded.Tinted = loaded.Image->WithColorMatrix(style.ColorMatrix());
            loaded.TintedFor = style;
            co_return loaded;
        },
        token);
    // A load that has already ended is adopted without a fade, and Draw's second Lookup can paint
    // it in the same frame.
    if (task.IsCompleted()) {
        Adopt(coord, task, false);
        return;
    }
    m_inFlight[coord] = Request{std::move(task), std::move(cts)};
}

void RasterTileLayer::Adopt(const TileCoord& coord, const vt::Task<Loaded>& task, bool fade) {
    // A cancelled load leaves no mark, so the tile can be asked for again when it comes back into
    // view.
    if (task.IsCanceled()) return;
    if (task.IsFaulted()) {
        (void)task.Exception();
        auto [entry, added] = m_failed.try_emplace(coord);
        // The first failure waits the entry's initial delay; repeated ones double it, d, 2d, 4d,
        // up to LastRetryDelay.
        if (!added) entry->second.Delay = std::min(entry->second.Delay * 2, LastRetryDelay);
        entry->second.RetryAt = m_clock + entry->second.Delay;
        return;
    }
    auto loaded = task.GetResult();
    if (!loaded.Image) {
        m_empty.insert(coord);
        m_failed.erase(coord);
        return;
    }
    m_failed.erase(coord);
    ++m_version;
    m_memory.Add(coord, loaded.Image);
    // A tint made for another style is dropped here; Lookup makes the right one from the plain
    // image.
    if (loaded.Tinted && loaded.TintedFor == m_tintedStyle) m_tinted.Add(coord, loaded.Tinted);
    if (fade) m_arrivals[coord] = float(m_clock);
}

std::shared_ptr<Gfx::Image> RasterTileLayer::Lookup(const TileCoord& coord) {
    auto image = m_memory.TryGet(coord);
    if (!image || !Style.IsFiltered()) return image;
    // m_tinted holds tiles of one style at a time, so the first filtered lookup after a change
    // empties it.
    if (!(m_tintedStyle == Style)) {
        m_tinted.Clear();
        m_tintedStyle = Style;
    }
    if (auto tinted = m_tinted.TryGet(coord)) return tinted;
    // Only after a style change: the load tints what it brings.
    auto tinted = image->WithColorMatrix(Style.ColorMatrix());
    m_tinted.Add(coord, tinted);
    return tinted;
}

void RasterTileLayer::Update(double dt) {
    m_clock += dt;
    std::erase_if(m_abandoned, [](const vt::Task<Loaded>& task) {
        if (!task.IsCompleted()) return false;
        Observe(task);
        return true;
    });
    // Finished coordinates are gathered first because erasing from the map inside the loop would
    // invalidate its iterator.
    std::vector<TileCoord> done;
    for (const auto& [coord, request] : m_inFlight)
        if (request.Task.IsCompleted()) done.push_back(coord);
    for (const auto& coord : done) {
        auto request = std::move(m_inFlight.at(coord));
        m_inFlight.erase(coord);
        Adopt(coord, request.Task, true);
    }
    // FadeOf returns 1 for a missing entry, so dropping a completed fade changes nothing on
    // screen.
    std::erase_if(m_arrivals, [&](const auto& entry) { return m_clock - entry.second >= m_fadeDuration; });
}

bool RasterTileLayer::DrawStandIn(Gfx::Canvas& canvas, const TileCoord& coord, const Gfx::Rect& dst,
                                  float opacity) {
    const int32_t low = std::max(0, m_source->MinZoom());
    for (int d = 1; d <= StandInLevels; ++d) {
        const int32_t pz = coord.Z - d;
        if (pz < low) return false;
        const auto image = Lookup({pz, coord.X >> d, coord.Y >> d});
        if (!image) continue;
        const int32_t k = 1 << d;
        const float cell = float(image->Width()) / float(k);
        // The low d bits pick the tile's cell within its ancestor. Tile (13, 6) with d = 2 uses
        // ancestor (3, 1): k is 4, a 256-pixel image has cells of 64, and the source starts at (1
        // · 64, 2 · 64).
        const auto src =
            Gfx::Rect::FromXYWH(float(coord.X & (k - 1)) * cell, float(coord.Y & (k - 1)) * cell, cell, cell);
        const Gfx::Paint paint(Gfx::Color::FromArgb(AlphaOf(opacity), 255, 255, 255), false);
        canvas.DrawImageRect(*image, src, dst, Gfx::SamplingOptions::Linear(), &paint);
        return true;
    }
    return false;
}

bool RasterTileLayer::Draw(const MapView& map, Gfx::Canvas& canvas, float margin) {
    if (!IsOn()) {
        CancelAllBut(nullptr);
        return false;
    }
    m_fadeDuration = map.Theme().Motion.LongDuration();
    const auto b = map.Bounds().Inflate(std::max(0.0f, margin), std::max(0.0f, margin));
    const double w = b.Width();
    const double h = b.Height();
    if (!(map.Bounds().Width() > 0) || !(map.Bounds().Height() > 0)) return true;
    const int32_t tz = TileZoomFor(map.Zoom());
    // On-screen tile size: at zoom 12.3 with tiles of level 12 it is 2^0.3 · 256, about 315
    // pixels.
    const double s = std::exp2(map.Zoom() - tz) * 256;
    const auto centre = WebMercator::Project(map.Center(), map.Zoom());
    const double x0w = centre.X - w * 0.5;
    const double y0w = centre.Y - h * 0.5;
    const int64_t i0 = int64_t(std::floor(x0w / s)), i1 = int64_t(std::floor((w + x0w) / s));
    const int64_t j0 = int64_t(std::floor(y0w / s)), j1 = int64_t(std::floor((h + y0w) / s));
    const int64_t n = int64_t(1) << tz;
    const float opacity = std::clamp(Style.Opacity, 0.0f, 1.0f);

    // Twice the wanted set, so the tiles of this frame and their stand-ins never evict each other.
    const int64_t wantedCount = (i1 - i0 + 1) * (std::min(j1, n - 1) - std::max(j0, int64_t(0)) + 1);
    if (wantedCount > 0 && wantedCount * 2 > m_memory.Capacity()) {
        m_memory.EnsureCapacity(int32_t(std::min<int64_t>(wantedCount * 2, 1 << 16)));
        m_tinted.EnsureCapacity(m_memory.Capacity());
    }

    m_wanted.clear();
    for (int64_t i = i0; i <= i1; ++i) {
        for (int64_t j = j0; j <= j1; ++j) {
            if (j < 0 || j >= n) continue;
            // Columns wrap round the globe and rows do not. As % keeps the sign, n is added: with
            // n = 4, column -1 becomes 3. The position below uses the unwrapped i, so repeated
            // worlds land side by side.
            const TileCoord coord{tz, int32_t(((i % n) + n) % n), int32_t(j)};
            m_wanted.insert(coord);
            const auto dst = Gfx::Rect::FromXYWH(float(double(i) * s + b.Left - x0w),
                                                 float(double(j) * s + b.Top - y0w), float(s), float(s));
            auto image = Lookup(coord);
            if (!image) {
                Ask(coord);
                image = Lookup(coord);
            }
            if (!image) {
                DrawStandIn(canvas, coord, dst, opacity);
                continue;
            }
            const float fade = FadeOf(coord);
            // The coarser tile stays underneath during the fade, so the background does not flash
            // through.
            if (fade < 1) DrawStandIn(canvas, coord, dst, opacity);
            const Gfx::Paint paint(Gfx::Color::FromArgb(AlphaOf(opacity * fade), 255, 255, 255), false);
            canvas.DrawImageRect(*image, dst, Gfx::SamplingOptions::Linear(), &paint);
        }
    }
    CancelAllBut(&m_wanted);
    return true;
}

// A null keep cancels everything. The tasks move to m_abandoned, where Update reads their outcome
// once they end.
void RasterTileLayer::CancelAllBut(const std::unordered_set<TileCoord, TileCoordHash>* keep) {
    if (m_inFlight.empty()) return;
    std::erase_if(m_inFlight, [&](auto& entry) {
        if (keep && keep->contains(entry.first)) return false;
        entry.second.Cts->Cancel();
        m_abandoned.push_back(std::move(entry.second.Task));
        return true;
    });
}

} // namespace Vantrel::Maps

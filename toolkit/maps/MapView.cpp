#include "Toolkit/Maps/MapView.h"

#include "MapSketch.h"

#include "Toolkit/Maps/MapGeometry.h"
#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Geography/WebMercator.h"

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"
#include "vt/format.h"
#include "vt/task_combinators.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <utility>

namespace Vantrel::Maps {

namespace {

constexpr double LatitudeLimit = WebMercator::MaxLatitude;
constexpr float ButtonSize = 28;
constexpr float ButtonInset = 12;
// Vertices closer than this (in pixels at the whole zoom level) to the last one kept are dropped; the
// drawn zoom is at most twice as large, so the error on screen stays under half a pixel.
constexpr float SimplifyTolerance = 0.25f;
// Extra pixels around the view that the vector raster covers, so a pan shows content at once.
constexpr float RasterMargin = 160;
// The margin kept around the view in the tiles' image while it pans: wider than the layers', since
// drawing the tiles again costs a frame more than a redraw of the layers, which the thread pool makes.
constexpr float TileMargin = 2 * RasterMargin;
// Culling pads projected bounds by this much for outlines, casings and markers.
constexpr float CullPad = 12;
// Bands the layer raster is split into when the frame waits for it.
constexpr int MaxRasterBands = 16;
// While the zoom moves, the kept raster is shown scaled up to this factor (two zoom levels); past it,
// or when the scaled raster no longer covers the view, the layers are drawn again at once.
constexpr double MaxRasterScale = 4;
// A raster drawn while the zoom moves covers this much of the view's size again on every side, at this
// fraction of the density, so that zooming out still finds it covering the view while the next one is
// drawn.
constexpr float MotionReach = 0.75f;
constexpr float MotionDensity = 0.4f;

bool SameDouble(double a, double b) {
    return a == b || (a != a && b != b);
}

Gfx::Paint Stroke(Gfx::Color colour, float width, const DashPattern& dash = nullptr) {
    auto paint = Gfx::Paint::MakeStroke(colour, width);
    paint.StrokeJoin = Gfx::StrokeJoin::Round;
    paint.StrokeCap = Gfx::StrokeCap::Round;
    if (dash && dash->size() >= 2) {
        paint.StrokeCap = Gfx::StrokeCap::Butt;
        paint.Dash = MapView::DashOf(*dash);
    }
    return paint;
}

bool ContainsHalfOpen(const Gfx::Rect& r, Gfx::Point p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown";
    }
}

std::exception_ptr BaseError(const std::shared_ptr<const vt::AggregateException>& aggregate) {
    if (!aggregate) return nullptr;
    const auto flat = aggregate->Flatten();
    return flat.InnerExceptions().empty() ? nullptr : flat.InnerExceptions().front();
}

} // namespace

// ---- request state per layer ------------------------------------------------------------------

struct MapView::LayerFetch {
    std::shared_ptr<IMapFeatures> Source;
    MapFeatures Features = MapFeatures::Empty();
    std::optional<vt::Task<MapFeatures>> Pending;
    std::shared_ptr<vt::CancellationTokenSource> Cts;
    std::vector<vt::Task<MapFeatures>> Abandoned;
    double Age = 0;
    bool Immediate = false;
    std::optional<ViewKey> Shown;
    std::optional<ViewKey> Asked;
    ViewKey PendingKey;
    // A failing source waits before it is asked again; the wait doubles up to its ceiling, and an error
    // that repeats the last one reported is not raised again.
    double RetryAt = -1;
    double Backoff = 0;
    std::optional<std::string> LastError;
    std::exception_ptr SyncFault;

    void Cancel() {
        if (Cts) {
            Cts->Cancel();
            Cts.reset();
        }
        if (Pending) {
            Abandoned.push_back(std::move(*Pending));
            Pending.reset();
        }
    }
};

bool MapView::ViewKey::operator==(const ViewKey& o) const {
    return SameDouble(Zoom, o.Zoom) && SameDouble(Bounds.West, o.Bounds.West) &&
           SameDouble(Bounds.South, o.Bounds.South) && SameDouble(Bounds.East, o.Bounds.East) &&
           SameDouble(Bounds.North, o.Bounds.North);
}

// ---- projected geometry -----------------------------------------------------------------------

struct MapView::ProjectedShape {
    std::shared_ptr<const MapFeature> Feature;
    // World pixels at the whole zoom level of the cache; points are offsets from it.
    double OriginX = 0;
    double OriginY = 0;
    std::vector<Gfx::Point> Points;
    // Where each ring (or the line) starts in Points, with Points.size() last.
    std::vector<uint32_t> Starts;
    Gfx::Rect Box;
    uint64_t LastUse = 0;
};

// The transform of the current frame from cached shapes to screen pixels.
struct MapView::FrameGeometry {
    double Scale = 1;
    double OffsetX = 0;
    double OffsetY = 0;
    Gfx::Rect View;
    // Where the shape's origin lands on screen, and its screen box.
    Gfx::Point Origin(const ProjectedShape& s) const {
        return {float(s.OriginX * Scale + OffsetX), float(s.OriginY * Scale + OffsetY)};
    }
    Gfx::Point At(const ProjectedShape& s, size_t i) const {
        const auto o = Origin(s);
        return {o.X + s.Points[i].X * float(Scale), o.Y + s.Points[i].Y * float(Scale)};
    }
    Gfx::Rect BoxOf(const ProjectedShape& s) const {
        const auto o = Origin(s);
        const float k = float(Scale);
        return Gfx::Rect::FromLTRB(o.X + s.Box.Left * k, o.Y + s.Box.Top * k, o.X + s.Box.Right * k,
                                   o.Y + s.Box.Bottom * k);
    }
    bool Visible(const Gfx::Rect& box, float pad) const {
        return box.Right + pad >= View.Left && box.Left - pad <= View.Right && box.Bottom + pad >= View.Top &&
               box.Top - pad <= View.Bottom;
    }
};

// ---- the raster of the vector layers ----------------------------------------------------------

namespace {

struct LayerLook {
    const MapLayer* Layer = nullptr;
    bool Visible = false;
    bool Drawn = false;
    bool FadesOverImagery = false;
    double LabelMinZoom = 0;
    bool ShowLabels = false;
    float Radius = 0;
    std::optional<PolygonStyle> Polygon;
    std::optional<PolygonStyle> Imagery;
    std::optional<LineStyle> Line;
    bool operator==(const LayerLook&) const = default;
};

} // namespace

// Everything but the centre that decides what the vector raster shows.
struct VectorLook {
    double Zoom = 0;
    float Width = 0;
    float Height = 0;
    std::optional<MapFeatureRef> Selected;
    const ThemeData* Theme = nullptr;
    bool TilesOn = false;
    RasterTileStyle TileStyle;
    std::vector<LayerLook> Layers;
    uint64_t FeaturesVersion = 0;
    // The same picture at another zoom: a raster of it can stand in, scaled, while the zoom moves.
    bool SameButZoom(const VectorLook& o) const {
        return Width == o.Width && Height == o.Height && Selected == o.Selected && Theme == o.Theme &&
               TilesOn == o.TilesOn && TileStyle == o.TileStyle && Layers == o.Layers;
    }
    bool SameButFeatures(const VectorLook& o) const { return Zoom == o.Zoom && SameButZoom(o); }
};

struct RasterBand {
    // Offset of the band's top from the raster's top, in logical pixels.
    float Top = 0;
    std::shared_ptr<Gfx::Image> Image;
    // The band before the first pin layer and those over it were drawn, for a scaled raster to show
    // while the pins are drawn sharp at their true places; the same image when nothing lies over.
    std::shared_ptr<Gfx::Image> Under;
};
using RasterBands = std::vector<RasterBand>;

// Where a raster lies, in logical pixels from the view's top left at the centre and zoom it was drawn
// for (so it follows the view when a layout moves it), and at how many device pixels to one; a raster
// drawn while the zoom moves is wider and coarser than the view.
struct RasterPlace {
    Gfx::Rect Rect;
    float Density = 1;
    bool Full = true;
};

// Raster surfaces kept for reuse by size, so that the rasters drawn again and again at the same sizes
// while the view moves do not map fresh memory each time; shared with the thread pool's redraws.
class SurfacePool {
public:
    // A transparent surface; what its canvas is given (transforms, clips) is undone by Give.
    std::unique_ptr<Gfx::Surface> Take(int width, int height, float density) {
        std::unique_ptr<Gfx::Surface> surface;
        {
            std::lock_guard lock(m_mutex);
            const auto found = std::find_if(m_free.begin(), m_free.end(), [&](const auto& s) {
                return s->Width() == width && s->Height() == height && s->Density() == density;
            });
            if (found != m_free.end()) {
                surface = std::move(*found);
                m_free.erase(found);
                m_bytes -= Bytes(*surface);
            }
        }
        if (surface)
            surface->GetCanvas().Clear(Gfx::Colors::Transparent);
        else
            surface = Gfx::Surface::MakeRaster(width, height, density);
        surface->GetCanvas().Save();
        return surface;
    }
    // Back once its pixels are copied out; beyond the pool's bound the oldest go.
    void Give(std::unique_ptr<Gfx::Surface> surface) {
        surface->GetCanvas().RestoreToCount(1);
        std::lock_guard lock(m_mutex);
        m_bytes += Bytes(*surface);
        m_free.push_back(std::move(surface));
        while (m_bytes > MaxBytes) {
            m_bytes -= Bytes(*m_free.front());
            m_free.erase(m_free.begin());
        }
    }

    // Lets every kept surface go: a view that stands still draws nothing again until it moves.
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_free.clear();
        m_bytes = 0;
    }
    size_t KeptBytes() {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    static constexpr size_t MaxBytes = size_t(48) << 20;
    static size_t Bytes(Gfx::Surface& s) { return size_t(s.Width()) * size_t(s.Height()) * 4; }
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Gfx::Surface>> m_free;
    size_t m_bytes = 0;
};

struct MapView::VectorRaster {
    std::shared_ptr<SurfacePool> Surfaces = std::make_shared<SurfacePool>();
    // The shown raster: its bands cover the view plus the margin, for the centre it was drawn at.
    RasterBands Bands;
    RasterPlace Place;
    VectorLook Look;
    WorldPixel Centre;
    // The zoom of the last frame, to tell a zoom that settled.
    double LastZoom = 0;
    // The centre of the last frame, to tell a pan that stopped.
    WorldPixel LastCentre;
    std::vector<PendingLabel> Labels;
    std::vector<std::string> Hatched;
    // A redraw running on the thread pool, with what it was made for.
    std::optional<vt::Task<RasterBands>> Job;
    RasterPlace JobPlace;
    VectorLook JobLook;
    WorldPixel JobCentre;
    std::vector<PendingLabel> JobLabels;
    std::vector<std::string> JobHatched;
    uint64_t FeaturesVersion = 0;
    // Label placement of the shown raster, kept while nothing about the labels changes.
    std::vector<PlacedLabel> Placed;
    bool PlacedValid = false;
    // The last frame showed the raster scaled: frames go on until a redraw at the zoom replaces it.
    bool Scaled = false;
    ~VectorRaster() {
        if (Job && Job->IsFaulted()) (void)Job->Exception();
    }
};

// The tiles of the last frame as one image, copied again while nothing about them changes. While the
// view pans the image covers a margin around the view too and is shown shifted.
struct MapView::TileRaster {
    std::shared_ptr<Gfx::Image> Image;
    bool Wide = false;
    // The centre of the last frame, to tell a pan that stopped.
    GeoPoint Shown;
    bool On = false;
    uint64_t Version = 0;
    RasterTileStyle Style;
    double Zoom = 0;
    GeoPoint Centre;
    Gfx::Rect Bounds;
    float Density = 0;
    const ThemeData* Theme = nullptr;
    // The zoom of the last frame, to tell a zoom that moves from one that stopped.
    double ShownZoom = 0;
};

// Pins over a scaled raster: one image per look, copied to every pin of that look. Kept for one theme
// and density.
struct MapView::PinSprites {
    const ThemeData* Theme = nullptr;
    float Density = 0;
    std::map<std::tuple<int, int, float, bool>, std::shared_ptr<Gfx::Image>> Images;
};

// ---- construction and viewport ---------------------------------------------------------------

MapView::MapView()
    : m_tiles(std::make_unique<RasterTileLayer>()), m_raster(std::make_unique<VectorRaster>()),
      m_tileRaster(std::make_unique<TileRaster>()), m_pinSprites(std::make_unique<PinSprites>()) {}

MapView::~MapView() {
    for (auto& [layer, fetch] : m_fetches) {
        fetch->Cancel();
        for (const auto& task : fetch->Abandoned)
            if (task.IsFaulted()) (void)task.Exception();
    }
}

void MapView::SetCenter(GeoPoint value) {
    if (!(value.Latitude != value.Latitude))
        value.Latitude = std::clamp(value.Latitude, -LatitudeLimit, LatitudeLimit);
    if (!(value.Longitude != value.Longitude)) value.Longitude = std::clamp(value.Longitude, -180.0, 180.0);
    if (value == m_center) return;
    m_center = value;
    ViewChanged.Raise();
}

void MapView::Settle() {
    m_settleNow = true;
    if (m_raster->Job) m_raster->Job->Wait();
}

void MapView::SetZoom(double value) {
    if (MinZoom > MaxZoom)
        throw vt::ArgumentException("The map's minimum zoom is above its maximum zoom.", "value");
    if (value == value) value = std::clamp(value, MinZoom, MaxZoom);
    if (SameDouble(value, m_zoom)) return;
    m_zoom = value;
    ViewChanged.Raise();
}

Gfx::Point MapView::Project(GeoPoint point) const {
    const auto c = WebMercator::Project(m_center, m_zoom);
    const auto w = WebMercator::Project(point, m_zoom);
    const auto& b = Bounds();
    return {float(double(b.CenterX()) + (w.X - c.X)), float(double(b.CenterY()) + (w.Y - c.Y))};
}

GeoPoint MapView::Unproject(Gfx::Point p) const {
    const auto c = WebMercator::Project(m_center, m_zoom);
    const auto& b = Bounds();
    return WebMercator::Unproject(c.X + (double(p.X) - b.CenterX()), c.Y + (double(p.Y) - b.CenterY()),
                                  m_zoom);
}

GeoBounds MapView::ViewportBounds() const {
    const auto& b = Bounds();
    const auto nw = Unproject({b.Left, b.Top});
    const auto se = Unproject({b.Right, b.Bottom});
    return {nw.Longitude, se.Latitude, se.Longitude, nw.Latitude};
}

void MapView::ZoomIn() {
    SetZoom(std::floor(m_zoom + 1e-9) + 1);
}
void MapView::ZoomOut() {
    SetZoom(std::ceil(m_zoom - 1e-9) - 1);
}

void MapView::ZoomAt(Gfx::Point p, double delta) {
    const auto g = Unproject(p);
    SetZoom(m_zoom + delta);
    const auto q = Project(g);
    PanBy(p.X - q.X, p.Y - q.Y);
}

void MapView::PanBy(float dx, float dy) {
    if (dx == 0 && dy == 0) return;
    const auto c = WebMercator::Project(m_center, m_zoom);
    SetCenter(WebMercator::Unproject(c.X - dx, c.Y - dy, m_zoom));
}

std::vector<std::shared_ptr<MapLayer>> MapView::DrawOrder() const {
    const auto isRoute = [](const std::shared_ptr<MapLayer>& l) {
        return dynamic_cast<RouteLayer*>(l.get());
    };
    if (std::none_of(Layers.begin(), Layers.end(), isRoute)) return Layers;
    std::vector<std::shared_ptr<MapLayer>> order, routes;
    for (const auto& layer : Layers)
        (isRoute(layer) ? routes : order).push_back(layer);
    const auto firstPins = std::find_if(order.begin(), order.end(), [](const std::shared_ptr<MapLayer>& l) {
        return dynamic_cast<PointLayer*>(l.get()) != nullptr;
    });
    order.insert(firstPins, routes.begin(), routes.end());
    return order;
}

void MapView::SetSelectedFeature(std::optional<MapFeatureRef> value) {
    if (value == m_selected) return;
    m_selected = std::move(value);
    SelectionChanged.Raise(m_selected);
}

bool MapView::IsSelected(const MapFeature& feature) const {
    return m_selected && m_selected->Id == feature.Id() && m_selected->Kind == feature.Kind();
}

// ---- feature loading --------------------------------------------------------------------------

MapView::ViewKey MapView::CurrentKey() const {
    return {m_zoom, ViewportBounds()};
}

const MapFeatures& MapView::FeaturesOf(const MapLayer& layer) {
    auto& slot = m_fetches[&layer];
    if (!slot || slot->Source != layer.Source()) {
        if (slot)
            slot->Cancel();
        else
            m_fetchOrder.push_back(&layer);
        auto fresh = std::make_unique<LayerFetch>();
        if (slot) fresh->Abandoned = std::move(slot->Abandoned);
        fresh->Source = layer.Source();
        slot = std::move(fresh);
    }
    auto& f = *slot;
    if (!f.Source) return f.Features;
    const auto key = CurrentKey();
    if (f.Shown && *f.Shown == key) return f.Features;
    if (f.Pending && f.PendingKey == key) return f.Features;
    if (!f.Asked || !(*f.Asked == key)) {
        f.Asked = key;
        f.Age = 0;
    }
    // A failing source waits out its back-off whatever the view does.
    if (m_clock < f.RetryAt) return f.Features;
    if (f.Abandoned.size() >= MaxAbandonedRequests) return f.Features;
    if ((!f.Shown && !f.Pending) || f.Immediate || f.Age >= SettleSeconds) Ask(f, key);
    return f.Features;
}

void MapView::Ask(LayerFetch& f, const ViewKey& key) {
    f.Cancel();
    auto cts = std::make_shared<vt::CancellationTokenSource>();
    vt::Task<MapFeatures> task;
    try {
        task = f.Source->FeaturesInAsync(key.Bounds, key.Zoom, cts->Token());
    } catch (...) {
        // A source that throws instead of failing its task fails its own layer only; Update reports it.
        task = vt::Task<MapFeatures>::FromException(std::current_exception());
    }
    if (task.IsCompletedSuccessfully()) {
        f.Features = task.GetResult();
        if (f.Features.IsNull()) f.Features = MapFeatures::Empty();
        f.Shown = key;
        f.Immediate = true;
        f.Backoff = 0;
        f.RetryAt = -1;
        f.LastError.reset();
        ++m_featuresVersion;
        return;
    }
    f.Immediate = false;
    f.Pending = std::move(task);
    f.PendingKey = key;
    f.Cts = std::move(cts);
    // The request is made while drawing, after this frame's update: the next frame takes its answer.
    RequestFrame();
}

bool MapView::IsLoadingFeatures() const {
    return std::any_of(m_fetches.begin(), m_fetches.end(),
                       [](const auto& e) { return e.second->Pending.has_value(); });
}

void MapView::InvalidateFeatures() {
    for (auto& [layer, fetch] : m_fetches) {
        fetch->Shown.reset();
        fetch->RetryAt = -1;
    }
}

void MapView::Update(float dt) {
    m_clock += dt;
    struct Note {
        const MapLayer* Layer;
        std::exception_ptr Error;
    };
    std::vector<Note> notes;
    for (const auto* layer : m_fetchOrder) {
        auto& f = *m_fetches.at(layer);
        f.Age += dt;
        std::erase_if(f.Abandoned, [](const vt::Task<MapFeatures>& task) {
            if (!task.IsCompleted()) return false;
            if (task.IsFaulted()) (void)task.Exception();
            return true;
        });
        if (!f.Pending || !f.Pending->IsCompleted()) continue;
        auto task = std::move(*f.Pending);
        f.Pending.reset();
        f.Cts.reset();
        if (task.IsCompletedSuccessfully()) {
            f.Features = task.GetResult();
            if (f.Features.IsNull()) f.Features = MapFeatures::Empty();
            f.Shown = f.PendingKey;
            f.Backoff = 0;
            f.RetryAt = -1;
            f.LastError.reset();
            ++m_featuresVersion;
            notes.push_back({layer, nullptr});
        } else if (task.IsFaulted()) {
            const auto error = BaseError(task.Exception());
            f.Backoff = f.Backoff <= 0 ? FirstFailureBackoff : std::min(f.Backoff * 2, LastFailureBackoff);
            f.RetryAt = m_clock + f.Backoff;
            if (error) {
                auto text = ErrorText(error);
                if (text != f.LastError) notes.push_back({layer, error});
                f.LastError = std::move(text);
            }
        }
    }
    for (const auto& note : notes) {
        // Layers may be removed by a handler; only those still listed are reported.
        const auto found =
            std::find_if(Layers.begin(), Layers.end(),
                         [&](const std::shared_ptr<MapLayer>& l) { return l.get() == note.Layer; });
        if (found == Layers.end()) continue;
        const auto keep = *found;
        if (note.Error)
            LayerFailed.Raise(*keep, note.Error);
        else
            LayerLoaded.Raise(*keep);
    }
    m_tiles->Update(dt);
    // Loads and redraws finish on the thread pool without posting to the frame, so while any is under
    // way, or a settle wait or a retry is pending, the map asks for the frames that take them over.
    const auto key = CurrentKey();
    for (const auto* layer : m_fetchOrder) {
        const auto& f = *m_fetches.at(layer);
        if (f.Pending || !f.Abandoned.empty() || (f.RetryAt < 0 && f.Shown != key && f.Asked != key))
            RequestFrame();
        else if (f.RetryAt >= 0)
            RequestFrameIn(static_cast<float>(std::max(0.0, f.RetryAt - m_clock)));
        else if (f.Asked && *f.Asked == key && f.Shown != key)
            // Waiting out the settle time: the frame that ends it asks for the view's features, or the
            // layer would keep the last view's answer until the pointer moves.
            RequestFrameIn(static_cast<float>(std::max(0.0, SettleSeconds - f.Age)));
    }
    if (m_tiles->InFlightCount() > 0 || m_tiles->IsFading() ||
        (m_raster && (m_raster->Job || m_raster->Scaled)))
        RequestFrame();
    UiElement::Update(dt);
}

// A page left behind keeps its map: the raster and the surfaces for its redraws go until it shows again,
// when it is drawn at once.
void MapView::LetRasterGo() {
    m_watchingShown = false;
    auto& r = *m_raster;
    r.Bands.clear();
    r.PlacedValid = false;
    r.Scaled = false;
    if (r.Job && r.Job->IsCompleted()) {
        if (r.Job->IsFaulted()) (void)r.Job->Exception();
        r.Job.reset();
    }
    r.Surfaces->Clear();
}

size_t MapView::ShownRasterBytes() const {
    size_t bytes = 0;
    for (const auto& band : m_raster->Bands) {
        bytes += size_t(band.Image->Width()) * size_t(band.Image->Height()) * 4;
        if (band.Under != band.Image) bytes += size_t(band.Under->Width()) * size_t(band.Under->Height()) * 4;
    }
    return bytes;
}

size_t MapView::KeptSurfaceBytes() const {
    return m_raster->Surfaces->KeptBytes();
}

int32_t MapView::AbandonedRequestCount() const {
    size_t count = 0;
    for (const auto& [layer, fetch] : m_fetches)
        count += fetch->Abandoned.size();
    return int32_t(count);
}

// ---- projected shapes -------------------------------------------------------------------------

const MapView::ProjectedShape& MapView::ShapeOf(const std::shared_ptr<const MapFeature>& feature) {
    auto& slot = m_shapes[feature.get()];
    if (slot && slot->Feature == feature) {
        slot->LastUse = m_frameNumber;
        return *slot;
    }
    slot = std::make_unique<ProjectedShape>();
    auto& s = *slot;
    s.Feature = feature;
    s.LastUse = m_frameNumber;
    const double size = WebMercator::WorldSize(m_shapeZoom);
    const auto add = [&](const std::vector<GeoPoint>& points, bool closed) {
        s.Starts.push_back(uint32_t(s.Points.size()));
        if (points.empty()) return;
        if (s.Points.empty() && s.Starts.size() == 1) {
            const auto o = WebMercator::ProjectAt(points.front(), size);
            s.OriginX = o.X;
            s.OriginY = o.Y;
        }
        const size_t first = s.Points.size();
        for (size_t i = 0; i < points.size(); ++i) {
            const auto w = WebMercator::ProjectAt(points[i], size);
            const Gfx::Point p{float(w.X - s.OriginX), float(w.Y - s.OriginY)};
            const bool last = i + 1 == points.size();
            if (s.Points.size() > first && !last) {
                const auto d = p - s.Points.back();
                if (std::abs(d.X) < SimplifyTolerance && std::abs(d.Y) < SimplifyTolerance) continue;
            }
            s.Points.push_back(p);
        }
        (void)closed;
    };
    if (const auto* polygon = dynamic_cast<const PolygonFeature*>(feature.get())) {
        for (const auto& ring : polygon->Rings())
            add(ring, true);
    } else if (const auto* line = dynamic_cast<const LineFeature*>(feature.get())) {
        add(line->Points(), false);
    }
    s.Starts.push_back(uint32_t(s.Points.size()));
    if (!s.Points.empty()) {
        s.Box = {s.Points[0].X, s.Points[0].Y, s.Points[0].X, s.Points[0].Y};
        for (const auto& p : s.Points) {
            s.Box.Left = std::min(s.Box.Left, p.X);
            s.Box.Top = std::min(s.Box.Top, p.Y);
            s.Box.Right = std::max(s.Box.Right, p.X);
            s.Box.Bottom = std::max(s.Box.Bottom, p.Y);
        }
    }
    return s;
}

MapView::FrameGeometry MapView::MakeFrame(const Gfx::Rect& view) {
    const int32_t whole = int32_t(std::clamp(std::floor(m_zoom), 0.0, 30.0));
    if (whole != m_shapeZoom) {
        m_shapes.clear();
        m_shapeZoom = whole;
    }
    const auto c = WebMercator::Project(m_center, m_zoom);
    FrameGeometry frame;
    frame.Scale = std::exp2(m_zoom - whole);
    frame.OffsetX = double(Bounds().CenterX()) - c.X;
    frame.OffsetY = double(Bounds().CenterY()) - c.Y;
    frame.View = view;
    return frame;
}

void MapView::PruneShapes() {
    // A shape whose feature nothing but this cache holds any more is of features the layers have let
    // go (a page shown again asks its sources afresh and gets new ones): it is never asked for again,
    // and keeping it would keep the feature too.
    std::erase_if(m_shapes, [&](const auto& entry) {
        return entry.second->LastUse != m_frameNumber && entry.second->Feature.use_count() == 1;
    });
    size_t used = 0;
    for (const auto& [key, shape] : m_shapes)
        used += shape->LastUse == m_frameNumber ? 1 : 0;
    if (m_shapes.size() <= used * 2 + 1024) return;
    std::erase_if(m_shapes, [&](const auto& entry) { return entry.second->LastUse != m_frameNumber; });
}

// ---- hit testing and lookup -------------------------------------------------------------------

std::shared_ptr<const MapFeature> MapView::FeatureAt(Gfx::Point p) {
    if (!ContainsHalfOpen(Bounds(), p)) return nullptr;
    const auto order = DrawOrder();
    const auto frame = MakeFrame(Bounds());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto& layer = **it;
        if (!layer.Visible || layer.MinZoom > m_zoom || !layer.Interactive) continue;
        const auto& features = FeaturesOf(layer).Vector();
        if (dynamic_cast<const PointLayer*>(&layer)) {
            std::shared_ptr<const MapFeature> best;
            float bestDistance = 64;
            const double size = WebMercator::WorldSize(m_zoom);
            for (const auto& f : features) {
                const auto* pin = dynamic_cast<const PointFeature*>(f.get());
                if (!pin) continue;
                const auto w = WebMercator::ProjectAt(pin->Position(), size);
                const float dx = float(w.X + frame.OffsetX) - p.X;
                const float dy = float(w.Y + frame.OffsetY) - p.Y;
                const float d = dx * dx + dy * dy;
                if (d <= bestDistance) {
                    bestDistance = d;
                    best = f;
                }
            }
            if (best) return best;
        } else if (const auto* lines = dynamic_cast<const LineLayer*>(&layer)) {
            for (auto f = features.rbegin(); f != features.rend(); ++f) {
                const auto* line = dynamic_cast<const LineFeature*>(f->get());
                if (!line || line->Points().size() < 2) continue;
                const auto& style = line->Style ? *line->Style : lines->Style;
                const float tolerance = std::max(4.0f, style.WidthAt(m_zoom) * 0.5f + 1);
                const auto& shape = ShapeOf(*f);
                const auto box = frame.BoxOf(shape);
                if (p.X < box.Left - tolerance || p.X > box.Right + tolerance || p.Y < box.Top - tolerance ||
                    p.Y > box.Bottom + tolerance)
                    continue;
                for (size_t i = 1; i < shape.Points.size(); ++i)
                    if (MapGeometry::DistanceToSegment(p, frame.At(shape, i - 1), frame.At(shape, i)) <=
                        tolerance)
                        return *f;
            }
        } else if (dynamic_cast<const PolygonLayer*>(&layer)) {
            const auto g = Unproject(p);
            for (auto f = features.rbegin(); f != features.rend(); ++f) {
                const auto* polygon = dynamic_cast<const PolygonFeature*>(f->get());
                if (!polygon) continue;
                const auto& b = polygon->Bounds();
                if (g.Latitude < b.South || g.Latitude > b.North || g.Longitude < b.West ||
                    g.Longitude > b.East)
                    continue;
                if (MapGeometry::Contains(polygon->Rings(), g)) return *f;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<const MapFeature> MapView::FindFeature(const std::string& id) {
    for (const auto& layer : Layers)
        for (const auto& f : FeaturesOf(*layer))
            if (f && f->Id() == id) return f;
    for (const auto& layer : Layers)
        if (const auto* list = dynamic_cast<const MapFeatureList*>(layer->Source().get()))
            for (const auto& f : list->Items())
                if (f && f->Id() == id) return f;
    return nullptr;
}

GeoPoint MapView::CentreOf(const MapFeature& feature) {
    if (const auto* pin = dynamic_cast<const PointFeature*>(&feature)) return pin->Position();
    return feature.Bounds().Center();
}

void MapView::FocusFeature(const std::string& id, std::optional<GeoPoint> at, std::optional<double> zoom,
                           std::optional<std::string> kind) {
    const auto f = FindFeature(id);
    if (zoom) SetZoom(*zoom);
    std::optional<GeoPoint> target = at;
    if (!target && f) target = CentreOf(*f);
    if (target) SetCenter(*target);
    SetSelectedFeature(MapFeatureRef{id, f ? f->Kind() : kind.value_or(std::string())});
}

// ---- input ------------------------------------------------------------------------------------

bool MapView::ButtonsShown() const {
    const auto& b = Bounds();
    return ShowZoomButtons && !IsReadOnly && b.Width() >= 80 && b.Height() >= 80;
}

Gfx::Rect MapView::ZoomInButtonBounds() const {
    if (!ButtonsShown()) return {};
    const auto& b = Bounds();
    return Gfx::Rect::FromXYWH(b.Right - ButtonInset - ButtonSize, b.Top + ButtonInset, ButtonSize,
                               ButtonSize);
}

Gfx::Rect MapView::ZoomOutButtonBounds() const {
    if (!ButtonsShown()) return {};
    const auto& b = Bounds();
    return Gfx::Rect::FromXYWH(b.Right - ButtonInset - ButtonSize, b.Top + ButtonInset + ButtonSize,
                               ButtonSize, ButtonSize);
}

bool MapView::OnButton(Gfx::Point p) const {
    return ContainsHalfOpen(ZoomInButtonBounds(), p) || ContainsHalfOpen(ZoomOutButtonBounds(), p);
}

void MapView::HoverUpdate(Gfx::Point p) {
    const bool onIn = ContainsHalfOpen(ZoomInButtonBounds(), p);
    const bool onOut = ContainsHalfOpen(ZoomOutButtonBounds(), p);
    m_hovered = onIn || onOut ? nullptr : FeatureAt(p);
    if (onIn)
        SetTooltip(std::string(CanZoomIn() ? "Zoom in" : "Closest zoom"));
    else if (onOut)
        SetTooltip(std::string(CanZoomOut() ? "Zoom out" : "Farthest zoom"));
    else if (m_hovered && m_hovered->Fields.empty())
        SetTooltip(m_hovered->Title ? m_hovered->Title : m_hovered->Label);
    else
        SetTooltip(std::nullopt);
    const bool acts = (onIn && CanZoomIn()) || (onOut && CanZoomOut());
    SetCursor(m_hovered || acts ? CursorType::Hand : CursorType::Arrow);
}

void MapView::OnPointerDown(const PointerEvent& e) {
    if (IsReadOnly || e.Button != 0) return;
    const Gfx::Point p{e.X, e.Y};
    m_pressedButton = ContainsHalfOpen(ZoomInButtonBounds(), p)    ? 1
                      : ContainsHalfOpen(ZoomOutButtonBounds(), p) ? -1
                                                                   : 0;
    m_down = true;
    m_pressPoint = m_lastDrag = p;
    m_panning = false;
}

void MapView::OnPointerMove(const PointerEvent& e) {
    const Gfx::Point p{e.X, e.Y};
    m_pointer = p;
    if (IsReadOnly) return;
    if (!m_down || m_pressedButton != 0) {
        HoverUpdate(p);
        return;
    }
    if (!m_panning && std::hypot(p.X - m_pressPoint.X, p.Y - m_pressPoint.Y) >= 4) m_panning = true;
    if (m_panning) {
        PanBy(p.X - m_lastDrag.X, p.Y - m_lastDrag.Y);
        m_lastDrag = p;
        SetCursor(CursorType::Hand);
    }
}

void MapView::OnPointerUp(const PointerEvent& e) {
    if (IsReadOnly || !m_down) return;
    const int pressed = m_pressedButton;
    const bool panned = m_panning;
    m_down = false;
    m_pressedButton = 0;
    m_panning = false;
    m_pressPoint = {};
    const Gfx::Point p{e.X, e.Y};
    if (pressed == 1) {
        if (ContainsHalfOpen(ZoomInButtonBounds(), p)) ZoomIn();
        return;
    }
    if (pressed == -1) {
        if (ContainsHalfOpen(ZoomOutButtonBounds(), p)) ZoomOut();
        return;
    }
    if (panned) return;
    const auto hit = FeatureAt(p);
    SetSelectedFeature(hit ? std::optional<MapFeatureRef>(hit->Ref()) : std::nullopt);
    HoverUpdate(p);
    Clicked.Raise(Unproject(p));
}

void MapView::OnPointerLeave() {
    m_pointer.reset();
    m_hovered.reset();
    SetTooltip(std::nullopt);
}

bool MapView::OnScroll(float dy, float /*dx*/, KeyModifiers /*modifiers*/) {
    if (IsReadOnly || dy == 0) return false;
    const auto& b = Bounds();
    const Gfx::Point anchor =
        m_pointer && ContainsHalfOpen(b, *m_pointer) ? *m_pointer : Gfx::Point{b.CenterX(), b.CenterY()};
    ZoomAt(anchor, std::clamp(double(dy), -1.0, 1.0));
    return true;
}

// ---- furniture values -------------------------------------------------------------------------

double MapView::RoundDown(double x) {
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double r = x / p;
    return r >= 5 ? 5 * p : r >= 2 ? 2 * p : p;
}

MapScaleBar MapView::ScaleBar() const {
    const double m = WebMercator::MetresPerPixel(m_center.Latitude, m_zoom);
    const double miles = m * 100 / 1609.344;
    if (miles >= 0.1) {
        const double v = RoundDown(miles);
        return {vt::ToString(v, "0.#") + " mi", float(v * 1609.344 / m)};
    }
    const double v = RoundDown(miles * 5280);
    return {vt::ToString(v, "0") + " ft", float(v * 0.3048 / m)};
}

std::string MapView::Credit() const {
    std::string text = Attribution.value_or(std::string());
    if (m_tiles->IsOn()) {
        const auto tiles = m_tiles->Source()->Attribution();
        if (tiles && !tiles->empty()) text = text.empty() ? *tiles : text + " \u00b7 " + *tiles;
    }
    return text;
}

std::vector<MapField> MapView::HoverCardRows() const {
    std::vector<MapField> rows;
    if (!m_hovered || m_hovered->Fields.empty() || IsReadOnly) return rows;
    if (m_hovered->Label && !m_hovered->Label->empty()) rows.push_back({"", *m_hovered->Label, false});
    rows.insert(rows.end(), m_hovered->Fields.begin(), m_hovered->Fields.end());
    return rows;
}

// ---- drawing ----------------------------------------------------------------------------------

std::shared_ptr<const std::vector<float>> MapView::DashOf(const std::vector<float>& dash) {
    static std::mutex lock;
    static std::map<std::vector<float>, std::shared_ptr<const std::vector<float>>> effects;
    std::lock_guard guard(lock);
    auto& slot = effects[dash];
    if (!slot) slot = std::make_shared<const std::vector<float>>(dash);
    return slot;
}

double MapView::BasemapOpacity(const MapLayer& layer) const {
    if (!layer.FadesOverImagery) return 1;
    const auto& style = m_tiles->Style;
    const double v =
        dynamic_cast<const PolygonLayer*>(&layer) ? style.GroundOpacity : style.BasemapLineOpacity;
    return std::clamp(v, 0.0, 1.0);
}

void MapView::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    canvas.Save();
    canvas.ClipRect(b);
    const bool tilesOn = DrawTiles(canvas);
    DrawVectorRaster(canvas, tilesOn);
    if (Highlight) {
        const auto p = Project(*Highlight);
        canvas.DrawCircle(p.X, p.Y, 16, Stroke(MapTones::Resolve(MapTone::Accent, theme, 1), 2));
    }
    DrawZoomButtons(canvas);
    DrawScaleBar(canvas);
    DrawCredit(canvas);
    DrawHoverCard(canvas);
    canvas.Restore();
    // Tile loads start while drawing, after this frame's update has asked for its frames: without a
    // frame of their own the host would sleep and the arrived tiles would wait for the next input.
    if (m_tiles->InFlightCount() > 0 || m_tiles->IsFading()) RequestFrame();
}

bool MapView::DrawTiles(Gfx::Canvas& canvas) {
    auto& t = *m_tileRaster;
    const auto& b = Bounds();
    const auto device = canvas.TotalMatrix();
    const float density = std::max(0.25f, std::hypot(device.ScaleX, device.SkewY));
    const Gfx::Paint water(MapTones::Resolve(MapTone::Water, Theme(), 1), false);
    const bool settled = m_tiles->IsOn() && t.Version == m_tiles->Version() && !m_tiles->IsFading() &&
                         m_tiles->InFlightCount() == 0 && !m_tiles->IsRetryDue() && t.Style == m_tiles->Style &&
                         t.Zoom == m_zoom && t.Bounds == b && t.Density == density && t.Theme == &Theme();
    const bool same = t.Image && settled && t.Centre == m_center && !t.Wide;
    const double lastZoom = std::exchange(t.ShownZoom, m_zoom);
    const bool stillView = lastZoom == m_zoom && t.Shown == m_center && t.Bounds == b && t.Density == density;
    Gfx::Paint copy;
    copy.BlendMode = Gfx::BlendMode::Src;
    // Zooming over tiles that are all in: the kept image scaled about the place it was drawn for, while
    // it covers the view (a pixel short of its edge, where the filtering fades) and this zoom draws the
    // same level of tiles, so no load waits for the zoom to stop.
    if (!same && lastZoom != m_zoom && t.Image && m_tiles->IsOn() && t.Version == m_tiles->Version() &&
        !m_tiles->IsFading() && m_tiles->InFlightCount() == 0 && !m_tiles->IsRetryDue() &&
        t.Style == m_tiles->Style && t.Bounds == b && t.Density == density && t.Theme == &Theme() &&
        m_tiles->TileZoomFor(t.Zoom) == m_tiles->TileZoomFor(m_zoom)) {
        const double k = std::exp2(m_zoom - t.Zoom);
        const auto drawn = WebMercator::Project(t.Centre, m_zoom),
                   now = WebMercator::Project(m_center, m_zoom);
        const auto rect = t.Wide ? b.Inflate(TileMargin, TileMargin) : b;
        const double cx = double(b.CenterX()) + drawn.X - now.X, cy = double(b.CenterY()) + drawn.Y - now.Y;
        const double halfW = rect.Width() * 0.5 * k, halfH = rect.Height() * 0.5 * k, edge = 1.0 / density;
        if (cx - halfW <= b.Left - edge && cx + halfW >= b.Right + edge && cy - halfH <= b.Top - edge &&
            cy + halfH >= b.Bottom + edge) {
            t.Shown = m_center;
            canvas.DrawImageRect(*t.Image,
                                 Gfx::Rect::FromLTRB(float(cx - halfW), float(cy - halfH), float(cx + halfW),
                                                     float(cy + halfH)),
                                 Gfx::SamplingOptions::Linear(), &copy);
            return true;
        }
    }
    // Panning over tiles that are all in: the wide image shifted, while the view stays over it.
    if (!same && !stillView && t.Image && t.Wide && settled) {
        const auto drawn = WebMercator::Project(t.Centre, m_zoom), now = WebMercator::Project(m_center, m_zoom);
        const float dx = float(drawn.X - now.X), dy = float(drawn.Y - now.Y);
        if (std::abs(dx) <= TileMargin && std::abs(dy) <= TileMargin) {
            t.Shown = m_center;
            canvas.DrawImageRect(*t.Image, b.Inflate(TileMargin, TileMargin).Offset(dx, dy), {}, &copy);
            return true;
        }
    }
    if (!same) {
        // A move at the same zoom and size; anything else moving draws directly.
        const bool panning =
            !stillView && lastZoom == m_zoom && t.Bounds == b && t.Density == density && t.Shown != m_center;
        // Zooming in, the image made now serves the frames after this one, scaled.
        const bool zoomingIn = m_zoom > lastZoom && t.Bounds == b && t.Density == density;
        t.Image.reset();
        t.Wide = false;
        t.Zoom = m_zoom;
        t.Centre = m_center;
        t.Shown = m_center;
        t.Bounds = b;
        t.Density = density;
        // While tiles are still arriving or fading in, they are drawn directly; once they are all in they
        // are kept as one image: of the view once it stands still, of the view and a margin around it
        // while it moves.
        if ((!stillView && !panning && !zoomingIn) || !m_tiles->IsOn() || m_tiles->IsFading() ||
            m_tiles->InFlightCount() > 0 || !(b.Width() > 0) || !(b.Height() > 0)) {
            canvas.DrawRect(b, water);
            return m_tiles->Draw(*this, canvas, panning ? TileMargin : 0);
        }
        const float margin = panning ? TileMargin : 0;
        const auto rect = b.Inflate(margin, margin);
        auto surface = m_raster->Surfaces->Take(std::max(1, int(std::ceil(rect.Width() * density))),
                                                std::max(1, int(std::ceil(rect.Height() * density))), density);
        auto& c = surface->GetCanvas();
        c.Scale(density, density);
        c.Translate(-rect.Left, -rect.Top);
        // The water goes into the image too, so an idle frame fills the view once.
        c.DrawRect(rect, water);
        m_tiles->Draw(*this, c, margin);
        t.Image = surface->Snapshot();
        m_raster->Surfaces->Give(std::move(surface));
        // Tiles of the margin that are not in yet leave the image for this frame only.
        t.Wide = margin > 0 && m_tiles->InFlightCount() == 0 && !m_tiles->IsFading();
        t.Version = m_tiles->Version();
        t.Style = m_tiles->Style;
        t.Theme = &Theme();
        canvas.DrawImageRect(*t.Image, rect, {}, &copy);
        if (margin > 0 && !t.Wide) t.Image.reset();
        return true;
    }
    canvas.DrawImageRect(*t.Image, b, {}, &copy);
    return true;
}

void MapView::DrawVectorRaster(Gfx::Canvas& canvas, bool tilesOn) {
    ++m_frameNumber;
    const auto& b = Bounds();
    auto& r = *m_raster;
    VectorLook look;
    look.Zoom = m_zoom;
    look.Width = b.Width();
    look.Height = b.Height();
    look.Selected = m_selected;
    look.Theme = &Theme();
    look.TilesOn = tilesOn;
    look.TileStyle = m_tiles->Style;
    for (const auto& layer : Layers) {
        LayerLook l;
        l.Layer = layer.get();
        l.Visible = layer->Visible;
        const bool shown = layer->Visible && !(m_zoom < layer->MinZoom);
        l.FadesOverImagery = layer->FadesOverImagery;
        if (const auto* p = dynamic_cast<const PolygonLayer*>(layer.get())) {
            l.Polygon = p->Style;
            l.Imagery = p->ImageryStyle;
            l.LabelMinZoom = p->LabelMinZoom;
        } else if (const auto* line = dynamic_cast<const LineLayer*>(layer.get())) {
            l.Line = line->Style;
            l.LabelMinZoom = line->LabelMinZoom;
        } else if (const auto* pins = dynamic_cast<const PointLayer*>(layer.get())) {
            l.ShowLabels = pins->ShowLabels;
            l.Radius = pins->Radius;
            l.LabelMinZoom = pins->LabelMinZoom;
        }
        // Shown layers are asked every frame, so their requests move on while the raster stands. One
        // with nothing to draw changes no picture when the zoom crosses its threshold.
        l.Drawn = shown && !FeaturesOf(*layer).empty();
        look.Layers.push_back(std::move(l));
    }
    look.FeaturesVersion = m_featuresVersion;
    const bool settleNow = std::exchange(m_settleNow, false);
    r.Scaled = false;
    if (!(b.Width() > 0) || !(b.Height() > 0)) {
        m_hatched.clear();
        m_placedLabels.clear();
        return;
    }

    const auto device = canvas.TotalMatrix();
    const float density = std::max(0.25f, std::hypot(device.ScaleX, device.SkewY));
    const auto rasterRect = Gfx::Rect::FromLTRB(b.Left - RasterMargin, b.Top - RasterMargin,
                                                b.Right + RasterMargin, b.Bottom + RasterMargin);
    const auto centre = WebMercator::Project(m_center, m_zoom);
    // The layers under the pins and those from the first pin layer up.
    struct Sketches {
        std::shared_ptr<const MapSketch> Under;
        std::shared_ptr<const MapSketch> Over;
    };
    // The raster is drawn in horizontal bands: side by side on the thread pool when the frame waits
    // for it or the zoom moves, one after another when a pan redraws it in the background. A band
    // replays only the commands that reach into it; no text is drawn, so the bands take no glyph lock.
    const Gfx::Point origin{b.Left, b.Top};
    const auto replayBand = [origin, pool = r.Surfaces](const Sketches& sketches, const RasterPlace& place,
                                                        int top, int height) {
        const auto rect = place.Rect.Offset(origin.X, origin.Y);
        const float k = place.Density;
        auto surface = pool->Take(std::max(1, int(std::ceil(rect.Width() * k))), height, k);
        auto& c = surface->GetCanvas();
        const float topLogical = float(top) / k;
        c.Scale(k, k);
        c.Translate(-rect.Left, -(rect.Top + topLogical));
        const auto cull = Gfx::Rect::FromLTRB(rect.Left, rect.Top + topLogical, rect.Right,
                                              rect.Top + float(top + height) / k);
        sketches.Under->Replay(c, &cull);
        RasterBand band{topLogical, surface->Snapshot(), nullptr};
        band.Under = band.Image;
        if (!sketches.Over->empty()) {
            sketches.Over->Replay(c, &cull);
            band.Image = surface->Snapshot();
        }
        pool->Give(std::move(surface));
        return band;
    };
    // Each band's first device row and height.
    const auto bandsOf = [](const RasterPlace& place) {
        const int ph = std::max(1, int(std::ceil(place.Rect.Height() * place.Density)));
        const int count = std::clamp(ph / 64, 1, MaxRasterBands);
        const int pixels = (ph + count - 1) / count;
        std::vector<std::pair<int, int>> rows;
        for (int top = 0; top < ph; top += pixels)
            rows.emplace_back(top, std::min(pixels, ph - top));
        return rows;
    };
    const auto bandTasks = [replayBand, bandsOf](const Sketches& sketches, const RasterPlace& place) {
        std::vector<vt::Task<RasterBand>> tasks;
        for (const auto& [top, height] : bandsOf(place)) {
            const int t = top, h = height;
            tasks.push_back(
                vt::Run([sketches, place, replayBand, t, h] { return replayBand(sketches, place, t, h); }));
        }
        return tasks;
    };
    const auto replayInTurn = [replayBand, bandsOf](const Sketches& sketches, const RasterPlace& place) {
        RasterBands bands;
        for (const auto& [top, height] : bandsOf(place))
            bands.push_back(replayBand(sketches, place, top, height));
        return bands;
    };

    // While the zoom moves, the raster of another zoom is shown scaled about the view's centre in world
    // pixels, so that its features stay where they are; it serves while it covers the whole view.
    struct Fit {
        double Scale = 1;
        double ShiftX = 0;
        double ShiftY = 0;
        bool Covers = false;
    };
    const auto fit = [&](double zoom, const WorldPixel& at, const RasterPlace& place) {
        Fit f;
        f.Scale = std::exp2(m_zoom - zoom);
        f.ShiftX = double(b.CenterX()) + f.Scale * (at.X - double(b.CenterX())) - centre.X;
        f.ShiftY = double(b.CenterY()) + f.Scale * (at.Y - double(b.CenterY())) - centre.Y;
        const auto rect = place.Rect.Offset(b.Left, b.Top);
        f.Covers = f.Scale <= MaxRasterScale && rect.Left * f.Scale + f.ShiftX <= b.Left &&
                   rect.Top * f.Scale + f.ShiftY <= b.Top && rect.Right * f.Scale + f.ShiftX >= b.Right &&
                   rect.Bottom * f.Scale + f.ShiftY >= b.Bottom;
        return f;
    };
    // A raster drawn at another density (the window moved to another screen) serves no frame.
    const auto sameDensity = [density](const RasterPlace& place) {
        return place.Density == density * (place.Full ? 1 : MotionDensity);
    };
    const bool zooming = !r.Bands.empty() && m_zoom != r.LastZoom;
    // Zooming out faster than the redraws keep up: when the shown raster no longer covers the view
    // but the one being drawn will, waiting for it costs less than drawing another.
    if (r.Job && zooming && !settleNow && !r.Job->IsCompleted() && r.JobLook.SameButZoom(look) &&
        sameDensity(r.JobPlace) && fit(r.JobLook.Zoom, r.JobCentre, r.JobPlace).Covers &&
        !(sameDensity(r.Place) && r.Look.SameButZoom(look) && fit(r.Look.Zoom, r.Centre, r.Place).Covers))
        r.Job->Wait();

    // A finished redraw replaces the shown raster when it shows the same picture, at whatever zoom: one
    // made while the zoom moved is nearer the view than the raster it replaces.
    if (r.Job && r.Job->IsCompleted()) {
        auto job = std::move(*r.Job);
        r.Job.reset();
        if (job.IsCompletedSuccessfully() && r.JobLook.SameButZoom(look)) {
            r.Bands = job.GetResult();
            r.Place = r.JobPlace;
            r.Look = std::move(r.JobLook);
            r.Centre = r.JobCentre;
            r.Labels = std::move(r.JobLabels);
            r.Hatched = std::move(r.JobHatched);
            r.PlacedValid = false;
        } else if (job.IsFaulted()) {
            (void)job.Exception();
        }
    }

    const bool usable = !r.Bands.empty() && sameDensity(r.Place) && r.Look.SameButFeatures(look);
    const float dx = usable ? float(r.Centre.X - centre.X) : 0;
    const float dy = usable ? float(r.Centre.Y - centre.Y) : 0;
    const bool moved = dx != 0 || dy != 0;
    const bool stopped = centre.X == r.LastCentre.X && centre.Y == r.LastCentre.Y;
    r.LastCentre = centre;
    r.LastZoom = m_zoom;
    const bool current = usable && !moved && r.Place.Full && r.Look.FeaturesVersion == look.FeaturesVersion;
    const bool covered = std::abs(dx) <= RasterMargin * 4 && std::abs(dy) <= RasterMargin * 4;
    const bool panned = !settleNow && usable && r.Place.Full && moved && covered;
    Fit shown;
    if (!current && !panned && !settleNow && !r.Bands.empty() && sameDensity(r.Place) &&
        r.Look.SameButZoom(look))
        shown = fit(r.Look.Zoom, r.Centre, r.Place);
    const bool scaled = shown.Covers;
    double scale = shown.Scale, shiftX = shown.ShiftX, shiftY = shown.ShiftY;
    const auto sketch = [&](const Gfx::Rect& rect, std::vector<PendingLabel>& labels,
                            std::vector<std::string>& hatched) {
        auto under = std::make_shared<MapSketch>();
        auto over = std::make_shared<MapSketch>();
        DrawLayers(under.get(), over.get(), MakeFrame(rect), tilesOn, labels, hatched);
        PruneShapes();
        return Sketches{std::move(under), std::move(over)};
    };
    const RasterPlace full{rasterRect.Offset(-b.Left, -b.Top), density, true};
    const float reachX = b.Width() * MotionReach, reachY = b.Height() * MotionReach;
    const RasterPlace motion{Gfx::Rect::FromLTRB(-reachX, -reachY, b.Width() + reachX, b.Height() + reachY),
                             density * MotionDensity, false};
    const auto startJob = [&](const RasterPlace& place, bool sideBySide) {
        r.JobLabels.clear();
        r.JobHatched.clear();
        const auto sketches = sketch(place.Rect.Offset(b.Left, b.Top), r.JobLabels, r.JobHatched);
        r.JobLook = std::move(look);
        r.JobCentre = centre;
        r.JobPlace = place;
        if (sideBySide)
            r.Job = vt::WhenAll(bandTasks(sketches, place));
        else
            r.Job = vt::Run([sketches, place, replayInTurn] { return replayInTurn(sketches, place); });
    };
    if (!current && !panned && !scaled) {
        // Anything but a pan or a zoom under way redraws at once, so the frame shows exactly the
        // current state; while the zoom moves, in the wide and coarse raster the next frames can scale.
        const auto& place = zooming && !settleNow ? motion : full;
        std::vector<PendingLabel> labels;
        std::vector<std::string> hatched;
        const auto sketches = sketch(place.Rect.Offset(b.Left, b.Top), labels, hatched);
        r.Bands.clear();
        for (auto& task : bandTasks(sketches, place))
            r.Bands.push_back(task.GetResult());
        r.Place = place;
        r.Look = std::move(look);
        r.Centre = centre;
        r.Labels = std::move(labels);
        r.Hatched = std::move(hatched);
        r.PlacedValid = false;
        if (r.Job) {
            // Whatever is running now was made for an older state; it is dropped when it ends.
            r.JobLook.Theme = nullptr;
        }
    } else if (scaled && !r.Job && !(zooming && r.Look.Zoom == m_zoom)) {
        // Zooming: the thread pool draws the view as it is now while the frames show the kept raster
        // scaled. While the zoom still moves that raster is wide and coarse (one is not drawn again for
        // the zoom it was drawn at); the zoom it settles on is drawn in full.
        startJob(zooming ? motion : full, true);
    } else if (panned && !r.Job &&
               (stopped || std::abs(dx) > RasterMargin / 2 || std::abs(dy) > RasterMargin / 2)) {
        // Panning: the shown raster is offset while the thread pool draws the view as it is now, once
        // the pan has gone half the margin or has stopped.
        startJob(full, false);
    } else if (current && !r.Job) {
        // The shown raster is the view as it stands and nothing is being drawn: the surfaces kept for
        // redraws go, or a map on a page left behind would hold a raster's worth of them for good.
        r.Surfaces->Clear();
    }

    if (!scaled) {
        scale = 1;
        shiftX = r.Bands.empty() ? 0 : r.Centre.X - centre.X;
        shiftY = r.Bands.empty() ? 0 : r.Centre.Y - centre.Y;
    }
    // A coarse raster, scaled or not, shows only the layers under the pins; the pins are drawn sharp.
    const bool coarse = scaled || (!r.Bands.empty() && !r.Place.Full);
    r.Scaled = coarse;
    canvas.Save();
    canvas.Translate(float(shiftX), float(shiftY));
    if (scaled) canvas.Scale(float(scale), float(scale));
    for (const auto& band : r.Bands) {
        const auto& image = coarse ? *band.Under : *band.Image;
        const float k = r.Place.Density;
        canvas.DrawImageRect(image,
                             Gfx::Rect::FromXYWH(b.Left + r.Place.Rect.Left,
                                                 b.Top + r.Place.Rect.Top + band.Top,
                                                 float(image.Width()) / k, float(image.Height()) / k),
                             coarse ? Gfx::SamplingOptions::Linear() : Gfx::SamplingOptions());
    }
    canvas.Restore();
    if (coarse) {
        // Pins and what lies over them are drawn sharp where they now are.
        MapSketch unused;
        std::vector<PendingLabel> labels;
        std::vector<std::string> hatched;
        DrawLayers(nullptr, &unused, MakeFrame(b), tilesOn, labels, hatched, &canvas);
    }
    m_hatched = r.Hatched;
    if (!m_watchingShown && !r.Bands.empty()) {
        if (auto scene = Scene()) {
            m_watchingShown = true;
            scene->WhenNoLongerShown(shared_from_this(), [weak = weak_from_this()] {
                if (auto alive = weak.lock()) static_cast<MapView&>(*alive).LetRasterGo();
            });
        }
    }
    DrawHover(canvas, tilesOn);
    DrawLabels(canvas, float(scale), float(shiftX), float(shiftY));
}

void MapView::DrawLayers(MapSketch* under, MapSketch* over, const FrameGeometry& frame, bool tilesOn,
                         std::vector<PendingLabel>& labels, std::vector<std::string>& hatched,
                         Gfx::Canvas* live) {
    bool pinsReached = false;
    for (const auto& layer : DrawOrder()) {
        if (!layer->Visible || m_zoom < layer->MinZoom) continue;
        pinsReached = pinsReached || dynamic_cast<const PointLayer*>(layer.get()) != nullptr;
        auto* target = pinsReached ? over : under;
        if (!target) continue;
        (void)FeaturesOf(*layer);
        const double opacity = tilesOn ? BasemapOpacity(*layer) : 1.0;
        if (opacity <= 0) continue;
        const auto index = int32_t(std::find(Layers.begin(), Layers.end(), layer) - Layers.begin());
        // Drawn live, a layer goes straight to the canvas: its pins as sprites, anything else through
        // a sketch of its own.
        MapSketch own;
        auto& sketch = live ? own : *target;
        const auto alpha = uint8_t(std::nearbyint(opacity * 255));
        if (opacity < 1 && live)
            live->SaveLayerAlpha(std::nullopt, alpha);
        else if (opacity < 1)
            sketch.SaveLayerAlpha(alpha);
        if (const auto* polygons = dynamic_cast<const PolygonLayer*>(layer.get()))
            DrawPolygons(sketch, frame, *polygons, index, tilesOn, labels, hatched);
        else if (const auto* lines = dynamic_cast<const LineLayer*>(layer.get()))
            DrawLines(sketch, frame, *lines, index, labels);
        else if (const auto* pins = dynamic_cast<const PointLayer*>(layer.get()))
            DrawPoints(sketch, frame, *pins, index, labels, live);
        if (live) own.Replay(*live);
        if (opacity < 1 && live)
            live->Restore();
        else if (opacity < 1)
            sketch.Restore();
    }
}

Gfx::Path MapView::PathOf(const ProjectedShape& shape, const FrameGeometry& frame, bool closed) {
    Gfx::Path path;
    if (closed) path.SetFillType(Gfx::PathFillType::EvenOdd);
    const auto o = frame.Origin(shape);
    const float k = float(frame.Scale);
    for (size_t part = 0; part + 1 < shape.Starts.size(); ++part) {
        const uint32_t from = shape.Starts[part], to = shape.Starts[part + 1];
        if (from == to) continue;
        path.MoveTo(o.X + shape.Points[from].X * k, o.Y + shape.Points[from].Y * k);
        for (uint32_t i = from + 1; i < to; ++i)
            path.LineTo(o.X + shape.Points[i].X * k, o.Y + shape.Points[i].Y * k);
        if (closed) path.Close();
    }
    return path;
}

void MapView::DrawHover(Gfx::Canvas& canvas, bool tilesOn) {
    if (!m_hovered || IsSelected(*m_hovered)) return;
    const auto& theme = Theme();
    for (const auto& layer : DrawOrder()) {
        if (!layer->Visible || m_zoom < layer->MinZoom) continue;
        const auto& features = FeaturesOf(*layer).Vector();
        const auto found = std::find_if(features.begin(), features.end(),
                                        [&](const auto& f) { return f.get() == m_hovered.get(); });
        if (found == features.end()) continue;
        const double opacity = tilesOn ? BasemapOpacity(*layer) : 1.0;
        if (opacity <= 0) return;
        if (opacity < 1) canvas.SaveLayerAlpha(std::nullopt, uint8_t(std::nearbyint(opacity * 255)));
        const auto frame = MakeFrame(Bounds());
        if (const auto* pin = dynamic_cast<const PointFeature*>(found->get())) {
            const auto p = Project(pin->Position());
            canvas.DrawCircle(p.X, p.Y, 10, Stroke(MapTones::Resolve(MapTone::TextMuted, theme, 1), 1));
        } else if (const auto* line = dynamic_cast<const LineFeature*>(found->get())) {
            const auto* lines = dynamic_cast<const LineLayer*>(layer.get());
            if (lines && line->Points().size() >= 2) {
                const auto& style = line->Style ? *line->Style : lines->Style;
                canvas.DrawPath(PathOf(ShapeOf(*found), frame, false),
                                Stroke(MapTones::Resolve(style.Stroke, theme, style.Opacity),
                                       style.WidthAt(m_zoom) + 1, style.Dash));
            }
        } else if (dynamic_cast<const PolygonFeature*>(found->get())) {
            canvas.DrawPath(PathOf(ShapeOf(*found), frame, true),
                            Stroke(MapTones::Resolve(MapTone::TextMuted, theme, 1), 1.4f));
        }
        if (opacity < 1) canvas.Restore();
        return;
    }
}

void MapView::DrawPolygons(MapSketch& sketch, const FrameGeometry& frame, const PolygonLayer& layer,
                           int32_t index, bool tilesOn, std::vector<PendingLabel>& labels,
                           std::vector<std::string>& hatched) {
    const auto& theme = Theme();
    const bool propose = LabelsShown(layer);
    const auto& override = tilesOn ? layer.ImageryStyle : std::optional<PolygonStyle>();
    const auto features = FeaturesOf(layer);
    for (const auto& f : features) {
        const auto* polygon = dynamic_cast<const PolygonFeature*>(f.get());
        if (!polygon) continue;
        const auto& shape = ShapeOf(f);
        const auto box = frame.BoxOf(shape);
        if (shape.Points.empty() || !frame.Visible(box, CullPad)) continue;
        const auto& style = override ? *override : polygon->Style ? *polygon->Style : layer.Style;
        const bool selected = IsSelected(*polygon);
        if (propose && polygon->Label && !polygon->Label->empty() && box.Width() > 0 &&
            ContainsHalfOpen(Bounds(), {box.CenterX(), box.CenterY()})) {
            labels.push_back({*polygon->Label, box.CenterX(), box.CenterY() + 3.96f, polygon->Mono, true,
                              index, selected, true, 0, std::numeric_limits<float>::infinity()});
        }
        auto path = PathOf(shape, frame, true);
        sketch.SetPath(std::move(path));
        if (style.Fill != MapTone::None)
            sketch.DrawLastPath(Gfx::Paint(MapTones::Resolve(style.Fill, theme, style.FillOpacity), true));
        if (polygon->IsHatched(layer.Style)) {
            DrawHatch(sketch, frame, box);
            hatched.push_back(polygon->Id());
        }
        if (selected) sketch.DrawLastPath(Gfx::Paint(MapTones::Resolve(MapTone::Selection, theme, 1), true));
        if (style.Stroke != MapTone::None && style.StrokeWidth > 0)
            sketch.DrawLastPath(Stroke(MapTones::Resolve(style.Stroke, theme, style.StrokeOpacity),
                                       style.StrokeWidth, style.Dash));
        // The hovered feature's emphasis is drawn over the raster each frame (DrawHover), so moving
        // the pointer never redraws the layers.
        if (selected) sketch.DrawLastPath(Stroke(MapTones::Resolve(MapTone::Accent, theme, 1), 2));
    }
}

std::vector<MapView::HatchLine> MapView::HatchLines(const Gfx::Rect& b, const Gfx::Rect& view,
                                                    float phaseLeft) {
    std::vector<HatchLine> lines;
    // Only the part of the polygon inside the drawn area is stepped over: a small zone at a high zoom
    // can be tens of thousands of pixels tall.
    const auto r = Gfx::Rect::FromLTRB(std::max(b.Left, view.Left), std::max(b.Top, view.Top),
                                       std::min(b.Right, view.Right), std::min(b.Bottom, view.Bottom));
    if (r.IsEmpty()) return lines;
    // The lines x + y = c, with c stepping by 6 from the phase of the view's left edge and the
    // polygon's bottom, so the pattern does not depend on how much of the polygon is visible.
    const double left = phaseLeft;
    const double c0 = left + std::floor((double(b.Left) - b.Height() - left) / 6) * 6 + double(b.Bottom);
    const double low = double(r.Left) + r.Top;
    const double high = double(r.Right) + r.Bottom;
    for (double c = c0 + std::ceil((low - c0) / 6) * 6; c <= high; c += 6)
        lines.push_back({{float(c - r.Bottom), r.Bottom}, {float(c - r.Top), r.Top}});
    return lines;
}

void MapView::DrawHatch(MapSketch& sketch, const FrameGeometry& frame, const Gfx::Rect& b) {
    const auto lines = HatchLines(b, frame.View, Bounds().Left);
    if (lines.empty()) return;
    const auto paint = Stroke(MapTones::Resolve(MapTone::Text, Theme(), 0.75f), 1.6f);
    sketch.SaveClipLastPath();
    for (const auto& line : lines)
        sketch.DrawLine(line.From.X, line.From.Y, line.To.X, line.To.Y, paint);
    sketch.Restore();
}

void MapView::DrawLines(MapSketch& sketch, const FrameGeometry& frame, const LineLayer& layer, int32_t index,
                        std::vector<PendingLabel>& labels) {
    const auto& theme = Theme();
    const bool propose = LabelsShown(layer);
    const auto features = FeaturesOf(layer);
    for (const auto& f : features) {
        const auto* line = dynamic_cast<const LineFeature*>(f.get());
        if (!line || line->Points().size() < 2) continue;
        const auto& shape = ShapeOf(f);
        if (shape.Points.size() < 2 || !frame.Visible(frame.BoxOf(shape), CullPad)) continue;
        const bool selected = IsSelected(*line);
        if (propose && line->Label && !line->Label->empty()) {
            float best = 0;
            Gfx::Point a, bEnd;
            for (size_t i = 1; i < shape.Points.size(); ++i) {
                const auto p = frame.At(shape, i - 1), q = frame.At(shape, i);
                const float length = std::hypot(q.X - p.X, q.Y - p.Y);
                if (length > best) best = length, a = p, bEnd = q;
            }
            if (best > 0) {
                double angle = std::atan2(bEnd.Y - a.Y, bEnd.X - a.X) * 180 / std::numbers::pi;
                if (angle > 90) angle -= 180;
                if (angle < -90) angle += 180;
                labels.push_back({*line->Label, (a.X + bEnd.X) / 2, (a.Y + bEnd.Y) / 2 + 3.96f, false, true,
                                  index, selected, true, float(angle), best});
            }
        }
        const auto& style = line->Style ? *line->Style : layer.Style;
        const auto first = frame.At(shape, 0);
        auto path = PathOf(shape, frame, false);
        sketch.SetPath(std::move(path));
        if (style.Casing != MapTone::None && style.CasingWidth > 0)
            sketch.DrawLastPath(Stroke(MapTones::Resolve(style.Casing, theme, 1), style.CasingWidth));
        const auto colour = selected ? MapTones::Resolve(MapTone::Accent, theme, 1)
                                     : MapTones::Resolve(style.Stroke, theme, style.Opacity);
        sketch.DrawLastPath(Stroke(colour, style.WidthAt(m_zoom) + (selected ? 1 : 0), style.Dash));
        const auto marker = [&](LineEndMarker kind, Gfx::Point p) {
            if (kind == LineEndMarker::None || !(style.MarkerRadius > 0)) return;
            const auto lineColour = MapTones::Resolve(style.Stroke, theme, 1);
            const auto background = MapTones::Resolve(MapTone::AppBackground, theme, 1);
            const float r = style.MarkerRadius;
            if (kind == LineEndMarker::Ring) {
                sketch.DrawCircle(p.X, p.Y, r, Gfx::Paint(background, true));
                sketch.DrawCircle(p.X, p.Y, r, Stroke(lineColour, 2));
            } else if (kind == LineEndMarker::Dot) {
                sketch.DrawCircle(p.X, p.Y, r, Gfx::Paint(lineColour, true));
                sketch.DrawCircle(p.X, p.Y, r, Stroke(background, 1.5f));
            }
        };
        marker(style.StartMarker, first);
        marker(style.EndMarker, frame.At(shape, shape.Points.size() - 1));
    }
}

void MapView::DrawPoints(MapSketch& sketch, const FrameGeometry& frame, const PointLayer& layer,
                         int32_t index, std::vector<PendingLabel>& labels, Gfx::Canvas* sprites) {
    const bool propose = LabelsShown(layer);
    const float r = layer.Radius;
    const double size = WebMercator::WorldSize(m_zoom);
    const auto features = FeaturesOf(layer);
    for (const auto& f : features) {
        const auto* pin = dynamic_cast<const PointFeature*>(f.get());
        if (!pin) continue;
        const auto w = WebMercator::ProjectAt(pin->Position(), size);
        const Gfx::Point p{float(w.X + frame.OffsetX), float(w.Y + frame.OffsetY)};
        if (!frame.Visible(Gfx::Rect::FromLTRB(p.X, p.Y, p.X, p.Y), 2 * r + CullPad)) continue;
        const bool selected = IsSelected(*pin);
        if (sprites)
            DrawPinSprite(*sprites, *pin, p, r, selected);
        else
            DrawMarkedPin(sketch, *pin, p, r, selected);
        if ((propose || selected) && pin->Label && !pin->Label->empty()) {
            const float x = p.X + (pin->Shape == MapPinShape::Diamond ? 2 * r + 3 : r + 4.5f);
            labels.push_back({*pin->Label, x, p.Y + 3.96f, pin->Mono, pin->Shape == MapPinShape::DashedDot,
                              index, selected, false, 0, std::numeric_limits<float>::infinity()});
        }
    }
}

void MapView::DrawMarkedPin(MapSketch& sketch, const PointFeature& pin, Gfx::Point p, float r,
                            bool selected) {
    if (selected) {
        const auto& theme = Theme();
        sketch.DrawCircle(p.X, p.Y, 10, Gfx::Paint(MapTones::Resolve(MapTone::Selection, theme, 1), true));
        sketch.DrawCircle(p.X, p.Y, 10, Stroke(MapTones::Resolve(MapTone::Accent, theme, 1), 1));
    }
    DrawPin(sketch, pin, p, r, selected);
}

void MapView::DrawPinSprite(Gfx::Canvas& canvas, const PointFeature& pin, Gfx::Point p, float r,
                            bool selected) {
    auto& cache = *m_pinSprites;
    const auto device = canvas.TotalMatrix();
    const float density = std::max(0.25f, std::hypot(device.ScaleX, device.SkewY));
    if (cache.Theme != &Theme() || cache.Density != density) {
        cache.Images.clear();
        cache.Theme = &Theme();
        cache.Density = density;
    }
    // Room for the widest mark: a diamond reaches twice the radius, the selection ring 10 pixels, and
    // strokes and antialiasing a little beyond.
    const float half = std::ceil(std::max(2 * r, 10.0f) + 3);
    auto& image = cache.Images[{int(pin.Shape), int(pin.Tone), r, selected}];
    if (!image) {
        const int side = std::max(1, int(std::ceil(2 * half * density)));
        auto surface = Gfx::Surface::MakeRaster(side, side, density);
        auto& c = surface->GetCanvas();
        c.Scale(density, density);
        MapSketch sketch;
        DrawMarkedPin(sketch, pin, {half, half}, r, selected);
        sketch.Replay(c);
        image = surface->Snapshot();
    }
    // Whole device pixels keep the copy as sharp as it was drawn.
    const float x = std::round((p.X - half) * density) / density;
    const float y = std::round((p.Y - half) * density) / density;
    canvas.DrawImageRect(
        *image, Gfx::Rect::FromXYWH(x, y, float(image->Width()) / density, float(image->Height()) / density));
}

void MapView::DrawPin(MapSketch& sketch, const PointFeature& pin, Gfx::Point p, float r, bool selected) {
    const auto& theme = Theme();
    const auto tone = [&](MapTone fallback) {
        return MapTones::Resolve(pin.Tone != MapTone::None ? pin.Tone : fallback, theme, 1);
    };
    const auto background = MapTones::Resolve(MapTone::AppBackground, theme, 1);
    const auto halo = MapTones::Resolve(selected ? MapTone::Text : MapTone::AppBackground, theme, 1);
    switch (pin.Shape) {
    case MapPinShape::Dot:
        sketch.DrawCircle(p.X, p.Y, r, Gfx::Paint(tone(MapTone::Text), true));
        sketch.DrawCircle(p.X, p.Y, r, Stroke(tone(MapTone::Text), 1.6f));
        break;
    case MapPinShape::HollowDot:
        sketch.DrawCircle(p.X, p.Y, r, Gfx::Paint(background, true));
        sketch.DrawCircle(p.X, p.Y, r, Stroke(tone(MapTone::Text), 1.6f));
        break;
    case MapPinShape::DashedDot: {
        static const DashPattern dash = std::make_shared<const DashArray>(DashArray{2, 2});
        sketch.DrawCircle(p.X, p.Y, r, Gfx::Paint(background, true));
        sketch.DrawCircle(p.X, p.Y, r, Stroke(tone(MapTone::TextMuted), 1.6f, dash));
        break;
    }
    case MapPinShape::Diamond: {
        Gfx::Path path;
        path.MoveTo(p.X, p.Y - 2 * r)
            .LineTo(p.X + 2 * r, p.Y)
            .LineTo(p.X, p.Y + 2 * r)
            .LineTo(p.X - 2 * r, p.Y)
            .Close();
        sketch.DrawPath(std::move(path), Gfx::Paint(tone(MapTone::Accent), true));
        sketch.DrawLastPath(Stroke(halo, 1.5f));
        break;
    }
    case MapPinShape::Square: {
        const auto rect = Gfx::Rect::FromXYWH(p.X - r - 0.5f, p.Y - r - 0.5f, 2 * r + 1, 2 * r + 1);
        sketch.DrawRoundRect(rect, 2, Gfx::Paint(tone(MapTone::AccentText), true));
        sketch.DrawRoundRect(rect, 2, Stroke(halo, 1.5f));
        break;
    }
    default:
        break;
    }
}

bool MapView::LabelsShown(const MapLayer& layer) const {
    if (const auto* pins = dynamic_cast<const PointLayer*>(&layer))
        return pins->ShowLabels && m_zoom >= pins->LabelMinZoom;
    double from = 0;
    if (const auto* polygons = dynamic_cast<const PolygonLayer*>(&layer))
        from = polygons->LabelMinZoom;
    else if (const auto* lines = dynamic_cast<const LineLayer*>(&layer))
        from = lines->LabelMinZoom;
    return from > 0 && m_zoom >= from;
}

void MapView::DrawLabels(Gfx::Canvas& canvas, float scale, float dx, float dy) {
    auto& r = *m_raster;
    const auto& theme = Theme();
    if (m_labelFontsOf != &theme) {
        m_labelWidths.Clear();
        m_labelFontsOf = &theme;
        r.PlacedValid = false;
    }
    const auto regular = theme.Typography.Font(MapLabelPlacer::FontSize);
    const auto mono = theme.Typography.MonoFont(MapLabelPlacer::FontSize);
    const auto furniture = ScaleBarBounds();
    if (!r.PlacedValid) {
        r.Placed = MapLabelPlacer::Place(r.Labels, [&](const std::string& text, bool isMono) {
            return m_labelWidths.Width(isMono ? mono : regular, text, isMono);
        });
        r.PlacedValid = true;
    }
    m_placedLabels.clear();
    if (scale != 1) {
        // Over a scaled raster the labels keep their size and move with the places they name; those
        // of layers whose labels the zoom has left behind are not shown, and those it has reached come
        // with the raster drawn for it.
        std::vector<PendingLabel> moved;
        std::vector<PlacedLabel> placed;
        moved.reserve(r.Placed.size());
        for (const auto& p : r.Placed) {
            const auto& c = *p.Candidate;
            const bool listed = c.Layer >= 0 && size_t(c.Layer) < Layers.size();
            if (!c.Selected && (!listed || !LabelsShown(*Layers[size_t(c.Layer)]))) continue;
            moved.push_back(c);
            moved.back().X = c.X * scale + dx;
            moved.back().Y = c.Y * scale + dy;
            placed.push_back(p);
            placed.back().TextLeft += moved.back().X - c.X;
            placed.back().Box = p.Box.Offset(moved.back().X - c.X, moved.back().Y - c.Y);
        }
        for (size_t i = 0; i < placed.size(); ++i)
            placed[i].Candidate = &moved[i];
        std::erase_if(placed, [&](const PlacedLabel& p) { return p.Box.Intersects(furniture); });
        for (size_t i = 0; i < placed.size(); ++i)
            m_placedLabels.push_back(placed[i].Candidate->Text);
        m_labelSprites.Draw(canvas, theme, placed, regular, mono);
        return;
    }
    // A label that would run under the scale bar is left out for as long as it would.
    const auto clear = [&](const PlacedLabel& p) { return !p.Box.Offset(dx, dy).Intersects(furniture); };
    std::vector<PlacedLabel> kept;
    const bool covered = std::ranges::any_of(r.Placed, [&](const PlacedLabel& p) { return !clear(p); });
    if (covered)
        std::ranges::copy_if(r.Placed, std::back_inserter(kept), clear);
    const auto& shown = covered ? kept : r.Placed;
    for (const auto& p : shown)
        m_placedLabels.push_back(p.Candidate->Text);
    if (shown.empty()) return;
    const bool shifted = dx != 0 || dy != 0;
    if (shifted) {
        canvas.Save();
        canvas.Translate(dx, dy);
    }
    m_labelSprites.Draw(canvas, theme, shown, regular, mono);
    if (shifted) canvas.Restore();
}

Gfx::Rect MapView::ScaleBarBounds() const {
    const auto& b = Bounds();
    if (!ShowScaleBar || b.Height() < 60) return {};
    const auto bar = ScaleBar();
    const float text = Theme().Typography.MonoFont(10.5f).MeasureText(bar.Text);
    const float x = b.Left + 12;
    const float base = b.Bottom - 10;
    // The bar's ticks and line, and its text above them (baseline 7 px over the line, 10.5 px font).
    return Gfx::Rect::FromLTRB(x - 2, base - 7 - 12, x + std::max(bar.Length, text) + 2, base + 1);
}

// ---- furniture --------------------------------------------------------------------------------

void MapView::DrawZoomButtons(Gfx::Canvas& canvas) {
    if (!ButtonsShown()) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto plus = ZoomInButtonBounds();
    const auto minus = ZoomOutButtonBounds();
    const auto panel = Gfx::Rect::FromLTRB(plus.Left, plus.Top, plus.Right, minus.Bottom);
    const float radius = theme.CornerRadius.Popup;
    canvas.DrawRoundRect(panel, radius, radius, Gfx::Paint(c.Surface, true));
    if (m_pointer && IsHovered()) {
        const Gfx::Rect* lit = nullptr;
        if (ContainsHalfOpen(plus, *m_pointer) && CanZoomIn())
            lit = &plus;
        else if (ContainsHalfOpen(minus, *m_pointer) && CanZoomOut())
            lit = &minus;
        if (lit) {
            canvas.Save();
            canvas.ClipRoundRect(Gfx::RoundRect(panel, radius, radius), true);
            canvas.DrawRect(*lit, Gfx::Paint(c.SurfaceHover, true));
            canvas.Restore();
        }
    }
    const auto border = Gfx::Paint::MakeStroke(c.Border, 1);
    canvas.DrawRoundRect(
        Gfx::Rect::FromLTRB(panel.Left + 0.5f, panel.Top + 0.5f, panel.Right - 0.5f, panel.Bottom - 0.5f),
        radius, radius, border);
    canvas.DrawLine(panel.Left, plus.Bottom, panel.Right, plus.Bottom, border);
    const auto glyph = [&](bool enabled) {
        return Gfx::Paint::MakeStroke(enabled ? c.Text : c.TextDisabled, 1.5f);
    };
    const auto inPaint = glyph(CanZoomIn());
    canvas.DrawLine(plus.CenterX() - 5, plus.CenterY(), plus.CenterX() + 5, plus.CenterY(), inPaint);
    canvas.DrawLine(plus.CenterX(), plus.CenterY() - 5, plus.CenterX(), plus.CenterY() + 5, inPaint);
    canvas.DrawLine(minus.CenterX() - 5, minus.CenterY(), minus.CenterX() + 5, minus.CenterY(),
                    glyph(CanZoomOut()));
}

void MapView::DrawScaleBar(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (!ShowScaleBar || b.Height() < 60) return;
    const auto& theme = Theme();
    const auto bar = ScaleBar();
    const float x = b.Left + 12;
    const float base = b.Bottom - 10;
    const float tick = base - 4;
    Gfx::Path path;
    path.MoveTo(x + 0.5f, tick)
        .LineTo(x + 0.5f, base - 0.5f)
        .LineTo(x + bar.Length - 0.5f, base - 0.5f)
        .LineTo(x + bar.Length - 0.5f, tick);
    canvas.DrawPath(path, Gfx::Paint::MakeStroke(theme.Colors.TextMuted, 1));
    canvas.DrawSimpleText(bar.Text, x, tick - 3, theme.Typography.MonoFont(10.5f),
                          Gfx::Paint(theme.Colors.TextMuted, true));
}

void MapView::DrawCredit(Gfx::Canvas& canvas) {
    const auto text = Credit();
    if (text.empty()) return;
    const auto& theme = Theme();
    const auto& b = Bounds();
    const auto font = theme.Typography.Font(10);
    // A line's box starts more than 12 px in from the left edge; its text is what is left of that.
    const float room = b.Width() - 8 - 12 - 12 - 0.5f;
    if (room < 48) return;
    // A credit too long for one line (a narrowed map, a panel open beside it) breaks at the " · " between
    // its sources into lines stacked upwards, so that no source loses its credit; a source longer than a
    // line ends in an ellipsis.
    std::vector<std::string> lines;
    if (font.MeasureText(text) < room) {
        lines.push_back(text);
    } else {
        constexpr std::string_view joint = " \u00b7 ";
        std::string line;
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(joint, start), text.size());
            const std::string part = text.substr(start, end - start);
            const std::string joined = line.empty() ? part : line + std::string(joint) + part;
            if (line.empty() || font.MeasureText(joined) < room) {
                line = joined;
            } else {
                lines.push_back(std::move(line));
                line = part;
            }
            start = end + joint.size();
        }
        if (!line.empty()) lines.push_back(std::move(line));
        for (auto& each : lines)
            if (!(font.MeasureText(each) < room)) each = TextElide::Fit(each, font, room).value_or(std::string());
    }
    const float radius = theme.CornerRadius.Small;
    const auto ground = Gfx::Paint(MapTones::Resolve(MapTone::AppBackground, theme, 0.8f), true);
    const auto ink = Gfx::Paint(theme.Colors.TextMuted, true);
    float top = b.Bottom - 6 - 16;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line, top -= 16) {
        if (line->empty()) continue;
        const float w = font.MeasureText(*line);
        const float left = b.Right - 8 - w - 12;
        canvas.DrawRoundRect(Gfx::Rect::FromXYWH(left, top, w + 12, 16), radius, radius, ground);
        canvas.DrawSimpleText(*line, left + 6, top + 8 + 3.6f, font, ink);
    }
}

void MapView::DrawHoverCard(Gfx::Canvas& canvas) {
    m_hoverCardBounds = {};
    const auto rows = HoverCardRows();
    const auto& b = Bounds();
    if (rows.empty() || !m_pointer || !ContainsHalfOpen(b, *m_pointer) || m_panning) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto regular = theme.Typography.Font(11.5f);
    const auto semibold = theme.Typography.SemiBoldFont(11.5f);
    const auto mono = theme.Typography.MonoFont(11.5f);
    float lw = 0;
    for (const auto& row : rows)
        if (!row.Label.empty()) lw = std::max(lw, regular.MeasureText(row.Label));
    const float gap = lw > 0 ? 10 : 0;
    float widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.Label.empty()
                                      ? semibold.MeasureText(row.Value)
                                      : lw + gap + (row.Mono ? mono : regular).MeasureText(row.Value));
    const float width = widest + 16;
    const float height = float(rows.size()) * 17 + 12;
    float x = m_pointer->X + 14;
    x = std::min(x, b.Right - 8 - width);
    x = std::max(x, b.Left + 8);
    float y = m_pointer->Y + 14;
    if (y + height > b.Bottom - 8) y = std::max(b.Top + 8, m_pointer->Y - 14 - height);
    const auto card = Gfx::Rect::FromXYWH(x, y, width, height);
    m_hoverCardBounds = card;
    Elevation::DrawShadow(canvas, card, 6, theme.Shadows.Level2);
    canvas.DrawRoundRect(card, 6, 6, Gfx::Paint(c.Surface, true));
    canvas.DrawRoundRect(
        Gfx::Rect::FromLTRB(card.Left + 0.5f, card.Top + 0.5f, card.Right - 0.5f, card.Bottom - 0.5f), 6, 6,
        Gfx::Paint::MakeStroke(c.Border, 1));
    const auto metrics = regular.Metrics();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const float top = card.Top + 6 + float(i) * 17;
        const float baseline = top + 8.5f - (metrics.Ascent + metrics.Descent) / 2;
        const float tx = card.Left + 8;
        if (row.Label.empty()) {
            canvas.DrawSimpleText(row.Value, tx, baseline, semibold, Gfx::Paint(c.Text, true));
        } else {
            canvas.DrawSimpleText(row.Label, tx, baseline, regular, Gfx::Paint(c.TextMuted, true));
            canvas.DrawSimpleText(row.Value, tx + lw + gap, baseline, row.Mono ? mono : regular,
                                  Gfx::Paint(c.Text, true));
        }
    }
}

} // namespace Vantrel::Maps

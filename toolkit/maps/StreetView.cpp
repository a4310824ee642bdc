#include "Toolkit/Maps/StreetView.h"

#include "StreetSkyline.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Path.h"
#include "Gfx/Surface.h"

#include "vt/format.h"
#include "vt/text.h"
#include "vt/task_combinators.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Vantrel::Maps {

namespace {

constexpr double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

double Normalised(double degrees) { return std::fmod(std::fmod(degrees, 360) + 360, 360); }

double ClampLatitude(double latitude) {
    return std::clamp(latitude, -StreetView::MaxLatitude, StreetView::MaxLatitude);
}

bool Inside(const Gfx::Rect& r, Gfx::Point p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

constexpr float ButtonInset = 10;
constexpr float ButtonStep = 32;
constexpr float ButtonSize = 26;
constexpr float DragThreshold = 3;
constexpr double DegreesPerPixel = 0.25;
constexpr double KeyTurn = 15;

// A building's faces on the screen, ready to draw.
struct Prepared {
    // Farthest first.
    std::vector<std::vector<Gfx::Point>> Walls;
    // The roof, or a flat building's footprint; empty when it misses the view.
    std::vector<Gfx::Point> Top;
    bool Flat = false;
    // Its faces never overlap one another (a convex footprint seen from outside), so they may be
    // filled and stroked together.
    bool Merges = false;
    // It also lies wholly beyond the near plane, so its faces fill the convex hull of their corners.
    bool Occludes = false;
    // Every pixel its fills and strokes may touch, in whole pixels.
    Gfx::Rect Reach;
};

// A simple convex ring: its turns all go one way and it runs back and forth across once.
bool Convex(const std::vector<GeoPoint>& ring) {
    const size_t n = ring.size();
    if (n < 3) return false;
    int turn = 0, flips = 0;
    double lastDx = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % n];
        const auto& c = ring[(i + 2) % n];
        const double dx = b.Longitude - a.Longitude, dy = b.Latitude - a.Latitude;
        const double cross = dx * (c.Latitude - b.Latitude) - dy * (c.Longitude - b.Longitude);
        const int sign = (cross > 0) - (cross < 0);
        if (sign != 0 && turn != 0 && sign != turn) return false;
        if (sign != 0) turn = sign;
        if (dx != 0) {
            if (lastDx != 0 && (dx > 0) != (lastDx > 0)) ++flips;
            lastDx = dx;
        }
    }
    // The closing step from the last edge back to the first counts as well.
    for (size_t i = 0; i < n; ++i) {
        const double dx = ring[(i + 1) % n].Longitude - ring[i].Longitude;
        if (dx == 0) continue;
        if ((dx > 0) != (lastDx > 0)) ++flips;
        break;
    }
    return turn != 0 && flips <= 2;
}

void AddOutline(Gfx::Path& path, const std::vector<Gfx::Point>& points) {
    path.MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i)
        path.LineTo(points[i].X, points[i].Y);
    path.Close();
}

Gfx::Path Outline(const std::vector<Gfx::Point>& points) {
    Gfx::Path path;
    AddOutline(path, points);
    return path;
}

Gfx::Rect BoundsOf(const std::vector<Gfx::Point>& points, Gfx::Rect into) {
    for (const auto& p : points)
        into = into.Union(Gfx::Rect::FromLTRB(p.X, p.Y, p.X, p.Y).Inflate(0.5f, 0.5f));
    return into;
}

// (east, north) metres from one ground position to another.
std::pair<double, double> LocalOf(GeoPoint from, GeoPoint to) {
    return {std::cos(Radians(from.Latitude)) * (to.Longitude - from.Longitude) *
                StreetView::MetresPerDegreeLongitude,
            (to.Latitude - from.Latitude) * StreetView::MetresPerDegreeLatitude};
}

// A point of the ground frame around the camera's eye: metres east, north and up from the ground.
struct LocalPoint {
    double East = 0;
    double North = 0;
    double Height = 0;
};

CameraPoint CameraOf(const StreetCamera& camera, const LocalPoint& p) {
    const double theta = Radians(camera.Bearing), phi = Radians(camera.Pitch);
    const double delta = p.Height - camera.EyeMetres;
    const double forward = p.North * std::cos(theta) + p.East * std::sin(theta);
    const double right = p.East * std::cos(theta) - p.North * std::sin(theta);
    return {right, forward * std::cos(phi) - delta * std::sin(phi),
            forward * std::sin(phi) + delta * std::cos(phi)};
}

// The way from the eye a camera direction points, in east, north and up.
LocalPoint DirectionOf(const StreetCamera& camera, const CameraPoint& c) {
    const double theta = Radians(camera.Bearing), phi = Radians(camera.Pitch);
    const double forward = c.Depth * std::cos(phi) + c.Up * std::sin(phi);
    const double up = -c.Depth * std::sin(phi) + c.Up * std::cos(phi);
    return {c.Right * std::cos(theta) + forward * std::sin(theta),
            -c.Right * std::sin(theta) + forward * std::cos(theta), up};
}

// The view's projection for one camera and bounds; touches nothing else, so any thread may use it.
struct Lens {
    StreetCamera Camera;
    Gfx::Rect Bounds;

    double HalfWidth() const { return (double(Bounds.Right) - Bounds.Left) * 0.5; }
    double FocalScale() const { return HalfWidth() / std::tan(Radians(Camera.FieldOfViewDegrees) / 2); }
    std::pair<double, double> Local(GeoPoint point) const { return LocalOf(Camera.At, point); }
    CameraPoint ToCamera(GeoPoint point, double heightMetres) const {
        const auto [e, n] = Local(point);
        return CameraOf(Camera, {e, n, heightMetres});
    }
    Gfx::Point Project(const CameraPoint& point) const {
        const double k = FocalScale() / point.Depth;
        return {float(Bounds.Left + HalfWidth() + k * point.Right),
                float(Bounds.Top + (double(Bounds.Bottom) - Bounds.Top) * StreetView::CentreShare - k * point.Up)};
    }

    bool FacingWalls(const std::vector<GeoPoint>& ring, std::vector<bool>& facing) const {
        const size_t n = ring.size();
        facing.assign(n, true);
        std::vector<std::pair<double, double>> local;
        local.reserve(n);
        double area = 0;
        for (const auto& p : ring)
            local.push_back(Local(p));
        for (size_t i = 0; i < n; ++i) {
            const auto& a = local[i];
            const auto& b = local[(i + 1) % n];
            area += a.first * b.second - b.first * a.second;
        }
        if (area == 0) return false;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = local[i];
            const auto& b = local[(i + 1) % n];
            // Which side of the edge the eye (the origin) is on, counted against the ring's turning.
            const double side = (b.first - a.first) * -a.second - (b.second - a.second) * -a.first;
            facing[i] = side * area <= 0;
            any = any || facing[i];
        }
        if (!any) facing.assign(n, true);
        return any;
    }

    double Distance(const std::vector<GeoPoint>& ring) const {
        if (ring.empty()) return -1;
        double latitude = 0, longitude = 0;
        for (const auto& p : ring) {
            latitude += p.Latitude;
            longitude += p.Longitude;
        }
        const auto c = ToCamera({latitude / double(ring.size()), longitude / double(ring.size())}, 0);
        if (!(c.Depth >= StreetView::NearMetres)) return -1;
        return std::sqrt(c.Depth * c.Depth + c.Right * c.Right);
    }

    bool ProjectPolygon(std::span<const CameraPoint> points, std::vector<Gfx::Point>& projected) const {
        constexpr double Near = StreetView::NearMetres;
        projected.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            const bool aIn = a.Depth >= Near, bIn = b.Depth >= Near;
            if (aIn) projected.push_back(Project(a));
            if (aIn != bIn) {
                const double g = (Near - a.Depth) / (b.Depth - a.Depth);
                projected.push_back(Project({a.Right + (b.Right - a.Right) * g, Near, a.Up + (b.Up - a.Up) * g}));
            }
        }
        if (projected.size() < 3) return false;
        float left = projected[0].X, right = left, top = projected[0].Y, bottom = top;
        for (const auto& p : projected) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        const auto& b = Bounds;
        return b.Right > left && right > b.Left && b.Bottom > top && b.Top < bottom;
    }
};

// A running hash of what a picture of the buildings is drawn from.
struct LookHash {
    uint64_t Value = 1469598103934665603ull;
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            Value ^= (v >> (8 * i)) & 0xff;
            Value *= 1099511628211ull;
        }
    }
    void Add(double v) { Add(std::bit_cast<uint64_t>(v)); }
    void Add(float v) { Add(double(v)); }
    void Add(const std::string& text) {
        Add(uint64_t(text.size()));
        for (const char c : text) {
            Value ^= uint8_t(c);
            Value *= 1099511628211ull;
        }
    }
    void Add(const Gfx::Paint& paint) {
        Add(uint64_t(paint.Color.Argb));
        Add(paint.StrokeWidth);
        Add(paint.StrokeMiter);
        Add(uint64_t(paint.StrokeJoin) << 8 | uint64_t(paint.StrokeCap) << 16 | uint64_t(paint.IsAntialias));
        Add(uint64_t(paint.Dash ? paint.Dash->size() : 0));
        if (paint.Dash)
            for (const float v : *paint.Dash)
                Add(v);
    }
};

// How far, in pixels, a tall roof of a moved picture may stray from where it belongs when the eye
// moved (a turn or a tilt about the eye moves every point exactly).
constexpr double MovedPictureSlack = 6;
// The widest turn or tilt, in degrees, a picture is moved through.
constexpr double MovedPictureTurn = 10;
// Buildings whose outlines add up to this many times the view's width and height cost more to draw
// (antialiased strokes, mostly) than a picture of them costs to move.
constexpr double MovedPictureOutlines = 90;

} // namespace

struct StreetView::BuildingPaints {
    Gfx::Paint Ground;
    Gfx::Paint Outline;
    Gfx::Paint Roof;
    Gfx::Paint Footprint;
};

// The buildings of one frame projected onto the view, farthest first: plain data any thread may draw.
struct StreetView::BuildingFrame {
    Gfx::Rect Bounds;
    // Those nearer ones do not hide entirely.
    std::vector<Prepared> Buildings;
    std::vector<std::string> Drawn;
    // The length of the drawn buildings' outlines in pixels, a measure of what drawing them costs.
    double Outlines = 0;
};

// The buildings drawn for one camera, over the view's bounds, at a density.
struct StreetView::Picture {
    std::shared_ptr<Gfx::Image> Image;
    StreetCamera Camera;
    uint64_t Look = 0;
    std::vector<std::string> Drawn;
    // Its pixels in bands of premultiplied BGRA rows of 4 × Width bytes, top first, to show it moved.
    std::vector<std::shared_ptr<const std::vector<uint8_t>>> Bands;
    int Width = 0;
    int Height = 0;
    double Outlines = 0;
};

// Where each device pixel of the view finds its colour in a picture drawn for another camera: the
// picture's pixel is (X / W, Y / W) for (X, Y, W) = Origin + x · StepX + y · StepY.
struct StreetView::Reprojection {
    std::array<double, 3> Origin{};
    std::array<double, 3> StepX{};
    std::array<double, 3> StepY{};
};

struct StreetView::KeptPicture {
    std::optional<Picture> Shown;
    // A picture being drawn on the thread pool for a newer camera; stale once a picture for a later
    // camera was drawn at once, and then dropped when it ends.
    std::optional<vt::Task<std::vector<std::shared_ptr<const std::vector<uint8_t>>>>> Job;
    Picture JobPicture;
    // What the job projects the buildings into.
    std::shared_ptr<BuildingFrame> JobFrame;
    bool JobStale = false;
    // A copy of the buildings for the jobs, taken when they last changed.
    std::shared_ptr<const std::vector<StreetBuilding>> Buildings;
    uint64_t BuildingsLook = 0;
    // The pixels of the last moved picture, kept for the next.
    std::vector<uint32_t> Moved;
    ~KeptPicture() {
        if (Job && Job->IsFaulted()) (void)Job->Exception();
    }
};

namespace {

// Farthest first; buildings that share no pixel are filled and stroked together, a pass for each
// paint, so a picture costs a few paths instead of two for every face. Only those reaching into rows
// are drawn. Touches nothing but the canvas, so it runs on any thread.
template <class Frame, class Paints>
void PaintBuildings(Gfx::Canvas& canvas, const Frame& frame, const Paints& paints, const Gfx::Rect& rows) {
    const auto& prepared = frame.Buildings;
    const auto& ground = paints.Ground;
    Gfx::Path wallPaths, roofPaths, footprintPaths;
    std::vector<Gfx::Rect> batch;
    const auto flush = [&] {
        for (const auto& [path, stroke] :
             {std::pair{&wallPaths, &paints.Outline}, std::pair{&roofPaths, &paints.Roof},
              std::pair{&footprintPaths, &paints.Footprint}}) {
            if (path->IsEmpty()) continue;
            canvas.DrawPath(*path, ground);
            canvas.DrawPath(*path, *stroke);
            path->Reset();
        }
        batch.clear();
    };
    for (const auto& p : prepared) {
        if (!(p.Reach.Top < rows.Bottom && rows.Top < p.Reach.Bottom)) continue;
        if (!p.Merges) {
            // Its walls may overlap one another: each is filled and stroked in turn, farthest first.
            flush();
            for (const auto& wall : p.Walls) {
                const auto path = Outline(wall);
                canvas.DrawPath(path, ground);
                canvas.DrawPath(path, paints.Outline);
            }
            if (!p.Top.empty()) {
                const auto path = Outline(p.Top);
                canvas.DrawPath(path, ground);
                canvas.DrawPath(path, paints.Roof);
            }
            continue;
        }
        if (std::any_of(batch.begin(), batch.end(),
                        [&](const Gfx::Rect& r) { return r.Intersects(p.Reach); }))
            flush();
        batch.push_back(p.Reach);
        for (const auto& wall : p.Walls)
            AddOutline(wallPaths, wall);
        if (!p.Top.empty()) AddOutline(p.Flat ? footprintPaths : roofPaths, p.Top);
    }
    flush();
}

// A surface's pixels as premultiplied BGRA rows of 4 × width bytes.
std::shared_ptr<const std::vector<uint8_t>> PixelsOf(Gfx::Surface& surface) {
    const auto pixels = surface.Pixels();
    const size_t row = size_t(surface.Width()) * 4, stride = surface.RowBytes();
    auto out = std::make_shared<std::vector<uint8_t>>(row * size_t(surface.Height()));
    for (int y = 0; y < surface.Height(); ++y)
        std::copy_n(pixels.data() + size_t(y) * stride, row, out->data() + size_t(y) * row);
    return out;
}

// The picture as one image, made the first time it is shown where it was drawn.
template <class Picture> const Gfx::Image& ImageOf(Picture& picture) {
    if (picture.Image) return *picture.Image;
    const size_t row = size_t(picture.Width) * 4;
    if (picture.Bands.size() == 1) {
        picture.Image = Gfx::Image::FromPixels(picture.Width, picture.Height, *picture.Bands[0], row);
        return *picture.Image;
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(row * size_t(picture.Height));
    for (const auto& band : picture.Bands)
        pixels.insert(pixels.end(), band->begin(), band->end());
    picture.Image = Gfx::Image::FromPixels(picture.Width, picture.Height, pixels, row);
    return *picture.Image;
}

// The frame's buildings drawn on a transparent picture of the view's bounds at the density; bands as
// Surface::DrawInBands takes them.
template <class Picture, class Frame, class Paints>
Picture DrawPicture(const Frame& frame, const Paints& paints, float density, int bands) {
    const auto& b = frame.Bounds;
    Picture picture;
    picture.Width = std::max(1, int(std::ceil(b.Width() * density)));
    picture.Height = std::max(1, int(std::ceil(b.Height() * density)));
    auto surface = Gfx::Surface::MakeRaster(picture.Width, picture.Height, density);
    if (bands != 1) surface->DrawInBands(bands);
    auto& canvas = surface->GetCanvas();
    canvas.Scale(density, density);
    canvas.Translate(-b.Left, -b.Top);
    PaintBuildings(canvas, frame, paints, b);
    picture.Bands = {PixelsOf(*surface)};
    picture.Drawn = frame.Drawn;
    return picture;
}

// Rows [top, top + rows) of a picture of the frame's buildings at the density, as premultiplied BGRA
// rows of 4 × width bytes.
template <class Frame, class Paints>
std::shared_ptr<const std::vector<uint8_t>> DrawPictureRows(const Frame& frame, const Paints& paints, float density, int width, int top,
                                     int rows) {
    const auto& b = frame.Bounds;
    auto surface = Gfx::Surface::MakeRaster(width, rows, density);
    auto& canvas = surface->GetCanvas();
    canvas.Translate(0, -float(top));
    canvas.Scale(density, density);
    canvas.Translate(-b.Left, -b.Top);
    PaintBuildings(canvas, frame, paints,
                   Gfx::Rect::FromLTRB(b.Left, b.Top + float(top) / density - 1, b.Right,
                                       b.Top + float(top + rows) / density + 1));
    return PixelsOf(*surface);
}

// The picture moved to the view's camera, nearest pixel, into out (its size); transparent where it
// shows nothing.
template <class Picture, class Reprojection>
std::shared_ptr<Gfx::Image> Reproject(const Picture& picture, const Reprojection& map, std::vector<uint32_t>& out) {
    const int w = picture.Width, h = picture.Height;
    out.resize(size_t(w) * size_t(h));
    std::vector<const uint32_t*> rows;
    rows.reserve(size_t(h));
    for (const auto& band : picture.Bands)
        for (size_t at = 0; at + size_t(w) * 4 <= band->size(); at += size_t(w) * 4)
            rows.push_back(reinterpret_cast<const uint32_t*>(band->data() + at));
    if (int(rows.size()) != h) std::fill(out.begin(), out.end(), 0);
    // The map is smooth: exact at every Run-th pixel of a row and linear between.
    constexpr int Run = 8;
    const float fw = float(w), fh = float(h);
    for (int y = 0; y < h; ++y) {
        const double cy = y + 0.5;
        const auto at = [&](int x) {
            const double cx = x + 0.5;
            const double X = map.Origin[0] + cy * map.StepY[0] + cx * map.StepX[0];
            const double Y = map.Origin[1] + cy * map.StepY[1] + cx * map.StepX[1];
            const double W = map.Origin[2] + cy * map.StepY[2] + cx * map.StepX[2];
            return std::array<double, 3>{X / W, Y / W, W};
        };
        uint32_t* row = out.data() + size_t(y) * size_t(w);
        auto start = at(0);
        for (int x0 = 0; x0 < w; x0 += Run) {
            const int x1 = std::min(w, x0 + Run);
            const auto end = at(x1);
            if (start[2] > 0 && end[2] > 0 && int(rows.size()) == h) {
                const float dx = float((end[0] - start[0]) / (x1 - x0)), dy = float((end[1] - start[1]) / (x1 - x0));
                float sx = float(start[0]), sy = float(start[1]);
                for (int x = x0; x < x1; ++x, sx += dx, sy += dy)
                    row[x] = sx >= 0 && sy >= 0 && sx < fw && sy < fh ? rows[size_t(sy)][size_t(sx)] : 0;
            } else {
                std::fill(row + x0, row + x1, 0u);
            }
            start = end;
        }
    }
    return Gfx::Image::FromPixels(
        w, h, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size() * 4), size_t(w) * 4);
}

} // namespace

StreetView::StreetView() : m_kept(std::make_shared<KeptPicture>()) {
    SetIsFocusable(true);
}

StreetCamera StreetView::Sane(StreetCamera camera) {
    // Past ±85.05° the longitude scale cos(latitude) heads for zero, and a field of view of 0° or 180°
    // makes the focal scale infinite or zero: either fills the drawing with NaN and infinity.
    camera.At.Latitude = ClampLatitude(camera.At.Latitude);
    camera.FieldOfViewDegrees = std::clamp(camera.FieldOfViewDegrees, MinFieldOfView, MaxFieldOfView);
    return camera;
}

void StreetView::SetCamera(StreetCamera value) {
    m_camera = Sane(std::move(value));
}

void StreetView::SetBearing(double value) {
    auto camera = m_camera;
    camera.Bearing = Normalised(value);
    m_camera = camera;
}

void StreetView::SetPitch(double value) {
    auto camera = m_camera;
    camera.Pitch = std::clamp(value, 0.0, 90.0);
    m_camera = camera;
}

void StreetView::SetEyeMetres(double value) {
    auto camera = m_camera;
    camera.EyeMetres = std::clamp(value, MinEye, MaxEye);
    m_camera = camera;
}

void StreetView::SetLineWeight(float value) {
    m_lineWeight = std::clamp(value, 0.25f, 4.0f);
}

void StreetView::Change(StreetCamera camera) {
    m_camera = Sane(std::move(camera));
    ViewChanged.Raise(m_camera);
}

// ---- geometry --------------------------------------------------------------------------------------

GeoPoint StreetView::Offset(GeoPoint point, double eastMetres, double northMetres) {
    const double latitude = ClampLatitude(point.Latitude);
    return {ClampLatitude(latitude + northMetres / MetresPerDegreeLatitude),
            point.Longitude + eastMetres / (MetresPerDegreeLongitude * std::cos(Radians(latitude)))};
}

std::pair<double, double> StreetView::Local(GeoPoint point) const {
    return LocalOf(m_camera.At, point);
}

CameraPoint StreetView::ToCamera(GeoPoint point, double heightMetres) const {
    return Lens{m_camera, Bounds()}.ToCamera(point, heightMetres);
}

double StreetView::HalfWidth() const {
    return Lens{m_camera, Bounds()}.HalfWidth();
}

double StreetView::FocalScale() const {
    return Lens{m_camera, Bounds()}.FocalScale();
}

Gfx::Point StreetView::Project(const CameraPoint& point) const {
    return Lens{m_camera, Bounds()}.Project(point);
}

float StreetView::HorizonY() const {
    const auto& b = Bounds();
    return float(b.Top + (double(b.Bottom) - b.Top) * CentreShare -
                 std::tan(Radians(m_camera.Pitch)) * FocalScale());
}

double StreetView::PanMetresPerPixel() const {
    const double d = std::clamp(m_camera.EyeMetres / std::sin(Radians(std::max(10.0, m_camera.Pitch))), 20.0,
                                std::max(20.0, m_camera.FarMetres));
    return d * std::tan(Radians(m_camera.FieldOfViewDegrees) / 2) / std::max(1.0, HalfWidth());
}

Gfx::Rect StreetView::ButtonBounds(int index) const {
    const auto& b = Bounds();
    return Gfx::Rect::FromXYWH(b.Left + ButtonInset + ButtonStep * float(index), b.Top + ButtonInset,
                               ButtonSize, ButtonSize);
}

// ---- camera operations -----------------------------------------------------------------------------

void StreetView::Turn(double degrees) {
    auto camera = m_camera;
    camera.Bearing = Normalised(camera.Bearing + degrees);
    Change(camera);
}

void StreetView::Rotate(double degrees) {
    if (m_camera.Pitch < 5 || m_camera.EyeMetres < 3) {
        Turn(degrees);
        return;
    }
    auto camera = m_camera;
    const double r =
        std::clamp(camera.EyeMetres / std::tan(Radians(camera.Pitch)), 1.0, std::max(1.0, camera.FarMetres));
    const double theta = Radians(camera.Bearing);
    const auto target = Offset(camera.At, r * std::sin(theta), r * std::cos(theta));
    camera.Bearing = Normalised(Normalised(camera.Bearing) + degrees);
    const double turned = Radians(camera.Bearing);
    camera.At = Offset(target, -r * std::sin(turned), -r * std::cos(turned));
    Change(camera);
}

void StreetView::FaceNorth() {
    Rotate(-m_camera.Bearing);
}

void StreetView::Tilt(double degrees) {
    auto camera = m_camera;
    camera.Pitch = std::clamp(camera.Pitch + degrees, 0.0, 90.0);
    Change(camera);
}

void StreetView::Rise(double metres) {
    auto camera = m_camera;
    camera.EyeMetres = std::clamp(camera.EyeMetres + metres, MinEye, MaxEye);
    Change(camera);
}

void StreetView::Pan(double rightMetres, double forwardMetres) {
    auto camera = m_camera;
    const double theta = Radians(camera.Bearing);
    camera.At = Offset(camera.At, std::cos(theta) * rightMetres + std::sin(theta) * forwardMetres,
                       -std::sin(theta) * rightMetres + std::cos(theta) * forwardMetres);
    Change(camera);
}

void StreetView::Walk(double metres) {
    auto camera = m_camera;
    const double theta = Radians(camera.Bearing);
    camera.At = Offset(camera.At, std::sin(theta) * metres, std::cos(theta) * metres);
    Change(camera);
}

// ---- input ---------------------------------------------------------------------------------------

void StreetView::OnPointerDown(const PointerEvent& e) {
    if (e.Button == 2) return;
    const Gfx::Point p{e.X, e.Y};
    if (e.Button == 0) {
        if (Inside(ButtonBounds(0), p))
            m_pressed = PressedButton::Counterclockwise;
        else if (Inside(ButtonBounds(2), p))
            m_pressed = PressedButton::Clockwise;
        else if (Inside(ButtonBounds(1), p))
            m_pressed = PressedButton::North;
        if (m_pressed != PressedButton::None) return;
    }
    m_dragStart = p;
    m_dragLast = p;
    m_dragMoved = false;
    m_dragTurns = e.Button == 1 || vt::HasFlag(e.Modifiers, KeyModifiers::Alt);
}

void StreetView::OnPointerMove(const PointerEvent& e) {
    const Gfx::Point p{e.X, e.Y};
    const auto previous = m_hover;
    m_hover = p;
    if (m_turnKeyHeld && !m_dragStart) {
        if (previous) Rotate((p.X - previous->X) * DegreesPerPixel);
        return;
    }
    if (!m_dragStart) return;
    if (!m_dragMoved && std::hypot(p.X - m_dragStart->X, p.Y - m_dragStart->Y) >= DragThreshold)
        m_dragMoved = true;
    if (!m_dragMoved) return;
    const double dx = p.X - m_dragLast.X, dy = p.Y - m_dragLast.Y;
    if (m_dragTurns) {
        Turn(dx * DegreesPerPixel);
        Tilt(dy * DegreesPerPixel);
    } else {
        const double metres = PanMetresPerPixel();
        Pan(-dx * metres, dy * metres);
    }
    m_dragLast = p;
    SetCursor(CursorType::Hand);
}

void StreetView::OnPointerUp(const PointerEvent& e) {
    const auto pressed = m_pressed;
    m_pressed = PressedButton::None;
    m_dragStart.reset();
    m_dragMoved = false;
    SetCursor(CursorType::Arrow);
    const Gfx::Point p{e.X, e.Y};
    switch (pressed) {
    case PressedButton::Counterclockwise:
        if (Inside(ButtonBounds(0), p)) Rotate(-KeyTurn);
        break;
    case PressedButton::Clockwise:
        if (Inside(ButtonBounds(2), p)) Rotate(KeyTurn);
        break;
    case PressedButton::North:
        if (Inside(ButtonBounds(1), p)) FaceNorth();
        break;
    case PressedButton::None:
        break;
    }
}

void StreetView::OnPointerLeave() {
    m_dragStart.reset();
    m_dragMoved = false;
    m_hover.reset();
}

bool StreetView::OnKeyDown(const KeyEvent& e) {
    switch (e.Key) {
    case Key::Left:
    case Key::Right:
        if (!e.Shift()) return false;
        Rotate(e.Key == Key::Left ? -KeyTurn : KeyTurn);
        return true;
    case Key::N:
        FaceNorth();
        return true;
    case Key::Q:
    case Key::E:
        if (!m_turnKeyHeld) {
            m_turnKeyHeld = true;
            Rotate(e.Key == Key::Q ? -KeyTurn : KeyTurn);
        }
        return true;
    default:
        return false;
    }
}

void StreetView::OnKeyUp(Key key) {
    if (key == Key::Q || key == Key::E) m_turnKeyHeld = false;
}

bool StreetView::OnScroll(float dy, float, KeyModifiers modifiers) {
    if (dy == 0) return false;
    const double d = std::clamp(double(dy), -1.0, 1.0);
    if (vt::HasFlag(modifiers, KeyModifiers::Control))
        Walk(d * std::max(6.0, m_camera.EyeMetres * 0.2));
    else
        Rise(d * std::max(2.0, m_camera.EyeMetres * 0.1));
    return true;
}

// ---- drawing -------------------------------------------------------------------------------------

std::vector<std::string> StreetView::LabelLines(const std::string& label, const Gfx::Font& font, float width) {
    std::vector<std::string> lines;
    std::string line;
    for (const auto& word : vt::text::Split(label, " ", vt::StringSplitOptions::RemoveEmptyEntries)) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && GlyphFallback::Measure(longer, font) > width) {
            lines.push_back(std::move(line));
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string StreetView::StatusText() const {
    const int bearing = int(std::nearbyint(m_camera.Bearing)) % 360;
    const auto looking = "looking " + vt::ToString(bearing, "000") + "\u00b0";
    if (m_camera.Pitch > 0.5 || m_camera.EyeMetres > 2)
        return looking + " \u00b7 down " + vt::ToString(m_camera.Pitch, "0") + "\u00b0 \u00b7 " +
               vt::ToString(m_camera.EyeMetres, "0") + " m up";
    return looking;
}

bool StreetView::FacingWalls(const std::vector<GeoPoint>& ring, std::vector<bool>& facing) const {
    return Lens{m_camera, Bounds()}.FacingWalls(ring, facing);
}

double StreetView::Distance(const std::vector<GeoPoint>& ring) const {
    return Lens{m_camera, Bounds()}.Distance(ring);
}

bool StreetView::ProjectPolygon(std::span<const CameraPoint> points,
                                std::vector<Gfx::Point>& projected) const {
    return Lens{m_camera, Bounds()}.ProjectPolygon(points, projected);
}

bool StreetView::DrawPolygon(Gfx::Canvas& canvas, std::span<const CameraPoint> points, const Gfx::Paint* fill,
                             const Gfx::Paint& stroke) const {
    std::vector<Gfx::Point> projected;
    if (!ProjectPolygon(points, projected)) return false;
    const auto path = Outline(projected);
    if (fill) canvas.DrawPath(path, *fill);
    canvas.DrawPath(path, stroke);
    return true;
}

bool StreetView::DrawGround(Gfx::Canvas& canvas, const std::vector<GeoPoint>& points, bool closed,
                            const Gfx::Paint& stroke, const Gfx::Paint* fill) const {
    std::vector<CameraPoint> converted;
    converted.reserve(points.size());
    for (const auto& p : points)
        converted.push_back(ToCamera(p, 0));
    if (closed) return DrawPolygon(canvas, converted, fill, stroke);
    bool drawn = false;
    for (size_t i = 0; i + 1 < converted.size(); ++i) {
        auto a = converted[i], b = converted[i + 1];
        if (a.Depth < NearMetres && b.Depth < NearMetres) continue;
        if (a.Depth < NearMetres) {
            const double t = (b.Depth - NearMetres) / (b.Depth - a.Depth);
            a = {b.Right + (a.Right - b.Right) * t, NearMetres, b.Up + (a.Up - b.Up) * t};
        } else if (b.Depth < NearMetres) {
            const double t = (a.Depth - NearMetres) / (a.Depth - b.Depth);
            b = {a.Right + (b.Right - a.Right) * t, NearMetres, a.Up + (b.Up - a.Up) * t};
        }
        const auto pa = Project(a), pb = Project(b);
        canvas.DrawLine(pa.X, pa.Y, pb.X, pb.Y, stroke);
        drawn = true;
    }
    return drawn;
}

void StreetView::DrawButtons(Gfx::Canvas& canvas, const Gfx::Paint& outline) const {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const Gfx::Paint surface(colors.Surface, true);
    for (int i = 0; i < 3; ++i) {
        const auto r = ButtonBounds(i);
        canvas.DrawRoundRect(r, 6, 6, surface);
        canvas.DrawRoundRect(r, 6, 6, outline);
        const float cx = r.Left + r.Width() * 0.5f;
        const float cy = r.Top + r.Height() * 0.5f;
        if (i == 1) {
            const float a = float(Radians(-m_camera.Bearing));
            const float ny = cy + 1;
            auto needle = Gfx::Paint::MakeStroke(colors.Accent, 2);
            needle.StrokeCap = Gfx::StrokeCap::Round;
            canvas.DrawLine(cx - 5 * std::sin(a), ny + 5 * std::cos(a), cx + 7 * std::sin(a),
                            ny - 7 * std::cos(a), needle);
            canvas.DrawCircle(cx, ny, 1.5f, needle);
            const auto font = theme.Typography.Font(8);
            GlyphFallback::Draw(canvas, "N", r.Right - 3 - GlyphFallback::Measure("N", font), r.Top + 9,
                                Gfx::TextAlign::Left, font, Gfx::Paint(colors.Text, true));
            continue;
        }
        const auto square = Gfx::Rect::FromXYWH(cx - 9, cy - 9, 18, 18);
        canvas.Save();
        if (i == 2) {
            canvas.Translate(cx, 0);
            canvas.Scale(-1, 1);
            canvas.Translate(-cx, 0);
        }
        IconRenderer::Draw(canvas, IconGlyph::Replay, square, colors.Text, 1.6f);
        canvas.Restore();
    }
}

namespace {

// Every building in the lens's reach projected, farthest first, leaving out those nearer ones hide.
template <class Frame, class Paints>
void PrepareBuildings(Frame& frame, const Lens& lens, const std::vector<StreetBuilding>& buildings,
                      const Paints& paints) {
    struct Placed {
        const StreetBuilding* Building;
        double Distance;
    };
    std::vector<Placed> placed;
    placed.reserve(buildings.size());
    for (const auto& building : buildings) {
        const double d = lens.Distance(building.Ring);
        if (d > 0 && d <= lens.Camera.FarMetres) placed.push_back({&building, d});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& x, const Placed& y) { return x.Distance > y.Distance; });

    // A stroke's miter reaches out at most half its width times the miter limit; one pixel more for
    // the antialiased edge.
    const float reach = std::max({paints.Outline.StrokeWidth * paints.Outline.StrokeMiter,
                                  paints.Roof.StrokeWidth * paints.Roof.StrokeMiter,
                                  paints.Footprint.StrokeWidth * paints.Footprint.StrokeMiter}) /
                            2 +
                        1;
    frame.Bounds = lens.Bounds;
    auto& prepared = frame.Buildings;
    prepared.reserve(placed.size());
    struct Wall {
        std::array<CameraPoint, 4> Corners;
        double Key;
    };
    std::vector<Wall> walls;
    std::vector<CameraPoint> base, top;
    std::vector<bool> facing;
    std::vector<Gfx::Point> face;
    for (const auto& [building, distance] : placed) {
        const auto& ring = building->Ring;
        Prepared p;
        base.clear();
        if (building->HeightMetres) {
            const double h = *building->HeightMetres;
            walls.clear();
            top.clear();
            for (const auto& point : ring) {
                base.push_back(lens.ToCamera(point, 0));
                top.push_back(lens.ToCamera(point, h));
            }
            // A wall whose outside faces away from the eye lies behind the building's own front walls
            // and roof, which are filled, so it is left out; from inside the footprint every wall shows.
            const bool outside = lens.FacingWalls(ring, facing);
            for (size_t i = 0; i < ring.size(); ++i) {
                if (!facing[i]) continue;
                const size_t j = (i + 1) % ring.size();
                const double key = (base[i].Depth + base[j].Depth + top[j].Depth + top[i].Depth) / 4;
                walls.push_back({{base[i], base[j], top[j], top[i]}, key});
            }
            std::stable_sort(walls.begin(), walls.end(),
                             [](const Wall& x, const Wall& y) { return x.Key > y.Key; });
            for (const auto& wall : walls)
                if (lens.ProjectPolygon(wall.Corners, face)) p.Walls.push_back(face);
            if (!lens.ProjectPolygon(top, p.Top)) p.Top.clear();
            p.Merges = outside && Convex(ring);
            const auto beyond = [](const CameraPoint& c) { return c.Depth >= StreetView::NearMetres; };
            p.Occludes = p.Merges && std::all_of(base.begin(), base.end(), beyond) &&
                         std::all_of(top.begin(), top.end(), beyond);
        } else {
            for (const auto& point : ring)
                base.push_back(lens.ToCamera(point, 0));
            if (!lens.ProjectPolygon(base, p.Top)) p.Top.clear();
            p.Flat = true;
            p.Merges = true;
        }
        if (p.Walls.empty() && p.Top.empty()) continue;
        frame.Drawn.push_back(building->Id);
        Gfx::Rect box = BoundsOf(p.Top, {});
        for (const auto& wall : p.Walls)
            box = BoundsOf(wall, box);
        box = box.Inflate(reach, reach);
        p.Reach = Gfx::Rect::FromLTRB(std::floor(box.Left), std::floor(box.Top), std::ceil(box.Right),
                                      std::ceil(box.Bottom));
        prepared.push_back(std::move(p));
    }

    // Nearest first: a building that nearer ones paint over entirely is left out. It still counts as
    // drawn, as its drawing would have been.
    StreetSkyline skyline;
    skyline.Reset(frame.Bounds);
    std::vector<bool> hidden(prepared.size());
    std::vector<Gfx::Point> corners;
    for (size_t i = prepared.size(); i-- > 0;) {
        const auto& p = prepared[i];
        hidden[i] = skyline.Hides(p.Reach);
        if (hidden[i] || !p.Occludes) continue;
        corners.assign(p.Top.begin(), p.Top.end());
        for (const auto& wall : p.Walls)
            corners.insert(corners.end(), wall.begin(), wall.end());
        skyline.Cover(corners);
    }
    size_t kept = 0;
    for (size_t i = 0; i < prepared.size(); ++i)
        if (!hidden[i]) {
            const auto perimeter = [](const std::vector<Gfx::Point>& face) {
                double sum = 0;
                for (size_t k = 0; k < face.size(); ++k) {
                    const auto a = face[k], c = face[(k + 1) % face.size()];
                    sum += std::hypot(double(c.X) - a.X, double(c.Y) - a.Y);
                }
                return sum;
            };
            frame.Outlines += perimeter(prepared[i].Top);
            for (const auto& wall : prepared[i].Walls)
                frame.Outlines += perimeter(wall);
            if (kept != i) prepared[kept] = std::move(prepared[i]);
            ++kept;
        }
    prepared.resize(kept);
}

} // namespace

std::optional<StreetView::Reprojection> StreetView::MoveFrom(const StreetCamera& drawnFor,
                                                              float density) const {
    // Another field of view or reach draws other buildings, not the same ones moved; a wider turn or
    // tilt leaves too much of the view bare.
    if (drawnFor.FieldOfViewDegrees != m_camera.FieldOfViewDegrees || drawnFor.FarMetres != m_camera.FarMetres)
        return std::nullopt;
    const double turn = std::abs(Normalised(m_camera.Bearing - drawnFor.Bearing + 180) - 180);
    if (!(turn <= MovedPictureTurn && std::abs(m_camera.Pitch - drawnFor.Pitch) <= MovedPictureTurn))
        return std::nullopt;
    const auto& b = Bounds();
    const double k = FocalScale();
    const double cx = HalfWidth(), cy = (double(b.Bottom) - b.Top) * CentreShare;
    // The eye's move, in the picture's ground frame.
    const auto [shiftEast, shiftNorth] = LocalOf(drawnFor.At, m_camera.At);
    const LocalPoint move{shiftEast, shiftNorth, m_camera.EyeMetres - drawnFor.EyeMetres};
    const bool moved = move.East != 0 || move.North != 0 || move.Height != 0;
    // A view pixel's ray as a direction of the picture's camera, homogeneous. A turn or a tilt about
    // the eye is exact for every point; a move of the eye is exact for the ground and shifts what
    // stands on it, the more the taller and nearer.
    const auto rotate = [](const StreetCamera& camera, const LocalPoint& way) {
        return CameraOf(camera, {way.East, way.North, way.Height + camera.EyeMetres});
    };
    const auto seen = [&](double x, double y) {
        const auto way = DirectionOf(m_camera, {(x - cx) / k, 1, (cy - y) / k});
        auto c = rotate(drawnFor, way);
        if (moved) {
            const auto shift = rotate(drawnFor, move);
            const double g = -way.Height / m_camera.EyeMetres;
            c = {c.Right + g * shift.Right, c.Depth + g * shift.Depth, c.Up + g * shift.Up};
        }
        // The picture's pixel (relative to its bounds) as (X, Y, W).
        return std::array<double, 3>{cx * c.Depth + k * c.Right, cy * c.Depth - k * c.Up, c.Depth};
    };
    // In device pixels of the picture: view logical = device / density, at pixel centres.
    Reprojection map;
    const auto o = seen(0, 0), ex = seen(1, 0), ey = seen(0, 1);
    for (int i = 0; i < 3; ++i) {
        const double scale = i < 2 ? double(density) : 1;
        map.Origin[i] = o[i] * scale;
        map.StepX[i] = (ex[i] - o[i]) * scale / density;
        map.StepY[i] = (ey[i] - o[i]) * scale / density;
    }
    if (!moved) return map;
    // Tall roofs the picture shows must land near where this camera sees them.
    for (const double fy : {0.1, 0.5, 0.9})
        for (const double fx : {0.1, 0.5, 0.9}) {
            const double x = b.Width() * fx, y = b.Height() * fy;
            const auto way = DirectionOf(drawnFor, {(x - cx) / k, 1, (cy - y) / k});
            const double level = std::hypot(way.East, way.North);
            double t = level > 0 ? drawnFor.FarMetres / level : drawnFor.FarMetres;
            constexpr double Roof = 40;
            if (way.Height < 0 && drawnFor.EyeMetres > Roof)
                t = std::min(t, (drawnFor.EyeMetres - Roof) / -way.Height);
            const auto c = CameraOf(m_camera, {way.East * t - move.East, way.North * t - move.North,
                                               drawnFor.EyeMetres + way.Height * t});
            if (!(c.Depth >= NearMetres)) return std::nullopt;
            const double vx = cx + k * c.Right / c.Depth, vy = cy - k * c.Up / c.Depth;
            const auto back = seen(vx, vy);
            if (!(back[2] > 0)) return std::nullopt;
            if (!(std::hypot(back[0] / back[2] - x, back[1] / back[2] - y) <= MovedPictureSlack))
                return std::nullopt;
        }
    return map;
}

void StreetView::DrawBuildings(Gfx::Canvas& canvas, const BuildingPaints& paints) {
    const auto& b = Bounds();
    const auto device = canvas.TotalMatrix();
    const float density = std::max(0.25f, std::hypot(device.ScaleX, device.SkewY));
    LookHash hash;
    for (const float v : {b.Left, b.Top, b.Right, b.Bottom, density})
        hash.Add(v);
    for (const auto* paint : {&paints.Ground, &paints.Outline, &paints.Roof, &paints.Footprint})
        hash.Add(*paint);
    hash.Add(uint64_t(m_buildings.size()));
    for (const auto& building : m_buildings) {
        hash.Add(building.Id);
        hash.Add(building.HeightMetres ? *building.HeightMetres : -1.0);
        hash.Add(uint64_t(building.Ring.size()));
        for (const auto& p : building.Ring) {
            hash.Add(p.Latitude);
            hash.Add(p.Longitude);
        }
    }
    const uint64_t look = hash.Value;

    auto& kept = *m_kept;
    if (kept.Job && kept.Job->IsCompleted()) {
        auto job = std::move(*kept.Job);
        kept.Job.reset();
        if (job.IsCompletedSuccessfully()) {
            if (kept.JobPicture.Look == look && !kept.JobStale) {
                kept.Shown = std::move(kept.JobPicture);
                kept.Shown->Bands = job.GetResult();
                kept.Shown->Drawn = std::move(kept.JobFrame->Drawn);
                kept.Shown->Outlines = kept.JobFrame->Outlines;
            }
            kept.JobFrame.reset();
        } else {
            (void)job.Exception();
        }
    }
    if (kept.Shown && kept.Shown->Look != look) kept.Shown.reset();

    const auto show = [&](Picture& picture, const Reprojection* moved) {
        if (moved)
            canvas.DrawImageRect(*Reproject(picture, *moved, kept.Moved), b);
        else
            canvas.DrawImageRect(ImageOf(picture), b);
        m_drawnBuildings = picture.Drawn;
    };
    m_showsMovedPicture = false;
    if (kept.Shown && kept.Shown->Camera == m_camera) return show(*kept.Shown, nullptr);

    // While the camera moves a little, a picture that costs much to draw is shown moved to it while the
    // thread pool draws the buildings again for where the camera is now; the frames go on until that
    // picture shows.
    const double costly = MovedPictureOutlines * (double(b.Width()) + b.Height());
    if (kept.Shown && kept.Shown->Outlines >= costly) {
        if (const auto moved = MoveFrom(kept.Shown->Camera, density)) {
            show(*kept.Shown, &*moved);
            m_showsMovedPicture = true;
            if (!kept.Job) {
                // The buildings as they are now, kept while they stay the same, for the thread pool to
                // project for the camera and draw side by side in bands, so the picture catches up in a
                // few frames.
                if (!kept.Buildings || kept.BuildingsLook != look) {
                    kept.Buildings = std::make_shared<const std::vector<StreetBuilding>>(m_buildings);
                    kept.BuildingsLook = look;
                }
                auto& next = kept.JobPicture;
                next = {};
                next.Camera = m_camera;
                next.Look = look;
                next.Width = std::max(1, int(std::ceil(b.Width() * density)));
                next.Height = std::max(1, int(std::ceil(b.Height() * density)));
                auto frame = std::make_shared<BuildingFrame>();
                kept.JobFrame = frame;
                kept.JobStale = false;
                kept.Job = vt::Run([frame, lens = Lens{m_camera, b}, buildings = kept.Buildings, paints, density,
                                    width = next.Width, height = next.Height] {
                    PrepareBuildings(*frame, lens, *buildings, paints);
                    const int count = std::clamp(height / 64, 1, 8);
                    std::vector<vt::Task<std::shared_ptr<const std::vector<uint8_t>>>> bands;
                    for (int i = 0; i < count; ++i) {
                        const int top = height * i / count, rows = height * (i + 1) / count - top;
                        bands.push_back(vt::Run([frame, paints, density, width, top, rows] {
                            return DrawPictureRows(*frame, paints, density, width, top, rows);
                        }));
                    }
                    return vt::WhenAll(std::move(bands));
                });
            }
            RequestFrame();
            return;
        }
    }

    // Anything else draws the buildings for this camera at once: one that costs much as a picture,
    // side by side in bands, for the next frames to move; any other straight onto the canvas.
    BuildingFrame frame;
    PrepareBuildings(frame, Lens{m_camera, b}, m_buildings, paints);
    kept.JobStale = true;
    if (frame.Outlines < costly) {
        kept.Shown.reset();
        PaintBuildings(canvas, frame, paints, b);
        m_drawnBuildings = frame.Drawn;
        return;
    }
    kept.Shown = DrawPicture<Picture>(frame, paints, density, 0);
    kept.Shown->Camera = m_camera;
    kept.Shown->Look = look;
    kept.Shown->Outlines = frame.Outlines;
    show(*kept.Shown, nullptr);
}

void StreetView::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float weight = m_lineWeight;

    const Gfx::Paint ground(colors.AppBackground, true);
    const auto outline = Gfx::Paint::MakeStroke(colors.Border, weight);
    const auto parcel = Gfx::Paint::MakeStroke(colors.Border.WithAlpha(90), weight);
    const auto road = Gfx::Paint::MakeStroke(colors.BorderStrong, weight * 1.3f);
    const auto roof = Gfx::Paint::MakeStroke(colors.TextDisabled, weight);
    auto footprint = Gfx::Paint::MakeStroke(colors.Border, weight);
    footprint.Dash = std::make_shared<const std::vector<float>>(std::vector<float>{4 * weight, 3 * weight});

    canvas.Save();
    canvas.ClipRect(b, false);
    canvas.DrawRect(b, ground);

    const float horizon = HorizonY();
    if (b.Top < horizon && horizon < b.Bottom) canvas.DrawLine(b.Left, horizon, b.Right, horizon, outline);

    for (const auto& ring : m_parcels)
        DrawGround(canvas, ring, true, parcel, nullptr);
    for (const auto& line : m_roads)
        DrawGround(canvas, line, false, road, nullptr);

    DrawBuildings(canvas, {ground, outline, roof, footprint});

    DrawButtons(canvas, outline);

    const auto mono = theme.Typography.MonoFont(11);
    const auto status = StatusText();
    GlyphFallback::Draw(canvas, status, b.Right - 10 - GlyphFallback::Measure(status, mono), b.Top + 18,
                        Gfx::TextAlign::Left, mono, Gfx::Paint(colors.TextMuted, true));

    if (m_label && !m_label->empty()) {
        // The label wraps at its words to the view's width, so a narrow view shows all of it.
        const auto font = theme.Typography.Font(12);
        const auto lines = LabelLines(*m_label, font, b.Width() - 20 - 12);
        float width = 0;
        for (const auto& line : lines)
            width = std::max(width, GlyphFallback::Measure(line, font));
        const float height = 20 + LabelLineHeight * static_cast<float>(lines.size() - 1);
        const auto box = Gfx::Rect::FromXYWH(b.Left + 10, b.Bottom - 10 - height, width + 12, height);
        canvas.DrawRoundRect(box, 3, 3, ground);
        canvas.DrawRoundRect(box, 3, 3, outline);
        float baseline = box.Top + 14;
        for (const auto& line : lines) {
            GlyphFallback::Draw(canvas, line, box.Left + 6, baseline, Gfx::TextAlign::Left, font,
                                Gfx::Paint(colors.Text, true));
            baseline += LabelLineHeight;
        }
    }
    canvas.Restore();
}

} // namespace Vantrel::Maps

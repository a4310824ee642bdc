#include "Toolkit/Maps/StreetView.h"

#include "StreetSkyline.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/format.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    const StreetBuilding* Building = nullptr;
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

} // namespace

StreetView::StreetView() {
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
    const auto& at = m_camera.At;
    return {std::cos(Radians(at.Latitude)) * (point.Longitude - at.Longitude) * MetresPerDegreeLongitude,
            (point.Latitude - at.Latitude) * MetresPerDegreeLatitude};
}

CameraPoint StreetView::ToCamera(GeoPoint point, double heightMetres) const {
    const auto [e, n] = Local(point);
    const double theta = Radians(m_camera.Bearing), phi = Radians(m_camera.Pitch);
    const double delta = heightMetres - m_camera.EyeMetres;
    const double forward = n * std::cos(theta) + e * std::sin(theta);
    const double right = e * std::cos(theta) - n * std::sin(theta);
    return {right, forward * std::cos(phi) - delta * std::sin(phi),
            forward * std::sin(phi) + delta * std::cos(phi)};
}

double StreetView::HalfWidth() const {
    return (double(Bounds().Right) - Bounds().Left) * 0.5;
}

double StreetView::FocalScale() const {
    return HalfWidth() / std::tan(Radians(m_camera.FieldOfViewDegrees) / 2);
}

Gfx::Point StreetView::Project(const CameraPoint& point) const {
    const auto& b = Bounds();
    const double k = FocalScale() / point.Depth;
    return {float(b.Left + HalfWidth() + k * point.Right),
            float(b.Top + (double(b.Bottom) - b.Top) * CentreShare - k * point.Up)};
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

std::string StreetView::StatusText() const {
    const int bearing = int(std::nearbyint(m_camera.Bearing)) % 360;
    const auto looking = "looking " + vt::ToString(bearing, "000") + "\u00b0";
    if (m_camera.Pitch > 0.5 || m_camera.EyeMetres > 2)
        return looking + " \u00b7 down " + vt::ToString(m_camera.Pitch, "0") + "\u00b0 \u00b7 " +
               vt::ToString(m_camera.EyeMetres, "0") + " m up";
    return looking;
}

bool StreetView::FacingWalls(const std::vector<GeoPoint>& ring, std::vector<bool>& facing) const {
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

double StreetView::Distance(const std::vector<GeoPoint>& ring) const {
    if (ring.empty()) return -1;
    double latitude = 0, longitude = 0;
    for (const auto& p : ring) {
        latitude += p.Latitude;
        longitude += p.Longitude;
    }
    const auto c = ToCamera({latitude / double(ring.size()), longitude / double(ring.size())}, 0);
    if (!(c.Depth >= NearMetres)) return -1;
    return std::sqrt(c.Depth * c.Depth + c.Right * c.Right);
}

bool StreetView::ProjectPolygon(std::span<const CameraPoint> points,
                                std::vector<Gfx::Point>& projected) const {
    projected.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        const bool aIn = a.Depth >= NearMetres, bIn = b.Depth >= NearMetres;
        if (aIn) projected.push_back(Project(a));
        if (aIn != bIn) {
            const double g = (NearMetres - a.Depth) / (b.Depth - a.Depth);
            projected.push_back(
                Project({a.Right + (b.Right - a.Right) * g, NearMetres, a.Up + (b.Up - a.Up) * g}));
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
    const auto& b = Bounds();
    return b.Right > left && right > b.Left && b.Bottom > top && b.Top < bottom;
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

void StreetView::DrawBuildings(Gfx::Canvas& canvas, const Gfx::Paint& ground, const Gfx::Paint& outline,
                               const Gfx::Paint& roof, const Gfx::Paint& footprint) {
    struct Placed {
        const StreetBuilding* Building;
        double Distance;
    };
    std::vector<Placed> placed;
    placed.reserve(m_buildings.size());
    for (const auto& building : m_buildings) {
        const double d = Distance(building.Ring);
        if (d > 0 && d <= m_camera.FarMetres) placed.push_back({&building, d});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& x, const Placed& y) { return x.Distance > y.Distance; });

    // A stroke's miter reaches out at most half its width times the miter limit; one pixel more for
    // the antialiased edge.
    const float reach =
        std::max({outline.StrokeWidth * outline.StrokeMiter, roof.StrokeWidth * roof.StrokeMiter,
                  footprint.StrokeWidth * footprint.StrokeMiter}) /
            2 +
        1;
    std::vector<std::string> drawn;
    std::vector<Prepared> prepared;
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
        p.Building = building;
        base.clear();
        if (building->HeightMetres) {
            const double h = *building->HeightMetres;
            walls.clear();
            top.clear();
            for (const auto& point : ring) {
                base.push_back(ToCamera(point, 0));
                top.push_back(ToCamera(point, h));
            }
            // A wall whose outside faces away from the eye lies behind the building's own front walls
            // and roof, which are filled, so it is left out; from inside the footprint every wall shows.
            const bool outside = FacingWalls(ring, facing);
            for (size_t i = 0; i < ring.size(); ++i) {
                if (!facing[i]) continue;
                const size_t j = (i + 1) % ring.size();
                const double key = (base[i].Depth + base[j].Depth + top[j].Depth + top[i].Depth) / 4;
                walls.push_back({{base[i], base[j], top[j], top[i]}, key});
            }
            std::stable_sort(walls.begin(), walls.end(),
                             [](const Wall& x, const Wall& y) { return x.Key > y.Key; });
            for (const auto& wall : walls)
                if (ProjectPolygon(wall.Corners, face)) p.Walls.push_back(face);
            if (!ProjectPolygon(top, p.Top)) p.Top.clear();
            p.Merges = outside && Convex(ring);
            const auto beyond = [](const CameraPoint& c) { return c.Depth >= NearMetres; };
            p.Occludes = p.Merges && std::all_of(base.begin(), base.end(), beyond) &&
                         std::all_of(top.begin(), top.end(), beyond);
        } else {
            for (const auto& point : ring)
                base.push_back(ToCamera(point, 0));
            if (!ProjectPolygon(base, p.Top)) p.Top.clear();
            p.Flat = true;
            p.Merges = true;
        }
        if (p.Walls.empty() && p.Top.empty()) continue;
        drawn.push_back(building->Id);
        Gfx::Rect box = BoundsOf(p.Top, {});
        for (const auto& wall : p.Walls)
            box = BoundsOf(wall, box);
        box = box.Inflate(reach, reach);
        p.Reach = Gfx::Rect::FromLTRB(std::floor(box.Left), std::floor(box.Top), std::ceil(box.Right),
                                      std::ceil(box.Bottom));
        prepared.push_back(std::move(p));
    }
    m_drawnBuildings = std::move(drawn);

    // Nearest first: a building that nearer ones paint over entirely is left out. It still counts as
    // drawn, as its drawing would have been.
    StreetSkyline skyline;
    skyline.Reset(Bounds());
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

    // Farthest first. Buildings that share no pixel are filled and stroked together, a pass for each
    // paint, so the frame costs a few paths instead of two for every face.
    Gfx::Path wallPaths, roofPaths, footprintPaths;
    std::vector<Gfx::Rect> batch;
    const auto flush = [&] {
        for (const auto& [path, stroke] : {std::pair{&wallPaths, &outline}, std::pair{&roofPaths, &roof},
                                           std::pair{&footprintPaths, &footprint}}) {
            if (path->IsEmpty()) continue;
            canvas.DrawPath(*path, ground);
            canvas.DrawPath(*path, *stroke);
            path->Reset();
        }
        batch.clear();
    };
    for (size_t i = 0; i < prepared.size(); ++i) {
        if (hidden[i]) continue;
        const auto& p = prepared[i];
        if (!p.Merges) {
            // Its walls may overlap one another: each is filled and stroked in turn, farthest first.
            flush();
            for (const auto& wall : p.Walls) {
                const auto path = Outline(wall);
                canvas.DrawPath(path, ground);
                canvas.DrawPath(path, outline);
            }
            if (!p.Top.empty()) {
                const auto path = Outline(p.Top);
                canvas.DrawPath(path, ground);
                canvas.DrawPath(path, roof);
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

void StreetView::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float weight = m_lineWeight;

    const Gfx::Paint ground(colors.AppBackground, true);
    const auto outline = Gfx::Paint::MakeStroke(colors.Border, weight);
    const auto parcel = Gfx::Paint::MakeStroke(colors.Border.WithAlpha(90), weight);
    const auto road = Gfx::Paint::MakeStroke(colors.Border, weight * 1.3f);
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

    DrawBuildings(canvas, ground, outline, roof, footprint);

    DrawButtons(canvas, outline);

    const auto mono = theme.Typography.MonoFont(11);
    const auto status = StatusText();
    GlyphFallback::Draw(canvas, status, b.Right - 10 - GlyphFallback::Measure(status, mono), b.Top + 18,
                        Gfx::TextAlign::Left, mono, Gfx::Paint(colors.TextMuted, true));

    if (m_label && !m_label->empty()) {
        const auto font = theme.Typography.Font(12);
        const float width = GlyphFallback::Measure(*m_label, font) + 12;
        const auto box = Gfx::Rect::FromXYWH(b.Left + 10, b.Bottom - 30, width, 20);
        canvas.DrawRoundRect(box, 3, 3, ground);
        canvas.DrawRoundRect(box, 3, 3, outline);
        GlyphFallback::Draw(canvas, *m_label, box.Left + 6, box.Bottom - 6, Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.Text, true));
    }
    canvas.Restore();
}

} // namespace Vantrel::Maps

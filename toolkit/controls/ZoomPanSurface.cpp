#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/ZoomPanSurface.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

// Changes of the zoom smaller than this are rounding noise and raise nothing.
constexpr float ZoomChangeEpsilon = 0.0001f;
// A grid pass whose lines would come closer than this many screen pixels is skipped.
constexpr float MinGridLineGap = 6;
constexpr int MajorGridEvery = 5;
constexpr uint8_t MinorGridAlpha = 0x22;
constexpr uint8_t MajorGridAlpha = 0x46;
constexpr uint8_t MarqueeFillAlpha = 28;

void RequireNumber(float value, const char* name) {
    if (std::isnan(value))
        throw vt::ArgumentOutOfRangeException(
            name, fmt::format("The surface's {} must be a number; NaN was given.", name));
}

bool EmptyBothWays(const Gfx::Rect& rect) {
    return rect.Width() <= 0 && rect.Height() <= 0;
}

} // namespace

// The picture of the viewport a surface keeps while what it draws stays the same: its pixels, where
// they sit on the device, and the content's offset they were drawn at.
struct ZoomPanSurface::KeptPicture {
    // A surface and its pixels as an image, shared rather than copied.
    struct Buffer {
        std::unique_ptr<Gfx::Surface> Surface;
        std::shared_ptr<Gfx::Image> Image;
    };
    uint64_t Look = 0;
    bool HasLook = false;
    // The picture kept; null until one is drawn.
    std::shared_ptr<Gfx::Image> Image;
    // The viewport's device pixels.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    float Scale = 0;
    float OffsetX = 0, OffsetY = 0;
    // The kept picture's buffer, and the one the next picture is drawn on: the two change places each
    // time, so that a pan moves the picture across once and copies nothing else.
    Buffer Kept;
    Buffer Spare;

    // The spare buffer, ready to draw on at the size: made afresh when it has none of that size, or
    // when its pixels are still held elsewhere (a banded frame not yet drawn out that shows them).
    Gfx::Surface& SpareSurface(int w, int h) {
        if (!Spare.Surface || Spare.Surface->Width() != w || Spare.Surface->Height() != h ||
            Spare.Image.use_count() > 1 || Spare.Surface->PixelHolders() > 1) {
            Spare.Surface = Gfx::Surface::MakeRaster(w, h, 1);
            Spare.Image = Spare.Surface->ShareAsImage();
        }
        return *Spare.Surface;
    }
    // The spare buffer, drawn, becomes the kept picture.
    void KeepSpare() {
        Spare.Surface->Flush();
        std::swap(Kept, Spare);
        Image = Kept.Image;
    }
};

ZoomPanSurface::ZoomPanSurface() {
    SetIsFocusable(true);
}

ZoomPanSurface::~ZoomPanSurface() = default;

// --- properties ------------------------------------------------------------------------------------

void ZoomPanSurface::SetZoom(float value) {
    RequireNumber(value, "Zoom");
    const float clamped = std::clamp(value, m_minZoom, m_maxZoom);
    const float old = m_zoom;
    m_zoom = clamped;
    if (std::abs(clamped - old) >= ZoomChangeEpsilon) ZoomChanged.Raise();
}

void ZoomPanSurface::SetMinZoom(float value) {
    RequireNumber(value, "MinZoom");
    m_minZoom = std::max(0.01f, value);
    m_maxZoom = std::max(m_maxZoom, m_minZoom);
    SetZoom(m_zoom);
}

void ZoomPanSurface::SetMaxZoom(float value) {
    RequireNumber(value, "MaxZoom");
    m_maxZoom = std::max(m_minZoom, value);
    SetZoom(m_zoom);
}

void ZoomPanSurface::SetZoomStep(float value) {
    if (!(value > 0) || std::isinf(value))
        throw vt::ArgumentOutOfRangeException(
            "ZoomStep",
            fmt::format("The surface's ZoomStep must be a positive finite factor; {} was given.", value));
    m_zoomStep = value;
}

void ZoomPanSurface::SetPan(Gfx::Point value) {
    RequireNumber(value.X, "Pan");
    RequireNumber(value.Y, "Pan");
    if (value == m_pan) return;
    m_pan = value;
    PanChanged.Raise(value);
}

// --- mapping ---------------------------------------------------------------------------------------

Gfx::Rect ZoomPanSurface::Viewport() const {
    const auto& b = Bounds();
    return {b.Left, b.Top, b.Left + std::max(0.0f, b.Width()), b.Top + std::max(0.0f, b.Height())};
}

Gfx::Size ZoomPanSurface::ViewportSize() const {
    return {std::max(1.0f, Bounds().Width()), std::max(1.0f, Bounds().Height())};
}

Gfx::Point ZoomPanSurface::ToContent(Gfx::Point screen) const {
    const auto& b = Bounds();
    return {(screen.X - b.Left) / m_zoom + m_pan.X, (screen.Y - b.Top) / m_zoom + m_pan.Y};
}

Gfx::Point ZoomPanSurface::ToScreen(Gfx::Point content) const {
    const auto& b = Bounds();
    return {(content.X - m_pan.X) * m_zoom + b.Left, (content.Y - m_pan.Y) * m_zoom + b.Top};
}

float ZoomPanSurface::Snap(float value) const {
    if (!(m_snapUnit > 1)) return value;
    // nearbyint in the default rounding mode sends halves to the even neighbour.
    return std::nearbyint(value / m_snapUnit) * m_snapUnit;
}

void ZoomPanSurface::ZoomAbout(Gfx::Point screenPoint, float zoom) {
    const auto anchor = ToContent(screenPoint);
    SetZoom(zoom);
    const auto& b = Bounds();
    SetPan({anchor.X - (screenPoint.X - b.Left) / m_zoom, anchor.Y - (screenPoint.Y - b.Top) / m_zoom});
}

void ZoomPanSurface::CenterOn(Gfx::Point contentPoint) {
    const auto size = ViewportSize();
    SetPan({contentPoint.X - size.Width / m_zoom * 0.5f, contentPoint.Y - size.Height / m_zoom * 0.5f});
}

void ZoomPanSurface::FitToView(float padding) {
    if (!(padding >= 0) || std::isinf(padding))
        throw vt::ArgumentOutOfRangeException(
            "padding",
            fmt::format("The fit padding must be a finite size of 0 or more; {} was given.", padding));
    if (Bounds().Width() <= 1 || Bounds().Height() <= 1) {
        m_fitPending = true;
        m_fitPadding = padding;
        return;
    }
    const auto b = ContentBounds();
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const auto size = ViewportSize();
    const float z = std::min(size.Width / (b.Width() + padding), size.Height / (b.Height() + padding));
    SetZoom(std::clamp(z, m_minZoom, m_maxZoom));
    CenterOn({b.CenterX(), b.CenterY()});
}

Gfx::Rect ZoomPanSurface::MarqueeRect() const {
    if (m_dragMode != DragMode::Marquee) return {};
    return {std::min(m_marqueeStart.X, m_marqueeEnd.X), std::min(m_marqueeStart.Y, m_marqueeEnd.Y),
            std::max(m_marqueeStart.X, m_marqueeEnd.X), std::max(m_marqueeStart.Y, m_marqueeEnd.Y)};
}

// --- the content hooks' defaults: nothing is taken -------------------------------------------------

bool ZoomPanSurface::OnContentPointerDown(const PointerEvent&, Gfx::Point) {
    return false;
}
void ZoomPanSurface::OnContentPointerMove(const PointerEvent&, Gfx::Point) {}
void ZoomPanSurface::OnContentPointerUp(const PointerEvent&, Gfx::Point) {}

// --- layout and drawing ----------------------------------------------------------------------------

void ZoomPanSurface::Layout() {
    if (m_fitPending && Bounds().Width() > 1 && Bounds().Height() > 1) {
        m_fitPending = false;
        FitToView(m_fitPadding);
    }
    // The children lay out their own children; where they sit is theirs (or the user's drags).
    UiElement::Layout();
}

void ZoomPanSurface::OnDraw(Gfx::Canvas& canvas) {
    canvas.DrawRect(Bounds(), Gfx::Paint(Theme().Colors.AppBackground, false));
}

Gfx::Matrix ZoomPanSurface::ContentMatrix(const Gfx::Matrix& device, const Gfx::Rect& viewport,
                                          Gfx::Point pan) const {
    return Gfx::Matrix::Concat(
        device, Gfx::Matrix::Concat(Gfx::Matrix::MakeTranslate(viewport.Left, viewport.Top),
                                    Gfx::Matrix::Concat(Gfx::Matrix::MakeScale(m_zoom, m_zoom),
                                                        Gfx::Matrix::MakeTranslate(-pan.X, -pan.Y))));
}

bool ZoomPanSurface::PanToWholePixels(const Gfx::Matrix& device, const Gfx::Rect& viewport, Gfx::Matrix& content,
                                      double keptX, double keptY) {
    // The offset moves against the pan: the pan that puts it on the wanted pixel is found from the
    // exact one and then stepped a float at a time, since the offset is worked out in floats.
    const double perPan = double(content.ScaleX);
    if (!(perPan > 0)) return false;
    const auto settle = [&](float pan, float offset, double kept, bool across) -> std::optional<float> {
        const double nearest = std::round(double(offset) - kept);
        if (double(offset) == kept + nearest) return pan;
        const auto offsetAt = [&](float p) {
            const auto m = ContentMatrix(device, viewport, across ? Gfx::Point{p, m_pan.Y} : Gfx::Point{m_pan.X, p});
            return double(across ? m.TransX : m.TransY);
        };
        const auto reach = [&](double wanted) -> std::optional<float> {
            float p = float(double(pan) + (double(offset) - wanted) / perPan);
            for (int i = 0; i < 16 && std::isfinite(p); ++i) {
                const double at = offsetAt(p);
                if (at == wanted) return p;
                p = std::nextafter(p, at > wanted ? std::numeric_limits<float>::infinity()
                                                  : -std::numeric_limits<float>::infinity());
            }
            return std::nullopt;
        };
        // Floats step more coarsely through some pans than through the offsets they give, and then miss
        // some whole moves: the next nearest then serves, less than a device pixel from the one asked
        // for, rather than drawing the whole picture again.
        if (auto p = reach(kept + nearest)) return p;
        const double next = double(offset) - kept > nearest ? nearest + 1 : nearest - 1;
        return reach(kept + next);
    };
    const auto x = settle(m_pan.X, content.TransX, keptX, true);
    const auto y = settle(m_pan.Y, content.TransY, keptY, false);
    if (!x || !y) return false;
    // Less than a device pixel from where it was asked for, and the pan says so, so that the
    // content lands where a fresh drawing at this pan puts it.
    SetPan({*x, *y});
    content = ContentMatrix(device, viewport, m_pan);
    return double(content.TransX) - keptX == std::round(double(content.TransX) - keptX) &&
           double(content.TransY) - keptY == std::round(double(content.TransY) - keptY);
}

void ZoomPanSurface::DrawPicture(Gfx::Canvas& canvas, const Gfx::Matrix& device, const Gfx::Matrix& content) {
    canvas.SetMatrix(device);
    OnDraw(canvas);
    canvas.ClipRect(Viewport());
    canvas.SetMatrix(content);
    if (m_showGrid) DrawGrid(canvas);
    DrawContent(canvas);
}

bool ZoomPanSurface::DrawKept(Gfx::Canvas& canvas, const Gfx::Matrix& device, const Gfx::Rect& viewport,
                              Gfx::Matrix& content, const std::optional<uint64_t>& look) {
    const auto forget = [this] {
        m_kept.reset();
        return false;
    };
    if (!look) return forget();
    // The viewport must cover whole device pixels and the fill must hide what lies below it, so that
    // the picture put in its place is what drawing there gives.
    const float scale = device.ScaleX;
    const double left = device.TransX + double(scale) * viewport.Left, top = device.TransY + double(scale) * viewport.Top;
    const double width = double(scale) * viewport.Width(), height = double(scale) * viewport.Height();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    if (device.SkewX != 0 || device.SkewY != 0 || content.SkewX != 0 || content.SkewY != 0 || !(scale > 0) ||
        device.ScaleY != scale || !whole(left) || !whole(top) || !whole(width) || !whole(height) || width < 1 ||
        height < 1 || width * height > 64e6 || !(std::abs(content.TransX) < 1e6 && std::abs(content.TransY) < 1e6) ||
        Theme().Colors.AppBackground.Alpha() != 255)
        return forget();
    if (!m_kept) m_kept = std::make_unique<KeptPicture>();
    auto& k = *m_kept;
    const int l = int(std::round(left)), t = int(std::round(top)), w = int(std::round(width)),
              h = int(std::round(height));
    const bool same = k.HasLook && k.Look == *look && k.Left == l && k.Top == t && k.Width == w && k.Height == h &&
                      k.Scale == content.ScaleX;
    if (!same) {
        // What is drawn changed with this frame: drawn afresh, and kept from the next frame that draws the
        // same, so that a frame that changes something each time (a zoom, a drag) pays for no picture.
        k.Image.reset();
        k.HasLook = true;
        k.Look = *look;
        k.Left = l, k.Top = t, k.Width = w, k.Height = h;
        k.Scale = content.ScaleX;
        return false;
    }
    // The kept picture can be moved only by whole device pixels: a pan a fraction away from that is
    // settled on a whole move less than a pixel away, which is then the pan.
    const bool near = k.Image && std::abs(double(content.TransX) - k.OffsetX) < w &&
                      std::abs(double(content.TransY) - k.OffsetY) < h;
    const bool moved = near && PanToWholePixels(device, viewport, content, k.OffsetX, k.OffsetY);
    // On the picture, the content's offset less the viewport's corner, which must come out exact for the
    // picture to hold what drawing in place gives.
    const auto onPicture = [&](const Gfx::Matrix& m) {
        return Gfx::Matrix::Concat(Gfx::Matrix::MakeTranslate(float(-l), float(-t)), m);
    };
    const auto picture = onPicture(content);
    if (double(picture.TransX) != double(content.TransX) - l || double(picture.TransY) != double(content.TransY) - t)
        return forget();
    const double dx = double(content.TransX) - k.OffsetX, dy = double(content.TransY) - k.OffsetY;
    if (!k.Image || dx != 0 || dy != 0) {
        auto& c = k.SpareSurface(w, h).GetCanvas();
        const int saved = c.Save();
        if (moved) {
            Gfx::Paint copy;
            copy.BlendMode = Gfx::BlendMode::Src;
            c.ResetMatrix();
            c.DrawImage(*k.Image, float(dx), float(dy), {}, &copy);
            // The strips the move uncovers: a column at the side it came from, a row above or below. Each
            // reaches into what was kept by a grid line's half width and its smoothing, which the old
            // picture's edge lacks where the line lay just beyond it.
            const float overlap = std::ceil(scale) + 1;
            const float fx = float(dx), fy = float(dy);
            const float columnLeft = fx > 0 ? 0 : float(w) + fx - overlap,
                        columnRight = fx > 0 ? fx + overlap : float(w);
            const float rowTop = fy > 0 ? 0 : float(h) + fy - overlap,
                        rowBottom = fy > 0 ? fy + overlap : float(h);
            Gfx::Rect strips[2];
            if (fx != 0) strips[0] = Gfx::Rect::FromLTRB(columnLeft, 0, columnRight, float(h));
            if (fy != 0) strips[1] = Gfx::Rect::FromLTRB(0, rowTop, float(w), rowBottom);
            for (const auto& strip : strips) {
                if (strip.IsEmpty()) continue;
                const int inner = c.Save();
                c.ResetMatrix();
                c.ClipRect(strip);
                DrawPicture(c, onPicture(device), picture);
                c.RestoreToCount(inner);
            }
        } else {
            DrawPicture(c, onPicture(device), picture);
        }
        c.RestoreToCount(saved);
        k.KeepSpare();
        k.OffsetX = content.TransX;
        k.OffsetY = content.TransY;
    }
    Gfx::Paint copy;
    copy.BlendMode = Gfx::BlendMode::Src;
    canvas.ResetMatrix();
    canvas.DrawImage(*k.Image, float(l), float(t), {}, &copy);
    return true;
}

void ZoomPanSurface::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (EmptyBothWays(b) || !IsVisible()) return;
    const int saved = canvas.Save();
    canvas.ClipRect(b);
    const auto viewport = Viewport();
    const auto device = canvas.TotalMatrix();
    const auto look = ContentLook();
        auto content = ContentMatrix(device, viewport, m_pan);
    if (!DrawKept(canvas, device, viewport, content, look)) DrawPicture(canvas, device, content);
    canvas.SetMatrix(device);
    canvas.ClipRect(viewport);
    canvas.SetMatrix(content);
    DrawContentOverlay(canvas);
    canvas.RestoreToCount(saved);

    if (m_dragMode == DragMode::Marquee) {
        const auto accent = Theme().Colors.Accent;
        const auto a = ToScreen(m_marqueeStart);
        const auto c = ToScreen(m_marqueeEnd);
        const Gfx::Rect r{std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
        canvas.DrawRect(r, Gfx::Paint(accent.WithAlpha(MarqueeFillAlpha), true));
        canvas.DrawRect(r, Gfx::Paint::MakeStroke(accent, 1, true));
    }
}

void ZoomPanSurface::DrawHostedChildren(Gfx::Canvas& canvas) {
    ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
}

void ZoomPanSurface::DrawGrid(Gfx::Canvas& canvas) {
    if (m_gridSpacing < 4) return;
    const auto viewport = Viewport();
    const auto topLeft = ToContent({viewport.Left, viewport.Top});
    const auto bottomRight = ToContent({viewport.Right, viewport.Bottom});
    const auto border = Theme().Colors.Border;

    const float steps[] = {m_gridSpacing, m_gridSpacing * MajorGridEvery};
    const uint8_t alphas[] = {MinorGridAlpha, MajorGridAlpha};
    for (int pass = 0; pass < 2; ++pass) {
        const float step = steps[pass];
        if (step * m_zoom < MinGridLineGap) continue;
        const auto paint = Gfx::Paint::MakeStroke(border.WithAlpha(alphas[pass]), 1 / m_zoom, false);
        // Counted by index rather than by adding the step, so that far from the origin (where
        // adding a small step to a large float changes nothing) the walk still ends; the count is
        // bounded by the viewport, since the lines are at least MinGridLineGap screen pixels apart.
        const double firstX = std::floor(topLeft.X / step);
        for (double i = firstX; i * step < bottomRight.X; i += 1) {
            const float x = static_cast<float>(i * step);
            canvas.DrawLine(x, topLeft.Y, x, bottomRight.Y, paint);
        }
        const double firstY = std::floor(topLeft.Y / step);
        for (double i = firstY; i * step < bottomRight.Y; i += 1) {
            const float y = static_cast<float>(i * step);
            canvas.DrawLine(topLeft.X, y, bottomRight.X, y, paint);
        }
    }
}

// --- hit testing -----------------------------------------------------------------------------------

std::shared_ptr<UiElement> ZoomPanSurface::FindElementAt(Gfx::Point point) {
    // The children are content: the surface takes their input and hands it on mapped.
    return HitTest(point) ? shared_from_this() : nullptr;
}

std::shared_ptr<UiElement> ZoomPanSurface::FindFocusableAt(Gfx::Point point) {
    return IsEffectivelyEnabled() && HitTest(point) ? shared_from_this() : nullptr;
}

// --- pointer -----------------------------------------------------------------------------------------

void ZoomPanSurface::OnPointerDown(const PointerEvent& e) {
    const Gfx::Point point{e.X, e.Y};
    m_pressPoint = point;
    m_lastPointer = point;
    m_hasLastPointer = true;
    m_pressButton = e.Button;
    m_pressModifiers = e.Modifiers;
    m_dragMode = DragMode::None;
    m_panMoved = false;

    if (e.Button != 2) {
        const auto content = ToContent(point);
        if (OnContentPointerDown(e, content)) return;
        if (vt::HasFlag(e.Modifiers, KeyModifiers::Shift) ||
            vt::HasFlag(e.Modifiers, KeyModifiers::Control)) {
            m_dragMode = DragMode::Marquee;
            m_marqueeStart = content;
            m_marqueeEnd = content;
            return;
        }
        if (e.Button == 1) return;
    }
    m_dragMode = DragMode::Pan;
    m_panAtPress = m_pan;
}

void ZoomPanSurface::OnPointerMove(const PointerEvent& e) {
    const Gfx::Point point{e.X, e.Y};
    m_lastPointer = point;
    m_hasLastPointer = true;
    switch (m_dragMode) {
    case DragMode::Pan: {
        const auto d = point - m_pressPoint;
        if (std::abs(d.X) + std::abs(d.Y) > PanThreshold) m_panMoved = true;
        SetPan({m_panAtPress.X - d.X / m_zoom, m_panAtPress.Y - d.Y / m_zoom});
        break;
    }
    case DragMode::Marquee:
        m_marqueeEnd = ToContent(point);
        break;
    case DragMode::None:
        if (IsPressed()) OnContentPointerMove(e, ToContent(point));
        break;
    }
}

void ZoomPanSurface::OnPointerUp(const PointerEvent& e) {
    const auto mode = m_dragMode;
    m_dragMode = DragMode::None;
    switch (mode) {
    case DragMode::Pan:
        // A press on empty space that never became a drag is a click there.
        if (!m_panMoved) ClearSelection();
        break;
    case DragMode::Marquee: {
        const Gfx::Rect r{
            std::min(m_marqueeStart.X, m_marqueeEnd.X), std::min(m_marqueeStart.Y, m_marqueeEnd.Y),
            std::max(m_marqueeStart.X, m_marqueeEnd.X), std::max(m_marqueeStart.Y, m_marqueeEnd.Y)};
        if (r.Width() + r.Height() < MinMarqueeExtent) {
            ClearSelection();
        } else {
            OnMarqueeCommitted(r);
        }
        break;
    }
    case DragMode::None:
        OnContentPointerUp(e, ToContent({e.X, e.Y}));
        break;
    }
}

bool ZoomPanSurface::OnScroll(float dy, float dx, KeyModifiers modifiers) {
    const bool shift = vt::HasFlag(modifiers, KeyModifiers::Shift);
    const bool stepped =
        vt::HasFlag(modifiers, KeyModifiers::Control) || vt::HasFlag(modifiers, KeyModifiers::Super);
    if (!shift || stepped) {
        if (dy != 0 || dx == 0) {
            const float factor = stepped ? (dy >= 0 ? m_zoomStep : 1 / m_zoomStep) : 1 + 0.1f * dy;
            const auto viewport = Viewport();
            const Gfx::Point anchor =
                m_hasLastPointer ? m_lastPointer : Gfx::Point{viewport.CenterX(), viewport.CenterY()};
            ZoomAbout(anchor, m_zoom * factor);
        } else {
            PanHorizontally(dx);
        }
    } else {
        PanHorizontally(dx != 0 ? dx : dy);
    }
    return true;
}

void ZoomPanSurface::PanHorizontally(float amount) {
    SetPan({m_pan.X - amount * WheelPanStep / m_zoom, m_pan.Y});
}

} // namespace Vantrel

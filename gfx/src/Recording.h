#pragma once

// A frame recorded by a canvas for drawing in bands: every call as it was made (paints, paths and glyph
// runs copied, images held by a reference to their pixels), each drawing call with the device
// rectangle it can touch, so a band skips what lies outside it. The recording canvas keeps the
// transform and clip state itself, so whoever draws sees the same answers as when drawing directly.

#include "Gfx/Canvas.h"

#include <cairo.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel::Gfx {

// A counted reference to a Cairo surface (an image's pixels kept alive until the bands have drawn).
class SurfaceRef {
public:
    explicit SurfaceRef(cairo_surface_t* surface) : m_surface(cairo_surface_reference(surface)) {}
    SurfaceRef(const SurfaceRef& other) : m_surface(cairo_surface_reference(other.m_surface)) {}
    SurfaceRef(SurfaceRef&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}
    SurfaceRef& operator=(SurfaceRef other) noexcept {
        std::swap(m_surface, other.m_surface);
        return *this;
    }
    ~SurfaceRef() {
        if (m_surface) cairo_surface_destroy(m_surface);
    }
    cairo_surface_t* Get() const { return m_surface; }

private:
    cairo_surface_t* m_surface;
};

struct Recording {
    struct Save {};
    struct SaveLayer {
        std::optional<Rect> Bounds;
        std::uint8_t Alpha;
    };
    struct Restore {};
    struct Translate {
        float Dx, Dy;
    };
    struct Scale {
        float Sx, Sy;
    };
    struct Concat {
        Matrix M;
    };
    struct SetMatrix {
        Matrix M;
    };
    struct ResetMatrix {};
    struct ClipRect {
        Rect R;
        bool Antialias;
    };
    struct ClipRoundRect {
        RoundRect R;
        bool Antialias;
    };
    struct ClipPath {
        Path P;
        bool Antialias;
    };
    struct Clear {
        Color C;
    };
    struct DrawColor {
        Color C;
        BlendMode Mode;
    };
    struct DrawPaint {
        Paint P;
    };
    struct DrawRect {
        Rect R;
        Paint P;
    };
    struct DrawRoundRect {
        RoundRect R;
        Paint P;
    };
    struct DrawOval {
        Rect R;
        Paint P;
    };
    struct DrawCircle {
        float Cx, Cy, Radius;
        Paint P;
    };
    struct DrawLine {
        float X0, Y0, X1, Y1;
        Paint P;
    };
    struct DrawPath {
        Path Shape;
        Paint P;
    };
    struct DrawPoints {
        PointMode Mode;
        std::vector<Point> Points;
        Paint P;
    };
    // The image level was chosen while recording (with the transform of the call).
    struct DrawImage {
        SurfaceRef Level;
        double Factor;
        Rect Src, Dst;
        SamplingOptions Sampling;
        std::optional<Paint> P;
    };
    struct DrawGlyphRun {
        GlyphRun Run;
        float X, Y;
        Paint P;
    };

    using Command =
        std::variant<Save, SaveLayer, Restore, Translate, Scale, Concat, SetMatrix, ResetMatrix, ClipRect,
                     ClipRoundRect, ClipPath, Clear, DrawColor, DrawPaint, DrawRect, DrawRoundRect, DrawOval,
                     DrawCircle, DrawLine, DrawPath, DrawPoints, DrawImage, DrawGlyphRun>;

    struct Entry {
        Command Call;
        // Device pixels the call can change; null for state changes and for calls that cover the clip.
        std::optional<Rect> Touches;
        // On a save whose restore is recorded: the index of that restore, and the device pixels every
        // drawing call between them can change (none when one covers the clip). A band that none of
        // them meets passes over the whole block, its state changes included.
        std::size_t BlockEnd = 0;
        std::optional<Rect> BlockTouches;
    };

    std::vector<Entry> Entries;

    // Keeps an entry, noting what it draws in the blocks still open.
    void Add(Command&& call, std::optional<Rect> touches);
    // Empties the recording (the blocks still open are forgotten with it).
    void Empty();

private:
    struct Open {
        std::size_t Index;
        std::optional<Rect> Touches;
        bool Whole = false;
    };
    std::vector<Open> m_open;
};

// Draws the recording on a canvas whose clip is the band (in device pixels), skipping drawing calls
// outside it.
void Replay(const Recording& recording, Canvas& canvas, const Rect& band);

} // namespace Vantrel::Gfx

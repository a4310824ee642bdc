#pragma once

// The one drawing interface of the toolkit: a transform and clip stack over a surface, and drawing
// calls for shapes, paths, images and glyph runs. A canvas belongs to one thread at a time.

#include "Gfx/Color.h"
#include "Gfx/Font.h"
#include "Gfx/GlyphRun.h"
#include "Gfx/Image.h"
#include "Gfx/Matrix.h"
#include "Gfx/Paint.h"
#include "Gfx/Path.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/RoundRect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace Vantrel::Gfx {

class Surface;

enum class FilterMode { Nearest, Linear };
// Linear picks the mipmap level nearest to the scale and filters it linearly; None filters the full
// image however much it shrinks.
enum class MipmapMode { None, Nearest, Linear };

struct SamplingOptions {
    FilterMode Filter = FilterMode::Nearest;
    MipmapMode Mipmap = MipmapMode::None;

    static constexpr SamplingOptions Linear() { return {FilterMode::Linear, MipmapMode::None}; }
    static constexpr SamplingOptions LinearMipmapLinear() { return {FilterMode::Linear, MipmapMode::Linear}; }
};

enum class TextAlign { Left, Center, Right };
enum class PointMode { Points, Lines, Polygon };
enum class ClipOp { Intersect };

class Canvas {
public:
    explicit Canvas(Surface& surface);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Save returns the count before saving; the count starts at 1. Restore below 1 does nothing.
    int Save();
    // Saves, then draws everything until the matching Restore into a layer that is composited with
    // the given opacity (0..255). bounds, when given, limits the layer (in local coordinates).
    int SaveLayerAlpha(const std::optional<Rect>& bounds, std::uint8_t alpha);
    void Restore();
    void RestoreToCount(int count);
    int SaveCount() const { return m_saveCount; }

    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    // Degrees, clockwise on screen.
    void Rotate(float degrees);
    void Rotate(float degrees, float px, float py);
    void Concat(const Matrix& matrix);
    void SetMatrix(const Matrix& matrix);
    void ResetMatrix();
    Matrix TotalMatrix() const;

    // Clips intersect the current clip.
    void ClipRect(const Rect& rect, bool antialias = false);
    void ClipRoundRect(const RoundRect& rrect, bool antialias = true);
    void ClipPath(const Path& path, bool antialias = true);
    // The clip in local coordinates (outset to whole device pixels); empty when nothing can be drawn.
    Rect LocalClipBounds() const;
    // The clip in device pixels.
    Rect DeviceClipBounds() const;
    // True when a rectangle in local coordinates certainly draws nothing under the clip.
    bool QuickReject(const Rect& rect) const;

    // Replaces every pixel inside the clip with the colour.
    void Clear(Color color);
    // Paints the whole clip with the colour (blended).
    void DrawColor(Color color, BlendMode mode = BlendMode::SrcOver);
    void DrawPaint(const Paint& paint);

    void DrawRect(const Rect& rect, const Paint& paint);
    void DrawRoundRect(const RoundRect& rrect, const Paint& paint);
    void DrawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint);
    void DrawOval(const Rect& oval, const Paint& paint);
    void DrawCircle(float cx, float cy, float radius, const Paint& paint);
    // The arc of the oval from startDegrees sweeping sweepDegrees; with useCenter a pie wedge.
    void DrawArc(const Rect& oval, float startDegrees, float sweepDegrees, bool useCenter,
                 const Paint& paint);
    void DrawLine(float x0, float y0, float x1, float y1, const Paint& paint);
    void DrawPath(const Path& path, const Paint& paint);
    // Points: a dot per point (a square, or a circle with round caps) of the stroke width; Lines:
    // segments between pairs; Polygon: one open polyline.
    void DrawPoints(PointMode mode, std::span<const Point> points, const Paint& paint);

    void DrawImage(const Image& image, float x, float y, const SamplingOptions& sampling = {},
                   const Paint* paint = nullptr);
    // The src part of the image (in image pixels) into dst.
    void DrawImageRect(const Image& image, const Rect& src, const Rect& dst,
                       const SamplingOptions& sampling = {}, const Paint* paint = nullptr);
    void DrawImageRect(const Image& image, const Rect& dst, const SamplingOptions& sampling = {},
                       const Paint* paint = nullptr);

    // The run with its origin at (x, y) on the baseline. Glyphs are filled with the paint's colour or
    // shader; a stroke style or a blur outlines or blurs the glyph shapes.
    void DrawGlyphRun(const GlyphRun& run, float x, float y, const Paint& paint);
    // One line of simple text with the font; x is the start, middle or end by align.
    void DrawSimpleText(std::string_view utf8, float x, float y, const Font& font, const Paint& paint,
                        TextAlign align = TextAlign::Left);

    // Calls draw(*this) and rasterises what it draws in horizontal bands of the clip's rows side by side
    // on the thread pool: the calls are recorded on this thread, then each band replays those that reach
    // into it, so the pixels are the same as drawing directly. On a canvas that already draws in bands
    // (its surface's), inside a layer, or under a clip that is not whole-pixel rectangles, draw() simply
    // draws. bands = 0 picks the number from the cores and the clip's height (as Surface::DrawInBands);
    // 1 draws directly. draw() must restore everything it saves (else a vt::InvalidOperationException,
    // the canvas restored). Returns the number of bands drawn in.
    int DrawInBands(const std::function<void(Canvas&)>& draw, int bands = 0);

    // How many blurred masks drawing has made so far, on every thread: a blurred shape drawn again
    // where it was comes from a kept mask, and what keeps shapes' pictures from frame to frame is
    // checked by this count staying put over a frame drawn again.
    static std::uint64_t BlurredMasksMade();
    // The bytes of the blurred masks kept for shapes drawn again, on every thread.
    static std::size_t BlurredMaskBytesKept();

    struct Impl;
    // A canvas over a target the drawing layer made itself (a band of a surface).
    explicit Canvas(std::unique_ptr<Impl> impl);
    Impl& GetImpl() const { return *m_impl; }

private:
    int m_saveCount = 1;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Gfx

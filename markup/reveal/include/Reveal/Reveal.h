#pragma once

// The entrance of a form: a pen traces the outline of its content, then each divider line and each
// large block; a short pause later the content comes in, by a fade or through a wipe of small cells.
// All times are seconds of reveal time; coordinates are logical pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Toolkit/Core/ColorTokens.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Paint.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/UiElement.h"
#include "vt/enum.h"

namespace Vantrel::Reveal {

VT_DEFINE_ENUM(WipeStyle, int32_t, "Vantrel.Reveal.WipeStyle",
               (Fade, Hard, Gradient, Pixelate, Columns, Scatter))

VT_DEFINE_ENUM(WipeDirection, int32_t, "Vantrel.Reveal.WipeDirection",
               (LeftToRight, RightToLeft, TopToBottom, BottomToTop, InToOut, OutToIn, RandomInOut,
                RandomStraight, Random))

using Segment = std::pair<Gfx::Point, Gfx::Point>;

struct WipeStrip {
    Gfx::Rect Rect;
    float Alpha = 1;
    float Block = 1;
    friend bool operator==(const WipeStrip&, const WipeStrip&) = default;
    std::string ToString() const;
};

struct RevealStroke {
    float Width = 1;
    float CornerRadius = 0;
    std::optional<Gfx::Color> Color; // none: the theme's Border token

    // Anti-aliased round-capped stroke; the colour's alpha replaced by opacity (0..1).
    Gfx::Paint& Configure(Gfx::Paint& paint, float opacity, const ColorTokens& colors) const;
};

class RevealGates final {
public:
    RevealGates() = delete;
    static float StaggeredEnd(float start, int count, float stagger, float each);
};

class PenTrace final {
public:
    PenTrace() = delete;
    static std::vector<Segment> TraceFrame(const Gfx::Rect& rect, float progress, float cornerRadius);
    static std::vector<Segment> TraceLine(Gfx::Point a, Gfx::Point b, float progress);
    static float PenLength(const Gfx::Rect& rect, float radius);
    static std::vector<Gfx::Point> Corner(float cx, float cy, float radius, float fromDegrees,
                                          float toDegrees);
    static float Distance(Gfx::Point a, Gfx::Point b);
};

class ContentWipe final {
public:
    ContentWipe() = delete;
    static constexpr int Columns = 48;
    static constexpr int Rows = 20;
    static std::vector<WipeStrip> Strips(const Gfx::Rect& bounds, float progress, WipeStyle style,
                                         WipeDirection direction, int32_t seed);
    static WipeDirection Resolve(WipeDirection direction, int32_t seed);
    static bool TwoDimensional(WipeDirection direction);
    static float Order(WipeDirection direction, const Gfx::Rect& bounds, const Gfx::Rect& cell, int column,
                       int row, int32_t seed);
    static float Hash(int column, int row, int32_t seed);
};

// Draws an image of content through the wipe. Pixelated cells are drawn through one scratch surface
// that the painter keeps and reuses, so a frame allocates no surface per cell.
class WipePainter {
public:
    // content: the content rendered at `scale` device pixels per logical pixel, its pixel (0, 0) at the
    // top-left corner of bounds.
    void Paint(Gfx::Canvas& canvas, const Gfx::Image& content, const Gfx::Rect& bounds, float progress,
               WipeStyle style, float scale, WipeDirection direction, int32_t seed);
    // How many scratch surfaces were made over the painter's life (for checks).
    int SurfacesMade() const { return m_surfacesMade; }

private:
    std::unique_ptr<Gfx::Surface> m_scratch;
    int m_surfacesMade = 0;
};

class FormReveal : public UiElement {
public:
    FormReveal();

    void Begin(const Gfx::Rect& frame, std::span<const Segment> dividers, std::span<const Gfx::Rect> blocks);
    bool Reaim(const Gfx::Rect& frame, std::span<const Segment> dividers, std::span<const Gfx::Rect> blocks);
    void Update(float seconds) override;
    void OnDraw(Gfx::Canvas& canvas) override;

    float WindowDone() const;
    float DividersDone() const;
    float BlocksDone() const;
    float Duration() const;
    float WindowProgress() const;
    float DividerProgress(int index) const;
    float BlockProgress(int index) const;
    float ContentOpacity() const;
    float LineOpacity() const;
    float ChromeOpacity() const;

    bool IsRunning() const { return m_running; }
    float Elapsed() const { return m_t; }
    const Gfx::Rect& Frame() const { return m_frame; }
    const std::vector<Segment>& Dividers() const { return m_dividers; }
    const std::vector<Gfx::Rect>& Blocks() const { return m_blocks; }
    RevealStroke& Stroke() { return m_stroke; }
    float SpeedFactor() const { return m_speed; }
    void SetSpeedFactor(float value) { m_speed = value; }

private:
    std::vector<Segment> m_dividers;
    std::vector<Gfx::Rect> m_blocks;
    RevealStroke m_stroke;
    float m_speed = 1;
    float m_t = 0;
    bool m_running = false;
    Gfx::Rect m_frame{};
};

} // namespace Vantrel::Reveal

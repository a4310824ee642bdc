/*
 * Plays a form's entrance from a single clock. FormReveal keeps the geometry handed to Begin,
 * moves m_t forward in Update and derives each stage's progress from it: outline, dividers,
 * blocks, a pause, then content. Each stage begins where the one before it ends, so the gate
 * methods build on one another, and OnDraw turns the progresses into pen strokes through PenTrace.
 * The wipe stands apart from that clock: ContentWipe works out from a progress and a seed which
 * cells show, and WipePainter draws them from an image of the content.
 */
#include "Reveal/Reveal.h"

#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Vantrel::Reveal {

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// These times are measured on m_t, which Update has already multiplied by the speed factor; at
// factor 2 the outline takes 0.9 real seconds.
constexpr float OutlineSeconds = 1.8f;
constexpr float Gap = 0.25f;
constexpr float DividerStagger = 0.22f;
constexpr float DividerSeconds = 0.9f;
constexpr float BlockStagger = 0.2f;
constexpr float BlockSeconds = 1.1f;
constexpr float ContentPause = 0.45f;
// ContentOpacity multiplies by 0.5, the inverse of this value, so the two have to change together.
constexpr float ContentSeconds = 2.0f;

// Written as a negated test so that a NaN width or height also counts as empty.
bool IsEmpty(const Gfx::Rect& rect) {
    return !(rect.Width() > 0 && rect.Height() > 0);
}

Gfx::Rect Normalised(const Gfx::Rect& frame) {
    return IsEmpty(frame) ? Gfx::Rect{} : frame;
}

// Truncates rather than rounds: 0.5 gives 127, and an opacity below 1/255 gives 0.
uint8_t AlphaByte(float opacity) {
    return static_cast<uint8_t>(static_cast<int>(Clamp01(opacity) * 255));
}

// Spends a length along a polyline: whole legs while the budget lasts, then a part of the next.
// With legs of 10 and 20 and a budget of 15, the first is drawn whole, the second is cut at 5/20 =
// 0.25, and the budget falls below zero, which ends the loop.
void Walk(const std::vector<Gfx::Point>& points, float budget, std::vector<Segment>& out) {
    for (size_t i = 0; i + 1 < points.size() && budget > 0; ++i) {
        const auto a = points[i];
        const auto b = points[i + 1];
        const float distance = PenTrace::Distance(a, b);
        // Repeated points have no length to divide by; a square corner produces one.
        if (distance <= 0) continue;
        const float cut = std::min(1.0f, budget / distance);
        out.push_back({a, {a.X + (b.X - a.X) * cut, a.Y + (b.Y - a.Y) * cut}});
        budget -= distance;
    }
}

} // namespace

std::string WipeStrip::ToString() const {
    return "WipeStrip { Rect = {" + std::to_string(Rect.Left) + ", " + std::to_string(Rect.Top) + ", " +
           std::to_string(Rect.Right) + ", " + std::to_string(Rect.Bottom) +
           "}, Alpha = " + std::to_string(Alpha) + ", Block = " + std::to_string(Block) + " }";
}

Gfx::Paint& RevealStroke::Configure(Gfx::Paint& paint, float opacity, const ColorTokens& colors) const {
    paint.IsAntialias = true;
    paint.Style = Gfx::PaintStyle::Stroke;
    paint.StrokeWidth = Width;
    paint.StrokeCap = Gfx::StrokeCap::Round;
    paint.Color = Color.value_or(colors.Border).WithAlpha(AlphaByte(opacity));
    return paint;
}

// The last of count items starts count - 1 staggers after the first, then runs its own time. Three
// items at 0.22 apart and 0.9 each end 1.34 after start.
float RevealGates::StaggeredEnd(float start, int count, float stagger, float each) {
    return count > 0 ? start + stagger * static_cast<float>(count - 1) + each : start;
}

float PenTrace::Distance(Gfx::Point a, Gfx::Point b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// The path of one pen, a quarter of the outline: half a side, a quarter circle, half the top or
// bottom. A 100 by 60 frame with radius 10 gives 20 + 15.71 + 40 = 75.71.
float PenTrace::PenLength(const Gfx::Rect& rect, float radius) {
    return (rect.Height() * 0.5f - radius) + radius * std::numbers::pi_v<float> * 0.5f +
           (rect.Width() * 0.5f - radius);
}

// Eight points along the arc, ending on toDegrees. The one at fromDegrees is left out because the
// caller's straight side already ends there. A zero radius gives no points, hence a square corner.
std::vector<Gfx::Point> PenTrace::Corner(float cx, float cy, float radius, float fromDegrees,
                                         float toDegrees) {
    std::vector<Gfx::Point> points;
    if (radius <= 0) return points;
    points.reserve(8);
    for (int i = 0; i < 8; ++i) {
        const float degrees = fromDegrees + static_cast<float>(i + 1) * 0.125f * (toDegrees - fromDegrees);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        points.push_back({cx + radius * std::cos(radians), cy + radius * std::sin(radians)});
    }
    return points;
}

// Four pens start together, two at the middle of the left side and two at the middle of the right,
// and meet at the middle of the top and bottom.
std::vector<Segment> PenTrace::TraceFrame(const Gfx::Rect& rect, float progress, float cornerRadius) {
    std::vector<Segment> segments;
    // Each pen has at most 11 points, so 10 segments, and there are four pens.
    segments.reserve(40);
    if (rect.Width() <= 0 || rect.Height() <= 0 || progress <= 0) return segments;
    // A radius over half the shorter side would make a straight part of PenLength negative.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(rect.Width(), rect.Height()) * 0.5f);
    // The chords from Corner are a little shorter than the true arc, so at progress 1 the budget
    // covers the whole path.
    const float budget = PenLength(rect, r) * Clamp01(progress);
    const float midX = rect.CenterX();
    const float midY = rect.CenterY();
    auto pen = [&](float x, float cornerY, float endY, float cx, float cy, float from, float to) {
        std::vector<Gfx::Point> points{{x, midY}, {x, cornerY}};
        for (const auto& p : Corner(cx, cy, r, from, to))
            points.push_back(p);
        points.push_back({midX, endY});
        Walk(points, budget, segments);
    };
    // Y grows downwards, so 180 degrees points left and 270 points up; the right-hand pens sweep
    // from 0 to -90 or 90.
    pen(rect.Left, rect.Top + r, rect.Top, rect.Left + r, rect.Top + r, 180, 270);
    pen(rect.Left, rect.Bottom - r, rect.Bottom, rect.Left + r, rect.Bottom - r, 180, 90);
    pen(rect.Right, rect.Top + r, rect.Top, rect.Right - r, rect.Top + r, 0, -90);
    pen(rect.Right, rect.Bottom - r, rect.Bottom, rect.Right - r, rect.Bottom - r, 0, 90);
    return segments;
}

// Draws from both ends towards the middle, hence the halved progress. From 0 to 100 at progress
// 0.5, the strokes are 0 to 25 and 100 to 75.
std::vector<Segment> PenTrace::TraceLine(Gfx::Point a, Gfx::Point b, float progress) {
    if ((a.X == b.X && a.Y == b.Y) || progress <= 0) return {};
    const float h = Clamp01(progress) * 0.5f;
    return {{a, {a.X + (b.X - a.X) * h, a.Y + (b.Y - a.Y) * h}},
            {b, {b.X + (a.X - b.X) * h, b.Y + (a.Y - b.Y) * h}}};
}

// Depends on nothing but its arguments, so a cell keeps its value from frame to frame while the
// seed stays the same. The arithmetic is unsigned because it is meant to wrap.
float ContentWipe::Hash(int column, int row, int32_t seed) {
    uint32_t h = static_cast<uint32_t>(column) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 1540483477u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, so the result lies in [0, 1) and never reaches 1.
    return static_cast<float>(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Fixes a random choice of direction for the whole wipe, so each frame must pass the same seed.
// Random passes through unchanged, as Order draws it per cell.
WipeDirection ContentWipe::Resolve(WipeDirection direction, int32_t seed) {
    if (direction == WipeDirection::RandomInOut)
        return Hash(0, 0, seed) < 0.5f ? WipeDirection::InToOut : WipeDirection::OutToIn;
    // Needs the four straight directions to hold the values 0 to 3. A hash of 0.6 gives 2.4, so 2,
    // TopToBottom.
    if (direction == WipeDirection::RandomStraight)
        return static_cast<WipeDirection>(
            static_cast<int>(std::floor(std::fmod(Hash(1, 0, seed) * 4.0f, 4.0f))));
    return direction;
}

// Expects a direction already put through Resolve. The others order cells by x alone, so one row
// of full-height cells is enough.
bool ContentWipe::TwoDimensional(WipeDirection direction) {
    switch (direction) {
    case WipeDirection::TopToBottom:
    case WipeDirection::BottomToTop:
    case WipeDirection::InToOut:
    case WipeDirection::OutToIn:
    case WipeDirection::Random:
        return true;
    default:
        return false;
    }
}

// When a cell's turn comes, from 0 for the first to 1 for the last, measured at its centre.
// Callers resolve the direction first; an unresolved one is treated as left to right.
float ContentWipe::Order(WipeDirection direction, const Gfx::Rect& bounds, const Gfx::Rect& cell, int column,
                         int row, int32_t seed) {
    const float x = bounds.Width() > 0 ? (cell.CenterX() - bounds.Left) / bounds.Width() : 0;
    const float y = bounds.Height() > 0 ? (cell.CenterY() - bounds.Top) / bounds.Height() : 0;
    const float dy = 2 * (y - 0.5f);
    const float dx = 2 * (x - 0.5f);
    // A corner lies the square root of 2 from the centre in these units, so dividing by it puts
    // the corners at 1.
    const float r = Clamp01(std::sqrt(dy * dy + dx * dx) / 1.4142135f);
    switch (direction) {
    case WipeDirection::LeftToRight:
        return x;
    case WipeDirection::RightToLeft:
        return 1 - x;
    case WipeDirection::TopToBottom:
        return y;
    case WipeDirection::BottomToTop:
        return 1 - y;
    case WipeDirection::InToOut:
        return r;
    case WipeDirection::OutToIn:
        return 1 - r;
    case WipeDirection::Random:
        return Hash(column, row, seed);
    default:
        return x;
    }
}

// Returns just the cells that show at this progress. Both ends skip the grid: nothing at 0, and
// one opaque strip over the bounds at 1, whatever the style.
std::vector<WipeStrip> ContentWipe::Strips(const Gfx::Rect& bounds, float progress, WipeStyle style,
                                           WipeDirection direction, int32_t seed) {
    std::vector<WipeStrip> strips;
    if (IsEmpty(bounds)) return strips;
    progress = Clamp01(progress);
    if (progress >= 1) return {{bounds, 1, 1}};
    if (progress <= 0) return strips;
    // Eases out: half the progress already gives an alpha of 0.75.
    if (style == WipeStyle::Fade) return {{bounds, 1 - (1 - progress) * (1 - progress), 1}};
    const auto resolved = Resolve(direction, seed);
    const int rows = TwoDimensional(resolved) || style == WipeStyle::Scatter ? Rows : 1;
    const float cellWidth = bounds.Width() / Columns;
    const float cellHeight = bounds.Height() / static_cast<float>(rows);
    strips.reserve(static_cast<size_t>(Columns * rows));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < Columns; ++j) {
            const float left = bounds.Left + static_cast<float>(j) * cellWidth;
            const float top = bounds.Top + static_cast<float>(i) * cellHeight;
            const Gfx::Rect cell{left, top, left + cellWidth, top + cellHeight};
            const float o = Order(resolved, bounds, cell, j, i, seed);
            // The share of the progress that one cell takes to arrive. A cell starts at (1 - u) *
            // o and ends u later, so the last still finishes at 1: with o = 0.5 it runs from 0.39
            // to 0.61.
            float u = 0.22f;
            // Scatter varies that share per cell, from 0.066 up to 0.374. The shifted seed keeps
            // it from repeating the hash that orders a Random wipe.
            if (style == WipeStyle::Scatter) u = ((2 * Hash(j, i, seed + 977) - 1) * 0.7f + 1) * 0.22f;
            const float p = u <= 0 ? 1 : Clamp01((progress - (1 - u) * o) / u);
            if (p <= 0) continue;
            const float e = 1 - (1 - p) * (1 - p);
            switch (style) {
            case WipeStyle::Gradient:
            case WipeStyle::Scatter:
                strips.push_back({cell, e, 1});
                break;
            case WipeStyle::Pixelate:
                // Blocks shrink from nearly 14 logical pixels to 1: halfway through a cell e is
                // 0.75 and the block 3.5.
                strips.push_back({cell, 1, std::max(1.0f, 14 * (1 - e))});
                break;
            // Hard and Columns land here: a cell shows whole as soon as its turn begins.
            default:
                strips.push_back({cell, 1, 1});
                break;
            }
        }
    }
    return strips;
}

void WipePainter::Paint(Gfx::Canvas& canvas, const Gfx::Image& content, const Gfx::Rect& bounds,
                        float progress, WipeStyle style, float scale, WipeDirection direction, int32_t seed) {
    for (const auto& strip : ContentWipe::Strips(bounds, progress, style, direction, seed)) {
        // Strips are placed in logical pixels and the image starts at the corner of bounds. With
        // bounds at 20 and scale 2, a strip at 30 reads from image pixel 20.
        const Gfx::Rect source{(strip.Rect.Left - bounds.Left) * scale, (strip.Rect.Top - bounds.Top) * scale,
                               (strip.Rect.Right - bounds.Left) * scale,
                               (strip.Rect.Bottom - bounds.Top) * scale};
        Gfx::Paint paint(Gfx::Colors::White, false);
        if (strip.Alpha < 1) paint.Color = Gfx::Color(0x00FFFFFFu).WithAlpha(AlphaByte(strip.Alpha));
        if (strip.Block <= 1) {
            canvas.DrawImageRect(content, source, strip.Rect, Gfx::SamplingOptions::Linear(), &paint);
            continue;
        }
        const int w = std::max(1, static_cast<int>(std::ceil(strip.Rect.Width() / strip.Block)));
        const int h = std::max(1, static_cast<int>(std::ceil(strip.Rect.Height() / strip.Block)));
        // One scratch surface serves every cell: it is made once at a whole cell's size (a pixelated cell
        // never needs more) and each cell uses its top-left corner.
        if (!m_scratch || m_scratch->Width() < w || m_scratch->Height() < h) {
            // Taking the present size into the maximum means that growing one side never shrinks
            // the other.
            const int sw = std::max(
                {w, static_cast<int>(std::ceil(strip.Rect.Width())), m_scratch ? m_scratch->Width() : 0});
            const int sh = std::max(
                {h, static_cast<int>(std::ceil(strip.Rect.Height())), m_scratch ? m_scratch->Height() : 0});
            m_scratch = Gfx::Surface::MakeRaster(sw, sh);
            if (m_scratch) ++m_surfacesMade;
        }
        // With no scratch surface the cell is drawn unpixelated instead of being left out.
        if (!m_scratch) {
            canvas.DrawImageRect(content, source, strip.Rect, Gfx::SamplingOptions::Linear(), &paint);
            continue;
        }
        auto& scratch = m_scratch->GetCanvas();
        // Clears what the previous cell left, which would otherwise show through transparent
        // content.
        scratch.Clear(Gfx::Colors::Transparent);
        const Gfx::Rect small{0, 0, static_cast<float>(w), static_cast<float>(h)};
        scratch.DrawImageRect(content, source, small, Gfx::SamplingOptions::Linear());
        const auto snapshot = m_scratch->Snapshot();
        // The cell was shrunk to w by h pixels above; nearest sampling enlarges each into a flat
        // block.
        canvas.DrawImageRect(*snapshot, small, strip.Rect,
                             Gfx::SamplingOptions{Gfx::FilterMode::Nearest, Gfx::MipmapMode::None}, &paint);
    }
}

FormReveal::FormReveal() = default;

// Restarts the clock with copies of the geometry. Zero-length dividers and empty blocks are
// dropped so that they take no turn in the stagger. With nothing left to trace it does not run,
// and ContentOpacity is 1 at once.
void FormReveal::Begin(const Gfx::Rect& frame, std::span<const Segment> dividers,
                       std::span<const Gfx::Rect> blocks) {
    m_frame = Normalised(frame);
    m_dividers.clear();
    for (const auto& segment : dividers)
        if (!(segment.first.X == segment.second.X && segment.first.Y == segment.second.Y))
            m_dividers.push_back(segment);
    m_blocks.clear();
    for (const auto& block : blocks)
        if (!IsEmpty(block)) m_blocks.push_back(block);
    m_t = 0;
    m_running = !IsEmpty(m_frame) || !m_dividers.empty() || !m_blocks.empty();
}

// Moves the geometry while keeping the elapsed time, as after a layout change. Timing goes by
// index and count, so the counts must match the lists Begin kept; otherwise it returns false and
// changes nothing.
bool FormReveal::Reaim(const Gfx::Rect& frame, std::span<const Segment> dividers,
                       std::span<const Gfx::Rect> blocks) {
    if (dividers.size() != m_dividers.size() || blocks.size() != m_blocks.size()) return false;
    m_frame = Normalised(frame);
    m_dividers.assign(dividers.begin(), dividers.end());
    m_blocks.assign(blocks.begin(), blocks.end());
    return true;
}

void FormReveal::Update(float seconds) {
    UiElement::Update(seconds);
    if (!m_running) return;
    m_t += seconds * m_speed;
    // Stopping exactly on Duration lets LineOpacity reach its end.
    if (m_t >= Duration()) {
        m_t = Duration();
        m_running = false;
    }
    // The frame loop sleeps when nothing asks; a playing reveal asks for its next frame.
    if (m_running) RequestFrame();
}

float FormReveal::WindowDone() const {
    return IsEmpty(m_frame) ? 0 : OutlineSeconds;
}

// An empty stage passes on the previous end without adding a gap.
float FormReveal::DividersDone() const {
    return m_dividers.empty()
               ? WindowDone()
               : RevealGates::StaggeredEnd(WindowDone() + Gap, static_cast<int>(m_dividers.size()),
                                           DividerStagger, DividerSeconds);
}

float FormReveal::BlocksDone() const {
    return m_blocks.empty()
               ? DividersDone()
               : RevealGates::StaggeredEnd(DividersDone() + Gap, static_cast<int>(m_blocks.size()),
                                           BlockStagger, BlockSeconds);
}

// With a frame, three dividers and two blocks: the outline ends at 1.8, dividers run from 2.05 to
// 3.39, blocks from 3.64 to 4.94, and content from 5.39 to 7.39.
float FormReveal::Duration() const {
    if (IsEmpty(m_frame) && m_dividers.empty() && m_blocks.empty()) return 0;
    return BlocksDone() + ContentPause + ContentSeconds;
}

float FormReveal::WindowProgress() const {
    return IsEmpty(m_frame) ? 1 : Clamp01(m_t / OutlineSeconds);
}

// With a frame, divider 2 starts at 1.8 + 0.25 + 0.44 = 2.49 and is half drawn at 2.94. An index
// out of range gives 0.
float FormReveal::DividerProgress(int index) const {
    if (index < 0 || index >= static_cast<int>(m_dividers.size())) return 0;
    return Clamp01((m_t - (WindowDone() + Gap + static_cast<float>(index) * DividerStagger)) /
                   DividerSeconds);
}

float FormReveal::BlockProgress(int index) const {
    if (index < 0 || index >= static_cast<int>(m_blocks.size())) return 0;
    return Clamp01((m_t - (DividersDone() + Gap + static_cast<float>(index) * BlockStagger)) / BlockSeconds);
}

float FormReveal::ContentOpacity() const {
    if (Duration() <= 0) return 1;
    const float d = Clamp01((m_t - (BlocksDone() + ContentPause)) * 0.5f);
    return 1 - (1 - d) * (1 - d);
}

// Switches from 0 to 1 at the moment the content starts to come in, with no fade.
float FormReveal::ChromeOpacity() const {
    return Duration() <= 0 || m_t >= BlocksDone() + ContentPause ? 1.0f : 0.0f;
}

// The lines stay until the content is fully in, then vanish. The sum must match Duration's, since
// m_t stops there.
float FormReveal::LineOpacity() const {
    return Duration() <= 0 || m_t >= BlocksDone() + ContentPause + ContentSeconds ? 0.0f : 1.0f;
}

void FormReveal::OnDraw(Gfx::Canvas& canvas) {
    if (IsEmpty(m_frame) && m_dividers.empty()) return;
    Gfx::Paint paint;
    m_stroke.Configure(paint, LineOpacity(), Theme().Colors);
    if (paint.Color.Alpha() == 0) return;
    auto draw = [&](const std::vector<Segment>& segments) {
        for (const auto& [a, b] : segments)
            canvas.DrawLine(a.X, a.Y, b.X, b.Y, paint);
    };
    draw(PenTrace::TraceFrame(m_frame, WindowProgress(), m_stroke.CornerRadius));
    for (int i = 0; i < static_cast<int>(m_dividers.size()); ++i)
        if (const float p = DividerProgress(i); p > 0)
            draw(PenTrace::TraceLine(m_dividers[i].first, m_dividers[i].second, p));
    for (int j = 0; j < static_cast<int>(m_blocks.size()); ++j)
        if (const float p = BlockProgress(j); p > 0)
            draw(PenTrace::TraceFrame(m_blocks[j], p, m_stroke.CornerRadius));
}

} // namespace Vantrel::Reveal

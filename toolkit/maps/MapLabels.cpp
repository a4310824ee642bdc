/*
 * Chooses which map labels can be shown without colliding and paints them, either as text over a
 * halo or from cached images. Place goes through the candidates by importance and skips those too
 * long for their line, too close to the same name or on top of a label already placed. Its results
 * point into the candidates vector, which must outlive them and stay unchanged until they are
 * drawn. Both ways of drawing turn an angled label about its own X and Y.
 */
#include "Toolkit/Maps/MapLabels.h"
#include "Toolkit/Maps/MapTone.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string_view>

namespace Vantrel::Maps {

namespace {

constexpr float CellSize = 64;
// Height of the text above its baseline, and the box's depth below it.
constexpr float Ascent = 11;
constexpr float Descent = 3.85f;
// A line label's box centre sits this far above the baseline.
constexpr float LineCentreLift = 3.3f;

// Strict comparisons: boxes that only share an edge do not overlap.
bool Overlaps(const Gfx::Rect& a, const Gfx::Rect& b) {
    return a.Right > b.Left && b.Right > a.Left && a.Bottom > b.Top && b.Bottom > a.Top;
}

// Placed boxes bucketed by the cells they cover.
class BoxGrid {
public:
    bool Hits(const Gfx::Rect& box, const std::vector<PlacedLabel>& placed) {
        // A placed box can sit in several cells, and the stamp ensures it is compared once per
        // query. Raising the number makes old marks stale without clearing m_seen, and since it is
        // at least 1 here, a fresh entry of 0 never looks visited.
        ++m_stamp;
        bool hit = false;
        ForCells(box, [&](int64_t key) {
            // ForCells has no early exit, so after a hit the remaining cells return at once.
            if (hit) return;
            const auto found = m_cells.find(key);
            if (found == m_cells.end()) return;
            for (const auto index : found->second) {
                if (m_seen.size() <= index) m_seen.resize(index + 1, 0);
                if (m_seen[index] == m_stamp) continue;
                m_seen[index] = m_stamp;
                if (Overlaps(box, placed[index].Box)) {
                    hit = true;
                    return;
                }
            }
        });
        return hit;
    }
    // The index must be the position the label takes in the placed vector, because Hits looks the
    // box up there.
    void Add(const Gfx::Rect& box, uint32_t index) {
        ForCells(box, [&](int64_t key) { m_cells[key].push_back(index); });
    }

private:
    template <class F> static void ForCells(const Gfx::Rect& box, F&& f) {
        // Clamped because converting a float outside the integer's range is undefined. floor gives
        // negative coordinates cells of their own: -10 falls in cell -1, where truncation would
        // put it in 0.
        const auto cell = [](float v) { return int64_t(std::floor(std::clamp(v, -1e7f, 1e7f) / CellSize)); };
        const int64_t x0 = cell(box.Left), x1 = cell(box.Right), y0 = cell(box.Top), y1 = cell(box.Bottom);
        // The key holds y in the upper 32 bits and x in the lower. The mask stops a negative x,
        // whose upper bits are all set, from disturbing y's half.
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                f((y << 32) ^ (x & 0xffffffff));
    }
    std::unordered_map<int64_t, std::vector<uint32_t>> m_cells;
    std::vector<uint32_t> m_seen;
    uint32_t m_stamp = 0;
};

} // namespace

std::vector<PlacedLabel> MapLabelPlacer::Place(const std::vector<PendingLabel>& candidates,
                                               const Measure& measure) {
    std::vector<PlacedLabel> placed;
    if (candidates.empty()) return placed;
    std::vector<uint32_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0u);
    // Selected labels come first, then higher layers, then longer runs, with the original order as
    // the last resort. Whoever comes earlier keeps the space. An infinite RunLength sorts ahead of
    // finite ones in the same layer.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto& x = candidates[a];
        const auto& y = candidates[b];
        if (x.Selected != y.Selected) return x.Selected;
        if (x.Layer != y.Layer) return x.Layer > y.Layer;
        if (x.RunLength != y.RunLength) return x.RunLength > y.RunLength;
        return a < b;
    });
    BoxGrid grid;
    // Placed labels by text, for the check against repeated road names.
    std::unordered_map<std::string_view, std::vector<uint32_t>> byText;
    for (const auto index : order) {
        const auto& c = candidates[index];
        const float w = measure(c.Text, c.Mono);
        // A line must offer 8 more than the text's width: text 60 wide needs a run of 68. An
        // infinite run never fails this.
        if (w + 8 > c.RunLength) continue;
        const float x0 = c.Centered ? c.X - w / 2 : c.X;
        auto box = Gfx::Rect::FromLTRB(x0 - 2, c.Y - Ascent, x0 + w + 2, c.Y + Descent);
        // A finite run marks a label that follows a line. Its box is the upright rectangle around
        // the turned text: for text 40 wide, 44 by 22 at 0 degrees and 22 by 44 at 90.
        if (std::isfinite(c.RunLength)) {
            const float cy = c.Y - LineCentreLift;
            const float h = w / 2 + 2;
            const double radians = c.Angle * std::numbers::pi / 180;
            const float cs = float(std::abs(std::cos(radians)));
            const float sn = float(std::abs(std::sin(radians)));
            box = Gfx::Rect::FromLTRB(c.X - h * cs - Ascent * sn, cy - h * sn - Ascent * cs,
                                      c.X + h * cs + Ascent * sn, cy + h * sn + Ascent * cs);
            // Only labels on lines are held back for repeating a nearby name; others may show the
            // same text side by side.
            bool repeated = false;
            if (const auto same = byText.find(c.Text); same != byText.end())
                for (const auto other : same->second) {
                    const auto& p = *placed[other].Candidate;
                    if (std::hypot(p.X - c.X, p.Y - cy) < RepeatDistance) {
                        repeated = true;
                        break;
                    }
                }
            if (repeated) continue;
        }
        if (grid.Hits(box, placed)) continue;
        // placed.size() is the index this label is about to get, so both lookups must be filled
        // before the push_back.
        grid.Add(box, uint32_t(placed.size()));
        byText[c.Text].push_back(uint32_t(placed.size()));
        placed.push_back({&c, x0, box});
    }
    return placed;
}

// The font is not part of the key, so one cache serves a single regular and a single mono font.
// Past the limit a table is emptied whole and refills as labels are measured again.
float LabelWidthCache::Width(const Gfx::Font& font, const std::string& text, bool mono) {
    auto& widths = m_widths[mono ? 1 : 0];
    if (const auto found = widths.find(text); found != widths.end()) return found->second;
    // Labels come from the features on screen; a bound keeps a long session from growing it forever.
    if (widths.size() > 20000) widths.clear();
    const float w = font.MeasureText(text);
    widths.emplace(text, w);
    return w;
}

// Returns the texts that were really drawn, in order of placement.
std::vector<std::string> MapLabelPlacer::Draw(Gfx::Canvas& canvas, const ThemeData& theme,
                                              const std::vector<PendingLabel>& candidates) {
    std::vector<std::string> texts;
    if (candidates.empty()) return texts;
    const auto regular = theme.Typography.Font(FontSize);
    const auto mono = theme.Typography.MonoFont(FontSize);
    const auto placed = Place(candidates, [&](const std::string& text, bool isMono) {
        return (isMono ? mono : regular).MeasureText(text);
    });
    DrawPlaced(canvas, theme, placed, regular, mono);
    texts.reserve(placed.size());
    for (const auto& p : placed)
        texts.push_back(p.Candidate->Text);
    return texts;
}

void MapLabelPlacer::DrawPlaced(Gfx::Canvas& canvas, const ThemeData& theme,
                                const std::vector<PlacedLabel>& placed, const Gfx::Font& regular,
                                const Gfx::Font& mono) {
    auto halo = Gfx::Paint::MakeStroke(MapTones::Resolve(MapTone::AppBackground, theme, 1), 3);
    halo.StrokeJoin = Gfx::StrokeJoin::Round;
    const auto muted = MapTones::Resolve(MapTone::TextMuted, theme, 1);
    const auto text = MapTones::Resolve(MapTone::Text, theme, 1);
    for (const auto& p : placed) {
        const auto& c = *p.Candidate;
        const auto& font = c.Mono ? mono : regular;
        const bool rotated = c.Angle != 0;
        if (rotated) {
            canvas.Save();
            canvas.Rotate(c.Angle, c.X, c.Y);
        }
        // The halo goes first so the fill covers its inner half. Of its width of 3, 1.5 shows
        // outside the letters.
        canvas.DrawSimpleText(c.Text, p.TextLeft, c.Y, font, halo);
        canvas.DrawSimpleText(c.Text, p.TextLeft, c.Y, font, Gfx::Paint(c.Muted ? muted : text, true));
        if (rotated) canvas.Restore();
    }
}

// The returned reference is good only until a later call clears the sprites, so Draw finishes with
// each one before it asks for the next.
const LabelSpriteCache::Sprite& LabelSpriteCache::Get(const ThemeData& theme, const Gfx::Font& font,
                                                      const std::string& text, bool mono, bool muted,
                                                      float density) {
    // Sprites have their colours and pixel size baked in, so a different theme object or density
    // makes all of them useless.
    if (m_theme != &theme || m_density != density) {
        for (auto& sprites : m_sprites)
            sprites.clear();
        m_theme = &theme;
        m_density = density;
    }
    // Four tables, because the same text looks different in each style: mono adds 1 and muted adds
    // 2, so muted mono text is in table 3.
    auto& sprites = m_sprites[(mono ? 1 : 0) + (muted ? 2 : 0)];
    if (const auto found = sprites.find(text); found != sprites.end()) return found->second;
    if (sprites.size() > 4000) sprites.clear();
    // Room for the halo (3 wide) around the text's ink.
    constexpr float pad = 3;
    const auto metrics = font.Metrics();
    const float width = font.MeasureText(text);
    const float height = metrics.Descent - metrics.Ascent;
    Sprite sprite;
    sprite.OriginX = pad;
    // Ascent is negative, so this is the baseline's distance from the image's top: an ascent of
    // -11 gives 3 + 11 = 14.
    sprite.OriginY = pad - metrics.Ascent;
    // Text 40 wide and 15 high at density 2 needs (40 + 6) * 2 = 92 by (15 + 6) * 2 = 42 pixels.
    // Rounding up keeps the edge of the halo from being cut off.
    const int pw = std::max(1, int(std::ceil((width + 2 * pad) * density)));
    const int ph = std::max(1, int(std::ceil((height + 2 * pad) * density)));
    auto surface = Gfx::Surface::MakeRaster(pw, ph, density);
    auto& canvas = surface->GetCanvas();
    canvas.Scale(density, density);
    auto halo = Gfx::Paint::MakeStroke(MapTones::Resolve(MapTone::AppBackground, theme, 1), 3);
    halo.StrokeJoin = Gfx::StrokeJoin::Round;
    canvas.DrawSimpleText(text, sprite.OriginX, sprite.OriginY, font, halo);
    const auto colour = MapTones::Resolve(muted ? MapTone::TextMuted : MapTone::Text, theme, 1);
    canvas.DrawSimpleText(text, sprite.OriginX, sprite.OriginY, font, Gfx::Paint(colour, true));
    sprite.Image = surface->Snapshot();
    return sprites.emplace(text, std::move(sprite)).first->second;
}

void LabelSpriteCache::Draw(Gfx::Canvas& canvas, const ThemeData& theme,
                            const std::vector<PlacedLabel>& placed, const Gfx::Font& regular,
                            const Gfx::Font& mono) {
    const auto device = canvas.TotalMatrix();
    // The length of the matrix's first column gives the scale even when the canvas is turned: at
    // scale 2 and 90 degrees ScaleX is 0 and SkewY is 2, which still yields 2. The floor of 0.25
    // keeps the divisions below away from zero.
    const float density = std::max(0.25f, std::hypot(device.ScaleX, device.SkewY));
    for (const auto& p : placed) {
        const auto& c = *p.Candidate;
        const auto& sprite = Get(theme, c.Mono ? mono : regular, c.Text, c.Mono, c.Muted, density);
        const float w = float(sprite.Image->Width()) / density;
        const float h = float(sprite.Image->Height()) / density;
        // Turned pixels no longer line up with the device's, so this branch samples linearly and
        // skips the rounding.
        if (c.Angle != 0) {
            canvas.Save();
            canvas.Rotate(c.Angle, c.X, c.Y);
            canvas.DrawImageRect(*sprite.Image,
                                 Gfx::Rect::FromXYWH(p.TextLeft - sprite.OriginX, c.Y - sprite.OriginY, w, h),
                                 Gfx::SamplingOptions::Linear());
            canvas.Restore();
        } else {
            // Whole device pixels keep the copied text as sharp as it was drawn.
            const float x = std::round((p.TextLeft - sprite.OriginX) * density) / density;
            const float y = std::round((c.Y - sprite.OriginY) * density) / density;
            canvas.DrawImageRect(*sprite.Image, Gfx::Rect::FromXYWH(x, y, w, h));
        }
    }
}

} // namespace Vantrel::Maps

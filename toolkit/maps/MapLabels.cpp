#include <Vantrel/Maps/MapLabels.h>
#include <Vantrel/Maps/MapTone.h>

#include <Vantrel/Theme.h>

#include <Vantrel/Gfx/Canvas.h>
#include <Vantrel/Gfx/Font.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Vantrel::Maps {

namespace {

constexpr float CellSize = 64;
// Height of the text above its baseline, and the box's depth below it.
constexpr float Ascent = 11;
constexpr float Descent = 3.85f;
// A line label's box centre sits this far above the baseline.
constexpr float LineCentreLift = 3.3f;

bool Overlaps(const Gfx::Rect& a, const Gfx::Rect& b) {
    return a.Right > b.Left && b.Right > a.Left && a.Bottom > b.Top && b.Bottom > a.Top;
}

// Placed boxes bucketed by the cells they cover.
class BoxGrid {
public:
    bool Hits(const Gfx::Rect& box, const std::vector<PlacedLabel>& placed) {
        ++m_stamp;
        bool hit = false;
        ForCells(box, [&](int64_t key) {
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
    void Add(const Gfx::Rect& box, uint32_t index) {
        ForCells(box, [&](int64_t key) { m_cells[key].push_back(index); });
    }

private:
    template <class F> static void ForCells(const Gfx::Rect& box, F&& f) {
        const auto cell = [](float v) { return int64_t(std::floor(std::clamp(v, -1e7f, 1e7f) / CellSize)); };
        const int64_t x0 = cell(box.Left), x1 = cell(box.Right), y0 = cell(box.Top), y1 = cell(box.Bottom);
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
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto& x = candidates[a];
        const auto& y = candidates[b];
        if (x.Selected != y.Selected) return x.Selected;
        if (x.Layer != y.Layer) return x.Layer > y.Layer;
        if (x.RunLength != y.RunLength) return x.RunLength > y.RunLength;
        return a < b;
    });
    BoxGrid grid;
    for (const auto index : order) {
        const auto& c = candidates[index];
        const float w = measure(c.Text, c.Mono);
        if (w + 8 > c.RunLength) continue;
        const float x0 = c.Centered ? c.X - w / 2 : c.X;
        auto box = Gfx::Rect::FromLTRB(x0 - 2, c.Y - Ascent, x0 + w + 2, c.Y + Descent);
        if (std::isfinite(c.RunLength)) {
            const float cy = c.Y - LineCentreLift;
            const float h = w / 2 + 2;
            const double radians = c.Angle * std::numbers::pi / 180;
            const float cs = float(std::abs(std::cos(radians)));
            const float sn = float(std::abs(std::sin(radians)));
            box = Gfx::Rect::FromLTRB(c.X - h * cs - Ascent * sn, cy - h * sn - Ascent * cs,
                                      c.X + h * cs + Ascent * sn, cy + h * sn + Ascent * cs);
            const bool repeated = std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) {
                return p.Candidate->Text == c.Text &&
                       std::hypot(p.Candidate->X - c.X, p.Candidate->Y - cy) < RepeatDistance;
            });
            if (repeated) continue;
        }
        if (grid.Hits(box, placed)) continue;
        grid.Add(box, uint32_t(placed.size()));
        placed.push_back({&c, x0, box});
    }
    return placed;
}

float LabelWidthCache::Width(const Gfx::Font& font, const std::string& text, bool mono) {
    auto& widths = m_widths[mono ? 1 : 0];
    if (const auto found = widths.find(text); found != widths.end()) return found->second;
    // Labels come from the features on screen; a bound keeps a long session from growing it forever.
    if (widths.size() > 20000) widths.clear();
    const float w = font.MeasureText(text);
    widths.emplace(text, w);
    return w;
}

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
        canvas.DrawSimpleText(c.Text, p.TextLeft, c.Y, font, halo);
        canvas.DrawSimpleText(c.Text, p.TextLeft, c.Y, font, Gfx::Paint(c.Muted ? muted : text, true));
        if (rotated) canvas.Restore();
    }
}

} // namespace Vantrel::Maps

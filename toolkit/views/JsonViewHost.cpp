/*
 * Draws the rows of JSON text with line numbers and fold triangles, and turns presses at the left
 * edge into fold toggles. A row is a position on screen and a line a position in the text; with
 * folding on, the view's visible list leads from row to line, otherwise the two are equal. Layout,
 * OnPointerDown and OnDraw share the same row height and top inset, so they have to change
 * together.
 */
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float RowFactor = 1.5f;
constexpr float TopInset = 8;
constexpr float TextGap = 10;
constexpr float GutterPadding = 14;
constexpr float FoldHitWidth = 12;

bool IsDark(Gfx::Color surface) {
    // The threshold is about half the greatest sum of 765: three channels of 32 add up to 96 and
    // count as dark.
    return int(surface.Red()) + surface.Green() + surface.Blue() < 384;
}

std::string_view TrimEnd(std::string_view s) {
    // Also removes the carriage return of a CRLF line, so that it does not count towards the width
    // measured for a collapsed line.
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\v' || s.back() == '\f'))
        s.remove_suffix(1);
    return s;
}

} // namespace

int32_t JsonView::TextHost::VisibleRowCount() const {
    return m_owner.ShowFolding() ? static_cast<int32_t>(m_owner.Visible().size()) : m_owner.LineCount();
}

std::vector<int32_t> JsonView::TextHost::RowMap() const {
    std::vector<int32_t> map(static_cast<size_t>(m_owner.LineCount()), -1);
    const auto& visible = m_owner.Visible();
    for (size_t row = 0; row < visible.size(); ++row)
        map[static_cast<size_t>(visible[row])] = static_cast<int32_t>(row);
    return map;
}

int32_t JsonView::TextHost::LineOf(int32_t offset) const {
    const auto& starts = m_tokens.LineStarts;
    const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return std::max(0, static_cast<int32_t>(it - starts.begin()) - 1);
}

void JsonView::TextHost::Layout() {
    const auto& b = Bounds();
    // The height covers all rows, not just those in view: 100 rows at font size 12 give 12 * 1.5 *
    // 100 + 16 = 1816.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right,
                                 b.Top + m_owner.FontSize() * RowFactor * float(VisibleRowCount()) +
                                     2 * TopInset));
    UiElement::Layout();
}

void JsonView::TextHost::OnPointerDown(const PointerEvent& e) {
    if (!m_owner.ShowFolding()) return;
    const auto& b = Bounds();
    if (e.X - b.Left > FoldHitWidth) return;
    const float rowHeight = m_owner.FontSize() * RowFactor;
    // At font size 12 a row is 18 high, so a press 40 below the top gives 32 / 18, which is row 1.
    // The visible list then turns the row into a line; ToggleFold ignores a line where no region
    // starts.
    const auto row = static_cast<int64_t>((e.Y - b.Top - TopInset) / rowHeight);
    const auto& visible = m_owner.Visible();
    if (row < 0 || row >= static_cast<int64_t>(visible.size())) return;
    m_owner.ToggleFold(visible[static_cast<size_t>(row)]);
}

void JsonView::TextHost::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const bool dark = IsDark(colors.Surface);
    const float fontSize = m_owner.FontSize();
    const auto font = theme.Typography.Configure(Gfx::Font(SharedTypeface(), fontSize));
    const auto& b = Bounds();
    const int32_t lineCount = m_owner.LineCount();
    // Sized for the highest line number, so the text does not shift sideways while scrolling.
    const float gutter = m_owner.ShowLineNumbers()
                             ? GlyphFallback::Measure(fmt::format("{}", lineCount), font) + GutterPadding
                             : 0;
    const float charWidth = font.MeasureText("0");
    const float rowHeight = fontSize * RowFactor;
    // Guards the divisions by the row height below.
    if (rowHeight <= 0) return;
    const float textLeft = b.Left + gutter + TextGap;
    const bool folding = m_owner.ShowFolding();
    const auto& visible = m_owner.Visible();
    const auto rows = folding ? static_cast<int64_t>(visible.size()) : int64_t(lineCount);

    // Only the rows that reach into the clip; a row's glyphs stay within a row height of it.
    const auto clip = canvas.LocalClipBounds();
    const float firstTop = b.Top + TopInset;
    // One spare row is added at each end. With rows 18 high, the first at 8 and a clip from 188 to
    // 368, rows 9 to 20 are drawn. Clamping before the cast keeps the indices within the rows when
    // the clip reaches past the text.
    const auto firstRow = static_cast<int64_t>(
        std::clamp(std::floor((clip.Top - firstTop) / rowHeight) - 1, 0.0f, float(rows)));
    const auto endRow = static_cast<int64_t>(
        std::clamp(std::ceil((clip.Bottom - firstTop) / rowHeight) + 1, 0.0f, float(rows)));

    const Gfx::Paint numberPaint(colors.TextMuted.WithAlpha(0x78), true);
    const Gfx::Paint mutedPaint(colors.TextMuted, true);
    const auto& tokens = m_tokens;
    const std::string_view text = m_text;
    for (int64_t r = firstRow; r < endRow; ++r) {
        const int32_t line = folding ? visible[static_cast<size_t>(r)] : static_cast<int32_t>(r);
        const float rowTop = firstTop + float(r) * rowHeight;
        const float baseline = rowTop + fontSize;
        if (m_owner.ShowLineNumbers())
            GlyphFallback::Draw(canvas, fmt::format("{}", line + 1), b.Left + gutter, baseline,
                                Gfx::TextAlign::Right, font, numberPaint);
        const FoldRegion* region =
            folding ? JsonFolding::RegionStartingAt(m_owner.FoldRegions(), line) : nullptr;
        const bool collapsed = region != nullptr && m_owner.CollapsedLines().contains(line);
        if (region != nullptr) {
            const float cx = b.Left + 5;
            const float cy = rowTop + fontSize * 0.55f;
            Gfx::Path triangle;
            if (collapsed)
                triangle.MoveTo(cx - 2.5f, cy - 4).LineTo(cx + 3.5f, cy).LineTo(cx - 2.5f, cy + 4).Close();
            else
                triangle.MoveTo(cx - 4, cy - 2.5f).LineTo(cx + 4, cy - 2.5f).LineTo(cx, cy + 3.5f).Close();
            canvas.DrawPath(triangle, Gfx::Paint(colors.TextMuted.WithAlpha(collapsed ? 0xDC : 0x8C), true));
        }
        const size_t lineIndex = static_cast<size_t>(line);
        const uint32_t lineByteStart = tokens.LineByteStarts[lineIndex];
        // The subtraction leaves out the newline; the last line has none and runs to the end of
        // the text.
        const uint32_t lineByteEnd = lineIndex + 1 < tokens.LineByteStarts.size()
                                         ? tokens.LineByteStarts[lineIndex + 1] - 1
                                         : static_cast<uint32_t>(text.size());
        if (collapsed) {
            // The line's own text is only measured here, to set the label behind it; its tokens
            // are still drawn by the loop below. The label gives the number of hidden lines and
            // the closing bracket.
            const auto own = TrimEnd(text.substr(lineByteStart, lineByteEnd - lineByteStart));
            const int32_t hidden = region->HiddenLines();
            const auto label =
                fmt::format(" \u22EF {} line{} \u22EF {}", hidden, hidden == 1 ? "" : "s", region->Close());
            GlyphFallback::Draw(canvas, label, textLeft + GlyphFallback::Measure(own, font), baseline,
                                Gfx::TextAlign::Left, font, mutedPaint);
        }
        // The tokens of this line, found by their start offsets.
        const int32_t lineStart = tokens.LineStarts[lineIndex];
        // Tokens lie in ascending order of Start, which this search needs. It compares UTF-16
        // units, while the end of the line is tested in bytes.
        auto it = std::lower_bound(tokens.Tokens.begin(), tokens.Tokens.end(), lineStart,
                                   [](const Token& t, int32_t start) { return t.Start < start; });
        for (; it != tokens.Tokens.end(); ++it) {
            const auto k = static_cast<size_t>(it - tokens.Tokens.begin());
            // lineByteEnd is the newline's own position, where no token starts, so a greater start
            // belongs to a later line.
            if (tokens.TokenByteStarts[k] > lineByteEnd) break;
            // Places each token on a grid of one cell per UTF-16 unit: at a cell width of 7, a
            // token 6 units into the line starts 42 from textLeft. A tab takes one cell.
            const float x = textLeft + float(it->Start - lineStart) * charWidth;
            // Only tokens starting beyond the right edge are skipped; one that starts left of the
            // clip may still reach into it.
            if (x >= clip.Right) continue;
            const auto color = m_owner.Resolve(it->Kind, dark).value_or(colors.TextMuted);
            GlyphFallback::Draw(
                canvas,
                text.substr(tokens.TokenByteStarts[k], tokens.TokenByteEnds[k] - tokens.TokenByteStarts[k]),
                x, baseline, Gfx::TextAlign::Left, font, Gfx::Paint(color, true));
        }
    }
}

} // namespace Vantrel

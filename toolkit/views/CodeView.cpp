/*
 * Shows coloured lines of code, wrapped to the width if asked, and sizes itself to their height.
 * Layout wraps through EnsureWrapped and then counts the rows; OnDraw paints the rows without
 * wrapping again, so it relies on a layout having run after the text, width or scale changed. The
 * setters store their value and spoil the cached width, which leaves the work to the next
 * EnsureWrapped.
 */
#include "Toolkit/Views/CodeView.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/encoding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float InsetBoth = 24;
constexpr float InsetVertical = 20;

// Plain, Comment, Keyword, Type, Method, String, Number, Identifier.
constexpr std::array<Gfx::Color, 8> LightPalette{0xFF1F1F1F, 0xFF008000, 0xFF0000FF, 0xFF267F99,
                                                 0xFF795E26, 0xFFA31515, 0xFF098658, 0xFF001080};
constexpr std::array<Gfx::Color, 8> DarkPalette{0xFFD4D4D4, 0xFF6A9955, 0xFF569CD6, 0xFF4EC9B0,
                                                0xFFDCDCAA, 0xFFCE9178, 0xFFB5CEA8, 0xFF9CDCFE};

} // namespace

CodeView::CodeView() : m_lines(std::make_shared<const CodeLines>()) {}

void CodeView::SetLines(CodeLines lines) {
    SetLines(std::make_shared<const CodeLines>(std::move(lines)));
}

void CodeView::SetLines(std::shared_ptr<const CodeLines> lines) {
    // A null list becomes an empty one, so the other methods can read m_lines without a null test.
    m_lines = lines ? std::move(lines) : std::make_shared<const CodeLines>();
    // No real width lies within half a unit of -1, so the next EnsureWrapped cannot take its early
    // return.
    m_cacheWidth = -1;
}

void CodeView::SetWrap(bool value) {
    m_wrap = value;
    m_cacheWidth = -1;
}

Gfx::Color CodeView::ColorOf(CodeKind kind, bool light) {
    // A kind beyond the palette gets the first colour instead of reading past the array.
    const auto index = static_cast<size_t>(kind);
    const auto& palette = light ? LightPalette : DarkPalette;
    return index < palette.size() ? palette[index] : palette[0];
}

const CodeLines& CodeView::DisplayRowsForTest() {
    EnsureWrapped(Bounds().Width());
    return Rows();
}

void CodeView::EnsureWrapped(float width) {
    const auto& typography = Theme().Typography;
    const float scale = typography.Scale;
    if (std::fabs(width - m_cacheWidth) < 0.5f && scale == m_cacheScale) return;
    m_cacheWidth = width;
    m_cacheScale = scale;
    // The cache fields are already set at this point, so an unwrapped or too narrow view also
    // returns early next time.
    if (!m_wrap || width <= InsetBoth) {
        m_wrapped.reset();
        return;
    }
    const auto font = typography.MonoFont(m_fontSize);
    const float available = width - InsetBoth;
    CodeLines rows;
    rows.reserve(m_lines->size());
    for (const auto& line : *m_lines) {
        CodeLine row;
        float pen = 0;
        auto finishRow = [&] {
            rows.push_back(std::move(row));
            row.clear();
            pen = 0;
        };
        for (const auto& span : line) {
            std::string_view text = span.Text;
            while (true) {
                const float w = GlyphFallback::Measure(text, font);
                size_t first = 0;
                if (!text.empty()) {
                    size_t next = 0;
                    vt::encoding::DecodeUtf8(text, next);
                    first = next;
                }
                // The rest of the span goes on this row if it fits, or if it is empty or a single
                // code point, which cannot be split. With 200 available and 8 per character, 30
                // characters measure 240: 25 fit and 5 go on to the next row.
                if (pen + w <= available || text.size() <= first) {
                    row.push_back({span.Kind, std::string(text)});
                    pen += w;
                    break;
                }
                size_t fits = font.BreakText(text, available - pen);
                // When nothing fits, a started row is closed and the same text tried again on a
                // fresh one. On a row that is already empty, one whole code point is taken
                // although it is too wide, since otherwise the loop would never advance.
                if (fits == 0) {
                    if (!row.empty()) {
                        finishRow();
                        continue;
                    }
                    fits = first;
                }
                row.push_back({span.Kind, std::string(text.substr(0, fits))});
                finishRow();
                text.remove_prefix(fits);
            }
        }
        // Runs for a line without spans too, so blank lines keep their row.
        finishRow();
    }
    m_wrapped = std::move(rows);
}

void CodeView::Layout() {
    const auto& b = Bounds();
    EnsureWrapped(b.Width());
    const float scale = Theme().Typography.Scale;
    // Empty text still takes one row: with a line height of 18 and a scale of 1 the view is 18 +
    // 20 = 38 high.
    const auto count = std::max<size_t>(Rows().size(), 1);
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right,
                                 b.Top + float(count) * m_lineHeight * scale + InsetVertical));
    UiElement::Layout();
}

void CodeView::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& rows = Rows();
    if (rows.empty()) return;
    const auto font = theme.Typography.MonoFont(m_fontSize);
    const auto metrics = font.Metrics();
    const float rowHeight = m_lineHeight * theme.Typography.Scale;
    if (rowHeight <= 0) return;
    const auto& b = Bounds();
    const float firstTop = b.Top + InsetTop;
    // Centres the text in its row. With a row of 20, an ascent of -12 and a descent of 4 the
    // offset is 10 + 4 = 14, so the glyphs span 2 to 18.
    const float baselineOffset = rowHeight / 2 - (metrics.Ascent + metrics.Descent) / 2;

    canvas.Save();
    canvas.ClipRect(b);
    // Only the rows that reach into the clip: the same pixels as drawing every row clipped.
    const auto clip = canvas.LocalClipBounds();
    // With rows of 20 starting at 10 and a clip from 55 to 100, the floor of 2.25 and the ceiling
    // of 4.5 give rows 2, 3 and 4. The clamp comes before the cast because a negative float has no
    // defined value as size_t.
    const auto firstRow = static_cast<size_t>(
        std::clamp(std::floor((clip.Top - firstTop) / rowHeight), 0.0f, static_cast<float>(rows.size())));
    const auto endRow = static_cast<size_t>(
        std::clamp(std::ceil((clip.Bottom - firstTop) / rowHeight), 0.0f, static_cast<float>(rows.size())));
    for (size_t r = firstRow; r < endRow; ++r) {
        const float baseline = firstTop + float(r) * rowHeight + baselineOffset;
        float pen = b.Left + InsetLeft;
        for (const auto& span : rows[r]) {
            // Spans run left to right, so nothing after this one can be visible. A span left of
            // the clip is not drawn, but its width must still move the pen.
            if (pen >= clip.Right) break;
            const Gfx::Paint paint(ColorOf(span.Kind, theme.IsLight), true);
            const float width = GlyphFallback::Measure(span.Text, font);
            if (pen + width > clip.Left)
                GlyphFallback::Draw(canvas, span.Text, pen, baseline, Gfx::TextAlign::Left, font, paint);
            pen += width;
        }
    }
    canvas.Restore();
}

} // namespace Vantrel

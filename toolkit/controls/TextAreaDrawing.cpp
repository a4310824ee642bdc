// How the text area draws itself: chrome, gutter, the rows in view with their highlights, selection,
// line numbers, guides, coloured text, whitespace marks and underlines, then the ruler and the caret.

#include "Toolkit/Controls/TextArea.h"

#include "controls/TextAreaLayout.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Gfx/Path.h"
#include "Gfx/RoundRect.h"

#include "vt/encoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

constexpr Gfx::Color BreakpointRed = 0xFFE51C2E;

int64_t EndOf(const TextSpan& span) {
    return int64_t(span.Start) + int64_t(span.Length);
}

// The part of a span inside [rowStart, rowEnd), row-local; false when it does not overlap or lies
// outside the text.
bool ClampToRow(const TextSpan& span, int32_t rowStart, int32_t rowEnd, int32_t textLength, int32_t& from,
                int32_t& to) {
    if (span.Length <= 0 || span.Start < 0 || span.Start >= textLength) return false;
    const int64_t end = std::min<int64_t>(EndOf(span), textLength);
    if (span.Start >= rowEnd || end <= rowStart) return false;
    from = std::max(span.Start, rowStart) - rowStart;
    to = static_cast<int32_t>(std::min<int64_t>(end, rowEnd)) - rowStart;
    return true;
}

// The layout of one row while it is drawn: its text, where it starts and the prefix widths.
struct RowPaint {
    std::u16string_view Text;
    int32_t Start = 0;
    int32_t End = 0;
    float X = 0;
    float Baseline = 0;
    bool EndsLine = true;
    const std::vector<float>* Widths = nullptr;

    float At(int32_t local) const {
        return X + (*Widths)[static_cast<size_t>(std::clamp(local, 0, static_cast<int32_t>(Text.size())))];
    }
};

void Emit(Gfx::Canvas& canvas, const RowPaint& row, int32_t a, int32_t b, Gfx::Color color,
          const Gfx::Font& font) {
    if (a >= b) return;
    const auto piece = row.Text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    canvas.DrawSimpleText(vt::encoding::Utf16ToUtf8(piece), row.At(a), row.Baseline, font,
                          Gfx::Paint(color, true));
}

// One row's text, coloured by the spans that touch it; where spans overlap, the earlier one wins.
void DrawLine(Gfx::Canvas& canvas, const RowPaint& row, Gfx::Color color, const Gfx::Font& font,
              const std::vector<TextSpan>& spans, const std::vector<int64_t>& furthestEnd,
              int32_t textLength) {
    const int32_t length = static_cast<int32_t>(row.Text.size());
    if (length == 0) return;
    auto first = std::upper_bound(furthestEnd.begin(), furthestEnd.end(), int64_t(row.Start));
    int32_t d = 0;
    for (size_t i = static_cast<size_t>(first - furthestEnd.begin()); i < spans.size(); ++i) {
        const auto& span = spans[i];
        if (span.Start >= row.End) break;
        int32_t g = 0, h = 0;
        if (!ClampToRow(span, row.Start, row.End, textLength, g, h)) continue;
        if (d < g) Emit(canvas, row, d, g, color, font);
        Emit(canvas, row, std::max(g, d), h, span.Color, font);
        d = std::max(d, h);
    }
    if (d < length) Emit(canvas, row, d, length, color, font);
}

// Wavy underlines of one row; an underline at the row's very end still shows a short wave.
void DrawUnderlines(Gfx::Canvas& canvas, const RowPaint& row, float y, const std::vector<TextSpan>& spans,
                    int32_t textLength, float fontSize) {
    const int32_t length = static_cast<int32_t>(row.Text.size());
    for (const auto& span : spans) {
        if (span.Length <= 0 || span.Start < 0 || span.Start > textLength) continue;
        if (span.Start > row.End || EndOf(span) <= row.Start) continue;
        // A span starting at a wrap point belongs to the next row; one at the end of a logical line
        // (a missing closer, say) is marked after the line's last character.
        if (span.Start == row.End && !row.EndsLine) continue;
        const int32_t g = std::min(std::max(span.Start - row.Start, 0), length);
        const int64_t localEnd = EndOf(span) - row.Start;
        const int32_t h = static_cast<int32_t>(
            std::min<int64_t>(std::clamp<int64_t>(localEnd, g + 1, std::max(g + 1, length)), length));
        const float x1 = row.At(g);
        float x2 = row.At(h);
        if (x1 >= x2) x2 = x1 + 0.6f * fontSize;
        Gfx::Path path;
        path.MoveTo(x1, y);
        bool up = true;
        for (float x = x1 + 2; x < x2 + 2; x += 2) {
            path.LineTo(std::min(x, x2), up ? y - 1.6f : y + 1.6f);
            up = !up;
        }
        canvas.DrawPath(path, Gfx::Paint::MakeStroke(span.Color, 1.2f, true));
    }
}

} // namespace

void TextArea::SetHighlighter(HighlighterFunction value) {
    m_highlighter = std::move(value);
    m_spans.reset();
}

const TextArea::SpanCache& TextArea::Spans() {
    if (m_spans) return *m_spans;
    m_spans = std::make_unique<SpanCache>();
    if (m_highlighter) {
        m_spans->Spans = m_highlighter(Text());
        std::stable_sort(m_spans->Spans.begin(), m_spans->Spans.end(),
                         [](const TextSpan& a, const TextSpan& b) { return a.Start < b.Start; });
        int64_t furthest = std::numeric_limits<int64_t>::min();
        m_spans->FurthestEnd.reserve(m_spans->Spans.size());
        for (const auto& span : m_spans->Spans) {
            furthest = std::max(furthest, EndOf(span));
            m_spans->FurthestEnd.push_back(furthest);
        }
    }
    return *m_spans;
}

void TextArea::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const std::u16string_view text = m_core.Text();
    const int32_t caret = m_core.Caret();
    const float radius = theme.CornerRadius.Popup;
    const bool enabled = IsEffectivelyEnabled();
    const bool dim = !enabled || m_dimmed;
    const bool focused = IsFocused();

    canvas.DrawRoundRect(b, radius, radius,
                         Gfx::Paint(dim ? colors.ControlDisabled : colors.AppBackground, true));
    const auto font = EditorFont();
    const float gutter = GutterWidth(font);
    const float textX = b.Left + Padding + gutter;
    if (m_showLineNumbers && gutter > 0) {
        canvas.Save();
        canvas.ClipRoundRect(Gfx::RoundRect(b, radius));
        canvas.DrawRect({b.Left, b.Top, textX - 8, b.Bottom}, Gfx::Paint(colors.Surface, false));
        canvas.Restore();
    }
    const auto border = dim           ? colors.BorderDisabled
                        : focused     ? colors.Accent
                        : IsHovered() ? colors.TextDisabled
                                      : colors.BorderStrong;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(border, focused ? 2.0f : 1.5f, true));

    const auto metrics = font.Metrics();
    const Gfx::Rect clip{b.Left + Padding, b.Top + Padding, b.Right - Padding, b.Bottom - Padding};
    if (text.empty() && !m_placeholder.empty() && (!focused || m_dimmed)) {
        canvas.Save();
        canvas.ClipRect(clip);
        canvas.DrawSimpleText(m_placeholder, textX, b.Top + Padding - metrics.Ascent, font,
                              Gfx::Paint(colors.TextMuted, true));
        canvas.Restore();
        return;
    }

    EnsureRows(font, b.Right - Padding - textX);
    const auto& rows = m_layout->Rows();
    const auto n = static_cast<int32_t>(rows.size());
    const float t = font.LineSpacing();
    const float v = b.Height() - 2 * Padding;
    const float u = static_cast<float>(m_layout->RowOf(caret)) * t;
    // The caret's row stays in view, also after a wheel scroll moved it out.
    if (u - m_scroll < 0)
        m_scroll = u;
    else if (u + t - m_scroll > v)
        m_scroll = u + t - v;
    m_scroll = std::clamp(m_scroll, 0.0f, std::max(0.0f, static_cast<float>(n) * t - v));

    canvas.Save();
    canvas.ClipRect(clip);
    if (m_scroll != 0) canvas.Translate(0, -m_scroll);
    const float contentTop = b.Top + Padding;

    if (m_highlightCurrentLine && focused && !m_core.HasSelection())
        canvas.DrawRect({b.Left + Padding, contentTop + u, b.Right - Padding, contentTop + u + t},
                        Gfx::Paint(colors.Selection.WithAlpha(40), false));

    const int32_t firstRow = std::max(0, static_cast<int32_t>(std::floor(m_scroll / t)));
    const int32_t lastRow = std::min(static_cast<int32_t>(std::floor((m_scroll + v) / t)) + 1, n - 1);
    const auto& spans = Spans();
    const int32_t textLength = static_cast<int32_t>(text.size());
    const int32_t selMin = SelectionStartIndex();
    const int32_t selMax = SelectionEndIndex();
    const auto ink = enabled ? colors.Text : colors.TextDisabled;
    const float spaceWidth = font.MeasureText(std::u16string_view(u" "));
    const float indentWidth = font.MeasureText(m_indentUnit.empty() ? std::u16string_view(u"    ")
                                                                    : std::u16string_view(m_indentUnit));
    std::vector<float> widths;

    for (int32_t j = firstRow; j <= lastRow; ++j) {
        const auto& row = rows[static_cast<size_t>(j)];
        const float top = contentTop + static_cast<float>(j) * t;
        const float bottom = top + t;
        RowPaint paint;
        paint.Text = text.substr(static_cast<size_t>(row.Start), static_cast<size_t>(row.End - row.Start));
        paint.Start = row.Start;
        paint.End = row.End;
        paint.X = textX;
        paint.EndsLine = row.End == LineEnd(row.Line);
        paint.Baseline = top - metrics.Ascent;
        TextAreaLayout::PrefixWidths(font, paint.Text, widths);
        paint.Widths = &widths;

        for (const auto& span : m_highlights) {
            int32_t from = 0, to = 0;
            if (ClampToRow(span, row.Start, row.End, textLength, from, to))
                canvas.DrawRect({paint.At(from), top, paint.At(to), bottom}, Gfx::Paint(span.Color, false));
        }
        if (focused && selMin != selMax && selMin <= row.End && row.Start < selMax) {
            float right = paint.At(std::min(row.End, selMax) - row.Start);
            // The selected line break shows as a short tab after the line.
            if (selMax > row.End && paint.EndsLine) right += 4;
            canvas.DrawRect({paint.At(std::max(selMin, row.Start) - row.Start), top, right, bottom},
                            Gfx::Paint(colors.Selection, false));
        }
        if (m_showLineNumbers && !row.IsContinuation) {
            canvas.DrawSimpleText(std::to_string(row.Line + 1), textX - 14, paint.Baseline, font,
                                  Gfx::Paint(colors.TextMuted, true), Gfx::TextAlign::Right);
            if (m_breakpointLines.contains(row.Line))
                canvas.DrawCircle(b.Left + 17, top + t / 2, 4, Gfx::Paint(BreakpointRed, true));
        }
        if (m_showIndentGuides && indentWidth > 0) {
            int32_t leading = 0;
            while (leading < static_cast<int32_t>(paint.Text.size()) &&
                   (paint.Text[static_cast<size_t>(leading)] == u' ' ||
                    paint.Text[static_cast<size_t>(leading)] == u'\t'))
                ++leading;
            const float limit = textX + widths[static_cast<size_t>(leading)] - 1;
            const auto guide = Gfx::Paint::MakeStroke(colors.Border.WithAlpha(90), 1, false);
            for (float x = textX + indentWidth; x < limit; x += indentWidth)
                canvas.DrawLine(x, top, x, bottom, guide);
        }
        DrawLine(canvas, paint, ink, font, spans.Spans, spans.FurthestEnd, textLength);
        if (m_renderWhitespace) {
            const Gfx::Paint dot(colors.TextMuted.WithAlpha(120), true);
            for (size_t i = 0; i < paint.Text.size(); ++i)
                if (paint.Text[i] == u' ')
                    canvas.DrawCircle(textX + widths[i] + spaceWidth / 2, top + t / 2, 1, dot);
        }
        if (!m_underlines.empty())
            DrawUnderlines(canvas, paint, bottom - 2, m_underlines, textLength, m_fontSize);
    }

    if (m_rulerColumn > 0) {
        const float x = textX + static_cast<float>(m_rulerColumn) * spaceWidth;
        canvas.DrawLine(x, contentTop, x, contentTop + static_cast<float>(n) * t,
                        Gfx::Paint::MakeStroke(colors.Border.WithAlpha(110), 1, false));
    }
    if (focused && !m_core.HasSelection() && m_core.CaretBlinkOn() && n > 0) {
        const auto& row = rows[static_cast<size_t>(m_layout->RowOf(caret))];
        const auto before =
            text.substr(static_cast<size_t>(row.Start), static_cast<size_t>(caret - row.Start));
        TextAreaLayout::PrefixWidths(font, before, widths);
        const float x = textX + widths.back();
        canvas.DrawLine(x, contentTop + u + 1, x, contentTop + u + t - 1,
                        Gfx::Paint::MakeStroke(colors.Text, 1.5f, true));
    }
    canvas.Restore();
}

} // namespace Vantrel

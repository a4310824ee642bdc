/*
 * Draws a text as small bars, one per line, with indent and length to scale. SetText measures the
 * lines once into m_bars, and OnDraw works from those alone, leaving out the lines in
 * m_hiddenLines.
 */
#include "Toolkit/Views/Minimap.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

void Minimap::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    Measure();
}

// Stores indent and trimmed length for each line: two spaces, "ab" and a trailing space give 2 and
// 2. Only spaces count as indent. A final newline adds an empty last line, which keeps indexes
// equal to line numbers.
void Minimap::Measure() {
    m_bars.clear();
    const std::string_view text = m_text;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const auto line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        const auto rest = vt::text::TrimEnd(line.substr(indent));
        m_bars.emplace_back(static_cast<int32_t>(indent), vt::text::Utf16Length(rest));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

std::vector<int32_t> Minimap::DrawnLines() const {
    std::vector<int32_t> lines;
    lines.reserve(m_bars.size());
    for (int32_t i = 0; i < static_cast<int32_t>(m_bars.size()); ++i)
        if (!m_hiddenLines || !m_hiddenLines->contains(i)) lines.push_back(i);
    return lines;
}

void Minimap::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (m_bars.empty() || b.Width() <= 0) return;
    const Gfx::Paint paint(Theme().Colors.TextMuted.WithAlpha(90), false);
    const float barHeight = std::max(m_lineHeight - 1, 1.0f);
    float pen = b.Top;
    for (size_t i = 0; i < m_bars.size(); ++i) {
        // A hidden line is skipped before pen moves, so the lines below close up; a blank line
        // draws nothing but still takes its height.
        if (m_hiddenLines && m_hiddenLines->contains(static_cast<int32_t>(i))) continue;
        if (pen >= b.Bottom) break;
        const auto [indent, length] = m_bars[i];
        if (length > 0) {
            const float x0 = b.Left + float(indent) * m_charWidth;
            const float x1 = std::min(b.Right, x0 + float(length) * m_charWidth);
            if (x1 > x0) canvas.DrawRect(Gfx::Rect::FromLTRB(x0, pen, x1, pen + barHeight), paint);
        }
        pen += m_lineHeight;
    }
}

} // namespace Vantrel

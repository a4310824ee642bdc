/*
 * Draws a muted summary on at most two lines and makes its grid row as tall as they need. Layout
 * wraps the text into m_lines and sets the row's height in the pane; OnDraw only paints those
 * lines, so it depends on a layout having run.
 */
#include "Markup/Entity/BladeSummary.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Markup {

BladeSummary::BladeSummary(std::shared_ptr<Grid> pane) {
    if (!pane) throw vt::ArgumentNullException("pane");
    m_pane = pane;
}

std::vector<std::string> BladeSummary::Wrap(std::string_view text, const Gfx::Font& font, float width) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    // Without a width nothing can be measured against it, so the text stays whole on one line.
    if (width <= 0) {
        lines.emplace_back(text);
        return lines;
    }
    std::string candidate(text);
    // Words are taken as long as the joined line fits; the rest becomes the second line. If "one
    // two" fits and "one two three" does not, the lines are "one two" and "three" with what
    // follows.
    if (GlyphFallback::Measure(text, font) > width) {
        const auto words = vt::text::Split(text, ' ');
        std::string first = words[0];
        size_t next = 1;
        while (next < words.size()) {
            std::string joined = first + " " + words[next];
            if (GlyphFallback::Measure(joined, font) > width) break;
            first = std::move(joined);
            ++next;
        }
        // Not reached by a text of a single word, which stays one line and is shortened by Fit.
        if (next < words.size()) {
            lines.push_back(std::move(first));
            std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(next), words.end());
            candidate = vt::text::Join(" ", rest);
        }
    }
    lines.push_back(TextElide::Fit(candidate, font, width).value_or(std::string()));
    return lines;
}

void BladeSummary::Layout() {
    const auto& typography = Theme().Typography;
    m_lines = Wrap(m_text, typography.Font(m_fontSize), Bounds().Width());
    // The pane is held weakly; once it is gone only the wrapping is done.
    if (auto pane = m_pane.lock()) {
        const int32_t row = GridRow();
        auto& rows = pane->Rows();
        if (row >= 0 && row < static_cast<int32_t>(rows.size())) {
            // An empty summary still keeps the height of one line.
            const float wanted = float(std::max<size_t>(1, m_lines.size())) * LineHeight;
            const GridLength length{wanted, GridUnitType::Pixel, 0, std::numeric_limits<float>::max()};
            // The row is written only when its length differs.
            if (!(rows[static_cast<size_t>(row)] == length)) rows[static_cast<size_t>(row)] = length;
        }
    }
    UiElement::Layout();
}

void BladeSummary::OnDraw(Gfx::Canvas& canvas) {
    if (m_lines.empty()) return;
    const auto& theme = Theme();
    const Gfx::Font font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    Gfx::Paint paint;
    paint.Color = theme.Colors.TextMuted;
    paint.IsAntialias = true;
    const auto& b = Bounds();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // Centres the glyphs in their line. With ascent -12 and descent 4 the baseline lies 4
        // below the line's middle.
        const float baseline = b.Top + (float(i) + 0.5f) * LineHeight - (metrics.Ascent + metrics.Descent) / 2;
        GlyphFallback::Draw(canvas, m_lines[i], b.Left, baseline, Gfx::TextAlign::Left, font, paint);
    }
}

} // namespace Vantrel::Markup

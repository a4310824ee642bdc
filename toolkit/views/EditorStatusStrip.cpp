/*
 * Draws a status line with the cursor position, indent, encoding and language from the left and
 * the problem count at the right. The right side is measured first, and segments are then drawn
 * until the next one would come too close to it, so a narrow strip drops its last segments whole.
 */
#include "Toolkit/Views/EditorStatusStrip.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <fmt/format.h>

namespace Vantrel {

namespace {

constexpr float EdgeInset = 14;
constexpr float SegmentGap = 22;
constexpr float ProblemGap = 20;
constexpr float IconOffset = 10;
constexpr float DotRadius = 3.5f;
constexpr float CrossHalf = 3.5f;

} // namespace

std::string EditorStatusStrip::ProblemText() const {
    // A negative count reads as none, matching the test that picks the colour and mark in OnDraw.
    if (m_problemCount <= 0) return "no problems";
    if (m_problemCount == 1) return "1 problem";
    return fmt::format("{} problems", m_problemCount);
}

std::vector<std::string> EditorStatusStrip::Segments() const {
    // The position comes first, so it is the last to be dropped when room is short.
    std::vector<std::string> segments{fmt::format("Ln {}, Col {}", m_line, m_column)};
    if (m_indentSpaces > 0) segments.push_back(fmt::format("Spaces: {}", m_indentSpaces));
    if (!m_encoding.empty()) segments.push_back(m_encoding);
    if (!m_language.empty()) segments.push_back(m_language);
    return segments;
}

void EditorStatusStrip::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(m_fontSize);
    const auto& b = Bounds();
    const float baseline = b.CenterY() + 0.35f * font.Size();
    const float anchor = b.Right - EdgeInset;
    const auto problems = ProblemText();
    const float problemWidth = GlyphFallback::Measure(problems, font);
    // With the right edge at 400 and a problem text 80 wide, the anchor is 386 and segments must
    // end by 286. The mark is centred at 296, inside the gap.
    const float limit = anchor - problemWidth - ProblemGap;

    const Gfx::Paint muted(colors.TextMuted, true);
    float pen = b.Left + EdgeInset;
    for (const auto& segment : Segments()) {
        const float width = GlyphFallback::Measure(segment, font);
        // Stopping, not skipping, keeps a shorter later segment from taking the place of a dropped
        // one.
        if (pen + width > limit) break;
        GlyphFallback::Draw(canvas, segment, pen, baseline, Gfx::TextAlign::Left, font, muted);
        pen += width + SegmentGap;
    }

    const bool pass = m_problemCount <= 0;
    const auto status = pass ? colors.StatusPassText : colors.StatusFail;
    GlyphFallback::Draw(canvas, problems, anchor, baseline, Gfx::TextAlign::Right, font,
                        Gfx::Paint(status, true));
    const float x = anchor - problemWidth - IconOffset;
    const float y = b.CenterY();
    if (pass) {
        canvas.DrawCircle(x, y, DotRadius, Gfx::Paint(status, true));
    } else {
        const auto stroke = Gfx::Paint::MakeStroke(status, 1.4f);
        canvas.DrawLine(x - CrossHalf, y - CrossHalf, x + CrossHalf, y + CrossHalf, stroke);
        canvas.DrawLine(x - CrossHalf, y + CrossHalf, x + CrossHalf, y - CrossHalf, stroke);
    }
}

} // namespace Vantrel

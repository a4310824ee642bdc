/*
 * Lays out and draws a message bar with a severity icon, a title, a message and an optional close
 * cross. Layout takes the bar's height from MeasuredHeight, which wraps the text with the same
 * WrapLines and TextWidth that the drawing uses, so measured and drawn lines agree. A wrapped line
 * records how much of it is title, so that the two parts can be measured and painted separately.
 * Closing sets the height to zero at the next layout and stops drawing and hit testing.
 */
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float GlyphLeft = 16;
constexpr float GlyphSize = 17;
constexpr float TextLeft = 45;
// Space between the title and the message on one line.
constexpr float TitleGap = 12;

// Dropping empty entries folds runs of spaces into one, since WrapLines joins the words with
// single spaces.
std::vector<std::string> Words(const std::string& text) {
    return vt::text::Split(text, ' ', vt::StringSplitOptions::RemoveEmptyEntries);
}

// Title lengths are counted in UTF-16 units, while the strings hold UTF-8: "é" is one unit but two
// bytes. Convert before cutting a string.
int32_t Units(std::string_view text) {
    return vt::text::Utf16Length(text);
}

} // namespace

InfoBar::SeverityPalette InfoBar::Palette(InfoBarSeverity severity, const ColorTokens& colors) {
    SeverityPalette palette;
    switch (severity) {
    case InfoBarSeverity::Success:
        palette = {0xFF22A55A, IconGlyph::Check, {}};
        break;
    case InfoBarSeverity::Warning:
        palette = {0xFFE0A800, IconGlyph::Warning, {}};
        break;
    case InfoBarSeverity::Error:
        palette = {0xFFD2354B, IconGlyph::Error, {}};
        break;
    default:
        // Info, and any value outside the enumeration, takes the theme's accent.
        palette = {colors.Accent, IconGlyph::Info, {}};
        break;
    }
    // Computed after the switch because it needs the accent chosen there: 14 percent of the way
    // from the surface colour to the accent.
    palette.Fill = Blend(colors.Surface, palette.Accent, 0.14f);
    return palette;
}

Gfx::Color InfoBar::Blend(Gfx::Color from, Gfx::Color to, float t) {
    return Animation::Lerp(from, to, t);
}

float InfoBar::TextWidth(float width) const {
    // The text runs from TextLeft to the close cross's zone (with its gap), or to the bar's inner edge:
    // the same room the drawing clips to, so a wrapped line is never cut at its end.
    const float rightRoom = m_isClosable ? GlyphLeft + GlyphSize + 6 + 6 : 16.0f;
    // For a width of 400, a closable bar leaves 400 - 45 - 45 = 310 and any other 400 - 45 - 16 =
    // 339. A very narrow bar gives 0, not a negative width.
    return std::max(0.0f, width - TextLeft - rightRoom);
}

// Starts 39 units from the right edge, 6 before the cross drawn by DrawClose; the text ends
// another 6 before that.
float InfoBar::CloseZoneLeft() const {
    return Bounds().Right - GlyphLeft - GlyphSize - 6;
}

float InfoBar::MeasuredHeight(float width) const {
    const auto font = Theme().Typography.Font(m_fontSize);
    const float lines = m_wrapMessage ? static_cast<float>(WrapLines(TextWidth(width), font).size()) : 1.0f;
    // The 22 is the 11 above the first line, where DrawWrapped starts, plus 11 below the last.
    // Three lines of 20 need 82 units.
    return std::max(MinHeight, lines * font.LineSpacing() + 22);
}

std::vector<InfoBar::WrappedLine> InfoBar::WrapLines(float maxWidth, const Gfx::Font& font) const {
    auto words = Words(m_title);
    // Title and message share one word list; an index below this count is a title word.
    const size_t titleWords = words.size();
    for (auto& word : Words(m_message))
        words.push_back(std::move(word));

    // With nothing to wrap or no room, one unwrapped line comes back, even for empty text, so
    // callers can count on at least one. A non-empty title takes precedence over the message here.
    if (words.empty() || maxWidth <= 0) {
        if (!m_title.empty()) return {{m_title, Units(m_title)}};
        return {{m_message, 0}};
    }

    std::vector<WrappedLine> lines;
    WrappedLine line{words[0], titleWords > 0 ? Units(words[0]) : 0};
    for (size_t i = 1; i < words.size(); ++i) {
        std::string candidate = line.Text + " " + words[i];
        // Where the message starts after the title on this line, the two are drawn TitleGap apart, not a
        // space apart: the line is measured as it is drawn.
        const WrappedLine probe{candidate, i < titleWords ? Units(candidate) : line.TitleLength};
        // Greedy filling: a word joins the line if the result still fits. A word wider than the
        // room gets a line of its own and is not split.
        if (DrawnWidth(probe, font) <= maxWidth) {
            line.Text = std::move(candidate);
            // Only title words extend the title part. For the title "Disk full" and the message
            // "Free space", the length stays 9 once "Free" is added.
            if (i < titleWords) line.TitleLength = Units(line.Text);
        } else {
            lines.push_back(std::move(line));
            line = {words[i], i < titleWords ? Units(words[i]) : 0};
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

float InfoBar::DrawnWidth(const WrappedLine& line, const Gfx::Font& font) {
    // A line that is all message or all title has no TitleGap and is measured as one run.
    if (line.TitleLength <= 0 || line.TitleLength >= Units(line.Text))
        return GlyphFallback::Measure(line.Text, font);
    // Cuts by byte index, then skips the one separating space, which TitleGap replaces. The min
    // keeps substr from starting past the end, which would throw.
    const size_t cut = vt::text::Utf16ToUtf8Index(line.Text, line.TitleLength);
    const std::string_view text = line.Text;
    return GlyphFallback::Measure(text.substr(0, cut), font) + TitleGap +
           GlyphFallback::Measure(text.substr(std::min(text.size(), cut + 1)), font);
}

void InfoBar::Layout() {
    // A parked bar keeps the bounds it has; otherwise the top and width stay and only the height
    // follows the state.
    if (!IsParked()) {
        const auto& b = Bounds();
        const float height = m_isOpen ? MeasuredHeight(b.Width()) : 0.0f;
        SelfSize({b.Left, b.Top, b.Right, b.Top + height});
    }
    UiElement::Layout();
}

bool InfoBar::HitTest(Gfx::Point point) const {
    return m_isOpen && UiElement::HitTest(point);
}

void InfoBar::OnPointerDown(const PointerEvent& e) {
    // OnClick receives no position, so the press has to leave its x here first.
    m_pointerDownX = e.X;
}

void InfoBar::OnClick() {
    // Only x is compared, so the whole height of the bar's right end closes it, not just the
    // cross.
    if (!m_isClosable || m_pointerDownX < CloseZoneLeft()) return;
    // Cleared before the event, so handlers already see the bar as closed.
    m_isOpen = false;
    Closed.Raise();
}

void InfoBar::OnDraw(Gfx::Canvas& canvas) {
    if (!m_isOpen) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const auto palette = Palette(m_severity, colors);
    const float radius = theme.CornerRadius.Popup;

    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(palette.Fill, true));
    canvas.DrawRoundRect(b, radius, radius,
                         Gfx::Paint::MakeStroke(Blend(colors.Border, palette.Accent, 0.5f), 1));

    // In a wrapped bar taller than 38 the icon stays beside the first lines; otherwise it is
    // centred.
    const float glyphTop = m_wrapMessage && b.Height() > 38 ? b.Top + 12 : b.CenterY() - GlyphSize / 2;
    IconRenderer::Draw(canvas, palette.Glyph,
                       Gfx::Rect::FromXYWH(b.Left + GlyphLeft, glyphTop, GlyphSize, GlyphSize),
                       palette.Accent, 1.7f);

    const auto font = theme.Typography.Font(m_fontSize);
    const float x = b.Left + TextLeft;
    // The text never runs under the close cross, nor out of the bar.
    const int saved = canvas.Save();
    canvas.ClipRect({x, b.Top, x + TextWidth(b.Width()), b.Bottom});
    if (m_wrapMessage) {
        DrawWrapped(canvas, font, x);
    } else {
        DrawSingleLine(canvas, font, x);
    }
    // The clip has to go before the cross is drawn, because the cross lies to the right of it.
    canvas.RestoreToCount(saved);

    if (m_isClosable) DrawClose(canvas);
}

void InfoBar::DrawWrapped(Gfx::Canvas& canvas, const Gfx::Font& font, float x) {
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    const auto metrics = font.Metrics();
    const float spacing = metrics.LineSpacing();
    const auto lines = WrapLines(TextWidth(b.Width()), font);
    const Gfx::Paint titlePaint(colors.Text, true);
    const Gfx::Paint messagePaint(colors.TextMuted, true);

    // A single line is centred in the bar; several start 11 below the top, matching
    // MeasuredHeight.
    float top = lines.size() == 1 ? b.CenterY() - spacing / 2 : b.Top + 11;
    for (const auto& line : lines) {
        // Ascent is negative, so subtracting it moves from the line's top down to its baseline.
        const float baseline = top - metrics.Ascent;
        if (line.TitleLength <= 0) {
            GlyphFallback::Draw(canvas, line.Text, x, baseline, Gfx::TextAlign::Left, font, messagePaint);
        } else if (line.TitleLength >= Units(line.Text)) {
            GlyphFallback::Draw(canvas, line.Text, x, baseline, Gfx::TextAlign::Left, font, titlePaint);
        } else {
            const size_t cut = vt::text::Utf16ToUtf8Index(line.Text, line.TitleLength);
            const std::string_view text = line.Text;
            const auto title = text.substr(0, cut);
            // The rest starts after the space that separates it from the title.
            const auto rest = text.substr(std::min(text.size(), cut + 1));
            GlyphFallback::Draw(canvas, title, x, baseline, Gfx::TextAlign::Left, font, titlePaint);
            GlyphFallback::Draw(canvas, rest, x + GlyphFallback::Measure(title, font) + TitleGap, baseline,
                                Gfx::TextAlign::Left, font, messagePaint);
        }
        top += spacing;
    }
}

void InfoBar::DrawSingleLine(Gfx::Canvas& canvas, const Gfx::Font& font, float x) {
    const auto& colors = Theme().Colors;
    const auto metrics = font.Metrics();
    // Centres the glyphs' extent: with ascent -12, descent 4 and a centre of 20 the baseline is
    // 24, and the text spans 12 to 28.
    const float baseline = Bounds().CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    if (!m_title.empty()) {
        GlyphFallback::Draw(canvas, m_title, x, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.Text, true));
        // The message moves right only when there is a title; alone, it starts at the text's left
        // edge.
        x += GlyphFallback::Measure(m_title, font) + TitleGap;
    }
    if (!m_message.empty())
        GlyphFallback::Draw(canvas, m_message, x, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.TextMuted, true));
}

// The 33 is GlyphLeft + GlyphSize, so the cross is as far from the right edge as the severity icon
// is from the left.
void InfoBar::DrawClose(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    IconRenderer::Draw(canvas, IconGlyph::Close,
                       Gfx::Rect::FromXYWH(b.Right - 33, b.CenterY() - GlyphSize / 2, GlyphSize, GlyphSize),
                       Theme().Colors.TextMuted, 1.5f);
}

} // namespace Vantrel

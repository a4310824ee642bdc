/*
 * Draws pieces of text as one vertically centred line inside the element's bounds. PrintElement
 * supplies the font, the start and the baseline; PrintTextElement::OnDraw takes the pieces from
 * Runs, measures them together and then draws them end to end. A context in text mode switches the
 * line to capitals in the mono font.
 */
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/PrintElement.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/clock.h"
#include "vt/text.h"

namespace Vantrel {

PrintContext PrintContext::Now(int32_t page, int32_t pages, bool textMode, const vt::TimeProvider& clock) {
    return PrintContext{page, pages, clock.GetLocalNow().DateTime(), textMode};
}

PrintElement::PrintElement() {
    SetIsHitTestVisible(false);
}

Gfx::Font PrintElement::FontFor(float size, bool bold, bool mono) const {
    const auto& typography = Theme().Typography;
    if (mono) return typography.MonoFont(size);
    return bold ? typography.BoldFont(size) : typography.Font(size);
}

// With bounds from 10 to 110 and a text 40 wide, centring starts at 40 and right alignment at 70.
// A text wider than the bounds then starts left of them.
float PrintElement::StartX(float textWidth, PrintTextAlignment alignment) const {
    const auto& b = Bounds();
    switch (alignment) {
    case PrintTextAlignment::Center:
        return b.Left + (b.Width() - textWidth) / 2;
    case PrintTextAlignment::Right:
        return b.Right - textWidth;
    case PrintTextAlignment::Left:
        break;
    }
    return b.Left;
}

float PrintElement::Baseline(const Gfx::Font& font) const {
    const auto metrics = font.Metrics();
    // Puts the middle of the glyph box on the centre: centre 50, ascent -12 and descent 4 give a
    // baseline of 54 and a box from 42 to 58.
    return Bounds().CenterY() - (metrics.Ascent + metrics.Descent) / 2;
}

std::string PrintTextElement::Resolved() const {
    std::string text;
    for (const auto& run : Runs())
        text += run.Text;
    return text;
}

void PrintTextElement::OnDraw(Gfx::Canvas& canvas) {
    const bool textMode = Context() && Context()->TextMode;
    const auto font = FontFor(m_fontSize, m_bold && !textMode, textMode);
    auto runs = Runs();
    float total = 0;
    // StartX needs the width of the whole line, so every run is measured before the first is
    // drawn. Capitals go in before measuring, since they change the width.
    for (auto& run : runs) {
        // A text-only printer has one weight, so capitals are what stands out on it.
        if (textMode) run.Text = vt::text::ToUpperInvariant(run.Text);
        total += GlyphFallback::Measure(run.Text, font);
    }
    float x = StartX(total, m_textAlignment);
    const float baseline = Baseline(font);
    for (const auto& run : runs) {
        if (run.Text.empty()) continue;
        GlyphFallback::Draw(canvas, run.Text, x, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(run.IsPlaceholder ? PlaceholderInk : Ink, true));
        x += GlyphFallback::Measure(run.Text, font);
    }
}

} // namespace Vantrel

/*
 * Extends a text box with a search glyph, a clear button that shows only while there is text, and
 * a SearchRequested event. The event is raised when the text is submitted and when the box is
 * cleared. Clearing takes two steps that share m_clearPress: OnPointerDown marks the press and
 * OnClick acts on it.
 */
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel {

namespace {

constexpr float GlyphEdge = 15;
constexpr float GlyphStroke = 1.5f;
constexpr float SearchGlyphLeft = 10;
constexpr float ClearGlyphFromRight = 26;
constexpr float EmptyPaddingRight = 10;
constexpr float ClearPaddingRight = 32;

} // namespace

SearchBox::SearchBox() {
    SetPlaceholder("Search...");
    Submitted.Add([this](const std::string& text) { SearchRequested.Raise(text); });
}

// Text gives up room on the right only while the clear glyph is there: its left edge is 26 from
// the border, so a padding of 32 leaves 6 between them.
float SearchBox::PaddingRight() const {
    return TextUnits().empty() ? EmptyPaddingRight : ClearPaddingRight;
}

std::string SearchBox::PlaceholderToDraw(const Gfx::Font& font, float width) const {
    // When no fitting text comes back, no placeholder is drawn.
    return TextElide::FitAtWord(Placeholder(), font, width).value_or(std::string());
}

std::string SearchBox::FittedPlaceholder() const {
    const auto font = Theme().Typography.Font(FontSize());
    return PlaceholderToDraw(font, Bounds().Width() - GlyphRoom - PaddingRight());
}

void SearchBox::OnPointerDown(const PointerEvent& e) {
    if (!TextUnits().empty() && e.X >= ClearZoneLeft()) {
        // The clear button takes the press whole: no caret placement, no selection.
        m_clearPress = true;
        return;
    }
    // A clear press that never became a click would leave the flag set, and a later click in the
    // text would then wipe it.
    m_clearPress = false;
    TextBox::OnPointerDown(e);
}

void SearchBox::OnClick() {
    if (!m_clearPress) return;
    m_clearPress = false;
    SetText("");
    // Cleared is searched for at once, as Enter on the empty box would: a list never keeps showing
    // what the search that is gone found.
    SearchRequested.Raise(std::string());
}

void SearchBox::OnDraw(Gfx::Canvas& canvas) {
    TextBox::OnDraw(canvas);
    const auto& c = Theme().Colors;
    const auto color = IsEffectivelyEnabled() ? c.TextMuted : c.TextDisabled;
    const auto& b = Bounds();
    const float top = b.CenterY() - GlyphEdge / 2;
    IconRenderer::Draw(canvas, IconGlyph::Search,
                       Gfx::Rect::FromXYWH(b.Left + SearchGlyphLeft, top, GlyphEdge, GlyphEdge), color,
                       GlyphStroke);
    if (!TextUnits().empty())
        IconRenderer::Draw(canvas, IconGlyph::Close,
                           Gfx::Rect::FromXYWH(b.Right - ClearGlyphFromRight, top, GlyphEdge, GlyphEdge),
                           color, GlyphStroke);
}

} // namespace Vantrel

/*
 * Draws the rail's rows and passes their clicks on to the owning view. An item row holds only its
 * index and hover amount; text, glyph, selection and display mode are read from the owner on each
 * draw, so a change there shows without touching the row. Compact rows show an icon or an initial,
 * expanded rows an icon and a caption.
 */
#include "Toolkit/Controls/NavigationView.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "SurfaceStates.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float RowRadius = 6;
constexpr float HoverVisible = 0.02f;
constexpr float IndicatorWidth = 3;
constexpr float IndicatorHeight = 22;
constexpr float FallbackBox = 24;

// Centres the font's height on the row, taking ascent as negative: with −12 and 4, the baseline
// lies 4 below the centre and the text reaches 8 either way.
void DrawLabel(Gfx::Canvas& canvas, const std::string& text, float x, const Gfx::Rect& row,
               const Gfx::Font& font, Gfx::Color color) {
    const auto metrics = font.Metrics();
    const float baseline = row.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    GlyphFallback::Draw(canvas, text, x, baseline, Gfx::TextAlign::Left, font, Gfx::Paint(color, true));
}

} // namespace

// --- ItemRow --------------------------------------------------------------------------------------

void NavigationView::ItemRow::Update(float dt) {
    // A disabled row aims for 0 even under the pointer, so its highlight fades out rather than
    // vanishing.
    const float target = IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f;
    m_hoverAmount = Animation::Approach(m_hoverAmount, target, dt, Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void NavigationView::ItemRow::OnDraw(Gfx::Canvas& canvas) {
    const auto& items = m_owner->Items();
    // Rows are rebuilt only in Layout, so a draw that comes first may find the list shorter than
    // this index.
    if (m_index < 0 || static_cast<size_t>(m_index) >= items.size()) return;
    if (!items[static_cast<size_t>(m_index)]) return;
    const auto& item = *items[static_cast<size_t>(m_index)];
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const bool selected = m_owner->SelectedIndex() == m_index;
    const bool enabled = IsEffectivelyEnabled();

    // A selected row gets the full hover fill at once; others blend from the surface colour by the
    // hover amount. Below the threshold the fill would hardly show and is skipped.
    if (selected || m_hoverAmount > HoverVisible) {
        const auto hover = SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover);
        const auto fill = selected ? hover : Animation::Lerp(colors.Surface, hover, m_hoverAmount);
        canvas.DrawRoundRect(b, RowRadius, RowRadius, Gfx::Paint(fill, true));
    }
    // A row inset 8 from the rail gets its bar 4 inside the rail's edge; a row touching the edge
    // gets it on the edge.
    if (selected) {
        // The bar hugs the rail's edge but never leaves it.
        const float left = std::max(b.Left - 4, m_owner->Bounds().Left);
        const float top = b.CenterY() - IndicatorHeight / 2;
        canvas.DrawRoundRect({left, top, left + IndicatorWidth, top + IndicatorHeight}, 1.5f, 1.5f,
                             Gfx::Paint(enabled ? colors.Accent : colors.AccentDisabled, true));
    }

    Gfx::Color text = selected ? colors.AccentText : colors.TextMuted;
    // An item's own glyph colour applies only while the row is enabled and not selected.
    Gfx::Color glyph = selected ? text : item.GlyphColor.value_or(text);
    if (!enabled) text = glyph = colors.TextDisabled;

    if (m_owner->DisplayMode() == NavigationDisplayMode::Compact) {
        if (item.Glyph != IconGlyph::None)
            IconRenderer::Draw(canvas, item.Glyph,
                               Gfx::Rect::FromXYWH(b.CenterX() - 10, b.CenterY() - 10, 20, 20), glyph, 1.7f);
        else
            DrawCompactFallback(canvas, item.Text, text);
        // Compact rows show no caption; the view's Layout puts it in the tooltip instead.
        return;
    }
    if (item.Glyph != IconGlyph::None)
        IconRenderer::Draw(canvas, item.Glyph, Gfx::Rect::FromXYWH(b.Left + 12, b.CenterY() - 8, 16, 16),
                           glyph, 1.5f);
    // The caption starts at 38 with or without an icon, so captions line up down the rail.
    DrawLabel(canvas, item.Text, b.Left + 38, b, theme.Typography.Font(13.5f), text);
}

// Stands in for a missing icon with the caption's first character: "  settings" gives "S". A blank
// caption draws nothing.
void NavigationView::ItemRow::DrawCompactFallback(Gfx::Canvas& canvas, const std::string& text,
                                                  Gfx::Color color) const {
    const auto trimmed = vt::text::Trim(text);
    if (trimmed.empty()) return;
    // Splits by text element rather than by byte, so an accented letter or an emoji stays whole.
    const auto elements = vt::text::TextElements(trimmed);
    if (elements.empty()) return;
    const auto letter = vt::text::ToUpperInvariant(elements.front());
    const auto font = Theme().Typography.SemiBoldFont(14);
    const auto& b = Bounds();
    const auto box = Gfx::Rect::FromXYWH(b.CenterX() - FallbackBox / 2, b.CenterY() - FallbackBox / 2,
                                         FallbackBox, FallbackBox);
    const auto metrics = font.Metrics();
    const float baseline = box.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    GlyphFallback::Draw(canvas, letter, box.CenterX(), baseline, Gfx::TextAlign::Center, font,
                        Gfx::Paint(color, true));
}

void NavigationView::ItemRow::OnClick() {
    m_owner->ItemClicked(m_index);
}

// --- ToggleRow ------------------------------------------------------------------------------------

void NavigationView::ToggleRow::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    // Pressed is tested first because a pressed row is usually hovered too. Unlike item rows, the
    // fill switches without a fade.
    if (IsPressed())
        canvas.DrawRoundRect(b, RowRadius, RowRadius, Gfx::Paint(colors.SurfacePressed, true));
    else if (IsHovered())
        canvas.DrawRoundRect(b, RowRadius, RowRadius, Gfx::Paint(colors.SurfaceHover, true));
    const auto color = IsEffectivelyEnabled() ? colors.TextMuted : colors.TextDisabled;
    // In expanded mode the menu icon has the same box as the item icons, so they form one column;
    // in compact mode it is centred like them.
    if (m_owner->DisplayMode() == NavigationDisplayMode::Compact)
        IconRenderer::Draw(canvas, IconGlyph::Menu,
                           Gfx::Rect::FromXYWH(b.CenterX() - 9, b.CenterY() - 9, 18, 18), color, 1.6f);
    else
        IconRenderer::Draw(canvas, IconGlyph::Menu, Gfx::Rect::FromXYWH(b.Left + 12, b.CenterY() - 8, 16, 16),
                           color, 1.6f);
}

void NavigationView::ToggleRow::OnClick() {
    // The owner changes the mode and raises the events; this row only reads the mode back when it
    // draws.
    m_owner->ToggleDisplayMode();
}

} // namespace Vantrel

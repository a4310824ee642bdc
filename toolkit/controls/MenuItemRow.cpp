#include "Toolkit/Controls/MenuPopup.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "SurfaceStates.h"

namespace Vantrel {

namespace {

constexpr float SeparatorInset = 6;
constexpr float HighlightRadius = 5;
constexpr float GutterLeft = 6;
constexpr float GutterGlyph = 14;
constexpr float CheckStroke = 1.6f;
constexpr float GlyphStroke = 1.5f;
constexpr float ShortcutRight = 8;
constexpr float ChevronStroke = 1.5f;

} // namespace

MenuPopup::MenuItemRow::MenuItemRow(MenuPopup& owner, std::shared_ptr<MenuItem> item)
    : m_owner(&owner), m_item(std::move(item)) {
    if (m_item->Tooltip() && !m_item->Tooltip()->empty()) SetTooltip(m_item->Tooltip());
    if (m_item->IsSeparator()) SetIsHitTestVisible(false);
}

bool MenuPopup::MenuItemRow::IsHighlighted() const {
    if (!m_owner || !m_item->IsActionable()) return false;
    if (IsHovered()) return true;
    if (m_owner->m_activeRow.lock().get() == this) return true;
    return m_owner->RowAt(m_owner->m_highlighted).get() == this;
}

void MenuPopup::MenuItemRow::OnPointerEnter() {
    if (m_owner) m_owner->OnRowHovered(*this);
}

void MenuPopup::MenuItemRow::OnPointerLeave() {
    // The pointer took the highlight here; leaving for the menu's edge or outside takes it away,
    // unless this row's submenu is open.
    if (!m_owner || m_owner->m_activeRow.lock().get() == this) return;
    if (m_owner->RowAt(m_owner->m_highlighted).get() == this) m_owner->m_highlighted = -1;
}

void MenuPopup::MenuItemRow::OnClick() {
    if (m_owner) m_owner->ActivateRow(*this);
}

void MenuPopup::MenuItemRow::OnDraw(Gfx::Canvas& canvas) {
    if (!m_owner) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float centre = b.CenterY();

    if (m_item->IsSeparator()) {
        canvas.DrawLine(b.Left + SeparatorInset, centre, b.Right - SeparatorInset, centre,
                        Gfx::Paint::MakeStroke(colors.Border, 1));
        return;
    }
    const bool enabled = m_item->IsEnabled();
    if (IsHighlighted())
        canvas.DrawRoundRect(
            b, HighlightRadius, HighlightRadius,
            Gfx::Paint(SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover),
                       true));

    const Gfx::Color textColor = enabled ? colors.Text : colors.TextDisabled;
    float textLeft = b.Left + TextInset;
    if (m_owner->HasGutter()) {
        const auto square =
            Gfx::Rect::FromXYWH(b.Left + GutterLeft, centre - GutterGlyph / 2, GutterGlyph, GutterGlyph);
        if (m_item->IsCheckable()) {
            if (m_item->IsChecked())
                IconRenderer::Draw(canvas, IconGlyph::Check, square, textColor, CheckStroke);
        } else if (m_item->Glyph() != IconGlyph::None) {
            const auto glyphColor = enabled ? m_item->GlyphColor().value_or(textColor) : colors.TextDisabled;
            IconRenderer::Draw(canvas, m_item->Glyph(), square, glyphColor, GlyphStroke);
        }
        textLeft += GutterShift;
    }

    const auto font = theme.Typography.Font(m_owner->FontSize());
    const auto metrics = font.Metrics();
    const float baseline = centre - (metrics.Ascent + metrics.Descent) / 2;
    const Gfx::Color labelColor = enabled ? m_item->TextColor().value_or(textColor) : textColor;
    GlyphFallback::Draw(canvas, m_item->Text(), textLeft, baseline, Gfx::TextAlign::Left, font,
                        Gfx::Paint(labelColor, true));

    if (m_item->ShortcutText()) {
        GlyphFallback::Draw(canvas, *m_item->ShortcutText(), b.Right - ShortcutRight, baseline,
                            Gfx::TextAlign::Right, font, Gfx::Paint(colors.TextMuted, true));
    } else if (m_item->HasChildren()) {
        Gfx::Path chevron;
        chevron.MoveTo(b.Right - 14, centre - 4)
            .LineTo(b.Right - 10, centre)
            .LineTo(b.Right - 14, centre + 4);
        auto paint = Gfx::Paint::MakeStroke(colors.TextMuted, ChevronStroke);
        paint.StrokeCap = Gfx::StrokeCap::Round;
        paint.StrokeJoin = Gfx::StrokeJoin::Round;
        canvas.DrawPath(chevron, paint);
    }
}

} // namespace Vantrel

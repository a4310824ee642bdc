/*
 * Presents the signed-in account as a small card: avatar, name, email, an optional role badge and
 * two clickable rows. The card reads its account data from the owning bar, and Sync copies that
 * data into the child controls. Layout then places the children at fixed offsets from the card's
 * bounds, and OnDraw adds the two separating lines. Sync has to come before Layout, because the
 * badge's visibility and text decide how much width the name and email get.
 */
#include "Toolkit/Controls/AccountMenu.h"

#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

// --- MenuRow --------------------------------------------------------------------------------------

MenuRow::MenuRow(std::string text, IconGlyph glyph) : m_text(std::move(text)), m_glyph(glyph) {
    SetCursor(CursorType::Hand);
}

void MenuRow::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    if (IsHovered()) {
        const float radius = theme.CornerRadius.Small;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(colors.SurfaceHover, true));
    }
    // A row without a glyph keeps the same text inset of 36, so its caption lines up with rows
    // that have one.
    if (m_glyph != IconGlyph::None)
        IconRenderer::Draw(canvas, m_glyph, Gfx::Rect::FromXYWH(b.Left + 10, b.CenterY() - 8, 16, 16),
                           colors.TextMuted, 1.6f);
    const auto font = theme.Typography.Font(13);
    const auto metrics = font.Metrics();
    // The baseline is offset so that the text, not its baseline, sits in the middle. With an
    // ascent of -12 and a descent of 4 it lands 4 below the centre and the text reaches 8 to
    // either side.
    GlyphFallback::Draw(canvas, m_text, b.Left + 36, b.CenterY() - (metrics.Ascent + metrics.Descent) / 2,
                        Gfx::TextAlign::Left, font, Gfx::Paint(colors.Text, true));
}

void MenuRow::OnClick() {
    Clicked.Raise();
}

// --- AccountMenu ----------------------------------------------------------------------------------

AccountMenu::AccountMenu(AppBar* owner)
    : m_owner(owner), m_avatar(std::make_shared<Vantrel::Avatar>()), m_nameLabel(std::make_shared<Label>()),
      m_emailLabel(std::make_shared<Label>()), m_roleBadge(std::make_shared<Badge>()),
      m_companyProfile(std::make_shared<MenuRow>("Company profile", IconGlyph::Document)),
      m_signOut(std::make_shared<MenuRow>("Sign out", IconGlyph::None)) {
    m_nameLabel->SetFontSize(13);
    m_nameLabel->SetBold(true);
    m_emailLabel->SetFontSize(12);
    m_roleBadge->SetFontSize(11);
    m_roleBadge->SetIsHitTestVisible(false);
    // Hidden until Sync finds a role to show.
    m_roleBadge->SetIsVisible(false);
    Children().Add(m_avatar);
    Children().Add(m_nameLabel);
    Children().Add(m_emailLabel);
    Children().Add(m_roleBadge);
    Children().Add(m_companyProfile);
    Children().Add(m_signOut);
    SetBounds(Gfx::Rect::FromXYWH(0, 0, MenuWidth, MenuHeight));
}

// AppBar calls this just before it shows the flyout, so the card opens with the account's current
// values. Without an owner the controls keep what they had.
void AccountMenu::Sync() {
    if (!m_owner) return;
    const auto& name = m_owner->UserName();
    m_avatar->SetName(name);
    m_nameLabel->SetText(name);
    m_emailLabel->SetText(m_owner->UserEmail());
    m_roleBadge->SetText(m_owner->UserRole());
    // A badge with empty text draws itself as a bare dot, so a missing role has to hide it.
    m_roleBadge->SetIsVisible(!m_owner->UserRole().empty());
}

void AccountMenu::Layout() {
    const auto& b = Bounds();
    auto place = [](UiElement& element, const Gfx::Rect& rect) {
        element.Place(rect);
        element.SetIsArranged(true);
    };
    const auto avatar = Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 8, 36, 36);
    place(*m_avatar, avatar);
    float right = b.Right - 8;
    if (m_roleBadge->IsVisible()) {
        // The badge's width is known only after it has laid itself out, so it is first placed 1
        // wide, measured, and then placed again against the right edge. With right at 252 and a
        // width of 50 it covers 202 to 252, and the text must end at 194.
        m_roleBadge->Place(Gfx::Rect::FromXYWH(right - 1, avatar.CenterY() - 9, 1, 18));
        m_roleBadge->Layout();
        const float width = m_roleBadge->Bounds().Width();
        place(*m_roleBadge, Gfx::Rect::FromXYWH(right - width, avatar.CenterY() - 9, width, 18));
        right -= width + 8;
    }
    const float textLeft = avatar.Right + 10;
    // On a card too narrow for both, the text shrinks to zero width instead of getting a right
    // edge left of its start.
    const float textRight = std::max(textLeft, right);
    place(*m_nameLabel, {textLeft, b.Top + 9, textRight, b.Top + 27});
    place(*m_emailLabel, {textLeft, b.Top + 27, textRight, b.Top + 43});
    place(*m_companyProfile, {b.Left, b.Top + 61, b.Right, b.Top + 93});
    place(*m_signOut, {b.Left, b.Top + 102, b.Right, b.Top + 134});
    UiElement::Layout();
}

void AccountMenu::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    m_emailLabel->SetColor(colors.TextMuted);
    m_roleBadge->SetBackground(colors.SurfaceHover);
    const Gfx::Paint rule(colors.Border, false);
    canvas.DrawRect({b.Left, b.Top + 56, b.Right, b.Top + 57}, rule);
    // Taken from the row's own bounds, so Layout must have run. The row ends at 93 below the top,
    // the line covers 97 to 98 and the next row starts at 102, which leaves 4 on both sides.
    const float second = m_companyProfile->Bounds().Bottom + 4;
    canvas.DrawRect({b.Left, second, b.Right, second + 1}, rule);
}

} // namespace Vantrel

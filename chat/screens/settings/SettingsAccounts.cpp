/*
 * Builds the outlined chip, the account cards and the provider tiles of the account settings. The
 * constructors create the child controls once; the Layout of a card or tile then sets colours and
 * places from the current theme and bounds, so a change of selection or theme shows fully after
 * the next layout. A press on a card or tile, whether on itself or on a child, ends in an event
 * without an argument, so the listener has to know which one raised it.
 */
#include "Chat/Workspace/Presentation/SettingsAccounts.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"
#include "Chat/Workspace/Presentation/SecretMask.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;

void Put(UiElement& element, const Rect& rect) { Placement::Show(element, rect); }

} // namespace

float OutlineChip::MeasuredWidth() const {
    // The 16 is the 8 that OnDraw leaves before the text plus the same after it; the two places
    // have to change together.
    return m_text.empty() ? 0 : Theme().Typography.Font(m_fontSize).MeasureText(m_text) + 16;
}

void OutlineChip::OnDraw(Gfx::Canvas& canvas) {
    if (m_text.empty()) return;
    const auto b = Bounds();
    // The outline is 1 wide and centred on its path, so the inset of a half keeps it inside the
    // bounds.
    canvas.DrawRoundRect(b.Inflate(-0.5f, -0.5f), b.Height() / 2, b.Height() / 2,
                         Gfx::Paint::MakeStroke(m_color.WithAlpha(51), 1));
    const auto font = Theme().Typography.Font(m_fontSize);
    canvas.DrawSimpleText(m_text, b.Left + 8, b.CenterY() + 0.35f * m_fontSize, font, Gfx::Paint(m_color));
}

// --- account cards ----------------------------------------------------------------------------------------

AccountCard::AccountCard(ChatAccountRow row) : m_row(std::move(row)) {
    SetCornerRadius(8);
    SetPadding(18);
    SetElevated(false);
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(m_row.Glyph);
    m_icon->SetStrokeWidth(1.6f);
    m_icon->SetIsHitTestVisible(false);
    m_name = std::make_shared<Label>(m_row.Name);
    m_name->SetFontSize(13.5f);
    // A detail that names the account's address never shows a password written into it.
    m_detail = std::make_shared<Label>(SecretMask::ConnectionText(m_row.Detail));
    m_detail->SetFontSize(11.5f);
    m_chip = std::make_shared<OutlineChip>();
    m_remove = std::make_shared<Button>();
    m_remove->SetVariant(ButtonVariant::Subtle);
    m_remove->SetGlyph(IconGlyph::Trash);
    m_remove->SetIsEnabled(m_row.CanRemove);
    m_remove->SetTooltip(m_row.CanRemove ? "Remove account" : "Built in \u00b7 cannot be removed");
    // The handler holds a bare this, so it relies on the button not outliving the card.
    m_remove->Clicked.Add([this] { RemovePressed.Raise(); });
    Children().Add(m_icon);
    Children().Add(m_name);
    Children().Add(m_detail);
    Children().Add(m_chip);
    Children().Add(m_remove);
    SetBounds(Rect::FromXYWH(0, 0, 0, 64));
    // Comes last because it writes the chip's text and so needs m_chip to exist.
    SetSelected(false);
}

std::string AccountCard::ChipText() const {
    // The account being edited may be the active one: the chip says both, so some card always shows
    // which account the chats use.
    if (m_selected) return m_row.IsActive ? "active \u00b7 editing" : "editing";
    return m_row.IsActive ? "active" : std::string();
}

void AccountCard::SetSelected(bool value) {
    // Only the chip's text changes here; the border, the colours and the chip's width follow in
    // Layout.
    m_selected = value;
    m_chip->SetText(ChipText());
}

void AccountCard::Layout() {
    const auto& colors = Theme().Colors;
    SetBorderColor(m_selected ? colors.Accent : colors.Border);
    const auto b = Bounds();
    const float l = b.Left, r = b.Right, y = b.Top, m = b.CenterY();
    m_icon->SetColor(colors.TextMuted);
    Put(*m_icon, Rect::FromXYWH(l + 16, m - 11, 22, 22));
    // The text runs from 52 after the left edge to 120 before the right one, which leaves room for
    // the chip and the remove button. A card 400 wide gives it 228; one narrower than 172 gives 0
    // instead of a negative width.
    const float width = std::max(0.0f, r - l - 172);
    m_name->SetColor(colors.Text);
    m_detail->SetColor(colors.TextMuted);
    Put(*m_name, Rect::FromXYWH(l + 52, y + 14, width, 18));
    Put(*m_detail, Rect::FromXYWH(l + 52, y + 34, width, 16));
    m_chip->SetColor(m_selected ? colors.AccentText : colors.StatusPassText);
    if (m_chip->Text().empty()) {
        Placement::Hide(*m_chip);
    } else {
        const float chipWidth = m_chip->MeasuredWidth();
        Put(*m_chip, Rect::FromLTRB(r - 48 - chipWidth, m - 11, r - 48, m + 11));
    }
    Put(*m_remove, Rect::FromXYWH(r - 42, m - 14, 28, 28));
    UiElement::Layout();
}

void AccountCard::Press(const PointerEvent& e) {
    // A press on the remove button can reach the card as a descendant press, so it is filtered out
    // by position. The test does not ask whether the button is enabled, so a press on a disabled
    // one does not raise Pressed either.
    if (e.Button != 0 || m_remove->Bounds().Contains(e.X, e.Y)) return;
    Pressed.Raise();
}

void AccountCard::OnPointerDown(const PointerEvent& e) {
    Card::OnPointerDown(e);
    Press(e);
}

void AccountCard::OnDescendantPointerDown(const PointerEvent& e) {
    Card::OnDescendantPointerDown(e);
    Press(e);
}

// --- provider tiles ---------------------------------------------------------------------------------------

ProviderTile::ProviderTile(ChatProviderPreset preset) : m_preset(std::move(preset)) {
    SetCornerRadius(8);
    SetPadding(14);
    SetElevated(false);
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(m_preset.Glyph);
    m_icon->SetStrokeWidth(1.6f);
    m_icon->SetIsHitTestVisible(false);
    m_title = std::make_shared<TextBlock>(TitleText(m_preset.Name));
    m_title->SetFontSize(13);
    m_title->SetLineSpacing(1.25f);
    m_note = std::make_shared<Label>();
    m_note->SetFontSize(11.5f);
    Children().Add(m_icon);
    Children().Add(m_title);
    Children().Add(m_note);
}

std::string ProviderTile::TitleText(const std::string& name) {
    // The 12 counts bytes. In a longer name every hyphen ends a line: "alpha-beta-gamma" has 16
    // and takes three lines.
    if (name.size() <= 12 || name.find('-') == std::string::npos) return name;
    std::string text;
    for (char c : name) {
        text += c;
        if (c == '-') text += '\n';
    }
    return text;
}

void ProviderTile::Layout() {
    const auto& colors = Theme().Colors;
    SetBorderColor(m_selected ? colors.Accent : colors.Border);
    m_note->SetText(m_selected ? std::string("selected") : m_preset.Note);
    m_note->SetColor(m_selected ? colors.AccentText : colors.TextMuted);
    m_title->SetColor(colors.Text);
    m_icon->SetColor(colors.TextMuted);
    const auto b = Bounds();
    Put(*m_icon, Rect::FromXYWH(b.Left + 14, b.Top + 14, 20, 20));
    const float width = std::max(0.0f, b.Width() - 28);
    const float titleHeight = Placement::Flow(*m_title, b.Left + 14, b.Top + 40, width, 18);
    // The note sits 22 above the bottom unless the title needs that room. In a tile 100 high, a
    // title of 18 leaves the note at 78, and a title of 36 pushes it down to 80.
    const float noteTop = std::max(b.Bottom - 22, b.Top + 40 + titleHeight + 4);
    Put(*m_note, Rect::FromXYWH(b.Left + 14, noteTop, width, 16));
    UiElement::Layout();
}

void ProviderTile::OnPointerDown(const PointerEvent& e) {
    Card::OnPointerDown(e);
    if (e.Button == 0) Picked.Raise();
}

void ProviderTile::OnDescendantPointerDown(const PointerEvent& e) {
    Card::OnDescendantPointerDown(e);
    if (e.Button == 0) Picked.Raise();
}

} // namespace Vantrel::Chat::Presentation

/*
 * Stacks a bold title over a detail line inside a card and turns a click into Activated, carrying
 * the target string given at construction.
 */
#include "Communications/Presentation/Shared/AttentionRow.h"

namespace Vantrel::Communications::Presentation::Shared {

AttentionRow::AttentionRow(std::string title, std::string detail, std::string target)
    : m_target(std::move(target)) {
    m_title = std::make_shared<TextBlock>(std::move(title));
    m_title->SetFontSize(12.5f);
    m_title->SetBold(true);
    // Neither text takes pointer input, so a click on the words lands on the row itself.
    m_title->SetIsHitTestVisible(false);
    m_detail = std::make_shared<TextBlock>(std::move(detail));
    m_detail->SetFontSize(11.5f);
    m_detail->SetIsHitTestVisible(false);
    Children().Add(m_title);
    Children().Add(m_detail);
    SetRaiseOnHover(true);
}

// Texts are inset by 10 on each side: a row 200 wide gives them 180, and one of 20 or less hides
// both.
void AttentionRow::Layout() {
    const auto& b = Bounds();
    const bool fits = b.Width() - 20 > 0 && b.Height() > 0;
    m_title->SetIsVisible(fits);
    m_detail->SetIsVisible(fits);
    if (fits) {
        m_title->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 10, b.Width() - 20, 16));
        m_detail->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 10 + 18, b.Width() - 20, 14));
    }
    Card::Layout();
}

void AttentionRow::OnClick() {
    Activated.Raise(m_target);
}

} // namespace Vantrel::Communications::Presentation::Shared

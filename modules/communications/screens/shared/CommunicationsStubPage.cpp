/*
 * Shows a bold title above a body text, both placed by hand in Layout.
 */
#include "Communications/Presentation/CommunicationsStubPage.h"

namespace Vantrel::Communications::Shared {

StubPage::StubPage(std::string title, std::string text) {
    m_title = std::make_shared<TextBlock>(std::move(title));
    m_title->SetFontSize(15);
    m_title->SetBold(true);
    m_body = std::make_shared<TextBlock>(std::move(text));
    m_body->SetFontSize(12.5f);
    Children().Add(m_title);
    Children().Add(m_body);
}

// Margins of 24 on both sides leave 48 less than the page's width. At 48 or narrower both texts
// get an empty rectangle, so no earlier placement lingers.
void StubPage::Layout() {
    const auto& b = Bounds();
    const float width = b.Width() - 48;
    const bool fits = width > 0 && b.Height() > 0;
    m_title->Place(fits ? Gfx::Rect::FromXYWH(b.Left + 24, b.Top + 24, width, 22) : Gfx::Rect());
    m_body->Place(fits ? Gfx::Rect::FromXYWH(b.Left + 24, b.Top + 24 + 28, width, 40) : Gfx::Rect());
    m_title->Layout();
    m_body->Layout();
}

} // namespace Vantrel::Communications::Shared

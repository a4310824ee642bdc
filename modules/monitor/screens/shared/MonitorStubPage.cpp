/*
 * Stacks a title over a body text, both created once in the constructor and placed again on each
 * Layout.
 */
#include "Monitor/Presentation/MonitorStubPage.h"

#include <algorithm>

namespace Vantrel::Monitor::Shared {

StubPage::StubPage(std::string title, std::string body) {
    m_title = std::make_shared<TextBlock>(std::move(title));
    m_title->SetFontSize(15);
    m_title->SetBold(true);
    m_body = std::make_shared<TextBlock>(std::move(body));
    m_body->SetFontSize(12.5f);
    Children().Add(m_title);
    Children().Add(m_body);
}

void StubPage::Layout() {
    const auto& b = Bounds();
    // Leaves 24 on either side; bounds 40 wide give 0 rather than -8, which leads to the empty
    // branch.
    const float width = std::max(0.0f, b.Width() - 48);
    if (width > 0 && b.Height() > 0) {
        m_title->Place(Gfx::Rect::FromXYWH(b.Left + 24, b.Top + 24, width, 22));
        m_body->Place(Gfx::Rect::FromXYWH(b.Left + 24, b.Top + 52, width, 56));
    } else {
        // Clears the earlier placement, which the blocks would otherwise keep.
        m_title->Place(Gfx::Rect());
        m_body->Place(Gfx::Rect());
    }
    m_title->Layout();
    m_body->Layout();
}

} // namespace Vantrel::Monitor::Shared

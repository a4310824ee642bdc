#include "Toolkit/Controls/StubPage.h"

#include <algorithm>

namespace Vantrel {

StubPage::StubPage(std::string title, std::string text) {
    m_title = std::make_shared<TextBlock>(std::move(title));
    m_title->SetFontSize(15);
    m_text = std::make_shared<TextBlock>(std::move(text));
    m_text->SetFontSize(12.5f);
    Children().Add(m_title);
    Children().Add(m_text);
}

void StubPage::Layout() {
    const auto bounds = Bounds();
    const float inner = std::max(0.0f, bounds.Width() - 48);
    if (inner > 0 && bounds.Height() > 0) {
        m_title->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 24, inner, 22));
        m_text->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 52, inner, 56));
    } else {
        m_title->SetBounds({});
        m_text->SetBounds({});
    }
    Panel::Layout();
}

} // namespace Vantrel

#include "Toolkit/Controls/StubPage.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

StubPage::StubPage(std::string title, std::string text) {
    m_title = std::make_shared<TextBlock>(std::move(title));
    m_title->SetFontSize(15);
    m_text = std::make_shared<TextBlock>(std::move(text));
    m_text->SetFontSize(12.5f);
    Children().Add(m_title);
    Children().Add(m_text);
}

void StubPage::SetAction(std::string text, std::function<void()> pressed) {
    if (m_action) {
        Children().Remove(m_action.get());
        m_action.reset();
    }
    m_pressed = std::move(pressed);
    if (text.empty()) return;
    m_action = std::make_shared<Button>(std::move(text));
    m_action->SetVariant(ButtonVariant::Secondary);
    m_action->Clicked.Add([this] {
        if (m_pressed) m_pressed();
    });
    Children().Add(m_action);
}

void StubPage::Layout() {
    const auto bounds = Bounds();
    const float inner = std::max(0.0f, bounds.Width() - 48);
    if (inner > 0 && bounds.Height() > 0) {
        m_title->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 24, inner, 22));
        // The sentence takes as many lines as it wraps to at this width, never fewer than three.
        m_text->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 52, inner, 0));
        m_text->Layout();
        const float lines = m_text->LineHeight() * static_cast<float>(m_text->Lines().size());
        const float height = std::max(56.0f, std::ceil(lines));
        m_text->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 52, inner, height));
        if (m_action) {
            const float width = std::min(inner, m_action->MeasuredWidth() + 8);
            m_action->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 52 + height + 8, width, 30));
        }
    } else {
        m_title->SetBounds({});
        m_text->SetBounds({});
        if (m_action) m_action->SetBounds({});
    }
    Panel::Layout();
}

} // namespace Vantrel

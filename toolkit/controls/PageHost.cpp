/*
 * Keeps at most one element as the page, held both as the content and in the panel's child list,
 * and fits it to the host's bounds at layout.
 */
#include "Toolkit/Controls/PageHost.h"

#include "vt/exception.h"

namespace Vantrel {

void PageHost::SetContent(std::shared_ptr<UiElement> value) {
    if (value == m_content) return;
    if (m_content) Children().Remove(m_content.get());
    m_content = std::move(value);
    if (m_content && !Children().Contains(m_content.get())) Children().Add(m_content);
}

void PageHost::AddMarkupChild(std::shared_ptr<UiElement> child) {
    if (!child) throw vt::ArgumentNullException("child");
    if (m_content)
        throw vt::InvalidOperationException("A PageHost holds one page; a second child has nowhere to go.");
    SetContent(std::move(child));
}

std::vector<std::shared_ptr<UiElement>> PageHost::MarkupChildren() const {
    if (m_content) return {m_content};
    return {};
}

void PageHost::Layout() {
    if (m_content) {
        m_content->Place(m_content->AlignInSlot(Bounds()));
        m_content->SetIsArranged(true);
    }
    Panel::Layout();
    // Read after Panel::Layout so that a height the page takes there counts: a page that ends 300
    // high makes the host 300 high, with position and width kept.
    if (m_autoSize && m_content) {
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), m_content->Bounds().Height()));
    }
}

} // namespace Vantrel

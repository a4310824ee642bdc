#include "Toolkit/Controls/TabPage.h"

namespace Vantrel {

void TabPage::Draw(Gfx::Canvas& canvas) {
    if (m_isActivePage) Panel::Draw(canvas);
}

std::shared_ptr<UiElement> TabPage::FindElementAt(Gfx::Point point) {
    return m_isActivePage ? Panel::FindElementAt(point) : nullptr;
}

std::shared_ptr<UiElement> TabPage::FindFocusableAt(Gfx::Point point) {
    return m_isActivePage ? Panel::FindFocusableAt(point) : nullptr;
}

} // namespace Vantrel

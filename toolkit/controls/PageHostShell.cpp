#include "Toolkit/Controls/PageHostShell.h"

namespace Vantrel {

PageHostShell::PageHostShell(std::shared_ptr<NavigationView> nav) : ModuleShell(std::move(nav)) {
    m_content = std::make_shared<Panel>();
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_content, 0, 1);
}

void PageHostShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Add(element);
}

void PageHostShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Remove(element.get());
}

void PageHostShell::Layout() {
    ModuleShell::Layout();
    const auto bounds = m_content->Bounds();
    for (const auto& child : m_content->Children()) {
        child->Place(bounds);
        child->Layout();
    }
}

} // namespace Vantrel

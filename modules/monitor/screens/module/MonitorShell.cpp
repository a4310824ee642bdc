#include "Monitor/Presentation/MonitorShell.h"

namespace Vantrel::Monitor {

namespace {

std::shared_ptr<NavigationView> RailOf(const std::optional<ShellDescription>& description) {
    if (description)
        return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return MonitorShell::Rail();
}

} // namespace

std::shared_ptr<NavigationView> MonitorShell::Rail() {
    auto nav = std::make_shared<NavigationView>();
    nav->AddItem({"Overview", "", IconGlyph::Dashboard, std::nullopt});
    nav->AddItem({"Faults", "", IconGlyph::Error, std::nullopt});
    nav->AddItem({"Alerts", "", IconGlyph::Bolt, std::nullopt});
    nav->AddItem({"Settings", "", IconGlyph::Settings, std::nullopt});
    return nav;
}

MonitorShell::MonitorShell(std::optional<ShellDescription> description) : ModuleShell(RailOf(description)) {
    m_content = std::make_shared<Panel>();
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_content, 0, 1);
}

void MonitorShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Add(element);
}

void MonitorShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Remove(element.get());
}

void MonitorShell::Layout() {
    ModuleShell::Layout();
    const auto bounds = m_content->Bounds();
    for (const auto& child : m_content->Children()) {
        child->Place(bounds);
        child->Layout();
    }
}

} // namespace Vantrel::Monitor

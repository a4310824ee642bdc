#include "Communications/Presentation/CommunicationsShell.h"

#include <vector>

namespace Vantrel::Communications {

namespace {

struct RailRow {
    IconGlyph Glyph;
    const char* Text;
};

std::shared_ptr<NavigationView> RailOf(const std::optional<ShellDescription>& description) {
    if (description)
        return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return CommunicationsShell::Rail();
}

} // namespace

std::shared_ptr<NavigationView> CommunicationsShell::Rail() {
    static const std::vector<RailRow> rows = {
        {IconGlyph::Dashboard, "Overview"}, {IconGlyph::ListDetail, "Message log"},
        {IconGlyph::Send, "Compose"},       {IconGlyph::Archive, "Channels"},
        {IconGlyph::Person, "Directory"},   {IconGlyph::Columns, "Reporting"},
        {IconGlyph::Settings, "Settings"}};
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& row : rows)
        nav->AddItem({row.Text, "", row.Glyph, std::nullopt});
    nav->SetBottomItemCount(1);
    return nav;
}

CommunicationsShell::CommunicationsShell(std::optional<ShellDescription> description)
    : ModuleShell(RailOf(description)) {
    m_content = std::make_shared<Panel>();
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_content, 0, 1);
}

void CommunicationsShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Add(element);
}

void CommunicationsShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Remove(element.get());
}

void CommunicationsShell::Layout() {
    const auto bounds = m_content->Bounds();
    for (const auto& child : m_content->Children()) {
        child->Place(bounds);
        child->Layout();
    }
    ModuleShell::Layout();
    const auto placed = m_content->Bounds();
    for (const auto& child : m_content->Children()) {
        child->Place(placed);
        child->Layout();
    }
}

} // namespace Vantrel::Communications

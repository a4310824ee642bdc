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
    : PageHostShell(RailOf(description)) {}

} // namespace Vantrel::Communications

/*
 * Defines the module's navigation rail and hands it to the shared page-hosting shell, which does
 * the rest.
 */
#include "Communications/Presentation/CommunicationsShell.h"

namespace Vantrel::Communications {

// The texts are also the keys of the module's page map, so a row renamed here alone would find no
// page.
std::shared_ptr<NavigationView> CommunicationsShell::Rail() {
    static constexpr RailRow rows[] = {
        {IconGlyph::Dashboard, "Overview"}, {IconGlyph::ListDetail, "Message log"},
        {IconGlyph::Send, "Compose"},       {IconGlyph::Archive, "Channels"},
        {IconGlyph::Person, "Directory"},   {IconGlyph::Columns, "Reporting"},
        {IconGlyph::Settings, "Settings"}};
    return CompactRail(rows);
}

CommunicationsShell::CommunicationsShell(std::optional<ShellDescription> description)
    : PageHostShell(RailOr(description, &CommunicationsShell::Rail)) {}

} // namespace Vantrel::Communications

/*
 * Builds the built-in rail of four destinations and passes it as a function, with the optional
 * description, to RailOr, whose result constructs the page host base.
 */
#include "Monitor/Presentation/MonitorShell.h"

namespace Vantrel::Monitor {

std::shared_ptr<NavigationView> MonitorShell::Rail() {
    auto nav = std::make_shared<NavigationView>();
    nav->AddItem({"Overview", "", IconGlyph::Dashboard, std::nullopt});
    nav->AddItem({"Faults", "", IconGlyph::Error, std::nullopt});
    nav->AddItem({"Alerts", "", IconGlyph::Bolt, std::nullopt});
    nav->AddItem({"Settings", "", IconGlyph::Settings, std::nullopt});
    return nav;
}

MonitorShell::MonitorShell(std::optional<ShellDescription> description)
    : PageHostShell(RailOr(description, &MonitorShell::Rail)) {}

} // namespace Vantrel::Monitor

#pragma once

// What the administration shell says about the session in its title and status lines, and the texts
// of the destinations the platform does not serve yet.

#include "Administration/Application/AdministrationRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class UiElement;
}

namespace Vantrel::Markup {
class ControlRegistry;
}

namespace Vantrel::Administration {

class ShellLines final {
public:
    ShellLines() = delete;
    using State = std::optional<Application::SessionState>;
    static std::string Title(const State& state);
    static std::optional<std::string> TitleTooltip(const State& state);
    static std::string Status(const State& state);
    static std::string NoEditionReason(Application::PlatformReach reach);
    static std::string NoEditionStatus(Application::PlatformReach reach);
    static std::string HubSources(const std::vector<std::string>& bound);
};

class AdministrationStubs final {
public:
    AdministrationStubs() = delete;
    static const std::vector<std::string>& ListDestinations();
    // The destination's sentence; none for one not in the table.
    static std::optional<std::string> TextFor(const std::string& destination);
    // A list page for a list destination, else a stub page, each with the destination's sentence.
    static std::shared_ptr<UiElement> StubFor(const std::string& destination,
                                              const std::shared_ptr<Markup::ControlRegistry>& controls);
    static constexpr const char* OverviewText =
        "Whether the platform is reachable and which edition it runs, environments Ready, every module's "
        "faults "
        "and last boot, key adoption, enforcement and Graph consent, each tile saying how it fails. Waiting "
        "on a "
        "health provider bound through Monitor's adapter, and the tiles themselves.";
};

} // namespace Vantrel::Administration

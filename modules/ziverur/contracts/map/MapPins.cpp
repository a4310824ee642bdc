#include "Ziverur/Application/MapPins.h"

namespace Vantrel::Ziverur::Application {

std::optional<std::string> PortPin::Caveat() const {
    // Exact words only: a placement the install spells otherwise is not one the client can vouch for.
    if (PlacedBy == "locode") return "placed by its UN/LOCODE point (the locality, about a kilometre)";
    if (PlacedBy == "city") return "placed by its city's point, not the port";
    return std::nullopt;
}

bool MapPins::Any() const {
    return !Ports.empty() || !Terminals.empty() || !Cities.empty();
}

const MapPins& MapPins::Empty() {
    static const MapPins empty{.Ports = vt::ReadOnlyList<PortPin>::Empty(),
                               .Terminals = vt::ReadOnlyList<TerminalPin>::Empty(),
                               .Cities = vt::ReadOnlyList<CityPin>::Empty(),
                               .Notes = vt::ReadOnlyList<std::string>::Empty()};
    return empty;
}

} // namespace Vantrel::Ziverur::Application

/*
 * Both rules work only on their arguments and keep no state. One narrows the terminal list to
 * those a lane may end at. The other tests the route in a fixed order, zones first and the port
 * second, and returns the first sentence that applies or nothing.
 */
#include "Ziverur/Application/LaneRules.h"

#include "Ziverur/Application/Place.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<Terminal> LaneRules::DestinationChoices(const vt::ReadOnlyList<Terminal>& terminals,
                                                         LaneDestinationKind kind,
                                                         std::optional<std::string_view> originTerminalId) {
    // Tested before the kind, so a null list throws even for a zone lane, whose answer would not
    // need it.
    if (terminals.IsNull()) throw vt::ArgumentNullException("terminals");
    if (kind == LaneDestinationKind::Zone) return vt::ReadOnlyList<Terminal>::Empty();
    std::vector<Terminal> choices;
    choices.reserve(terminals.size());
    for (const auto& terminal : terminals) {
        // A terminal's Id is never null, so with no origin chosen nothing is left out.
        if (originTerminalId && terminal.Id == *originTerminalId) continue;
        choices.push_back(terminal);
    }
    return vt::ReadOnlyList<Terminal>(std::move(choices));
}

std::optional<std::string> LaneRules::RouteRefusal(const std::optional<Terminal>& origin,
                                                   std::optional<std::string_view> portLocode,
                                                   std::optional<LaneDestinationKind> kind, size_t zones) {
    // An absent kind never equals Zone, so while no destination kind is chosen this refusal is
    // skipped and the port check still runs.
    if (kind == LaneDestinationKind::Zone && zones == 0)
        return "No zone exists yet. Create one in Zones before a lane can end at a zone.";
    const std::string port = Place::NormaliseLocode(portLocode);
    // Without an origin there is no port to compare, so an unfinished route is not refused here.
    if (!origin) return std::nullopt;
    // The origin's own code is compared as stored: the terminal editor already normalised it.
    if (origin->PortLocode.empty() || port.empty() || port == origin->PortLocode) return std::nullopt;
    return fmt::format("{} is at {}, not {}. A lane\u2019s port is its origin terminal\u2019s port.",
                       origin->Name, origin->PortLocode, port);
}

} // namespace Vantrel::Ziverur::Application

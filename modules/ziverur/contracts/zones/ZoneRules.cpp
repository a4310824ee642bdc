#include "Ziverur/Application/ZoneRules.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

constexpr std::string_view FallbackRefusal =
    "The fallback is the system\u2019s floor. It is never edited or deleted.";

// "North", "North and East", "North, East and South". A code whose holders list is empty (or
// missing) names nobody: it reads "Empty", as an empty zone does, rather than reaching for a last zone
// that is not there.
std::string Names(const vt::ReadOnlyList<Zone>& zones) {
    const auto& all = zones.Vector();
    if (all.empty()) return "Empty";
    if (all.size() == 1) return all.front().Name;
    std::vector<std::string> allButLast;
    for (size_t i = 0; i + 1 < all.size(); ++i)
        allButLast.push_back(all[i].Name);
    return vt::text::Join(", ", allButLast) + " and " + all.back().Name;
}

} // namespace

std::string ZoneRules::AlsoHeld(const vt::ReadOnlyList<CodeHolders>& held) {
    if (held.IsNull()) throw vt::ArgumentNullException("held");
    std::vector<std::string> clauses;
    for (const CodeHolders& entry : held)
        clauses.push_back(entry.Code + " is also in " + Names(entry.Holders));
    return vt::text::Join("; ", clauses) + ".";
}

std::string ZoneRules::HeaderState(bool isNew, int32_t codeCount) {
    if (codeCount != 0) return "Active";
    return isNew ? "Draft" : "Empty";
}

std::optional<std::string> ZoneRules::DeleteRefusal(const Zone& zone, int32_t lanes) {
    if (zone.Kind == ZoneKind::Fallback) return std::string(FallbackRefusal);
    if (lanes <= 0) return std::nullopt;
    return LanesNameIt(lanes, 0);
}

std::string ZoneRules::LanesNameIt(int32_t lanes, int32_t rates) {
    return fmt::format("{} {} and {} {} name this zone. Repoint them before deleting it.", lanes,
                       lanes == 1 ? "lane" : "lanes", rates, rates == 1 ? "rate" : "rates");
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/PlaceFacts.h"

#include "Ziverur/Application/ListSearch.h"

#include "vt/enum.h"
#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

std::string PlaceFacts::KindLabel(PlaceKind kind) {
    // A kind the install added after this client was built still shows as something: its number.
    return vt::EnumLabel(kind, {{PlaceKind::Seaport, "Seaport"},
                                {PlaceKind::InlandCity, "Inland city"},
                                {PlaceKind::RailTerminal, "Rail terminal"},
                                {PlaceKind::InlandDepot, "Inland depot"}});
}

PlaceKind PlaceFacts::KindOf(LocodeFunctions functions) {
    if (vt::HasFlag(functions, LocodeFunctions::Port)) return PlaceKind::Seaport;
    if (vt::HasFlag(functions, LocodeFunctions::Rail)) return PlaceKind::RailTerminal;
    if (vt::HasFlag(functions, LocodeFunctions::Multimodal)) return PlaceKind::InlandDepot;
    return PlaceKind::InlandCity;
}

std::string PlaceFacts::TerminalCell(const Place& /*place*/, int32_t terminalCount) {
    return fmt::format("{}", terminalCount);
}

std::string PlaceFacts::Summary(const Place& place, int32_t terminalCount) {
    auto lead = vt::text::Trim(place.Authority);
    if (lead.empty()) lead = KindLabel(place.Kind);
    auto count = terminalCount == 1 ? std::string("1 terminal here.")
                                    : fmt::format("{} terminals here.", terminalCount);
    return lead + ". " + count;
}

bool PlaceFacts::Matches(const Place& place, std::optional<std::string_view> search) {
    // The time zone is deliberately not searched: it names a region, not the place.
    return ListSearch::Keeps(search, {place.Locode, place.Name, place.Authority, place.Country});
}

} // namespace Vantrel::Ziverur::Application

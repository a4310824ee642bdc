/*
 * Chooses the text shown for a rate's party and for its ends. Names come from lookup maps, and the
 * raw reference stands in where a map has no entry.
 */
#include "Ziverur/Application/Rates.h"

namespace Vantrel::Ziverur::Application {

namespace {

std::string NameOr(const vt::ReadOnlyMap<std::string, std::string>& names, const std::string& ref) {
    const std::string* name = names.TryGetValue(ref);
    return name ? *name : ref;
}

} // namespace

std::string RateRow::Party() const {
    if (!Tariff) return "\u2014";
    if (Tariff->IsStandard()) return "\u2014 tenant standard";
    if (!PartyName.empty()) return PartyName;
    // The id has a value here, because IsStandard has already caught a null or empty one.
    return *Tariff->PartyOrganizationId;
}

std::string RateEndpointNames::Label(const RateEndpoint& end) const {
    switch (end.Type) {
    case RateEndpointType::Port:
        return NameOr(Ports, end.Ref);
    case RateEndpointType::Terminal:
        return NameOr(Terminals, end.Ref);
    case RateEndpointType::Zone:
        return NameOr(Zones, end.Ref);
    case RateEndpointType::City:
        // Cities have no map: "Reno" with state "NV" reads "Reno, NV".
        return end.State.empty() ? end.Ref : end.Ref + ", " + end.State;
    default:
        return end.Ref;
    }
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/Lane.h"

namespace Vantrel::Ziverur::Application {

namespace {

// Shown where a lane names a terminal that the install no longer has.
constexpr const char* TerminalGone = "terminal gone";

} // namespace

std::string Lane::ServiceType() const {
    return DestinationKind == LaneDestinationKind::Facility ? "CY" : "SD";
}

bool LaneSaved::Stored() const {
    return Lane.has_value();
}

std::string LaneRow::OriginName() const {
    if (Origin) return Origin->Name;
    // No origin was ever set: a dash, not a warning.
    if (Lane.OriginTerminalId.empty()) return "\u2014";
    return TerminalGone;
}

std::string LaneRow::DestinationName() const {
    if (Lane.DestinationKind == LaneDestinationKind::Zone)
        return DestinationZone && !DestinationZone->Name.empty() ? DestinationZone->Name : Lane.DestinationRef;
    if (Destination) return Destination->Name;
    return TerminalGone;
}

} // namespace Vantrel::Ziverur::Application

#pragma once

// What the rates list and the rate editor receive: list rows, the editor's pick lists and the display
// names of rate ends.

#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RateEndpoint.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Zone.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One row of the rates list; the install fills the labels.
struct RateRow {
    Application::Rate Rate;
    std::optional<Application::Tariff> Tariff;
    std::string OriginLabel;
    std::string DestinationLabel;
    std::string ReturnLabel;
    // Name of the tariff's party organisation.
    std::string PartyName;

    // "—" without a tariff, "— tenant standard" for the standard tariff, else the party's name, or its
    // id when the install sent no name.
    std::string Party() const;
};
VT_RECORD(RateRow, "Vantrel.Ziverur.Application.RateRow",
          (Rate, Tariff, OriginLabel, DestinationLabel, ReturnLabel, PartyName), (Party))

// The pick lists of the rate editor.
struct RateChoices {
    vt::ReadOnlyList<Application::Tariff> Tariffs;
    vt::ReadOnlyList<ChargeCodeSummary> Charges;
    vt::ReadOnlyList<Place> Ports;
    vt::ReadOnlyList<Terminal> Terminals;
    vt::ReadOnlyList<Zone> Zones;
};
VT_RECORD(RateChoices, "Vantrel.Ziverur.Application.RateChoices", (Tariffs, Charges, Ports, Terminals, Zones),
          ())

// Display names of rate ends, each map keyed by a RateEndpoint.Ref (exact, case-sensitive).
struct RateEndpointNames {
    vt::ReadOnlyMap<std::string, std::string> Ports;
    vt::ReadOnlyMap<std::string, std::string> Terminals;
    vt::ReadOnlyMap<std::string, std::string> Zones;

    // The known name of a port, terminal or zone (its Ref when unknown); "Long Beach, CA" for a city;
    // the Ref of a site.
    std::string Label(const RateEndpoint& end) const;
};
VT_RECORD(RateEndpointNames, "Vantrel.Ziverur.Application.RateEndpointNames", (Ports, Terminals, Zones), ())

} // namespace Vantrel::Ziverur::Application

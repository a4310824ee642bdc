/*
 * Fills a demo install's session with tariffs, the rates that belong to them, and two lanes. Small
 * builders shape the endpoints and prices, and AddRates lists the records and hands each to Keep
 * under its own id or code. A rate joins its tariff only through TariffId, a plain string, so the
 * ids in the two lists have to be kept in step by hand. Dates are worked out from the day passed
 * in, which keeps a mix of current, ended and future entries.
 */
#include "demo/Demo.h"

#include "relay/RelayKit.h"

#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/Tariff.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Relay;

namespace {

using namespace Vantrel::Ziverur::Application;

// State stays empty for ports, terminals and zones, which Ref alone names; only the city endpoint
// passes one, "Phoenix" with "AZ".
RateEndpoint End(RateEndpointType type, std::string ref, std::string state = {}) {
    return RateEndpoint{.Type = type, .Ref = std::move(ref), .State = std::move(state)};
}

// The basis and the field that holds its figure are set together, and the scale and per-mile
// fields stay at their defaults. Amounts are whole units here; a price with decimals is built in
// place, as the per-mile rates below do.
RatePrice FlatPrice(int amount) {
    return RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(amount)};
}

// Priced by the container size codes the bookings carry, so a scale rate finds its step for each line.
RatePrice ScaledPrice(int twenty, int forty, int fortyFive) {
    // The 40HC step has no parameter of its own: it is the 40GP amount plus 15. ScaledPrice(425,
    // 465, 510) gives 20GP 425, 40GP 465, 40HC 480 and 45HC 510, so changing the middle argument
    // moves two steps.
    return RatePrice{.Basis = PriceBasis::ContainerScale,
                     .Scale = vt::ReadOnlyList<ScalePrice>(
                         {ScalePrice{.Equipment = "20GP", .Amount = vt::Decimal(twenty)},
                          ScalePrice{.Equipment = "40GP", .Amount = vt::Decimal(forty)},
                          ScalePrice{.Equipment = "40HC", .Amount = vt::Decimal(forty + 15)},
                          ScalePrice{.Equipment = "45HC", .Amount = vt::Decimal(fortyFive)}})};
}

} // namespace

// The tariffs and rates all take `made` as their ChangedAt, so they share one timestamp; the lanes
// carry none.
void AddRates(InstallStore::Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    // The charge codes these rates price are the demo's own (Demo::AddChargeCodes).
    const auto yearStart = vt::DateOnly(today.Year(), 1, 1);
    // Entries without To have no end date. The contract runs from 60 days before today to 305 days
    // after, 365 days apart, so today falls inside it. The array size is fixed: raising it without
    // adding an entry would leave a default tariff with an empty Id for the loop below to store.
    const std::array<Tariff, 4> tariffs{{
        {.Id = "TAR-LGB-STD",
         .Direction = TariffDirection::Income,
         .Market = "USLGB",
         .Note = "Standard drayage out of San Pedro Bay",
         .From = yearStart,
         .Status = TariffStatus::Active,
         .ChangedAt = made},
        {.Id = "TAR-SUNRIDGE",
         .Direction = TariffDirection::Income,
         .PartyOrganizationId = "org-cust-sunridge",
         .Market = "USLGB",
         .Note = "Contract rates, volume commitment of 40 boxes a month",
         .From = today.AddDays(-60),
         .To = today.AddDays(305),
         .Status = TariffStatus::Active,
         .ChangedAt = made},
        {.Id = "TAR-OO-COST",
         .Direction = TariffDirection::Cost,
         .PartyOrganizationId = "org-driver-5",
         .Market = "USLGB",
         .Note = "Owner-operator pay",
         .From = yearStart,
         .Status = TariffStatus::Active,
         .ChangedAt = made},
        {.Id = "TAR-LGB-NEXT",
         .Direction = TariffDirection::Income,
         .Market = "USLGB",
         .Note = "Next year's standard rates, under review",
         .From = vt::DateOnly(today.Year() + 1, 1, 1),
         .Status = TariffStatus::Draft,
         .ChangedAt = made},
    }};
    for (const auto& tariff : tariffs)
        Keep(session, tariff.Id, tariff);

    // Shared by every rate but R-1004, the terminal-to-terminal move, which sets None.
    const auto sameAsOrigin = RateReturn{.Type = RateReturnType::SameAsOrigin};
    // Several rates are meant to be read against each other. R-2001 is a flat 410 on the move that
    // R-LGB-LA-DRAY prices from 425 up, R-3001 is the cost side of the zone-ie move, and R-4001
    // stands 15 above the standard on each step (440 against 425). R-1006 ended yesterday.
    // Per-mile figures are given as digits and decimal places: 62 with 2 is 0.62, 310 with 2 is
    // 3.10. R-2001 and R-4001 repeat their tariff's dates, so change both together.
    const std::array<Rate, 9> rates{{
        {.Id = "R-LGB-LA-DRAY",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-la"),
         .Price = ScaledPrice(425, 465, 510),
         .From = yearStart,
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-LGB-IE-DRAY",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-ie"),
         .Price = ScaledPrice(640, 685, 735),
         .From = yearStart,
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-1003",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-oc"),
         .Price = ScaledPrice(480, 520, 565),
         .From = yearStart,
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-1004",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Terminal, "term-apm"),
         .Destination = End(RateEndpointType::Terminal, "term-bnsf-sb"),
         .Price = FlatPrice(575),
         .From = yearStart,
         .Return = RateReturn{.Type = RateReturnType::None},
         .ChangedAt = made},
        {.Id = "R-1005",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "FSC",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::City, "Phoenix", "AZ"),
         .Price = RatePrice{.Basis = PriceBasis::PerMile,
                            .PerMile = vt::Decimal::FromParts(62, 2, false),
                            .Minimum = vt::Decimal(45)},
         .From = yearStart,
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-1006",
         .TariffId = "TAR-LGB-STD",
         .ChargeCode = "CHAS",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-ie"),
         .Price = FlatPrice(45),
         .From = yearStart,
         .To = today.AddDays(-1),
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-2001",
         .TariffId = "TAR-SUNRIDGE",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-la"),
         .Price = FlatPrice(410),
         .From = today.AddDays(-60),
         .To = today.AddDays(305),
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-3001",
         .TariffId = "TAR-OO-COST",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-ie"),
         .Price = RatePrice{.Basis = PriceBasis::PerMile,
                            .PerMile = vt::Decimal::FromParts(310, 2, false),
                            .Minimum = vt::Decimal(250)},
         .From = yearStart,
         .Return = sameAsOrigin,
         .ChangedAt = made},
        {.Id = "R-4001",
         .TariffId = "TAR-LGB-NEXT",
         .ChargeCode = "DRAY",
         .Origin = End(RateEndpointType::Port, "USLGB"),
         .Destination = End(RateEndpointType::Zone, "zone-la"),
         .Price = ScaledPrice(440, 480, 525),
         .From = vt::DateOnly(today.Year() + 1, 1, 1),
         .Return = sameAsOrigin,
         .ChangedAt = made},
    }};
    // Ids double as store keys, so each has to be unique within its list.
    for (const auto& rate : rates)
        Keep(session, rate.Id, rate);

    // Joins the same two terminals as rate R-1004. The code is written twice, as the key and as
    // Code, and the two have to stay equal. DestinationKind says how to read DestinationRef: here
    // it is a terminal id.
    Keep(session, "APM-SBD",
         Lane{.Code = "APM-SBD",
              .Name = "Pier 400 → BNSF San Bernardino",
              .PortLocode = "USLAX",
              .OriginTerminalId = "term-apm",
              .DestinationKind = LaneDestinationKind::Facility,
              .DestinationRef = "term-bnsf-sb",
              .Miles = 64});
    // The destination here is a zone, the one R-1003 prices to, so DestinationRef holds a zone id.
    Keep(session, "LGB-OC",
         Lane{.Code = "LGB-OC",
              .Name = "Long Beach → North Orange County",
              .PortLocode = "USLGB",
              .OriginTerminalId = "term-pct",
              .DestinationKind = LaneDestinationKind::Zone,
              .DestinationRef = "zone-oc",
              .Miles = 24});
}

} // namespace Vantrel::Install::Demo

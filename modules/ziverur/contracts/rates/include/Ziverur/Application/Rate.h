#pragma once

// A rate: the price of one charge code for moves between two ends, within a tariff and a validity
// window. Also the install's answer to a rate save and the rate candidates that rating returns.

#include "Ziverur/Application/RateEndpoint.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(RateReturnType, int32_t, "Vantrel.Ziverur.Application.RateReturnType",
               (SameAsOrigin, Terminal, Port, None))

VT_DEFINE_ENUM(PriceBasis, int32_t, "Vantrel.Ziverur.Application.PriceBasis", (Flat, ContainerScale, PerMile))

// Where the empty container goes after the move.
struct RateReturn {
    RateReturnType Type{};
    // The terminal's id for Terminal, the port's code for Port; empty otherwise.
    std::string Ref;
};
VT_RECORD(RateReturn, "Vantrel.Ziverur.Application.RateReturn", (Type, Ref), ())

// One step of a container scale: the amount for one equipment type.
struct ScalePrice {
    std::string Equipment;
    vt::Decimal Amount;
};
VT_RECORD(ScalePrice, "Vantrel.Ziverur.Application.ScalePrice", (Equipment, Amount), ())

// A price fills only the members of its basis: Flat; Scale; PerMile with an optional Minimum.
struct RatePrice {
    PriceBasis Basis{};
    std::optional<vt::Decimal> Flat;
    vt::ReadOnlyList<ScalePrice> Scale;
    std::optional<vt::Decimal> PerMile;
    std::optional<vt::Decimal> Minimum;

    // Scale, or an empty list when there is none.
    vt::ReadOnlyList<ScalePrice> ScaleList() const;
};
VT_RECORD(RatePrice, "Vantrel.Ziverur.Application.RatePrice", (Basis, Flat, Scale, PerMile, Minimum),
          (ScaleList))

struct Rate {
    std::string Id;
    std::string TariffId;
    std::string ChargeCode;
    std::optional<RateEndpoint> Origin;
    std::optional<RateEndpoint> Destination;
    RatePrice Price;
    // First day; null: no start limit.
    std::optional<vt::DateOnly> From;
    // Last day, inclusive; null: open-ended.
    std::optional<vt::DateOnly> To;
    std::optional<RateReturn> Return;
    std::optional<vt::DateTimeOffset> ChangedAt;
};
VT_RECORD(Rate, "Vantrel.Ziverur.Application.Rate",
          (Id, TariffId, ChargeCode, Origin, Destination, Price, From, To, Return, ChangedAt), ())

// The install's answer to a rate save.
struct RateSaved {
    // Null when the save was refused.
    std::optional<Application::Rate> Rate;
    std::optional<std::string> Refusal;

    // True exactly when a rate came back.
    bool Stored() const;
};
VT_RECORD(RateSaved, "Vantrel.Ziverur.Application.RateSaved", (Rate, Refusal), (Stored))

// One rate that can price a charge line, ranked and priced by the install.
struct RateResolution {
    std::string RateId;
    std::string TariffId;
    int32_t Rank = 0;
    // The end of the rate through which the install matched the line.
    RateEndpoint MatchedEnd;
    PriceBasis Basis{};
    // Price per unit that this rate gives the line.
    vt::Decimal Amount;
    std::optional<RateEndpoint> Origin;
    std::optional<RateEndpoint> Destination;
    std::optional<vt::DateOnly> From;
    std::optional<vt::DateOnly> To;
};
VT_RECORD(RateResolution, "Vantrel.Ziverur.Application.RateResolution",
          (RateId, TariffId, Rank, MatchedEnd, Basis, Amount, Origin, Destination, From, To), ())

} // namespace Vantrel::Ziverur::Application

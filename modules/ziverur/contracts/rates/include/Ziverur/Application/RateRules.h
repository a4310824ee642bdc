#pragma once

// How the rates list and the rate editor classify a rate (end kinds, door end, rank, status) and find
// a rate that duplicates it. Pure and side-effect free.

#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RateEndpoint.h"

#include "vt/collections.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

class RateRules {
public:
    RateRules() = delete;

    // "CY" for a port or terminal, "SD" for a door end (zone, city, site), "—" for no end.
    static std::string EndKind(const std::optional<RateEndpoint>& end);
    // "CY/SD" for a port-to-city rate.
    static std::string Service(const Rate& rate);
    // Lower is more specific: site 1, terminal 2, port 3, zone 4, city 6; null for no end or an
    // unknown type.
    static std::optional<int32_t> Rank(const std::optional<RateEndpoint>& end);
    // The rank of the rate's door end.
    static std::optional<int32_t> Rank(const Rate& rate);
    // "Draft", "Blocked", "Duplicate", or the end kinds as "CY / SD".
    static std::string Status(const Rate& rate, std::span<const Rate> all);
    // A null list of rates is refused with an argument-null error ("all").
    static std::string Status(const Rate& rate, const vt::ReadOnlyList<Rate>& all);
    static std::string Status(const Rate& rate, const std::vector<Rate>& all) {
        return Status(rate, std::span<const Rate>(all));
    }
    // Where the empty goes, named by `name`; "" when the rate carries no return. A missing naming
    // function is refused with an argument-null error ("name").
    static std::string ReturnLabel(const Rate& rate,
                                   const std::function<std::string(const RateEndpoint&)>& name);
    // "Port → City" when both ends are there, else "—".
    static std::string MoveType(const Rate& rate);
    // The origin when only the origin is a door end; otherwise the destination (possibly null).
    static std::optional<RateEndpoint> DoorEnd(const Rate& rate);
    // The first other rate of the same tariff, charge code (any case) and ends whose window overlaps.
    static std::optional<Rate> DuplicateOf(const Rate& rate, std::span<const Rate> all);
    // A null list of rates is refused with an argument-null error ("all").
    static std::optional<Rate> DuplicateOf(const Rate& rate, const vt::ReadOnlyList<Rate>& all);
    static std::optional<Rate> DuplicateOf(const Rate& rate, const std::vector<Rate>& all) {
        return DuplicateOf(rate, std::span<const Rate>(all));
    }
    // Both ends are door ends: such a rate cannot be stored.
    static bool IsDoorToDoor(const Rate& rate);
    // The validity windows share at least one day; a missing From or To leaves that side open.
    static bool DatesOverlap(const Rate& a, const Rate& b);
};

} // namespace Vantrel::Ziverur::Application

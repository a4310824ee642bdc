/*
 * Derives what a rate shows and how it ranks from its two ends, its tariff, its charge code and
 * its validity window. EndKind sorts an end into door or yard, and the service text, the status,
 * the door-to-door test and the ranked end build on that. Status combines the checks, including
 * the search for a duplicate among the rates passed in. Nothing is stored between calls.
 */
#include "Ziverur/Application/RateRules.h"

#include "Ziverur/Application/RecordLists.h"

#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

namespace {

constexpr const char* kNoEnd = "\u2014";
constexpr const char* kDoor = "SD";
constexpr const char* kYard = "CY";

// A missing end is no door, since EndKind gives it the dash.
bool IsDoor(const std::optional<RateEndpoint>& end) {
    return RateRules::EndKind(end) == kDoor;
}

// Open sides of a window reach the ends of the calendar, so every window compares as closed.
vt::DateOnly WindowStart(const Rate& rate) {
    return rate.From.value_or(vt::DateOnly::MinValue());
}
vt::DateOnly WindowEnd(const Rate& rate) {
    return rate.To.value_or(vt::DateOnly::MaxValue());
}

} // namespace

std::string RateRules::EndKind(const std::optional<RateEndpoint>& end) {
    if (!end) return kNoEnd;
    // Ports and terminals are where boxes are picked up and dropped; everything else is a door.
    return end->Type == RateEndpointType::Port || end->Type == RateEndpointType::Terminal ? kYard : kDoor;
}

std::string RateRules::Service(const Rate& rate) {
    return EndKind(rate.Origin) + "/" + EndKind(rate.Destination);
}

std::optional<int32_t> RateRules::Rank(const std::optional<RateEndpoint>& end) {
    if (!end) return std::nullopt;
    // Lower numbers mean a more specific end; a value outside the named types leaves the switch
    // and gets no rank.
    switch (end->Type) {
    case RateEndpointType::Site:
        return 1;
    case RateEndpointType::Terminal:
        return 2;
    case RateEndpointType::Port:
        return 3;
    case RateEndpointType::Zone:
        return 4;
    case RateEndpointType::City:
        // 5 is left free on purpose: a city is a good deal less specific than a zone.
        return 6;
    }
    return std::nullopt;
}

std::optional<int32_t> RateRules::Rank(const Rate& rate) {
    return Rank(DoorEnd(rate));
}

// The first check that applies decides the text. Completeness comes first, so a half-filled rate
// stays "Draft" even if both ends are doors. A complete City to Port rate without a duplicate
// gives "SD / CY".
std::string RateRules::Status(const Rate& rate, std::span<const Rate> all) {
    if (!rate.Origin || !rate.Origin->Complete()) return "Draft";
    if (!rate.Destination || !rate.Destination->Complete()) return "Draft";
    if (IsDoorToDoor(rate)) return "Blocked";
    if (DuplicateOf(rate, all)) return "Duplicate";
    return EndKind(rate.Origin) + " / " + EndKind(rate.Destination);
}

std::string RateRules::Status(const Rate& rate, const vt::ReadOnlyList<Rate>& all) {
    return Status(rate, RequiredItems(all, "all"));
}

std::string RateRules::ReturnLabel(const Rate& rate,
                                   const std::function<std::string(const RateEndpoint&)>& name) {
    // Checked before the return itself, so an empty callback throws even for a rate that has no
    // return.
    if (!name) throw vt::ArgumentNullException("name");
    if (!rate.Return) return "";
    const RateReturn& back = *rate.Return;
    switch (back.Type) {
    case RateReturnType::SameAsOrigin:
        return rate.Origin ? name(*rate.Origin) : "";
    case RateReturnType::Terminal:
        return back.Ref.empty() ? ""
                                : name(RateEndpoint{.Type = RateEndpointType::Terminal, .Ref = back.Ref});
    case RateReturnType::Port:
        return back.Ref.empty() ? "" : name(RateEndpoint{.Type = RateEndpointType::Port, .Ref = back.Ref});
    default:
        return "";
    }
}

std::string RateRules::MoveType(const Rate& rate) {
    if (!rate.Origin || !rate.Destination) return kNoEnd;
    return vt::EnumName(rate.Origin->Type) + " \u2192 " + vt::EnumName(rate.Destination->Type);
}

std::optional<RateEndpoint> RateRules::DoorEnd(const Rate& rate) {
    // The origin is chosen only when it is the sole door. With two doors, two yards or a missing
    // origin the destination is returned, which may itself be empty.
    if (IsDoor(rate.Origin) && !IsDoor(rate.Destination)) return rate.Origin;
    return rate.Destination;
}

std::optional<Rate> RateRules::DuplicateOf(const Rate& rate, std::span<const Rate> all) {
    if (!rate.Origin || !rate.Destination) return std::nullopt;
    const std::string ownId = vt::text::Trim(rate.Id);
    // Key trims and upper-cases the reference and puts the type in front, so spelling differences
    // in case or outer blanks still match, while a port and a terminal with one code do not.
    const std::string originKey = rate.Origin->Key();
    const std::string destinationKey = rate.Destination->Key();
    for (const Rate& other : all) {
        // The rate itself, as it is stored.
        if (other.Id == ownId) continue;
        // Tariff ids must match exactly, while charge codes match in any case.
        if (other.TariffId != rate.TariffId) continue;
        if (!vt::text::EqualsIgnoreCase(other.ChargeCode, rate.ChargeCode)) continue;
        if (!other.Origin || other.Origin->Key() != originKey) continue;
        if (!other.Destination || other.Destination->Key() != destinationKey) continue;
        if (!DatesOverlap(other, rate)) continue;
        // The first match in list order is returned, as a copy.
        return other;
    }
    return std::nullopt;
}

std::optional<Rate> RateRules::DuplicateOf(const Rate& rate, const vt::ReadOnlyList<Rate>& all) {
    return DuplicateOf(rate, RequiredItems(all, "all"));
}

bool RateRules::IsDoorToDoor(const Rate& rate) {
    return IsDoor(rate.Origin) && IsDoor(rate.Destination);
}

bool RateRules::DatesOverlap(const Rate& a, const Rate& b) {
    // Both comparisons include equality because the last day is inclusive: windows of days 1 to 10
    // and 10 to 20 overlap, days 1 to 10 and 11 to 20 do not.
    return WindowStart(a) <= WindowEnd(b) && WindowStart(b) <= WindowEnd(a);
}

} // namespace Vantrel::Ziverur::Application

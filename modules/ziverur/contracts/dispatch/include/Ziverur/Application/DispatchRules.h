#pragma once

// The checks the dispatch board runs before it lets a driver take a trip, with their sentences, and
// the board's filter.

#include "Ziverur/Application/BoardChip.h"
#include "Ziverur/Application/BoardRow.h"
#include "Ziverur/Application/DutyRow.h"

#include "vt/date_only.h"
#include "vt/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class DispatchRules final {
public:
    static constexpr const char* AlreadyHeld = "This driver already holds the trip.";
    DispatchRules() = delete;

    // The first reason why this driver may not take the row's current trip, or none. In order: a
    // customs hold, a reefer move for a driver without the endorsement, a subcontractor's insurance
    // lapsed before the trip's day, the driver's daily limit of pending trips, today's driving hours.
    // An undated trip counts as today's.
    static std::optional<std::string> Refusal(const BoardRow& row, const DutyRow& duty, vt::DateOnly today);

    // The earliest trip of the driver's that the row's current trip would run into: a pending trip on
    // the same day (an undated trip counts as today's) whose window overlaps the current trip's. Only full windows,
    // whose end is after their start, are weighed; windows that only touch (06:00–08:00 and
    // 08:00–10:00) do not overlap. None when the driver is free then. This is no refusal: a dispatcher
    // may still give the driver both trips, once told.
    static std::optional<Trip> Overlap(const BoardRow& row, const DutyRow& duty, vt::DateOnly today);
    // "Also holds trip 1 of O-50017 at 06:00–08:00 that day; the windows overlap."
    static std::string OverlapWarning(const Trip& other);

    // "At capacity — 3 open trips on the run sheet."
    static std::string CapacityRefusal(int32_t openTrips);
    // "Insurance expired 3 Mar 2025. A subcontractor cannot be dispatched uninsured."
    static std::string InsuranceRefusal(vt::DateOnly expiry);
    // "1h 00m left; this trip plans 1h 30m."
    static std::string HoursRefusal(int32_t minutesLeft, int32_t minutesPlanned);

    // Whether an item of the endorsements, split at "·" and ",", reads "Reefer" in any letter case.
    static bool HasReefer(std::string_view endorsements);

    // Whether the row passes the chip and the search: the trimmed query, ignoring case under the user's
    // culture, in the order reference, the customer, the driver's name, the route or a container number.
    static bool Matches(const BoardRow& row, BoardChip chip, std::string_view query);

    // Why the row's current trip may not be completed yet, or none: a customs hold, or nobody has it.
    static std::optional<std::string> CompleteRefusal(const BoardRow& row);
};

// One chip and one query asked of many rows: the culture-aware search is built once, here, rather
// than once per row. Answers as DispatchRules::Matches. Not shared between threads.
class BoardFilter final {
public:
    BoardFilter(BoardChip chip, std::string_view query);

    bool Matches(const BoardRow& row);

private:
    BoardChip m_chip;
    // None for an empty (trimmed) query, which every row passes.
    std::unique_ptr<vt::text::CultureSearch> m_search;
};

} // namespace Vantrel::Ziverur::Application

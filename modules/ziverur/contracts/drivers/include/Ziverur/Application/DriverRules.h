#pragma once

// The driver facts the screens work out themselves: the day budget of driving minutes, its display
// text, why a driver cannot be deleted, and the organisation name a new driver starts with.

#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include "vt/collections.h"
#include "vt/date_only.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Application {

class DriverRules final {
public:
    DriverRules() = delete;

    // Eleven hours of driving a day.
    static constexpr int32_t DayBudgetMinutes = 660;

    // The budget less the whole planned minutes of the trips dated on day that have a start and a later
    // end, whatever their status; never below 0.
    static int32_t MinutesLeft(std::span<const Trip> trips, vt::DateOnly day);
    // The same over a row's list; a null list is refused with an argument-null error ("trips").
    static int32_t MinutesLeft(const vt::ReadOnlyList<Trip>& trips, vt::DateOnly day);
    static int32_t MinutesLeft(const std::vector<Trip>& trips, vt::DateOnly day) {
        return MinutesLeft(std::span<const Trip>(trips), day);
    }

    // "2h 05m": hours truncated, minutes as two digits; a negative count keeps its sign on both parts.
    static std::string HoursAndMinutes(int32_t minutes);
    // "2h 05m left".
    static std::string HoursLeft(int32_t minutes);
    // "off today" for a driver off duty today, else the minutes the row carries.
    static std::string HoursLeft(const DriverRow& row);

    // The sentence of TripsNameIt when any trip names the driver, else none.
    static std::optional<std::string> DeleteRefusal(const DriverRow& row);
    // "3 trips name this driver. A driver on a trip cannot be deleted." (singular for exactly 1).
    static std::string TripsNameIt(int32_t count);

    // First and last name, each trimmed, joined by one space; no stray space when one is empty.
    static std::string PrefillName(std::string_view first, std::string_view last);
};

} // namespace Vantrel::Ziverur::Application

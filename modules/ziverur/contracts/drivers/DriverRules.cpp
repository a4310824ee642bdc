#include "Ziverur/Application/DriverRules.h"

#include "Ziverur/Application/RecordLists.h"

#include "vt/text.h"
#include "vt/timespan.h"

#include <fmt/format.h>

#include <cstdlib>

namespace Vantrel::Ziverur::Application {

namespace {

// Whole minutes of the trip's window on day, or 0 when the trip is on another day, undated, or has no
// usable window. Truncated: a window of 89:59 plans 89 minutes.
int64_t PlannedMinutes(const Trip& trip, vt::DateOnly day) {
    if (!trip.Date.has_value() || *trip.Date != day) return 0;
    if (!trip.Start.has_value() || !trip.End.has_value() || *trip.End <= *trip.Start) return 0;
    return (*trip.End - *trip.Start).Ticks() / vt::TimeSpan::TicksPerMinute;
}

} // namespace

int32_t DriverRules::MinutesLeft(std::span<const Trip> trips, vt::DateOnly day) {
    // Summed wide and stopped once the budget is spent, so no number of trips can overflow it.
    int64_t planned = 0;
    for (const auto& trip : trips) {
        planned += PlannedMinutes(trip, day);
        if (planned >= DayBudgetMinutes) return 0;
    }
    return static_cast<int32_t>(DayBudgetMinutes - planned);
}

int32_t DriverRules::MinutesLeft(const vt::ReadOnlyList<Trip>& trips, vt::DateOnly day) {
    return MinutesLeft(RequiredItems(trips, "trips"), day);
}

std::string DriverRules::HoursAndMinutes(int32_t minutes) {
    // Both parts truncate toward zero, so a negative count the install sends shows both parts signed
    // ("-2h -05m") rather than wrapping; the minutes keep two digits after the sign.
    const int32_t hours = minutes / 60;
    const int32_t rest = minutes % 60;
    const char* sign = rest < 0 ? "-" : "";
    return fmt::format("{}h {}{:02}m", hours, sign, std::abs(rest));
}

std::string DriverRules::HoursLeft(int32_t minutes) {
    return HoursAndMinutes(minutes) + " left";
}

std::string DriverRules::HoursLeft(const DriverRow& row) {
    if (row.OffToday) return "off today";
    return HoursLeft(row.MinutesLeft);
}

std::optional<std::string> DriverRules::DeleteRefusal(const DriverRow& row) {
    // A row that came without its trip list names no trip: nothing stands in the way of the delete here,
    // and the install still checks its own trips.
    if (row.Trips.empty()) return std::nullopt;
    return TripsNameIt(row.Trips.Count());
}

std::string DriverRules::TripsNameIt(int32_t count) {
    return fmt::format("{} {} this driver. A driver on a trip cannot be deleted.", count,
                       count == 1 ? "trip names" : "trips name");
}

std::string DriverRules::PrefillName(std::string_view first, std::string_view last) {
    return vt::text::Trim(vt::text::Trim(first) + " " + vt::text::Trim(last));
}

} // namespace Vantrel::Ziverur::Application

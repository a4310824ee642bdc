#include "Ziverur/Application/DispatchRules.h"

#include "Ziverur/Application/DriverRules.h"

#include "vt/culture.h"
#include "vt/datetime.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/text.h"
#include "vt/timespan.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

bool PassesChip(const Trip& trip, BoardChip chip) {
    switch (chip) {
    case BoardChip::All:
        return true;
    case BoardChip::NoDriver:
        return trip.NeedsDriver();
    case BoardChip::PullFromTerminal:
        return trip.Type == TripType::PullFromTerminal;
    case BoardChip::DeliverToConsignee:
        return trip.Type == TripType::DeliverToConsignee;
    case BoardChip::EmptyReturn:
        return trip.Type == TripType::EmptyReturn;
    case BoardChip::RailZiverur:
        return trip.Type == TripType::RailZiverur;
    }
    // A chip number from a newer board that this one does not know filters nothing.
    return true;
}

} // namespace

std::optional<std::string> DispatchRules::Refusal(const BoardRow& row, const DutyRow& duty,
                                                  vt::DateOnly today) {
    const Trip& trip = row.Current.Trip;
    const ZiverurDriver& driver = duty.Driver.Driver;

    if (row.Held()) return "That container is on a customs hold \u2014 no driver may take the trip.";
    // Taking a trip the driver already holds would change nothing and say it had.
    if (trip.DriverId && !trip.DriverId->empty() && *trip.DriverId == driver.OrganizationId)
        return std::string(AlreadyHeld);
    if (row.Reefer && !duty.Reefer()) return "No reefer endorsement; this move carries a genset.";

    const vt::DateOnly tripDay = trip.Date.value_or(today);
    // Insurance that runs out on the trip's day still covers it.
    if (driver.Subcontracted && driver.InsuranceExpiry.has_value() && *driver.InsuranceExpiry < tripDay)
        return InsuranceRefusal(*driver.InsuranceExpiry);

    if (driver.TripsPerDay.has_value()) {
        int32_t open = 0;
        for (const auto& other : duty.Driver.Trips) {
            if (other.Ref != trip.Ref && other.Status == TripStatus::Pending &&
                other.Date.value_or(today) == tripDay)
                ++open;
        }
        if (open >= *driver.TripsPerDay) return CapacityRefusal(open);
    }

    // Hours are weighed against today's budget whatever the trip's own date: the board only dispatches
    // for today, and a trip without a usable window plans nothing.
    if (trip.Start.has_value() && trip.End.has_value() && *trip.End > *trip.Start) {
        const auto planned =
            static_cast<int32_t>((*trip.End - *trip.Start).Ticks() / vt::TimeSpan::TicksPerMinute);
        std::vector<Trip> others;
        for (const auto& other : duty.Today)
            if (other.Ref != trip.Ref) others.push_back(other);
        const int32_t left = DriverRules::MinutesLeft(others, today);
        if (planned > left) return HoursRefusal(left, planned);
    }
    return std::nullopt;
}

std::optional<Trip> DispatchRules::Overlap(const BoardRow& row, const DutyRow& duty, vt::DateOnly today) {
    const Trip& trip = row.Current.Trip;
    const auto full = [](const Trip& t) { return t.Start.has_value() && t.End.has_value() && *t.End > *t.Start; };
    if (!full(trip)) return std::nullopt;
    const vt::DateOnly tripDay = trip.Date.value_or(today);
    std::optional<Trip> earliest;
    for (const auto& other : duty.Driver.Trips) {
        if (other.Ref == trip.Ref || other.Status != TripStatus::Pending || !full(other) ||
            other.Date.value_or(today) != tripDay)
            continue;
        if (*other.Start < *trip.End && *trip.Start < *other.End && (!earliest || *other.Start < *earliest->Start))
            earliest = other;
    }
    return earliest;
}

std::string DispatchRules::OverlapWarning(const Trip& other) {
    const std::string whose =
        other.OrderRef.empty() ? "trip " + other.Ref : fmt::format("trip {} of {}", other.Seq, other.OrderRef);
    return "Also holds " + whose + " at " + other.Window() + " that day; the windows overlap.";
}

std::string DispatchRules::CapacityRefusal(int32_t openTrips) {
    return fmt::format("At capacity \u2014 {} open trips on the run sheet.", openTrips);
}

std::string DispatchRules::InsuranceRefusal(vt::DateOnly expiry) {
    return "Insurance expired " + vt::ToString(expiry, "d MMM yyyy", vt::CultureInfo::InvariantCulture()) +
           ". A subcontractor cannot be dispatched uninsured.";
}

std::string DispatchRules::HoursRefusal(int32_t minutesLeft, int32_t minutesPlanned) {
    return DriverRules::HoursLeft(minutesLeft) + "; this trip plans " +
           DriverRules::HoursAndMinutes(minutesPlanned) + ".";
}

bool DispatchRules::HasReefer(std::string_view endorsements) {
    // Only "·" and "," separate items: "Reefer/Hazmat" is one item, and not a reefer endorsement.
    for (const auto& item : vt::text::SplitAny(endorsements, "\u00B7,", vt::StringSplitOptions::TrimEntries))
        if (vt::text::EqualsIgnoreCase(item, "Reefer")) return true;
    return false;
}

bool DispatchRules::Matches(const BoardRow& row, BoardChip chip, std::string_view query) {
    return BoardFilter(chip, query).Matches(row);
}

std::optional<std::string> DispatchRules::CompleteRefusal(const BoardRow& row) {
    const Trip& trip = row.Current.Trip;
    if (row.Held()) return "That container is on a customs hold \u2014 the trip cannot be completed.";
    if (!trip.DriverId.has_value() || trip.DriverId->empty())
        return "Give trip " + trip.Ref + " to a driver before completing it.";
    return std::nullopt;
}

BoardFilter::BoardFilter(BoardChip chip, std::string_view query) : m_chip(chip) {
    const std::string trimmed = vt::text::Trim(query);
    // Searched under the user's culture with letter case set aside.
    if (!trimmed.empty()) m_search = std::make_unique<vt::text::CultureSearch>(trimmed, /*ignoreCase=*/true);
}

bool BoardFilter::Matches(const BoardRow& row) {
    if (!PassesChip(row.Current.Trip, m_chip)) return false;
    if (!m_search) return true;

    // Only what the dispatcher reads as data is searched; labels such as DriverLine are not, so "no
    // driver" finds no row just because its line says so.
    auto& search = *m_search;
    if (search.In(row.Order.Ref) || search.In(row.Customer) || search.In(row.DriverName.value_or("")) ||
        search.In(row.Current.Route()))
        return true;
    for (const auto& number : row.Numbers)
        if (search.In(number)) return true;
    return false;
}

} // namespace Vantrel::Ziverur::Application

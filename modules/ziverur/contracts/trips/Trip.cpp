#include "Ziverur/Application/Trip.h"

#include "vt/culture.h"

namespace Vantrel::Ziverur::Application {

bool Trip::NeedsDriver() const {
    return Status == TripStatus::Pending && (!DriverId.has_value() || DriverId->empty());
}

std::string Trip::Window() const {
    if (!Start.has_value() || !End.has_value()) return "\u2014";
    // Invariant culture: a 24-hour clock whatever the user's culture, and never the seconds.
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    return vt::ToString(*Start, "HH:mm", invariant) + "\u2013" + vt::ToString(*End, "HH:mm", invariant);
}

std::string TripRow::Route() const {
    return From + " \u2192 " + To;
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/ServiceAreaRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Ziverur::Application {

namespace {

constexpr double Pi = 3.141592653589793;
// Twice the Earth's mean radius of 3958.7613 statute miles.
constexpr double EarthDiameterMiles = 7917.5226;

double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

} // namespace

ServiceAreaRule ServiceAreaRules::RadiusRule(const ServiceAreaAnchor& anchor, int32_t miles) {
    return ServiceAreaRule{.Kind = ServiceAreaRuleKind::Radius,
                           .Key = fmt::format("{}:{}", anchor.Id, miles),
                           .Label = anchor.Label,
                           .Miles = miles,
                           .Anchor = anchor.Id,
                           .AnchorKind = anchor.Kind,
                           .AddedAt = std::nullopt,
                           .AddedBy = std::string()};
}

double ServiceAreaRules::MilesBetween(double lat1, double lon1, double lat2, double lon2) {
    const double phi1 = Radians(lat1);
    const double phi2 = Radians(lat2);
    const double halfDeltaPhi = Radians(lat2 - lat1) / 2;
    const double halfDeltaLambda = Radians(lon2 - lon1) / 2;
    const double a = std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
    // Rounding can push the root a hair past 1 for antipodal points, where asin is undefined. std::min
    // would swallow a NaN (it returns its first argument then), so the clamp is written to let NaN through.
    const double root = std::sqrt(a);
    return EarthDiameterMiles * std::asin(root > 1.0 ? 1.0 : root);
}

} // namespace Vantrel::Ziverur::Application

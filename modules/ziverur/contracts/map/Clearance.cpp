#include "Ziverur/Application/Clearance.h"

#include "vt/math.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace Vantrel::Ziverur::Application {

RoadSeverity Clearance::Grade(double feet) {
    // Comparisons with NaN are false, so an unknown clearance falls through to None.
    if (feet < 13.5) return RoadSeverity::Fail;
    if (feet < 14.0) return RoadSeverity::Warn;
    return RoadSeverity::None;
}

std::string Clearance::FeetAndInches(double feet) {
    double inches = feet * 12;
    // Sources store clearances such as 13.9999999999 ft; rounding away that noise first keeps the
    // floor below from taking an inch off. Past 1e16 the scaling would overflow the precision.
    if (std::fabs(inches) < 1e16) inches = vt::Math::Round(inches * 1'000'000) / 1'000'000;
    int32_t total = vt::Math::TruncateToInt32(std::floor(inches));
    int32_t wholeFeet = total / 12;
    int32_t rest = total - 12 * wholeFeet;
    return fmt::format("{}' {}\"", wholeFeet, rest);
}

} // namespace Vantrel::Ziverur::Application

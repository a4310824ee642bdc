#pragma once

// How a bridge's vertical clearance reads to a driver: its grade against a legal truck height, and
// its text in feet and inches.

#include "Ziverur/Application/RoadFeature.h"

#include <string>

namespace Vantrel::Ziverur::Application {

class Clearance final {
public:
    Clearance() = delete;

    // Below 13.5 ft fails, below 14.0 ft warns; 14.0 ft or more, and an unknown (NaN) clearance,
    // limit nothing.
    static RoadSeverity Grade(double feet);

    // Whole feet and inches, floored, as 13' 6" (a plain quotation mark for the inch sign).
    static std::string FeetAndInches(double feet);
};

} // namespace Vantrel::Ziverur::Application

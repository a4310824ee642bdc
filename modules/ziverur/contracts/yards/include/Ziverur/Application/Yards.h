#pragma once

// Display texts of yard blocks and positions.

#include "Ziverur/Application/Yard.h"

#include <cstdint>
#include <string>

namespace Vantrel::Ziverur::Application {

class Yards final {
public:
    Yards() = delete;

    // "Import loaded", "Storage", "Empties", "Chassis and gensets"; an unknown block its number.
    static std::string Label(YardBlock block);

    // The block letter, "-" and the number with at least two digits.
    static std::string PositionId(YardBlock block, int32_t position);
};

} // namespace Vantrel::Ziverur::Application

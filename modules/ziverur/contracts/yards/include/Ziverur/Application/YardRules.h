#pragma once

// Refusals of the yards list.

#include "Ziverur/Application/YardBoard.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

class YardRules final {
public:
    YardRules() = delete;

    // Null when nothing stands in the yard, else the YardOccupied sentence.
    static std::optional<std::string> DeleteRefusal(const YardRow& row);

    // "3 units are in this yard. Gate them out before deleting it." ("units" for one as well).
    static std::string YardOccupied(int32_t occupied);
};

} // namespace Vantrel::Ziverur::Application

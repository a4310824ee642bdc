/*
 * Turns a yards-list row's occupied count into the sentence that refuses its deletion, or into
 * null when nothing blocks it.
 */
#include "Ziverur/Application/YardRules.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

std::optional<std::string> YardRules::DeleteRefusal(const YardRow& row) {
    const int32_t occupied = row.Occupied();
    // A negative sum passes as unoccupied too.
    if (occupied <= 0) return std::nullopt;
    return YardOccupied(occupied);
}

std::string YardRules::YardOccupied(int32_t occupied) {
    if (occupied == 1) return "1 unit is in this yard. Gate it out before deleting it.";
    return fmt::format("{} units are in this yard. Gate them out before deleting it.", occupied);
}

} // namespace Vantrel::Ziverur::Application

#include "Ziverur/Application/Yards.h"

#include "vt/enum.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

std::string Yards::Label(YardBlock block) {
    return vt::EnumLabel(block, {{YardBlock::A, "Import loaded"},
                                 {YardBlock::B, "Storage"},
                                 {YardBlock::C, "Empties"},
                                 {YardBlock::D, "Chassis and gensets"}});
}

std::string Yards::PositionId(YardBlock block, int32_t position) {
    // The sign goes before the zero fill (-05, not -5), and the magnitude is taken in 64 bits so that
    // the lowest 32-bit value has one.
    const int64_t number = position;
    const char* sign = number < 0 ? "-" : "";
    return fmt::format("{}-{}{:02}", vt::EnumName(block), sign, number < 0 ? -number : number);
}

} // namespace Vantrel::Ziverur::Application

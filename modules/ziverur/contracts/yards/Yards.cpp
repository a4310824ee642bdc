#include "Ziverur/Application/Yards.h"

#include "vt/enum.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

std::string Yards::Label(YardBlock block) {
    switch (block) {
    case YardBlock::A:
        return "Import loaded";
    case YardBlock::B:
        return "Storage";
    case YardBlock::C:
        return "Empties";
    case YardBlock::D:
        return "Chassis and gensets";
    }
    return vt::EnumName(block);
}

std::string Yards::PositionId(YardBlock block, int32_t position) {
    // The sign goes before the zero fill (-05, not -5), and the magnitude is taken in 64 bits so that
    // the lowest 32-bit value has one.
    const int64_t number = position;
    const char* sign = number < 0 ? "-" : "";
    return fmt::format("{}-{}{:02}", vt::EnumName(block), sign, number < 0 ? -number : number);
}

} // namespace Vantrel::Ziverur::Application

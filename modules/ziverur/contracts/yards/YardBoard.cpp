#include "Ziverur/Application/YardBoard.h"

#include "vt/linq.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Ziverur::Application {

bool YardTile::Open() const {
    return !Unit.has_value();
}

int32_t YardBlockView::Occupied() const {
    return static_cast<int32_t>(
        std::ranges::count_if(Tiles, [](const YardTile& tile) { return !tile.Open(); }));
}

std::string YardBlockView::Summary() const {
    const int32_t tiles = Tiles.Count();
    const int32_t occupied = Occupied();
    std::string text =
        fmt::format("{} {} \u00B7 {} occupied", tiles, tiles == 1 ? "position" : "positions", occupied);
    // Only block B charges by the day, and only while something stands in it.
    if (Block == YardBlock::B && occupied > 0) text += " \u00B7 storage accruing";
    return text;
}

int32_t YardBoard::Occupied() const {
    return vt::Sum(Blocks, [](const YardBlockView& block) { return block.Occupied(); });
}

std::string YardBoard::Header() const {
    if (!Yard.has_value()) return {};
    // The yard's configured size, not the tile count: the install may send fewer or more tiles.
    return fmt::format("{} \u00B7 {} positions \u00B7 {} occupied \u00B7 storage accrues per day in position",
                       Yard->Name, Yard->Positions(), Occupied());
}

int32_t YardRow::Positions() const {
    return Yard.Positions();
}

int32_t YardRow::Occupied() const {
    return vt::Sum(OccupiedBy, [](const auto& entry) { return entry.second; });
}

} // namespace Vantrel::Ziverur::Application

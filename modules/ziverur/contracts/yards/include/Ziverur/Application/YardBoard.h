#pragma once

// The yard page's board (the install's tiles per block, with the counts and texts derived from them)
// and the row of the yards list. The client counts tiles but never judges one: dots, days in
// position and detail lines are the install's.

#include "Ziverur/Application/Yard.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One position of a block as the board shows it.
struct YardTile {
    std::string Position;
    // Null when the position is free; an empty text still counts as a unit.
    std::optional<std::string> Unit;
    std::string Detail;
    YardDot Dot{};
    std::optional<vt::DateTimeOffset> GatedInAt;
    std::optional<int32_t> DaysInPosition;

    bool Open() const;
};
VT_RECORD(YardTile, "Vantrel.Ziverur.Application.YardTile",
          (Position, Unit, Detail, Dot, GatedInAt, DaysInPosition), (Open))

struct YardBlockView {
    YardBlock Block{};
    // In the install's order.
    vt::ReadOnlyList<YardTile> Tiles;

    // Tiles with a unit.
    int32_t Occupied() const;
    // "12 positions · 3 occupied", with " · storage accruing" for an occupied storage block.
    std::string Summary() const;
};
VT_RECORD(YardBlockView, "Vantrel.Ziverur.Application.YardBlockView", (Block, Tiles), (Occupied, Summary))

// The install's answer to a board request for one yard.
struct YardBoard {
    // Every yard, for the page's yard picker.
    vt::ReadOnlyList<Application::Yard> Yards;
    // Null when there is no yard to show.
    std::optional<Application::Yard> Yard;
    vt::ReadOnlyList<YardBlockView> Blocks;

    int32_t Occupied() const;
    // "Name · 70 positions · 3 occupied · storage accrues per day in position"; empty without a yard.
    std::string Header() const;
};
VT_RECORD(YardBoard, "Vantrel.Ziverur.Application.YardBoard", (Yards, Yard, Blocks), (Occupied, Header))

// One row of the yards list.
struct YardRow {
    Application::Yard Yard;
    // The yard's place as display text.
    std::string Place;
    // Occupied positions per block; written as an object keyed by the block letters.
    vt::ReadOnlyMap<YardBlock, int32_t> OccupiedBy;

    int32_t Positions() const;
    int32_t Occupied() const;
};
VT_RECORD(YardRow, "Vantrel.Ziverur.Application.YardRow", (Yard, Place, OccupiedBy), (Positions, Occupied))

} // namespace Vantrel::Ziverur::Application

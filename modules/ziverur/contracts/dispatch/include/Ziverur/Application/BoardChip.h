#pragma once

// The dispatch board's filter chips. Stored as numbers; a number that names no chip filters nothing.

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel::Ziverur::Application {

enum class BoardChip : int32_t {
    All = 0,
    NoDriver = 1,
    PullFromTerminal = 2,
    DeliverToConsignee = 3,
    EmptyReturn = 4,
    RailZiverur = 5
};
VT_ENUM(BoardChip, "Vantrel.Ziverur.Application.BoardChip",
        (All, NoDriver, PullFromTerminal, DeliverToConsignee, EmptyReturn, RailZiverur))

} // namespace Vantrel::Ziverur::Application

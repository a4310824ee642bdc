#pragma once

// The dispatch board's filter chips. Stored as numbers; a number that names no chip filters nothing.

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(BoardChip, int32_t, "Vantrel.Ziverur.Application.BoardChip",
               (All, NoDriver, PullFromTerminal, DeliverToConsignee, EmptyReturn, RailZiverur))

} // namespace Vantrel::Ziverur::Application

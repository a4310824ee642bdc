#pragma once

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel {

enum class Orientation : int32_t { Horizontal = 0, Vertical = 1 };
VT_ENUM(Orientation, "Vantrel.Orientation", (Horizontal, Vertical))

} // namespace Vantrel

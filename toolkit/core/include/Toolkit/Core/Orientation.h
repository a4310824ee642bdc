#pragma once

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel {

VT_DEFINE_ENUM(Orientation, int32_t, "Vantrel.Orientation", (Horizontal, Vertical))

} // namespace Vantrel

#pragma once

// What every pointer operation carries: where (scene coordinates, logical pixels), which button and
// which modifiers.

#include "Toolkit/Core/KeyEvent.h"

#include <cstdint>

namespace Vantrel {

struct PointerEvent {
    float X = 0;
    float Y = 0;
    // 0 primary, 1 secondary, 2 middle.
    int32_t Button = 0;
    KeyModifiers Modifiers = KeyModifiers::None;
};
VT_RECORD(PointerEvent, "Vantrel.PointerEvent", (X, Y, Button, Modifiers), ())

} // namespace Vantrel

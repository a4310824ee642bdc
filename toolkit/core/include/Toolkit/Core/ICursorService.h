#pragma once

// The pointer shapes an element can ask for, and the host service that shows them.

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel {

VT_DEFINE_ENUM(CursorType, int32_t, "Vantrel.CursorType",
               (Arrow, Hand, IBeam, ResizeHorizontal, ResizeVertical, Crosshair))

// Sets the native pointer shape; lent to a scene by its window host.
class ICursorService {
public:
    virtual ~ICursorService() = default;
    virtual void SetCursor(CursorType cursor) = 0;
};

} // namespace Vantrel

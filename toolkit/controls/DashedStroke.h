#pragma once

// Dashed strokes for the shapes and print elements: the dash pattern is walked along the outline,
// carrying the phase across corners, and each dash becomes an open contour so that caps apply to
// its ends just as a dash path effect would give them.

#include "Gfx/Path.h"
#include "Gfx/Point.h"

#include <span>

namespace Vantrel::Detail {

// The dashes of the polyline (closed: back to the first point) with on and off lengths above 0.
Gfx::Path DashPolyline(std::span<const Gfx::Point> points, bool closed, float on, float off);

} // namespace Vantrel::Detail

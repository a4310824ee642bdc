#pragma once

// The designer's step geometry: how big a step is drawn, where its ports sit, how a connection curves
// from one port to another, and the distance, midpoint and arrowhead sums the canvas draws and hit-tests
// connections with. Content coordinates, 32-bit floats; nothing allocates but the returned path and
// point list.

#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include "Gfx/Path.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vantrel::Workflows::Ui {

class WorkflowNodeMetrics final {
public:
    WorkflowNodeMetrics() = delete;

    static constexpr float Width = 140;
    static constexpr float PortPitch = 22;
    static constexpr float MinHeight = 54;

    struct Arrowhead {
        Gfx::Point Direction;
        Gfx::Point Tip;
    };

    static float HeightFor(int32_t portCount);
    // The step's rectangle from its top-left corner and its output and input port counts.
    static Gfx::Rect RectOf(Gfx::Point position, int32_t outPorts, int32_t inPorts);
    // Ports spread evenly down the edge, none on a corner; a count of 0 or less is refused.
    static Gfx::Point PortCentre(const Gfx::Rect& rect, WorkflowPortSide side, int32_t index, int32_t count);
    static float ControlOffset(Gfx::Point a, Gfx::Point b);
    static Gfx::Path EdgePath(Gfx::Point a, Gfx::Point b);
    static std::vector<Gfx::Point> EdgePolyline(Gfx::Point a, Gfx::Point b, int32_t segments);
    static float DistanceToSegment(Gfx::Point a, Gfx::Point b, Gfx::Point p);
    static float DistanceToPolyline(std::span<const Gfx::Point> points, Gfx::Point p);
    static Gfx::Point PolylineMidpoint(std::span<const Gfx::Point> points);
    static Arrowhead ArrowheadAt(std::span<const Gfx::Point> points);
};

} // namespace Vantrel::Workflows::Ui

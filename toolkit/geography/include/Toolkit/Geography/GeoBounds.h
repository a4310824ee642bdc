#pragma once

// A rectangle of longitudes and latitudes. There is no antimeridian handling: West > East is empty, not
// wrapped. The empty bounds that collections start from is +∞, +∞, −∞, −∞.

#include "Toolkit/Geography/GeoPoint.h"

#include "vt/record.h"

#include <limits>
#include <span>

namespace Vantrel::Maps {

struct GeoBounds {
    double West = 0;
    double South = 0;
    double East = 0;
    double North = 0;

    // North < South or East < West (a NaN member does not make it empty).
    bool IsEmpty() const { return North < South || East < West; }
    GeoPoint Center() const { return {(South + North) / 2, (West + East) / 2}; }

    static constexpr GeoBounds Empty() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, -inf, -inf};
    }
    static GeoBounds At(GeoPoint point) {
        return {point.Longitude, point.Latitude, point.Longitude, point.Latitude};
    }
    static GeoBounds Of(std::span<const GeoPoint> points);

    // False when either side is empty; touching edges and corners intersect.
    bool Intersects(const GeoBounds& other) const;
    // The point bounds of the point when this is empty, else the union (std::fmin/fmax semantics are
    // not used: a NaN operand gives NaN, and −0 is less than +0).
    GeoBounds Including(GeoPoint point) const;
};
VT_RECORD(GeoBounds, "Vantrel.Maps.GeoBounds", (West, South, East, North), (IsEmpty, Center))

} // namespace Vantrel::Maps

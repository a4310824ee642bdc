/*
 * Grows a longitude and latitude box point by point: Of starts from the empty bounds and folds
 * each point through Including, so no points gives the empty bounds back.
 */
#include "Toolkit/Geography/GeoBounds.h"

#include <cmath>

namespace Vantrel::Maps {

namespace {

// The runtime's floating min and max: a NaN operand wins, and −0 counts as less than +0.
double Min(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    // Equal operands differ only when they are zeros of opposite sign, so the sign bit decides:
    // Min(+0, −0) is −0.
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

double Max(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

} // namespace

GeoBounds GeoBounds::Of(std::span<const GeoPoint> points) {
    GeoBounds bounds = Empty();
    for (const auto& point : points)
        bounds = bounds.Including(point);
    return bounds;
}

bool GeoBounds::Intersects(const GeoBounds& other) const {
    if (IsEmpty() || other.IsEmpty()) return false;
    return other.West <= East && other.East >= West && other.South <= North && other.North >= South;
}

GeoBounds GeoBounds::Including(GeoPoint point) const {
    // Needed for NaN: it makes no comparison true, so from here the bounds count as non-empty and
    // later points keep it.
    if (IsEmpty()) return At(point);
    return {Min(West, point.Longitude), Min(South, point.Latitude), Max(East, point.Longitude),
            Max(North, point.Latitude)};
}

} // namespace Vantrel::Maps

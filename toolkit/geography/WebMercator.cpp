/*
 * Converts between degrees and world pixels, with every scale taken from WorldSize, so project and
 * unproject at the same zoom.
 */
#include "Toolkit/Geography/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vantrel::Maps {

double WebMercator::WorldSize(double zoom) {
    return 256.0 * std::exp2(zoom);
}

WorldPixel WebMercator::ProjectAt(GeoPoint point, double worldSize) {
    double latitude = point.Latitude;
    // A NaN latitude passes through unchanged.
    if (latitude > MaxLatitude) latitude = MaxLatitude;
    // At a pole s would reach ±1 and the logarithm below would be infinite; at the limit it is
    // ±2π, which puts y at 0 or worldSize.
    if (latitude < -MaxLatitude) latitude = -MaxLatitude;
    const double x = (point.Longitude + 180.0) / 360.0 * worldSize;
    const double s = std::sin(latitude * std::numbers::pi / 180.0);
    const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * worldSize;
    return {x, y};
}

WorldPixel WebMercator::Project(GeoPoint point, double zoom) {
    return ProjectAt(point, WorldSize(zoom));
}

GeoPoint WebMercator::Unproject(double x, double y, double zoom) {
    const double size = WorldSize(zoom);
    const double latitude =
        std::atan(std::sinh(std::numbers::pi - y * 2 * std::numbers::pi / size)) * 180.0 / std::numbers::pi;
    return {latitude, x / size * 360.0 - 180.0};
}

double WebMercator::MetresPerPixel(double latitude, double zoom) {
    // Pixels shrink on the ground with the cosine of latitude: at zoom 0, about 156543 metres at
    // the equator and half that at 60°.
    return std::cos(latitude * std::numbers::pi / 180.0) * EquatorMetres / WorldSize(zoom);
}

} // namespace Vantrel::Maps

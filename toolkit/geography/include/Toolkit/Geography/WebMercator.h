#pragma once

// The Web-Mercator projection of 256-pixel tiles: world pixels with the origin at the north-west corner
// of the world, whose size at zoom z (fractional allowed) is 256 × 2^z. Latitudes are clamped to the
// projection's limit; longitudes are neither clamped nor wrapped.

#include "Toolkit/Geography/GeoPoint.h"

namespace Vantrel::Maps {

struct WorldPixel {
    double X = 0;
    double Y = 0;
};

class WebMercator final {
public:
    WebMercator() = delete;

    static constexpr double MaxLatitude = 85.0511287798066;
    static constexpr double EquatorMetres = 40075016.68557849;

    // 256 × 2^zoom.
    static double WorldSize(double zoom);
    static WorldPixel Project(GeoPoint point, double zoom);
    // The same with the world size already worked out, for loops over many vertices at one zoom.
    static WorldPixel ProjectAt(GeoPoint point, double worldSize);
    static GeoPoint Unproject(double x, double y, double zoom);
    // Ground metres covered by one pixel at that latitude and zoom.
    static double MetresPerPixel(double latitude, double zoom);
};

} // namespace Vantrel::Maps

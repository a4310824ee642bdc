#pragma once

// A point on the globe in degrees: latitude first, longitude second. A plain value; NaN equals NaN, as
// record members compare.

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::Maps {

struct GeoPoint {
    static constexpr std::string_view FullName = "Vantrel.Maps.GeoPoint";

    double Latitude = 0;
    double Longitude = 0;

    friend bool operator==(const GeoPoint& a, const GeoPoint& b);
    size_t GetHashCode() const;
    // "26.15, -80.45": at most five decimals each, no trailing zeros, invariant culture.
    std::string ToString() const;
};

} // namespace Vantrel::Maps

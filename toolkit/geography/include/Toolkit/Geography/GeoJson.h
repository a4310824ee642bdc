#pragma once

// Reads one GeoJSON geometry (RFC 7946) into a GeoShape. Strict: anything that is not one drawable
// geometry is refused with a FormatException saying what was wrong, naming the root's geometry type even
// for a fault deep inside. A position is [longitude, latitude, …]; further ordinates are ignored; rings
// are taken as written. Input is bounded (64 MiB, 64 levels of nesting).

#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Geography/GeoPoint.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Maps {

using GeoLine = std::vector<GeoPoint>;
using GeoPolygon = std::vector<GeoLine>;

struct GeoShape {
    // The geometry type exactly as written ("Point" … "MultiPolygon").
    std::string Type;
    vt::ReadOnlyList<GeoPoint> Points = vt::ReadOnlyList<GeoPoint>::Empty();
    vt::ReadOnlyList<GeoLine> Lines = vt::ReadOnlyList<GeoLine>::Empty();
    // Each polygon's first ring is its outer boundary, the others its holes.
    vt::ReadOnlyList<GeoPolygon> Polygons = vt::ReadOnlyList<GeoPolygon>::Empty();

    // Points, then the vertices of Lines line by line, then of Polygons polygon by polygon, ring by ring.
    vt::ReadOnlyList<GeoPoint> AllPoints() const;
    GeoBounds Bounds() const;
    bool IsEmpty() const;
};
VT_RECORD(GeoShape, "Vantrel.Maps.GeoShape", (Type, Points, Lines, Polygons), (AllPoints, Bounds, IsEmpty))

class GeoJson final {
public:
    GeoJson() = delete;

    static constexpr size_t MaxBytes = 64u << 20;
    static constexpr int32_t MaxDepth = 64;

    // Blank text is an ArgumentException naming "geometryJson"; a refused geometry a FormatException.
    static GeoShape Parse(std::string_view geometryJson);
};

} // namespace Vantrel::Maps

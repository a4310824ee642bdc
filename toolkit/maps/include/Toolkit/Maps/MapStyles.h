#pragma once

// How polygons and lines are drawn. Both styles are immutable records; their dash arrays compare by
// identity (the same array object), as the map's dash cache keys them.

#include "Toolkit/Maps/MapTone.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Vantrel::Maps {

// A dash pattern in pixels (on, off, …), shared between the styles that use it; printed as .NET prints
// an array, by its type name.
struct DashArray : std::vector<float> {
    using std::vector<float>::vector;
    static constexpr std::string_view FullName = "System.Single[]";
};
using DashPattern = std::shared_ptr<const DashArray>;

VT_DEFINE_ENUM(LineEndMarker, int32_t, "Vantrel.Maps.LineEndMarker", (None, Ring, Dot))

struct PolygonStyle {
    MapTone Fill = MapTone::Surface;
    float FillOpacity = 1;
    MapTone Stroke = MapTone::Border;
    float StrokeOpacity = 1;
    // 0 or less draws no outline.
    float StrokeWidth = 0.7f;
    DashPattern Dash;
    bool Hatched = false;

    static const PolygonStyle& Default();
    // Accent fill at 0.34 with an accent outline of 1.2.
    static const PolygonStyle& ZoneFill();
    // Accent fill at 0.16 with an accent outline at 0.6, 1.0 wide.
    static const PolygonStyle& SoftFill();
    // No fill; a 1.5-pixel AccentText outline dashed 6, 4.
    static const PolygonStyle& DashedOutline();
};
VT_RECORD(PolygonStyle, "Vantrel.Maps.PolygonStyle",
          (Fill, FillOpacity, Stroke, StrokeOpacity, StrokeWidth, Dash, Hatched), ())

struct LineStyle {
    MapTone Stroke = MapTone::TextDisabled;
    float Opacity = 0.55f;
    // The width below zoom 10, and at every zoom when WidthFromZoom10 is 0 or less.
    float Width = 0.9f;
    float WidthFromZoom10 = 0;
    DashPattern Dash;
    MapTone Casing = MapTone::None;
    // 0 or less draws no casing.
    float CasingWidth = 0;
    LineEndMarker StartMarker = LineEndMarker::None;
    LineEndMarker EndMarker = LineEndMarker::None;
    // 0 or less draws no markers.
    float MarkerRadius = 5;

    float WidthAt(double zoom) const { return WidthFromZoom10 > 0 && zoom >= 10 ? WidthFromZoom10 : Width; }

    // The defaults with WidthFromZoom10 1.4.
    static const LineStyle& Default();
};
VT_RECORD(LineStyle, "Vantrel.Maps.LineStyle",
          (Stroke, Opacity, Width, WidthFromZoom10, Dash, Casing, CasingWidth, StartMarker, EndMarker,
           MarkerRadius),
          ())

} // namespace Vantrel::Maps

/*
 * Serves the preset polygon and line styles as references to function-local statics, so each is
 * built on its first call and shared by every caller for the rest of the program. A field that a
 * preset does not name keeps its struct's default.
 */
#include "Toolkit/Maps/MapStyles.h"

namespace Vantrel::Maps {

const PolygonStyle& PolygonStyle::Default() {
    static const PolygonStyle style;
    return style;
}

const PolygonStyle& PolygonStyle::ZoneFill() {
    static const PolygonStyle style{
        .Fill = MapTone::Accent, .FillOpacity = 0.34f, .Stroke = MapTone::Accent, .StrokeWidth = 1.2f};
    return style;
}

const PolygonStyle& PolygonStyle::SoftFill() {
    static const PolygonStyle style{.Fill = MapTone::Accent,
                                    .FillOpacity = 0.16f,
                                    .Stroke = MapTone::Accent,
                                    .StrokeOpacity = 0.6f,
                                    .StrokeWidth = 1.0f};
    return style;
}

const PolygonStyle& PolygonStyle::DashedOutline() {
    // With no fill tone, DrawPolygons skips the fill and strokes only the dashes, 6 drawn and 4
    // left open.
    static const PolygonStyle style{.Fill = MapTone::None,
                                    .Stroke = MapTone::AccentText,
                                    .StrokeWidth = 1.5f,
                                    .Dash = std::make_shared<const DashArray>(DashArray{6, 4})};
    return style;
}

const LineStyle& LineStyle::Default() {
    static const LineStyle style{.WidthFromZoom10 = 1.4f};
    return style;
}

} // namespace Vantrel::Maps

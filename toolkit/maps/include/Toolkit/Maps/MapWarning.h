#pragma once

// The warnings a map page lists under the map; activating one focuses its feature.

#include "Toolkit/Geography/GeoPoint.h"
#include "Toolkit/Maps/MapLayer.h"

#include "vt/type_name.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Maps {

VT_DEFINE_ENUM(MapWarningSeverity, int32_t, "Vantrel.Maps.MapWarningSeverity", (Info, Warn, Fail))

struct MapWarning {
    MapWarningSeverity Severity = MapWarningSeverity::Info;
    MapLegendGlyph Glyph = MapLegendGlyph::None;
    std::string Text;
    // Words before the row's chevron.
    std::optional<std::string> Action;
    std::string FeatureId;
    // Used when the feature is not loaded.
    std::optional<std::string> FeatureKind;
    // Where to centre, and the zoom to apply, when activated.
    std::optional<GeoPoint> At;
    std::optional<double> Zoom;

    // StatusWarnText for Warn, StatusFail for Fail, Accent otherwise.
    static MapTone ToneOf(MapWarningSeverity severity);
};
VT_RECORD(MapWarning, "Vantrel.Maps.MapWarning",
          (Severity, Glyph, Text, Action, FeatureId, FeatureKind, At, Zoom), ())

class IMapWarnings {
public:
    virtual ~IMapWarnings() = default;
    virtual const std::vector<MapWarning>& Warnings() const = 0;
};

} // namespace Vantrel::Maps

VT_TYPE_NAME(Vantrel::Maps::IMapWarnings)

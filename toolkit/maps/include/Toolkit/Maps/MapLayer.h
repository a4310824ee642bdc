#pragma once

// A layer binds a feature source to a style and a legend. Everything but the id may change later: the
// map reads the members every frame.

#include "Toolkit/Maps/IMapFeatures.h"
#include "Toolkit/Maps/MapStyles.h"

#include "vt/type_name.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Maps {

VT_DEFINE_ENUM(MapLegendGlyph, int32_t, "Vantrel.Maps.MapLegendGlyph",
               (None, Swatch, Line, DottedLine, Dot, HollowDot, DashedDot, Diamond, Square, Hatch))

struct MapLegendRow {
    MapLegendGlyph Glyph = MapLegendGlyph::None;
    MapTone Tone = MapTone::None;
    std::string Text;
};
VT_RECORD(MapLegendRow, "Vantrel.Maps.MapLegendRow", (Glyph, Tone, Text), ())

// The basemaps the layer panel offers; the page turns the choice into a tile source.
VT_DEFINE_ENUM(MapBasemap, int32_t, "Vantrel.Maps.MapBasemap", (Off, Streets, Aerials))

class MapLayer {
public:
    virtual ~MapLayer() = default;

    const std::string& Id() const { return m_id; }
    const std::shared_ptr<IMapFeatures>& Source() const { return m_source; }
    // Replacing the source discards the layer's request state (the map notices the new source).
    void SetSource(std::shared_ptr<IMapFeatures> value) { m_source = std::move(value); }

    // The layer panel's name for it, and for its data source.
    std::optional<std::string> Label;
    std::optional<std::string> SourceName;
    // Count words: "1 feature", "3 features".
    std::string One = "feature";
    std::string Many = "features";
    std::vector<MapLegendRow> Legend;
    // Drawn and hit-tested only from this zoom.
    double MinZoom = 0;
    bool Visible = true;
    // Takes part in hover, tooltips and selection.
    bool Interactive = true;
    // While raster tiles are on, drawn at the opacity the raster style gives.
    bool FadesOverImagery = false;

protected:
    MapLayer(std::string id, std::shared_ptr<IMapFeatures> source)
        : m_id(std::move(id)), m_source(std::move(source)) {}

private:
    std::string m_id;
    std::shared_ptr<IMapFeatures> m_source;
};

class PolygonLayer : public MapLayer {
public:
    PolygonLayer(std::string id, std::shared_ptr<IMapFeatures> source)
        : MapLayer(std::move(id), std::move(source)) {}

    PolygonStyle Style = PolygonStyle::Default();
    // Used instead of every other style while raster tiles are on.
    std::optional<PolygonStyle> ImageryStyle;
    // Labels from this zoom; 0 or less places none.
    double LabelMinZoom = 0;
};

class LineLayer : public MapLayer {
public:
    LineLayer(std::string id, std::shared_ptr<IMapFeatures> source)
        : MapLayer(std::move(id), std::move(source)) {}

    LineStyle Style = LineStyle::Default();
    double LabelMinZoom = 0;
};

// Lines drawn above the other line and polygon layers.
class RouteLayer final : public LineLayer {
public:
    using LineLayer::LineLayer;
};

class PointLayer final : public MapLayer {
public:
    PointLayer(std::string id, std::shared_ptr<IMapFeatures> source)
        : MapLayer(std::move(id), std::move(source)) {}

    bool ShowLabels = true;
    // Pin radius in pixels.
    float Radius = 4.5f;
    double LabelMinZoom = 0;
};

} // namespace Vantrel::Maps

VT_TYPE_NAME(Vantrel::Maps::MapLayer)

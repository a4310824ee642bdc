#pragma once

// What a map shows: polygons, lines and pins, each with its identity, label and hover-card rows. A
// feature is made by its source for one answer and is not changed afterwards.

#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Maps/MapStyles.h"

#include "vt/type_name.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Maps {

// One row of a hover card; Mono draws the value in the monospaced font.
struct MapField {
    std::string Label;
    std::string Value;
    bool Mono = false;
};
VT_RECORD(MapField, "Vantrel.Maps.MapField", (Label, Value, Mono), ())

// The identity of a feature across reloads.
struct MapFeatureRef {
    std::string Id;
    std::string Kind;
};
VT_RECORD(MapFeatureRef, "Vantrel.Maps.MapFeatureRef", (Id, Kind), ())

VT_DEFINE_ENUM(MapPinShape, int32_t, "Vantrel.Maps.MapPinShape", (Dot, HollowDot, DashedDot, Diamond, Square))

class MapFeature {
public:
    virtual ~MapFeature() = default;

    const std::string& Id() const { return m_id; }
    const std::string& Kind() const { return m_kind; }
    MapFeatureRef Ref() const { return {m_id, m_kind}; }

    // Drawn on the map, and the first row of the hover card.
    std::optional<std::string> Label;
    // The tooltip when the feature has no fields.
    std::optional<std::string> Title;
    std::vector<MapField> Fields;

    // Fixed when the feature is made.
    virtual const GeoBounds& Bounds() const = 0;

protected:
    MapFeature(std::string id, std::string kind) : m_id(std::move(id)), m_kind(std::move(kind)) {}

private:
    std::string m_id;
    std::string m_kind;
};

using GeoRing = std::vector<GeoPoint>;

class PolygonFeature final : public MapFeature {
public:
    // Outer rings and holes together, by the even-odd rule.
    PolygonFeature(std::string id, std::string kind, std::vector<GeoRing> rings);

    const std::vector<GeoRing>& Rings() const { return m_rings; }
    const GeoBounds& Bounds() const override { return m_bounds; }

    // Overrides the layer's style.
    std::optional<PolygonStyle> Style;
    // The owners that claim the polygon; more than one hatches it whatever the style says.
    std::vector<std::string> HeldBy;
    // The label in the monospaced font.
    bool Mono = false;

    // Its own style's Hatched (or the layer's when it has none), or claimed by several owners.
    bool IsHatched(const PolygonStyle& layerStyle) const;

private:
    std::vector<GeoRing> m_rings;
    GeoBounds m_bounds;
};

class LineFeature final : public MapFeature {
public:
    LineFeature(std::string id, std::string kind, std::vector<GeoPoint> points);

    const std::vector<GeoPoint>& Points() const { return m_points; }
    const GeoBounds& Bounds() const override { return m_bounds; }

    // Overrides the layer's style.
    std::optional<LineStyle> Style;

private:
    std::vector<GeoPoint> m_points;
    GeoBounds m_bounds;
};

class PointFeature final : public MapFeature {
public:
    PointFeature(std::string id, std::string kind, GeoPoint position);

    GeoPoint Position() const { return m_position; }
    const GeoBounds& Bounds() const override { return m_bounds; }

    MapPinShape Shape = MapPinShape::Dot;
    // None keeps the shape's own colours.
    MapTone Tone = MapTone::None;
    bool Mono = false;

private:
    GeoPoint m_position;
    GeoBounds m_bounds;
};

} // namespace Vantrel::Maps

VT_TYPE_NAME(Vantrel::Maps::MapFeature)

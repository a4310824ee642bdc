#pragma once

// The reference layers drawn as the polygons of geometry records. Each asks one port operation from
// its threshold zoom on and dresses every record its own way; each but the counties' has a style of
// its own:
//   counties     outlines at every zoom, drawn in their layer's style (CountyFeatures.h)
//   states       lines at every zoom, each state with its name and postal code
//   postal codes the areas (ZCTAs) from zoom 9, labelled with their codes
//   water        water bodies from zoom 9
//   buildings    footprints from zoom 15, with their heights, occupancies and addresses
//                (BuildingFeatures.h)

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

// What makes one polygon layer.
struct PolygonLayerKind {
    double MinZoom;
    vt::Task<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>> (Application::IMapQueries::*Operation)(
        Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken);
    // Null for a layer drawn in its map layer's style.
    const Maps::PolygonStyle* Style;
    // All the features of one record; throws when its geometry or properties do not read.
    MapFeatureBuilder::Features (*Dress)(const Vantrel::Application::GeometryFeature& record);
};

extern const PolygonLayerKind CountyLayer;
extern const PolygonLayerKind StateLayer;
extern const PolygonLayerKind PostalCodeLayer;
extern const PolygonLayerKind WaterLayer;
extern const PolygonLayerKind BuildingLayer;

template <const PolygonLayerKind& Kind>
class PolygonFeatures : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    explicit PolygonFeatures(std::shared_ptr<Application::IMapQueries> port)
        : ReferenceFeatures(std::move(port), Kind.MinZoom, Kind.Operation) {}
    static const Maps::PolygonStyle& Style() { return *Kind.Style; }

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override {
        return Kind.Dress(record);
    }
};

using StateFeatures = PolygonFeatures<StateLayer>;
using PostalCodeFeatures = PolygonFeatures<PostalCodeLayer>;
using WaterFeatures = PolygonFeatures<WaterLayer>;

} // namespace Vantrel::Ziverur::Presentation

#pragma once

// The zone editor's map cells from zoom 9: every postal code in view, styled by whether the zone being
// edited holds it (its current codes, read once per request), other zones do, or none.

#include "Ziverur/Presentation/ReferenceFeatures.h"
#include "Ziverur/Presentation/SharedZoneHoldings.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ZoneEditCells final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    using Holdings = SharedZoneHoldings::Holdings;
    using Codes = std::function<std::set<std::string, std::less<>>()>;

    static constexpr const char* ThisZone = "(this zone)";

    ZoneEditCells(std::shared_ptr<Application::IMapQueries> port, Codes codes);

    vt::Task<Maps::MapFeatures> FeaturesInAsync(Maps::GeoBounds bounds, double zoom,
                                                vt::CancellationToken cancellation = {}) override;

    // The other zones' holdings; replaced whole by the editor when it loads.
    void SetHolders(Holdings holders);

    static const Maps::PolygonStyle& MineStyle();
    static const Maps::PolygonStyle& OthersStyle();
    static const Maps::PolygonStyle& FreeStyle();

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;

private:
    static vt::Task<Maps::MapFeatures> Run(std::shared_ptr<ZoneEditCells> self, Maps::GeoBounds bounds,
                                           double zoom, vt::CancellationToken cancellation);
    Holdings CurrentHolders() const;
    static MapFeatureBuilder::Features Cells(const Vantrel::Application::GeometryFeature& record,
                                             const std::set<std::string, std::less<>>& mine,
                                             const Holdings& holders);

    Codes m_codes;
    SharedZoneHoldings m_holders;
};

} // namespace Vantrel::Ziverur::Presentation

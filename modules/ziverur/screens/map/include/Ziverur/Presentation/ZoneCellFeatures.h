#pragma once

// The map page's zone cells from zoom 8: only the postal codes some zone holds, each labelled with its
// zones; a code held by two zones is drawn hatched. The page replaces the holdings whole after each
// reload, on the frame thread, while requests read them on others.

#include "Ziverur/Presentation/ReferenceFeatures.h"
#include "Ziverur/Presentation/SharedZoneHoldings.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ZoneCellFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    using Holdings = SharedZoneHoldings::Holdings;

    explicit ZoneCellFeatures(std::shared_ptr<Application::IMapQueries> port);

    void SetHoldings(Holdings holdings);
    Holdings CurrentHoldings() const;

    static Maps::PolygonStyle HeldStyle();

protected:
    bool Asks() const override;
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;

private:
    SharedZoneHoldings m_holdings;
};

} // namespace Vantrel::Ziverur::Presentation

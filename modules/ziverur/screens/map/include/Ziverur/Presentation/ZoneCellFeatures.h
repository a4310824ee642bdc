#pragma once

// The map page's zone cells from zoom 8: only the postal codes some zone holds, each labelled with its
// zones; a code held by two zones is drawn hatched. The page replaces the holdings whole after each
// reload, on the frame thread, while requests read them on others.

#include "Ziverur/Application/ZoneHolding.h"
#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <mutex>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ZoneCellFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    using Holdings = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<Application::ZoneHolding>>;

    explicit ZoneCellFeatures(std::shared_ptr<Application::IMapQueries> port);

    void SetHoldings(Holdings holdings);
    Holdings CurrentHoldings() const;

    static Maps::PolygonStyle HeldStyle();

protected:
    bool Asks() const override;
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;

private:
    mutable std::mutex m_lock;
    Holdings m_holdings;
};

} // namespace Vantrel::Ziverur::Presentation

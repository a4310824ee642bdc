#pragma once

// Census roads of one class ("primary", "secondary" or "local"), each class from its own zoom.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class TigerRoadFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    TigerRoadFeatures(std::shared_ptr<Application::IMapQueries> port, std::string roadClass);

    static Maps::LineStyle StyleFor(const std::string& roadClass);
    // Below this zoom the class is not asked for: primary 7, secondary 10, any other 13.
    static double MinZoomFor(const std::string& roadClass);
    // Below this zoom the class's names are not drawn: primary 9, secondary 12, any other 15.
    static double LabelMinZoomFor(const std::string& roadClass);

    const std::string& RoadClass() const { return m_class; }

protected:
    vt::Task<vt::ReadOnlyList<Vantrel::Application::GeometryFeature>>
    Ask(Application::IMapQueries& port, Vantrel::Application::GeoBounds viewport, int32_t zoom,
        vt::CancellationToken cancellation) override;
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;

private:
    std::string m_class;
    Maps::LineStyle m_style;
};

} // namespace Vantrel::Ziverur::Presentation

/*
 * Draws the ZCTA polygons that at least one zone holds and gives no feature for the others.
 * SetHoldings replaces the whole map from ZCTA code to its holders, and Asks and Build each read
 * that map as it stands when they are called.
 */
#include "Ziverur/Presentation/ZoneCellFeatures.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

ZoneCellFeatures::ZoneCellFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 8, &Application::IMapQueries::ZctasAsync) {}

void ZoneCellFeatures::SetHoldings(Holdings holdings) {
    m_holdings.Set(std::move(holdings));
}

ZoneCellFeatures::Holdings ZoneCellFeatures::CurrentHoldings() const {
    return m_holdings.Current();
}

Maps::PolygonStyle ZoneCellFeatures::HeldStyle() {
    return {.Fill = Maps::MapTone::Accent,
            .FillOpacity = 0.3f,
            .Stroke = Maps::MapTone::Accent,
            .StrokeOpacity = 0.9f};
}

// With no holdings Build would return nothing for any record, so there is nothing to ask for.
bool ZoneCellFeatures::Asks() const {
    return !CurrentHoldings().empty();
}

MapFeatureBuilder::Features ZoneCellFeatures::Build(const GeometryFeature& record) const {
    // The local keeps the map alive while holders, a pointer obtained from it, is in use.
    const auto holdings = CurrentHoldings();
    const auto* holders = holdings.TryGetValue(record.Id);
    if (!holders) return {};
    std::vector<std::string> names, ids;
    for (const auto& holder : *holders) {
        names.push_back(holder.ZoneName);
        ids.push_back(holder.ZoneId);
    }
    // For 75001 held by North and South the title reads "75001 · held by North · South" and the
    // field "North, South".
    return MapFeatureBuilder::Polygons(
        record, "zcta",
        MapFeatureDress{.Label = record.Id,
                        .Title = record.Id + " \u00B7 held by " + vt::text::Join(" \u00B7 ", names),
                        .Fields = {{.Label = "ZCTA", .Value = record.Id, .Mono = true},
                                   {.Label = "Held by", .Value = vt::text::Join(", ", names)}},
                        .HeldBy = ids,
                        .Polygon = HeldStyle()});
}

} // namespace Vantrel::Ziverur::Presentation

/*
 * Draws the ZCTA cells in view for editing a zone, styled by whether the edited zone has them,
 * only other zones do, or nobody does. A request at or above the minimum zoom runs as a coroutine
 * that reads the codes and holders, awaits the port, and passes each record to Cells. Build takes
 * the same path for a single record.
 */
#include "Ziverur/Presentation/ZoneEditCells.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

ZoneEditCells::ZoneEditCells(std::shared_ptr<Application::IMapQueries> port, Codes codes)
    : ReferenceFeatures(std::move(port), 9, &Application::IMapQueries::ZctasAsync),
      m_codes(std::move(codes)) {}

vt::Task<Maps::MapFeatures> ZoneEditCells::FeaturesInAsync(Maps::GeoBounds bounds, double zoom,
                                                           vt::CancellationToken cancellation) {
    // Below the minimum zoom the port isn't called. The empty result still goes through Note, as a
    // loaded one does in Run.
    if (zoom < MinZoom()) {
        auto none = Maps::MapFeatures::Empty();
        Note({}, none);
        return vt::Task<Maps::MapFeatures>::FromResult(std::move(none));
    }
    // Run is static and takes an owning pointer by value, so the coroutine keeps this object alive
    // across its await. The object must therefore already be owned by a shared_ptr, or
    // shared_from_this throws.
    return Run(std::static_pointer_cast<ZoneEditCells>(shared_from_this()), bounds, zoom,
               std::move(cancellation));
}

vt::Task<Maps::MapFeatures> ZoneEditCells::Run(std::shared_ptr<ZoneEditCells> self, Maps::GeoBounds bounds,
                                               double zoom, vt::CancellationToken cancellation) {
    // The editor's codes and the other zones as they are when the request is made.
    const auto mine = self->m_codes ? self->m_codes() : std::set<std::string, std::less<>>();
    const auto holders = self->CurrentHolders();
    const auto records = co_await self->Port().ZctasAsync(MapFeatureBuilder::Viewport(bounds),
                                                          MapFeatureBuilder::WholeZoom(zoom), cancellation);
    auto features =
        self->Collect(records, [&](const GeometryFeature& record) { return Cells(record, mine, holders); });
    self->Note(records, features);
    co_return features;
}

void ZoneEditCells::SetHolders(Holdings holders) {
    m_holders.Set(std::move(holders));
}

ZoneEditCells::Holdings ZoneEditCells::CurrentHolders() const {
    return m_holders.Current();
}

const Maps::PolygonStyle& ZoneEditCells::MineStyle() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::Accent,
                                          .FillOpacity = 0.45f,
                                          .Stroke = Maps::MapTone::Accent,
                                          .StrokeOpacity = 0.9f};
    return style;
}

const Maps::PolygonStyle& ZoneEditCells::OthersStyle() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::TextMuted,
                                          .FillOpacity = 0.18f,
                                          .Stroke = Maps::MapTone::TextMuted,
                                          .StrokeOpacity = 0.6f};
    return style;
}

const Maps::PolygonStyle& ZoneEditCells::FreeStyle() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::None,
                                          .FillOpacity = 1,
                                          .Stroke = Maps::MapTone::TextMuted,
                                          .StrokeOpacity = 0.5f,
                                          .Dash =
                                              std::make_shared<const Maps::DashArray>(Maps::DashArray{2, 2})};
    return style;
}

// Reads the codes and holders anew on each call, whereas Run calls Cells directly to hold one
// state for a whole answer.
MapFeatureBuilder::Features ZoneEditCells::Build(const GeometryFeature& record) const {
    return Cells(record, m_codes ? m_codes() : std::set<std::string, std::less<>>(), CurrentHolders());
}

MapFeatureBuilder::Features ZoneEditCells::Cells(const GeometryFeature& record,
                                                 const std::set<std::string, std::less<>>& mine,
                                                 const Holdings& holders) {
    // Null when no zone in holders has this code; names and ids then stay empty and the title is
    // the bare code.
    const auto* others = holders.TryGetValue(record.Id);
    std::vector<std::string> names, ids;
    if (others)
        for (const auto& holder : *others) {
            names.push_back(holder.ZoneName);
            ids.push_back(holder.ZoneId);
        }
    const bool isMine = mine.contains(record.Id);
    // Goes into ids but not names, so the title lists only the zones from holders while HeldBy
    // counts this one too.
    if (isMine) ids.emplace_back(ThisZone);
    // Being mine outranks being held by others: 75001 in both this zone and North gets MineStyle,
    // two entries in HeldBy and the title "75001 · also in North".
    return MapFeatureBuilder::Polygons(
        record, "zcta",
        MapFeatureDress{.Label = record.Id,
                        .Title = names.empty() ? record.Id
                                               : record.Id + " \u00B7 also in " + vt::text::Join(", ", names),
                        .HeldBy = ids,
                        .Polygon = isMine           ? MineStyle()
                                   : !names.empty() ? OthersStyle()
                                                    : FreeStyle()});
}

} // namespace Vantrel::Ziverur::Presentation

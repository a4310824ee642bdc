/*
 * Collects the road restrictions that lie in the current map view into a short, sorted warning
 * list. Add pairs a map layer with the source of its limits; Refresh then rebuilds the list, the
 * count in view and the source names, and Note and Provenance put the last two into words. Both
 * speak of the last Refresh, so a moved map needs a new one first.
 */
#include "Ziverur/Presentation/RestrictionWarnings.h"

#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::RoadSeverity;
using Maps::MapWarning;
using Maps::MapWarningSeverity;

// A pair with a missing half is dropped here, which lets Refresh dereference both pointers without
// a test.
void RestrictionWarnings::Add(std::shared_ptr<Maps::MapLayer> layer, std::shared_ptr<RoadLayerFeatures> source) {
    if (layer && source) m_layers.push_back(Layer{std::move(layer), std::move(source)});
}

void RestrictionWarnings::Refresh(const Maps::GeoBounds& view) {
    std::vector<MapWarning> found;
    m_sources.clear();
    for (const auto& layer : m_layers) {
        if (!layer.Shown->Visible) continue;
        bool any = false;
        for (const auto& limit : layer.Source->Limits()) {
            const auto& box = limit.Record.Bounds;
            const Maps::GeoBounds bounds{.West = box.West, .South = box.South, .East = box.East, .North = box.North};
            if (!bounds.Intersects(view)) continue;
            found.push_back(WarningOf(limit, *layer.Shown));
            any = true;
        }
        // A source is named once, and only when its layer gave a warning in view. This runs before
        // the list is cut, so a name may stand for warnings that were cut.
        if (any && layer.Shown->SourceName && !layer.Shown->SourceName->empty() &&
            std::ranges::find(m_sources, *layer.Shown->SourceName) == m_sources.end())
            m_sources.push_back(*layer.Shown->SourceName);
    }
    // Failures first; within a severity the layers' order, then each answer's.
    std::ranges::stable_sort(found, [](const MapWarning& a, const MapWarning& b) { return a.Severity > b.Severity; });
    // Counted before the cut, so Note can tell the rest: 12 found and 5 kept gives "7 more in
    // view".
    m_inView = found.size();
    if (found.size() > MaxShown) found.resize(MaxShown);
    m_warnings = std::move(found);
}

std::string RestrictionWarnings::Note() const {
    if (m_inView <= m_warnings.size()) return {};
    return vt::ToString(static_cast<int64_t>(m_inView - m_warnings.size())) + " more in view: zoom in to list them";
}

std::string RestrictionWarnings::Provenance() const {
    return vt::text::Join(" \u00b7 ", m_sources);
}

MapWarning RestrictionWarnings::WarningOf(const RoadLayerFeatures::Limit& limit, const Maps::MapLayer& layer) {
    const auto& record = limit.Record;
    auto text = record.Label.empty() ? layer.Label.value_or(record.Kind) : record.Label;
    if (!record.Fields.empty()) text += " \u00b7 " + record.Fields[0].Label + " " + record.Fields[0].Value;
    // Limits holds no record of severity None, so whatever is not Fail becomes Warn.
    return MapWarning{.Severity = record.Severity == RoadSeverity::Fail ? MapWarningSeverity::Fail : MapWarningSeverity::Warn,
                      .Glyph = layer.Legend.empty() ? Maps::MapLegendGlyph::Dot : layer.Legend.front().Glyph,
                      .Text = std::move(text),
                      .Action = layer.Label,
                      .FeatureId = limit.FeatureId,
                      .FeatureKind = record.Kind,
                      .At = limit.At,
                      .Zoom = std::nullopt};
}

} // namespace Vantrel::Ziverur::Presentation

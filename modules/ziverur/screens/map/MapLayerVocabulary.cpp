/*
 * Translates the contract's switchable layers into what the map page needs to draw them: the kind
 * to query, the labels, the count words and the legend. All keeps the contract's order and drops a
 * layer whose id has no entry in Kinds. Sections sorts the same ids under the contract's panel
 * titles by a fixed table. The page builds its transport layers from the first and part of its
 * layer panel from the second.
 */
#include "Ziverur/Presentation/MapLayerVocabulary.h"

#include <array>

namespace Vantrel::Ziverur::Presentation {

namespace {

using Maps::MapLegendGlyph;
using Maps::MapTone;

// Titles are compared as whole strings, so a title reworded in the contract loses its section
// until it is changed here too. The order of the rows sets the order of the ids within a section.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> SectionOf{
    {{"bridges", "Road restrictions"},
     {"hazmat", "Road restrictions"},
     {"truck", "Road restrictions"},
     {"rail", "Rail"},
     {"parking", "Truck services"},
     {"weigh", "Truck services"}}};

MapTone ToneOf(std::string_view swatch) {
    if (swatch == "--status-fail") return MapTone::StatusFail;
    if (swatch == "--status-warn-text") return MapTone::StatusWarnText;
    if (swatch == "--status-pass-text") return MapTone::StatusPassText;
    if (swatch == "--accent-text") return MapTone::AccentText;
    if (swatch == "--accent") return MapTone::Accent;
    if (swatch == "--text") return MapTone::Text;
    // A swatch that is not listed draws in the accent tone and raises no error.
    return MapTone::Accent;
}

} // namespace

// Maps the layer id of the contract to the kind used in queries, so "rail" asks for
// "rail_crossing". A new switchable layer needs an entry here, and one in SectionOf if the panel
// is to list it.
const vt::OrderedMap<std::string, std::string>& MapLayerVocabulary::Kinds() {
    static const vt::OrderedMap<std::string, std::string> kinds{{"bridges", "bridge"},
                                                                 {"hazmat", "hazmat"},
                                                                 {"truck", "truck_network"},
                                                                 {"rail", "rail_crossing"},
                                                                 {"parking", "truck_parking"},
                                                                 {"weigh", "weigh_station"}};
    return kinds;
}

// A row without a swatch is text alone, and "hatch" wins over the layer's glyph. Otherwise the
// glyph gives the shape and the swatch the tone: "line" with "--status-fail" gives a line in
// StatusFail.
Maps::MapLegendRow MapLayerVocabulary::LegendRow(const MapContractLegend& row,
                                                 const std::optional<std::string>& glyph) {
    if (!row.Swatch) return {.Glyph = MapLegendGlyph::None, .Tone = MapTone::None, .Text = row.Text};
    if (*row.Swatch == "hatch")
        return {.Glyph = MapLegendGlyph::Hatch, .Tone = MapTone::Accent, .Text = row.Text};
    // An absent glyph equals neither string, so the row falls through to a plain swatch.
    const auto shape = glyph == "line"          ? MapLegendGlyph::Line
                       : glyph == "dotted line" ? MapLegendGlyph::DottedLine
                                                : MapLegendGlyph::Swatch;
    return {.Glyph = shape, .Tone = ToneOf(*row.Swatch), .Text = row.Text};
}

MapLayerVocabulary MapLayerVocabulary::Of(const MapContractLayer& layer) {
    std::vector<Maps::MapLegendRow> rows;
    for (const auto& row : layer.Legend)
        rows.push_back(LegendRow(row, layer.Glyph));
    auto sourceName = layer.SourceName();
    // A layer is credited with the source its contract names, and with nothing it does not come from.
    if (layer.Id == "truck")
        rows = {{.Glyph = MapLegendGlyph::DottedLine,
                 .Tone = MapTone::AccentText,
                 .Text = "STAA national network"}};
    // Of takes any layer, so the kind may be missing and is then left empty; All has already
    // filtered such layers out.
    return MapLayerVocabulary{.Id = layer.Id,
                              .Kind = Kinds().ContainsKey(layer.Id) ? Kinds().At(layer.Id) : std::string(),
                              .Label = layer.Label,
                              .SourceName = std::move(sourceName),
                              .One = layer.One,
                              .Many = layer.Many,
                              .Legend = vt::ReadOnlyList<Maps::MapLegendRow>(std::move(rows))};
}

std::vector<MapLayerVocabulary> MapLayerVocabulary::All(const ParsedMapContract& contract) {
    std::vector<MapLayerVocabulary> layers;
    for (const auto& layer : contract.Layers)
        if (layer.Toggle && Kinds().ContainsKey(layer.Id)) layers.push_back(Of(layer));
    return layers;
}

// The contract decides which sections appear and in what order. A title with no ids in the table
// is left out.
std::vector<std::pair<std::string, std::vector<std::string>>>
MapLayerVocabulary::Sections(const ParsedMapContract& contract) {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (const auto& title : contract.Sections) {
        std::vector<std::string> ids;
        for (const auto& [id, section] : SectionOf)
            if (section == title) ids.emplace_back(id);
        if (!ids.empty()) sections.emplace_back(title, std::move(ids));
    }
    return sections;
}

} // namespace Vantrel::Ziverur::Presentation

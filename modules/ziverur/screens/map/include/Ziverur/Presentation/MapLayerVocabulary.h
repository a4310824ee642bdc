#pragma once

// The switchable transport layers of the ziverur map as the page uses them: the road-layer kind the
// install understands, the short source name, the count words and the legend rows in the map element's
// terms; and the layer panel's sections with the layers each groups.

#include "Toolkit/Maps/MapLayer.h"
#include "Ziverur/Presentation/MapContract.h"

#include "vt/collections.h"
#include "vt/ordered_map.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

struct MapLayerVocabulary {
    std::string Id;
    std::string Kind;
    std::string Label;
    std::string SourceName;
    std::string One;
    std::string Many;
    vt::ReadOnlyList<Maps::MapLegendRow> Legend = vt::ReadOnlyList<Maps::MapLegendRow>::Empty();

    // Layer id → the road-layer kind the install's road-layer reads understand ("bridges" → "bridge", …).
    static const vt::OrderedMap<std::string, std::string>& Kinds();
    static MapLayerVocabulary Of(const MapContractLayer& layer);
    static Maps::MapLegendRow LegendRow(const MapContractLegend& row,
                                        const std::optional<std::string>& glyph);

    // The contract's switchable layers that have a kind, in file order.
    static std::vector<MapLayerVocabulary> All(const ParsedMapContract& contract);
    // The contract's section titles that group layers, each with its layer ids, in the contract's order.
    static std::vector<std::pair<std::string, std::vector<std::string>>>
    Sections(const ParsedMapContract& contract);
};
VT_RECORD(MapLayerVocabulary, "Vantrel.Ziverur.Presentation.MapLayerVocabulary",
          (Id, Kind, Label, SourceName, One, Many, Legend), ())

} // namespace Vantrel::Ziverur::Presentation

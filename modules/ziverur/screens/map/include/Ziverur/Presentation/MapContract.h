#pragma once

// The wording of the ziverur map's reference layers and layer panel, from the carried contract file
// "map.view.json": its layers, the panel's section titles, and the problems found in it. A file that
// cannot be read, or lacks a layer the map page needs, does not take the map down: the page gets the
// map's own labels for what is missing and the problems to show in its notice line.

#include "Markup/CarriedContracts.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Presentation {

struct MapContractLegend {
    std::optional<std::string> Swatch;
    std::string Text;
};
VT_RECORD(MapContractLegend, "Vantrel.Ziverur.Presentation.MapContractLegend", (Swatch, Text), ())

struct MapContractLayer {
    std::string Id;
    std::string Label;
    std::string Source;
    std::optional<std::string> Glyph;
    bool Toggle = false;
    std::string One;
    std::string Many;
    vt::ReadOnlyList<MapContractLegend> Legend = vt::ReadOnlyList<MapContractLegend>::Empty();

    // The text between the first "(" of Source and the next ")", trimmed; else Source as it is.
    std::string SourceName() const;
};
VT_RECORD(MapContractLayer, "Vantrel.Ziverur.Presentation.MapContractLayer",
          (Id, Label, Source, Glyph, Toggle, One, Many, Legend), (SourceName))

struct ParsedMapContract {
    vt::ReadOnlyList<MapContractLayer> Layers = vt::ReadOnlyList<MapContractLayer>::Empty();
    vt::ReadOnlyList<std::string> Sections = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> Problems = vt::ReadOnlyList<std::string>::Empty();
};
VT_RECORD(ParsedMapContract, "Vantrel.Ziverur.Presentation.ParsedMapContract", (Layers, Sections, Problems),
          ())

class MapContract final {
public:
    MapContract() = delete;

    static constexpr const char* File = "map.view.json";

    // Parses the file's text; text that is not JSON, or a root, layer, legend entry or panel that is
    // not an object, throws the JSON reader's error.
    static ParsedMapContract Parse(std::string_view text);

    // The file read and parsed, checked for the layers the map page needs: a file that cannot be read
    // or parsed gives the map's own layers with that problem, and each needed layer it lacks is added
    // with the map's own label and a problem naming it. Never throws.
    static ParsedMapContract Checked(const Markup::CarriedContracts& contracts);

    // The one contract of the process, checked on first use from these contracts; later calls share it.
    static const ParsedMapContract& Loaded(const Markup::CarriedContracts& contracts);

    // The first layer with the id; a KeyNotFoundException "map.view.json has no layer '<id>'." else.
    static const MapContractLayer& Layer(const ParsedMapContract& contract, std::string_view id);
};

} // namespace Vantrel::Ziverur::Presentation

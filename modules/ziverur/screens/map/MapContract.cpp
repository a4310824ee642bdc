/*
 * Reads the JSON contract that names the map's layers, their legends and the panel's sections, and
 * makes sure that the layers the map needs are there. Parse gathers gaps in the content as
 * sentences, while errors of the JSON reader leave it as exceptions. Checked catches those and
 * adds each needed layer that is missing under a built-in label, so that Layer can find it
 * afterwards. Loaded keeps the first checked contract for the rest of the process.
 */
#include "Ziverur/Presentation/MapContract.h"

#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <array>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

namespace {

using vt::json::JsonValueKind;

// A member's string, or empty when it is absent or of another kind. Reading a member of a value that
// is not an object throws the JSON reader's error, as a layer or legend entry of another kind must.
std::string Text(const vt::json::Value& object, std::string_view name) {
    const auto* member = object.TryGetProperty(name);
    return member && member->ValueKind() == JsonValueKind::String ? member->GetString() : std::string();
}

// Unlike Text, this keeps an absent member apart from an empty string. The legend depends on it: a
// row without a swatch is drawn as plain text.
std::optional<std::string> MaybeText(const vt::json::Value& object, std::string_view name) {
    const auto* member = object.TryGetProperty(name);
    if (!member || member->ValueKind() != JsonValueKind::String) return std::nullopt;
    return member->GetString();
}

// The layers the map page cannot be built without, with the map's own labels for them.
constexpr std::array<std::pair<const char*, const char*>, 5> Needed{{{"counties", "Counties"},
                                                                     {"zcta", "ZIP code areas"},
                                                                     {"places", "Cities"},
                                                                     {"terminals", "Terminals"},
                                                                     {"ports", "Ports"}}};

} // namespace

// Takes the trimmed text between the first opening bracket and the next closing one: "rail lines (
// state survey ), yearly" gives "state survey". Without a complete pair the whole source is
// returned as it stands.
std::string MapContractLayer::SourceName() const {
    const auto open = Source.find('(');
    if (open == std::string::npos) return Source;
    const auto close = Source.find(')', open + 1);
    if (close == std::string::npos) return Source;
    return vt::text::Trim(std::string_view(Source).substr(open + 1, close - open - 1));
}

ParsedMapContract MapContract::Parse(std::string_view text) {
    const auto root = vt::json::Parse(text);
    std::vector<MapContractLayer> layers;
    std::vector<std::string> sections, problems;
    const auto* list = root.TryGetProperty("layers");
    if (list && list->ValueKind() == JsonValueKind::Array) {
        for (const auto& element : list->EnumerateArray()) {
            auto id = Text(element, "id");
            // A missing id, an empty one and one that is not a string all end here. The entry is
            // reported and skipped, since no lookup by id could reach it, and the rest of the list
            // is still read.
            if (id.empty()) {
                problems.emplace_back("layers[]: a layer without an id");
                continue;
            }
            // Only a JSON true turns the switch on; the string "true", the number 1 or a missing
            // member leaves it off.
            const auto* toggle = element.TryGetProperty("toggle");
            std::vector<MapContractLegend> legend;
            const auto* rows = element.TryGetProperty("legend");
            if (rows && rows->ValueKind() == JsonValueKind::Array)
                for (const auto& row : rows->EnumerateArray())
                    legend.push_back(
                        MapContractLegend{.Swatch = MaybeText(row, "swatch"), .Text = Text(row, "text")});
            // The id is copied and not moved, because the problem text below still uses it.
            MapContractLayer layer{.Id = id,
                                   .Label = Text(element, "label"),
                                   .Source = Text(element, "source"),
                                   .Glyph = MaybeText(element, "glyph"),
                                   .Toggle = toggle && toggle->ValueKind() == JsonValueKind::True,
                                   .One = Text(element, "one"),
                                   .Many = Text(element, "many"),
                                   .Legend = vt::ReadOnlyList<MapContractLegend>(std::move(legend))};
            // This only reports. The layer is added below all the same, with its count words left
            // empty.
            if (layer.Toggle && (layer.One.empty() || layer.Many.empty()))
                problems.push_back("layers[" + id +
                                   "]: a layer with a switch needs its one/many count words");
            layers.push_back(std::move(layer));
        }
    } else {
        problems.emplace_back("layers: the map names no layers");
    }
    if (const auto* panel = root.TryGetProperty("layerPanel")) {
        // Titles come after the first colon, parted by middle dots: "Sections: Rail · Truck
        // services" gives "Rail" and "Truck services". Text without a colon gives no titles and
        // ends in the problem below.
        const auto titles = Text(*panel, "sections");
        const auto colon = titles.find(':');
        if (colon != std::string::npos) {
            const std::string_view rest = std::string_view(titles).substr(colon + 1);
            size_t start = 0;
            constexpr std::string_view Dot = "\u00B7";
            // For the last title, end is the length of the text, so the step past the separator
            // puts start beyond it and the loop stops. The step is the separator's length in
            // bytes, which is two in UTF-8, not one.
            while (start <= rest.size()) {
                auto end = rest.find(Dot, start);
                if (end == std::string_view::npos) end = rest.size();
                auto title = vt::text::Trim(rest.substr(start, end - start));
                if (!title.empty()) sections.push_back(std::move(title));
                start = end + Dot.size();
            }
        }
    }
    if (sections.empty()) problems.emplace_back("layerPanel.sections: no section titles");
    return ParsedMapContract{.Layers = vt::ReadOnlyList<MapContractLayer>(std::move(layers)),
                             .Sections = vt::ReadOnlyList<std::string>(std::move(sections)),
                             .Problems = vt::ReadOnlyList<std::string>(std::move(problems))};
}

// Does not let a standard exception from reading or parsing through. After one, parsed is still in
// its default state, so all five needed layers are added with their own labels and one sentence
// covers the failure.
ParsedMapContract MapContract::Checked(const Markup::CarriedContracts& contracts) {
    ParsedMapContract parsed;
    std::vector<std::string> problems;
    bool unreadable = false;
    try {
        parsed = Parse(contracts.Read(File));
    } catch (const std::exception& error) {
        problems.push_back(std::string(File) +
                           " could not be read, so the map shows its own labels: " + error.what());
        unreadable = true;
    }
    std::vector<MapContractLayer> layers(parsed.Layers.begin(), parsed.Layers.end());
    for (const auto& problem : parsed.Problems)
        problems.push_back(problem);
    for (const auto& needed : Needed) {
        // Not a structured binding: clang 14 cannot capture one in the lambda below.
        const auto& id = needed.first;
        const auto& label = needed.second;
        const bool named = std::any_of(layers.begin(), layers.end(),
                                       [&](const MapContractLayer& layer) { return layer.Id == id; });
        if (named) continue;
        layers.push_back(MapContractLayer{.Id = id, .Label = label});
        // An unreadable file has said so once; each layer it lacks needs no sentence of its own.
        if (unreadable) continue;
        problems.push_back(std::string(File) + " has no layer '" + id + "'; the map calls it \u201C" + label +
                           "\u201D.");
    }
    return ParsedMapContract{.Layers = vt::ReadOnlyList<MapContractLayer>(std::move(layers)),
                             .Sections = parsed.Sections,
                             .Problems = vt::ReadOnlyList<std::string>(std::move(problems))};
}

// The argument counts only on the call that builds the contract; whatever a later caller passes is
// not read.
const ParsedMapContract& MapContract::Loaded(const Markup::CarriedContracts& contracts) {
    // Made once, by the first caller, while any others wait.
    static const ParsedMapContract contract = Checked(contracts);
    return contract;
}

// The reference points into the contract, so it must not outlive it. If an id occurs twice, the
// first entry wins. An absent id throws, which for the needed ids cannot happen with a contract
// that came from Checked.
const MapContractLayer& MapContract::Layer(const ParsedMapContract& contract, std::string_view id) {
    for (const auto& layer : contract.Layers)
        if (layer.Id == id) return layer;
    throw vt::KeyNotFoundException(std::string(File) + " has no layer '" + std::string(id) + "'.");
}

} // namespace Vantrel::Ziverur::Presentation

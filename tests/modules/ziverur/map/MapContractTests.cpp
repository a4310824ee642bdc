// The map contract: what the parser reads and the problems it finds, the checked load that gives the
// map its own labels for a missing file or layer instead of failing the module, and the transport
// layer vocabulary built from it.
#include "TempDirectory.h"

#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapLayerVocabulary.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Maps::MapLegendGlyph;
using Vantrel::Maps::MapTone;

// Keeps contract order and repeated ids, so a comparison also shows whether duplicates were kept.
std::vector<std::string> Ids(const ParsedMapContract& contract) {
    std::vector<std::string> ids;
    for (const auto& layer : contract.Layers)
        ids.push_back(layer.Id);
    return ids;
}

// Copies into a vector because read-only lists compare by identity; two lists with the same text
// would otherwise count as different.
std::vector<std::string> List(const vt::ReadOnlyList<std::string>& list) {
    return {list.begin(), list.end()};
}

TEST(MapContract, ParsesLayersSectionsAndCollectsProblems) {
    // The json delimiter is needed because the text itself contains a closing parenthesis followed
    // by a quote, after NBI, which would end a plain raw string early.
    const auto parsed = MapContract::Parse(R"json({"layers":[
        {"id":"bridges","toggle":true,"one":"bridge","label":"Low bridges","source":"Bridge Inventory ( NBI )"},
        {"id":7},
        {"id":"rail","toggle":"true","source":"FRA (open","legend":[{"swatch":3},{"swatch":"--accent"}]},
        {"id":"bridges","label":"second"}],
      "layerPanel":{
    "sections" : "Show: Road restrictions ·  · Rail: crossings · "
}
})json");
    // The entry whose id is a number is dropped, while both entries named "bridges" are kept.
    EXPECT_EQ(Ids(parsed), (std::vector<std::string>{"bridges", "rail", "bridges"}));
// The first "bridges" has a switch and a "one" word but no "many", hence its problem. The second
// has no switch and needs neither. Problems are collected and parsing goes on.
EXPECT_EQ(List(parsed.Problems),
          (std::vector<std::string>{"layers[bridges]: a layer with a switch needs its one/many count words",
                                    "layers[]: a layer without an id"}));
// Text up to the first colon is a heading and is dropped. The rest is split at the middle dots,
// trimmed, and empty pieces are left out, so a later colon stays inside its title.
EXPECT_EQ(List(parsed.Sections), (std::vector<std::string>{"Road restrictions", "Rail: crossings"}));
const auto& rail = MapContract::Layer(parsed, "rail");
// The switch was given as the text "true", which does not count as the boolean.
EXPECT_FALSE(rail.Toggle);
// The short source name is the trimmed text inside closed parentheses, as with NBI below. Here the
// parenthesis is never closed, so the whole text is used.
EXPECT_EQ(rail.SourceName(), "FRA (open");
EXPECT_EQ(rail.Glyph, std::nullopt);
ASSERT_EQ(rail.Legend.size(), 2u);
// A swatch of the wrong type reads as null, but its legend row is kept, so row positions do not
// shift.
EXPECT_EQ(rail.Legend[0].Swatch, std::nullopt);
EXPECT_EQ(rail.Legend[0].Text, "");
EXPECT_EQ(MapContract::Layer(parsed, "bridges").Label, "Low bridges") << "the first of two";
EXPECT_EQ(MapContract::Layer(parsed, "bridges").SourceName(), "NBI");
try {
    MapContract::Layer(parsed, "ports");
    ADD_FAILURE();
} catch (const vt::KeyNotFoundException& error) {
    EXPECT_STREQ(error.what(), "map.view.json has no layer 'ports'.");
}

// An empty layers array is accepted without a problem; a missing one, as in the next case, is
// reported.
EXPECT_EQ(List(MapContract::Parse(R"({"layers":[]})").Problems),
          (std::vector<std::string>{"layerPanel.sections: no section titles"}));
EXPECT_EQ(List(MapContract::Parse(R"({"layerPanel":{"sections":"no colon"}})").Problems),
          (std::vector<std::string>{"layers: the map names no layers",
                                    "layerPanel.sections: no section titles"}));
// Values of the wrong shape in these places throw instead of becoming problems: the root, a layer
// entry, a legend row or the layer panel.
for (const auto* bad : {"not json", "[]", R"({"layers":[3]})", R"({"layers":[{"id":"a","legend":[1]}]})",
                        R"({"layerPanel":[]})"})
    EXPECT_ANY_THROW(MapContract::Parse(bad)) << bad;
}

// A carried folder holding the given map file, or none.
struct Carried {
    // Must stay declared before contracts, which is built from its path; members are initialised
    // in declaration order.
    vt::testing::TempDirectory temp;
    Vantrel::Markup::CarriedContracts contracts;
    explicit Carried(const std::string* text)
        : contracts("ziverur", std::vector<std::string>{"map.view.json"}, (temp.Path()).string()) {
        std::filesystem::create_directories(temp.Path() / "contracts" / "ziverur");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it. A null text leaves the folder without the file.
        if (text) std::ofstream(contracts.PathOf("map.view.json")) << *text;
    }
};

TEST(MapContract, AFileThatCannotBeReadOrLacksALayerGivesTheMapsOwnLabelsAndSaysSo) {
    const Carried missing(nullptr);
    const auto fallback = MapContract::Checked(missing.contracts);
    EXPECT_EQ(Ids(fallback), (std::vector<std::string>{"counties", "zcta", "places", "terminals", "ports"}));
    EXPECT_EQ(MapContract::Layer(fallback, "zcta").Label, "ZIP code areas");
    // An unreadable file gives one problem for the whole file, not one for each of the five
    // substituted layers.
    ASSERT_EQ(fallback.Problems.size(), 1u);
    EXPECT_TRUE(fallback.Problems[0].starts_with("map.view.json could not be read")) << fallback.Problems[0];

    const std::string broken = "{ not json";
    EXPECT_EQ(MapContract::Checked(Carried(&broken).contracts).Layers.size(), 5u);

    const std::string partial = R"({"layers":[{"id":"counties","label":"County lines"}],
                                    "layerPanel":{"sections":"Layers: Rail"}})";
    const auto checked = MapContract::Checked(Carried(&partial).contracts);
    EXPECT_EQ(MapContract::Layer(checked, "counties").Label, "County lines");
    EXPECT_EQ(MapContract::Layer(checked, "ports").Label, "Ports");
    // Of the five layers the map needs, only counties is in the file, so the other four each add a
    // problem and get the map's own label.
    ASSERT_EQ(checked.Problems.size(), 4u);
    EXPECT_EQ(checked.Problems[0],
              "map.view.json has no layer 'zcta'; the map calls it \u201CZIP code areas\u201D.");
}

TEST(MapContract, TheCarriedFileNamesEveryLayerTheMapNeeds) {
    const Vantrel::Markup::CarriedContracts carried("ziverur", std::vector<std::string>{"map.view.json"},
                                                    std::string(ZIVERUR_CARRIED_DIR));
    const auto checked = MapContract::Checked(carried);
    // The message is built only when the expectation fails, so Problems[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(checked.Problems.empty()) << checked.Problems[0];
    std::vector<std::string> kinds;
    for (const auto& layer : MapLayerVocabulary::All(checked))
        kinds.push_back(layer.Kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"bridge", "hazmat", "truck_network", "rail_crossing",
                                               "truck_parking", "weigh_station"}));
}

TEST(MapLayerVocabulary, LayersKindsLegendsAndSections) {
    const auto parsed = MapContract::Parse(R"json({"layers":[
        {"id":"ports","toggle":true,"one":"port","many":"ports"},
        {"id":"truck","toggle":true,"one":"a","many":"b","legend":[{"swatch":"--text","text":"ignored"}]},
        {"id":"weigh","toggle":true,"one":"a","many":"b","source":"x (NTAD)","glyph":"Line",
         "legend":[{"swatch":"--status-warn","text":"w"},{"text":"plain"},{"swatch":"hatch","text":"h"}]},
        {"id":"hazmat","toggle":true,"one":"a","many":"b","glyph":"line","legend":[{"swatch":"--status-fail","text":"f"}]}],
      "layerPanel":{
    "sections" : "Layers: Water · Truck services · Rail · rail"
}
})json");
    // The result follows the order of the input: truck, weigh, hazmat.
    const auto all = MapLayerVocabulary::All(parsed);
ASSERT_EQ(all.size(), 3u) << "ports has a switch but no road-layer kind";
EXPECT_EQ(all[0].SourceName, "") << "a layer whose contract names no source is credited to none";
ASSERT_EQ(all[0].Legend.size(), 1u);
// The truck layer has a fixed legend row, which replaces the one in the contract, text included.
EXPECT_EQ(all[0].Legend[0], (Vantrel::Maps::MapLegendRow{.Glyph = MapLegendGlyph::DottedLine,
                                                         .Tone = MapTone::AccentText,
                                                         .Text = "STAA national network"}));
EXPECT_EQ(all[1].SourceName, "NTAD");
ASSERT_EQ(all[1].Legend.size(), 3u);
// "Line" with a capital is not recognised, so the row falls back to a plain swatch; hazmat below
// uses "line" and gets the line glyph.
EXPECT_EQ(all[1].Legend[0].Glyph, MapLegendGlyph::Swatch) << "the glyph word is compared exactly";
EXPECT_EQ(all[1].Legend[0].Tone, MapTone::Accent);
// Without a swatch the row is text only, and a swatch of "hatch" selects a glyph rather than a
// colour.
EXPECT_EQ(all[1].Legend[1].Glyph, MapLegendGlyph::None);
EXPECT_EQ(all[1].Legend[2].Glyph, MapLegendGlyph::Hatch);
EXPECT_EQ(all[2].Legend[0], (Vantrel::Maps::MapLegendRow{
                                .Glyph = MapLegendGlyph::Line, .Tone = MapTone::StatusFail, .Text = "f"}));
// Titles are matched exactly, so "Water" and the lower-case "rail" are dropped. A section's ids do
// not depend on the parsed layers: "parking" is listed although this contract has no such layer.
const auto sections = MapLayerVocabulary::Sections(parsed);
ASSERT_EQ(sections.size(), 2u);
EXPECT_EQ(sections[0].first, "Truck services");
EXPECT_EQ(sections[0].second, (std::vector<std::string>{"parking", "weigh"}));
EXPECT_EQ(sections[1].first, "Rail");
}

} // namespace

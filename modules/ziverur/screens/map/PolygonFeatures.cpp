/*
 * Defines the polygon layers of the map, pairing each layer's query and style with a function that
 * dresses a fetched record. A dresser reads the record's name, id and, for some layers, its JSON
 * properties, fills in label, title and fields, and hands the result to
 * MapFeatureBuilder::Polygons. The PolygonLayerKind constants at the end tie these parts together
 * and are what the file offers to other code.
 */
#include "Ziverur/Presentation/PolygonFeatures.h"

#include "Ziverur/Presentation/BuildingFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Application::IMapQueries;
using Maps::MapTone;
using Vantrel::Application::GeometryFeature;

namespace {

// Must stay above PostalCodeStyle, which is initialized from it: globals in one file are
// initialized in the order they are written.
const auto ShortDashes = std::make_shared<const Maps::DashArray>(Maps::DashArray{3, 3});
// The layers' styles: fill and its opacity, then stroke, its opacity and its width.
const Maps::PolygonStyle StateStyle{MapTone::None, 0, MapTone::TextMuted, 0.9f, 1.4f};
const Maps::PolygonStyle PostalCodeStyle{MapTone::None, 0, MapTone::TextMuted, 0.7f, 0.8f, ShortDashes};
// Fill only: the stroke has no tone and zero width.
const Maps::PolygonStyle WaterStyle{MapTone::Water, 1, MapTone::None, 1, 0};
const Maps::PolygonStyle BuildingStyle{MapTone::Border, 0.85f, MapTone::TextDisabled, 0.6f, 0.5f};

MapFeatureBuilder::Features DressCounty(const GeometryFeature& record) {
    // A record without a name falls back to its id, so the label is never just the suffix: name
    // "Kings" gives "Kings County", an empty name with id "36047" gives "36047 County".
    return MapFeatureBuilder::Polygons(
        record, "county",
        MapFeatureDress{.Label = (record.Name.empty() ? record.Id : record.Name) + " County"});
}

MapFeatureBuilder::Features DressState(const GeometryFeature& record) {
    const auto code =
        BuildingFeatures::Property(BuildingFeatures::Properties(record.PropertiesJson), "state");
    MapFeatureDress dress{
        .Label = record.Name.empty() ? record.Id : record.Name,
        .Fields = {{.Label = "State", .Value = MapFeatureBuilder::OrDash(record.Name)},
                   {.Label = "Code", .Value = MapFeatureBuilder::OrDash(code), .Mono = true}},
        .Polygon = StateStyle};
    // Name "Ohio" with code "OH" gives "Ohio · OH", and a missing code leaves "Ohio". Without a
    // name no title is set here, even if the code is known.
    if (!record.Name.empty()) dress.Title = code.empty() ? record.Name : record.Name + " \u00B7 " + code;
    return MapFeatureBuilder::Polygons(record, "state", dress);
}

MapFeatureBuilder::Features DressPostalCode(const GeometryFeature& record) {
    return MapFeatureBuilder::Polygons(
        record, "postal",
        MapFeatureDress{.Label = record.Id,
                        .Title = "ZCTA " + record.Id,
                        .Fields = {{.Label = "Postal code", .Value = record.Id, .Mono = true}},
                        .Mono = true,
                        .Polygon = PostalCodeStyle});
}

MapFeatureBuilder::Features DressWater(const GeometryFeature& record) {
    const auto properties = BuildingFeatures::Properties(record.PropertiesJson);
    const auto name = BuildingFeatures::Property(properties, "name");
    auto kind = BuildingFeatures::Property(properties, "kind");
    // Filled in before the dress is built, since both the title and the Kind field use it.
    if (kind.empty()) kind = "water";
    MapFeatureDress dress{.Title = name.empty() ? kind : name + " \u00B7 " + kind,
                          .Fields = {{.Label = "Water", .Value = MapFeatureBuilder::OrDash(name)},
                                     {.Label = "Kind", .Value = kind}},
                          .Polygon = WaterStyle};
    // Unnamed water gets no label, though its title still shows the kind.
    if (!name.empty()) dress.Label = name;
    return MapFeatureBuilder::Polygons(record, "water", dress);
}

MapFeatureBuilder::Features DressBuilding(const GeometryFeature& record) {
    const auto properties = BuildingFeatures::Properties(record.PropertiesJson);
    const auto heightM = BuildingFeatures::Property(properties, "height_m");
    // The height stays text and is not parsed: "12.5" becomes "12.5 m". This string serves the
    // field and also the title, where it stands alone if there is no address.
    const auto height = heightM.empty() ? std::string("height unknown") : heightM + " m";
    const auto address = BuildingFeatures::Address(properties);
    // Looked up with find so that a missing key can be told from a present one: the first shows a
    // dash, the second its stored value unchanged.
    const auto occupancy = properties.find("occupancy");
    return MapFeatureBuilder::Polygons(
        record, "building",
        MapFeatureDress{
            .Title = address.empty() ? height : address + " \u00B7 " + height,
            .Fields = {{.Label = "Height", .Value = height},
                       {.Label = "Occupancy",
                        .Value = occupancy == properties.end() ? std::string("\u2014") : occupancy->second},
                       {.Label = "Address", .Value = MapFeatureBuilder::OrDash(address)}},
            .Polygon = BuildingStyle});
}

} // namespace

// Counties carry no style, here or in DressCounty. The other layers point to the same style
// constant that their dresser copies into each feature, so one edit to the constant changes both.
const PolygonLayerKind CountyLayer{0, &IMapQueries::CountiesAsync, nullptr, &DressCounty};
const PolygonLayerKind StateLayer{0, &IMapQueries::StatesAsync, &StateStyle, &DressState};
const PolygonLayerKind PostalCodeLayer{9, &IMapQueries::ZctasAsync, &PostalCodeStyle, &DressPostalCode};
const PolygonLayerKind WaterLayer{9, &IMapQueries::WaterAsync, &WaterStyle, &DressWater};
const PolygonLayerKind BuildingLayer{15, &IMapQueries::BuildingsAsync, &BuildingStyle, &DressBuilding};

} // namespace Vantrel::Ziverur::Presentation

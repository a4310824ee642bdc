// The ziverur map's reference layers: when each asks the install and with which zoom, how records become
// features (part ids, tones, texts), that a record that does not read is skipped and counted while the
// rest are drawn, and that the city source's remembered cities stay whole under concurrent requests.
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Presentation/BuildingFeatures.h"
#include "Ziverur/Presentation/CountyFeatures.h"
#include "Ziverur/Presentation/MapFeatureBuilder.h"
#include "Ziverur/Presentation/PolygonFeatures.h"
#include "Ziverur/Presentation/RoadLayerFeatures.h"
#include "Ziverur/Presentation/StreetSceneSource.h"
#include "Ziverur/Presentation/TigerRoadFeatures.h"
#include "Ziverur/Presentation/WorldCityFeatures.h"
#include "Ziverur/Presentation/ZoneCellFeatures.h"
#include "Ziverur/Presentation/ZoneEditCells.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Application::GeometryFeature;
using Vantrel::Maps::LineFeature;
using Vantrel::Maps::MapFeatures;
using Vantrel::Maps::MapPinShape;
using Vantrel::Maps::MapTone;
using Vantrel::Maps::PointFeature;
using Vantrel::Maps::PolygonFeature;
using GeoList = vt::ReadOnlyList<GeometryFeature>;

// Hands back a task that already holds a logic_error, for port operations these tests have no
// answer for. If a source did call one, taking the result would throw and the test would fail,
// where an empty answer could pass unnoticed.
template <class T> vt::Task<T> Unused() {
    return vt::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not asked in these tests")));
}

// Answers every geometry layer with the same records and remembers the last call.
class FakeMapQueries final : public IMapQueries {
public:
    // Served by the states, counties, buildings, water and ZCTA layers alike, and by roads whose
    // class has no entry in RoadAnswers. A test may change it between two asks, because each call
    // reads it anew.
    std::vector<GeometryFeature> Answer;
    // Per road class, when given; else Answer.
    std::map<std::string, std::vector<GeometryFeature>> RoadAnswers;
    // Grows by one with each RoadsAsync call and is not cleared, so it shows both which classes
    // were asked and in which order.
    std::vector<std::string> RoadClassesAsked;
    std::vector<RoadFeature> Roads;
    // When set, Layer and RoadLayerAsync answer with a failed task holding this exception. The
    // call is noted first, so Calls and LastOperation count failed requests too. Road classes
    // found in RoadAnswers are served without looking at it.
    std::exception_ptr Failure;
    int Calls = 0;
    std::string LastOperation;
    std::string LastWord;
    // Minus one means that no call has been noted. Zoom 0 is a real request, as the state layer's
    // case shows, so zero could not carry that meaning.
    int32_t LastZoom = -1;

    vt::Task<MapReach> ReachAsync(vt::CancellationToken) override { return Unused<MapReach>(); }
    vt::Task<MapPins> PinsAsync(vt::CancellationToken) override { return Unused<MapPins>(); }
    vt::Task<MapSelection> DescribeAsync(std::string, std::string, vt::CancellationToken) override {
        return Unused<MapSelection>();
    }
    vt::Task<GeoList> StatesAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                  vt::CancellationToken) override {
        return Layer("states", "", zoom);
    }
    vt::Task<GeoList> CountiesAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                    vt::CancellationToken) override {
        return Layer("counties", "", zoom);
    }
    vt::Task<GeoList> BuildingsAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                     vt::CancellationToken) override {
        return Layer("buildings", "", zoom);
    }
    vt::Task<GeoList> RoadsAsync(std::string roadClass, Vantrel::Application::GeoBounds, int32_t zoom,
                                 vt::CancellationToken) override {
        // Recorded ahead of the lookup so that a class is listed whether it is answered from
        // RoadAnswers or from Answer.
        RoadClassesAsked.push_back(roadClass);
        // An entry wins even when its list is empty: a class can be given no roads while Answer
        // still holds buildings. The street scene test relies on this split, since one load asks
        // for both.
        const auto found = RoadAnswers.find(roadClass);
        if (found != RoadAnswers.end()) {
            Note("roads", roadClass, zoom);
            return vt::Task<GeoList>::FromResult(GeoList(found->second));
        }
        return Layer("roads", roadClass, zoom);
    }
    vt::Task<GeoList> WaterAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                 vt::CancellationToken) override {
        return Layer("water", "", zoom);
    }
    vt::Task<GeoList> ZctasAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                 vt::CancellationToken) override {
        return Layer("zctas", "", zoom);
    }
    vt::Task<vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>>
    ZoneHoldingsAsync(vt::CancellationToken) override {
        return Unused<vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>>();
    }
    vt::Task<vt::ReadOnlyList<RoadFeature>> RoadLayerAsync(std::string kind, Vantrel::Application::GeoBounds,
                                                           int32_t zoom, vt::CancellationToken) override {
        // Noted under its own operation name, with the layer's kind as the word, to tell this call
        // apart from RoadsAsync, which notes "roads" with a road class.
        Note("roadLayer", kind, zoom);
        if (Failure) return vt::Task<vt::ReadOnlyList<RoadFeature>>::FromException(Failure);
        return vt::Task<vt::ReadOnlyList<RoadFeature>>::FromResult(vt::ReadOnlyList<RoadFeature>(Roads));
    }

private:
    // The one place where a call is counted. Each answering operation passes through it exactly
    // once, either directly or by way of Layer, so Calls equals the number of requests the source
    // made.
    void Note(std::string operation, std::string word, int32_t zoom) {
        ++Calls;
        LastOperation = std::move(operation);
        LastWord = std::move(word);
        LastZoom = zoom;
    }
    // Shared body of the geometry operations: note the call, then fail if Failure is set, else
    // answer. The box is not passed on, so records are returned wherever they lie.
    vt::Task<GeoList> Layer(std::string operation, std::string word, int32_t zoom) {
        Note(std::move(operation), std::move(word), zoom);
        if (Failure) return vt::Task<GeoList>::FromException(Failure);
        return vt::Task<GeoList>::FromResult(GeoList(Answer));
    }
};

// The box handed over with each Ask. It filters nothing here: ThreeSquares lies around longitude 0
// to 5, far outside it, and its parts are still expected among the features.
const Vantrel::Maps::GeoBounds View{.West = -118.3, .South = 33.7, .East = -118.0, .North = 33.9};

// A closed ring of four positions, the last repeating the first, so it has three distinct corners.
// GeoJSON puts longitude before latitude, the reverse of the GeoPoint used in the street scene
// test.
constexpr const char* Square =
    R"({"type":"Polygon","coordinates":[[[-118.2,33.7],[-118.1,33.7],[-118.1,33.8],[-118.2,33.7]]]})";
// One MultiPolygon with three separate rings, written as two raw literals that the language joins
// into one string. A record with this geometry becomes three features, numbered #1 to #3.
constexpr const char* ThreeSquares =
    R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[2,0],[3,0],[3,1],[2,0]]],)"
    R"([[[4,0],[5,0],[5,1],[4,0]]]]})";

// Builds one record as the port would return it. The arguments are id, name, properties JSON and
// geometry JSON; More is left at its default, and the test for cut answers sets it afterwards.
GeometryFeature Geometry(std::string id, std::string name, std::string properties,
                         std::string geometry = Square) {
    return GeometryFeature{.Id = std::move(id),
                           .Name = std::move(name),
                           .GeometryJson = std::move(geometry),
                           .PropertiesJson = std::move(properties)};
}

// Runs one request to its end. GetResult rethrows what the task failed with, so a failed request
// surfaces as an exception and not as an empty list.
MapFeatures Ask(Vantrel::Maps::IMapFeatures& source, double zoom) {
    return source.FeaturesInAsync(View, zoom).GetResult();
}

// Flattens the rows into one string such as "State=CA;Code=06(mono);", so that a single comparison
// checks the texts, their order, the mono marks and that no further row exists.
std::string FieldsText(const Vantrel::Maps::MapFeature& feature) {
    std::string text;
    for (const auto& field : feature.Fields)
        text += field.Label + "=" + field.Value + (field.Mono ? "(mono)" : "") + ";";
    return text;
}

// Two rules meet in this table. The layer's lowest zoom is compared with the zoom as given, before
// rounding: 8.99 and 14.9 would round to 9 and 15, yet neither leads to a call. Only a zoom that
// passes is rounded, with halves going to the even neighbour, so 9.5 and 10.5 both ask with 10,
// while 3.5 asks with 4.
TEST(ReferenceFeatures, EachSourceAsksFromItsZoomWithTheZoomRoundedHalfToEven) {
    auto port = std::make_shared<FakeMapQueries>();
    struct Case {
        std::shared_ptr<Vantrel::Maps::IMapFeatures> Source;
        double Zoom;
        int32_t Asked; // -1: no call
        const char* Operation;
    };
    // The order matters for the last check of this test: the alley case has to stay the last one
    // that reaches the port. The bridge case after it is below its lowest zoom of 11 and makes no
    // call.
    const std::vector<Case> cases{
        {std::make_shared<PostalCodeFeatures>(port), 8.99, -1, ""},
        {std::make_shared<PostalCodeFeatures>(port), 9, 9, "zctas"},
        {std::make_shared<PostalCodeFeatures>(port), 9.5, 10, "zctas"},
        {std::make_shared<PostalCodeFeatures>(port), 10.5, 10, "zctas"},
        {std::make_shared<WaterFeatures>(port), 8.5, -1, ""},
        {std::make_shared<BuildingFeatures>(port), 14.9, -1, ""},
        {std::make_shared<BuildingFeatures>(port), 15, 15, "buildings"},
        {std::make_shared<StateFeatures>(port), 0.4, 0, "states"},
        {std::make_shared<CountyFeatures>(port), 3.5, 4, "counties"},
        {std::make_shared<TigerRoadFeatures>(port, "secondary"), 9.9, -1, ""},
        {std::make_shared<TigerRoadFeatures>(port, "secondary"), 10, 10, "roads"},
        {std::make_shared<TigerRoadFeatures>(port, "local"), 12.9, -1, ""},
        {std::make_shared<TigerRoadFeatures>(port, "alley"), 13, 13, "roads"},
        {std::make_shared<RoadLayerFeatures>(port, "bridge", nullptr, 11, MapPinShape::Diamond,
                                             MapTone::Accent),
         10.9, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Zoom) + " " + c.Operation);
        // The cases share one port, so the count and the zoom are set back before each of them.
        // LastOperation is left alone, which is why it is compared only when a call is expected.
        port->Calls = 0;
        port->LastZoom = -1;
        // Answer is left empty, so the result is empty whether or not the port was asked. The call
        // count and the zoom below are what tell the two apart.
        EXPECT_TRUE(Ask(*c.Source, c.Zoom).empty());
        EXPECT_EQ(port->Calls, c.Asked < 0 ? 0 : 1);
        EXPECT_EQ(port->LastZoom, c.Asked);
        if (c.Asked >= 0) { EXPECT_EQ(port->LastOperation, c.Operation); }
    }
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so WholeZoom
    // has to settle these before it converts: NaN gives 0, and 1e12 and -1e12 stop at the ends of
    // int32_t.
    EXPECT_EQ(MapFeatureBuilder::WholeZoom(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(MapFeatureBuilder::WholeZoom(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MapFeatureBuilder::WholeZoom(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(port->LastWord, "alley") << "a road class the map does not know is passed on as it is";
}

// An id gets a "#n" suffix only when a record yields more than one part, and the count starts
// again at 1 for each record. Selecting or matching features by id depends on both halves of that
// rule.
TEST(ReferenceFeatures, PartsAreNumberedPerKindAndDrawnInTheirSeveritysTone) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Answer = {Geometry("b-1", "", R"({"height_m":"12"})", ThreeSquares), Geometry("b-2", "", "{}")};
    std::vector<std::string> ids;
    // The source is a temporary, while the loop itself keeps the returned list alive. Only the
    // features are used in the body.
    for (const auto& feature : Ask(*std::make_shared<BuildingFeatures>(port), 16))
        ids.push_back(feature->Id());
    // b-1 has three polygons and takes #1 to #3; b-2 has a single one and keeps its plain id.
    EXPECT_EQ(ids, (std::vector<std::string>{"b-1#1", "b-1#2", "b-1#3", "b-2"}));

    // Held by shared pointer and passed to each From call. The comparison with the line's Dash
    // further down is therefore one of identity: an equal array in another object would not
    // satisfy it.
    const auto dash = std::make_shared<const Vantrel::Maps::DashArray>(Vantrel::Maps::DashArray{4, 2});
    RoadFeature bridge{
        .Id = "brg",
        .Kind = "bridge",
        .Label = "I-710",
        .Fields = vt::ReadOnlyList<RoadFeatureField>({{.Label = "Clearance", .Value = "13' 3\""}}),
        .GeometryJson = R"({"type":"MultiPoint","coordinates":[[-118.2,33.8],[-118.1,33.9]]})"};
    RoadFeature route{.Id = "hz",
                      .Kind = "hazmat",
                      .Label = "I-710",
                      .GeometryJson = R"({"type":"LineString","coordinates":[[-118.2,33.8],[-118.1,33.9]]})"};
    // Severity picks the tone first: Fail and Warn replace the one passed in, and None falls back
    // to it. Accent is passed each time, so only the None row may come out as Accent.
    for (const auto& [severity, tone] :
         std::vector<std::pair<RoadSeverity, MapTone>>{{RoadSeverity::Fail, MapTone::StatusFail},
                                                       {RoadSeverity::Warn, MapTone::StatusWarnText},
                                                       {RoadSeverity::None, MapTone::Accent}}) {
        bridge.Severity = severity;
        route.Severity = severity;
        // The same arguments serve points and lines. Of these the point feature shows the pin
        // shape, while the line feature carries the tone as its stroke, along with the dash.
        const auto points = MapFeatureBuilder::From(bridge, MapPinShape::Diamond, MapTone::Accent, dash);
        // Fatal, because the lines that follow index both elements and must not run on a shorter
        // list.
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0]->Id(), "brg#1");
        EXPECT_EQ(points[1]->Id(), "brg#2");
        // A cast to a reference throws std::bad_cast when the feature is of another kind, so the
        // cast is itself a check that a MultiPoint became points.
        const auto& point = dynamic_cast<const PointFeature&>(*points[0]);
        EXPECT_EQ(point.Tone, tone);
        EXPECT_EQ(point.Shape, MapPinShape::Diamond);
        EXPECT_EQ(FieldsText(point), "Clearance=13' 3\";");
        EXPECT_EQ(point.Title, std::optional<std::string>("I-710"));
        const auto lines = MapFeatureBuilder::From(route, MapPinShape::Diamond, MapTone::Accent, dash);
        ASSERT_EQ(lines.size(), 1u);
        const auto& line = dynamic_cast<const LineFeature&>(*lines[0]);
        EXPECT_EQ(line.Id(), "hz") << "a single line keeps the feature's id";
        ASSERT_TRUE(line.Style.has_value());
        EXPECT_EQ(line.Style->Stroke, tone);
        EXPECT_FLOAT_EQ(line.Style->Width, 1.6f);
        EXPECT_FLOAT_EQ(line.Style->Opacity, 0.9f);
        EXPECT_EQ(line.Style->Dash, dash);
    }
}

TEST(ReferenceFeatures, LabelsTitlesAndFieldsComeFromNamesAndProperties) {
    auto port = std::make_shared<FakeMapQueries>();
    // Puts a single record in the port, asks, and returns the one feature. ASSERT_EQ returns
    // without a value and so cannot be used in a lambda that returns one; a wrong size is reported
    // by EXPECT_EQ instead.
    auto one = [&](std::shared_ptr<Vantrel::Maps::IMapFeatures> source, GeometryFeature record, double zoom) {
        port->Answer = {std::move(record)};
        auto features = Ask(*source, zoom);
        EXPECT_EQ(features.size(), 1u);
        return features[0];
    };
    // With no name the label falls back to the record's id, while the title has no such fallback
    // and stays absent. Each missing value is written as an em dash in the rows, so the rows
    // themselves do not disappear.
    const auto state = one(std::make_shared<StateFeatures>(port), Geometry("06", "", "{}"), 4);
    EXPECT_EQ(state->Label, std::optional<std::string>("06"));
    EXPECT_EQ(state->Title, std::nullopt);
    EXPECT_EQ(FieldsText(*state), "State=\u2014;Code=\u2014(mono);");
    EXPECT_EQ(one(std::make_shared<StateFeatures>(port), Geometry("06", "California", R"({"state":"CA"})"), 4)
                  ->Title,
              std::optional<std::string>("California \u00B7 CA"));

    // The county label adds the word County to whatever it falls back on, here the id, so "06037"
    // becomes "06037 County".
    EXPECT_EQ(one(std::make_shared<CountyFeatures>(port), Geometry("06037", "", "{}"), 4)->Label,
              std::optional<std::string>("06037 County"));

    const auto postal = one(std::make_shared<PostalCodeFeatures>(port), Geometry("90802", "90802", "{}"), 10);
    EXPECT_TRUE(dynamic_cast<const PolygonFeature&>(*postal).Mono);
    EXPECT_EQ(postal->Title, std::optional<std::string>("ZCTA 90802"));

    // A JSON null name counts as no name: no label is drawn and the Water row shows a dash. The
    // title and the Kind row still say "water", although the record holds no kind.
    const auto water = one(std::make_shared<WaterFeatures>(port), Geometry("w", "", R"({"name":null})"), 10);
    EXPECT_EQ(water->Label, std::nullopt);
    EXPECT_EQ(water->Title, std::optional<std::string>("water"));
    EXPECT_EQ(FieldsText(*water), "Water=\u2014;Kind=water;");

    // Empty strings count as missing here. With no address the city takes its place, both in the
    // title and in the Address row, and an empty height reads "height unknown" where other rows
    // would show a dash.
    const auto building = one(std::make_shared<BuildingFeatures>(port),
                              Geometry("b", "", R"({"height_m":"","address":"","city":"Miami"})"), 16);
    EXPECT_EQ(building->Title, std::optional<std::string>("Miami \u00B7 height unknown"));
    EXPECT_EQ(FieldsText(*building), "Height=height unknown;Occupancy=\u2014;Address=Miami;");
    // The height may be a JSON number as well as a string: 12.5 is read as its text and given the
    // unit, "12.5 m". The address is present, so it leads the title.
    EXPECT_EQ(
        one(std::make_shared<BuildingFeatures>(port),
            Geometry("b", "", R"({"height_m":12.5,"address":"100 Pier Street","occupancy":"warehouse"})"), 16)
            ->Title,
        std::optional<std::string>("100 Pier Street \u00B7 12.5 m"));

    // The record's name is empty, so the title is built from the class the source was made with,
    // "secondary road". The Class row comes from there too, as the properties hold only a name and
    // a route type.
    port->Answer = {Geometry("r", "", R"({"name":"","rttyp":"M"})",
                             R"({"type":"LineString","coordinates":[[-118.2,33.8],[-118.1,33.9]]})")};
    const auto roads = Ask(*std::make_shared<TigerRoadFeatures>(port, "secondary"), 11);
    ASSERT_EQ(roads.size(), 1u);
    EXPECT_EQ(roads[0]->Label, std::nullopt);
    EXPECT_EQ(roads[0]->Title, std::optional<std::string>("secondary road"));
    EXPECT_EQ(FieldsText(*roads[0]), "Road=\u2014;Class=secondary;Route type=M;");
    EXPECT_EQ(port->LastWord, "secondary");
}

// Each bad record breaks in a different place, and good-2 stands behind them to show that reading
// goes on after a failure. bad-geometry lacks its coordinates, bad-properties is valid JSON but an
// array, and bad-json is cut off while its geometry is sound.
TEST(ReferenceFeatures, ARecordThatDoesNotReadIsSkippedAndCountedAndTheRestDrawn) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Answer = {Geometry("good-1", "", "{}"), Geometry("bad-geometry", "", "{}", R"({"type":"Polygon"})"),
                    Geometry("bad-properties", "", "[1,2]"), Geometry("bad-json", "", "{", Square),
                    Geometry("good-2", "", "{}", ThreeSquares)};
    auto water = std::make_shared<WaterFeatures>(port);
    const auto features = Ask(*water, 10);
    std::vector<std::string> ids;
    for (const auto& feature : features)
        ids.push_back(feature->Id());
    EXPECT_EQ(ids, (std::vector<std::string>{"good-1", "good-2#1", "good-2#2", "good-2#3"}));
    // The total runs over the life of the source and is not set back by a new request: three bad
    // records asked for twice make six.
    EXPECT_EQ(water->Skipped(), 3);
    Ask(*water, 10);
    EXPECT_EQ(water->Skipped(), 6) << "counted on every answer that holds them";

    // The road layers take their records from RoadLayerAsync and not from the geometry answer, so
    // the same rule is checked on that path: one record fails to parse, the Point after it is
    // drawn.
    port->Roads = {
        RoadFeature{.Id = "bad", .Kind = "hazmat", .GeometryJson = "not json"},
        RoadFeature{.Id = "ok", .Kind = "hazmat", .GeometryJson = R"({"type":"Point","coordinates":[0,0]})"}};
    auto hazmat =
        std::make_shared<RoadLayerFeatures>(port, "hazmat", nullptr, 0, MapPinShape::Dot, MapTone::Accent);
    EXPECT_EQ(Ask(*hazmat, 10).size(), 1u);
    EXPECT_EQ(hazmat->Skipped(), 1);
}

// An answer whose last record says the install cut it leaves the source cut until an answer that is
// whole, or a zoom at which the layer asks nothing.
TEST(ReferenceFeatures, AnAnswerCutByTheInstallLeavesTheSourceCutUntilTheNextAnswer) {
    auto port = std::make_shared<FakeMapQueries>();
    // Only the last record carries More. The record is still drawn like the others, which is why
    // two features are expected from an answer marked as cut.
    auto cut = Geometry("b-2", "", "{}");
    cut.More = true;
    port->Answer = {Geometry("b-1", "", "{}"), cut};
    auto buildings = std::make_shared<BuildingFeatures>(port);
    // Made without a callable for the zone's own codes and without holders. The cells are drawn
    // all the same, so the source accepts an empty callable.
    auto cells = std::make_shared<ZoneEditCells>(port, nullptr);
    // The two sources are of unrelated static types, and the elements of a braced list must share
    // one type, hence the casts to the common base.
    for (Vantrel::Maps::IMapFeatures* source : {static_cast<Vantrel::Maps::IMapFeatures*>(buildings.get()),
                                                 static_cast<Vantrel::Maps::IMapFeatures*>(cells.get())}) {
        // The pass before ends with this set to false on the shared port, so it has to be set
        // again for the second source.
        port->Answer[1].More = true;
        EXPECT_FALSE(source->LastAnswerCut()) << "nothing asked yet";
        EXPECT_EQ(Ask(*source, 16).size(), 2u) << "a cut answer is drawn as far as it goes";
        EXPECT_TRUE(source->LastAnswerCut());
        // Zoom 3 is too low for both layers, so the port is not asked, and the flag from the
        // earlier answer must still go. If it stayed, the map would go on reporting a cut for a
        // layer that shows nothing.
        Ask(*source, 3);
        EXPECT_FALSE(source->LastAnswerCut()) << "below the layer's zoom nothing is held back";
        // Cuts the answer once more so that the flag is set when the whole answer arrives.
        // Otherwise the last check of the pass would only repeat what the low zoom had already
        // cleared.
        Ask(*source, 16);
        EXPECT_TRUE(source->LastAnswerCut());
        port->Answer[1].More = false;
        Ask(*source, 16);
        EXPECT_FALSE(source->LastAnswerCut());
    }

    // Road layers read the mark from the RoadFeature itself, not from a GeometryFeature. A single
    // record is both first and last, which is enough to leave the source cut.
    port->Roads = {RoadFeature{.Id = "w", .Kind = "weigh_station",
                               .GeometryJson = R"({"type":"Point","coordinates":[0,0]})", .More = true}};
    auto stations =
        std::make_shared<RoadLayerFeatures>(port, "weigh_station", nullptr, 0, MapPinShape::Dot, MapTone::Accent);
    Ask(*stations, 10);
    EXPECT_TRUE(stations->LastAnswerCut());
}

TEST(ReferenceFeatures, APortFailureFailsTheRequest) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Failure = std::make_exception_ptr(std::runtime_error("The install could not be reached."));
    auto counties = std::make_shared<CountyFeatures>(port);
    // Asked for outside EXPECT_THROW on purpose: the call itself has to return a task, and the
    // port's exception may come out only when the result is taken.
    auto task = counties->FeaturesInAsync(View, 6);
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    // A request that failed as a whole had no records to read, so it must not add to the count of
    // skipped ones.
    EXPECT_EQ(counties->Skipped(), 0);
}

// Values arrive as text whatever their JSON type. A string loses its quotes, null becomes empty
// text, a nested object stays as raw JSON, and a number keeps the digits it was written with, so
// 12.50 does not turn into 12.5.
TEST(ReferenceFeatures, PropertiesReadTopLevelMembersAsText) {
    const auto properties =
        BuildingFeatures::Properties(R"({"a":"x","b":null,"c":12.50,"d":{"e":1},"f":true})");
    EXPECT_EQ(properties.at("a"), "x");
    EXPECT_EQ(properties.at("b"), "");
    EXPECT_EQ(properties.at("c"), "12.50");
    EXPECT_EQ(properties.at("d"), R"({"e":1})");
    EXPECT_EQ(properties.at("f"), "true");
    // Empty text means no properties and gives an empty map, while JSON that is not an object
    // throws. That exception belongs to the record, which is how an array in the properties leads
    // to a skip and not to a failed request.
    EXPECT_TRUE(BuildingFeatures::Properties("").empty());
    EXPECT_THROW(BuildingFeatures::Properties("[]"), vt::FormatException);
}

// Answers each box with the cities given, numbered by the request so that a newer answer is told apart.
class FakeCities final : public IServiceAreaCities {
public:
    // Atomic because the threading test calls InBoxAsync from four threads at once.
    std::atomic<int> Requests{0};

    vt::Task<vt::ReadOnlyList<ServiceAreaCity>> InBoxAsync(double, double, double, double, int32_t limit,
                                                           vt::CancellationToken) override {
        // Checked inside the fake, so each box request in these tests has to carry the same limit,
        // whatever the zoom.
        EXPECT_EQ(limit, 2500);
        // Keeps the incremented value in a local, so that the 20 cities of one answer share one
        // number even if another thread raises the counter meanwhile. Their names then tell which
        // request they came from.
        const auto request = ++Requests;
        std::vector<ServiceAreaCity> cities;
        // The ids run from "060" to "0619" and are the same in each answer. City 0 has no county
        // and city 1 is a CDP; the tests pick both out by index.
        for (int i = 0; i < 20; ++i)
            cities.push_back(ServiceAreaCity{.PlaceGeoid = "06" + std::to_string(i),
                                             .Name = "Town " + std::to_string(request),
                                             .State = "CA",
                                             .County = i == 0 ? "" : "Los Angeles County",
                                             .Latitude = 33.8,
                                             .Longitude = -118.2,
                                             .IsCdp = i == 1});
        return vt::Task<vt::ReadOnlyList<ServiceAreaCity>>::FromResult(
            vt::ReadOnlyList<ServiceAreaCity>(cities));
    }
    vt::Task<vt::ReadOnlyList<ServiceAreaCity>> FindAsync(vt::ReadOnlyList<std::string>,
                                                          vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<ServiceAreaCity>>();
    }
    vt::Task<vt::ReadOnlyList<ServiceAreaCity>> SearchAsync(std::string, int32_t,
                                                            vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<ServiceAreaCity>>();
    }
    vt::Task<vt::ReadOnlyList<ServiceAreaMarket>> MarketsAsync(std::string, int32_t,
                                                               vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<ServiceAreaMarket>>();
    }
    vt::Task<vt::ReadOnlyList<std::string>> StatesAsync(vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<std::string>>();
    }
    vt::Task<vt::ReadOnlyList<ServiceAreaCounty>> CountiesAsync(std::string, vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<ServiceAreaCounty>>();
    }
};

// Below zoom 8 nothing is asked. From there on a city's tone follows its place id: in the service
// area, excluded, or neither.
TEST(WorldCityFeatures, CitiesAreTonedByTheServiceAreaAndTheNewestIsRemembered) {
    auto port = std::make_shared<FakeCities>();
    auto cities = std::make_shared<WorldCityFeatures>(port);
    EXPECT_TRUE(Ask(*cities, 7.9).empty());
    EXPECT_EQ(port->Requests, 0);
    // "062" and "063" are the ids of the cities at index 2 and 3, so the features read below are
    // one of each sort.
    cities->SetInArea({{"062", {"County: Los Angeles", "Market: Los Angeles"}}});
    cities->SetExcluded({"063"});
    const auto features = Ask(*cities, 8);
    ASSERT_EQ(features.size(), 20u);
    // City 0 is in neither set: muted tone, "No" in the Service area row, and a dash for its empty
    // county as well as for the market.
    const auto& free = dynamic_cast<const PointFeature&>(*features[0]);
    EXPECT_EQ(free.Tone, MapTone::TextMuted);
    EXPECT_EQ(free.Title, std::optional<std::string>("Town 1, CA \u00B7 not in your service area"));
    EXPECT_EQ(FieldsText(free), "City=Town 1, CA;County=\u2014;Market=\u2014;Service area=No;");
    // A CDP differs by shape and by a word in its title. Its tone still comes from the service
    // area, so the two marks do not hide each other.
    const auto& cdp = dynamic_cast<const PointFeature&>(*features[1]);
    EXPECT_EQ(cdp.Shape, MapPinShape::HollowDot);
    EXPECT_EQ(cdp.Title, std::optional<std::string>("Town 1, CA \u00B7 CDP \u00B7 not in your service area"));
    // The reasons given to SetInArea are shown twice with different separators: middle dots in the
    // title, commas in the last row, which is the Service area one.
    const auto& inside = dynamic_cast<const PointFeature&>(*features[2]);
    EXPECT_EQ(inside.Tone, MapTone::Accent);
    EXPECT_EQ(
        inside.Title,
        std::optional<std::string>(
            "Town 1, CA \u00B7 in your service area \u00B7 County: Los Angeles \u00B7 Market: Los Angeles"));
    EXPECT_EQ(inside.Fields.back().Value, "County: Los Angeles, Market: Los Angeles");
    // City 3 was passed to SetExcluded and not to SetInArea; the warning tone sets it apart from a
    // city that is merely outside.
    EXPECT_EQ(dynamic_cast<const PointFeature&>(*features[3]).Tone, MapTone::StatusWarnText);

    // The second answer holds the same 20 ids under the name "Town 2". The remembered cities
    // therefore stay at 20 and do not grow to 40, and the newer entry replaces the older one.
    Ask(*cities, 9);
    EXPECT_EQ(cities->SeenCity("065")->Name, "Town 2");
    EXPECT_EQ(cities->Seen().size(), 20u);
}

TEST(WorldCityFeatures, RequestsOnManyThreadsLeaveTheRememberedCitiesWhole) {
    auto port = std::make_shared<FakeCities>();
    auto cities = std::make_shared<WorldCityFeatures>(port);
    std::atomic<bool> done{false};
    // Reads while answers are being stored. Since each answer has the same 20 ids, a reader may
    // see nothing yet or all 20; any size between would mean that it saw an answer half stored.
    std::thread reader([&] {
        while (!done) {
            const auto seen = cities->Seen();
            EXPECT_TRUE(seen.empty() || seen.size() == 20u);
            // Changes the excluded codes in the same loop, so that a writer of that state also
            // runs against the requests that use it for their tones.
            cities->SetExcluded({"061"});
        }
    });
    std::vector<std::thread> askers;
    // Four threads with 50 requests each make the 200 calls counted at the end.
    for (int t = 0; t < 4; ++t)
        askers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                Ask(*cities, 10);
        });
    for (auto& asker : askers)
        asker.join();
    // Set only after the askers have been joined, so the reader overlaps with their whole run. The
    // reader is joined before the locals it holds by reference go away.
    done = true;
    reader.join();
    EXPECT_EQ(cities->Seen().size(), 20u);
    EXPECT_EQ(port->Requests, 200);
}

// The scene asks for buildings and for three road classes and turns them into plain rings and
// lines. What is too small to draw is left out silently; only a record that does not read is
// counted as skipped.
TEST(StreetSceneSource, FootprintsBecomeOpenRingsWithHeightsAndRoadsComeClassByClass) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Answer = {
        // A closed ring of five points loses its closing point; three polygons, the first too small.
        Geometry("b-1", "", R"({"height_m":"12.5","address":"100 Pier Street","city":"Long Beach"})",
                 R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0]]],[[[0,0],[1,0],[1,1],[0,1],[0,0]]],)"
                 R"([[[2,0],[3,0],[2,1],[2,0]]]]})"),
        Geometry("b-2", "", R"({"height_m":"1,200"})", Square),
        Geometry("bad", "", R"({"height_m":"3"})", "{"),
    };
    // Only two of these roads can be drawn. The Point in the secondary class is no line, and the
    // second part of the local MultiLineString has one position, which is too few for a line.
    port->RoadAnswers = {
        {"primary", {Geometry("p", "", "{}", R"({"type":"LineString","coordinates":[[0,0],[1,1]]})")}},
        {"secondary", {Geometry("s", "", "{}", R"({"type":"Point","coordinates":[0,0]})")}},
        {"local",
         {Geometry("l", "", "{}", R"({"type":"MultiLineString","coordinates":[[[0,0],[0,1]],[[1,1]]]})")}}};
    // Latitude comes first here, unlike in the GeoJSON strings above, where longitude leads.
    const Vantrel::Maps::GeoPoint at{33.74, -118.19};
    const auto scene = StreetSceneSource::LoadAsync(port, at).GetResult();
    EXPECT_EQ(port->RoadClassesAsked, (std::vector<std::string>{"primary", "secondary", "local"}));
    EXPECT_EQ(port->LastZoom, 16);
    // Three polygons of b-1 give two rings, b-2 gives one, and the record called bad gives none.
    ASSERT_EQ(scene.Buildings.size(), 3u);
    // Numbering covers only the rings that are kept. The polygon of two points is dropped first,
    // so #1 is the second polygon in the JSON and #2 the third.
    EXPECT_EQ(scene.Buildings[0].Id, "b-1#1");
    // Five positions with the first repeated at the end become four. Code that uses a ring has to
    // join the last point to the first itself.
    EXPECT_EQ(scene.Buildings[0].Ring.size(), 4u);
    EXPECT_EQ(scene.Buildings[0].HeightMetres, std::optional<double>(12.5));
    EXPECT_EQ(scene.Buildings[0].Label, std::optional<std::string>("100 Pier Street, Long Beach"));
    EXPECT_EQ(scene.Buildings[1].Id, "b-1#2");
    EXPECT_EQ(scene.Buildings[1].Ring.size(), 3u) << "a closed ring of four loses its closing point";
    EXPECT_EQ(scene.Buildings[2].Id, "b-2");
    EXPECT_EQ(scene.Buildings[2].HeightMetres, std::nullopt) << "thousands separators are not a height";
    EXPECT_EQ(scene.Buildings[2].Label, std::nullopt);
    EXPECT_EQ(scene.Roads.size(), 2u) << "the primary line and the local line of two points";
    // Counts the building whose properties are cut off. The small polygon, the Point and the short
    // line were readable and do not add to it.
    EXPECT_EQ(scene.Skipped, 1);
    EXPECT_EQ(scene.At, at);

    const auto box = StreetSceneSource::Box(at);
    // One degree of latitude is taken as 111320 metres, so the box spans about 800 / 111320 =
    // 0.0072 degrees from south to north, with 10 metres of tolerance.
    EXPECT_NEAR((box.North - box.South) * 111320, 800, 10);
    EXPECT_LT(box.West, at.Longitude);
    EXPECT_GT(box.East, at.Longitude);
}

TEST(StreetSceneSource, HeightsReadAsInvariantNumbersOnly) {
    // Surrounding spaces, an exponent and a minus sign are accepted. A comma is refused both as a
    // thousands separator and as a decimal mark, so "12,5" cannot turn into 125. NaN and Infinity
    // are refused although they name floating-point values, because no building can be drawn with
    // them.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"12.5", 12.5},          {" 1e2 ", 100.0},           {"-3", -3.0},
        {"1,200", std::nullopt}, {"", std::nullopt},         {"12,5", std::nullopt},
        {"NaN", std::nullopt},   {"Infinity", std::nullopt}, {"tall", std::nullopt}};
    for (const auto& [text, height] : cases)
        EXPECT_EQ(StreetSceneSource::Height(text), height) << text;
}

// Unlike a record that does not read, a failed call gives no partial scene: the port's exception
// comes out of the load.
TEST(StreetSceneSource, AFailedPortCallFailsTheLoad) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Failure = std::make_exception_ptr(std::runtime_error("unreachable"));
    EXPECT_THROW(StreetSceneSource::LoadAsync(port, {33.7, -118.2}).GetResult(), std::runtime_error);
}

ZoneCellFeatures::Holdings
Holdings(std::initializer_list<std::pair<std::string, std::vector<ZoneHolding>>> entries) {
    // Keeps the codes in the order written, and each code's holders in theirs. The expected titles
    // and HeldBy lists depend on the order of the holders.
    vt::OrderedMap<std::string, vt::ReadOnlyList<ZoneHolding>> map;
    for (const auto& [code, holders] : entries)
        map.Set(code, vt::ReadOnlyList<ZoneHolding>(holders));
    return ZoneCellFeatures::Holdings(std::move(map));
}

const ZoneHolding North{.ZoneId = "z-n", .ZoneName = "North"};
const ZoneHolding South{.ZoneId = "z-s", .ZoneName = "South"};

// The map page draws a code only if some zone holds it, so with no holdings there is nothing to
// ask for and the port is left alone even at zoom 12.
TEST(ZoneCells, TheMapPageDrawsOnlyHeldCodesAndHatchesSharedOnes) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Answer = {Geometry("33101", "", "{}"), Geometry("33102", "", "{}"),
                    Geometry("33103", "", "{}", ThreeSquares)};
    auto cells = std::make_shared<ZoneCellFeatures>(port);
    EXPECT_TRUE(Ask(*cells, 12).empty());
    EXPECT_EQ(port->Calls, 0) << "no zone holds anything yet";
    cells->SetHoldings(Holdings({{"33101", {North, South}}, {"33103", {South}}}));
    // Holdings alone are not enough: 7.9 is still below the layer's lowest zoom, and the call
    // count stays at zero.
    EXPECT_TRUE(Ask(*cells, 7.9).empty());
    EXPECT_EQ(port->Calls, 0);
    const auto features = Ask(*cells, 8.4);
    // 33101 gives one feature, 33102 is held by nobody and falls away, and 33103 gives three
    // parts: four in all.
    ASSERT_EQ(features.size(), 4u);
    const auto& shared = dynamic_cast<const PolygonFeature&>(*features[0]);
    EXPECT_EQ(shared.Id(), "33101");
    // The title and the row name the zones, while HeldBy carries their ids. Hatching follows from
    // the number of holders, so two of them hatch this cell and the single holder of 33103 does
    // not.
    EXPECT_EQ(shared.Title, std::optional<std::string>("33101 \u00B7 held by North \u00B7 South"));
    EXPECT_EQ(shared.HeldBy, (std::vector<std::string>{"z-n", "z-s"}));
    EXPECT_TRUE(shared.IsHatched(*shared.Style));
    EXPECT_EQ(FieldsText(shared), "ZCTA=33101(mono);Held by=North, South;");
    EXPECT_EQ(features[1]->Id(), "33103#1");
    EXPECT_FALSE(dynamic_cast<const PolygonFeature&>(*features[1]).IsHatched(ZoneCellFeatures::HeldStyle()));
}

// The editor draws each code it receives, held or not, so that free ones can be seen too. The
// style tells the three states apart: in this zone, in another zone only, or free.
TEST(ZoneCells, TheEditorStylesEachCodeByWhoHoldsIt) {
    auto port = std::make_shared<FakeMapQueries>();
    port->Answer = {Geometry("33101", "", "{}"), Geometry("33102", "", "{}"), Geometry("33103", "", "{}")};
    std::set<std::string, std::less<>> mine{"33101"};
    // The callable captures the set by reference and returns its present content. The source must
    // call it on each request, or clearing the set further down would not change what is drawn.
    auto cells = std::make_shared<ZoneEditCells>(port, [&] { return mine; });
    cells->SetHolders(Holdings({{"33101", {South}}, {"33103", {North}}}));
    // The editor starts at a higher zoom than the map page: 8.4 draws nothing here, though
    // ZoneCellFeatures already answers at that zoom.
    EXPECT_TRUE(Ask(*cells, 8.4).empty());
    auto features = Ask(*cells, 10);
    ASSERT_EQ(features.size(), 3u);
    // 33101 is in this zone and also held by South. The zone being edited wins the style, the
    // title names the other holder, and HeldBy lists this zone last as "(this zone)".
    const auto& both = dynamic_cast<const PolygonFeature&>(*features[0]);
    EXPECT_EQ(both.Title, std::optional<std::string>("33101 \u00B7 also in South"));
    EXPECT_EQ(both.HeldBy, (std::vector<std::string>{"z-s", "(this zone)"}));
    EXPECT_EQ(both.Style, ZoneEditCells::MineStyle());
    // A code without holders has its bare id as title and no rows at all, not rows filled with
    // dashes.
    const auto& free = dynamic_cast<const PolygonFeature&>(*features[1]);
    EXPECT_EQ(free.Title, std::optional<std::string>("33102"));
    EXPECT_EQ(free.Style, ZoneEditCells::FreeStyle());
    EXPECT_TRUE(free.Fields.empty());
    EXPECT_EQ(dynamic_cast<const PolygonFeature&>(*features[2]).Style, ZoneEditCells::OthersStyle());

    // Only the caller's set changes; the holders are not set again. On the next request 33101
    // therefore moves to the style of other zones and "(this zone)" leaves its HeldBy list.
    mine.clear();
    features = Ask(*cells, 10);
    EXPECT_EQ(dynamic_cast<const PolygonFeature&>(*features[0]).Style, ZoneEditCells::OthersStyle())
        << "a code taken out of the zone that another zone holds";
    EXPECT_EQ(dynamic_cast<const PolygonFeature&>(*features[0]).HeldBy, (std::vector<std::string>{"z-s"}));
}

} // namespace

// The map page: its pins and notices, the first framing, the selection read-out and the late answers
// it drops, and the street view that draws only the scene of the latest eye.
#include "MapFakes.h"
#include "ScreenFixture.h"

#include "TestSupport/GoldenImage.h"

#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/MapSidePane.h"
#include "Ziverur/Presentation/RestrictionWarnings.h"
#include "Ziverur/Presentation/SelectionPane.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Maps/LayerPanel.h"
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Maps/MapWarningsStrip.h"

#include <gtest/gtest.h>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Maps::GeoBounds;
using Vantrel::Maps::GeoPoint;
using Vantrel::Maps::MapFeatureRef;

// The contract is checked once, on first use, and shared by the tests that build a page. The
// static keeps the returned reference valid for the whole run.
const ParsedMapContract& Contract() {
    static const auto contract = MapContract::Checked(Contracts());
    return contract;
}

// The last value says where the point comes from. With "city" in its place the pin gets a caveat,
// as FeaturesReadAsThePinsSay checks.
PortPin LongBeach() {
    return {"USLGB", "Long Beach", 33.754, -118.216, "terminals"};
}
// The port code and the terminal's own code together form the pin's label, "USLAX·APMT", and the
// name follows in its title.
TerminalPin Pier400() {
    return {"T-1", "Pier 400", "USLAX", "APMT", 33.737, -118.257};
}
vt::ReadOnlyList<MapSelectionFact> Facts(std::vector<MapSelectionFact> facts) {
    return vt::ReadOnlyList<MapSelectionFact>(std::move(facts));
}
// The closing flag is false for a city proper. With true the pin's title ends in "CDP" and its
// shape is a hollow dot.
CityPin Carson() {
    return {"0611530", "Carson", "CA", 33.83, -118.26, false};
}

// Terminals and cities may be left out, so PinsOf({}) is the answer with no pins at all. The
// fourth list of MapPins stays empty here.
MapPins PinsOf(std::vector<PortPin> ports, std::vector<TerminalPin> terminals = {},
               std::vector<CityPin> cities = {}) {
    return {vt::ReadOnlyList<PortPin>(std::move(ports)), vt::ReadOnlyList<TerminalPin>(std::move(terminals)),
            vt::ReadOnlyList<CityPin>(std::move(cities)), vt::ReadOnlyList<std::string>()};
}

// A bridge shrunk to a point: west equals east and south equals north, at latitude 33.75, so the
// longitude alone decides whether it stands in a view. Bounds and geometry are both made from that
// one longitude and so agree. The severity is passed in, not worked out from the clearance text,
// so the caller picks a pair that makes sense.
RoadFeature Bridge(std::string id, RoadSeverity severity, double longitude, std::string clearance) {
    return RoadFeature{
        .Id = id,
        .Kind = "bridge",
        .Label = id + " overpass",
        .Fields = RoadFeature::FieldsOf({{"Clearance", std::move(clearance)}}),
        .Severity = severity,
        .Bounds = {.West = longitude, .South = 33.75, .East = longitude, .North = 33.75},
        .GeometryJson = R"({"type":"Point","coordinates":[)" + std::to_string(longitude) + ",33.75]}"};
}

// Runs the page against a fake map whose Describes and Buildings calls stay open until a test
// settles them, which lets a test choose the order of the answers. Tasks the page reports through
// Working gather in work in the order they were reported, and tests wait on them by index.
class MapPageTest : public ScreenTest {
protected:
    std::shared_ptr<FakeMap> port = std::make_shared<FakeMap>();
    std::vector<vt::Task<>> work;

    // Settles whatever a test left unanswered, so that no load is still waiting on the fake when
    // the fixture goes.
    ~MapPageTest() override {
        port->Buildings.CancelUnsettled();
        port->Describes.CancelUnsettled();
    }

    std::shared_ptr<MapPage> Page(bool withPort = true) {
        auto page = std::make_shared<MapPage>(withPort ? port : nullptr, Contract());
        // The settle wait is the test's to decide: none here, so loads start at once.
        page->SetSettle([](vt::CancellationToken) { return vt::Task<>::CompletedTask(); });
        // The handler captures the fixture, so a page must not go on reporting work after its test
        // has ended.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // A page over Long Beach at zoom 12 whose bridges layer is switched on and has read the bridges.
    std::shared_ptr<MapPage> WithBridges(std::vector<RoadFeature> bridges) {
        // The fake keys its roads by kind, "bridge", whereas the page's layer is called "bridges".
        // The roads go in first because the layer is read a few lines below.
        port->RoadLayers["bridge"] = std::move(bridges);
        auto page = Page();
        page->Map()->SetCenter({33.75, -118.2});
        page->Map()->SetZoom(12);
        const auto layer = page->LayerById("bridges");
        layer->Visible = true;
        // Reads the layer directly and waits, so the bridges are there before the page is first
        // shown. Centre and zoom are set earlier because they decide ViewportBounds; the 12
        // repeats the zoom.
        layer->Source()->FeaturesInAsync(page->Map()->ViewportBounds(), 12).GetResult();
        return page;
    }
};

TEST_F(MapPageTest, WithoutAPortTheNoticeSaysWhyAndReloadDoesNothing) {
    auto page = Page(false);
    page->RequeryAsync().GetResult();
    EXPECT_TRUE(page->Notice()->IsVisible());
    // Without a port the layers sentence comes first and one space joins the two. With a port that
    // reaches nothing, the next test expects the places first and two spaces.
    EXPECT_EQ(page->Notice()->Text(), std::string(MapPage::NoLayers) + " " + MapPage::NoPlaces);
    EXPECT_TRUE(page->Pins().Ports.empty());
}

TEST_F(MapPageTest, NoticesFollowThePinsAndTheReach) {
    struct Case {
        const char* Name;
        MapPins Pins;
        MapReach Reach;
        std::string Notice;
    };
    // With full reach the notice depends on the ports alone: a terminal without any port still
    // gives NoPorts. When neither part is reachable, the two reasons are shown together in place
    // of NoPorts.
    const std::vector<Case> cases = {
        {"ports", PinsOf({LongBeach()}), {true, true}, ""},
        {"terminals only", PinsOf({}, {Pier400()}), {true, true}, MapPage::NoPorts},
        {"nothing, pins possible", PinsOf({}), {true, true}, MapPage::NoPorts},
        {"nothing, no store or layers",
         PinsOf({}),
         {false, false},
         std::string(MapPage::NoPlaces) + "  " + MapPage::NoLayers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        port->PinsAnswer = c.Pins;
        port->Reach = c.Reach;
        // A fresh page per case, so that no notice or framing carries over from the case before.
        auto page = Page();
        page->RequeryAsync().GetResult();
        EXPECT_EQ(page->Notice()->Text(), c.Notice);
        // An empty notice must also be hidden, so text and visibility are checked as a pair.
        EXPECT_EQ(page->Notice()->IsVisible(), !c.Notice.empty());
    }
}

TEST_F(MapPageTest, FramesOnceOnTheFirstPinsAndKeepsTheUsersViewAfter) {
    port->PinsAnswer = PinsOf({}, {Pier400()});
    auto page = Page();
    page->RequeryAsync().GetResult();
    // One terminal: a point, framed close.
    EXPECT_TRUE(page->IsFramed());
    // A single point has no extent to fit, so the zoom lands on 11, the same upper bound the next
    // test allows for a metropolitan area.
    EXPECT_DOUBLE_EQ(page->Map()->Zoom(), 11);
    EXPECT_NEAR(page->Map()->Center().Latitude, 33.737, 1e-9);

    page->Map()->SetCenter({40, -100});
    page->Map()->SetZoom(6);
    // The new pin lies far from the view the user chose. Had the framing run again, the centre
    // would have left 40, -100.
    port->PinsAnswer = PinsOf({LongBeach()});
    page->RequeryAsync().GetResult();
    EXPECT_DOUBLE_EQ(page->Map()->Center().Latitude, 40);
    EXPECT_DOUBLE_EQ(page->Map()->Zoom(), 6);
}

TEST_F(MapPageTest, ViewPicksTheClosestZoomThatFitsAndStopsAtFive) {
    auto page = Page();
    // The box is given as west, south, east, north. At 0.4 degrees a side it lands between 9 and
    // 11, and the range leaves room for the map's size.
    page->View({-118.4, 33.6, -118.0, 34.0});
    const double metro = page->Map()->Zoom();
    EXPECT_GE(metro, 9);
    EXPECT_LE(metro, 11);
    // A box of 58 by 24 degrees, the width of a country, is held at the lower limit of 5 even if
    // part of it then falls outside the view.
    page->View({-125, 25, -67, 49});
    EXPECT_DOUBLE_EQ(page->Map()->Zoom(), 5);
}

TEST_F(MapPageTest, AnUnreachableInstallKeepsThePinsAndShowsItsMessage) {
    port->PinsAnswer = PinsOf({LongBeach()});
    auto page = Page();
    page->RequeryAsync().GetResult();
    port->PinsFailure = UnreachableError("The install at 10.0.0.5 did not answer.");
    // The failure does not come out of the task, or GetResult would throw here. It replaces the
    // notice and leaves the pins of the first query in place.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Notice()->Text(), "The install at 10.0.0.5 did not answer.");
    EXPECT_EQ(page->Pins().Ports.size(), 1u);
}


// The strip under the map lists the truck restrictions of the shown layers that stand in the view,
// failures first; a click on one selects it on the map; a layer switched off takes its rows away.
TEST_F(MapPageTest, TheStripUnderTheMapListsTheRestrictionsInViewAndFocusesOne) {
    EXPECT_FALSE(Page()->LayerById("bridges")->Visible) << "the restriction layers start switched off";
    // Two of the four must drop out: "clear" has no severity, and "far" lies at longitude -74.15,
    // a continent away from the view around -118.2. The other two come out as "lower", then "low",
    // since a failure goes before a warning even though "low" was added first.
    auto page = WithBridges({Bridge("low", RoadSeverity::Warn, -118.21, "14 ft 2 in"),
                             Bridge("clear", RoadSeverity::None, -118.20, "16 ft 6 in"),
                             Bridge("lower", RoadSeverity::Fail, -118.19, "12 ft 10 in"),
                             Bridge("far", RoadSeverity::Fail, -74.15, "11 ft")});
    const auto bridges = page->LayerById("bridges");
    const auto strip = page->WarningsStrip();
    // The strip's rows and bounds are read after the page has been shown, here and again once the
    // layer is switched off; a change of layer needs another Show before it can be checked.
    Show(page, 2, PageWidthIn1280Window, PageHeightIn820Window);
    ASSERT_EQ(strip->Warnings().size(), 2u);
    EXPECT_EQ(strip->Warnings()[0].Text, "lower overpass \u00b7 Clearance 12 ft 10 in");
    EXPECT_EQ(strip->Warnings()[0].Severity, Vantrel::Maps::MapWarningSeverity::Fail);
    EXPECT_EQ(strip->Warnings()[1].Text, "low overpass \u00b7 Clearance 14 ft 2 in");
    EXPECT_EQ(strip->CountText(), "2 restrictions");
    EXPECT_EQ(strip->WorstSeverity(), Vantrel::Maps::MapWarningSeverity::Fail);
    EXPECT_EQ(strip->Title(), std::optional<std::string>("Truck restrictions in view"));
    // A fixed 38 plus 30 for each row, so two rows give 98.
    EXPECT_EQ(strip->Bounds().Height(), 38 + 2 * 30);
    EXPECT_FLOAT_EQ(strip->Bounds().Top, page->Map()->Bounds().Bottom) << "the strip stands right under the map";

    // Rows count from 0 in the listed order, so row 1 is the warning, "low". The click falls 10
    // below the top of a row 30 high, well inside it.
    const auto row = strip->RowBounds(1);
    strip->OnPointerUp({row.Left + 40, row.Top + 10, 0});
    ASSERT_TRUE(page->Map()->SelectedFeature());
    EXPECT_EQ(page->Map()->SelectedFeature()->Id, "low");

    bridges->Visible = false;
    Show(page, 2, PageWidthIn1280Window, PageHeightIn820Window);
    EXPECT_FALSE(strip->IsShown());
    // With nothing to list the strip takes no height at all; the fixed 38 goes as well.
    EXPECT_EQ(strip->Bounds().Height(), 0);
}

// A crowded view lists the worst few and says how many more there are.
TEST_F(MapPageTest, ACrowdedViewListsTheFirstFewAndCountsTheRest) {
    // Odd numbers fail and even ones warn, four of each, added in turn so that the order of adding
    // cannot pass for the order of severity. They stand within 0.007 degrees of each other and are
    // all in view.
    std::vector<RoadFeature> many;
    for (int i = 0; i < 8; ++i)
        many.push_back(Bridge("b" + std::to_string(i), i % 2 ? RoadSeverity::Fail : RoadSeverity::Warn,
                              -118.2 + i * 0.001, "13 ft"));
    auto page = WithBridges(many);
    Show(page, 2, PageWidthIn1280Window, PageHeightIn820Window);
    const auto strip = page->WarningsStrip();
    ASSERT_EQ(strip->Warnings().size(), RestrictionWarnings::MaxShown);
    // Five rows are shown, so the four failures take the first four places and one warning gets
    // the last. The other three warnings are the "3 more" of the note.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(strip->Warnings()[i].Severity, Vantrel::Maps::MapWarningSeverity::Fail) << i;
    EXPECT_EQ(strip->Note(), std::optional<std::string>("3 more in view: zoom in to list them"));
    // The five rows and the fixed part make 188, and the note adds 32, for 220 in total.
    EXPECT_EQ(strip->Bounds().Height(), 38 + 5 * 30 + 32);
}

// The strip under the map with a failing and a warning bridge, the map above it drawn shorter.
TEST_F(MapPageTest, GoldenWithRestrictionsInView) {
    auto page = WithBridges({Bridge("low", RoadSeverity::Warn, -118.21, "14 ft 2 in"),
                             Bridge("lower", RoadSeverity::Fail, -118.19, "12 ft 10 in")});
    auto surface = Drawn(page, 3, PageWidthIn1280Window, PageHeightIn820Window, Vantrel::ThemeData::Light());
    // Checked before the picture, so a strip that did not appear is reported as such and not just
    // as a mismatch.
    EXPECT_TRUE(page->WarningsStrip()->IsShown());
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/map-page-restrictions"));
}

TEST(MapPagePins, FeaturesReadAsThePinsSay) {
    // With "city" as the source of the point, the caveat has to show in two places: as the last
    // field and at the end of the title.
    auto city = PortPin{"USMIA", "Miami", 25.77, -80.17, "city"};
    auto port = MapPage::PortFeature(city);
    EXPECT_EQ(port->Fields.back().Value, "its city's point, not the port");
    ASSERT_TRUE(city.Caveat());
    EXPECT_EQ(*port->Title, "USMIA \u00b7 Miami \u00b7 " + *city.Caveat());
    EXPECT_TRUE(port->Mono);

    // The empty fourth value means the terminal has no code of its own. Label and title then fall
    // back to the bare name, without even the port code, and the label is not set in mono.
    auto uncoded = MapPage::TerminalFeature({"T-9", "Dock 9", "USMIA", "", 25.77, -80.17});
    EXPECT_EQ(*uncoded->Label, "Dock 9");
    EXPECT_FALSE(uncoded->Mono);
    EXPECT_EQ(*uncoded->Title, "Dock 9");
    auto coded = MapPage::TerminalFeature(Pier400());
    EXPECT_EQ(*coded->Label, "USLAX\u00b7APMT");
    EXPECT_EQ(*coded->Title, "USLAX\u00b7APMT \u00b7 Pier 400");

    // The title gives name and state and leaves out the number, which is just the pin's id. The
    // true at the end shows twice, in the title's suffix and in the hollow shape.
    auto cdp = MapPage::CityFeature({"0600001", "East Side", "CA", 34, -118, true});
    EXPECT_EQ(*cdp->Title, "East Side, CA \u00b7 CDP");
    EXPECT_EQ(cdp->Shape, Vantrel::Maps::MapPinShape::HollowDot);
}

TEST(MapPagePins, KindWords) {
    // Two kinds share the word "Postal code". The empty kind has to give an empty word, so code
    // that capitalises a first letter must allow for there being none.
    for (const auto& [kind, word] :
         std::vector<std::pair<std::string, std::string>>{{"zcta", "Postal code"},
                                                          {"postal", "Postal code"},
                                                          {"building", "Building"},
                                                          {"weigh", "Weigh"},
                                                          {"", ""}})
        EXPECT_EQ(MapPage::KindWord(kind), word) << kind;
}

TEST_F(MapPageTest, ALateDescriptionOfAFeatureNoLongerShownIsDropped) {
    auto page = Page();
    auto& pane = *page->Side()->Selection();
    // Two selections in a row start two describe calls, both still open. Calls[0] belongs to the
    // postal area and Calls[1] to the building, and work holds their tasks in the same order.
    page->Map()->SetSelectedFeature(MapFeatureRef{"90210", "zcta"});
    page->Map()->SetSelectedFeature(MapFeatureRef{"b-1", "building"});
    ASSERT_EQ(port->Describes.Calls.size(), 2u);
    port->Describes.Calls[0].TrySetResult(
        MapSelection{"zcta", "90210 Beverly Hills", Facts({{"Zones", "West"}})});
    // Waiting for the first task makes sure the late answer has been dealt with before the pane is
    // checked. Otherwise the checks could pass merely because nothing had run yet.
    for (auto& task : std::vector<vt::Task<>>{work[0]})
        task.GetResult();
    EXPECT_EQ(pane.Selected()->Id, "b-1");
    EXPECT_TRUE(pane.Facts().empty());

    port->Describes.Calls[1].TrySetResult(MapSelection{"building", "12 Pier Rd", Facts({{"Height", "9 m"}})});
    work[1].GetResult();
    EXPECT_EQ(pane.Title(), "12 Pier Rd");
    EXPECT_EQ(pane.KindWord(), "Building");
    EXPECT_EQ(pane.Facts(), (std::vector<SelectionPane::Fact>{{"Height", "9 m"}}));
}

TEST_F(MapPageTest, AnUnreachableDescriptionAddsTheRecordRowAndKeepsTheTitle) {
    auto page = Page();
    // Fills the pane directly, without selecting on the map, so the describe call below is the
    // first one and its answer is Calls[0].
    page->Side()->ShowSelection(MapFeatureRef{"USLGB", "port"}, "USLGB \u00b7 Long Beach", "Port",
                                {{"LOCODE", "USLGB"}});
    // Called by the test itself, so its task is waited for here and not through work.
    auto task = page->DescribeAsync({"USLGB", "port"});
    port->Describes.Calls[0].TrySetException(UnreachableError("No answer."));
    task.GetResult();
    auto& pane = *page->Side()->Selection();
    EXPECT_EQ(pane.Title(), "USLGB \u00b7 Long Beach");
    // The failure's message becomes a "Record" row after the pin's own facts, and GetResult above
    // does not throw.
    EXPECT_EQ(pane.Facts(),
              (std::vector<SelectionPane::Fact>{{"LOCODE", "USLGB"}, {"Record", "No answer."}}));
}

// ---- the street view ----

Vantrel::Application::GeometryFeature Road(const std::string& id) {
    // The line is readable as it stands. The caption test swaps in other geometry, so this helper
    // also supplies the unreadable features and the building footprint.
    return {.Id = id,
            .Name = "",
            .Bounds = {},
            .GeometryJson = R"({"type":"LineString","coordinates":[[-118.2,33.8],[-118.201,33.801]]})",
            .PropertiesJson = "{}"};
}

TEST_F(MapPageTest, OnlyTheSceneOfTheLatestEyeIsDrawn) {
    port->Roads = {Road("r1"), Road("r2"), Road("r3")};
    auto page = Page();
    page->OpenStreet();
    page->MoveEye({33.80, -118.20});
    // Opening the view and moving the eye ask for buildings once each. With no settle wait, both
    // calls are already open here.
    ASSERT_EQ(port->Buildings.Calls.size(), 2u);
    // The newer eye answers first; the older one's late answer must not replace it.
    port->Buildings.Calls[1].TrySetResult(GeoList());
    port->Buildings.Calls[0].TrySetResult(GeoList());
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(page->Street()->Label(), "0 buildings \u00b7 3 road segments within 400 m");
    // Both scenes would carry the same caption, so the position is what tells which of them was
    // kept.
    EXPECT_NEAR(page->Scene().At.Latitude, 33.80, 1e-9);
}

TEST_F(MapPageTest, TheStreetCaptionCountsTheFeaturesThatDidNotReadAndWereLeftOut) {
    auto broken = Road("bad");
    // A lone brace is not complete JSON, so this feature cannot be read. It must be counted apart
    // without spoiling the rest of the scene.
    broken.GeometryJson = "{";
    // One footprint that does not read, among none that do.
    auto page = Page();
    page->OpenStreet();
    ASSERT_FALSE(port->Buildings.Calls.empty());
    port->Buildings.Calls.back().TrySetResult(GeoList({broken}));
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(page->Street()->Label(),
              "0 buildings \u00b7 0 road segments within 400 m \u00b7 1 unreadable feature left out");
    // Two roads that do not read, beside one that does.
    port->Roads = {Road("r1"), broken, broken};
    // Moving the eye makes the page read the roads again, so the fake's list is changed before the
    // move.
    page->MoveEye({33.80, -118.20});
    port->Buildings.Calls.back().TrySetResult(GeoList());
    // work has grown since the first scene; the loop passes over the finished task again and then
    // reaches the new one.
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(page->Street()->Label(),
              "0 buildings \u00b7 1 road segment within 400 m \u00b7 2 unreadable features left out");
    // One footprint and one road read in the singular.
    auto footprint = Road("b1");
    // The ring ends on the point it began with, as GeoJSON asks of a polygon; three corners and
    // the repeated one are the fewest it may have.
    footprint.GeometryJson =
        R"({"type":"Polygon","coordinates":[[[-118.2,33.8],[-118.2001,33.8],[-118.2001,33.8001],[-118.2,33.8]]]})";
    port->Roads = {Road("r1")};
    // About 111 m north of the last eye, less than the 150 m a walk needs before it reloads. A
    // call to MoveEye loads a new scene all the same.
    page->MoveEye({33.801, -118.20});
    port->Buildings.Calls.back().TrySetResult(GeoList({footprint}));
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(page->Street()->Label(), "1 building \u00b7 1 road segment within 400 m");
}

TEST_F(MapPageTest, TheStreetViewOpensAtTheNearestTerminalAndSaysWhereToGoWhenNothingStands) {
    auto page = Page();
    // Listed first on purpose of the check: taking the first terminal would open here, four
    // degrees north, while Pier 400 is less than 0.07 degrees from the centre in both directions.
    TerminalPin far{"T-2", "Far Dock", "USOAK", "FAR", 37.80, -122.30};
    page->Show(PinsOf({LongBeach()}, {far, Pier400()}), std::nullopt);
    page->Map()->SetCenter({33.80, -118.20});
    page->OpenStreet();
    EXPECT_NEAR(page->Street()->Camera().At.Latitude, 33.737, 1e-9) << "the terminal nearest the centre";
    EXPECT_NEAR(page->Street()->Camera().At.Longitude, -118.257, 1e-9);
    ASSERT_FALSE(port->Buildings.Calls.empty());
    port->Buildings.Calls.back().TrySetResult(GeoList());
    for (auto& task : work)
        task.GetResult();
    // The hint is added when a scene has neither buildings nor roads. The captions that count a
    // feature, in the test above, do not carry it.
    EXPECT_EQ(page->Street()->Label(),
              std::string("0 buildings \u00b7 0 road segments within 400 m") + MapPage::StreetEmptyHint);
}

// A user clicked near Long Beach, which picked California, and opened the street view: it opened at the
// state's middle, two hundred miles off ("0 buildings"), and closing it left the map there. The eye goes
// where the click fell, and the map returns to where it stood.
TEST_F(MapPageTest, TheStreetViewOpensWhereTheMapWasClickedAndTheMapReturnsWhenItCloses) {
    // California as a plain rectangle. Its middle is 37.25, -119.25, far from the clicks below, so
    // an eye placed at the state's middle could not be mistaken for one placed at the click.
    port->States = {{.Id = "06",
                     .Name = "California",
                     .Bounds = {},
                     .GeometryJson = R"({"type":"Polygon","coordinates":[[[-124.4,32.5],[-114.1,32.5],)"
                                     R"([-114.1,42.0],[-124.4,42.0],[-124.4,32.5]]]})",
                     .PropertiesJson = "{}"}};
    auto page = Page();
    page->Show(PinsOf({LongBeach()}, {Pier400()}), std::nullopt);
    // Nothing is drawn in this test, so the page is given a size and laid out by hand. The map
    // needs its bounds before "in view" and Unproject mean anything.
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    page->Layout();
    const GeoPoint home{33.80, -118.20};
    page->Map()->SetZoom(12);
    page->Map()->SetCenter(home);
    const auto state = page->Map()->FindFeature("06");
    ASSERT_TRUE(state) << "the states layer did not read California";
    // Plays a user's click in two steps: the selection changes first, then Clicked reports the
    // point. An empty picks stands for a click that hit nothing.
    const auto click = [&](GeoPoint at, std::optional<MapFeatureRef> picks) {
        page->Map()->SetSelectedFeature(picks);
        page->Map()->Clicked.Raise(at);
    };

    // The click on the state, in view: the eye opens there and the map stays put.
    const GeoPoint clicked{33.81, -118.19};
    click(clicked, state->Ref());
    page->OpenStreet();
    EXPECT_EQ(page->Street()->Camera().At, clicked);
    // While the view is open the highlight marks the eye on the map; the closing test expects it
    // to be gone afterwards.
    EXPECT_EQ(page->Map()->Highlight, std::optional<GeoPoint>(clicked));
    EXPECT_EQ(page->Map()->Center(), home);
    page->CloseStreet();
    EXPECT_EQ(page->Map()->Center(), home);

    // A click on nothing is where the user looks too, rather than the terminal nearest the centre.
    click(clicked, std::nullopt);
    page->OpenStreet();
    EXPECT_EQ(page->Street()->Camera().At, clicked);
    page->CloseStreet();

    // Clicked, then panned away: opening brings the map to the click, closing takes it back.
    click(clicked, state->Ref());
    const GeoPoint away{34.40, -117.50};
    page->Map()->SetCenter(away);
    page->OpenStreet();
    EXPECT_EQ(page->Street()->Camera().At, clicked);
    // Checks just that the map left its place, not where it came to rest. The exact centre matters
    // on closing, when it must be the one from before.
    EXPECT_NE(page->Map()->Center(), away);
    page->CloseStreet();
    EXPECT_EQ(page->Map()->Center(), away);

    // A click near the top edge, which the street view's row would push out of sight: the map goes to
    // it, and back when the view closes.
    page->Map()->SetCenter(home);
    const auto top = page->Map()->Bounds();
    // A point 40 below the map's top edge, turned into coordinates by the map itself, so the case
    // holds for whatever size the layout gives. The centre is set back to home first because
    // Unproject depends on it.
    const auto edge = page->Map()->Unproject({top.CenterX(), top.Top + 40});
    click(edge, state->Ref());
    page->OpenStreet();
    EXPECT_EQ(page->Street()->Camera().At, edge);
    EXPECT_NE(page->Map()->Center(), home);
    page->CloseStreet();
    EXPECT_EQ(page->Map()->Center(), home);
    page->Map()->SetCenter(away);

    // Moved by the user while the view is open: the map stays where the user put it.
    page->OpenStreet();
    const GeoPoint moved{33.90, -118.10};
    // Moving the map while the view is open gives up the place to return to; without that, closing
    // would take the map back to away.
    page->Map()->SetCenter(moved);
    page->CloseStreet();
    EXPECT_EQ(page->Map()->Center(), moved);

    // A pin is its own place, wherever on it the click fell.
    const auto pier = page->Map()->FindFeature("T-1");
    ASSERT_TRUE(pier);
    page->Map()->SetCenter(home);
    // The click is 0.0001 degrees off the pin in both directions, yet the eye must take the pin's
    // own coordinates exactly.
    click({33.7371, -118.2571}, pier->Ref());
    page->OpenStreet();
    EXPECT_EQ(page->Street()->Camera().At, (GeoPoint{33.737, -118.257}));
    page->CloseStreet();
}

TEST_F(MapPageTest, ClosingTheStreetViewDropsTheSceneOnItsWay) {
    auto page = Page();
    page->OpenStreet();
    page->CloseStreet();
    EXPECT_EQ(page->StreetButton()->Text(), MapPage::OpenStreetText);
    EXPECT_FALSE(page->Map()->Highlight);
    // The answers arrive after the view was closed. The Try form also copes with a call that has
    // been settled in the meantime.
    for (auto& call : port->Buildings.Calls)
        call.TrySetResult(GeoList());
    for (auto& task : work)
        EXPECT_NO_THROW(task.GetResult());
    // The label stays unset, so the late buildings did not bring a caption back to the closed
    // view.
    EXPECT_FALSE(page->Street()->Label());
}

TEST_F(MapPageTest, TheSceneReloadsOnlyWhenTheCameraWalksPast150Metres) {
    auto page = Page();
    page->Map()->SetCenter({33.8, -118.2});
    page->OpenStreet();
    port->Buildings.Calls[0].TrySetResult(GeoList());
    // The first scene has to be in place before the walk, since its eye is the point the distance
    // is measured from.
    work[0].GetResult();
    const int before = port->BuildingCalls;
    // The distance adds up across steps: 100 m is within the limit and loads nothing, the second
    // 100 m makes 200 and starts one load. Measured step by step, neither would reach 150.
    page->Street()->Walk(100);
    EXPECT_EQ(port->BuildingCalls, before);
    page->Street()->Walk(100);
    EXPECT_EQ(port->BuildingCalls, before + 1);
    // The marker on the map follows the camera as it walks, not just the eye of the last scene
    // loaded.
    EXPECT_EQ(page->Map()->Highlight, page->Street()->Camera().At);
}

TEST_F(MapPageTest, AMoveDuringTheSettleCancelsTheWaitingLoad) {
    auto page = Page();
    std::vector<vt::TaskCompletionSource<>> waits;
    std::vector<vt::CancellationTokenRegistration> registrations;
    // Replaces the immediate settle with one the test ends by hand. The copies of a source share
    // one state: cancelling the token ends the task the page waits on, and so does settling the
    // entry in waits.
    page->SetSettle([&waits, &registrations](vt::CancellationToken token) {
        waits.emplace_back();
        auto wait = waits.back();
        registrations.push_back(token.Register([wait]() mutable { wait.TrySetCanceled(); }));
        return wait.Task();
    });
    page->OpenStreet();
    page->MoveEye({33.81, -118.21});
    ASSERT_EQ(waits.size(), 2u);
    // Only the second wait is let through. The single building call shows that the first load was
    // cancelled while it was still waiting, before it had asked for anything.
    waits[1].TrySetResult();
    EXPECT_EQ(port->BuildingCalls, 1);
    // The cancelled load ends quietly; an exception here would mean the cancellation had leaked
    // into the page's reported work.
    EXPECT_NO_THROW(work[0].GetResult());
}

// ---- the side pane ----

TEST(MapSidePaneTest, ASelectionWhileCollapsedWaitsForThePanelToOpen) {
    auto layers = std::make_shared<Vantrel::Maps::LayerPanel>();
    MapSidePane side(layers);
    layers->SetIsCollapsed(true);
    side.ShowSelection(MapFeatureRef{"1", "city"}, "Carson", "City", {});
    EXPECT_EQ(side.Tabs()->SelectedIndex(), MapSidePane::LayersTab);
    EXPECT_FLOAT_EQ(side.PaneWidth(), MapSidePane::CollapsedWidth);
    // Opening the panel is enough to bring the waiting selection forward; ShowSelection is not
    // called a second time.
    layers->SetIsCollapsed(false);
    EXPECT_EQ(side.Tabs()->SelectedIndex(), MapSidePane::SelectionTab);
}

TEST(SelectionPaneTest, MergeReplacesRowsByLabelAtTheEnd) {
    SelectionPane pane;
    pane.Show(MapFeatureRef{"1", "city"}, "Carson", "City", {{"City", "Carson"}, {"County", "?"}});
    // "County" is already there, so its "?" gives way to the new value and no second row appears.
    // "City" is not part of the merge and stays, and "Record" is new and goes last.
    pane.Merge({{"County", "Los Angeles"}, {"Record", "r"}});
    EXPECT_EQ(pane.Facts(), (std::vector<SelectionPane::Fact>{
                                {"City", "Carson"}, {"County", "Los Angeles"}, {"Record", "r"}}));
}

TEST(SelectionPaneTest, TheActionShowsOnlyWithALabelAndGoesWithTheSelection) {
    SelectionPane pane;
    int clicks = 0;
    pane.Show(MapFeatureRef{"1", "city"}, "Carson", "City", {});
    // An empty label means there is no action, so the button stays hidden even though a handler
    // was given.
    pane.SetAction(
        std::string(), [&] { ++clicks; }, false);
    EXPECT_FALSE(pane.ActionButton()->IsVisible());
    pane.SetAction(
        std::string("Exclude"), [&] { ++clicks; }, true);
    EXPECT_TRUE(pane.ActionButton()->IsVisible());
    EXPECT_EQ(pane.ActionButton()->Variant(), Vantrel::ButtonVariant::Secondary);
    pane.ActionButton()->Clicked.Raise();
    // Both handlers raise the same counter, so a count of one shows that the second SetAction
    // replaced the first handler and did not add to it.
    EXPECT_EQ(clicks, 1);
    // Showing no selection takes the action away with it and brings the hint back, so a button
    // left from the last feature cannot be pressed.
    pane.Show(std::nullopt, {}, {}, {});
    EXPECT_FALSE(pane.ActionButton()->IsVisible());
    EXPECT_TRUE(pane.HintText()->IsVisible());
}

} // namespace

namespace {

TEST_F(MapPageTest, Golden) {
    // Light and dark each get a page of their own and a golden image of their own, so nothing
    // carries over from one theme to the other.
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/map-page"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/map-page-dark")}) {
        // No port here: the pins are handed over through Show, and the picture does not depend on
        // anything the fake would answer.
        auto page = Page(false);
        page->Show(PinsOf({LongBeach(), {"USLAX", "Los Angeles", 33.74, -118.27, "locode"}}, {Pier400()},
                          {Carson()}),
                   std::nullopt);
        page->Map()->SetSelectedFeature(MapFeatureRef{"USLGB", "port"});
        auto surface = Drawn(page, 3, PageWidthIn1280Window, PageHeightIn820Window, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace

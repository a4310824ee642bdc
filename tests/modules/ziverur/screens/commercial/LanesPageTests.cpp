/*
 * Checks the lanes list, the lane editor, and the way the hosted module leads from one to the
 * other. Two sample rows carry most of it: a priced lane to a zone with its origin resolved, and
 * an unpriced lane to a facility whose origin terminal is gone. The list tests read texts from the
 * page's records adapter, while the editor tests set relay answers, work the form, and then
 * inspect the footer, the Save button and the arguments that were sent. Answers must be in place
 * before the load or save that uses them. Golden tests compare drawn pages in the light and dark
 * themes.
 */
#include "EditorFixture.h"
#include "ListPageFixture.h"

#include "Ziverur/Application/LaneCommandsRelayClient.h"
#include "Ziverur/Application/LaneQueriesRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Presentation/LaneEditorPage.h"
#include "Ziverur/Presentation/LanesPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

Terminal MakeTerminal(std::string id, std::string name, std::string port) {
    Terminal terminal;
    terminal.Id = std::move(id);
    terminal.Name = std::move(name);
    terminal.PortLocode = std::move(port);
    return terminal;
}

// The fully resolved sample: the origin id comes with its Terminal, the locode with its Place, and
// there are two active rates. The destination is a zone, so DestinationRef holds a zone id and
// Destination stays unset.
LaneRow ToZone() {
    LaneRow row;
    row.Lane = Lane{.Code = "LGB-IE",
                    .Name = "Long Beach to Inland Empire",
                    .PortLocode = "USLGB",
                    .OriginTerminalId = "term-pier4",
                    .DestinationKind = LaneDestinationKind::Zone,
                    .DestinationRef = "NJ-3",
                    .Miles = 42};
    row.Origin = MakeTerminal("term-pier4", "Pier 4", "USLGB");
    row.Port = Place{.Locode = "USLGB", .Name = "Long Beach"};
    row.ActiveRates = 2;
    return row;
}
// The sparse sample. Its origin id has no Terminal beside it, and name, miles, port and rate count
// keep their defaults, which brings out the fallback texts: a dash, "terminal gone" and
// "Unpriced".
LaneRow Orphaned() {
    LaneRow row;
    row.Lane = Lane{.Code = "APM-BNSF",
                    .PortLocode = "USLAX",
                    .OriginTerminalId = "term-gone",
                    .DestinationKind = LaneDestinationKind::Facility,
                    .DestinationRef = "term-bnsf"};
    row.Destination = MakeTerminal("term-bnsf", "BNSF San Bernardino", "USLAX");
    return row;
}

class LanesPageTest : public ListPageTest<LanesPage, LaneRow> {
protected:
    LanesPageTest() : ListPageTest("ILaneQueries") {}
    // Builds the page the base fixture works with. Passing false leaves out the queries client,
    // while the commands client is still supplied.
    std::shared_ptr<LanesPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<LanesPage>(
            withQueries ? std::make_shared<LaneQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<LaneCommandsRelayClient>(relay.Client), Contracts());
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    static ViewItem Of(LaneRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    std::vector<EditorRequest> requests;
    // Owns the adapter that records refers to. Members are initialised in the order they are
    // declared, so this one must stay above the reference.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = LanesPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(LanesPageTest, CellsSummaryStatusAndRefusalsReadTheRow) {
    struct Case {
        LaneRow row;
        const char* key;
        std::string text;
    };
    // Pairs a sample row with a cell key and its text. A resolved facility shows its name and a
    // zone shows its id. An origin id without its terminal reads "terminal gone", and missing
    // miles become a dash. The service type follows the destination: SD for a zone, CY for a
    // facility.
    const Case cases[] = {{ToZone(), "id", "LGB-IE"},
                          {Orphaned(), "name", "\u2014"},
                          {ToZone(), "miles", "42"},
                          {Orphaned(), "miles", "\u2014"},
                          {ToZone(), "locode", "USLGB"},
                          {Orphaned(), "originTerminalId", "terminal gone"},
                          {ToZone(), "destRef", "NJ-3"},
                          {Orphaned(), "destRef", "BNSF San Bernardino"},
                          {ToZone(), "destKind", "A rate zone"},
                          {Orphaned(), "destIsCell", "Coded facility"},
                          {ToZone(), "svcCell", "SD"},
                          {Orphaned(), "svcCell", "CY"},
                          {Orphaned(), "rateCell", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Lane.Code << " " << c.key;
    // A key the adapter does not know throws instead of giving an empty cell, so a mistyped column
    // key shows up at once.
    EXPECT_THROW(records.Cell(Of(ToZone()), "eta"), vt::ArgumentOutOfRangeException);
    // The distance belongs to the sentence only when the lane has one: 42 miles here, and no such
    // clause for the second row below.
    EXPECT_EQ(records.Summary(Of(ToZone())), "Pier 4 to NJ-3, 42 miles. Priced by 2 tariffs.");
    EXPECT_EQ(records.Summary(Of(Orphaned())), "terminal gone to BNSF San Bernardino. Priced by 0 tariffs.");
    EXPECT_EQ(records.Status(Of(ToZone())), "2 active rates");
    EXPECT_EQ(records.Status(Of(Orphaned())), "Unpriced");
    using Vantrel::Markup::MainViewPair;
    // The port's name is joined to its locode when the Place was resolved. With the locode alone,
    // as in the second row, just USLAX is shown.
    EXPECT_EQ(records.Pair(Of(ToZone()), MainViewPair{.Label = "Port", .Key = "locode"}),
              "USLGB \u00B7 Long Beach");
    EXPECT_EQ(records.Pair(Of(Orphaned()), MainViewPair{.Label = "Port", .Key = "locode"}), "USLAX");
    const std::vector<ViewItem> all = {Of(ToZone()), Of(Orphaned())};
    // The second row counts as terminal to terminal although its origin is gone, and the zone lane
    // does not count, which gives 1 of 2.
    EXPECT_EQ(records.Derived("terminalToTerminal", all), "1");
    EXPECT_EQ(records.Derived("unpriced", all), "1");

    auto page = Loaded({ToZone(), Orphaned()});
    const auto& rate = Action(*page, "action-1");
    // Both rows refuse this action, for opposite reasons. The lane with two active rates gets the
    // page's own sentence, and the unpriced one gets the rule text that the action carries.
    EXPECT_EQ(records.Refusal(Item(*page, 0), rate), std::string(LanesPage::PricedRefusal));
    EXPECT_EQ(records.Refusal(Item(*page, 1), rate), rate.Refusals[0].Rule);
    // An action without refusal rules of its own makes the adapter fall back to the page's
    // constant.
    Vantrel::Markup::MainViewAction bare{.Name = "action-1"};
    EXPECT_EQ(records.Refusal(Item(*page, 1), bare), std::string(LanesPage::UnpricedRefusal));
    // Active rates do not block deletion here: the lane that has two of them gets no refusal.
    EXPECT_FALSE(records.Refusal(Item(*page, 0), Action(*page, "delete")));
}

TEST_F(LanesPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/lanes-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/lanes-list-dark")}) {
        // A new page for each theme, so no selection or drawing state carries over from the light
        // pass to the dark one.
        auto page = Loaded({ToZone(), Orphaned()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

class LaneEditorTest : public EditorTest<LaneEditorPage> {
protected:
    LaneEditorTest() : EditorTest("ILaneQueries") {}
    // The base set-up runs first, then the choices that the editors' loads will ask for. USLGB is
    // listed twice under different names so that a test can tell which one is used.
    void SetUp() override {
        EditorTest::SetUp();
        Answer("TerminalChoicesAsync",
               ListJson(std::vector<Terminal>{MakeTerminal("term-pier4", "Pier 4", "USLGB"),
                                              MakeTerminal("term-apm", "APM Pier 400", "USLAX"),
                                              MakeTerminal("term-bnsf", "BNSF San Bernardino", "")}));
        Answer("PortChoicesAsync",
               ListJson(std::vector<Place>{Place{.Locode = "USLGB", .Name = "Long Beach"},
                                           Place{.Locode = "USLGB", .Name = "Second name"},
                                           Place{.Locode = "USLAX", .Name = "Los Angeles"}}));
    }
    // Opens an editor without a zone client, so it has no zones to offer. The rate count feeds the
    // state text: 2 reads "2 active rates", and the default 0 reads "Unpriced" for a stored lane.
    std::shared_ptr<LaneEditorPage> Loaded(std::optional<Lane> lane, int32_t rates = 0) {
        return Load(Watched(LaneEditorPage::Create(
            std::make_shared<LaneQueriesRelayClient>(relay.Client), std::move(lane),
            std::make_shared<LaneCommandsRelayClient>(relay.Client), Contracts(), rates)));
    }
    // The same over the install's zones: NJ-3 and NJ-4.
    std::shared_ptr<LaneEditorPage> LoadedWithZones(std::optional<Lane> lane) {
        ZoneListing listing;
        std::vector<ZoneRow> rows(2);
        rows[0].Zone = Zone{.Id = "NJ-3", .Name = "North Jersey 3"};
        rows[1].Zone = Zone{.Id = "NJ-4", .Name = "North Jersey 4"};
        listing.Rows = vt::ReadOnlyList<ZoneRow>(std::move(rows));
        // Set before the page is created and loaded, so that both zones are there when the
        // destination list is filled.
        relay.Transport->Value("IZoneQueries", "ListAsync", Write(listing));
        return Load(Watched(LaneEditorPage::Create(
            std::make_shared<LaneQueriesRelayClient>(relay.Client), std::move(lane),
            std::make_shared<LaneCommandsRelayClient>(relay.Client), Contracts(), 0,
            std::make_shared<ZoneQueriesRelayClient>(relay.Client))));
    }
    // Flattens the offered destinations to "id name" in list order, so one comparison covers
    // content and order. A missing field becomes an empty string.
    static std::vector<std::string> Destinations(LaneEditorPage& page) {
        std::vector<std::string> names;
        for (const auto& row : page.Form()->Field<Vantrel::LookupBox>("destRef")->Rows())
            names.push_back(row.Field("_id").value_or("") + " " + row.Field("name").value_or(""));
        return names;
    }
    // Works by the visible text, as a user would. A text that is not offered fails here but
    // returns from this helper only, so the test itself goes on.
    static void Pick(LaneEditorPage& page, const std::string& key, const std::string& item) {
        auto box = page.Form()->Field<Vantrel::ComboBox>(key);
        const auto& items = box->Items();
        auto found = std::find(items.begin(), items.end(), item);
        ASSERT_NE(found, items.end()) << key << " " << item;
        box->SetSelectedIndex(static_cast<int32_t>(found - items.begin()));
    }
    static std::string Port(LaneEditorPage& page) {
        auto text = page.FindReadOnly("Route", "Port");
        return text ? text->Text() : "<missing>";
    }
};

TEST_F(LaneEditorTest, TheRouteFollowsItsOriginAndAZoneIsRefusedWithSaveShut) {
    auto page = Loaded(std::nullopt);
    EXPECT_EQ(page->State(), "New");
    Pick(*page, "originTerminalId", "Pier 4");
    EXPECT_EQ(Port(*page), "USLGB \u00B7 Long Beach") << "the first port of a locode names it";
    Pick(*page, "destKind", "Facility");
    // Three terminals were answered and Pier 4 is the origin, which leaves two.
    const auto& rows = page->Form()->Field<Vantrel::LookupBox>("destRef")->Rows();
    EXPECT_EQ(rows.size(), 2u) << "the origin is no destination of its own";
    // Changing the origin afterwards must move the port along with it, from USLGB to USLAX.
    Pick(*page, "originTerminalId", "APM Pier 400");
    EXPECT_EQ(page->PortLocode(), "USLAX");
    // This page was opened without zones, so choosing Zone cannot lead to a valid lane. The footer
    // says why, and Save is shut at once instead of refusing later.
    Pick(*page, "destKind", "Zone");
    EXPECT_EQ(Footer(*page), "No zone exists yet. Create one in Zones before a lane can end at a zone.");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    EXPECT_EQ(page->FindReadOnly("Route", "Service type")->Text(), "SD");
}

TEST_F(LaneEditorTest, AZoneLaneIsOfferedTheInstallsZonesAndSavesTheOnePicked) {
    auto page = LoadedWithZones(std::nullopt);
    Pick(*page, "originTerminalId", "Pier 4");
    Pick(*page, "destKind", "Zone");
    EXPECT_EQ(Destinations(*page), (std::vector<std::string>{"NJ-3 North Jersey 3", "NJ-4 North Jersey 4"}));
    EXPECT_EQ(Footer(*page), "") << "a zone to end at exists";
    page->Form()->Field<Vantrel::TextBox>("id")->SetText("LGB-NJ");
    page->Form()->Field<Vantrel::TextBox>("name")->SetText("Long Beach to North Jersey");
    // Without a zone picked the lane is refused at its destination, and nothing is sent.
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), std::string(LaneEditorPage::ZoneRefusal));
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    // The value is the zone's id, not the label shown in the list.
    page->Form()->SetValue("destRef", std::string("NJ-4"));
    // The reply is needed only from here on, since the save before it was refused on the page. It
    // holds the sample lane, so the checks below read what was sent and not what came back.
    relay.Transport->Value("ILaneCommands", "SaveAsync", Write(LaneSaved{.Lane = ToZone().Lane}));
    page->SaveAsync().GetResult();
    // Exactly one call: the refused attempt left no trace, and the second save was sent once.
    ASSERT_EQ(CallsTo("SaveAsync").size(), 1u);
    // Takes the lane argument out of the recorded call and reads it back into a Lane, so the
    // fields are compared as typed values and not as JSON text.
    const auto sent =
        Read<Lane>(vt::json::Parse(CallsTo("SaveAsync").back().ArgsJson).GetProperty("lane").GetRawText());
    EXPECT_EQ(sent.DestinationKind, LaneDestinationKind::Zone);
    EXPECT_EQ(sent.DestinationRef, "NJ-4");
    EXPECT_EQ(closed, std::vector<bool>{true});

    // A stored zone lane opens on its zone; going to a facility offers terminals, not zones.
    auto stored = LoadedWithZones(ToZone().Lane);
    EXPECT_EQ(stored->Form()->Field<Vantrel::LookupBox>("destRef")->SelectedId(), std::optional<std::string>("NJ-3"));
    EXPECT_EQ(Footer(*stored), "");
    // Pier 4 is missing from the expected terminals because it is the stored lane's origin.
    Pick(*stored, "destKind", "Facility");
    EXPECT_EQ(Destinations(*stored), (std::vector<std::string>{"term-apm APM Pier 400", "term-bnsf BNSF San Bernardino"}));
}

// A stored lane whose zone has since been deleted opens on what it stored, marked gone and said beside
// Save, which stays open: a save that leaves the destination alone keeps it, and picking another
// zone drops the mark. The same holds for a facility lane whose terminal is gone.
TEST_F(LaneEditorTest, AStoredDestinationThatIsGoneIsShownAndKeptOnSave) {
    Lane lane = ToZone().Lane;
    // The answered zones are NJ-3 and NJ-4, so this id matches none of them.
    lane.DestinationRef = "NJ-9";
    auto page = LoadedWithZones(lane);
    EXPECT_EQ(page->Form()->Field<Vantrel::LookupBox>("destRef")->SelectedId(), std::optional<std::string>("NJ-9"));
    // The lost zone is added after the two real ones, with its id standing in for the name. That
    // row is what lets the box keep NJ-9 selected.
    EXPECT_EQ(Destinations(*page), (std::vector<std::string>{"NJ-3 North Jersey 3", "NJ-4 North Jersey 4",
                                                             "NJ-9 NJ-9 \u00B7 zone gone"}));
    EXPECT_EQ(Footer(*page), "Zone NJ-9" + std::string(LaneEditorPage::GoneNote));
    // Only the name is edited, so the save below shows that the old destination travels along
    // untouched.
    page->Form()->Field<Vantrel::TextBox>("name")->SetText("Long Beach to the old zone");
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled()) << "a gone destination does not shut Save";
    relay.Transport->Value("ILaneCommands", "SaveAsync", Write(LaneSaved{.Lane = lane}));
    page->SaveAsync().GetResult();
    ASSERT_EQ(CallsTo("SaveAsync").size(), 1u);
    const auto sent =
        Read<Lane>(vt::json::Parse(CallsTo("SaveAsync").back().ArgsJson).GetProperty("lane").GetRawText());
    EXPECT_EQ(sent.DestinationKind, LaneDestinationKind::Zone);
    EXPECT_EQ(sent.DestinationRef, "NJ-9") << "a save that leaves the destination alone keeps it";

    // Starts from a newly loaded page, because the one above has already been saved.
    auto again = LoadedWithZones(lane);
    again->Form()->SetValue("destRef", std::string("NJ-4"));
    EXPECT_EQ(Footer(*again), "") << "another zone picked, nothing is gone";

    Lane facility = ToZone().Lane;
    facility.DestinationKind = LaneDestinationKind::Facility;
    // None of the three answered terminals has this id. The footer then begins with "Terminal"
    // where the zone lane's began with "Zone", and the rest of the note is the same.
    facility.DestinationRef = "term-closed";
    auto terminal = Loaded(facility);
    EXPECT_EQ(terminal->Form()->Field<Vantrel::LookupBox>("destRef")->SelectedId(),
              std::optional<std::string>("term-closed"));
    EXPECT_EQ(Footer(*terminal), "Terminal term-closed" + std::string(LaneEditorPage::GoneNote));
}

// A new lane's Save opens only once what every lane needs is given: its code, name, origin and what
// it ends at.
TEST_F(LaneEditorTest, ANewLanesSaveStaysShutUntilItsRequiredFieldsAreGiven) {
    auto page = LoadedWithZones(std::nullopt);
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    page->Form()->Field<Vantrel::TextBox>("id")->SetText("LGB-NJ");
    page->Form()->Field<Vantrel::TextBox>("name")->SetText("Long Beach to North Jersey");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    Pick(*page, "originTerminalId", "Pier 4");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    // Choosing the kind is enough to open Save; the test picks no terminal. A zone lane without
    // its zone is likewise caught by the save itself and not by the button.
    Pick(*page, "destKind", "Facility");
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
}

TEST_F(LaneEditorTest, AFractionalDistanceIsRefusedAndAnExistingLaneSaysHowItIsPriced) {
    Lane lane = ToZone().Lane;
    lane.DestinationKind = LaneDestinationKind::Facility;
    lane.DestinationRef = "term-bnsf";
    // The second argument is the rate count handed over by the caller, and the state text below is
    // made from it.
    auto page = Loaded(lane, 2);
    EXPECT_EQ(page->State(), "2 active rates");
    page->Form()->Field<Vantrel::TextBox>("miles")->SetText("12.5");
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), std::string(LaneEditorPage::MilesRefusal));
    EXPECT_TRUE(CallsTo("SaveAsync").empty());

    // Clearing the box is valid, unlike 12.5: the distance is optional and is sent as no value,
    // not as zero.
    page->Form()->Field<Vantrel::TextBox>("miles")->SetText("");
    relay.Transport->Value("ILaneCommands", "SaveAsync", Write(LaneSaved{.Lane = lane}));
    page->SaveAsync().GetResult();
    auto args = vt::json::Parse(CallsTo("SaveAsync").back().ArgsJson);
    const auto sent = Read<Lane>(args.GetProperty("lane").GetRawText());
    EXPECT_EQ(sent.Miles, std::nullopt);
    EXPECT_EQ(sent.DestinationRef, "term-bnsf");
    // The page was opened on a stored lane, so the save must go out as an update.
    EXPECT_FALSE(args.GetProperty("create").GetBoolean());
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(Loaded(lane)->State(), "Unpriced");
}

TEST_F(LaneEditorTest, GoldenLaneEditor) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/lane-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/lane-editor-dark")}) {
        Lane lane = ToZone().Lane;
        lane.DestinationKind = LaneDestinationKind::Facility;
        lane.DestinationRef = "term-bnsf";
        // The rate count is given so that the drawn editor shows a priced lane.
        auto page = Loaded(lane, 2);
        auto surface = Drawn(page, 4, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(LaneEditorTest, TheLanesRowShowsThePageAndItsEditorInTheModule) {
    // The bundle has to carry both lane clients before the module is built from it. The page that
    // the module then offers is looked up in two ways below, and both must yield the same object.
    auto useCases = Bundle();
    useCases->Lanes = std::make_shared<LaneQueriesRelayClient>(relay.Client);
    useCases->LaneCommands = std::make_shared<LaneCommandsRelayClient>(relay.Client);
    Answer("ListAsync", ListJson(std::vector<LaneRow>{ToZone()}));
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    ASSERT_TRUE(app.Lanes);
    EXPECT_EQ(app.Pages.at("Lanes"), app.Lanes);
    // Waiting for the result makes sure the row has arrived before Items()[0] is read.
    app.Lanes->RequeryAsync().GetResult();
    // The row is selected first, because the edit action raised next works on the selection.
    app.Lanes->View()->List()->SetSelectedItem(app.Lanes->View()->List()->Items()[0]);
    app.Lanes->View()->Frame()->ActionInvoked.Raise("edit");
    // The cast gives null if the shell shows some other kind of page, and the ASSERT then stops
    // before the pointer is used.
    auto editor = std::dynamic_pointer_cast<LaneEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    // The count comes from ActiveRates in the list row, so this also shows that the list hands it
    // on to the editor.
    EXPECT_EQ(editor->State(), "2 active rates");
}

} // namespace
} // namespace ziverur_tests

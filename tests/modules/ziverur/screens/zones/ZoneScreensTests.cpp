// The zones list and the zone editor: the list's cells, search, summaries and refusals, a delete
// confirmed by the zone's name and a bulk delete that reads the list once; the editor's reads in
// order, its header and footer (the latest check wins), cell clicks on its map, the locked fallback,
// and its saves.
#include "TestSupport/StubMapQueries.h"
#include "EditorFixture.h"
#include "ListPageFixture.h"

#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Application/ZoneCommandsRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Presentation/BladeMiniMaps.h"
#include "Ziverur/Presentation/PlacesPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZoneEditorPage.h"
#include "Ziverur/Presentation/ZonesPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/task_core.h"

#include <deque>
#include <stdexcept>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;
using Holdings = StubMapQueries::Holdings;

// The fixed day that the fake ports answer as today. Dated calls and the footer's sentence can
// then be compared with 2027-03-01 whenever the tests run, and both of Miami's codes are already
// valid on it.
const vt::DateOnly Today(2027, 3, 1);

// The fully filled row: two codes, a basis and no lanes. The cell, summary and search tests count
// on these values, so a third code here would change "2 postal codes." and the section's rows as
// well.
ZoneRow Miami() {
    return ZoneRow{
        .Zone = Zone{.Id = "Z-MIA",
                     .Name = "Miami",
                     .Created = vt::DateOnly(2026, 5, 4),
                     .Basis = "Port of Miami"},
        .Codes = vt::ReadOnlyList<ZoneMembership>(
            {ZoneMembership{.ZoneId = "Z-MIA", .PostalCode = "33101", .ValidFrom = vt::DateOnly(2026, 5, 4)},
             ZoneMembership{
                 .ZoneId = "Z-MIA", .PostalCode = "33130", .ValidFrom = vt::DateOnly(2026, 6, 1)}}),
        .Lanes = 0};
}
// Basis, created date and codes are left unset on purpose: this row shows how the list reads
// missing values.
ZoneRow Bare() {
    return ZoneRow{.Zone = Zone{.Id = "Z-NEW", .Name = "Doral"}, .Codes = {}, .Lanes = 0};
}
// Starts from Bare and adds 3 lanes, so the refused delete in the tests below comes from the lanes
// and not from postal codes, of which it has none.
ZoneRow Named() {
    auto row = Bare();
    row.Zone.Id = "Z-LANE";
    row.Zone.Name = "Hialeah";
    row.Lanes = 3;
    return row;
}
// Kind is what marks the fallback. The other rows leave it at its default, which the list reads as
// "zone".
ZoneRow Fallback() {
    return ZoneRow{.Zone = Zone{.Id = "Z-FLOOR", .Name = "Fallback", .Kind = ZoneKind::Fallback},
                   .Codes = {},
                   .Lanes = 0};
}

// Runs the real zones page over relay clients with a scripted transport, so listings and refusals
// pass through JSON as they would from an install. Pages hand their editor requests and background
// tasks to the two vectors below, where the tests inspect them or wait for them.
class ZonesPageTest : public ListPageTest<ZonesPage, ZoneRow> {
protected:
    ZonesPageTest() : ListPageTest("IZoneQueries") {}
    // With withQueries false the page gets null for its queries but still has commands, which is
    // the state without a database. The handlers capture the fixture, so a page must not raise
    // these events after the fixture is gone.
    std::shared_ptr<ZonesPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<ZonesPage>(
            withQueries ? std::make_shared<ZoneQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<ZoneCommandsRelayClient>(relay.Client), Contracts());
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // Scripts the answer to the next list read and does not touch a page. A test calls it again
    // after loading to change what the reload will find.
    void Lists(std::vector<ZoneRow> rows, int32_t held = 0, std::vector<std::string> overlapping = {}) {
        relay.Transport->Value(
            "IZoneQueries", "ListAsync",
            Write(ZoneListing{.Rows = vt::ReadOnlyList<ZoneRow>(std::move(rows)),
                              .HeldCodes = held,
                              .OverlappingCodes = vt::ReadOnlyList<std::string>(std::move(overlapping))}));
    }
    // Scripts the listing before the page asks for it and waits for the load. This makes one
    // ListAsync call, which the delete tests include in their counts.
    std::shared_ptr<ZonesPage> Listed(std::vector<ZoneRow> rows, int32_t held = 0,
                                      std::vector<std::string> overlapping = {}) {
        Lists(std::move(rows), held, std::move(overlapping));
        auto page = Page();
        page->RequeryAsync().GetResult();
        return page;
    }
    // Goes by index and reads the size again on each turn, because a task that finishes may add
    // another one to the vector. GetResult also rethrows a task's failure, so a failed background
    // task fails the test.
    void RunWork() {
        for (size_t i = 0; i < work.size(); ++i)
            work[i].GetResult();
        work.clear();
    }
    static ViewItem Of(ZoneRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    std::vector<EditorRequest> requests;
    // Must stay declared before the page below: Page() runs while that member is initialized, and
    // its handlers write to this vector and the one above. Members are destroyed in reverse order,
    // so the vectors also outlive that page.
    std::vector<vt::Task<>> work;
    // A page's adapter, for the cells of rows of the test's own.
    const std::shared_ptr<ZonesPage> reading = Page();
    // Bound to the adapter of the page above, so it has to be declared after that page and is
    // valid as long as the page is held.
    Vantrel::Markup::IMainViewRecords& records = reading->Adapter();
};

TEST_F(ZonesPageTest, CellsReadTheZoneAndTheFallbackReadsAsTheFloor) {
    struct Case {
        ZoneRow row;
        const char* key;
        std::string text;
    };
    // Expected texts are what the user reads. Miami's two memberships give "2" and Named's three
    // lanes give "3", while a missing basis or date gives a dash and not an empty cell.
    const Case cases[] = {{Miami(), "id", "Z-MIA"},
                          {Miami(), "kind", "zone"},
                          {Miami(), "basis", "Port of Miami"},
                          {Bare(), "basis", "\u2014"},
                          {Miami(), "codes", "2"},
                          {Fallback(), "n", "\u2205"},
                          {Fallback(), "kind", "fallback"},
                          {Fallback(), "spans", "everything unzoned"},
                          {Miami(), "spans", "\u2014"},
                          {Miami(), "since", "2026-05-04"},
                          {Bare(), "created", "\u2014"},
                          {Bare(), "linked", "\u2014"},
                          {Named(), "lanes", "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Zone.Id << " " << c.key;
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it must point
    // to the file that lists the keys.
    try {
        records.Cell(Of(Miami()), "population");
        ADD_FAILURE() << "an unknown key reads";
    } catch (const vt::ArgumentOutOfRangeException& error) {
        EXPECT_NE(std::string(error.what()).find("Not a key in zones.view.json."), std::string::npos);
    }
    // The key is a valid one, so the exception can come from the null item alone.
    EXPECT_THROW(records.Cell(nullptr, "id"), vt::ArgumentNullException);

    // The basis is a sentence of its own and disappears when it is empty: Bare's summary ends
    // after the lanes. Zero counts are still written out.
    EXPECT_EQ(records.Summary(Of(Miami())), "2 postal codes. 0 lanes name it. Port of Miami.");
    EXPECT_EQ(records.Summary(Of(Bare())), "0 postal codes. 0 lanes name it.");
    EXPECT_EQ(records.Summary(Of(Fallback())), std::string(ZonesPage::FallbackSummary));
    EXPECT_EQ(records.Status(Of(Fallback())), "fallback");
    using Vantrel::Markup::MainViewPair;
    // The view's literal says "zone" but the row is the fallback, so the answer has to come from
    // the row. In the next line a label the adapter does not know gives a dash, not the literal
    // "x".
    EXPECT_EQ(records.Pair(Of(Fallback()), MainViewPair{.Label = "Kind", .Literal = "zone"}), "fallback");
    EXPECT_EQ(records.Pair(Of(Miami()), MainViewPair{.Label = "Counties", .Literal = "x"}), "\u2014");
    const auto rows =
        records.SectionRows(Of(Miami()), Vantrel::Markup::MainViewSection{.Label = "Postal codes"});
    // One row per membership, in the order the zone holds them. The size is asserted first because
    // rows[1] is read right after.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"33130", "\u2014", "2026-06-01"}));
}

TEST_F(ZonesPageTest, SearchMatchesIdNameOrTheStartOfAPostalCode) {
    struct Case {
        const char* search;
        bool miami;
    };
    // "331" begins both 33101 and 33130, while "101" is found only at the end of 33101 and must
    // not match. Id and name ignore case, and a search of blanks counts as no search, so the row
    // stays.
    const Case cases[] = {{"331", true}, {"MIAMI", true}, {"z-mi", true},
                          {"   ", true}, {"101", false},  {"doral", false}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Matches(Of(Miami()), c.search), c.miami) << c.search;
}

TEST_F(ZonesPageTest, TotalsComeFromTheListingAndWithoutQueriesNothingIsListedOrCreated) {
    // The rows hold two codes between them, yet the total reads 1,204: it is taken from the
    // listing's HeldCodes and not added up from the rows. The overlapping total is the number of
    // codes in the list, here 2.
    auto page = Listed({Miami(), Fallback()}, 1204, {"33101", "33130"});
    EXPECT_EQ(page->Adapter().Derived("heldCodes", {}), "1,204");
    EXPECT_EQ(page->Adapter().Derived("overlapping", {}), "2");
    // Unlike Cell, which throws for an unknown key, an unknown total reads as a dash.
    EXPECT_EQ(page->Adapter().Derived("other", {}), "\u2014");
    EXPECT_TRUE(PrimaryEnabled(*page));

    auto bare = Page(false);
    EXPECT_EQ(Empty(*bare), ZonesPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*bare));
    // Raised on the frame directly, so the page itself has to ignore the action; a disabled button
    // would not be enough. The vector is shared by both pages, so it also shows that the first one
    // sent no request.
    bare->View()->Frame()->ActionInvoked.Raise(std::string("edit"));
    EXPECT_TRUE(requests.empty());
}

TEST_F(ZonesPageTest, RefusalsNameTheFloorAndTheLanesAndKeepThemOutOfBulkDelete) {
    auto page = Listed({Miami(), Named(), Fallback()});
    const auto& remove = Action(*page, "delete");
    // An empty refusal means the action is allowed. Item 0 has no lanes, item 1 has three and item
    // 2 is the fallback.
    EXPECT_FALSE(page->Adapter().Refusal(Item(*page, 0), remove));
    EXPECT_TRUE(page->Adapter().Refusal(Item(*page, 1), remove));
    EXPECT_EQ(page->Adapter().Refusal(Item(*page, 2), remove),
              "The fallback is the system\u2019s floor. It is never edited or deleted.");
    // This action is refused even on Miami, which may be deleted, so the refusal depends on the
    // action as well as on the row.
    EXPECT_EQ(page->Adapter().Refusal(Item(*page, 0), Action(*page, "action-1")),
              std::string(ZonesPage::NewRateRefusal));
    // Bulk delete has to agree with the single delete's refusal; otherwise a row refused alone
    // could still be ticked and sent with others.
    EXPECT_TRUE(page->Adapter().CanBulk(Item(*page, 0), "delete"));
    EXPECT_FALSE(page->Adapter().CanBulk(Item(*page, 2), "delete"));
}

TEST_F(ZonesPageTest, DeleteAsksWithTheZonesNameAndARefusalLeavesTheRow) {
    auto page = Listed({Miami(), Bare()});
    auto shown = Show(page);
    // The selection comes first because the frame's event carries just the action's name. The page
    // finds the zone to delete through the selected item.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise(std::string("delete"));
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete Miami?");
    EXPECT_TRUE(CallsTo("DeleteAsync").empty()) << "nothing is deleted before the confirmation";

    // The answer is JSON, hence the escaped quotes. A text is the refusal; no value, which the
    // next tests script with Nothing, means the zone was deleted.
    relay.Transport->Value("IZoneCommands", "DeleteAsync", "\"Two lanes name Miami.\"");
    // Calls the delete itself, past the dialog, so that the test can wait for its end and then
    // look at the rows.
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->List()->Items().size(), 2u);
    // The single call is the one Listed made. Reloading after a refusal would make it two.
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u) << "a refused delete reads nothing again";
}

TEST_F(ZonesPageTest, ABulkDeleteRunsEveryDeleteThenReadsTheListOnce) {
    auto page = Listed({Miami(), Bare(), Named()});
    relay.Transport->Nothing("IZoneCommands", "DeleteAsync");
    // Set after the first load, so this shorter listing is what the reload receives. The final
    // count of one row therefore shows that the list was really read again.
    Lists({Named()});
    const std::vector<ViewItem> ticked = {Item(*page, 0), Item(*page, 1)};
    page->Bulk()->Confirm(ticked);
    ASSERT_TRUE(page->Bulk()->OpenDialog());
    EXPECT_EQ(page->Bulk()->OpenDialog()->Title(), "Delete 2 zones?");
    // The same rows arrive through the view's event. It must go no further than the dialog: if it
    // deleted on its own, DeleteAsync would be counted four times below instead of twice.
    page->View()->BulkInvoked.Raise(std::string("delete"), ticked);
    // The dialog's Delete button.
    for (const auto& button : page->Bulk()->OpenDialog()->Buttons())
        if (auto delete_ = std::dynamic_pointer_cast<Vantrel::Button>(button);
            delete_ && delete_->Text() == "Delete")
            delete_->Clicked.Raise();
    // The click only starts the work, which the page reports through Working. The calls can be
    // counted once it has finished.
    RunWork();
    EXPECT_EQ(CallsTo("DeleteAsync").size(), 2u);
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u) << "one reload at load, one after both deletes";
    EXPECT_EQ(page->View()->List()->Items().size(), 1u);
}

// Deletes done whose list cannot be read after them leave the list all the same: a second Delete on a
// row the install no longer holds would only be refused. The sentence says they were deleted.
TEST_F(ZonesPageTest, DeletesDoneLeaveTheListWhenItCannotBeReadAgain) {
    // Both ways of deleting run against the same three rows, with a fresh page on each turn.
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "bulk" : "one");
        auto page = Listed({Miami(), Bare(), Named()});
        relay.Transport->Nothing("IZoneCommands", "DeleteAsync");
        // Set after Listed, so the first read succeeds and the reload after the delete is the one
        // that fails.
        relay.Transport->Fault("IZoneQueries", "ListAsync",
                               {.Code = "internal", .Message = "The store is locked."});
        if (bulk) {
            const std::vector<ViewItem> ticked = {Item(*page, 0), Item(*page, 1)};
            page->Bulk()->Confirm(ticked);
            ASSERT_TRUE(page->Bulk()->OpenDialog());
            for (const auto& button : page->Bulk()->OpenDialog()->Buttons())
                if (auto delete_ = std::dynamic_pointer_cast<Vantrel::Button>(button);
                    delete_ && delete_->Text() == "Delete")
                    delete_->Clicked.Raise();
            RunWork();
        } else {
            // The delete itself succeeded, so the failed reload must not come out of the task as
            // an exception. The page tells it in its rule note instead.
            EXPECT_NO_THROW(page->DeleteAsync(Item(*page, 0), nullptr).GetResult());
        }
        const auto& items = page->View()->List()->Items();
        // Three rows less the two ticked leave one; three less the single one leave two. The page
        // has to take them out itself, as no new listing arrived.
        ASSERT_EQ(items.size(), bulk ? 1u : 2u);
        for (const auto& item : items)
            EXPECT_NE(item->As<ZoneRow>().Zone.Id, "Z-MIA") << "the deleted zone is not listed";
        ASSERT_NE(page->View()->Frame()->RuleNote(), nullptr);
        // Compared by its beginning because more text may follow the sentence. The single delete
        // names the zone, the bulk one speaks of the selected rows.
        EXPECT_TRUE(page->View()->Frame()->RuleNote()->Text().starts_with(
            bulk ? "The selected rows were deleted; the list could not be read again"
                 : "Miami was deleted; the list could not be read again"))
            << page->View()->Frame()->RuleNote()->Text();
        Lists({Miami(), Bare(), Named()});
    }
}

// ---- the zone editor -------------------------------------------------------------------------------

// The zone editor's ports in one object: answers set up front, a check that can be held open, and
// every call recorded in order.
class FakeZonePorts final : public IZoneQueries, public IZoneCommands, public StubMapQueries {
public:
    // Dated reads are written with their arguments, such as "PickRowsAsync 2027-03-01". A test can
    // then compare both the order of the calls and the date they used. Pin reads are not written
    // here; they are counted through PinLoads.
    std::vector<std::string> Calls;
    // Returned for whichever zone and date is asked; a test sets it before the page loads, as the
    // load reads it.
    std::vector<std::string> Held;
    std::vector<ZonePickRow> Picks;
    std::vector<CityView> Cities;
    // Answered at once while HoldChecks is false, without regard to the codes that were sent.
    std::vector<CodeHolders> Others;
    // When set, the read returns a failed task. The call itself does not throw, so the page meets
    // the failure where it awaits, as with a real port.
    std::exception_ptr PickFailure;
    std::exception_ptr HoldingsFailure;
    // A Refusal in it plays a refused save, a Zone a stored one. It can be changed between two
    // saves of the same page.
    ZoneSaved Saved;
    std::vector<std::string> SentCodes;
    std::optional<Zone> SentZone;
    // When set, each check waits for its own answer here.
    bool HoldChecks = false;
    // Kept in call order and answered by the test in whatever order it likes. Appending to a deque
    // leaves references to earlier entries valid, so a held check is not disturbed by the next
    // one.
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<CodeHolders>>> Checks;
    // Each pin read waits for its answer here.
    std::deque<vt::TaskCompletionSource<MapPins>> PinLoads;

    vt::Task<ZoneListing> ListAsync(vt::CancellationToken) override { return Unused<ZoneListing>(); }
    vt::Task<vt::ReadOnlyList<std::string>> CodesOnAsync(std::string zoneId, vt::DateOnly date,
                                                         vt::CancellationToken) override {
        Calls.push_back("CodesOnAsync " + zoneId + " " + ZoneEditorPage::Date(date));
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(vt::ReadOnlyList<std::string>(Held));
    }
    vt::Task<vt::ReadOnlyList<CodeHolders>> OtherHoldersAsync(std::optional<std::string>,
                                                              vt::ReadOnlyList<std::string>, vt::DateOnly,
                                                              vt::CancellationToken) override {
        // Recorded before the wait, so a check counts as made even while its answer is held back.
        Calls.push_back("OtherHoldersAsync");
        if (!HoldChecks)
            return vt::Task<vt::ReadOnlyList<CodeHolders>>::FromResult(vt::ReadOnlyList<CodeHolders>(Others));
        Checks.emplace_back();
        return Checks.back().Task();
    }
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        Calls.push_back("TodayAsync");
        return vt::Task<vt::DateOnly>::FromResult(Today);
    }
    // Keeps what was sent and then returns the scripted result, so the sent zone and codes can be
    // read after a refused save too.
    vt::Task<ZoneSaved> SaveEditAsync(Zone zone, bool, vt::ReadOnlyList<std::string> codes, vt::DateOnly,
                                      std::string, vt::CancellationToken) override {
        Calls.push_back("SaveEditAsync");
        SentZone = zone;
        SentCodes.assign(codes.begin(), codes.end());
        return vt::Task<ZoneSaved>::FromResult(Saved);
    }
    vt::Task<std::optional<std::string>> DeleteAsync(std::string, vt::CancellationToken) override {
        return Unused<std::optional<std::string>>();
    }
    // Reached through FakeCities, which forwards to it. The picker's read thus lands in the same
    // record as the other calls, and its place among them can be checked.
    vt::Task<vt::ReadOnlyList<ZonePickRow>> PickRowsAsync(std::optional<std::string>, vt::DateOnly date,
                                                          vt::CancellationToken) {
        Calls.push_back("PickRowsAsync " + ZoneEditorPage::Date(date));
        if (PickFailure) return vt::Task<vt::ReadOnlyList<ZonePickRow>>::FromException(PickFailure);
        return vt::Task<vt::ReadOnlyList<ZonePickRow>>::FromResult(vt::ReadOnlyList<ZonePickRow>(Picks));
    }
    // Never answers by itself. A test completes the matching entry, which lets it look at the page
    // before, during and after the load.
    vt::Task<MapPins> PinsAsync(vt::CancellationToken) override {
        PinLoads.emplace_back();
        return PinLoads.back().Task();
    }
    // Adds the record and the possible failure, then leaves the answer to the stub, which serves
    // the holdings a test has set on it.
    vt::Task<Holdings> ZoneHoldingsAsync(vt::CancellationToken token) override {
        Calls.push_back("ZoneHoldingsAsync");
        if (HoldingsFailure) return vt::Task<Holdings>::FromException(HoldingsFailure);
        return StubMapQueries::ZoneHoldingsAsync(token);
    }
};

// The cities port over the same record of calls (its ListAsync answers another record than the zones').
class FakeCities final : public ICityQueries {
public:
    // Shares ownership of the ports, so the record and the rows outlive an editor that still holds
    // this object.
    explicit FakeCities(std::shared_ptr<FakeZonePorts> ports) : m_ports(std::move(ports)) {}
    vt::Task<CityListing> ListAsync(vt::CancellationToken) override {
        // Written with a prefix so that it cannot be mistaken for the zones' own ListAsync in the
        // record.
        m_ports->Calls.push_back("Cities.ListAsync");
        return vt::Task<CityListing>::FromResult(
            CityListing{.Rows = vt::ReadOnlyList<CityView>(m_ports->Cities)});
    }
    vt::Task<vt::ReadOnlyList<ZonePickRow>> PickRowsAsync(std::optional<std::string> zone, vt::DateOnly date,
                                                          vt::CancellationToken token) override {
        return m_ports->PickRowsAsync(std::move(zone), date, token);
    }

private:
    std::shared_ptr<FakeZonePorts> m_ports;
};

CityView City(std::string geoid, double latitude, double longitude, bool excluded = false) {
    return CityView{
        .City = ServiceAreaCity{.PlaceGeoid = std::move(geoid), .Latitude = latitude, .Longitude = longitude},
        .Excluded = excluded};
}

// Tests the real editor over the fake ports. One object serves as queries, commands and map, so
// calls from all of them fall into a single ordered record.
class ZoneEditorTest : public EditorTest<ZoneEditorPage> {
protected:
    ZoneEditorTest() : EditorTest("IZoneQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        // Both codes belong to one city and county. Doral already holds 33130, which gives the
        // picker a code that is free and one that is not.
        ports->Picks = {ZonePickRow{.State = "FL", .City = "Miami", .County = "Miami-Dade", .Code = "33101"},
                        ZonePickRow{.State = "FL",
                                    .City = "Miami",
                                    .County = "Miami-Dade",
                                    .Code = "33130",
                                    .OtherHolders = vt::ReadOnlyList<std::string>({"Doral"})}};
        // The third city is excluded and lies far away at 40, -70. If it were counted, the mean
        // latitude would be about 30.47 instead of 25.7, so the centre test would notice.
        ports->Cities = {City("1245000", 25.8, -80.2), City("1230000", 25.6, -80.4),
                         City("9999999", 40, -70, true)};
    }
    // Without the flags the cities or map port is null, which the editor must accept. The queries
    // and commands are given in each case.
    std::shared_ptr<ZoneEditorPage> Editor(std::optional<Zone> zone, bool withCities = true,
                                           bool withMap = true) {
        return Watched(ZoneEditorPage::Create(ports, std::move(zone),
                                              withCities ? std::make_shared<FakeCities>(ports) : nullptr,
                                              withMap ? ports : nullptr, ports, Contracts()));
    }
    static std::string HeaderText(ZoneEditorPage& page, const char* label) {
        auto text = page.Form()->Frame()->Header()->Component().Find<Vantrel::Label>(label);
        // A missing label reads as "(none)", so the comparison fails with a readable text instead
        // of dereferencing null.
        return text ? text->Text() : "(none)";
    }
    static std::string Hint(ZoneEditorPage& page) {
        auto hint = page.Form()->Frame()->Footer()->Component().Find<Vantrel::Label>("hintLabel");
        return hint ? hint->Text() : "(none)";
    }
    static std::vector<std::string> Tokens(ZoneEditorPage& page) { return page.Codes()->Tokens(); }
    // Acts as the map does on a click: the feature is selected first and the event raised after
    // it. Then it waits for the check that a toggled code starts, so callers see the settled
    // state.
    void Click(ZoneEditorPage& page, std::string id, std::string kind = "zcta") {
        page.Map()->SetSelectedFeature(Vantrel::Maps::MapFeatureRef{std::move(id), std::move(kind)});
        page.Map()->SelectionChanged.Raise(page.Map()->SelectedFeature());
        RunWork();
    }
    std::shared_ptr<FakeZonePorts> ports = std::make_shared<FakeZonePorts>();
};

TEST_F(ZoneEditorTest, OpeningAZoneReadsInOrderThenChecksAndShowsItsCodes) {
    ports->Held = {"33101"};
    auto page = Load(Editor(Miami().Zone));
    RunWork();
    // Guards the range below, which would run past the end with fewer calls. More than six are
    // allowed; only the first six are compared.
    ASSERT_GE(ports->Calls.size(), 6u);
    const std::vector<std::string> first(ports->Calls.begin(), ports->Calls.begin() + 6);
    // TodayAsync has to come first because its answer is the date of the two reads after it. The
    // check on other holders comes last, once the codes are known.
    EXPECT_EQ(first, (std::vector<std::string>{"TodayAsync", "CodesOnAsync Z-MIA 2027-03-01",
                                               "PickRowsAsync 2027-03-01", "ZoneHoldingsAsync",
                                               "Cities.ListAsync", "OtherHoldersAsync"}));
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{"33101"});
    // The token list and the picker show the same codes in two places, so the load has to fill
    // both.
    EXPECT_EQ(page->Picker()->Codes(), std::vector<std::string>{"33101"});
    EXPECT_EQ(page->Picker()->Zone(), "Miami");
    EXPECT_EQ(HeaderText(*page, "titleLabel"), "Z-MIA \u00B7 Miami");
    EXPECT_EQ(page->HeaderState(), "Active");
    // The centre is the mean of the cities that are not excluded.
    EXPECT_NEAR(page->Map()->Center().Latitude, 25.7, 1e-9);
    EXPECT_NEAR(page->Map()->Center().Longitude, -80.3, 1e-9);
}

TEST_F(ZoneEditorTest, ANewZoneIsADraftUntilItHasACodeAndTheFooterCarriesTheDate) {
    ports->Others = {CodeHolders{.Code = "33130",
                                 .Holders = vt::ReadOnlyList<Zone>({Zone{.Id = "Z-D", .Name = "Doral"}})}};
    auto page = Load(Editor(std::nullopt));
    EXPECT_EQ(HeaderText(*page, "titleLabel"), "New zone");
    EXPECT_EQ(page->HeaderState(), "Draft");
    page->Name()->SetText("Little Havana");
    page->ToggleCode("33130");
    RunWork();
    EXPECT_EQ(page->HeaderState(), "Active");
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{"33130"});
    // Asserted because the next line dereferences it. The hint puts the also-held sentence first,
    // then a space and the sentence with the saving date.
    ASSERT_TRUE(page->AlsoHeld());
    EXPECT_EQ(Hint(*page), *page->AlsoHeld() + " Saves the zone's postal codes from 2027-03-01");
}

TEST_F(ZoneEditorTest, OnlyTheLatestCheckSetsTheHeaderWhicheverFinishesLast) {
    auto page = Load(Editor(std::nullopt));
    // Finishes the check the load started before any are held, so that the entries in Checks
    // belong to the two toggles.
    RunWork();
    ports->HoldChecks = true;
    // The first toggle adds the code and the second removes it. Nothing is awaited between them,
    // so both checks are open together.
    page->ToggleCode("33101");
    page->ToggleCode("33101");
    ASSERT_GE(ports->Checks.size(), 2u);
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{});
    // The latest check (no codes) answers first; the earlier ones (one code) answer after it.
    ports->Checks.back().TrySetResult(vt::ReadOnlyList<CodeHolders>(std::vector<CodeHolders>{}));
    // Stops before the last entry, which has been answered already. Writing i + 1 keeps the bound
    // right even for an empty deque, where size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < ports->Checks.size(); ++i)
        ports->Checks[i].TrySetResult(vt::ReadOnlyList<CodeHolders>({CodeHolders{
            .Code = "33101", .Holders = vt::ReadOnlyList<Zone>({Zone{.Id = "Z-D", .Name = "Doral"}})}}));
    // Has to wait until all the held checks have their answers, since waiting for an open one
    // would never end.
    RunWork();
    EXPECT_EQ(page->HeaderState(), "Draft");
    EXPECT_FALSE(page->AlsoHeld()) << "the stale check's also-held sentence is not shown";
}

TEST_F(ZoneEditorTest, MapCellsToggleTheirCodeAndOtherFeaturesToggleNothing) {
    auto page = Load(Editor(std::nullopt));
    // The code is the part of the id before the "#", so this cell toggles 33101.
    Click(*page, "33101#2");
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{"33101"});
    EXPECT_FALSE(page->Map()->SelectedFeature()) << "the click does not stay selected";
    // The id has five digits like a postal code, but its kind is county. The kind decides, not the
    // look of the id.
    Click(*page, "12086", "county");
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{"33101"});
    // A code the picker has no row for goes straight into the token list, and out again.
    Click(*page, "90210");
    EXPECT_EQ(Tokens(*page), (std::vector<std::string>{"33101", "90210"}));
    // A different id for the same code takes out what the plain "90210" put in.
    Click(*page, "90210#1");
    EXPECT_EQ(Tokens(*page), std::vector<std::string>{"33101"});
}

TEST_F(ZoneEditorTest, WhatTheReadsMayLackAndWhatFailsTheLoad) {
    auto noCities = Load(Editor(std::nullopt, false));
    EXPECT_TRUE(noCities->Picker()->Rows().empty());
    EXPECT_NEAR(noCities->Map()->Center().Latitude, Vantrel::Maps::MapView().Center().Latitude, 1e-9)
        << "without cities the map keeps its first centre";

    // This one exception is tolerated: the picker stays empty and the load goes on. A relay that
    // cannot be reached, below, fails the load.
    ports->PickFailure =
        std::make_exception_ptr(PostalCodeDirectoryUnavailableException("The directory is closed."));
    auto noDirectory = Load(Editor(std::nullopt));
    EXPECT_TRUE(noDirectory->Picker()->Rows().empty());
    EXPECT_EQ(noDirectory->HeaderState(), "Draft") << "the load went on to its check";

    // The directory's failure is still set, but the load gets past it, so the exception expected
    // next comes from the holdings read.
    ports->HoldingsFailure =
        std::make_exception_ptr(Vantrel::Application::Relay::RelayUnreachableException(Unreachable()));
    auto failed = Editor(std::nullopt);
    EXPECT_ANY_THROW(failed->LoadAsync().GetResult());
    EXPECT_TRUE(Editor(std::nullopt, true, false)->Map() == nullptr) << "no map port, no map section";
}

TEST_F(ZoneEditorTest, TheFallbackIsLockedAndSavesNothing) {
    auto page = Load(Editor(Fallback().Zone));
    EXPECT_EQ(Hint(*page), std::string(ZoneEditorPage::FallbackLocked));
    EXPECT_TRUE(page->Picker()->IsReadOnly());
    EXPECT_FALSE(page->Name()->IsEnabled());
    // The click raises the map's event whatever the lock says, so the page has to refuse the code
    // itself.
    Click(*page, "33101");
    EXPECT_TRUE(Tokens(*page).empty());
    // Called directly, as the locked page must hold back the save by itself and not rely on a
    // disabled button.
    page->SaveAsync().GetResult();
    EXPECT_EQ(std::count(ports->Calls.begin(), ports->Calls.end(), "SaveEditAsync"), 0);
}

TEST_F(ZoneEditorTest, ARefusedSaveStaysAndAStoredOneClosesOnce) {
    auto page = Load(Editor(Miami().Zone));
    // Held is empty, so the zone opens without codes and this toggle adds its only one. That is
    // why exactly 33130 is sent.
    page->ToggleCode("33130");
    RunWork();
    ports->Saved = ZoneSaved{.Refusal = "Another zone is already called Miami."};
    page->SaveAsync().GetResult();
    EXPECT_EQ(page->Refusal(), "Another zone is already called Miami.");
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(ports->SentCodes, std::vector<std::string>{"33130"});
    EXPECT_EQ(ports->SentZone->Id, "Z-MIA");

    // The same page saves again after its refusal. One entry in closed shows that the refused
    // attempt did not close it and the stored one closed it once.
    ports->Saved = ZoneSaved{.Zone = Miami().Zone};
    page->SaveAsync().GetResult();
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(ZoneEditorTest, MissingPortsAreRefusedByName) {
    try {
        // Cities and map may be null, so the missing commands are what is refused here. The last
        // check gives the commands and leaves out the queries.
        ZoneEditorPage::Create(ports, std::nullopt, nullptr, nullptr, nullptr, Contracts());
        ADD_FAILURE() << "made without commands";
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_NE(std::string(error.what()).find("IZoneCommands"), std::string::npos);
    }
    EXPECT_THROW(ZoneEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, ports, Contracts()),
                 vt::ArgumentNullException);
}

// A square postal-code cell of 0.1 degrees whose south-west corner is at the point.
Vantrel::Application::GeometryFeature Cell(std::string code, double south, double west) {
    // GeoJSON writes longitude before latitude, the other way round from this helper's parameters.
    const auto corner = [](double latitude, double longitude) {
        return "[" + std::to_string(longitude) + "," + std::to_string(latitude) + "]";
    };
    // The ring runs south-west, south-east, north-east, north-west and back to its start, since a
    // GeoJSON ring must be closed. For 25.7, -80.3 it spans latitudes 25.7 to 25.8 and longitudes
    // -80.3 to -80.2.
    return {.Id = std::move(code),
            .GeometryJson = R"({"type":"Polygon","coordinates":[[)" + corner(south, west) + "," +
                            corner(south, west + 0.1) + "," + corner(south + 0.1, west + 0.1) + "," +
                            corner(south + 0.1, west) + "," + corner(south, west) + "]]}"};
}

TEST_F(ZoneEditorTest, Golden) {
    ports->Held = {"33101"};
    // This zone's cell, one Doral holds, and a free one, around the cities' centre.
    ports->Zctas = StubMapQueries::Geo(
        {Cell("33101", 25.7, -80.3), Cell("33130", 25.6, -80.3), Cell("33125", 25.7, -80.4)});
    // Only 33130 has a holder here. 33125 is in neither this map nor Held, which makes it the free
    // cell.
    ports->Holding = Holdings(Holdings::Map{
        {"33130", vt::ReadOnlyList<ZoneHolding>({ZoneHolding{.ZoneId = "Z-D", .ZoneName = "Doral"}})}});
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/zone-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/zone-editor-dark")}) {
        // Loaded anew for each theme, so the dark picture carries no state over from the light
        // one.
        auto page = Load(Editor(Miami().Zone));
        RunWork();
        auto surface = Drawn(page, 3, 1280, 1100, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// A still editor asks for no frames: the window sleeps until something changes.
TEST_F(ZoneEditorTest, AStillEditorAsksForNoFrames) {
    ports->Held = {"33101", "33130"};
    auto page = Load(Editor(Miami().Zone));
    RunWork();
    auto shown = Show(page, 20, 1280, 1100);
    // What the first frames asked for while the editor settled.
    (void)shown.Scene->TakeFrameRequest();
    // Asks after each of three frames, so a request that appears only one or two frames later is
    // caught as well.
    for (int frame = 0; frame < 3; ++frame) {
        shown.Render(1);
        EXPECT_EQ(std::nullopt, shown.Scene->TakeFrameRequest()) << frame;
    }
}

// ---- the blades' mini maps -------------------------------------------------------------------------

MapPins Pins() {
    // The port and the terminal share the id USMIA on purpose: the pin-id test needs two kinds
    // that would collide without a prefix.
    return MapPins{.Ports = vt::ReadOnlyList<PortPin>(
                       {PortPin{.Locode = "USMIA", .Name = "Miami", .Latitude = 25.77, .Longitude = -80.17}}),
                   .Terminals = vt::ReadOnlyList<TerminalPin>(
                       {TerminalPin{.Id = "USMIA", .Latitude = 25.76, .Longitude = -80.16}}),
                   .Cities = vt::ReadOnlyList<CityPin>({CityPin{
                       .PlaceGeoid = "1245000", .Latitude = 25.78, .Longitude = -80.2, .IsCdp = true}}),
                   .Notes = vt::ReadOnlyList<std::string>(std::vector<std::string>{})};
}

// Puts the mini maps on a real places page. The fake ports hold the pin reads open, and the tasks
// the maps hand over are gathered in work.
class BladeMiniMapsTest : public ListPageTest<PlacesPage, Place> {
protected:
    BladeMiniMapsTest() : ListPageTest("IPlaceQueries") {}
    std::shared_ptr<PlacesPage> Page(bool withQueries = true) override {
        return std::make_shared<PlacesPage>(
            withQueries ? std::make_shared<PlaceQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<PlaceCommandsRelayClient>(relay.Client), Contracts());
    }
    std::shared_ptr<PlacesPage> Attached(std::shared_ptr<IMapQueries> map) {
        // Only the first of the three has a port pin, so selecting it shows a map while the other
        // two show what happens without one.
        auto page =
            Loaded({Place{.Locode = "USMIA", .Name = "Miami"}, Place{.Locode = "USPEF", .Name = "Everglades"},
                    Place{.Locode = "USJAX", .Name = "Jacksonville"}});
        maps = BladeMiniMaps::Attach(
            std::move(map), page->View(), [this](vt::Task<> task) { work.push_back(std::move(task)); },
            nullptr);
        return page;
    }
    static void Select(PlacesPage& page, size_t i) { page.View()->List()->SetSelectedItem(Item(page, i)); }
    // Null stands for both a missing host and a host without a figure, so tests need not tell them
    // apart.
    static std::shared_ptr<Vantrel::UiElement> Figure(PlacesPage& page) {
        const auto& host = page.View()->Frame()->FigureHost();
        return host ? host->Figure() : nullptr;
    }
    std::shared_ptr<FakeZonePorts> ports = std::make_shared<FakeZonePorts>();
    std::shared_ptr<BladeMiniMaps> maps;
    std::vector<vt::Task<>> work;
};

TEST_F(BladeMiniMapsTest, QuickSelectionsStartOneLoadAndTheOpenBladeGetsItsMapWhenThePinsArrive) {
    auto page = Attached(ports);
    // The second and third selections happen while the first load is open and must join it. The
    // last one returns to row 0, the row that has a pin.
    for (size_t i : {0u, 1u, 0u})
        Select(*page, i);
    EXPECT_EQ(ports->PinLoads.size(), 1u);
    EXPECT_FALSE(Figure(*page)) << "no map before the pins";
    ports->PinLoads[0].TrySetResult(Pins());
    // The load is complete now, and waiting for the task lets the maps take in the pins. at()
    // throws if no task was handed over, so a missing one fails clearly.
    work.at(0).GetResult();
    auto map = std::dynamic_pointer_cast<Vantrel::Maps::MapView>(Figure(*page));
    ASSERT_TRUE(map) << "the open blade is rebound without being opened again";
    EXPECT_EQ(map->Bounds().Width(), BladeMiniMaps::Width);
    EXPECT_EQ(map->Zoom(), BladeMiniMaps::PortZoom);
    EXPECT_TRUE(map->IsReadOnly);
    std::vector<std::string> layers;
    for (const auto& layer : map->Layers)
        layers.push_back(layer->Id());
    EXPECT_EQ(layers, (std::vector<std::string>{"counties", "road_secondary", "road_primary", "neighbours"}));
    Select(*page, 2);
    EXPECT_FALSE(Figure(*page)) << "a port without a pin has no map";
}

TEST_F(BladeMiniMapsTest, AFailedLoadIsTriedAgainAtTheNextBladeAndStalePinsAreReadAgain) {
    auto page = Attached(ports);
    Select(*page, 0);
    ports->PinLoads[0].TrySetException(
        std::make_exception_ptr(std::runtime_error("The install did not answer.")));
    // Two things are required of a failure: it comes out of the tracked task, and the maps stop
    // counting as loading, which is what lets the next selection try again.
    EXPECT_ANY_THROW(work.at(0).GetResult()) << "the failure still reaches the tracker";
    EXPECT_FALSE(maps->IsLoading());
    Select(*page, 1);
    ASSERT_EQ(ports->PinLoads.size(), 2u) << "a failed load does not end the mini maps for the session";
    ports->PinLoads[1].TrySetResult(Pins());
    work.at(1).GetResult();
    // Row 1 started the second load but has no pin, so the test goes back to row 0 to see a map.
    Select(*page, 0);
    EXPECT_TRUE(Figure(*page));

    maps->MarkStale();
    Select(*page, 1);
    Select(*page, 0);
    // Two reads came before and one is shared by both selections after MarkStale. That read is
    // still open, so the map seen next is built from the earlier pins.
    EXPECT_EQ(ports->PinLoads.size(), 3u) << "stale pins are read again, once";
    EXPECT_TRUE(Figure(*page)) << "the old pins serve meanwhile";
    // Answered, so that the mini maps are not left waiting on it when the test ends.
    ports->PinLoads[2].TrySetResult(Pins());
}

TEST_F(BladeMiniMapsTest, RecordsWithoutAPositionOrAPortHaveNoMapAndPinIdsKeepTheirKind) {
    auto page = Attached(nullptr);
    Select(*page, 0);
    EXPECT_FALSE(Figure(*page));
    EXPECT_TRUE(ports->PinLoads.empty());

    auto loaded = std::make_shared<BladeMiniMaps>(ports);
    auto load = loaded->LoadAsync();
    // Answered before GetResult, which would otherwise wait on the open read forever.
    ports->PinLoads.back().TrySetResult(Pins());
    load.GetResult();
    TerminalRow terminal;
    // Both coordinates are needed; with just one set, the record has no position and gets no map.
    terminal.Terminal.Latitude = 25.7;
    EXPECT_FALSE(loaded->For(Vantrel::MakeViewItem(terminal))) << "a latitude without a longitude";
    terminal.Terminal.Longitude = -80.1;
    auto map =
        std::dynamic_pointer_cast<Vantrel::Maps::MapView>(loaded->For(Vantrel::MakeViewItem(terminal)));
    // The row has no id that could match a pin, so the map's place comes from the row's own
    // coordinates.
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Zoom(), BladeMiniMaps::TerminalZoom);
    std::vector<std::string> ids;
    for (const auto& pin : loaded->Neighbours())
        ids.push_back(pin->Id());
    // Ports, then terminals, then cities. The kind in front keeps the two USMIA pins apart.
    EXPECT_EQ(ids, (std::vector<std::string>{"port:USMIA", "terminal:USMIA", "city:1245000"}));
    // Index 2 is the city, whose pin has IsCdp set; that is what gives it the hollow dot.
    EXPECT_EQ(std::dynamic_pointer_cast<const Vantrel::Maps::PointFeature>(loaded->Neighbours()[2])->Shape,
              Vantrel::Maps::MapPinShape::HollowDot);
}

TEST_F(BladeMiniMapsTest, TheModulesListsReadThePinsAgainAfterTheyReload) {
    relay.Transport->Value("IPlaceQueries", "ListAsync",
                           ListJson(std::vector<Place>{Place{.Locode = "USMIA"}}));
    auto useCases = Bundle();
    useCases->Places = std::make_shared<PlaceQueriesRelayClient>(relay.Client);
    useCases->Map = ports;
    ZiverurHostedModule module(nullptr, useCases, nullptr, nullptr);
    ASSERT_EQ(module.App().MiniMaps.size(), 3u);
    auto places = std::dynamic_pointer_cast<PlacesPage>(module.App().Pages.at("Ports"));
    ASSERT_TRUE(places);
    places->RequeryAsync().GetResult();
    Select(*places, 0);
    ASSERT_EQ(ports->PinLoads.size(), 1u);
    ports->PinLoads[0].TrySetResult(Pins());
    // The module tracks its tasks in its own Work and not in the fixture's vector, so the test
    // waits there for the pins to be taken in.
    module.App().Work->WhenIdleAsync().GetResult();
    EXPECT_TRUE(Figure(*places));

    // A save or a catalogue commit reloads the list: the open blade's map reads the pins again.
    places->RequeryAsync().GetResult();
    // No row was selected again: the reload alone started the second read.
    EXPECT_EQ(ports->PinLoads.size(), 2u);
    // Must come before the wait below, as the module does not become idle while a pin read is
    // open.
    ports->PinLoads[1].TrySetResult(Pins());
    module.App().Work->WhenIdleAsync().GetResult();
}

TEST_F(BladeMiniMapsTest, GoldenBladeWithItsMiniMap) {
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/places-blade-minimap"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/places-blade-minimap-dark")}) {
        // Both are emptied so that the second theme starts without the first one's finished load.
        // Attached makes new mini maps, which read the pins again for themselves.
        ports->PinLoads.clear();
        work.clear();
        auto page = Attached(ports);
        Select(*page, 0);
        ports->PinLoads.back().TrySetResult(Pins());
        work.back().GetResult();
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests

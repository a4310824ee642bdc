/*
 * Tests the drivers list page and the records adapter that turns a driver row into text. The
 * adapter tests call it directly with rows built by hand. The page tests script replies on a fake
 * relay transport, load the page, raise frame events as a user would, and then read back the
 * recorded relay calls, editor requests and view state. Work the page starts arrives as tasks
 * through its Working event, so a test has to call Finish before it checks what a toggle or delete
 * did.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Presentation/DriversPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::InfoBarSeverity;
using Vantrel::ViewItem;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewPair;
using Vantrel::Markup::MainViewSection;
using Vantrel::Ziverur::Presentation::DriversPage;

// Builds a payroll driver with an organisation, no trips and no contact; tests then change just
// the fields they are about. The default of 185 minutes shows as "3h 05m left", which several
// expectations below spell out.
DriverRow MakeDriver(std::string id, std::string first, std::string last, int32_t minutesLeft = 185) {
    DriverRow row;
    row.Driver.OrganizationId = std::move(id);
    row.Driver.First = std::move(first);
    row.Driver.Last = std::move(last);
    row.Driver.Cdl = "CA-D1234567";
    row.Driver.Endorsements = "H \u00B7 N";
    row.Driver.TripsPerDay = 3;
    row.Domicile = "Long Beach";
    row.MinutesLeft = minutesLeft;
    // Reads from row.Driver and not from the parameters, because id, first and last have been
    // moved from by this point.
    row.Organization = OrganizationSummary{.Id = row.Driver.OrganizationId,
                                           .Name = row.Driver.First + " " + row.Driver.Last,
                                           .Roles = vt::ReadOnlyList<OrganizationRole>::Empty()};
    row.Trips = vt::ReadOnlyList<Trip>::Empty();
    return row;
}

Trip OnTrip(std::string order, int32_t seq, std::optional<vt::DateOnly> date = std::nullopt) {
    Trip trip;
    // Ref has to be built before the next line moves order away. OnTrip("WO-1001", 2) gives Ref
    // "WO-1001-2".
    trip.Ref = order + "-" + std::to_string(seq);
    trip.OrderRef = std::move(order);
    trip.Seq = seq;
    trip.Date = date;
    trip.Start = vt::TimeOnly(8, 0);
    trip.End = vt::TimeOnly(10, 30);
    return trip;
}

// Fixture that records what the page emits: started tasks go to work and editor requests go to
// requests. Both handlers capture this, so a page must not raise these events after the fixture is
// gone.
class DriversPageTest : public ListPageTest<DriversPage, DriverRow> {
protected:
    DriversPageTest() : ListPageTest("IDriverQueries") {}
    std::shared_ptr<DriversPage> Page(bool withQueries = true) override { return Page(withQueries, true); }
    // Either port can be left out by passing null, which is how the tests reach the page's
    // behaviour without queries or without commands. The one-argument override keeps commands
    // present, so Page(false) lacks only the queries.
    std::shared_ptr<DriversPage> Page(bool withQueries, bool withCommands) {
        auto page = std::make_shared<DriversPage>(
            withQueries ? std::make_shared<DriverQueriesRelayClient>(relay.Client) : nullptr,
            withCommands ? std::make_shared<DriverCommandsRelayClient>(relay.Client) : nullptr, Contracts());
        // Without a handler here the page starts no delete or toggle at all; the delete test
        // relies on that with a page of its own.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    static ViewItem Row(DriverRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    void Select(DriversPage& page, size_t i) { page.View()->List()->SetSelectedItem(Item(page, i)); }
    void Act(DriversPage& page, const std::string& action) { page.View()->Frame()->ActionInvoked.Raise(action); }
    // Waits for each collected task, then empties the list so that a second Finish in the same
    // test handles only newer work.
    void Finish() {
        for (auto& task : work)
            task.GetResult();
        work.clear();
    }

    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    // Must stay declared before records, since members are initialised in declaration order and
    // the reference binds to the object this pointer owns.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = DriversPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(DriversPageTest, CellsReadTheDriverAndItsOrganisation) {
    auto jane = MakeDriver("ORG-J", "Jane", "Ortiz");
    jane.Driver.Insurer = "Progressive";
    jane.Driver.InsuranceExpiry = vt::DateOnly(2027, 1, 31);
    jane.Organization->TaxId = "94-1234567";
    jane.Contact = ContactSummary{.Id = "C-1", .Name = "Ana Ruiz", .Phone = "+1 562 555 0100"};
    // Covers the opposite choices to jane: a trading name, subcontracted, no trip cap, off today,
    // inactive, and a contact without a phone. The minutes left stay at 185, so the expected "off
    // today" shows that being off wins over the hours.
    auto traded = MakeDriver("ORG-T", "Tom", "Reyes");
    traded.Driver.TradingName = "Reyes Haulage";
    traded.Driver.Subcontracted = true;
    traded.Driver.TripsPerDay.reset();
    traded.OffToday = true;
    traded.Organization->Status = OrganizationStatus::Inactive;
    traded.Contact = ContactSummary{.Id = "C-2", .Name = "Desk"};
    // The trading name sits on the organisation only. The name cell takes the driver's trading
    // name first, then the organisation's, then the initial with the last name, as in "J. Ortiz".
    auto orgTraded = MakeDriver("ORG-O", "Oli", "Park");
    orgTraded.Organization->TradingName = "Park Bros";
    // With no last name the name cell shows the whole first name, "Uma", and not an initial. Zero
    // minutes still print as "0h 00m left", while empty text and a missing organisation print as a
    // dash.
    auto unknown = MakeDriver("ORG-U", "Uma", "");
    unknown.Organization.reset();
    unknown.Driver.Cdl.clear();
    unknown.Domicile.clear();
    unknown.MinutesLeft = 0;
    // Holds pointers to the rows above, so those locals must outlive the table. Row(*c.row) copies
    // the driver for each check.
    struct Case { const DriverRow* row; const char* key; const char* text; };
    const Case cases[] = {
        {&jane, "name", "J. Ortiz"}, {&jane, "first", "Jane"}, {&jane, "registered", "Jane Ortiz"},
        {&jane, "recordName", "Jane Ortiz"}, {&jane, "cdl", "CA-D1234567"}, {&jane, "twic", "\u2014"},
        {&jane, "endorse", "H \u00B7 N"}, {&jane, "domicile", "Long Beach"}, {&jane, "cap", "3"},
        {&jane, "hours", "3h 05m left"}, {&jane, "insurer", "Progressive, expires 31 Jan 2027"},
        {&jane, "insurance", "Progressive, expires 31 Jan 2027"}, {&jane, "insuranceExpiry", "31 Jan 2027"},
        {&jane, "subCell", "Payroll"}, {&jane, "status", "Active"}, {&jane, "tax", "94-1234567"},
        {&jane, "contactId", "Ana Ruiz \u00B7 +1 562 555 0100"}, {&jane, "offDutyOn", "\u2014"},
        {&traded, "name", "Reyes Haulage"}, {&traded, "cap", "\u2014"}, {&traded, "hours", "off today"},
        {&traded, "insurance", "\u2014"}, {&traded, "insuranceExpiry", "\u2014"},
        {&traded, "subCell", "Subcontractor \u00B7 Vendor"}, {&traded, "status", "Inactive"}, {&traded, "tax", "\u2014"},
        {&traded, "contactId", "Desk"}, {&traded, "offDutyOn", "today"},
        {&orgTraded, "name", "Park Bros"},
        {&unknown, "name", "Uma"}, {&unknown, "registered", "Uma"}, {&unknown, "last", "\u2014"},
        {&unknown, "cdl", "\u2014"}, {&unknown, "domicile", "\u2014"}, {&unknown, "hours", "0h 00m left"},
        {&unknown, "status", "\u2014"}, {&unknown, "tax", "\u2014"}, {&unknown, "contactId", "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Row(*c.row), c.key), c.text) << c.row->Driver.OrganizationId << " " << c.key;
    // Caught by hand and not with EXPECT_THROW, because the parameter name and message are checked
    // too. ADD_FAILURE is reached only when nothing was thrown.
    try {
        records.Cell(Row(jane), "eta");
        ADD_FAILURE() << "an unknown key is refused";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a key in drivers.view.json."), std::string::npos);
    }
    try {
        records.Cell(nullptr, "name");
        ADD_FAILURE() << "a null row is refused";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "r");
    }
    // Status differs from the "status" cell here: without an organisation it returns an empty
    // string, where the cell shows a dash.
    EXPECT_EQ(records.Status(Row(unknown)), "");
    // Lower-case search text finds mixed-case data. The hits cover the trading name, first and
    // last name together, and a middle part of the licence: "d1234" lies inside "CA-D1234567".
    EXPECT_TRUE(records.Matches(Row(traded), "haulage"));
    EXPECT_TRUE(records.Matches(Row(traded), "tom reyes"));
    EXPECT_TRUE(records.Matches(Row(jane), "d1234"));
    EXPECT_FALSE(records.Matches(Row(jane), "reyes"));
}

TEST_F(DriversPageTest, PairsSummarySectionsAndFiguresReadTheRow) {
    auto jane = MakeDriver("ORG-J", "Jane", "Ortiz");
    jane.Organization->Roles = vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Customer, OrganizationRole::Vendor});
    jane.Organization->Address = OrganizationAddress{.City = "Long Beach", .PostalCode = "90802"};
    jane.Trips = vt::ReadOnlyList<Trip>({OnTrip("WO-1001", 2, vt::DateOnly(2026, 3, 9)), OnTrip("WO-1002", 1)});
    auto sub = MakeDriver("ORG-S", "Sam", "Lee");
    sub.Driver.Subcontracted = true;
    sub.Driver.TradingName = "Lee Moves";
    sub.Organization->Address =
        OrganizationAddress{.Line1 = "12 Pier Rd", .Line2 = "  ", .City = "Wilmington", .State = "CA", .Country = "US"};
    sub.Domicile.clear();
    sub.Driver.Endorsements.clear();
    // Has no organisation at all, so roles and address must cope with its absence, yet the row
    // still counts as payroll in the derived figures.
    auto none = MakeDriver("ORG-N", "Nia", "Cole");
    none.Organization.reset();

    // Every pair carries the literal "lit", so that text comes back only when neither the label
    // nor the key supplied an answer.
    auto pair = [&](const DriverRow& row, std::string label, std::optional<std::string> key = std::nullopt) {
        return records.Pair(Row(row), MainViewPair{.Label = std::move(label), .Key = std::move(key), .Literal = "lit"});
    };
    EXPECT_EQ(pair(jane, "Trading name", "cdl"), "\u2014") << "the trading name answers before the key";
    EXPECT_EQ(pair(sub, "Trading name"), "Lee Moves");
    // An unrecognised label with a key falls through to the cell of that key.
    EXPECT_EQ(pair(jane, "Anything", "cdl"), "CA-D1234567");
    EXPECT_EQ(pair(jane, "Roles"), "Customer \u00B7 Vendor");
    EXPECT_EQ(pair(sub, "Roles"), "\u2014");
    EXPECT_EQ(pair(none, "Roles"), "\u2014");
    EXPECT_EQ(pair(jane, "Full name"), "Jane Ortiz");
    EXPECT_EQ(pair(sub, "Subcontracted"), "Yes");
    EXPECT_EQ(pair(jane, "Subcontracted"), "No");
    EXPECT_EQ(pair(jane, "Vendor role"), "On the base contract");
    EXPECT_EQ(pair(sub, "Vendor role"), "Not added");
    EXPECT_EQ(pair(jane, "Something else"), "lit");

    EXPECT_EQ(records.Summary(Row(jane)), "On payroll. Long Beach \u00B7 H \u00B7 N \u00B7 3h 05m left.");
    // An empty domicile and empty endorsements each become a dash, so the sentence keeps its three
    // parts in place.
    EXPECT_EQ(records.Summary(Row(sub)),
              "Subcontractor \u2014 a vendor you hire to do your moves. \u2014 \u00B7 \u2014 \u00B7 3h 05m left.");

    const MainViewSection trips{.Label = "Trips", .Kind = "rows"};
    const MainViewSection address{.Label = "Address", .Kind = "stanzas"};
    // A trip without a date drops the day and shows only its times, as the second row does.
    EXPECT_EQ(records.SectionRows(Row(jane), trips),
              (std::vector<std::vector<std::string>>{{"WO-1001 \u00B7 Trip 2", "Pending", "9 Mar 08:00\u201310:30"},
                                                     {"WO-1002 \u00B7 Trip 1", "Pending", "08:00\u201310:30"}}));
    // Each section answers through one method only: trips give rows and no lines, the address
    // gives lines and no rows.
    EXPECT_TRUE(records.SectionRows(Row(jane), address).empty());
    EXPECT_EQ(records.SectionLines(Row(jane), address), (std::vector<std::string>{"Long Beach 90802"}));
    // The second address line holds two spaces and is dropped as blank. City and state are joined
    // by a comma, while a city with just a postal code is joined by a space.
    EXPECT_EQ(records.SectionLines(Row(sub), address), (std::vector<std::string>{"12 Pier Rd", "Wilmington, CA", "US"}));
    EXPECT_TRUE(records.SectionLines(Row(none), address).empty());
    EXPECT_TRUE(records.SectionLines(Row(jane), trips).empty());

    const std::vector<ViewItem> rows = {Row(jane), Row(sub), Row(none)};
    EXPECT_EQ(records.Derived("subcontracted", rows), "1");
    // Two of the three rows are not subcontracted: jane and the driver without an organisation.
    EXPECT_EQ(records.Derived("payroll", rows), "2");
    EXPECT_EQ(records.Derived("other", rows), "\u2014");
}

TEST_F(DriversPageTest, TheVendorActionOpensAPayrollDriverAsSubcontractorAndRefusesASubcontractor) {
    auto payroll = MakeDriver("ORG-P", "Pat", "Gray");
    auto sub = MakeDriver("ORG-S", "Sam", "Lee");
    sub.Driver.Subcontracted = true;
    // Copied from sub after it was marked as a subcontractor, so only the id and the insurance
    // differ. That lets the lapse alone explain the different refusal.
    auto lapsed = sub;
    lapsed.Driver.OrganizationId = "ORG-L";
    lapsed.InsuranceLapsed = true;
    lapsed.Driver.InsuranceExpiry = vt::DateOnly(2026, 2, 28);
    auto page = Loaded({payroll, sub, lapsed});
    const auto& vendor = Action(*page, "action-1");
    EXPECT_EQ(records.ActionLabel(Item(*page, 0), vendor), "Enable as subcontractor");
    EXPECT_EQ(records.ActionLabel(Item(*page, 1), vendor), "Open vendor account");
    EXPECT_EQ(records.Refusal(Item(*page, 0), vendor), std::nullopt);
    EXPECT_EQ(records.Refusal(Item(*page, 1), vendor), DriversPage::NotLinked);
    EXPECT_EQ(records.Refusal(Item(*page, 2), vendor),
              "The insurance lapsed on 28 Feb 2026; renew it before the vendor account is opened.");
    // A copy, so replacing its refusal texts leaves the page's own action as it was.
    auto unknownToken = vendor;
    unknownToken.Refusals = vt::ReadOnlyList<Vantrel::Markup::MainViewRefusal>({{"lapsed", "{insuranceExpiry} and {other}"}});
    // Only the known token is filled in, here with 28 Feb 2026; an unknown one stays in the text
    // as written.
    EXPECT_EQ(records.Refusal(Item(*page, 2), unknownToken), "28 Feb 2026 and {other}");
    unknownToken.Refusals = vt::ReadOnlyList<Vantrel::Markup::MainViewRefusal>({{"lapsed", ""}});
    // An empty refusal text falls back to NotLinked, so the action is still refused with a reason.
    EXPECT_EQ(records.Refusal(Item(*page, 2), unknownToken), DriversPage::NotLinked);

    Select(*page, 1);
    Act(*page, "action-1");
    EXPECT_TRUE(requests.empty()) << "a subcontractor is not opened";
    Select(*page, 0);
    Act(*page, "action-1");
    Act(*page, "edit");
    page->View()->Frame()->PrimaryInvoked.Raise();
    // Stops the test if the count is wrong, since the lines below index into the vector. The order
    // is vendor action, edit, create.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Noun, "driver");
    EXPECT_TRUE(requests[0].Subcontractor);
    EXPECT_EQ(requests[0].Record->As<DriverRow>().Driver.OrganizationId, "ORG-P");
    EXPECT_FALSE(requests[1].Subcontractor);
    EXPECT_TRUE(requests[1].Record);
    EXPECT_FALSE(requests[2].Record) << "the create button asks for a new driver";
    EXPECT_FALSE(requests[2].Subcontractor);
}

TEST_F(DriversPageTest, OffTodayTogglesThroughTheInstallAndReloads) {
    auto off = MakeDriver("ORG-O", "Oli", "Park");
    off.OffToday = true;
    auto page = Loaded({off});
    const auto& duty = Action(*page, "action-2");
    EXPECT_EQ(records.ActionLabel(Item(*page, 0), duty), "Back on duty");
    EXPECT_EQ(records.Cell(Item(*page, 0), "offDutyOn"), "today");

    auto back = off;
    back.OffToday = false;
    // Both replies are scripted before the action is raised, because the toggle is followed by a
    // reload that reads the list again. The toggle reply holds just the Driver part; OffToday
    // belongs to the row, which comes from the list.
    Answer({back});
    relay.Transport->Value("IDriverCommands", "ToggleOffTodayAsync", Write(back.Driver));
    Select(*page, 0);
    Act(*page, "action-2");
    Finish();
    ASSERT_EQ(CallsTo("ToggleOffTodayAsync").size(), 1u);
    EXPECT_EQ(CallsTo("ToggleOffTodayAsync")[0].ArgsJson, R"({"organizationId":"ORG-O"})");
    // One call from the first load and one from the reload after the toggle.
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_EQ(records.Cell(Item(*page, 0), "offDutyOn"), "\u2014");
    EXPECT_EQ(records.ActionLabel(Item(*page, 0), duty), "Off today");

    auto noCommands = Page(true, false);
    noCommands->ToggleOffTodayAsync(Row(off)).GetResult();
    EXPECT_EQ(CallsTo("ToggleOffTodayAsync").size(), 1u) << "without a commands port nothing is toggled";
    // The null check comes before the check for a commands port, and it throws from the call
    // itself, so no GetResult is needed to see it.
    EXPECT_THROW(noCommands->ToggleOffTodayAsync(nullptr), vt::ArgumentNullException);
}

TEST_F(DriversPageTest, DeleteGoesWithoutADialogAndARefusalLeavesTheList) {
    auto busy = MakeDriver("ORG-B", "Bo", "Kim");
    busy.Trips = vt::ReadOnlyList<Trip>({OnTrip("WO-1", 1), OnTrip("WO-2", 1)});
    auto free = MakeDriver("ORG-F", "Fay", "Lund");
    auto page = Loaded({busy, free});
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "delete")),
              "2 trips name this driver. A driver on a trip cannot be deleted.");
    // Trips on the row rule out a bulk delete; the driver with none can be included.
    EXPECT_FALSE(records.CanBulk(Item(*page, 0), "delete"));
    EXPECT_TRUE(records.CanBulk(Item(*page, 1), "delete"));

    // The reply to a delete is the refusal text as a JSON string, or null once the driver is
    // deleted. The page sends the call even for a row whose records already give a refusal, and
    // then shows the reply in the rule note.
    relay.Transport->Value("IDriverCommands", "DeleteAsync", R"("2 trips name this driver. A driver on a trip cannot be deleted.")");
    Select(*page, 0);
    Act(*page, "delete");
    EXPECT_FALSE(page->OpenDialog()) << "no confirmation";
    Finish();
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"organizationId":"ORG-B"})");
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "2 trips name this driver. A driver on a trip cannot be deleted.");
    EXPECT_EQ(page->DeleteRefusal(), "2 trips name this driver. A driver on a trip cannot be deleted.");
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u) << "a refused delete does not reload";

    relay.Transport->Value("IDriverCommands", "DeleteAsync", "null");
    Answer({busy});
    Select(*page, 1);
    Act(*page, "delete");
    Finish();
    // A delete that goes through also clears the refusal left by the previous one.
    EXPECT_EQ(page->DeleteRefusal(), std::nullopt);
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_EQ(page->View()->List()->Items().size(), 1u);

    // Without a handler for Working nothing is started.
    auto quiet =
        std::make_shared<DriversPage>(std::make_shared<DriverQueriesRelayClient>(relay.Client),
                                      std::make_shared<DriverCommandsRelayClient>(relay.Client), Contracts());
    quiet->RequeryAsync().GetResult();
    quiet->View()->List()->SetSelectedItem(quiet->View()->List()->Items()[0]);
    quiet->View()->Frame()->ActionInvoked.Raise("delete");
    quiet->View()->Frame()->ActionInvoked.Raise("action-2");
    // Both calls come from the first page; the page without a handler added none.
    EXPECT_EQ(CallsTo("DeleteAsync").size(), 2u);
    EXPECT_TRUE(CallsTo("ToggleOffTodayAsync").empty());
}

TEST_F(DriversPageTest, AHeldNoticeEmptiesTheListAndBlocksEditorsAndCreate) {
    auto page = Loaded({MakeDriver("ORG-J", "Jane", "Ortiz")});
    EXPECT_TRUE(PrimaryEnabled(*page));
    auto bar = page->View()->Frame()->NoticeBar();
    ASSERT_TRUE(bar);

    // A failed list read puts the page on hold: the rows go, the notice shows the reason, and
    // creating or editing is blocked until a read succeeds.
    relay.Transport->Fault("IDriverQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_TRUE(page->View()->List()->Items().empty());
    EXPECT_EQ(Empty(*page), DriversPage::AccountingMissing);
    EXPECT_EQ(bar->Title(), "Accounting not composed");
    EXPECT_EQ(bar->Message(), DriversPage::AccountingMissing);
    EXPECT_EQ(bar->Severity(), InfoBarSeverity::Warning);
    EXPECT_FALSE(PrimaryEnabled(*page));
    page->View()->Frame()->PrimaryInvoked.Raise();
    // Passes a row directly because the list is now empty and nothing could be selected.
    page->RequestEditor(Row(MakeDriver("ORG-J", "Jane", "Ortiz")), false, std::nullopt);
    EXPECT_TRUE(requests.empty());

    relay.Transport->Fault("IDriverQueries", "ListAsync", Unreachable("The install did not answer in time."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
    EXPECT_EQ(bar->Message(), "The install did not answer in time.");

    // A successful but empty read is not a hold: the text changes to NoneYet and the create button
    // comes back.
    Answer({});
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), DriversPage::NoneYet);
    EXPECT_TRUE(PrimaryEnabled(*page));

    auto none = Page(false);
    none->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*none), DriversPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*none));
    none->RequestEditor(nullptr, false, std::nullopt);
    // This page does have a commands port, so the absence of a delete call is due to the missing
    // queries.
    none->DeleteAsync(Row(MakeDriver("ORG-J", "Jane", "Ortiz")), nullptr).GetResult();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(CallsTo("DeleteAsync").size(), 0u);
}

TEST_F(DriversPageTest, Golden) {
    const char* firsts[] = {"Jane", "Tom", "Ana", "Luis", "Mei", "Omar", "Rosa", "Kurt"};
    const char* lasts[] = {"Ortiz", "Reyes", "Silva", "Moreno", "Chen", "Haddad", "Diaz", "Berg"};
    const char* homes[] = {"Long Beach", "Carson", "Wilmington", "San Pedro"};
    std::vector<DriverRow> rows;
    for (int i = 0; i < 22; ++i) {
        // The remainder is taken before 60 is added, so minutes run from 60 to 652: row 16 gives
        // 592 + 60, row 17 gives 629 % 600 + 60 = 89. Stepping last names by three pairs them
        // differently from first names, for example "Tom Moreno" in row 1; the pairs repeat after
        // eight rows.
        auto row = MakeDriver("ORG-" + std::to_string(100 + i), firsts[i % 8], lasts[(i * 3) % 8], 60 + 37 * i % 600);
        row.Domicile = homes[i % 4];
        row.Driver.Cdl = "CA-D" + std::to_string(4000000 + 7919 * i);
        // The differing steps mix the states: rows 0, 3, 6 and so on are subcontracted, while rows
        // 2, 7, 12 and 17 are off today. Changing any of these formulas changes the picture that
        // is compared.
        row.Driver.Subcontracted = i % 3 == 0;
        row.OffToday = i % 5 == 2;
        if (i % 4 == 1) row.Driver.TradingName = std::string(lasts[i % 8]) + " Haulage";
        // The comma keeps both assignments under the one condition, so insurer and expiry are set
        // together or not at all. Day 15 exists in every month, so each date is valid.
        if (i % 2 == 0) row.Driver.Insurer = "Progressive", row.Driver.InsuranceExpiry = vt::DateOnly(2027, 1 + i % 12, 15);
        rows.push_back(row);
    }
    // Row 0 gets trips and an address because it is the row selected before rendering.
    rows[0].Trips = vt::ReadOnlyList<Trip>({OnTrip("WO-1001", 1, vt::DateOnly(2026, 3, 9)), OnTrip("WO-1002", 2)});
    rows[0].Organization->Address = OrganizationAddress{.Line1 = "12 Pier Rd", .City = "Long Beach", .State = "CA",
                                                        .PostalCode = "90802", .Country = "US"};
    auto page = Loaded(rows);
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    // The root, the page and the surface share the size 1280 by 820, so the page fills the image
    // exactly. Change them together.
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    Select(*page, 0);
    // Three frames of a sixtieth of a second are drawn on one surface, and the comparison uses
    // what it holds after the last.
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/drivers-list"));
}

} // namespace
} // namespace ziverur_tests

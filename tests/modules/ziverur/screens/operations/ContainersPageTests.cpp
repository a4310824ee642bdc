/*
 * Drives the containers list page and its record adapter over a relay transport that plays back
 * scripted answers and records calls. MakeContainer builds the rows, the fixture collects what the
 * page raises into vectors, and the tests load rows, raise frame events or query the adapter, then
 * compare widgets, adapter results and recorded calls. The adapter is made apart from the page, so
 * cells, tones, refusals and figures can be checked on a bare row. An answer or fault has to be
 * scripted before the reload or delete that consumes it. Two tests also draw the page, one
 * counting coloured pixels and one comparing a whole image.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Presentation/ContainersPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <algorithm>
#include <cstdlib>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::InfoBarSeverity;
using Vantrel::ViewItem;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewPair;
using Vantrel::Markup::MainViewSection;
using Vantrel::Ziverur::Presentation::ContainersPage;

// Builds a row whose ids and resolved records agree (ORG-L, ORG-1, T-400), so a test can remove
// one side and see what the page falls back to. Status is left at its default, which the cell test
// expects to read "Available".
ContainerRow MakeContainer(std::string num, std::optional<int32_t> lfdDays = std::nullopt, std::string perDiem = "0") {
    ContainerRow row;
    row.Container.Num = std::move(num);
    row.Container.Size = "40HC";
    row.Container.SteamshipLineOrganizationId = "ORG-L";
    row.Container.CustomerOrganizationId = "ORG-1";
    row.Container.Mbl = "MAEU-889120";
    row.Container.TerminalId = "T-400";
    // Parsed with the invariant culture so that "25.5" means the same amount whatever the
    // machine's regional settings are.
    row.Container.PerDiem = vt::Decimal::Parse(perDiem, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    row.Line = OrganizationSummary{.Id = "ORG-L", .Name = "Maersk A/S", .TradingName = "Maersk"};
    row.Customer = OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"};
    row.Terminal = Terminal{.Id = "T-400", .Name = "Pier 400"};
    row.LfdDays = lfdDays;
    // The date and the day count have to tell the same story: day 0 is 10 March 2026, so -2 gives
    // 8 March and 3 gives 13 March. Without a count both stay unset.
    if (lfdDays) row.Container.LastFreeDay = vt::DateOnly(2026, 3, 10).AddDays(*lfdDays);
    return row;
}

// Without a lane the order's section row shows the bare reference, with no separator after it.
Order OnOrder(std::string ref, std::optional<std::string> lane = std::nullopt) {
    Order order;
    order.Ref = std::move(ref);
    order.LaneCode = std::move(lane);
    return order;
}

class ContainersPageTest : public ListPageTest<ContainersPage, ContainerRow> {
protected:
    ContainersPageTest() : ListPageTest("IContainerQueries") {}
    // Passing false drops the queries port but keeps the commands client, so a test can tell that
    // a missing queries port alone stops the page from sending. The handlers capture the fixture
    // and write into its vectors.
    std::shared_ptr<ContainersPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<ContainersPage>(
            withQueries ? std::make_shared<ContainerQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<ContainerCommandsRelayClient>(relay.Client), Contracts());
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->AppointmentRequested.Add([this](const std::string& num) { appointments.push_back(num); });
        return page;
    }
    // Takes its row by value, so a later change to the local row does not reach an item boxed
    // earlier; box the row again after changing it.
    static ViewItem Box(ContainerRow row) { return Vantrel::MakeViewItem(std::move(row)); }

    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    std::vector<std::string> appointments;
    // Has to stay declared before the reference below, because members are initialised in
    // declaration order and the reference is bound to what this pointer owns.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = ContainersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(ContainersPageTest, WithoutAQueriesPortNothingIsCalledNothingOpensAndCreateIsOff) {
    auto page = Page(false);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), ContainersPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*page));
    // Raised on the frame directly, past the disabled button, so it is the page's own handler that
    // has to decline.
    page->View()->Frame()->PrimaryInvoked.Raise();
    // The commands client is present here and the row is valid, yet the delete must end without an
    // exception and without a call.
    page->DeleteAsync(Box(MakeContainer("MSKU1234567")), nullptr).GetResult();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(relay.Transport->Calls().empty());
}

TEST_F(ContainersPageTest, CellsPairsSectionsAndTheSummaryReadTheRow) {
    auto today = MakeContainer("MSKU1234567", 0, "75");
    auto bare = MakeContainer("TGHU0000001");
    // The ids stay while the resolved records go. An unresolved line or customer then reads "not
    // in Accounting", whereas an unresolved terminal falls back to its id, "T-400".
    bare.Line.reset();
    bare.Customer.reset();
    bare.Terminal.reset();
    bare.Container.Mbl.clear();
    bare.Container.Chassis.clear();
    bare.Container.Status = ContainerStatus::OnVessel;
    // A copy of the bare row that goes on to lose its ids too. With neither id nor record there is
    // nothing to look up, and the same three cells print a dash.
    auto nothing = bare;
    nothing.Container.SteamshipLineOrganizationId.clear();
    nothing.Container.CustomerOrganizationId.clear();
    nothing.Container.TerminalId.clear();
    today.Container.Chassis = "CH-12";
    // An empty text is expected to print as a dash under "Genset", not as a blank.
    today.Container.Genset = "";
    // The offset matters: the page is expected to print 14:07, the clock time as stamped, and not
    // 22:07, which is the same moment in UTC.
    today.Container.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00-08:00");
    struct Case { const ContainerRow* row; const char* key; const char* text; };
    // "lfd" is the bare date and "lfdCell" adds how far off it is, so day 0 gives "10 Mar" and "10
    // Mar · today". Without a date both are a dash.
    const Case cases[] = {
        {&today, "num", "MSKU1234567"}, {&today, "size", "40HC"}, {&today, "ssl", "Maersk"},
        {&today, "customer", "Acme"}, {&today, "consigneeId", "Acme"}, {&today, "terminal", "Pier 400"},
        {&today, "mbl", "MAEU-889120"}, {&today, "chassis", "CH-12"}, {&today, "statusCell", "Available"},
        {&today, "lfd", "10 Mar"}, {&today, "lfdCell", "10 Mar \u00B7 today"},
        {&bare, "ssl", "not in Accounting"}, {&bare, "customer", "not in Accounting"}, {&bare, "terminal", "T-400"},
        {&bare, "mbl", "\u2014"}, {&bare, "chassis", "\u2014"}, {&bare, "lfd", "\u2014"}, {&bare, "lfdCell", "\u2014"},
        {&bare, "status", "On vessel"},
        {&nothing, "ssl", "\u2014"}, {&nothing, "customer", "\u2014"}, {&nothing, "terminal", "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Box(*c.row), c.key), c.text) << c.row->Container.Num << " " << c.key;
    EXPECT_THROW(records.Cell(Box(today), "eta"), vt::ArgumentOutOfRangeException);
    // EXPECT_THROW checks the type alone, so the call is repeated to read the parameter name and
    // the message. The check above is still needed, since this block would pass quietly if nothing
    // were thrown.
    try {
        records.Cell(Box(today), "eta");
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a key in containers.view.json."), std::string::npos);
    }

    // The literal "lit" shows which labels the adapter answers from the row: a label it knows
    // ignores the literal, even when the value is a dash, and one it does not know hands the
    // literal back.
    auto pair = [&](const ContainerRow& row, std::string label) {
        return records.Pair(Box(row), MainViewPair{.Label = std::move(label), .Literal = "lit"});
    };
    EXPECT_EQ(pair(today, "Per diem"), "75.00 / day");
    EXPECT_EQ(pair(today, "Genset"), "\u2014");
    EXPECT_EQ(pair(today, "Last changed"), "5 Mar 2026 14:07");
    EXPECT_EQ(pair(bare, "Last changed"), "\u2014");
    EXPECT_EQ(pair(today, "Anything"), "lit");
    EXPECT_EQ(records.Summary(Box(today)), "40HC Maersk equipment on MAEU-889120, consigned to Acme.");
    // The parts that are not there are left out, not printed as dashes.
    auto partless = nothing;
    // The source row has already lost its line, customer and terminal, so clearing size and bill
    // leaves the one word "Equipment." The capital belongs to the start of the sentence: with a
    // size in front it becomes "20GP equipment."
    partless.Container.Size.clear();
    partless.Container.Mbl.clear();
    EXPECT_EQ(records.Summary(Box(partless)), "Equipment.");
    partless.Container.Size = "20GP";
    EXPECT_EQ(records.Summary(Box(partless)), "20GP equipment.");
    EXPECT_EQ(records.Status(Box(bare)), "On vessel");

    // The first cell joins reference and lane with a middle dot, so both an order with a lane and
    // one without are needed here.
    today.Orders = vt::ReadOnlyList<Order>({OnOrder("O-50005", "LAX-ONT"), OnOrder("O-50006")});
    auto rows = records.SectionRows(Box(today), MainViewSection{.Label = "Orders"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"O-50005 \u00B7 LAX-ONT", "Available", "\u2014"}));
    EXPECT_EQ(rows[1][0], "O-50006");
    // A section the adapter has no rows for comes back empty, unlike an unknown cell key, which
    // throws.
    EXPECT_TRUE(records.SectionRows(Box(today), MainViewSection{.Label = "Equipment"}).empty());
}

TEST_F(ContainersPageTest, TheFiguresCountTheLastFreeDayAndSumThePerDiemOfLateBoxes) {
    // At or past the last free day means a count of 0 or less, so A, B and C give 3. Exposure
    // takes counts below 0 alone: 150 + 25.5 = 175.50, without A's 100. D's 999 would stand out at
    // once if a box with days left were summed, and E covers a box with no date.
    auto page = Loaded({MakeContainer("A", 0, "100"), MakeContainer("B", -2, "150"), MakeContainer("C", -1, "25.5"),
                        MakeContainer("D", 3, "999"), MakeContainer("E")});
    auto all = page->View()->Source();
    EXPECT_EQ(records.Derived("atOrPastLfd", all), "3");
    EXPECT_EQ(records.Derived("exposure", all), "175.50") << "a box whose last free day is today costs nothing yet";
    // An unknown figure reads as a dash instead of throwing.
    EXPECT_EQ(records.Derived("elsewhere", all), "\u2014");
}

TEST_F(ContainersPageTest, TheRowsTheFootCountsAsAtOrPastAreMarkedInTheirLastFreeDay) {
    using Vantrel::StatusTone;
    // Below zero fails, zero warns, and a box with days left or no date carries no tone. The first
    // two cases are the same rows that the "atOrPastLfd" figure counts.
    struct Case {
        std::optional<int32_t> Days;
        std::optional<StatusTone> Tone;
    } cases[] = {{-2, StatusTone::Fail}, {0, StatusTone::Warn}, {3, std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        auto row = Box(MakeContainer("MSCU1221732", c.Days, "150"));
        // In a failure message 99 marks the case that has no day count.
        EXPECT_EQ(records.Tone(row, "lfdCell"), c.Tone) << (c.Days ? *c.Days : 99);
        EXPECT_FALSE(records.Tone(row, "num")) << "only the free-time cell carries the mark";
    }

    // Drawn: a late box puts the failure colour on the page where one with free days left does not.
    const auto fail = Vantrel::StatusBadge::ToneColors(*Vantrel::ThemeData::Light(), StatusTone::Fail).first;
    // Draws one box and counts the pixels close to the failure colour. The three channel
    // differences are added up and must stay under 40, so a blended edge pixel off by 10, 12 and
    // 15 (37) still counts and one off by 14 in each channel (42) does not.
    auto failurePixels = [&](std::optional<int32_t> days) {
        auto surface = Drawn(Loaded({MakeContainer("MSCU1221732", days, "150")}), 3, 1280, 820,
                             Vantrel::ThemeData::Light());
        int near = 0;
        for (int y = 0; y < 820; ++y)
            for (int x = 0; x < 1280; ++x) {
                const auto p = surface->PixelAt(x, y);
                if (std::abs(int(p.Red()) - int(fail.Red())) + std::abs(int(p.Green()) - int(fail.Green())) +
                        std::abs(int(p.Blue()) - int(fail.Blue())) < 40)
                    ++near;
            }
        return near;
    };
    // Compared with a drawing of the same box that has free days left, because other parts of the
    // page may hold similar pixels. The margin of 20 keeps a few stray ones from passing the test.
    EXPECT_GT(failurePixels(-1), failurePixels(4) + 20) << "the late box's last free day is drawn in red";
}

TEST_F(ContainersPageTest, SearchNormalisesTheNumberAndTakesTheBillAndConsigneeAsTyped) {
    auto other = MakeContainer("TGHU0000001");
    other.Container.Mbl = "COSU-7781";
    other.Customer->TradingName = "Bolt Logistics";
    auto page = Loaded({MakeContainer("MSKU1234567"), other});
    struct Case { const char* query; std::vector<std::string> found; };
    // For the number, case, spaces and hyphens are ignored, so "msku 123" finds MSKU1234567. The
    // bill is matched with its hyphen, as in "cosu-77". A query that is blank, or has no letters
    // or digits like "--/", filters nothing out.
    const Case cases[] = {
        {"msku 123", {"MSKU1234567"}},   {"MSKU-1234", {"MSKU1234567"}}, {"cosu-77", {"TGHU0000001"}},
        {"maeu-889", {"MSKU1234567"}},   {"bolt", {"TGHU0000001"}},      {"   ", {"MSKU1234567", "TGHU0000001"}},
        {"--/", {"MSKU1234567", "TGHU0000001"}}, {"nowhere", {}}};
    for (const auto& c : cases) {
        page->View()->Strip()->Search()->SetText(c.query);
        // Showing the same source again runs it through the new text. The source has to stay the
        // unfiltered list, or a query could not find a box that the query before it had hidden.
        page->View()->Show(page->View()->Source());
        std::vector<std::string> found;
        for (const auto& item : page->View()->List()->Items())
            found.push_back(ContainersPage::ContainerRecords::Of(item).Container.Num);
        EXPECT_EQ(found, c.found) << "'" << c.query << "'";
    }
}

TEST_F(ContainersPageTest, TheNoticeBarWarnsOfTheSelectedLateBoxAndOfAHeldNotice) {
    // Two late boxes stand around one whose last free day is today, so moving down the list shows
    // the bar opening, closing, and opening again with the other box's rate.
    auto page = Loaded({MakeContainer("LATE", -2, "150"), MakeContainer("TODAY", 0, "80"), MakeContainer("ALSO", -1, "20")});
    auto bar = page->View()->Frame()->NoticeBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->IsVisible());
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_EQ(bar->Title(), ContainersPage::PastLastFreeDay);
    EXPECT_EQ(bar->Message(), "Per diem is running at 150.00 a day.");
    EXPECT_EQ(bar->Severity(), InfoBarSeverity::Warning);
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    EXPECT_FALSE(bar->IsVisible());
    page->View()->List()->SetSelectedItem(Item(*page, 2));
    EXPECT_EQ(bar->Message(), "Per diem is running at 20.00 a day.");

    // A refused read does not fail the reload: the page keeps the reason and shows it both as the
    // empty text and in the bar.
    relay.Transport->Fault("IContainerQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), ContainersPage::AccountingMissing);
    EXPECT_EQ(bar->Title(), "Accounting not composed");
    EXPECT_EQ(bar->Message(), ContainersPage::AccountingMissing);
    EXPECT_TRUE(PrimaryEnabled(*page)) << "a new container can still be started";
    page->View()->Frame()->PrimaryInvoked.Raise();
    ASSERT_EQ(requests.size(), 1u);
    // A request without a record asks for a new container; the edit action sends one with a
    // reference instead.
    EXPECT_FALSE(requests[0].Record);
    EXPECT_EQ(requests[0].Noun, "container");

    relay.Transport->Fault("IContainerQueries", "ListAsync", Unreachable("The install did not answer in time."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
    EXPECT_EQ(bar->Message(), "The install did not answer in time.");

    // A read that succeeds, even with no rows, clears the held notice, and the empty text goes
    // back to the ordinary one.
    Answer({});
    page->RequeryAsync().GetResult();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(Empty(*page), ContainersPage::NoneYet);
}

TEST_F(ContainersPageTest, AnAppointmentIsAskedForEveryBoxButAHeldOne) {
    auto held = MakeContainer("HELD0000001");
    held.Container.Status = ContainerStatus::Held;
    auto page = Loaded({held, MakeContainer("FREE0000001")});
    const auto& appointment = Action(*page, "action-1");
    // The refusal is asked of the adapter first, and then the same rule is exercised through the
    // page's event handler below.
    EXPECT_EQ(records.Refusal(Item(*page, 0), appointment),
              "The container is held, so no terminal appointment can be asked for until the hold is released.");
    EXPECT_EQ(records.Refusal(Item(*page, 1), appointment), std::nullopt);

    page->View()->List()->SetSelectedItem(Item(*page, 0));
    // Raised by hand, so the handler itself has to ask for the refusal before it passes the number
    // on.
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    EXPECT_TRUE(appointments.empty());
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // An action id the page does not know must neither throw nor raise anything, which is why one
    // appointment and one editor request are expected after four raised actions.
    page->View()->Frame()->ActionInvoked.Raise("action-7");
    EXPECT_EQ(appointments, std::vector<std::string>{"FREE0000001"});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Reference, "FREE0000001");
    EXPECT_EQ(requests[0].Tab, std::nullopt);
    // Delete opens a dialog that names the selected container.
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete FREE0000001?");
}

TEST_F(ContainersPageTest, ARefusedDeleteIsARuleNoteAndASuccessfulOneReloads) {
    auto page = Loaded({MakeContainer("MSKU1234567")});
    // The command answers with a JSON string when it refuses and with JSON null when the delete
    // went through. A refusal is thus an ordinary answer and raises no exception.
    relay.Transport->Value("IContainerCommands", "DeleteAsync", R"("Container MSKU1234567 is on an open order.")");
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Container MSKU1234567 is on an open order.");
    // The one read comes from loading the page; a refused delete must not read the list again.
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"num":"MSKU1234567"})");

    relay.Transport->Value("IContainerCommands", "DeleteAsync", "null");
    // Scripted before the delete because the delete itself reloads the list and takes this answer.
    Answer({});
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_TRUE(page->View()->List()->Items().empty());
}

TEST_F(ContainersPageTest, ABoxOnAnOpenOrderIsTickedForTheBulkDeleteOnlyOnceReturned) {
    auto onOrder = MakeContainer("ONORDER0001");
    onOrder.Orders = vt::ReadOnlyList<Order>({OnOrder("O-1")});
    // The copy keeps the open order, so the status is what lifts the block, not a missing order.
    auto returned = onOrder;
    returned.Container.Num = "RETURNED001";
    returned.Container.Status = ContainerStatus::Returned;
    auto page = Loaded({onOrder, returned, MakeContainer("FREE0000001")});
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "delete")),
              "The container is on an open order. It cannot be deleted while that order is open.");
    EXPECT_FALSE(records.CanBulk(Item(*page, 0), "delete"));
    // The rule belongs to the delete alone: the same blocked row may be ticked for another action.
    EXPECT_TRUE(records.CanBulk(Item(*page, 0), "anything-else"));
    EXPECT_TRUE(records.CanBulk(Item(*page, 1), "delete"));
    EXPECT_EQ(page->Bulk()->Title(2), "Delete 2 containers?");

    relay.Transport->Value("IContainerCommands", "DeleteAsync", "null");
    // Deliberately not in list order, since the deletes are expected to go out in the order of
    // this vector.
    std::vector<ViewItem> ticked = {Item(*page, 2), Item(*page, 1)};
    for (auto& item : ticked)
        page->View()->List()->SetTicked(item, true);
    page->Bulk()->DeleteAsync(&ticked, nullptr).GetResult();
    auto deletes = CallsTo("DeleteAsync");
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].ArgsJson, R"({"num":"FREE0000001"})");
    EXPECT_EQ(deletes[1].ArgsJson, R"({"num":"RETURNED001"})");
    // One read from loading the page and two more by the time both deletes are done.
    EXPECT_EQ(CallsTo("ListAsync").size(), 3u);
    EXPECT_TRUE(page->View()->List()->TickedItems().empty());
}

// The comparison covers the order of the columns as well as which of them remain at this width.
TEST_F(ContainersPageTest, BesideTheBladeAt1280TheListUsesItsWidth) {
    EXPECT_EQ(ColumnsIn1280Window(Page()),
              (std::vector<std::string>{"num", "statusCell", "size", "lfdCell", "ssl"}));
}

TEST_F(ContainersPageTest, Golden) {
    std::vector<ContainerRow> rows;
    const char* lines[] = {"Maersk", "MSC", "CMA CGM", "Hapag-Lloyd"};
    const char* sizes[] = {"20GP", "40GP", "40HC", "45HC"};
    // The remainders mix the cases across 26 rows: days run from -3 to 2, per diem from 50 to 125
    // in steps of 25, and the number grows by 131, ending at MSKU2003275, still seven digits.
    for (int i = 0; i < 26; ++i) {
        auto row = MakeContainer("MSKU" + std::to_string(2000000 + 131 * i), i % 6 - 3, std::to_string(50 + 25 * (i % 4)));
        row.Line->TradingName = lines[i % 4];
        row.Container.Size = sizes[i % 4];
        row.Container.Status = static_cast<ContainerStatus>(i % 9);
        // The comma puts both resets under the one condition, so rows 4, 9, 14, 19 and 24 lose day
        // count and date together and never show one without the other.
        if (i % 5 == 4) row.LfdDays.reset(), row.Container.LastFreeDay.reset();
        rows.push_back(row);
    }
    auto page = Loaded(rows);
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    // Row 0 is three days late (0 % 6 - 3), so selecting it brings the notice bar into the
    // picture.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Three frames go onto the same surface, and the image compared is what stands after the last.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/containers-list"));
}

} // namespace
} // namespace ziverur_tests

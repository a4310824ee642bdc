/*
 * Drives the equipment list page and the equipment editor page through real relay clients whose
 * transport returns canned answers, so that both the screen state and the JSON sent can be
 * checked. A test registers an answer or fault on the transport, raises a control event or calls
 * the page's async method, finishes the resulting task, then reads the page and the recorded
 * calls. List tests share one fixture that collects background tasks and editor requests; editor
 * tests share another that supplies the install's date. An answer has to be registered before the
 * action that consumes it. Two golden tests render the pages off screen and compare the pixels.
 */
#include "EditorFixture.h"
#include "ListPageFixture.h"

#include "Application/Relay/RelayException.h"

#include "Ziverur/Application/EquipmentCommandsRelayClient.h"
#include "Ziverur/Application/EquipmentQueriesRelayClient.h"
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/EquipmentPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::ViewItem;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewSection;
using Vantrel::Ziverur::Presentation::EquipmentEditorPage;
using Vantrel::Ziverur::Presentation::EquipmentPage;
using Vantrel::Ziverur::Presentation::EquipmentRecordEditor;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;

// Parses with the invariant culture, so the comma groups thousands and the dot marks decimals
// whatever the machine's locale is; "1250.50" gives the same amount everywhere.
vt::Decimal Amount(const char* text) {
    return vt::Decimal::Parse(text, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
}

// Builds a fully filled row, so a test states only what it changes. Days is stored on the row
// rather than computed here: 8 fits a hire from 2 March counted to 10 March, the date the fixtures
// answer for today. A caller that changes OnHireSince has to adjust Days itself if the two should
// still agree.
EquipmentRow MakeUnit(std::string num, EquipmentStatus status = EquipmentStatus::OnHire, const char* rate = "25") {
    EquipmentRow row;
    row.Unit.Num = std::move(num);
    row.Unit.Kind = "40ft chassis";
    row.Unit.Pool = "North";
    row.Unit.LastKnown = "Pier 7";
    row.Unit.Status = status;
    row.Unit.Rate = Amount(rate);
    row.Unit.OnHireSince = vt::DateOnly(2026, 3, 2);
    row.Unit.LastInspection = vt::DateOnly(2026, 1, 15);
    row.Days = 8;
    return row;
}

// ---- the list -----------------------------------------------------------------------------------------

class EquipmentPageTest : public ListPageTest<EquipmentPage, EquipmentRow> {
protected:
    EquipmentPageTest() : ListPageTest("IEquipmentQueries") {}
    // Builds the page with or without its queries client, while the commands client is present
    // either way. That lets a test show that a missing queries port alone is enough to stop the
    // page from sending anything.
    std::shared_ptr<EquipmentPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<EquipmentPage>(
            withQueries ? std::make_shared<EquipmentQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<EquipmentCommandsRelayClient>(relay.Client), Contracts());
        // The page reports its background tasks through this event instead of blocking on them.
        // Keeping them lets a test decide when the work is finished, and handlers capture the
        // fixture, so the page must not raise events after the fixture is gone.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    // Takes the row by value and moves that copy into the item, so a caller passing a named row
    // keeps its own and can go on changing it for later cases.
    static ViewItem Unit(EquipmentRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    // Finishes the collected tasks in the order they were reported. GetResult rethrows a task's
    // exception, so a failed task ends the loop and reaches the test; after a full pass the list
    // is emptied so that a later call does not see the same tasks again.
    void RunWork() {
        for (auto& task : work)
            task.GetResult();
        work.clear();
    }

    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    // The adapter must stay declared above the reference: members are initialised in declaration
    // order, and the reference is bound by dereferencing this pointer.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = EquipmentPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(EquipmentPageTest, WithoutAQueriesPortNothingIsCalledOrOpenedAndCreateIsOff) {
    auto page = Page(false);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), EquipmentPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*page));
    // Raising the event directly goes past the disabled button, so this checks that the page's
    // handler itself declines to open an editor, not just that the button is off.
    page->View()->Frame()->PrimaryInvoked.Raise();
    page->DeleteAsync(Unit(MakeUnit("ABCU123")), nullptr).GetResult();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(relay.Transport->Calls().empty());
}

TEST_F(EquipmentPageTest, CellsSummarySectionsAndFiguresReadTheRow) {
    // The bare row has its optional dates, its days and its place emptied. It shows that a missing
    // value is drawn as a dash, whether it is an unset optional or an empty string.
    auto bare = MakeUnit("ZZZU1", EquipmentStatus::Idle);
    bare.Unit.OnHireSince.reset();
    bare.Unit.LastInspection.reset();
    bare.Unit.LastKnown.clear();
    bare.Days.reset();
    auto unit = MakeUnit("ABCU123", EquipmentStatus::OnHire, "1250.5");
    struct Case { const EquipmentRow* row; const char* key; const char* text; };
    // Expected texts also pin the formatting: 1250.5 becomes "1,250.50" with grouping and two
    // decimals, and 2 March 2026 becomes "2 Mar" without the year.
    const Case cases[] = {
        {&unit, "num", "ABCU123"}, {&unit, "kind", "40ft chassis"}, {&unit, "pool", "North"},
        {&unit, "status", "On hire"}, {&unit, "statusCell", "On hire"}, {&unit, "since", "2 Mar"},
        {&unit, "insp", "15 Jan"}, {&unit, "days", "8"}, {&unit, "rate", "1,250.50"}, {&unit, "where", "Pier 7"},
        {&bare, "since", "\u2014"}, {&bare, "insp", "\u2014"}, {&bare, "days", "\u2014"}, {&bare, "where", "\u2014"},
        {&bare, "status", "Idle"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Unit(*c.row), c.key), c.text) << c.row->Unit.Num << " " << c.key;
    // A try block is used instead of EXPECT_THROW because the parameter name and message are
    // checked too. ADD_FAILURE is reached only if nothing was thrown, so a silent return cannot
    // pass.
    try {
        records.Cell(Unit(unit), "eta");
        ADD_FAILURE() << "an unknown key is refused";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a key in equipment.view.json."), std::string::npos);
    }
    try {
        records.Cell(nullptr, "num");
        ADD_FAILURE() << "a null row is refused";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "r");
    }
    EXPECT_EQ(records.Summary(Unit(unit)), "40ft chassis from the North pool, last seen at Pier 7.");
    // With no pool the whole "from the ... pool" phrase has to go, not just the name, otherwise
    // the sentence would keep an empty gap.
    auto poolless = unit;
    poolless.Unit.Pool.clear();
    EXPECT_EQ(records.Summary(Unit(poolless)), "40ft chassis, last seen at Pier 7.");
    EXPECT_EQ(records.Status(Unit(MakeUnit("X", EquipmentStatus::OffHireDue))), "Off-hire due");

    Container first, second;
    first.Num = "MSKU1234567";
    second.Num = "TGHU0000001";
    // Section rows are chosen by the section's label. Each container gives one row of three cells,
    // and since these two carry only a number, the other two cells are dashes. Another label, or a
    // unit under no container, gives no rows.
    unit.UnderContainers = vt::ReadOnlyList<Container>({first, second});
    auto rows = records.SectionRows(Unit(unit), MainViewSection{.Label = "Under container"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"MSKU1234567", "\u2014", "\u2014"}));
    EXPECT_EQ(rows[1][0], "TGHU0000001");
    EXPECT_TRUE(records.SectionRows(Unit(unit), MainViewSection{.Label = "Hire"}).empty());
    EXPECT_TRUE(records.SectionRows(Unit(bare), MainViewSection{.Label = "Under container"}).empty());

    // The daily figure counts units that are due off hire as still on hire: 25 for A plus 30 for B
    // plus 0 for D is 55.00, while C in the shop adds nothing. B and D make the off-hire-due count
    // 2. An unknown figure name yields a dash, unlike an unknown cell key, which throws.
    auto page = Loaded({MakeUnit("A", EquipmentStatus::OnHire, "25"), MakeUnit("B", EquipmentStatus::OffHireDue, "30"),
                        MakeUnit("C", EquipmentStatus::InShop, "40"), MakeUnit("D", EquipmentStatus::OffHireDue, "0")});
    auto all = page->View()->Source();
    EXPECT_EQ(records.Derived("onHirePerDay", all), "55.00");
    EXPECT_EQ(records.Derived("offHireDue", all), "2");
    EXPECT_EQ(records.Derived("elsewhere", all), "\u2014");
}

TEST_F(EquipmentPageTest, SearchNormalisesTheNumberAndTakesPoolAndPlaceAsTyped) {
    auto other = MakeUnit("TRLU900");
    other.Unit.Pool = "South";
    other.Unit.LastKnown = "Yard B";
    auto page = Loaded({MakeUnit("ABCU123"), other});
    struct Case { const char* query; std::vector<std::string> found; };
    // The number matches despite case and spaces, so "abcu 123" finds ABCU123. Pool and place
    // ignore case but keep their inner space, as in "pier 7". A query of blanks filters nothing,
    // while a query with no match leaves the list empty.
    const Case cases[] = {{"abcu 123", {"ABCU123"}}, {"trlu", {"TRLU900"}}, {"south", {"TRLU900"}},
                          {"pier 7", {"ABCU123"}},   {"   ", {"ABCU123", "TRLU900"}}, {"nowhere", {}}};
    for (const auto& c : cases) {
        page->View()->Strip()->Search()->SetText(c.query);
        // Showing the source again applies the new text. The source keeps both units whatever the
        // last filter hid: "pier 7" finds ABCU123 although "south" had just left only TRLU900 in
        // the list.
        page->View()->Show(page->View()->Source());
        std::vector<std::string> found;
        for (const auto& item : page->View()->List()->Items())
            found.push_back(EquipmentPage::UnitRecords::Of(item).Unit.Num);
        EXPECT_EQ(found, c.found) << "'" << c.query << "'";
    }
}

TEST_F(EquipmentPageTest, OffHireIsRefusedUntilDueThenCallsTheInstallAndReloads) {
    auto page = Loaded({MakeUnit("ONHIRE1"), MakeUnit("DUE1", EquipmentStatus::OffHireDue)});
    const auto& offHire = Action(*page, "action-1");
    EXPECT_EQ(records.Refusal(Item(*page, 0), offHire), "Mark off-hire due first.");
    EXPECT_EQ(records.Refusal(Item(*page, 1), offHire), std::nullopt);
    // Works on a copy because the action is a const reference into the page's definition. With the
    // refusal texts removed, the adapter still refuses and falls back to the page's own sentence,
    // so the rule does not depend on the wording being supplied.
    Vantrel::Markup::MainViewAction bare = offHire;
    bare.Refusals = {};
    EXPECT_EQ(records.Refusal(Item(*page, 0), bare), EquipmentPage::MarkDueFirst);
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "delete")), EquipmentPage::OnHireNotDeleted);
    EXPECT_FALSE(records.CanBulk(Item(*page, 0), "delete"));

    // A reply with a unit and no refusal means success. The page then asks for the list again,
    // which is why ListAsync stands at 2: one call from loading and one from the reload.
    relay.Transport->Value("IEquipmentCommands", "OffHireAsync", Write(EquipmentSaved{.Unit = MakeUnit("DUE1").Unit}));
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    RunWork();
    ASSERT_EQ(CallsTo("OffHireAsync").size(), 1u);
    EXPECT_EQ(CallsTo("OffHireAsync")[0].ArgsJson, R"({"num":"DUE1"})");
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);

    // Replaces the earlier answer for the same operation. Here the refusal travels inside a normal
    // reply, so the task completes without throwing and the sentence appears both in the frame's
    // note and through OffHireRefusal.
    relay.Transport->Value("IEquipmentCommands", "OffHireAsync",
                           Write(EquipmentSaved{.Refusal = "Unit DUE1 is under MSKU1234567; take it off first."}));
    page->OffHireAsync(Item(*page, 1)).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Unit DUE1 is under MSKU1234567; take it off first.");
    EXPECT_EQ(page->OffHireRefusal(), "Unit DUE1 is under MSKU1234567; take it off first.");
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u) << "a refused off-hire keeps the list";
}

// Deleting a unit is asked once, as every other record's delete is; a unit on hire or under a box is
// refused before the click, with the reason in the blade.
TEST_F(EquipmentPageTest, DeleteIsConfirmedAndRefusedForAUnitOnHireOrUnderABox) {
    // This unit is idle on purpose: being under a container is then the only possible ground for
    // refusal, and the test can tell the two reasons apart. The first unit is on hire and under
    // nothing, and the third is neither.
    auto carrying = MakeUnit("ABCU125", EquipmentStatus::Idle);
    Container box;
    box.Num = "MSKU1234567";
    carrying.UnderContainers = vt::ReadOnlyList<Container>(std::vector<Container>{box});
    auto page = Loaded({MakeUnit("ABCU126"), carrying, MakeUnit("ABCU127", EquipmentStatus::Idle)});
    const auto& del = Action(*page, "delete");
    EXPECT_EQ(records.Refusal(Item(*page, 0), del), EquipmentPage::OnHireNotDeleted);
    EXPECT_EQ(records.Refusal(Item(*page, 1), del), EquipmentPage::UnderNotDeleted);
    EXPECT_EQ(records.Refusal(Item(*page, 2), del), std::nullopt);
    EXPECT_FALSE(records.CanBulk(Item(*page, 1), "delete"));
    EXPECT_TRUE(records.CanBulk(Item(*page, 2), "delete"));
}

TEST_F(EquipmentPageTest, DeleteAsksFirstThenReloadsAndEditOpensTheUnit) {
    // Both units are idle, so no delete rule stands in the way and the dialog is the only thing
    // between the click and the command.
    auto page = Loaded({MakeUnit("ABCU123", EquipmentStatus::Idle), MakeUnit("ABCU124", EquipmentStatus::Idle)});
    relay.Transport->Value("IEquipmentCommands", "DeleteAsync", "null");
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog()) << "a delete is confirmed first";
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete ABCU123?");
    EXPECT_TRUE(CallsTo("DeleteAsync").empty());
    ASSERT_EQ(page->OpenDialog()->Buttons().size(), 2u);
    // Delete comes first; Cancel, the default, last.
    EXPECT_EQ(page->OpenDialog()->Buttons()[1]->Text(), "Cancel");
    EXPECT_EQ(page->OpenDialog()->Buttons()[1]->Variant(), Vantrel::ButtonVariant::Primary);
    // Pressing the first button starts the delete as background work. RunWork has to come before
    // the calls are read, as the command and the reload belong to that task.
    page->OpenDialog()->Buttons()[0]->Clicked.Raise();
    RunWork();
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"num":"ABCU123"})");
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);

    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // The edit request carries the selected unit's number as its reference, while the primary
    // button's request has no record, which is how a new unit is told from an existing one. Both
    // arrive through the same event, so their order in the collected requests matters.
    page->View()->Frame()->PrimaryInvoked.Raise();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Noun, "unit");
    EXPECT_EQ(requests[0].Reference, "ABCU124");
    EXPECT_FALSE(requests[1].Record);
    EXPECT_EQ(page->Bulk()->Title(2), "Delete 2 units?");
    EXPECT_EQ(page->Bulk()->Title(1), "Delete 1 unit?");

    // A failed load shows the fault's message in place of the list and clears the old rows, but
    // leaves creating enabled, unlike a page without a queries port. The empty answer afterwards
    // gives a third text, so "failed", "none yet" and "no database" stay distinct.
    relay.Transport->Fault("IEquipmentQueries", "ListAsync", Unreachable("The install did not answer in time."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
    EXPECT_TRUE(page->View()->List()->Items().empty());
    EXPECT_TRUE(PrimaryEnabled(*page));
    Answer({});
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), EquipmentPage::NoneYet);
}

// The install refuses deleting a unit in use with a "refused" fault, not a returned sentence: the list
// shows it where the user acted and stays as it was; any other fault says so there too and still
// fails the task for the pending-work report.
TEST_F(EquipmentPageTest, ADeleteTheInstallRefusesOrFailsSaysWhyOnTheList) {
    // The first unit is on hire, so the adapter would refuse it, yet raising the action directly
    // still opens the dialog. This is how the test reaches the case where the install, not the
    // screen, says no.
    auto page = Loaded({MakeUnit("ABCU123"), MakeUnit("ABCU124", EquipmentStatus::Idle)});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    relay.Transport->Fault("IEquipmentCommands", "DeleteAsync",
                           {.Code = "refused", .Message = "Unit ABCU123 is on hire; take it off hire before deleting it."});
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    page->OpenDialog()->Buttons()[0]->Clicked.Raise();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_NO_THROW(RunWork());
    ASSERT_TRUE(page->View()->Frame()->RuleNote());
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Unit ABCU123 is on hire; take it off hire before deleting it.");
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u) << "a refused delete keeps the list";
    EXPECT_EQ(page->View()->List()->Items().size(), 2u);

    // A refusal with an empty message must not leave a blank note, so the page puts its own
    // sentence there. The task still completes normally, because the "refused" code decides the
    // handling and not the text.
    relay.Transport->Fault("IEquipmentCommands", "DeleteAsync", {.Code = "refused", .Message = ""});
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), EquipmentPage::RefusedWithoutReason);

    relay.Transport->Fault("IEquipmentCommands", "DeleteAsync", Unreachable("The install did not answer in time."));
    // The task is held so that both effects can be checked: the exception reaches whoever awaits
    // the delete, and the note was already set with the unit's number in front of the reason.
    // ListAsync staying at 1 shows that no reload followed.
    auto failed = page->DeleteAsync(Item(*page, 0), nullptr);
    EXPECT_THROW(failed.GetResult(), Vantrel::Application::Relay::RelayUnreachableException);
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "ABCU123 was not deleted: The install did not answer in time.");
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
}

TEST_F(EquipmentPageTest, TheEquipmentRowShowsThePageInTheComposedModule) {
    using Vantrel::Ziverur::Presentation::ZiverurHostedModule;
    // Even with an empty bundle the module creates the page and registers it under its name, as
    // the same object. The page then explains the absent database itself.
    ZiverurHostedModule empty(nullptr, Bundle());
    ASSERT_TRUE(empty.App().Equipment);
    EXPECT_EQ(empty.App().Pages.at("Equipment"), empty.App().Equipment);
    EXPECT_EQ(Empty(*empty.App().Equipment), EquipmentPage::NoDatabase);

    auto useCases = Bundle();
    useCases->Equipment = std::make_shared<EquipmentQueriesRelayClient>(relay.Client);
    useCases->EquipmentCommands = std::make_shared<EquipmentCommandsRelayClient>(relay.Client);
    ZiverurHostedModule module(nullptr, useCases);
    Answer({MakeUnit("ABCU123")});
    // The editor asks for today's date as it loads, and EquipmentPageTest sets no such answer
    // itself, so it is registered before the edit action. The single TodayAsync call is the
    // evidence that the module passed the request on to an editor.
    relay.Transport->Value("IEquipmentQueries", "TodayAsync", Write(vt::DateOnly(2026, 3, 10)));
    module.App().Equipment->RequeryAsync().GetResult();
    module.App().Equipment->View()->List()->SetSelectedItem(Item(*module.App().Equipment, 0));
    module.App().Equipment->View()->Frame()->ActionInvoked.Raise("edit");
    EXPECT_EQ(CallsTo("TodayAsync").size(), 1u) << "the editor opened and loaded";
}

TEST_F(EquipmentPageTest, Golden) {
    std::vector<EquipmentRow> rows;
    const char* kinds[] = {"40ft chassis", "20ft chassis", "Genset", "45ft chassis"};
    const char* pools[] = {"North", "DCLI", "TRAC", "South"};
    // Varies the columns at different rates so that the picture holds many combinations. For i = 5
    // the number is DCLZ400285, the kind is "20ft chassis", the pool is "TRAC" because 5 / 2 is 2,
    // and the rate is 25.
    for (int i = 0; i < 24; ++i) {
        auto row = MakeUnit("DCLZ" + std::to_string(400100 + 37 * i), static_cast<EquipmentStatus>(i % 4),
                            i % 3 ? "25" : "31.5");
        row.Unit.Kind = kinds[i % 4];
        row.Unit.Pool = pools[(i / 2) % 4];
        // The comma joins both resets into one statement, so the else still belongs to this if.
        // Units that are not on hire lose their days and date and are drawn with dashes.
        if (!row.Unit.OnHire()) row.Days.reset(), row.Unit.OnHireSince.reset();
        else row.Days = 3 + i;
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
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Fixed steps of a sixtieth of a second keep the picture independent of the machine's speed.
    // The three frames draw to the same surface, and only the final state is compared.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/equipment-list"));
}

// ---- the editor ---------------------------------------------------------------------------------------

class EquipmentEditorTest : public EditorTest<EquipmentEditorPage> {
protected:
    EquipmentEditorTest() : EditorTest("IEquipmentQueries") {}
    // The base set-up has to be called explicitly because this override replaces it. The date is
    // answered here for the whole fixture, since loading an editor asks for it.
    void SetUp() override {
        EditorTest::SetUp();
        relay.Transport->Value("IEquipmentQueries", "TodayAsync", Write(vt::DateOnly(2026, 3, 10)));
    }
    std::shared_ptr<EquipmentEditorPage> Editor(std::optional<EquipmentUnit> unit) {
        auto page = EquipmentEditorPage::Create(
            std::make_shared<EquipmentQueriesRelayClient>(relay.Client), std::move(unit),
            std::make_shared<EquipmentCommandsRelayClient>(relay.Client), Contracts());
        return Watched(page);
    }
    std::shared_ptr<EquipmentEditorPage> Loaded(std::optional<EquipmentUnit> unit) {
        return Load(Editor(std::move(unit)));
    }
    // Returns a fresh unit on each call, so a test can change its copy and still compare with the
    // untouched original. The hire starts on 7 March, three days before the fixture's date, and
    // ChangedAt is the stamp that saves are expected to send back.
    static EquipmentUnit OnHireUnit() {
        auto unit = MakeUnit("DCLZ400118").Unit;
        unit.OnHireSince = vt::DateOnly(2026, 3, 7);
        unit.ReturnBy = vt::DateOnly(2026, 3, 20);
        unit.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00-08:00");
        return unit;
    }
    // Uses EXPECT because ASSERT needs a function returning void. The "{}" stand-by keeps back()
    // from being called on an empty list, after the missing call has been reported.
    vt::json::Value LastArgs(const std::string& operation) {
        auto calls = CallsTo(operation);
        EXPECT_FALSE(calls.empty()) << operation;
        return vt::json::Parse(calls.empty() ? "{}" : calls.back().ArgsJson);
    }
    static void Type(EquipmentEditorPage& page, const std::string& key, const std::string& text) {
        page.Form()->Field<Vantrel::TextBox>(key)->SetText(text);
    }
};

TEST_F(EquipmentEditorTest, MissingPortsAreRefusedCommandsFirst) {
    auto queries = std::make_shared<EquipmentQueriesRelayClient>(relay.Client);
    // Returns the name of the refused parameter, or an empty string when nothing is thrown, so a
    // missing check shows up as a plain mismatch. With both ports null the answer is "commands",
    // which fixes the order of the checks.
    auto name = [](auto make) -> std::string {
        try {
            make();
        } catch (const vt::ArgumentNullException& error) {
            return error.ParamName();
        }
        return "";
    };
    EXPECT_EQ(name([&] { EquipmentEditorPage::Create(nullptr, std::nullopt, nullptr, Contracts()); }),
              "commands");
    EXPECT_EQ(name([&] {
                  EquipmentEditorPage::Create(nullptr, std::nullopt,
                                              std::make_shared<EquipmentCommandsRelayClient>(relay.Client),
                                              Contracts());
              }),
              "service");
    EXPECT_THROW(Editor(std::nullopt)->Text("since"), vt::InvalidOperationException);
    (void)queries;
}

TEST_F(EquipmentEditorTest, LoadFillsTheFormAndCountsDaysFromTheInstallsDate) {
    auto page = Loaded(OnHireUnit());
    EXPECT_EQ(CallsTo("TodayAsync").size(), 1u);
    EXPECT_EQ(page->Text("num"), "DCLZ400118");
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("num")->IsEnabled());
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("days")->IsEnabled());
    // Days are counted from the install's date and not the local clock: 10 March less 7 March is
    // 3, so the result does not change with the day the test runs. The field is disabled because
    // it is derived.
    EXPECT_EQ(page->Text("days"), "3");
    EXPECT_EQ(page->Text("rate"), "25.00");
    EXPECT_EQ(page->Text("where"), "Pier 7");
    EXPECT_EQ(page->Form()->Field<Vantrel::ComboBox>("kind")->SelectedItem(), "40ft chassis");
    EXPECT_EQ(page->Form()->Field<Vantrel::ComboBox>("pool")->SelectedItem(), "North");
    EXPECT_EQ(page->Form()->Field<Vantrel::DatePicker>("since")->SelectedDate(), vt::DateOnly(2026, 3, 7));
    EXPECT_EQ(page->Form()->Field<Vantrel::DatePicker>("returnBy")->SelectedDate(), vt::DateOnly(2026, 3, 20));
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "On hire");
    EXPECT_EQ(page->Form()->Badge()->Current()->Tone(), Vantrel::StatusTone::Pass);

    auto idle = OnHireUnit();
    // Only the status and pool change here; OnHireSince is still set. The blank days field
    // therefore shows that the status decides whether days are counted, not the presence of a
    // date.
    idle.Status = EquipmentStatus::Idle;
    idle.Pool = "Harbour pool";
    auto other = Loaded(idle);
    EXPECT_EQ(other->Text("days"), "");
    EXPECT_EQ(other->Form()->Field<Vantrel::ComboBox>("pool")->SelectedItem(), "Harbour pool")
        << "a pool the contract does not list is kept, not cleared";
}

TEST_F(EquipmentEditorTest, ANewUnitIsTitledNewUnitIdleAndItsNumberGatesSave) {
    auto page = Loaded(std::nullopt);
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Idle");
    EXPECT_EQ(page->Form()->Badge()->Current()->Tone(), Vantrel::StatusTone::Neutral);
    EXPECT_EQ(page->Text("rate"), "");
    Type(*page, "num", "ABCU123");
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
    // Blanks do not count as a number, so save is switched off again even though the field holds
    // text. The number is typed once more below because the save needs it.
    Type(*page, "num", "   ");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());

    Type(*page, "num", "ABCU123");
    relay.Transport->Value("IEquipmentCommands", "SaveAsync", Write(EquipmentSaved{.Unit = MakeUnit("ABCU123").Unit}));
    page->SaveAsync().GetResult();
    auto args = LastArgs("SaveAsync");
    EXPECT_TRUE(args.GetProperty("create").GetBoolean());
    auto sent = Read<EquipmentUnit>(args.GetProperty("unit").GetRawText());
    EXPECT_EQ(sent.Num, "ABCU123");
    EXPECT_EQ(sent.Rate, vt::Decimal()) << "a blank per diem is sent as 0";
    EXPECT_EQ(sent.Status, EquipmentStatus::Idle);
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(EquipmentEditorTest, ThePerDiemIsCheckedBeforeSavingAndARefusalKeepsTheEditorOpen) {
    auto page = Loaded(OnHireUnit());
    // One text is a number out of range and the other is no number at all; both give the same
    // refusal. The check runs before the relay is used, so no SaveAsync call exists after the
    // loop.
    for (const char* text : {"-5", "abc"}) {
        Type(*page, "rate", text);
        page->SaveAsync().GetResult();
        EXPECT_EQ(page->Refusal(), EquipmentEditorPage::PerDiemRefusal) << text;
    }
    EXPECT_TRUE(CallsTo("SaveAsync").empty());

    // The typed grouping comma is accepted and the amount is sent as 1250.50. The unit goes out
    // with its original stamp and create set to false, and after the refusal save stays enabled so
    // the user can try again.
    Type(*page, "rate", "1,250.50");
    relay.Transport->Value("IEquipmentCommands", "SaveAsync", Write(EquipmentSaved{.Refusal = "Unit changed meanwhile."}));
    page->SaveAsync().GetResult();
    auto args = LastArgs("SaveAsync");
    EXPECT_FALSE(args.GetProperty("create").GetBoolean());
    auto sent = Read<EquipmentUnit>(args.GetProperty("unit").GetRawText());
    EXPECT_EQ(sent.Rate, Amount("1250.50"));
    EXPECT_EQ(sent.ChangedAt, OnHireUnit().ChangedAt);
    EXPECT_EQ(page->Refusal(), "Unit changed meanwhile.");
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
    EXPECT_TRUE(closed.empty());
}

TEST_F(EquipmentEditorTest, AMoveTonesTheBadgeReportsChangedAndCarriesTheNewStamp) {
    auto page = Loaded(OnHireUnit());
    page->MoveAsync("Parked").GetResult();
    EXPECT_TRUE(CallsTo("TransitionAsync").empty()) << "a label that names no status sends nothing";

    auto moved = OnHireUnit();
    moved.Status = EquipmentStatus::OffHireDue;
    // The reply carries a newer stamp than the opened unit. The editor has to adopt it along with
    // the status, because the next save sends the stamp back and would otherwise send the one from
    // 5 March.
    moved.ChangedAt = vt::DateTimeOffset::Parse("2026-03-10T09:00:00-08:00");
    relay.Transport->Value("IEquipmentCommands", "TransitionAsync", Write(EquipmentSaved{.Unit = moved}));
    page->Form()->TransitionRequested.Raise("Off-hire due");
    RunWork();
    auto args = LastArgs("TransitionAsync");
    EXPECT_EQ(args.GetProperty("num").GetString(), "DCLZ400118");
    EXPECT_EQ(page->Status(), EquipmentStatus::OffHireDue);
    EXPECT_EQ(page->Form()->Badge()->Current()->Tone(), Vantrel::StatusTone::Warn);

    relay.Transport->Value("IEquipmentCommands", "SaveAsync", Write(EquipmentSaved{.Refusal = "No."}));
    page->SaveAsync().GetResult();
    auto sent = Read<EquipmentUnit>(LastArgs("SaveAsync").GetProperty("unit").GetRawText());
    EXPECT_EQ(sent.ChangedAt, moved.ChangedAt) << "a save after a move is not stale";
    EXPECT_EQ(sent.Status, EquipmentStatus::OffHireDue);

    relay.Transport->Value("IEquipmentCommands", "TransitionAsync", Write(EquipmentSaved{.Refusal = "Unit is under a box."}));
    page->MoveAsync("In shop").GetResult();
    EXPECT_EQ(page->Refusal(), "Unit is under a box.");
    EXPECT_EQ(page->Status(), EquipmentStatus::OffHireDue);

    // Closing reports whether anything was stored. Going back after a completed move gives true
    // even though the later save and move were refused; cancelling an untouched editor gives
    // false. Both editors append to the same list, hence {true, false}.
    page->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{true});
    auto untouched = Loaded(OnHireUnit());
    untouched->Form()->Frame()->CancelRequested.Raise();
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST_F(EquipmentEditorTest, TheRecordEditorsOpenAUnitFromItsRow) {
    std::vector<vt::Task<>> tracked;
    // Opening an editor hands its load task to this callback instead of waiting for it. The tasks
    // must be finished before the page is examined, and the ports are assigned before Open so that
    // the editor gets them.
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    editors.Ports.Equipment = std::make_shared<EquipmentQueriesRelayClient>(relay.Client);
    editors.Ports.EquipmentCommands = std::make_shared<EquipmentCommandsRelayClient>(relay.Client);
    auto editor = editors.Open(EditorRequest{"unit", Vantrel::MakeViewItem(MakeUnit("ABCU123")), "ABCU123", std::nullopt});
    auto* unit = dynamic_cast<EquipmentRecordEditor*>(editor.get());
    ASSERT_TRUE(unit);
    for (auto& task : tracked)
        task.GetResult();
    EXPECT_EQ(unit->Page()->Opened()->Num, "ABCU123");
    EXPECT_EQ(CallsTo("TodayAsync").size(), 1u);
}

TEST_F(EquipmentEditorTest, GoldenEquipmentEditor) {
    auto page = Loaded(OnHireUnit());
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Renders on the same fixed step as the list picture, for four frames, so about 0.067 seconds
    // of scene time have passed when the surface is compared.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/equipment-editor"));
}

} // namespace
} // namespace ziverur_tests

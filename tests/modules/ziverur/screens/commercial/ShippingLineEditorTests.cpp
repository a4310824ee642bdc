/*
 * Drives the shipping-line editor against a recording relay: scripted JSON answers go in, a test
 * changes controls as a user would, and the footer, the closed list and the arguments that reached
 * the relay are read back. Reads pass through HeldDesks, which can withhold desk answers, while
 * saves go straight to the relay's commands client. Work started by a change handler waits in the
 * fixture's work list, so a test that changes the organisation calls RunWork before it looks at
 * the desks. An answer has to be scripted before the call that uses it.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/ShippingLineCommandsRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Presentation/NewOrganization.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ShippingLineEditorPage.h"

#include "TestSupport/GoldenImage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/json_reader.h"

#include <deque>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::TextBox;
using Vantrel::Markup::CollectionTab;
using Vantrel::Markup::RecordFormAdd;
using Vantrel::Ziverur::Presentation::EditorRequest;
using Vantrel::Ziverur::Presentation::NewOrganizationKey;
using Vantrel::Ziverur::Presentation::ShippingLineEditorPage;
using Vantrel::Ziverur::Presentation::ShippingLineRecordEditor;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;

// The existing line that most tests open. Its two 20GP tiers meet without overlapping: days 1 to 4
// at 75, then day 5 onward at 12.5, where the unset ToDay means no end. Terminals holds names
// here; the ids the editor shows and sends come from the LinkedTerminalsAsync answer, where "Pier
// T" is T-1.
ShippingLineRow Maersk() {
    ShippingLineRow row;
    row.Line.OrganizationId = "ORG-M";
    row.Line.Scac = "MAEU";
    row.Line.DeskContactId = "C-1";
    row.Line.PerDiem =
        PerDiemSchedule{.FreeDays = 4,
                        .Tiers = vt::ReadOnlyList<PerDiemTier>(std::vector<PerDiemTier>{
                            {.SizeGroup = "20GP", .FromDay = 1, .ToDay = 4, .DailyRate = vt::Decimal(75)},
                            {.SizeGroup = "20GP", .FromDay = 5, .DailyRate = vt::Decimal::Parse("12.5")}})};
    row.Organization = OrganizationSummary{.Id = "ORG-M", .Name = "Maersk A/S", .TradingName = "Maersk"};
    row.Terminals = vt::ReadOnlyList<std::string>(std::vector<std::string>{"Pier T"});
    return row;
}

// The line's queries over the recording relay, with the desk reloads held back while `holdDesks` is
// set, so that two of them can be under way at once.
class HeldDesks final : public IShippingLineQueries {
public:
    explicit HeldDesks(std::shared_ptr<IShippingLineQueries> inner) : m_inner(std::move(inner)) {}
    // Read at the moment of a DeskChoicesAsync call. Setting it leaves earlier calls with the
    // relay, and clearing it does not complete the calls already held.
    bool holdDesks = false;
    // Held calls in the order they were made, paired with the organisation id asked for. A test
    // may complete them by index in another order, which is how a late answer is staged.
    std::deque<std::pair<vt::TaskCompletionSource<vt::ReadOnlyList<ContactChoice>>, std::string>> held;

    vt::Task<vt::ReadOnlyList<ShippingLineRow>> ListAsync(vt::CancellationToken token) override {
        return m_inner->ListAsync(token);
    }
    vt::Task<vt::ReadOnlyList<LinkedTerminal>> LinkedTerminalsAsync(std::string id,
                                                                    vt::CancellationToken token) override {
        return m_inner->LinkedTerminalsAsync(std::move(id), token);
    }
    vt::Task<vt::ReadOnlyList<LinkedTerminal>> TerminalChoicesAsync(vt::CancellationToken token) override {
        return m_inner->TerminalChoicesAsync(token);
    }
    vt::Task<vt::ReadOnlyList<OrganizationSummary>>
    OrganizationChoicesAsync(std::optional<std::string> editing, vt::CancellationToken token) override {
        return m_inner->OrganizationChoicesAsync(std::move(editing), token);
    }
    vt::Task<vt::ReadOnlyList<ContactChoice>> DeskChoicesAsync(std::string id,
                                                               vt::CancellationToken token) override {
        if (!holdDesks) return m_inner->DeskChoicesAsync(std::move(id), token);
        // The source is stored before its task is handed out, so completing held[i].first
        // completes the very task the page waits on. The token is not watched: a held call can
        // still answer after a newer one has replaced it, and dropping the old answer is left to
        // the page.
        held.emplace_back(vt::TaskCompletionSource<vt::ReadOnlyList<ContactChoice>>(), id);
        return held.back().first.Task();
    }
    vt::Task<ContactReach> DeskReachAsync(std::string id, vt::CancellationToken token) override {
        return m_inner->DeskReachAsync(std::move(id), token);
    }

private:
    std::shared_ptr<IShippingLineQueries> m_inner;
};

class ShippingLineEditorTest : public EditorTest<ShippingLineEditorPage> {
protected:
    // The service named here is the one being read. Answer below takes just an operation name,
    // while Saves has to spell out IShippingLineCommands.
    ShippingLineEditorTest() : EditorTest("IShippingLineQueries") {}
    void SetUp() override {
        // The base set-up comes first because the lines after it use the inherited relay and its
        // answers.
        EditorTest::SetUp();
        queries = std::make_shared<HeldDesks>(std::make_shared<ShippingLineQueriesRelayClient>(relay.Client));
        Answer("OrganizationChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{{.Id = "ORG-M", .Name = "Maersk A/S"},
                                                         {.Id = "ORG-C", .Name = "CMA CGM"},
                                                         {.Id = "ORG-H", .Name = "Hapag-Lloyd AG"}}));
        // Answers go by operation, not by argument: these two desks come back whichever
        // organisation is asked for. A test that needs an organisation without C-1 must script the
        // operation again before changing the selection.
        Answer("DeskChoicesAsync",
               ListJson(std::vector<ContactChoice>{{.Id = "C-1", .Name = "Ida Holm", .Title = "Import desk"},
                                                   {.Id = "C-2", .Name = "Per Lund", .Title = "Releases"}}));
        Answer("DeskReachAsync",
               Write(ContactReach{.Phone = "+1 562 555 0142", .Email = "imports@maersk.test"}));
        Answer("LinkedTerminalsAsync",
               ListJson(std::vector<LinkedTerminal>{
                   {.TerminalId = "T-1", .Name = "Pier T", .Firms = "Y258", .Port = "Long Beach"}}));
        Answer("TerminalChoicesAsync",
               ListJson(std::vector<LinkedTerminal>{
                   {.TerminalId = "T-1", .Name = "Pier T", .Firms = "Y258", .Port = "Long Beach"},
                   {.TerminalId = "T-2", .Name = "Fenix Marine", .Firms = "Y790", .Port = "Los Angeles"}}));
    }
    // Creates the page without loading it, which is enough for checks of State(). Nothing has been
    // filled from the answers yet.
    std::shared_ptr<ShippingLineEditorPage> Editor(std::optional<ShippingLineRow> row) {
        return Watched(ShippingLineEditorPage::Create(
            queries, std::move(row), std::make_shared<ShippingLineCommandsRelayClient>(relay.Client),
            Contracts()));
    }
    // Creates and loads, so the opening reads are recorded and the fields filled on return. Pass
    // std::nullopt for a new line; the default is the existing Maersk line.
    std::shared_ptr<ShippingLineEditorPage> Loaded(std::optional<ShippingLineRow> row = Maersk()) {
        return Load(Editor(std::move(row)));
    }
    // Scripts what the install answers to a save. Call it before SaveAsync unless the test expects
    // the page to refuse without sending.
    void Saves(const ShippingLineSaved& saved) {
        relay.Transport->Value("IShippingLineCommands", "SaveAsync", Write(saved));
    }
    // Rebuilds the saves from the recorded argument JSON, so the assertions look at what crossed
    // the relay and not at the page's own state. The list keeps growing through a test, across
    // pages too, which is why tests mostly take Sent().back().
    std::vector<ShippingLineSave> Sent() {
        std::vector<ShippingLineSave> saves;
        for (const auto& call : CallsTo("SaveAsync")) {
            auto args = vt::json::Parse(call.ArgsJson);
            // The pointer is null when the call carried no "save" argument; the JSON text "null"
            // is then read in its place, so the pointer is not followed.
            const auto* value = args.TryGetProperty("save");
            saves.push_back(Read<ShippingLineSave>(value ? value->GetRawText() : "null"));
        }
        return saves;
    }
    static std::string Shown(ShippingLineEditorPage& page, const std::string& label) {
        return page.ReadOnlyField(label)->Text();
    }
    // Replaces the tab's rows and then raises Changed, which the RuleBroken checks need so that
    // the page looks at the new rows. Show alone is enough where a test goes on to ReadPerDiem or
    // to a save.
    static void Tiers(ShippingLineEditorPage& page, std::vector<CollectionTab::Row> rows) {
        auto tab = page.Tab("Per diem");
        tab->Show(rows);
        tab->Changed.Raise();
    }

    // Typed as HeldDesks and not as the interface, so that tests reach holdDesks and held on the
    // same object the page reads through.
    std::shared_ptr<HeldDesks> queries;
};

// With both ports null the error names "saves"; only once commands are given does it name
// "service". That order is part of what is checked.
TEST_F(ShippingLineEditorTest, MissingPortsAreRefusedCommandsFirst) {
    auto commands = std::make_shared<ShippingLineCommandsRelayClient>(relay.Client);
    try {
        ShippingLineEditorPage::Create(nullptr, std::nullopt, nullptr, Contracts());
        // Reached only if Create did not throw. Without it a missing check would pass unnoticed,
        // since the expectations sit in the catch block.
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "saves");
        EXPECT_NE(
            std::string(error.what()).find("the line editor saves through IShippingLineCommands (AB#3895)"),
            std::string::npos);
    }
    try {
        ShippingLineEditorPage::Create(nullptr, std::nullopt, commands, Contracts());
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "service");
    }
}

TEST_F(ShippingLineEditorTest, ANewLineReadsOnlyTheChoicesAndOpensEmptyAndClean) {
    auto page = Loaded(std::nullopt);
    EXPECT_EQ(page->State(), "New");
    EXPECT_EQ(CallsTo("OrganizationChoicesAsync")[0].ArgsJson, R"({"editing":null})");
    EXPECT_EQ(CallsTo("TerminalChoicesAsync").size(), 1u);
    // These reads take an id that a new line does not have yet, so a call to one of them would
    // mean the page asked on behalf of nothing.
    for (const char* op : {"DeskChoicesAsync", "DeskReachAsync", "LinkedTerminalsAsync"})
        EXPECT_TRUE(CallsTo(op).empty()) << op;
    EXPECT_TRUE(page->Lookup("deskContactId")->Rows().empty());
    EXPECT_EQ(Shown(*page, "Phone"), "");
    EXPECT_EQ(Shown(*page, "Email"), "");
    EXPECT_EQ(page->Text("perDiem.freeDays"), "");
    EXPECT_TRUE(page->Tab("Per diem")->Values().empty());
    EXPECT_TRUE(page->Tab("Terminals")->Values().empty());
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
    EXPECT_TRUE(work.empty()) << "the fill starts no change handler";
    EXPECT_THROW(page->ReadOnlyField("Fax"), vt::InvalidOperationException);

    // Neither page here is loaded: the state comes from the row given to Create. A row without an
    // Organization gives "Not in Accounting", even though its line still carries ORG-M.
    auto orphan = Maersk();
    orphan.Organization.reset();
    EXPECT_EQ(Editor(orphan)->State(), "Not in Accounting");
    EXPECT_EQ(Editor(Maersk())->State(), "Active");
}

// The shown values have two sources. The code, free days and tiers come from the row, while phone,
// email and terminals come from the scripted answers.
TEST_F(ShippingLineEditorTest, AnExistingLineShowsItsDeskReachScheduleAndTerminals) {
    auto page = Loaded();
    EXPECT_EQ(CallsTo("OrganizationChoicesAsync")[0].ArgsJson, R"({"editing":"ORG-M"})");
    EXPECT_EQ(CallsTo("DeskReachAsync")[0].ArgsJson, R"({"contactId":"C-1"})");
    EXPECT_EQ(page->Lookup("organizationId")->SelectedId(), "ORG-M");
    EXPECT_EQ(page->Text("scac"), "MAEU");
    EXPECT_EQ(page->Lookup("deskContactId")->SelectedId(), "C-1");
    EXPECT_EQ(Shown(*page, "Phone"), "+1 562 555 0142");
    EXPECT_EQ(Shown(*page, "Email"), "imports@maersk.test");
    EXPECT_EQ(page->Text("perDiem.freeDays"), "4");
    const auto& tiers = page->Tab("Per diem")->Values();
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_EQ(CollectionTab::TextIn(tiers[0], "toDay"), "4");
    // Rates are shown with two decimals whatever the stored scale, so 75 becomes 75.00 and the
    // next tier's 12.5 becomes 12.50.
    EXPECT_EQ(CollectionTab::TextIn(tiers[0], "dailyRate"), "75.00");
    EXPECT_EQ(CollectionTab::TextIn(tiers[1], "toDay"), "") << "an open-ended tier";
    EXPECT_EQ(CollectionTab::TextIn(tiers[1], "dailyRate"), "12.50");
    ASSERT_EQ(page->Tab("Terminals")->Values().size(), 1u);
    EXPECT_EQ(CollectionTab::TextIn(page->Tab("Terminals")->Values()[0], "terminalId"), "T-1");
    EXPECT_EQ(page->Tab("Terminals")->LinkKey(), "terminalId");
    EXPECT_EQ(page->TerminalChoices().size(), 2u);
    // Filling the form must not count as an edit, or an untouched editor would look changed.
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());

    // A line without a schedule shows an empty free-days box, not a 0, so it can be told apart
    // from a schedule that grants zero days.
    auto bare = Maersk();
    bare.Line.PerDiem.reset();
    auto plain = Loaded(bare);
    EXPECT_EQ(plain->Text("perDiem.freeDays"), "");
    EXPECT_TRUE(plain->Tab("Per diem")->Values().empty());
}

// ReadPerDiem does not throw on text it cannot read. It returns marker values such as -1, and the
// schedule rule then judges those.
TEST_F(ShippingLineEditorTest, ThePerDiemTabIsReadAsTheScheduleRuleSees) {
    auto page = Loaded(std::nullopt);
    auto free = page->Form()->Field<TextBox>("perDiem.freeDays");
    // Free and Tier are what is typed; the remaining members are what ReadPerDiem must make of it.
    // A ToDay of nullopt means no end and differs from 0, which stands for text that did not read.
    struct Case {
        std::string Free;
        CollectionTab::Row Tier;
        int32_t FreeDays;
        int32_t FromDay;
        std::optional<int32_t> ToDay;
        std::string Rate;
    };
    // Blank free days read as 0, " 7 " as 7, and both "ten" and "-2" as -1. Tier days are
    // stricter: " 2" and "+3" give 0, and so does a to-day of "x", while a blank or absent to-day
    // gives no value. Rates accept outer spaces, a thousands comma and a trailing minus, so "
    // 1,250.5 " is 1250.5 and "40-" is -40; blank and "abc" become -1.
    const std::vector<Case> cases = {
        {"",
         {{"sizeGroup", "20GP"}, {"fromDay", "1"}, {"toDay", ""}, {"dailyRate", " 1,250.5 "}},
         0,
         1,
         std::nullopt,
         "1250.5"},
        {"ten",
         {{"sizeGroup", "40HC"}, {"fromDay", " 2"}, {"toDay", "x"}, {"dailyRate", ""}},
         -1,
         0,
         0,
         "-1"},
        {" 7 ", {{"fromDay", "+3"}, {"dailyRate", "abc"}}, 7, 0, std::nullopt, "-1"},
        {"-2",
         {{"sizeGroup", "All"}, {"fromDay", "5"}, {"toDay", "9"}, {"dailyRate", "40-"}},
         -1,
         5,
         9,
         "-40"},
    };
    // One page serves the whole table, so a pass has to overwrite both the free-days text and the
    // tab's single row.
    for (const auto& c : cases) {
        free->SetText(c.Free);
        page->Tab("Per diem")->Show({c.Tier});
        const auto schedule = page->ReadPerDiem();
        EXPECT_EQ(schedule.FreeDays, c.FreeDays) << c.Free;
        ASSERT_EQ(schedule.Tiers.size(), 1u);
        EXPECT_EQ(schedule.Tiers[0].FromDay, c.FromDay) << c.Free;
        EXPECT_EQ(schedule.Tiers[0].ToDay, c.ToDay) << c.Free;
        EXPECT_EQ(schedule.Tiers[0].DailyRate, vt::Decimal::Parse(c.Rate)) << c.Free;
    }
}

TEST_F(ShippingLineEditorTest, OnlyOverlappingTiersMarkThePerDiemRule) {
    auto page = Loaded(std::nullopt);
    auto tab = page->Tab("Per diem");
    // Day bounds are inclusive. This tier covers days 1 to 5; `overlap` starts on day 4 and so
    // shares days 4 and 5 with it, while `later` starts on day 6 and shares none.
    const CollectionTab::Row early{
        {"sizeGroup", "20GP"}, {"fromDay", "1"}, {"toDay", "5"}, {"dailyRate", "50"}};
    const CollectionTab::Row overlap{
        {"sizeGroup", "20GP"}, {"fromDay", "4"}, {"toDay", ""}, {"dailyRate", "80"}};
    const CollectionTab::Row later{
        {"sizeGroup", "20GP"}, {"fromDay", "6"}, {"toDay", ""}, {"dailyRate", "80"}};
    Tiers(*page, {early, overlap});
    EXPECT_TRUE(tab->RuleBroken());
    Tiers(*page, {early, later});
    EXPECT_FALSE(tab->RuleBroken());
    // An earlier sentence of the rule answers first, and it is not the tab's.
    page->Form()->Field<TextBox>("perDiem.freeDays")->SetText("-1");
    Tiers(*page, {early, overlap});
    EXPECT_FALSE(tab->RuleBroken());
    // Free days go back to a valid value so that the next result depends on the tiers alone.
    page->Form()->Field<TextBox>("perDiem.freeDays")->SetText("2");
    // The first tier names no size group, so the pair is not reported as an overlap although both
    // are open-ended and cover day 4.
    Tiers(*page, {{{"fromDay", "1"}, {"dailyRate", "5"}}, overlap});
    EXPECT_FALSE(tab->RuleBroken());
}

TEST_F(ShippingLineEditorTest, AScheduleThatDoesNotReadIsRefusedInTheFooterAndNothingIsSent) {
    // Free days "ten" and a blank daily rate read as -1; sending them would store -1.
    auto page = Loaded();
    page->Form()->Field<TextBox>("perDiem.freeDays")->SetText("ten");
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "Free days are a whole number of days, zero or more.");
    // With free days readable again, the second refusal can come only from the tier's blank rate.
    page->Form()->Field<TextBox>("perDiem.freeDays")->SetText("3");
    Tiers(*page, {{{"sizeGroup", "40GP"}, {"fromDay", "1"}, {"toDay", ""}, {"dailyRate", ""}}});
    page->SaveAsync().GetResult();
    EXPECT_NE(Footer(*page).find("Each tier needs a size"), std::string::npos);
    // Checked after both attempts: neither reached the relay and neither closed the editor.
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    EXPECT_TRUE(closed.empty());

    Tiers(*page, {{{"sizeGroup", "40GP"}, {"fromDay", "1"}, {"toDay", ""}, {"dailyRate", "90"}}});
    // The save is scripted only now, because the two earlier attempts were not meant to get this
    // far.
    Saves(ShippingLineSaved{.Line = Maersk().Line});
    page->SaveAsync().GetResult();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].Draft.PerDiem->FreeDays, 3);
    // One entry of true: the accepted save closed the editor once, and the refusals before it
    // added nothing.
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(ShippingLineEditorTest, ASaveSendsTheDraftAndTheTerminalsOfAnExistingLineOnly) {
    auto page = Loaded();
    Saves(ShippingLineSaved{.Line = Maersk().Line});
    page->SaveAsync().GetResult();
    auto sent = Sent().back();
    EXPECT_EQ(sent.Draft.OrganizationId, "ORG-M");
    EXPECT_FALSE(sent.Draft.NewOrganizationName);
    EXPECT_EQ(sent.Draft.Scac, "MAEU");
    EXPECT_EQ(sent.Draft.DeskContactId, "C-1");
    EXPECT_FALSE(sent.Draft.IsNew);
    ASSERT_EQ(sent.TerminalIds.size(), 1u);
    EXPECT_EQ(sent.TerminalIds[0], "T-1");

    // An empty list and a null list are different messages. Empty says that the line has no
    // terminals left, null that the save has nothing to say about terminals, so the page must not
    // collapse one into the other.
    page->Tab("Terminals")->Show({});
    page->SaveAsync().GetResult();
    EXPECT_FALSE(Sent().back().TerminalIds.IsNull()) << "an emptied tab sends an empty list";
    EXPECT_TRUE(Sent().back().TerminalIds.empty());

    auto fresh = Loaded(std::nullopt);
    fresh->Form()->Field<TextBox>("scac")->SetText("CMDU");
    // This answer carries neither a line nor a refusal. The page must not take it for success, and
    // it has no sentence to put in the footer.
    Saves(ShippingLineSaved{});
    fresh->SaveAsync().GetResult();
    EXPECT_TRUE(Sent().back().TerminalIds.IsNull()) << "a new line sends no terminal ids";
    EXPECT_TRUE(Sent().back().Draft.IsNew);
    EXPECT_EQ(Footer(*fresh), "") << "an answer with neither line nor refusal leaves the editor open";
}

// Follows a typed name from the dialog through its provisional row under NewOrganizationKey and
// the name in the draft, up to the real id that the install returns and that replaces both.
TEST_F(ShippingLineEditorTest, ANewOrganisationIsNamedSavedAndKeptOnceTheInstallCreatedIt) {
    auto page = Loaded(std::nullopt);
    EXPECT_THROW(page->AskNewOrganization(nullptr), vt::ArgumentNullException);
    const RecordFormAdd add{.Label = "New organisation", .TakesKey = "registeredName"};
    page->AskNewOrganization(&add);
    auto dialog = page->OpenDialog();
    ASSERT_TRUE(dialog);
    auto name = std::dynamic_pointer_cast<TextBox>(dialog->Content());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Placeholder(), "Name");
    EXPECT_GT(name->Bounds().Height(), 0) << "a box of no height leaves the dialog without a name field";
    // The second button confirms; the first one dismisses, as the scene test below uses it. It
    // stays disabled until the name has something other than spaces.
    auto confirm = dialog->Buttons()[1];
    EXPECT_FALSE(confirm->IsEnabled());
    name->SetText("   ");
    EXPECT_FALSE(confirm->IsEnabled());
    // The outer spaces are dropped before the name is used: the row reads "Evergreen Marine (new)"
    // and the kept name is "Evergreen Marine".
    name->SetText(" Evergreen Marine ");
    confirm->Clicked.Raise();
    auto organizations = page->Lookup("organizationId");
    EXPECT_EQ(organizations->SelectedId(), NewOrganizationKey);
    EXPECT_EQ(organizations->LabelOf(organizations->Rows().back()), "Evergreen Marine (new)");
    RunWork();
    // The provisional key is not an organisation id, so the desk reload must not send it to the
    // install.
    EXPECT_EQ(CallsTo("DeskChoicesAsync").back().ArgsJson, R"({"organizationId":""})");
    EXPECT_EQ(page->NewOrganizationName(), "Evergreen Marine");

    page->PickNewOrganization("Evergreen Line");
    RunWork();
    // Three scripted organisations plus one provisional row make 4. A fifth row would mean that
    // the first name was left behind.
    EXPECT_EQ(organizations->Rows().size(), 4u) << "a second name replaces the first row";

    page->Form()->Field<TextBox>("scac")->SetText("EGLV");
    // The line is refused, yet the organisation was created along the way. The page has to switch
    // to ORG-E at once, or a second attempt would send the name again and ask for another
    // organisation.
    Saves(ShippingLineSaved{.Refusal = "EGLV is taken.", .CreatedOrganizationId = "ORG-E"});
    page->SaveAsync().GetResult();
    EXPECT_FALSE(Sent().back().Draft.OrganizationId);
    EXPECT_EQ(Sent().back().Draft.NewOrganizationName, "Evergreen Line");
    EXPECT_EQ(Footer(*page), "EGLV is taken.");
    EXPECT_EQ(organizations->SelectedId(), "ORG-E");
    EXPECT_EQ(organizations->LabelOf(organizations->Rows().back()), "Evergreen Line");
    EXPECT_TRUE(work.empty()) << "selecting the created organisation reloads no desks";
    // The second attempt carries the id and no name, the reverse of the first, which sent the name
    // and no id.
    page->SaveAsync().GetResult();
    EXPECT_EQ(Sent().back().Draft.OrganizationId, "ORG-E");
    EXPECT_FALSE(Sent().back().Draft.NewOrganizationName);

    // Picking a listed organisation must drop the typed name as well, so that it cannot travel
    // with a later save.
    organizations->SetSelectedId(std::string("ORG-C"));
    RunWork();
    EXPECT_FALSE(page->NewOrganizationName());
}

// The previous test opens the dialog without a scene. Keyboard focus, the laid-out height and the
// removal of a closed dialog are checked here, over rendered frames.
TEST_F(ShippingLineEditorTest, InASceneTheDialogShowsItsNameBoxWithTheKeyboardAndIsLetGoWhenClosed) {
    auto page = Loaded(std::nullopt);
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(root->Bounds());
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    scene->Render(surface->GetCanvas(), 1.0f / 60);
    const RecordFormAdd add{.Label = "New organisation", .TakesKey = "registeredName"};
    page->AskNewOrganization(&add);
    auto dialog = page->OpenDialog();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(scene->Dialogs().size(), 1u);
    EXPECT_EQ(scene->Focused(), dialog->Content());
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_GE(dialog->Content()->Bounds().Height(), TextBox::StandardHeight);
    dialog->Buttons()[0]->Clicked.Raise();
    // Thirty frames of 1/60 s come to half a second, by which time the closed dialog must be gone
    // from both the scene and the page.
    for (int i = 0; i < 30; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(scene->Dialogs().empty());
    EXPECT_FALSE(page->OpenDialog()) << "the editor lets go of a dismissed dialog";
}

// After the reload the page looks for the selected desk id among the new choices: found, it stays;
// not found, the selection, phone and email are cleared together.
TEST_F(ShippingLineEditorTest, ChangingTheOrganisationKeepsADeskItStillHasAndClearsOneItHasNot) {
    auto page = Loaded();
    page->Lookup("organizationId")->SetSelectedId(std::string("ORG-C"));
    RunWork();
    EXPECT_EQ(page->Lookup("deskContactId")->SelectedId(), "C-1") << "C-1 acts for both";
    // Scripted before the next change, since the reload takes whatever answer stands when it asks.
    // C-1 is missing from this one.
    Answer("DeskChoicesAsync",
           ListJson(std::vector<ContactChoice>{{.Id = "C-7", .Name = "Ana Diaz", .Title = "Desk"}}));
    page->Lookup("organizationId")->SetSelectedId(std::string("ORG-H"));
    RunWork();
    EXPECT_FALSE(page->Lookup("deskContactId")->SelectedId());
    EXPECT_EQ(Shown(*page, "Phone"), "");
    EXPECT_EQ(Shown(*page, "Email"), "");
}

TEST_F(ShippingLineEditorTest, OnlyTheLatestDeskReloadLandsWhenTwoOverlap) {
    // Two organisation changes under way: the first to be picked answers last. Its desks belong to an
    // organisation no longer selected and would be saved under the one that is.
    auto page = Loaded();
    // Raised after loading, so that `held` contains just the two reloads made below and index 0 is
    // the earlier one.
    queries->holdDesks = true;
    page->Lookup("organizationId")->SetSelectedId(std::string("ORG-C"));
    page->Lookup("organizationId")->SetSelectedId(std::string("ORG-H"));
    ASSERT_EQ(queries->held.size(), 2u);
    EXPECT_EQ(queries->held[0].second, "ORG-C");
    // The newer request, for ORG-H, answers first. The older one then arrives with C-1, the desk
    // selected at the start; if it landed, the list would show C-1 and the selection would wrongly
    // survive.
    queries->held[1].first.SetResult(vt::ReadOnlyList<ContactChoice>(
        std::vector<ContactChoice>{{.Id = "C-H", .Name = "Hapag desk", .Title = "Imports"}}));
    queries->held[0].first.SetResult(vt::ReadOnlyList<ContactChoice>(
        std::vector<ContactChoice>{{.Id = "C-1", .Name = "Ida Holm", .Title = "Import desk"}}));
    RunWork();
    auto desks = page->Lookup("deskContactId");
    ASSERT_EQ(desks->Rows().size(), 1u);
    EXPECT_EQ(desks->IdOf(desks->Rows()[0]), "C-H");
    EXPECT_FALSE(desks->SelectedId()) << "C-1 is not Hapag's, so it is not sent with Hapag";
    Saves(ShippingLineSaved{.Line = Maersk().Line});
    page->SaveAsync().GetResult();
    EXPECT_EQ(Sent().back().Draft.OrganizationId, "ORG-H");
    EXPECT_EQ(Sent().back().Draft.DeskContactId, "");
}

TEST_F(ShippingLineEditorTest, TheCompositionOpensTheEditorForAShippingLine) {
    // The callback puts the editor's loading task into the fixture's work list, which is why
    // RunWork has to come before the fields are read.
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [this](vt::Task<> task) { work.push_back(task); });
    EXPECT_FALSE(std::dynamic_pointer_cast<ShippingLineRecordEditor>(
        editors.Open(EditorRequest{"shipping line", nullptr, "", std::nullopt})))
        << "without ports the stand-in opens";
    // The ports are set after construction and count from the next Open, so the choice of editor
    // is made per request and not once in the constructor.
    editors.Ports.ShippingLines = queries;
    editors.Ports.ShippingLineCommands = std::make_shared<ShippingLineCommandsRelayClient>(relay.Client);
    auto opened = std::dynamic_pointer_cast<ShippingLineRecordEditor>(editors.Open(
        EditorRequest{"shipping line", Vantrel::MakeViewItem(Maersk()), "Maersk", std::nullopt}));
    ASSERT_TRUE(opened);
    RunWork();
    EXPECT_EQ(opened->Page()->Opened()->Line.Scac, "MAEU");
    EXPECT_EQ(opened->Page()->Text("scac"), "MAEU");
}

// Loads a fresh page per theme, so neither picture carries state from the other. The images depend
// on Maersk() and on the SetUp answers: a change to that data changes the goldens too.
TEST_F(ShippingLineEditorTest, GoldenShippingLineEditor) {
    for (const auto& [theme, name] :
         {std::pair{Vantrel::ThemeData::Light(), "ziverur/shipping-line-editor"},
          std::pair{Vantrel::ThemeData::Dark(), "ziverur/shipping-line-editor-dark"}}) {
        auto page = Loaded();
        auto surface = Drawn(page, 4, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name)) << name;
    }
}

} // namespace
} // namespace ziverur_tests

/*
 * These tests drive the yards list page through a relay client whose transport gives canned
 * answers and records calls, so both what the page shows and what it sends can be checked. The row
 * builders supply three yards that the expected texts and totals are worked out from. One fixture
 * builds the page alone and collects the editor and open requests it raises; the other builds the
 * whole module, to follow navigation between the board and the list. An answer has to be set
 * before the call that consumes it, and a row selected before an action is raised on it.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Application/YardRules.h"
#include "Ziverur/Presentation/YardPage.h"
#include "Ziverur/Presentation/YardsPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;
using Vantrel::Markup::MainViewSection;

// The place is the same for each row: the code goes on the yard and the readable name on the row,
// so tests can tell which of the two a cell, summary or search reads. Leaving out the last
// argument gives a yard with nothing standing in it.
YardRow MakeRow(std::string id, std::string name, std::vector<YardBlockSize> blocks,
                vt::ReadOnlyMap<YardBlock, int32_t> occupied = vt::ReadOnlyMap<YardBlock, int32_t>::Empty()) {
    YardRow row;
    row.Yard.Id = std::move(id);
    row.Yard.Name = std::move(name);
    row.Yard.PlaceLocode = "USLAX";
    row.Yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(blocks));
    row.Place = "Los Angeles";
    row.OccupiedBy = std::move(occupied);
    return row;
}

// 3 of 40 positions occupied.
YardRow Busy() {
    // Block A holds 28 positions and B holds 12, which gives the 40 in the expected texts. A has
    // no entry in the occupied map, so the tests also cover a block that is missing there and must
    // count as 0.
    auto row = MakeRow("Y-1", "Harbour yard", {{YardBlock::A, 28}, {YardBlock::B, 12}}, vt::ReadOnlyMap<YardBlock, int32_t>({{YardBlock::B, 3}}));
    // Of the three sample rows this is the one with a change time; the others leave it unset,
    // which is how the dash in the changedAt cell is reached.
    row.Yard.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00+00:00");
    return row;
}
// Ten free positions and none occupied, so this is the yard that may be deleted.
YardRow EmptyYard() { return MakeRow("Y-2", "Inland depot", {{YardBlock::C, 10}}); }
YardRow Bare() { return MakeRow("Y-3", "New ground", {}); }

// Adds to the list page fixture the three signals a yards page raises, each gathered in its own
// vector, and a record adapter that can be questioned without building a page.
class YardsPageTest : public ListPageTest<YardsPage, YardRow> {
protected:
    YardsPageTest() : ListPageTest("IYardQueries") {}
    // Passing false hands the page a null queries port while the commands port stays in place,
    // which is the state tested as having no database.
    std::shared_ptr<YardsPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<YardsPage>(
            withQueries ? std::make_shared<YardQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<YardCommandsRelayClient>(relay.Client), Contracts());
        // The handlers capture the fixture, so the vectors fill up across all pages a test builds
        // and are not reset between them.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->OpenRequested.Add([this](const std::string& id) { opened.push_back(id); });
        return page;
    }
    static ViewItem Of(YardRow row) { return Vantrel::MakeViewItem(std::move(row)); }

    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    std::vector<std::string> opened;
    // Has to stay declared above the reference below: members are initialised in declaration
    // order, and the reference binds to what this pointer owns.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = YardsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(YardsPageTest, CellsSummaryStatusAndBlocksReadTheRow) {
    struct Case { YardRow row; const char* key; std::string text; };
    // The expected change time is converted to local time here as well, so the case holds in
    // whatever time zone the tests run. The last three cases show the blanks: no blocks and no
    // change time give a dash, while positions give the number 0.
    const Case cases[] = {
        {Busy(), "id", "Y-1"}, {Busy(), "name", "Harbour yard"}, {Busy(), "recordName", "Harbour yard"},
        {Busy(), "place", "USLAX"}, {Busy(), "blocks", "A \u00B7 B"}, {Busy(), "positions", "40"},
        {Busy(), "occupied", "3"},
        {Busy(), "changedAt", vt::ToString(Busy().Yard.ChangedAt->ToLocalTime(), "d MMM yyyy \u00B7 HH:mm",
                                           vt::CultureInfo::InvariantCulture())},
        {Bare(), "blocks", "\u2014"}, {Bare(), "positions", "0"}, {Bare(), "changedAt", "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Yard.Id << " " << c.key;
    // A key the view does not declare must throw instead of giving an empty cell. ADD_FAILURE is
    // reached when nothing was thrown, and the handler then checks both the parameter name and the
    // sentence.
    try {
        records.Cell(Of(Busy()), "eta");
        ADD_FAILURE() << "an unknown key was answered";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a key in yard.view.json."), std::string::npos);
    }
    EXPECT_EQ(records.Status(Of(Busy())), "3 of 40");
    EXPECT_EQ(records.Summary(Of(Busy())), "Harbour yard at Los Angeles. 40 positions in 2 blocks, 3 occupied.");
    EXPECT_EQ(records.Summary(Of(Bare())), "New ground at Los Angeles. 0 positions in 0 blocks, 0 occupied.");
    // One line per block: letter, what the block is for, and occupied of size. A reads "0 of 28"
    // because the map has no entry for it, and B reads "3 of 12". A section with another label
    // gives no rows.
    EXPECT_EQ(records.SectionRows(Of(Busy()), MainViewSection{.Label = "Blocks"}),
              (std::vector<std::vector<std::string>>{{"A", "Import loaded", "0 of 28"}, {"B", "Storage", "3 of 12"}}));
    EXPECT_TRUE(records.SectionRows(Of(Busy()), MainViewSection{.Label = "Yard"}).empty());

    // Totals run over the whole list: 40 + 10 + 0 gives 50 positions, and 3 + 0 + 0 gives 3
    // occupied. A name with no total behind it gives a dash, unlike an unknown cell key, which
    // throws.
    const std::vector<ViewItem> all = {Of(Busy()), Of(EmptyYard()), Of(Bare())};
    EXPECT_EQ(records.Derived("positions", all), "50");
    EXPECT_EQ(records.Derived("occupied", all), "3");
    EXPECT_EQ(records.Derived("other", all), "\u2014");

    // A blank search matches, surrounding spaces are dropped and case is ignored. The hits come
    // from the yard's name, its place code and the readable place name in turn; "depot" belongs to
    // another yard and must miss.
    EXPECT_TRUE(records.Matches(Of(Busy()), "  "));
    EXPECT_TRUE(records.Matches(Of(Busy()), " harbour "));
    EXPECT_TRUE(records.Matches(Of(Busy()), "uslax"));
    EXPECT_TRUE(records.Matches(Of(Busy()), "angeles"));
    EXPECT_FALSE(records.Matches(Of(Busy()), "depot"));
}

TEST_F(YardsPageTest, AnOccupiedYardIsRefusedEveryWayOfDeletingIt) {
    auto page = Loaded({Busy(), EmptyYard()});
    // The same rule is asked for in three ways: as a refusal sentence, as a bulk check and through
    // the action itself. They have to agree, or an occupied yard could be deleted by one route
    // while another refuses it.
    auto refusal = records.Refusal(Item(*page, 0), Action(*page, "delete"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, YardRules::YardOccupied(3));
    EXPECT_TRUE(refusal->starts_with("3 "));
    EXPECT_FALSE(records.Refusal(Item(*page, 1), Action(*page, "delete")));
    EXPECT_FALSE(records.Refusal(Item(*page, 0), Action(*page, "edit")));
    EXPECT_FALSE(records.CanBulk(Item(*page, 0), "delete"));
    EXPECT_TRUE(records.CanBulk(Item(*page, 1), "delete"));

    // The action works on the selected row, so the selection comes first. For the occupied yard no
    // confirmation opens at all; for the empty one the dialog names the yard by id and name.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    EXPECT_FALSE(page->OpenDialog());
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete Y-2 \u00B7 Inland depot?");
}

TEST_F(YardsPageTest, TheInstallsRefusalIsARuleNoteAndADeleteReloads) {
    auto page = Loaded({EmptyYard()});
    // The delete answer is a refusal sentence or null. Here the list still shows the yard as
    // empty, so the page's own check would let it pass and the refusal comes from the other side.
    relay.Transport->Value("IYardCommands", "DeleteAsync", R"("Y-2 has units gated in since the list was read.")");
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Y-2 has units gated in since the list was read.");
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"id":"Y-2"})");
    // The single call is the one made by loading the page: a refused delete leaves the list as it
    // was read.
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);

    // Null means the delete went through. The empty list is set up before the delete because the
    // reload takes place inside it, and the second ListAsync call is that reload.
    relay.Transport->Value("IYardCommands", "DeleteAsync", "null");
    Answer({});
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_TRUE(page->View()->List()->Items().empty());
    EXPECT_EQ(page->View()->List()->EmptyMessage(), YardsPage::NoneYet);
}

TEST_F(YardsPageTest, ActionsOpenTheEditorAndTheBoard) {
    auto page = Loaded({Busy()});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    // Edit and the primary button both go to the editor, the first with the selected yard and the
    // second without a record, which asks for a new one. The action-1 button raises the open
    // signal instead, so two requests and one opened id are expected.
    page->View()->Frame()->ActionInvoked.Raise("edit");
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    page->View()->Frame()->PrimaryInvoked.Raise();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Noun, "yard");
    EXPECT_EQ(requests[0].Reference, "Y-1");
    EXPECT_FALSE(requests[1].Record);
    EXPECT_EQ(opened, std::vector<std::string>{"Y-1"});
}

TEST_F(YardsPageTest, WithoutAQueriesPortOnlyTheBoardCanBeAskedFor) {
    auto page = Page(false);
    // With no queries port the requery finishes without a call and leaves the no-database message.
    // Raising the primary signal directly, past the button, must not ask for an editor either.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->View()->List()->EmptyMessage(), YardsPage::NoDatabase);
    auto primary = page->View()->Frame()->PrimaryButton();
    EXPECT_TRUE(!primary || !primary->IsEnabled());
    page->View()->Frame()->PrimaryInvoked.Raise();
    // Rows are put in by hand since nothing can be read. This shows that edit stays refused even
    // with a yard selected, while opening the board still works, and that none of it reached the
    // transport.
    page->Show({Of(Busy())});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(opened, std::vector<std::string>{"Y-1"});
    EXPECT_TRUE(relay.Transport->Calls().empty());
}

TEST_F(YardsPageTest, AnUnreachableInstallIsTheEmptyMessage) {
    // The fault is set before the page is queried. The requery must absorb it, as GetResult would
    // otherwise throw here, and show its sentence where the rows would be.
    relay.Transport->Fault("IYardQueries", "ListAsync", Unreachable("The install did not answer in time."));
    auto page = Page();
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->View()->List()->EmptyMessage(), "The install did not answer in time.");
}

TEST_F(YardsPageTest, Golden) {
    auto page = Loaded({Busy(), EmptyYard(), Bare()});
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    // Selecting the occupied yard puts the selected state of a row into the picture.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Several frames of a sixtieth of a second are drawn before the comparison, so the image is
    // taken after layout has run and not from the first pass.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/yards-list"));
}

// ---- in the module -----------------------------------------------------------------------------------

class YardsInTheModuleTest : public ScreenTest {
protected:
    // Starts from the shared bundle and fills in just the two yard ports, both over the recording
    // relay, so calls made by the board and by the list end up in the same record.
    std::shared_ptr<ZiverurHostedModule> Module() {
        auto useCases = Bundle();
        useCases->Yard = std::make_shared<YardQueriesRelayClient>(relay.Client);
        useCases->YardCommands = std::make_shared<YardCommandsRelayClient>(relay.Client);
        return std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    }
    // Finds a navigation entry by its visible text, so the test does not depend on the order of
    // the entries; -1 means there is none with that label.
    static int32_t IndexOf(const ZiverurShell& shell, const std::string& label) {
        const auto& items = shell.Nav()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Text == label) return static_cast<int32_t>(i);
        return -1;
    }
};

TEST_F(YardsInTheModuleTest, TheBoardReloadsOnSelectionAndReachesTheYardsListAndBack) {
    YardBoard board;
    board.Yards = vt::ReadOnlyList<Yard>({Busy().Yard, EmptyYard().Yard});
    // The board answers with Y-1 as the yard it shows. That matters later: the page remembers it
    // and names it when it reloads.
    board.Yard = Busy().Yard;
    relay.Transport->Value("IYardQueries", "BoardAsync", Write(board));
    relay.Transport->Value("IYardQueries", "ListAsync", ListJson(std::vector<YardRow>{Busy(), EmptyYard()}));
    auto module = Module();
    const auto& app = module->App();
    ASSERT_TRUE(app.Yard);
    ASSERT_TRUE(app.Yards);
    EXPECT_EQ(app.Pages.at("Yard"), app.Yard);
    module->LoadAsync().GetResult();
    EXPECT_EQ(CallsTo("BoardAsync").size(), 1u);
    EXPECT_TRUE(CallsTo("ListAsync").empty()) << "the yards list loads when it is opened";

    const auto& shell = *app.Shell;
    // Selecting the destination reads the board again, now with the id learnt from the first
    // answer, so the second call carries Y-1.
    shell.Nav()->SetSelectedIndex(IndexOf(shell, "Yard"));
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yard);
    EXPECT_EQ(CallsTo("BoardAsync").size(), 2u);
    EXPECT_EQ(CallsTo("BoardAsync").back().ArgsJson, R"({"yardId":"Y-1"})");

    app.Yard->YardsButton()->Clicked.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yards);
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
    ASSERT_EQ(app.Yards->View()->List()->Items().size(), 2u);

    // The second row is Y-2. Opening it must switch back to the board and ask for that yard; the
    // canned board answer is still Y-1's, so the proof is the argument sent and not what the board
    // then shows.
    app.Yards->View()->List()->SetSelectedItem(app.Yards->View()->List()->Items()[1]);
    app.Yards->View()->Frame()->ActionInvoked.Raise("action-1");
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yard);
    EXPECT_EQ(CallsTo("BoardAsync").back().ArgsJson, R"({"yardId":"Y-2"})");
}

} // namespace
} // namespace ziverur_tests

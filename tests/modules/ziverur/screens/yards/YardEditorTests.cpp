/*
 * Drives the yard editor page against a relay transport whose answers are set per test and whose
 * calls are recorded, so a test can check both what the page shows and what it sends. The shared
 * fixture builds a page from an optional yard row, loads it, edits name and blocks, and reads the
 * one save back from its JSON arguments. A row present means editing, no row means creating, and
 * closing is observed as true after a save and false after leaving. Later tests reach the same
 * page through the record editors and through the hosted module, where saving also reloads the
 * list. Answers have to be set before the load or save that uses them.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/YardEditorPage.h"
#include "Ziverur/Presentation/YardPage.h"
#include "Ziverur/Presentation/YardsPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Row = YardEditorPage::Row;

// 3 of 40 positions occupied, at a place of the list.
YardRow Harbour() {
    YardRow row;
    row.Yard.Id = "Y-1";
    row.Yard.Name = "Harbour yard";
    row.Yard.PlaceLocode = "USLAX";
    // The capacity is the sum of the blocks, 28 + 12 = 40, which the header badge test relies on.
    row.Yard.Blocks = vt::ReadOnlyList<YardBlockSize>({{YardBlock::A, 28}, {YardBlock::B, 12}});
    // Set so that the save test can show the draft goes out without it.
    row.Yard.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00+00:00");
    row.Place = "Los Angeles";
    // Block A has no entry, so the occupied total of 3 comes from B alone.
    row.OccupiedBy = vt::ReadOnlyMap<YardBlock, int32_t>({{YardBlock::B, 3}});
    return row;
}

Place MakePlace(std::string locode, std::string name) {
    Place place;
    place.Locode = std::move(locode);
    place.Name = std::move(name);
    return place;
}

// Common ground for the tests below. The relay clients are real, so arguments and answers pass
// through JSON on the way to and from the page.
class YardEditorTest : public EditorTest<YardEditorPage> {
protected:
    YardEditorTest() : EditorTest("IYardQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        // The load reads the places, so this answer is set before the test body runs. Its order
        // matters: USLAX is index 0 and USLGB index 1 in the lookup box.
        relay.Transport->Value("IYardQueries", "PlaceChoicesAsync",
                               ListJson(std::vector<Place>{MakePlace("USLAX", "Los Angeles"),
                                                           MakePlace("USLGB", "Long Beach")}));
    }
    // Builds the page without loading it; tests that check construction, the header or a failing
    // load start from here, the others from Loaded.
    std::shared_ptr<YardEditorPage> Editor(std::optional<YardRow> row) {
        auto page =
            YardEditorPage::Create(std::make_shared<YardQueriesRelayClient>(relay.Client), std::move(row),
                                   std::make_shared<YardCommandsRelayClient>(relay.Client), Contracts());
        return Watched(page);
    }
    std::shared_ptr<YardEditorPage> Loaded(std::optional<YardRow> row) {
        return Load(Editor(std::move(row)));
    }
    // A missing label gives "(none)" instead of a null dereference, so the comparison in the test
    // fails with a readable value.
    static std::string HeaderText(YardEditorPage& page, const char* label) {
        auto text = page.Form()->Frame()->Header()->Component().Find<Vantrel::Label>(label);
        return text ? text->Text() : "(none)";
    }
    // Keeps two cases apart: "(none)" when there is no badge, an empty string when the badge has
    // no text.
    static std::string State(YardEditorPage& page) {
        auto badge = page.Form()->Frame()->Header()->Component().Find<Vantrel::Badge>("stateBadge");
        return badge ? badge->Text().value_or("") : "(none)";
    }
    static std::shared_ptr<Vantrel::LookupBox> PlaceBox(YardEditorPage& page) {
        return page.Form()->Field<Vantrel::LookupBox>("place");
    }
    // The element the blocks table shows at a line (from 1) and column.
    template <class T> static std::shared_ptr<T> Cell(YardEditorPage& page, int32_t line, int32_t column) {
        for (const auto& child : page.Blocks()->Table()->Children().Items())
            if (child->GridRow() == line && child->GridColumn() == column) return std::dynamic_pointer_cast<T>(child);
        return nullptr;
    }
    // The blocks tab holding these rows, after the person typed in the form.
    static void Edit(YardEditorPage& page, const std::vector<Row>& rows, const std::string& name = "Harbour yard") {
        // Replaces the rows of the tab as a whole instead of adding to them.
        page.Blocks()->Show(rows);
        // The name is first set with a trailing space and then without it, so the text really
        // changes even when the box already holds that name, as it does with the default argument.
        page.Form()->Field<Vantrel::TextBox>("name")->SetText(name + " ");
        page.Form()->Field<Vantrel::TextBox>("name")->SetText(name);
    }
    static std::vector<YardBlockSize> BlocksOf(const Yard& yard) { return {yard.Blocks.begin(), yard.Blocks.end()}; }
    // Sets what the next save is answered with. The answer stays in place for later saves: the
    // module test sets it once and saves twice.
    void Saves(const YardSaved& saved) { relay.Transport->Value("IYardCommands", "SaveAsync", Write(saved)); }
    // Returns the draft and the create flag of the single save made so far; a second save fails
    // the count. The argument names "draft" and "create" are therefore part of what is tested.
    std::pair<Yard, bool> Sent() {
        auto calls = CallsTo("SaveAsync");
        EXPECT_EQ(calls.size(), 1u);
        // EXPECT does not leave the function, so this return keeps back() from being called on an
        // empty list.
        if (calls.empty()) return {};
        auto args = vt::json::Parse(calls.back().ArgsJson);
        return {Read<Yard>(args.GetProperty("draft").GetRawText()), args.GetProperty("create").GetBoolean()};
    }
};

TEST_F(YardEditorTest, MissingPortsAreRefusedCommandsFirst) {
    auto queries = std::make_shared<YardQueriesRelayClient>(relay.Client);
    auto commands = std::make_shared<YardCommandsRelayClient>(relay.Client);
    try {
        // Both ports are missing here, and the error names the commands, which shows they are
        // checked before the queries. The next block passes commands and leaves only the queries
        // out, so that check is reached.
        YardEditorPage::Create(nullptr, std::nullopt, nullptr, Contracts());
        ADD_FAILURE() << "no commands port was accepted";
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "commands");
        EXPECT_NE(std::string(error.what()).find("writes go through IYardCommands (AB#3895)"), std::string::npos);
    }
    try {
        YardEditorPage::Create(nullptr, Harbour(), commands, Contracts());
        ADD_FAILURE() << "no queries port was accepted";
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "service");
    }
    EXPECT_NO_THROW(YardEditorPage::Create(queries, std::nullopt, commands, Contracts()));
    // The place is held by a lookup box, not a text box, and asking for it as text throws.
    EXPECT_THROW(Editor(std::nullopt)->Text("place"), vt::InvalidOperationException);
    EXPECT_TRUE(relay.Transport->Calls().empty()) << "building the editor reads nothing";
}

TEST_F(YardEditorTest, TheHeaderNamesTheYardAndHowFullItIs) {
    auto page = Editor(Harbour());
    EXPECT_EQ(HeaderText(*page, "titleLabel"), "Y-1 \u00B7 Harbour yard");
    EXPECT_EQ(HeaderText(*page, "subtitleLabel"), page->Form()->Contract().Subline);
    // Without this, an empty subline in the contract would match an empty label and the comparison
    // above would prove nothing.
    EXPECT_FALSE(page->Form()->Contract().Subline.empty());
    EXPECT_EQ(State(*page), "3 of 40 occupied");
    EXPECT_EQ(page->Form()->Frame()->RecordNoun(), "yard");

    auto fresh = Editor(std::nullopt);
    EXPECT_EQ(HeaderText(*fresh, "titleLabel"), "New yard");
    EXPECT_EQ(State(*fresh), "New");
}

TEST_F(YardEditorTest, LoadOffersThePlacesAndFillsTheFormUntouched) {
    auto page = Loaded(Harbour());
    EXPECT_EQ(CallsTo("PlaceChoicesAsync").size(), 1u);
    EXPECT_EQ(page->Text("name"), "Harbour yard");
    auto place = PlaceBox(*page);
    ASSERT_TRUE(place);
    ASSERT_EQ(place->Rows().size(), 2u);
    EXPECT_EQ(place->Rows()[1].Field("_id"), "USLGB");
    EXPECT_EQ(place->Rows()[1].Field("locode"), "USLGB");
    EXPECT_EQ(place->Rows()[1].Field("name"), "Long Beach");
    // The selection comes from the yard's PlaceLocode, USLAX, matched against the first offered
    // place.
    EXPECT_EQ(place->SelectedId(), "USLAX");
    EXPECT_EQ(place->SelectedIndex(), 0);
    EXPECT_EQ(page->Blocks()->Values(),
              (std::vector<Row>{{{"block", "A"}, {"positions", "28"}}, {{"block", "B"}, {"positions", "12"}}}));
    // Filling the form sets the same fields a person types in, yet must not count as a change.
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());

    auto fresh = Loaded(std::nullopt);
    EXPECT_EQ(fresh->Text("name"), "");
    EXPECT_EQ(PlaceBox(*fresh)->SelectedId(), std::nullopt);
    EXPECT_TRUE(fresh->Blocks()->Values().empty());
    EXPECT_TRUE(fresh->Blocks()->CanAdd()) << "a new yard's blocks are sent with it";
}

TEST_F(YardEditorTest, APlaceNoLongerListedIsShownAndKept) {
    auto row = Harbour();
    // USOAK is not among the two offered places, so the page adds it behind them: index 2 after
    // USLAX at 0 and USLGB at 1. Without the added entry, saving another change would lose the
    // yard's place.
    row.Yard.PlaceLocode = "USOAK";
    auto page = Loaded(row);
    EXPECT_EQ(PlaceBox(*page)->SelectedId(), "USOAK");
    EXPECT_EQ(PlaceBox(*page)->SelectedIndex(), 2);
    // A refusal is enough as the answer, since only the draft that was sent is checked.
    Saves(YardSaved{.Refusal = "No."});
    page->SaveAsync().GetResult();
    EXPECT_EQ(Sent().first.PlaceLocode, "USOAK");
}

// BlockCell works from the row's raw text. A block is read as an upper-case letter or as a number
// counting from A = 0, so "3" is D. Spaces around the count are ignored, and numbers are padded to
// two digits but not cut, so 100 ends in A-100. With a known block but a count that is zero,
// missing or not a number, only the run becomes a dash; with an unknown block both cells do.
TEST_F(YardEditorTest, TheBlocksTabAsksTheEditorForWhatABlockHoldsAndItsRun) {
    struct Case {
        Row row;
        std::string holds;
        std::string run;
    };
    const Case cases[] = {
        {{{"block", "B"}, {"positions", "12"}}, "Storage", "B-01 \u2026 B-12"},
        {{{"block", "A"}, {"positions", "100"}}, "Import loaded", "A-01 \u2026 A-100"},
        {{{"block", "3"}, {"positions", " 4 "}}, "Chassis and gensets", "D-01 \u2026 D-04"},
        {{{"block", "C"}, {"positions", "0"}}, "Empties", "\u2014"},
        {{{"block", "C"}, {"positions", "ten"}}, "Empties", "\u2014"},
        {{{"block", "C"}}, "Empties", "\u2014"},
        {{{"block", "b"}, {"positions", "12"}}, "\u2014", "\u2014"},
        {{{"block", "7"}, {"positions", "12"}}, "\u2014", "\u2014"},
        {{{"block", ""}, {"positions", "12"}}, "\u2014", "\u2014"},
        {{{"block", std::nullopt}, {"positions", "12"}}, "\u2014", "\u2014"},
        {{{"positions", "12"}}, "\u2014", "\u2014"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YardEditorPage::BlockCell(c.row, "holds"), c.holds) << c.holds << " " << c.run;
        EXPECT_EQ(YardEditorPage::BlockCell(c.row, "positionIds"), c.run) << c.holds << " " << c.run;
        // No value means the hook leaves the column alone. These two columns are drawn with their
        // own input controls, as the cells fetched below show.
        EXPECT_EQ(YardEditorPage::BlockCell(c.row, "positions"), std::nullopt);
        EXPECT_EQ(YardEditorPage::BlockCell(c.row, "block"), std::nullopt);
    }

    // The tab draws through the hook, and a typed change shows at once.
    auto page = Loaded(Harbour());
    ASSERT_TRUE((Cell<Vantrel::Label>(*page, 2, 2)));
    EXPECT_EQ((Cell<Vantrel::Label>(*page, 2, 2)->Text()), "Storage");
    EXPECT_EQ((Cell<Vantrel::Label>(*page, 2, 3)->Text()), "B-01 \u2026 B-12");
    auto positions = Cell<Vantrel::TextBox>(*page, 2, 1);
    ASSERT_TRUE(positions);
    positions->SetText("20");
    EXPECT_EQ((Cell<Vantrel::Label>(*page, 2, 3)->Text()), "B-01 \u2026 B-20");
    auto block = Cell<Vantrel::ComboBox>(*page, 2, 0);
    ASSERT_TRUE(block);
    // Index 2 is block C. The typed 20 is kept, so the run becomes C-01 to C-20 and only its
    // letter changes.
    block->SetSelectedIndex(2);
    EXPECT_EQ((Cell<Vantrel::Label>(*page, 2, 2)->Text()), "Empties");
    EXPECT_EQ((Cell<Vantrel::Label>(*page, 2, 3)->Text()), "C-01 \u2026 C-20");
    EXPECT_TRUE(page->Form()->Frame()->IsDirty());
}

TEST_F(YardEditorTest, ABlockRowWithoutABlockOrARepeatedBlockIsRefusedAndNothingIsSent) {
    // Each set has one reason to be refused: no block beside a good row, an empty block, no block
    // key, a lower-case letter, a number outside the blocks, and a repeat. In the last set "1"
    // reads as B, so it repeats the row before it although the texts differ.
    const std::vector<std::vector<Row>> refused = {
        {{{"block", "A"}, {"positions", "28"}}, {{"block", std::nullopt}, {"positions", "12"}}},
        {{{"block", ""}, {"positions", "12"}}},
        {{{"positions", "12"}}},
        {{{"block", "a"}, {"positions", "12"}}},
        {{{"block", "9"}, {"positions", "12"}}},
        {{{"block", "B"}, {"positions", "12"}}, {{"block", "1"}, {"positions", "4"}}},
    };
    // One page serves all the attempts, so each of them also shows that the refusal before it did
    // not block a further save.
    auto page = Loaded(Harbour());
    for (size_t i = 0; i < refused.size(); ++i) {
        Edit(*page, refused[i]);
        // A refused save completes normally; the reason is found on the page and not in an
        // exception.
        page->SaveAsync().GetResult();
        EXPECT_EQ(page->Refusal(), YardEditorPage::BlockRefusal) << i;
    }
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled()) << "the user may correct the row and save again";

    // A row added and left empty is refused the same way.
    auto fresh = Loaded(std::nullopt);
    fresh->Form()->Field<Vantrel::TextBox>("name")->SetText("Inland depot");
    fresh->Blocks()->PressAdd();
    ASSERT_EQ(fresh->Blocks()->Values().size(), 1u);
    fresh->SaveAsync().GetResult();
    EXPECT_EQ(fresh->Refusal(), YardEditorPage::BlockRefusal);
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
}

TEST_F(YardEditorTest, SaveSendsTheYardAsTheFormHoldsIt) {
    auto page = Loaded(Harbour());
    // Index 1 is USLGB, so the place sent must differ from the USLAX the yard was opened with.
    PlaceBox(*page)->SetSelectedIndex(1);
    // The second row gives its block as "1", which is sent as B, and its count as a word, which is
    // sent as 0. Unlike an unreadable block, an unreadable count does not stop the save on the
    // page.
    Edit(*page,
         {{{"block", "A"}, {"positions", "30"}}, {{"block", "1"}, {"positions", "twelve"}}, {{"block", "D"}, {"positions", "6"}}},
         "Harbour yard north");
    auto stored = Harbour().Yard;
    stored.Name = "Harbour yard north";
    Saves(YardSaved{.Yard = stored});
    // Saving through the frame's event gives the test no task to wait on, so the pending work is
    // run before the call is read.
    page->Form()->Frame()->SaveRequested.Raise();
    RunWork();
    const auto [yard, create] = Sent();
    EXPECT_FALSE(create);
    EXPECT_EQ(yard.Id, "Y-1");
    EXPECT_EQ(yard.Name, "Harbour yard north");
    EXPECT_EQ(yard.PlaceLocode, "USLGB");
    EXPECT_EQ(BlocksOf(yard), (std::vector<YardBlockSize>{{YardBlock::A, 30}, {YardBlock::B, 0}, {YardBlock::D, 6}}))
        << "a count that does not read is sent as 0, for the install to refuse";
    // The opened yard had a change time, but the draft does not send it back.
    EXPECT_EQ(yard.ChangedAt, std::nullopt);
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(page->Refusal(), std::nullopt);
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
}

TEST_F(YardEditorTest, ANewYardIsCreatedWithoutAnIdOrAPlace) {
    auto page = Loaded(std::nullopt);
    // No place is chosen, and the page sends it as an empty string instead of refusing the save.
    Edit(*page, {{{"block", "C"}, {"positions", "10"}}}, "Inland depot");
    Saves(YardSaved{.Yard = Yard{.Id = "yard-4", .Name = "Inland depot"}});
    page->SaveAsync().GetResult();
    const auto [yard, create] = Sent();
    EXPECT_TRUE(create);
    // The id is left empty in the draft; the answer set above carries one, "yard-4".
    EXPECT_EQ(yard.Id, "");
    EXPECT_EQ(yard.PlaceLocode, "");
    EXPECT_EQ(BlocksOf(yard), (std::vector<YardBlockSize>{{YardBlock::C, 10}}));
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(YardEditorTest, TheInstallsRefusalIsShownInTheFooterAndTheEditorStaysOpen) {
    auto page = Loaded(Harbour());
    // The count of 2 reads well, so the page lets the save through and the refusal comes from the
    // answer.
    Edit(*page, {{{"block", "A"}, {"positions", "2"}}});
    Saves(YardSaved{.Refusal = "MSKU1234567 stands in A-12, which this change would remove. Move it first."});
    page->SaveAsync().GetResult();
    EXPECT_EQ(page->Refusal(), "MSKU1234567 stands in A-12, which this change would remove. Move it first.");
    auto hint = page->Form()->Frame()->Footer()->Component().Find<Vantrel::Label>("hintLabel");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->Text(), *page->Refusal());
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
    EXPECT_TRUE(page->Form()->Frame()->IsDirty());
    EXPECT_TRUE(closed.empty());

    // A refusal without words still clears the last one.
    Saves(YardSaved{});
    page->SaveAsync().GetResult();
    EXPECT_EQ(page->Refusal(), std::nullopt);
    EXPECT_EQ(hint->Text(), "");
    EXPECT_TRUE(closed.empty());
}

TEST_F(YardEditorTest, BackAndCancelCloseWithoutSaving) {
    auto page = Loaded(Harbour());
    page->Form()->Frame()->BackRequested.Raise();
    page->Form()->Frame()->CancelRequested.Raise();
    // Both events report false, one entry each, which tells the opener that nothing was saved.
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
}

TEST_F(YardEditorTest, ThePlacesReadFailingFaultsTheLoadAndLeavesTheFormEmpty) {
    // Replaces the answer given in SetUp, so it has to come before the load.
    relay.Transport->Fault("IYardQueries", "PlaceChoicesAsync", Unreachable());
    auto page = Editor(Harbour());
    // The load is called directly so that its failure surfaces here. The row already carries a
    // name and blocks, yet the form stays empty, because it is filled only once the places have
    // been read.
    EXPECT_ANY_THROW(page->LoadAsync().GetResult());
    EXPECT_EQ(page->Text("name"), "");
    EXPECT_TRUE(page->Blocks()->Values().empty());
}

TEST_F(YardEditorTest, TheRecordEditorsOpenAYardFromItsRowAndANewOne) {
    // Declared before the editors because their callback keeps a reference to it. It collects the
    // tasks they start, so the test can finish them.
    std::vector<vt::Task<>> tracked;
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    auto standIn = editors.Open(EditorRequest{"yard", Vantrel::MakeViewItem(Harbour()), "Y-1", std::nullopt});
    EXPECT_FALSE(dynamic_cast<YardRecordEditor*>(standIn.get())) << "without its ports a yard opens the stand-in";

    editors.Ports.Yard = std::make_shared<YardQueriesRelayClient>(relay.Client);
    editors.Ports.YardCommands = std::make_shared<YardCommandsRelayClient>(relay.Client);
    auto editor = editors.Open(EditorRequest{"yard", Vantrel::MakeViewItem(Harbour()), "Y-1", std::nullopt});
    auto* yard = dynamic_cast<YardRecordEditor*>(editor.get());
    ASSERT_TRUE(yard);
    // The load runs in a collected task; the name can be relied on only after it has completed.
    for (auto& task : tracked)
        task.GetResult();
    EXPECT_EQ(yard->Page()->Opened()->Yard.Id, "Y-1");
    EXPECT_EQ(yard->Page()->Text("name"), "Harbour yard");
    // No item and an empty id ask for a new yard, so the page has no opened row.
    auto fresh = editors.Open(EditorRequest{"yard", nullptr, "", std::nullopt});
    ASSERT_TRUE(dynamic_cast<YardRecordEditor*>(fresh.get()));
    EXPECT_FALSE(dynamic_cast<YardRecordEditor*>(fresh.get())->Page()->Opened());
}

TEST_F(YardEditorTest, GoldenYardEditor) {
    // The yard tab, and the blocks with what each holds and its run of positions.
    for (int32_t tab : {0, 1}) {
        // A new page for each tab, so the second image does not depend on what was done for the
        // first.
        auto page = Loaded(Harbour());
        page->Form()->Frame()->Tabs()->SetSelectedIndex(tab);
        auto surface = Drawn(page, 4, 1280, 820, Vantrel::ThemeData::Light());
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, tab == 0 ? "ziverur/yard-editor" : "ziverur/yard-editor-blocks"));
    }
}

// ---- in the module -----------------------------------------------------------------------------------

class YardEditorInTheModuleTest : public YardEditorTest {
protected:
    // Both yard ports are put in the bundle before the module is built from it.
    std::shared_ptr<ZiverurHostedModule> Module() {
        auto useCases = Bundle();
        useCases->Yard = std::make_shared<YardQueriesRelayClient>(relay.Client);
        useCases->YardCommands = std::make_shared<YardCommandsRelayClient>(relay.Client);
        return std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    }
};

// The count of ListAsync calls tells the ways of leaving apart: 1 after opening the list, still 1
// after going back unsaved, 2 after saving an edit and 3 after saving a new yard.
TEST_F(YardEditorInTheModuleTest, EditAndNewYardOpenTheEditorAndASaveReloadsTheList) {
    relay.Transport->Value("IYardQueries", "ListAsync", ListJson(std::vector<YardRow>{Harbour()}));
    auto module = Module();
    const auto& app = module->App();
    app.Yard->YardsButton()->Clicked.Raise();
    ASSERT_EQ(app.Shell->CurrentPage(), app.Yards);
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);

    // Edit: the editor of the selected yard, loaded; leaving it unsaved comes back without a reload.
    auto list = app.Yards->View()->List();
    // The edit action opens the selected yard, so a selection has to exist before it is raised.
    list->SetSelectedItem(list->Items()[0]);
    app.Yards->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = std::dynamic_pointer_cast<YardEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Opened()->Yard.Id, "Y-1");
    EXPECT_EQ(editor->Text("name"), "Harbour yard");
    editor->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yards);
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);

    // Edit again and save: the list comes back reloaded, on the saved yard.
    app.Yards->View()->Frame()->ActionInvoked.Raise("edit");
    editor = std::dynamic_pointer_cast<YardEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    // The reloaded list puts another yard first, which moves Y-1 from index 0 to index 1. Keeping
    // the selection by position would land on Y-9, so the check below shows that it follows the
    // id.
    auto other = Harbour();
    other.Yard.Id = "Y-9";
    auto renamed = Harbour();
    renamed.Yard.Name = "Harbour yard north";
    relay.Transport->Value("IYardQueries", "ListAsync", ListJson(std::vector<YardRow>{other, renamed}));
    // The save answer still has the old name. The new name expected below can therefore only come
    // from the reloaded list.
    Saves(YardSaved{.Yard = Harbour().Yard});
    editor->Form()->Frame()->SaveRequested.Raise();
    EXPECT_EQ(CallsTo("SaveAsync").size(), 1u);
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yards);
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    ASSERT_TRUE(app.Yards->Selected());
    EXPECT_EQ(app.Yards->Selected()->Yard.Id, "Y-1");
    EXPECT_EQ(app.Yards->Selected()->Yard.Name, "Harbour yard north");

    // New yard: an empty editor, created on save.
    app.Yards->View()->Frame()->PrimaryInvoked.Raise();
    editor = std::dynamic_pointer_cast<YardEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->Opened());
    // Only the name is typed. A yard without block rows is not refused, unlike one with a row
    // whose block is missing.
    editor->Form()->Field<Vantrel::TextBox>("name")->SetText("Inland depot");
    editor->Form()->Frame()->SaveRequested.Raise();
    // This is the second save of the test, so the last call is read directly; Sent accepts only a
    // single one.
    auto args = vt::json::Parse(CallsTo("SaveAsync").back().ArgsJson);
    EXPECT_TRUE(args.GetProperty("create").GetBoolean());
    EXPECT_EQ(app.Shell->CurrentPage(), app.Yards);
    EXPECT_EQ(CallsTo("ListAsync").size(), 3u);
}

} // namespace
} // namespace ziverur_tests

// The builder page and its flow view over a small graph, and the controller's saving and opening of
// graphs over ports the test answers or refuses.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Presentation/Builder/BuilderPage.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/FactsGrid.h"
#include "Toolkit/Views/Notebook.h"

#include "TestSupport/GoldenImage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Builder;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Makes an agent-owned activity whose title and class name follow from its id: "a" gives "Load a"
// and "Loada.cs". The notebook and inspector tests rely on these texts and on the 40 lines.
ActivityNode Agent(const std::string& id, std::optional<std::string> output = std::nullopt) {
    return ActivityNode{.Id = id,
                        .Title = "Load " + id,
                        .Kind = "Copy",
                        .Owner = ActivityOwner::Agent,
                        .ClassName = "Load" + id + ".cs",
                        .Lines = 40,
                        .InputDataset = "orders-raw",
                        .OutputDataset = std::move(output)};
}

// Leaves the line count and both datasets at their defaults, which the inspector has to show as
// missing. The layout gives such a box less height than an agent's.
ActivityNode Draft(const std::string& id) {
    return ActivityNode{.Id = id,
                        .Title = "Check " + id,
                        .Kind = "Draft",
                        .Owner = ActivityOwner::Draft,
                        .ClassName = "Draft1.cs"};
}

ActivityEdge Edge(const std::string& from, const std::string& to, std::optional<std::string> branch = {}) {
    return ActivityEdge{.FromId = from, .ToId = to, .Branch = std::move(branch)};
}

// A root, a follower, and a branch of three activities in two lanes under the follower.
PipelineGraph Fixture() {
    // Many counts below rest on this graph: five activities, of which d is the one draft, and e
    // alone in its lane. Changing it shifts the expected rows, drafts and box positions.
    return PipelineGraph{
        .PipelineId = "orders-hourly",
        .Nodes = {Agent("a", "orders-clean"), Agent("b"), Agent("c"), Draft("d"), Agent("e")},
        .Edges = {Edge("a", "b"), Edge("b", "c", "valid"), Edge("b", "d", "valid"),
                  Edge("b", "e", "rejected")},
        .TriggerLabel = "Hourly at :05"};
}

// The id must equal the pipeline id of the graph, or the inspector ignores the detail. The timeout
// is 5 * 60 + 7 = 307 seconds, shown as "5m 07s".
PipelineDetail Detail(std::string container = "referrals") {
    return PipelineDetail{.Id = "orders-hourly",
                          .Container = std::move(container),
                          .Timeout = vt::TimeSpan::FromSeconds(5 * 60 + 7)};
}

// Lists the ids in node order. Comparing two graphs this way notices added, lost or reordered
// activities, but not changed titles or edges.
std::vector<std::string> Ids(const PipelineGraph& graph) {
    std::vector<std::string> ids;
    for (const auto& node : graph.Nodes)
        ids.push_back(node.Id);
    return ids;
}

std::string FactValue(const FactsGrid& facts, const std::string& label) {
    for (const auto& [key, value] : facts.Facts())
        if (key == label) return value;
    return "<none>";
}

// A page without a controller, with a log of the graphs it raises as edited. The subscription
// captures this, so a Builder must not be copied or moved. Edits is declared before the
// subscription and therefore outlives it.
struct Builder {
    std::shared_ptr<BuilderPage> Page = std::make_shared<BuilderPage>();
    std::vector<PipelineGraph> Edits;
    vt::Subscription Edited =
        Page->GraphEdited.Subscribe([this](const PipelineGraph& g) { Edits.push_back(g); });

    // The collapse width is given separately from the bounds, and both are set before the graph is
    // shown. The default of 1600 leaves room for the column, the flow and the open inspector.
    explicit Builder(float width = 1600, std::optional<PipelineDetail> detail = Detail()) {
        Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 820));
        Page->SetCollapseWidth(width);
        Page->Show(Fixture(), std::move(detail));
    }
    PipelineFlow& Flow() { return *Page->Flow(); }
    // An id that was not laid out yields an empty rectangle, so a missing box shows up as a failed
    // size check rather than a crash.
    Gfx::Rect Box(const std::string& id) {
        for (const auto& [boxId, rect] : Flow().Boxes())
            if (boxId == id) return rect;
        return {};
    }
    // The press tells the flow where the pointer is, and OnClick then acts on that spot, so the
    // order matters. No scene is involved, which means that the focus does not move either.
    void Click(Gfx::Rect at) {
        Flow().OnPointerDown({.X = at.CenterX(), .Y = at.CenterY()});
        Flow().OnClick();
    }
    // The parameter type is written in full because the method's own name hides the Key enum
    // inside this struct. The result tells whether the page used the key; false leaves it to
    // others.
    bool Key(Vantrel::Key key, KeyModifiers modifiers = KeyModifiers::None) {
        return Page->HandleKey({.Key = key, .Modifiers = modifiers});
    }
};

TEST(PipelineFlowLayout, RowsStackUnderThePillAndBranchesShareTheirRowCentred) {
    Builder builder;
    auto& flow = builder.Flow();
    const auto view = flow.Bounds();
    const auto pill = flow.TriggerRect();
    EXPECT_FLOAT_EQ(pill.Width(), 220);
    EXPECT_FLOAT_EQ(pill.Height(), 28);
    EXPECT_FLOAT_EQ(pill.Top, view.Top + 16);
    const auto a = builder.Box("a");
    const auto b = builder.Box("b");
    // The first row is measured from the top of the pill, later ones from the bottom of the row
    // above. From the view's top the pill spans 16 to 44, a spans 62 to 136, b spans 182 to 256,
    // and the branch row starts at 302.
    EXPECT_FLOAT_EQ(a.Top, pill.Top + 46);
    EXPECT_FLOAT_EQ(a.Width(), 340);
    EXPECT_FLOAT_EQ(a.Height(), 74);
    EXPECT_FLOAT_EQ(b.Top, a.Bottom + 46);

    // c and d in the "valid" lane, e in the "rejected" one: three boxes 260 wide, 20 apart, centred.
    const auto c = builder.Box("c");
    const auto d = builder.Box("d");
    const auto e = builder.Box("e");
    for (const auto& box : {c, d, e})
        EXPECT_FLOAT_EQ(box.Width(), 260);
    EXPECT_FLOAT_EQ(d.Left - c.Right, 20);
    EXPECT_FLOAT_EQ(e.Left - d.Right, 20);
    // The row is 3 * 260 + 2 * 20 = 820 wide and centred as a whole. The gap between d and e is
    // the usual 20 although they are in different lanes.
    EXPECT_FLOAT_EQ((c.Left + e.Right) / 2, view.CenterX());
    // A draft box is 56 high where an agent's is 74, yet both start at the same top within the
    // row.
    EXPECT_FLOAT_EQ(d.Height(), 56);
    EXPECT_FLOAT_EQ(c.Top, b.Bottom + 46);
    // Each box has its insert button centred 23 above it.
    ASSERT_EQ(flow.InsertButtons().size(), flow.Boxes().size());
    const auto plus = flow.InsertButtons()[0].second;
    EXPECT_FLOAT_EQ(plus.CenterX(), a.CenterX());
    EXPECT_FLOAT_EQ(plus.Top, a.Top - 23);

    // Zoom scales every size; a pan moves everything and "Fit" brings it back.
    flow.SetZoom(200);
    EXPECT_FLOAT_EQ(builder.Box("a").Width(), 680);
    // The margin of 16 above the pill does not scale, while the distance from pill to first row
    // does: 46 * 2 = 92.
    EXPECT_FLOAT_EQ(builder.Box("a").Top, view.Top + 16 + 92);
    flow.SetPan({30, -50});
    // The pan is added after the zoom and is not scaled by it: 16 - 50 puts the pill 34 above the
    // view's top edge.
    EXPECT_FLOAT_EQ(flow.TriggerRect().Top, view.Top + 16 - 50);
    builder.Page->FitButton()->Clicked.Raise();
    EXPECT_FLOAT_EQ(flow.TriggerRect().Top, view.Top + 16);
    EXPECT_FLOAT_EQ(flow.TriggerRect().CenterX(), view.CenterX());
}

TEST(PipelineFlowLayout, TheWheelAndADragOverEmptySpacePanButADragNeverClicks) {
    Builder builder;
    auto& flow = builder.Flow();
    const float top = flow.TriggerRect().Top;
    flow.OnScroll(-2, 0, KeyModifiers::None);
    // One wheel step moves the drawing by 40, so two steps give 80. With Shift held the same
    // vertical wheel value moves it sideways instead.
    EXPECT_FLOAT_EQ(flow.TriggerRect().Top, top - 80);
    flow.OnScroll(-1, 0, KeyModifiers::Shift);
    EXPECT_FLOAT_EQ(flow.Pan().X, -40);

    // Pressed on empty space and moved: the drawing follows, and the release selects nothing.
    auto scene = std::make_shared<UiScene>();
    // The drag goes through a scene, because telling a drag from a click needs the whole sequence
    // of press, move and release. Calling the flow's handlers directly would skip that decision.
    scene->SetRoot(builder.Page);
    auto surface = Gfx::Surface::MakeRaster(1600, 820, 1);
    scene->Render(surface->GetCanvas(), 0.1f);
    builder.Flow().Select("a");
    const auto b = flow.Bounds();
    // A point just inside the lower left corner, clear of the centred boxes, so that the press
    // lands on empty space.
    const PointerEvent press{.X = b.Left + 5, .Y = b.Bottom - 5};
    scene->PointerDown(press);
    scene->PointerMove({press.X + 30, press.Y - 60});
    scene->PointerUp({.X = press.X + 30, .Y = press.Y - 60});
    // The drag adds to the pan the wheel left behind. Across that is -40 + 30 = -10, and down it
    // is -80 - 60 = -140.
    EXPECT_FLOAT_EQ(flow.Pan().X, -40 + 30);
    EXPECT_FLOAT_EQ(flow.Pan().Y, -80 - 60);
    // A plain click on empty space would have cleared the selection. That a is still selected
    // shows that the release was not taken as a click.
    EXPECT_EQ(flow.SelectedId(), "a");
}

TEST(BuilderPageLayout, ActivityRowsStopAboveAskChat) {
    Builder builder;
    auto graph = Fixture();
    // The nodes are copied into a vector, extended there and assigned back as a whole. With the
    // five from the graph this makes 65 rows, too many for the column.
    std::vector<ActivityNode> nodes(graph.Nodes.begin(), graph.Nodes.end());
    for (int i = 0; i < 60; ++i)
        nodes.push_back(Agent("more-" + std::to_string(i)));
    graph.Nodes = std::move(nodes);
    builder.Page->Show(graph, std::nullopt);
    const auto ask = builder.Page->AskChat()->Bounds();
    int shown = 0;
    for (const auto& row : builder.Page->ActivityRows()) {
        // Rows that do not fit still exist but have empty bounds, so they are skipped here rather
        // than counted.
        if (row->Bounds().IsEmpty()) continue;
        ++shown;
        EXPECT_LE(row->Bounds().Bottom, ask.Top);
    }
    // Without this lower limit a layout that hid all the rows would pass, as the check in the loop
    // would never run. The upper limit proves that some rows were really left out.
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 65);
}

TEST(PipelineFlowLayout, IdsWithoutActivitiesGetEmptyDraftHeightBoxes) {
    Builder builder;
    auto graph = Fixture();
    // The edge names an id for which the graph has no activity. The layout must still give it a
    // box, with the height of a draft, instead of dropping the edge or failing.
    graph.Edges = {Edge("a", "ghost")};
    builder.Page->Show(graph, std::nullopt);
    EXPECT_FLOAT_EQ(builder.Box("ghost").Height(), 56);
}

TEST(BuilderPageZoom, StepsOf25BetweenTheLimitsAndTheLabelFollows) {
    Builder builder;
    auto& page = *builder.Page;
    for (int i = 0; i < 5; ++i)
        page.ZoomInButton()->Clicked.Raise();
    // Five steps of 25 from 100 give 225. Ten more would reach 475 and stop at 400, and twenty
    // steps down from there would pass zero and stop at 25.
    EXPECT_EQ(page.ZoomLabel()->Text(), "225%");
    for (int i = 0; i < 10; ++i)
        page.ZoomInButton()->Clicked.Raise();
    EXPECT_EQ(page.ZoomLabel()->Text(), "400%");
    for (int i = 0; i < 20; ++i)
        page.ZoomOutButton()->Clicked.Raise();
    EXPECT_EQ(page.ZoomLabel()->Text(), "25%");
    page.FitButton()->Clicked.Raise();
    EXPECT_EQ(page.ZoomLabel()->Text(), "100%");
    EXPECT_FLOAT_EQ(builder.Flow().Zoom(), 100);
}

TEST(BuilderPageLayout, TheColumnAndTheInspectorFollowTheCollapseWidth) {
    // Flag says whether the collapse button is pressed first. Column tells whether the left column
    // is expected, and Inspector gives the expected inspector width, with 0 for its collapsed
    // form.
    struct Case {
        float Width;
        bool Flag;
        bool Column;
        float Inspector;
    };
    // The widths sit on both sides of the two limits: the column appears at 1100 but not at 1099,
    // the inspector at 1400 but not at 1399. The last case shows that the button closes the
    // inspector even where there is room for it.
    for (const auto& c : {Case{760, false, false, 0}, Case{1099, false, false, 0}, Case{1100, false, true, 0}, Case{1399, false, true, 0},
                          Case{1400, false, true, 380}, Case{1400, true, true, 0}}) {
        Builder builder(c.Width);
        auto& page = *builder.Page;
        if (c.Flag) page.CollapseButton()->Clicked.Raise();
        // Lays the page out again after the possible button press, so that the bounds read below
        // belong to the new state.
        page.Layout();
        const auto where = "at " + std::to_string(c.Width) + (c.Flag ? " collapsed" : "");
        EXPECT_EQ(!page.Heading()->Bounds().IsEmpty(), c.Column) << where;
        // "Ask Chat" is in reach at every width: under the column, or on the toolbar row after the zoom.
        const auto ask = page.AskChat()->Bounds();
        EXPECT_FALSE(ask.IsEmpty()) << where;
        if (!c.Column) {
            EXPECT_FLOAT_EQ(ask.Top, page.UndoButton()->Bounds().Top) << where;
            EXPECT_GE(ask.Left, page.ZoomLabel()->Bounds().Right) << where;
            EXPECT_LE(ask.Right, page.Flow()->Bounds().Right) << where;
        }
        EXPECT_FLOAT_EQ(page.Inspector()->Bounds().Width(), c.Inspector) << where;
        EXPECT_FALSE(page.CollapseButton()->Bounds().IsEmpty()) << where;
        // The flow ends where the inspector (or its 44-wide rail) begins.
        EXPECT_FLOAT_EQ(page.Flow()->Bounds().Right, c.Width - (c.Inspector > 0 ? 380 : 44)) << where;
        // Together with the right edge this fixes the flow's span. At 1400 it runs from 236 to
        // 1020, collapsed from 236 to 1356, and at 760 from 0 to 716.
        EXPECT_FLOAT_EQ(page.Flow()->Bounds().Left, c.Column ? 236 : 0) << where;
    }
}

TEST(BuilderPageEditing, InsertAboveTheFirstRowMakesANewRootDraft) {
    Builder builder;
    EXPECT_EQ(builder.Page->ValidationLine()->Text(), "1 draft activity awaiting review.");
    // The first insert button belongs to a, the root. Inserting above it must put the new draft in
    // front of a, leaving a single root, rather than beside it.
    builder.Click(builder.Flow().InsertButtons()[0].second);
    ASSERT_EQ(builder.Edits.size(), 1u);
    // This refers to an element of Edits, and the undo below appends to that vector, which may
    // move its elements. Do not read graph after that point.
    const auto& graph = builder.Edits.back();
    ASSERT_EQ(graph.Roots().size(), 1u);
    const auto root = graph.Node(graph.Roots()[0]);
    EXPECT_EQ(root->Title, "New activity");
    EXPECT_TRUE(root->IsDraft());
    EXPECT_EQ(builder.Page->ValidationLine()->Text(), "2 draft activities awaiting review.");
    EXPECT_EQ(builder.Page->ActivityRows().size(), 6u);
    EXPECT_TRUE(builder.Page->UndoButton()->IsEnabled());

    builder.Page->UndoButton()->Clicked.Raise();
    EXPECT_EQ(Ids(*builder.Page->Graph()), Ids(Fixture()));
    // Undo is reported through the same event as an edit. Whoever saves on that event therefore
    // also stores the restored graph.
    EXPECT_EQ(builder.Edits.size(), 2u);
    EXPECT_EQ(BuilderPage::ValidationText(0), "No problems found.");
}

TEST(BuilderPageEditing, ClicksSelectAndEmptySpaceClears) {
    Builder builder;
    std::vector<std::optional<std::string>> seen;
    auto sub = builder.Flow().SelectionChanged.Subscribe([&](const auto& id) { seen.push_back(id); });
    int triggers = 0;
    auto trig = builder.Page->TriggerRequested.Subscribe([&] { ++triggers; });
    // The second click on the same box must not raise the event again. The pill asks for the
    // trigger and leaves the selection alone, so the empty corner gives the next and last change.
    builder.Click(builder.Box("b"));
    builder.Click(builder.Box("b"));
    builder.Click(builder.Flow().TriggerRect());
    builder.Flow().OnPointerDown(
        {.X = builder.Flow().Bounds().Left + 2, .Y = builder.Flow().Bounds().Bottom - 2});
    builder.Flow().OnClick();
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"b", std::nullopt}));
    EXPECT_EQ(triggers, 1);
}

TEST(BuilderPageKeys, CommandsNeedASelectionAndRenameOwnsItsKeys) {
    Builder builder;
    // With nothing selected the keys are not just without effect but reported as unused, so
    // another handler can still take them.
    EXPECT_FALSE(builder.Key(Key::Delete));
    EXPECT_FALSE(builder.Key(Key::F2));
    EXPECT_FALSE(builder.Key(Key::Escape));
    builder.Flow().Select("c");

    // F2 then Backspace edits the title, never the graph; Escape leaves the title as it was.
    EXPECT_TRUE(builder.Key(Key::F2));
    EXPECT_EQ(builder.Flow().RenamingId(), "c");
    // False here means the page leaves the key to the rename box. Were it handled, Backspace would
    // delete activity c while the user edits its title.
    EXPECT_FALSE(builder.Key(Key::Backspace));
    EXPECT_TRUE(builder.Key(Key::Escape));
    EXPECT_FALSE(builder.Flow().RenamingId());
    EXPECT_TRUE(builder.Edits.empty());

    // A modified Backspace is text editing wherever it is typed.
    for (auto modifiers : {KeyModifiers::Control, KeyModifiers::Alt, KeyModifiers::Shift})
        EXPECT_FALSE(builder.Key(Key::Backspace, modifiers));
    EXPECT_TRUE(builder.Edits.empty());

    EXPECT_TRUE(builder.Key(Key::D, KeyModifiers::Control));
    // Duplicating keeps the original selected, so the Delete that follows removes c and not its
    // copy.
    EXPECT_EQ(builder.Flow().SelectedId(), "c");
    EXPECT_EQ(builder.Page->Graph()->Nodes.size(), 6u);
    EXPECT_TRUE(builder.Key(Key::Delete));
    EXPECT_FALSE(builder.Flow().SelectedId());
    EXPECT_FALSE(builder.Page->Graph()->Node("c"));
    // Undo is accepted with the Super key as well as with Control, and adding Shift turns it into
    // redo. The three steps here restore c, then remove it again.
    EXPECT_TRUE(builder.Key(Key::Z, KeyModifiers::Super));
    EXPECT_TRUE(builder.Page->Graph()->Node("c"));
    EXPECT_TRUE(builder.Key(Key::Z, KeyModifiers::Control | KeyModifiers::Shift));
    EXPECT_FALSE(builder.Page->Graph()->Node("c"));
    // Duplicate, delete, undo and redo make four. The rename cancelled above adds nothing, because
    // no title changed.
    EXPECT_EQ(builder.Edits.size(), 4u);
    EXPECT_FALSE(builder.Key(Key::Z));
}

TEST(BuilderPageKeys, TheSceneBringsKeysThroughTheFocusedFlowAndLeavesTextBoxesTheirs) {
    Builder builder;
    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(builder.Page);
    auto surface = Gfx::Surface::MakeRaster(1600, 820, 1);
    scene->Render(surface->GetCanvas(), 0.1f);
    builder.Click(builder.Box("c"));
    // The click before this went straight to the flow, past the scene, so the focus has to be set
    // by hand before the scene can deliver keys there.
    scene->SetFocus(builder.Page->Flow());
    scene->KeyDown({.Key = Key::Delete});
    EXPECT_FALSE(builder.Page->Graph()->Node("c"));

    // Renaming moves the focus into the box: Ctrl+Z and Backspace there are the box's.
    builder.Flow().Select("b");
    builder.Key(Key::F2);
    EXPECT_EQ(scene->Focused(), builder.Flow().RenameBox());
    // Taken after the deletion of c, which is still there to be undone. If Ctrl+Z leaked to the
    // page, c would return and the count would grow; if Backspace leaked, b would vanish.
    const auto edits = builder.Edits.size();
    scene->KeyDown({.Key = Key::Z, .Modifiers = KeyModifiers::Control});
    scene->KeyDown({.Key = Key::Backspace});
    EXPECT_TRUE(builder.Page->Graph()->Node("b"));
    EXPECT_FALSE(builder.Page->Graph()->Node("c"));
    EXPECT_EQ(builder.Edits.size(), edits);
    // Escape in the box cancels the rename and gives the keys back to the flow.
    scene->KeyDown({.Key = Key::Escape});
    EXPECT_FALSE(builder.Flow().RenamingId());
    EXPECT_EQ(scene->Focused(), builder.Page->Flow());

    builder.Key(Key::F2);
    // Setting the text does not change the graph. Enter commits the new title and hands the focus
    // back to the flow.
    builder.Flow().RenameBox()->SetText("Load the orders");
    scene->KeyDown({.Key = Key::Enter});
    EXPECT_EQ(builder.Page->Graph()->Node("b")->Title, "Load the orders");
    EXPECT_EQ(scene->Focused(), builder.Page->Flow());
}

TEST(BuilderPageEditing, TheContextMenuActsOnTheSelectionAndAddsAtTheEnd) {
    Builder builder;
    const auto& menu = builder.Flow().ContextMenu();
    ASSERT_EQ(menu.size(), 5u);
    std::vector<std::string> texts;
    // An item without a shortcut leaves a trailing space in its text, which is why the expected
    // last entry ends in one.
    for (const auto& item : menu)
        texts.push_back(item->IsSeparator() ? "-" : item->Text() + " " + item->ShortcutText().value_or(""));
    EXPECT_EQ(texts, (std::vector<std::string>{"Rename F2", "Duplicate Ctrl+D", "Delete Delete", "-",
                                               "Add activity at the end "}));
    // Without a selection the first three do nothing.
    for (int i = 0; i < 3; ++i)
        menu[i]->Clicked.Raise();
    EXPECT_TRUE(builder.Edits.empty());
    EXPECT_FALSE(builder.Flow().RenamingId());

    // The separator counts as an item, so the command that adds an activity is at index 4. It
    // needs no selection, and the new node goes behind the five existing ones, to index 5.
    menu[4]->Clicked.Raise();
    ASSERT_EQ(builder.Edits.size(), 1u);
    EXPECT_EQ(builder.Edits.back().Nodes.size(), 6u);
    EXPECT_EQ(builder.Edits.back().Nodes[5].Title, "New activity");
    builder.Flow().Select("a");
    menu[2]->Clicked.Raise();
    EXPECT_FALSE(builder.Page->Graph()->Node("a"));
    EXPECT_FALSE(builder.Flow().SelectedId());
}

TEST(BuilderPageInspector, FactsFollowTheSelectionAndTheDetail) {
    Builder builder;
    auto& page = *builder.Page;
    // Without a selection two facts remain here, and the settings keep their labels with a dash as
    // the value.
    EXPECT_EQ(page.InputOutputFacts()->Facts().size(), 2u);
    EXPECT_EQ(FactValue(*page.SettingsFacts(), "Name"), "\u2014");
    builder.Flow().Select("a");
    EXPECT_EQ(FactValue(*page.InputOutputFacts(), "Owner"), "agent");
    EXPECT_EQ(FactValue(*page.InputOutputFacts(), "Output"), "orders-clean");
    EXPECT_EQ(FactValue(*page.InputOutputFacts(), "Lines"), "40");
    EXPECT_EQ(FactValue(*page.SettingsFacts(), "Referral target"), "referrals");
    EXPECT_EQ(FactValue(*page.SettingsFacts(), "Referral timeout"), "5m 07s");
    builder.Flow().Select("d");
    EXPECT_EQ(FactValue(*page.InputOutputFacts(), "Owner"), "draft");
    // A draft has no lines to count, and the inspector shows a dash instead of a zero.
    EXPECT_EQ(FactValue(*page.InputOutputFacts(), "Lines"), "\u2014");

    // An empty container counts as missing, so the referral target becomes a dash and not a blank.
    Builder empty(1600, Detail(""));
    empty.Flow().Select("a");
    EXPECT_EQ(FactValue(*empty.Page->SettingsFacts(), "Referral target"), "\u2014");
    // A detail of another pipeline is not this one's.
    auto other = Detail();
    // The detail still holds a timeout of 307 seconds, but its id no longer matches the graph's
    // pipeline. The page must ignore it, even though it was passed along with the graph.
    other.Id = "tariff-archive";
    Builder foreign(1600, other);
    foreign.Flow().Select("a");
    EXPECT_EQ(FactValue(*foreign.Page->SettingsFacts(), "Referral timeout"), "\u2014");
}

TEST(BuilderPageNotebook, DraftsShowTheirSentenceAndCellsAreKeptPerActivity) {
    Builder builder;
    auto& page = *builder.Page;
    page.Inspector()->SetSelectedIndex(0);
    // Repeated after each change of selection below, because the checks read bounds as well as
    // texts and those are settled by the layout.
    page.Layout();
    EXPECT_EQ(page.NotebookStatus()->Text(), "Select an activity to see its notebook.");
    builder.Flow().Select("d");
    page.Layout();
    EXPECT_EQ(page.NotebookStatus()->Text(),
              "This activity is a draft. It has never run, so there is nothing to show.");
    // Empty bounds mean that the button is hidden. A draft offers no notebook commands and has no
    // cells.
    EXPECT_TRUE(page.NotebookButtons()[0]->Bounds().IsEmpty());
    EXPECT_TRUE(page.NotebookView()->Cells().empty());

    builder.Flow().Select("a");
    page.Layout();
    // An agent's notebook starts with a heading cell made from the title and a code cell made from
    // the class name and line count.
    ASSERT_EQ(page.NotebookView()->Cells().size(), 2u);
    EXPECT_EQ(page.NotebookView()->Cells()[0]->Source(), "## Load a");
    EXPECT_EQ(page.NotebookView()->Cells()[1]->Source(), "// Loada.cs \u2014 40 lines");
    EXPECT_FALSE(page.NotebookButtons()[0]->Bounds().IsEmpty());
    // Kept to compare objects, not texts. After a visit to b the page must show this very cell
    // again, which means that cells are stored per activity and not rebuilt on selection.
    const auto first = page.NotebookView()->Cells()[0];
    page.NotebookButtons()[0]->Clicked.Raise();
    EXPECT_EQ(page.NotebookView()->Cells()[1]->State(), NotebookCellState::Done);
    builder.Flow().Select("b");
    builder.Flow().Select("a");
    EXPECT_EQ(page.NotebookView()->Cells()[0], first);
}

// Graph reads that answer from a map or fail; saves that are refused while Refuse holds.
class GraphPorts final : public IPipelineGraphStoreReads, public IPipelineCommands {
public:
    std::map<std::string, PipelineGraph> Graphs;
    bool FailReads = false;
    bool Refuse = false;
    // One entry per accepted save, as the ids of the graph in node order. Refused saves leave no
    // trace here.
    std::vector<std::vector<std::string>> Saved;

    vt::Task<std::optional<PipelineGraph>> GraphAsync(std::string id, vt::CancellationToken) override {
        if (FailReads) throw std::runtime_error("The install did not answer.");
        auto found = Graphs.find(id);
        // An unknown id is a normal answer without a graph. A failure is something else and comes
        // from the throw above.
        co_return found == Graphs.end() ? std::nullopt : std::optional<PipelineGraph>(found->second);
    }
    // While set, a save waits for the test to complete it.
    std::optional<vt::TaskCompletionSource<void>> Hold;

    // The graph is taken by value, so the coroutine has its own copy that stays valid while it
    // waits. The stored graph changes only after that wait, so a read during a held save still
    // returns the older one.
    vt::Task<> SaveGraphAsync(PipelineGraph graph, vt::CancellationToken) override {
        if (Refuse) throw std::runtime_error("Pipeline orders-hourly is locked for publishing.");
        if (Hold) co_await Hold->Task();
        Saved.push_back(Ids(graph));
        Graphs[graph.PipelineId] = graph;
        co_return;
    }
    // This and the two methods below complete the interface with plain answers. The module gives
    // this class to the graph service alone; its pipeline service gets FakePipelineCommands.
    vt::Task<PipelineCreateResult> CreateAsync(std::string, std::string, vt::CancellationToken) override {
        co_return PipelineCreateResult{};
    }
    vt::Task<int32_t> PublishAllAsync(vt::CancellationToken) override { co_return 0; }
    vt::Task<> DeleteAsync(std::string, vt::CancellationToken) override { co_return; }
};

// The composed module with one pipeline and its graph behind it. Services and data are put in
// place before Compose, which is handed them.
struct Module : ComposedModule {
    std::shared_ptr<FakePipelineReads> Reads = std::make_shared<FakePipelineReads>();
    std::shared_ptr<FakePipelineCommands> Commands = std::make_shared<FakePipelineCommands>(Reads);
    std::shared_ptr<GraphPorts> Ports = std::make_shared<GraphPorts>();

    Module() {
        Reads->Pipelines = {
            PipelineSummary{.Id = "orders-hourly", .Folder = "operations", .Trigger = "hourly"}};
        Ports->Graphs["orders-hourly"] = Fixture();
        ModuleServices->Pipelines = std::make_shared<PipelineService>(Reads, Commands);
        // The same object serves reads and saves, so a graph that was saved is what the next read
        // returns. The reopening test depends on this.
        ModuleServices->Graphs = std::make_shared<PipelineGraphService>(Ports, Ports);
        Compose(Reads, ServiceReads, ModuleServices);
    }
    BuilderPage& Page() { return *App().BuilderView(); }
    // Waits until the module's pending work is done. Failures from that work are swallowed, since
    // several tests provoke them on purpose and then check the notice the page shows.
    void Settle() {
        try {
            App().PendingWork()->WhenIdleAsync().GetResult();
        } catch (...) {
        }
    }
    // Opens the builder the way the pipelines page does, by raising its request, and waits for the
    // graph to arrive or fail. Do not use it while a save is held, as the wait would not end.
    void Open() {
        App().PipelinesView()->BuilderRequested.Raise(Reads->Pipelines[0]);
        Settle();
    }
};

TEST(BuilderController, OpeningFromThePipelinesShowsTheGraphInTheBuilder) {
    Module module;
    module.Open();
    EXPECT_EQ(module.App().Shell()->SelectedDestination(), "Builder");
    EXPECT_EQ(module.App().Shell()->CurrentPage(), module.App().BuilderView());
    ASSERT_TRUE(module.Page().Graph());
    // Ids prove that the stored graph reached the page, in its original order.
    EXPECT_EQ(Ids(*module.Page().Graph()), Ids(Fixture()));
}

TEST(BuilderController, ARefusedSaveMarksTheGraphUnsavedAndRetrySendsTheLatest) {
    Module module;
    module.Open();
    auto& page = module.Page();
    module.Ports->Refuse = true;
    // The edit stays on the page although its save is refused, and the reason from the port
    // appears in the notice.
    page.Flow()->Select("e");
    page.HandleKey({.Key = Key::Delete});
    module.Settle();
    EXPECT_EQ(page.Notice(), BuilderPage::NoticeKind::Save);
    EXPECT_TRUE(page.NoticeBar()->IsOpen());
    EXPECT_NE(page.NoticeBar()->Message().find("locked for publishing"), std::string::npos);

    // A later edit also fails; "Retry" then sends the graph with both edits.
    page.Flow()->Select("d");
    page.HandleKey({.Key = Key::Delete});
    module.Settle();
    module.Ports->Refuse = false;
    page.RetryButton()->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(page.Notice(), BuilderPage::NoticeKind::None);
    EXPECT_FALSE(page.NoticeBar()->IsOpen());
    ASSERT_EQ(module.Ports->Saved.size(), 1u);
    // Both refused attempts threw before recording anything, so the retry is the one entry. It
    // holds the graph without e and without d, which shows that retry sends the current state and
    // not the first failed one.
    EXPECT_EQ(module.Ports->Saved[0], (std::vector<std::string>{"a", "b", "c"}));
}

TEST(BuilderController, AFailedReadIsSaidAndRetryReadsAgain) {
    Module module;
    module.Ports->FailReads = true;
    module.Open();
    auto& page = module.Page();
    // The app goes to the builder even when the read fails, so the notice appears where the user
    // was heading. The same retry button serves failed reads and failed saves; the notice kind
    // tells them apart.
    EXPECT_EQ(module.App().Shell()->SelectedDestination(), "Builder");
    EXPECT_EQ(page.Notice(), BuilderPage::NoticeKind::Load);
    EXPECT_EQ(page.NoticeBar()->Message(), "The install did not answer.");
    EXPECT_FALSE(page.Graph());
    module.Ports->FailReads = false;
    page.RetryButton()->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(page.Notice(), BuilderPage::NoticeKind::None);
    ASSERT_TRUE(page.Graph());
}

TEST(BuilderController, ReopeningWaitsForTheSavesOnTheirWay) {
    Module module;
    module.Open();
    auto& page = module.Page();
    // Set before the deletion so that its save is the one that waits.
    module.Ports->Hold.emplace();
    page.Flow()->Select("e");
    page.HandleKey({.Key = Key::Delete});
    // Raised directly and not through Open, which would settle and so wait for a save that is
    // completed only two lines further down.
    module.App().PipelinesView()->BuilderRequested.Raise(module.Reads->Pipelines[0]);
    // The install has not answered the save: the reopened builder must not show its older copy.
    module.Ports->Hold->SetResult();
    module.Settle();
    // Without e, so the reopened page read the graph after the held save had been stored. Reading
    // at once would have brought back all five.
    EXPECT_EQ(Ids(*page.Graph()), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A new editor: the edits before reopening are not undone from here.
    EXPECT_FALSE(page.UndoButton()->IsEnabled());
}

TEST(BuilderController, TheModuleKeysReachTheBuilderOnlyOutsideTextBoxes) {
    Module module;
    module.Open();
    auto& page = module.Page();
    auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    module.Scene->Render(surface->GetCanvas(), 0.1f);
    page.Flow()->Select("e");
    const KeyEvent undo{.Key = Key::Z, .Modifiers = KeyModifiers::Control};
    // The result tells whether the builder took the key. The duplicate made here gives the undo
    // below something to act on.
    EXPECT_TRUE(module.App().Accelerators({.Key = Key::D, .Modifiers = KeyModifiers::Control}));
    EXPECT_EQ(page.Graph()->Nodes.size(), 6u);

    // While the rename box has the focus, Ctrl+Z is its own and the duplicate stays.
    page.HandleKey({.Key = Key::F2});
    ASSERT_EQ(module.Scene->Focused(), page.Flow()->RenameBox());
    EXPECT_FALSE(module.App().Accelerators(undo));
    EXPECT_EQ(page.Graph()->Nodes.size(), 6u);
    // Cancelled on the flow itself and not by a key. The same undo event is then accepted and
    // brings the count back from 6 to 5.
    page.Flow()->CancelRename();
    EXPECT_TRUE(module.App().Accelerators(undo));
    EXPECT_EQ(page.Graph()->Nodes.size(), 5u);
    // The duplicate and the undo both changed the graph, so pending saves are let finish before
    // the module goes out of scope.
    module.Settle();
}

TEST(DataFactoryGoldenTests, TheBuilderInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        // Wide enough for the inspector beside the flow.
        module.Hosted->Shell()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1600, 820));
        // Opened after the theme and the bounds are set. Activity a is then selected so that the
        // inspector has facts to show in the image.
        module.Open();
        module.Page().Flow()->Select("a");
        auto surface = Gfx::Surface::MakeRaster(1600, 820, 1);
        for (int i = 0; i < 4; ++i)
            module.Scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/builder-" + theme)) << theme;
    }
}

} // namespace

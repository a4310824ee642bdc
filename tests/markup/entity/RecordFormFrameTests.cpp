/*
 * Drives the record form frame, the scale table and the read-only table through their public calls
 * and checks what a host would see. State tests run on a bare frame built with the shared test
 * controls. Tests of the leave dialog and of command overflow put the frame in a rendered scene,
 * since these need a scene or measured bounds. Edits make the frame dirty, and a load or a
 * confirmed save makes it clean again. Pressing Save only raises a request, so the tests play the
 * host and answer with MarkSaved or MarkSaveFailed.
 */
#include "Markup/Entity/ReadOnlyTable.h"
#include "Markup/Entity/RecordFormFrame.h"
#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/Dialog.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

// A null body is swapped for an empty grid because Build itself throws on null, so tests that
// don't care about the body can leave it out.
std::shared_ptr<RecordFormFrame> MakeFrame(std::shared_ptr<UiElement> body = nullptr) {
    return RecordFormFrame::Build(body ? body : std::make_shared<Grid>(),
                                  Vantrel::Testing::TestControls().get());
}

std::shared_ptr<UiElement> Section(int32_t span) {
    auto card = std::make_shared<Card>();
    card->SetGridColumnSpan(span);
    return card;
}

// The defaulted equality lets a whole vector of placements be compared in one expectation, which
// also catches a missing or extra section.
struct Placement {
    int32_t Row, Column, Span;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Reads the cells back from the elements in the order given, not in grid order, so an index in the
// result is the section's authored index.
std::vector<Placement> Placements(const std::vector<std::shared_ptr<UiElement>>& elements) {
    std::vector<Placement> out;
    for (const auto& e : elements)
        out.push_back({e->GridRow(), e->GridColumn(), e->GridColumnSpan()});
    return out;
}

TEST(RecordFormFrame, SectionsFlowIntoTheColumnsInTheirAuthoredOrder) {
    auto grid = std::make_shared<Grid>();
    std::vector<std::shared_ptr<UiElement>> sections;
    for (int32_t span : {1, 1, 1, 3, 1}) {
        sections.push_back(Section(span));
        // Every section starts in row 0, one column further along than the last. These cells only
        // record the order; Flow overwrites them.
        grid->Add(sections.back(), 0, static_cast<int32_t>(sections.size() - 1), 1, span);
    }
    auto frame = MakeFrame(grid);
    // With two columns the first two sections fill row 0 and the third opens row 1. The span of 3
    // is cut to 2 and can't fit beside the third, so it takes row 2 and the last goes to row 3,
    // giving four rows.
    frame->Flow(*grid, 2);
    EXPECT_EQ(Placements(sections), (std::vector<Placement>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 1}}));
    EXPECT_EQ(grid->Rows().size(), 4u);
    EXPECT_EQ(grid->Columns().size(), 2u);
    EXPECT_FLOAT_EQ(grid->Columns()[0].Value, 338);
    // A hidden section keeps its place in the order but takes no room.
    sections[2]->SetIsVisible(false);
    // The hidden third section is still given row 1, column 0, but doesn't advance the flow. The
    // wide section therefore lands on the same row, and the last one moves up from row 3 to row 2.
    frame->Flow(*grid, 2);
    EXPECT_EQ(Placements(sections), (std::vector<Placement>{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 0, 2}, {2, 0, 1}}));
    sections[2]->SetIsVisible(true);
    // The wide section gets its full span of 3 back although the earlier passes cut it to 2, so
    // the authored span has to outlive a narrower flow.
    frame->Flow(*grid, 3);
    EXPECT_EQ(Placements(sections), (std::vector<Placement>{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 3}, {2, 0, 1}}));
    // No Flow call follows here: ApplyWidth picks the column count and reflows the grid that the
    // frame was built around.
    frame->ApplyWidth(719);
    EXPECT_EQ(frame->Columns(), 1);
    EXPECT_EQ(grid->Columns().size(), 1u);
}

TEST(RecordFormFrame, TabsNeedLabels) {
    auto frame = MakeFrame();
    frame->ShowTabs({"General", "Lines"});
    EXPECT_EQ(frame->TabLabels(), (std::vector<std::string>{"General", "Lines"}));
    std::vector<std::string> changed;
    frame->TabChanged.Add([&](const std::string& label) { changed.push_back(label); });
    // The selection is made by index, but listeners are told the tab's label.
    frame->Tabs()->SetSelectedIndex(1);
    EXPECT_EQ(changed, std::vector<std::string>{"Lines"});
    EXPECT_THROW(frame->ShowTabs({}), vt::ArgumentException);
    // One label of nothing but spaces is enough to refuse the whole list.
    EXPECT_THROW(frame->ShowTabs({"A", "  "}), vt::ArgumentException);
    EXPECT_THROW(frame->ShowBody(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(RecordFormFrame::Build(nullptr, Vantrel::Testing::TestControls().get()),
                 vt::ArgumentNullException);
    EXPECT_THROW(frame->LoadRecord(nullptr), vt::ArgumentNullException);
}

TEST(RecordFormFrame, EditsMakeTheFrameDirtyAndLoadingLeavesItClean) {
    auto grid = std::make_shared<Grid>();
    auto box = std::make_shared<TextBox>();
    grid->Add(box, 0, 0);
    auto frame = MakeFrame(grid);
    // ShowBody also starts tracking the controls inside the body, which is why the text set below
    // makes the frame dirty without an explicit TrackEdits call.
    frame->ShowBody(grid);
    EXPECT_FALSE(frame->IsDirty());
    box->SetText("typed");
    EXPECT_TRUE(frame->IsDirty());
    EXPECT_EQ(frame->DirtyText(), "unsaved changes");
    // The callback sets text just as typing did above, yet the frame ends clean: changes made
    // inside LoadRecord don't count as edits, and the earlier edit is cleared too.
    frame->LoadRecord([&] { box->SetText("loaded"); });
    EXPECT_FALSE(frame->IsDirty());
    EXPECT_EQ(frame->SavedNote(), "");
    // Tracking twice does not subscribe twice.
    EXPECT_EQ(frame->TrackEdits(grid), 1);
}

TEST(RecordFormFrame, SaveStateOfAnExistingRecordFollowsTheChanges) {
    auto grid = std::make_shared<Grid>();
    auto box = std::make_shared<TextBox>();
    grid->Add(box, 0, 0);
    auto frame = MakeFrame(grid);
    frame->ShowBody(grid);
    // From here Save needs two things at once: the flag given to ShowFooter and a dirty frame. The
    // steps below take away first one, then the other.
    frame->SetSaveNeedsChanges(true);
    frame->ShowFooter("Saves to orders", true);
    EXPECT_FALSE(frame->SaveEnabled());
    box->SetText("x");
    EXPECT_TRUE(frame->SaveEnabled());
    frame->ShowFooter("Saves to orders", false);
    EXPECT_FALSE(frame->SaveEnabled());
    // Without SetSaveNeedsChanges a clean frame can be saved, as a new record needs.
    auto fresh = MakeFrame();
    EXPECT_TRUE(fresh->SaveEnabled());
}

// Presses Save through the footer's own button.
void PressSave(RecordFormFrame& frame) {
    // The cast gives null when the button is missing or of another type. The assertion then leaves
    // only this helper, so the calling test runs on.
    auto save = std::dynamic_pointer_cast<Button>(frame.Footer()->Component().FindElement("saveButton"));
    ASSERT_TRUE(save);
    save->Clicked.Raise();
}

TEST(RecordFormFrame, OnlyAConfirmedSaveShowsTheSavedWord) {
    auto frame = MakeFrame();
    // Being new decides the wording later: the first confirmed save says "Created", the next one
    // "Saved".
    frame->SetIsNew(true);
    frame->SetListCrumb("Orders");
    frame->ShowHeader("Order 42", "Ocean import");
    int requested = 0;
    frame->SaveRequested.Add([&] { ++requested; });

    // A save that failed: no saved word, the record stays new, a reload shows nothing either.
    frame->ShowDirty(true);
    PressSave(*frame);
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(frame->SavePending());
    // A failure ends the pending press but keeps the edits dirty, so nothing typed is taken as
    // written.
    frame->MarkSaveFailed();
    EXPECT_FALSE(frame->SavePending());
    EXPECT_TRUE(frame->IsDirty());
    frame->LoadRecord([] {});
    EXPECT_EQ(frame->SavedNote(), "");
    EXPECT_TRUE(frame->IsNew());
    EXPECT_EQ(frame->Trail()->Note(), "");

    // A reload between the press and the host's confirmation shows no word and keeps the press.
    PressSave(*frame);
    // The load cleans the frame but must not end the pending press, or the MarkSaved below would
    // have nothing to confirm and would show no word.
    frame->LoadRecord([] {});
    EXPECT_EQ(frame->SavedNote(), "");
    EXPECT_TRUE(frame->IsNew());
    // The word is chosen while the record still counts as new, and only then does IsNew turn
    // false. The trail shows the same note.
    frame->MarkSaved();
    EXPECT_EQ(frame->SavedNote(), "Created Order 42");
    EXPECT_FALSE(frame->IsNew());
    EXPECT_EQ(frame->Trail()->Note(), "Created Order 42");

    // A new edit takes the saved word away at once, and the trail's note turns into a warning in
    // its place.
    frame->ShowDirty(true);
    EXPECT_EQ(frame->SavedNote(), "");
    EXPECT_EQ(frame->Trail()->Note(), "unsaved changes");
    EXPECT_TRUE(frame->Trail()->NoteIsWarning());
    PressSave(*frame);
    frame->MarkSaved();
    EXPECT_EQ(frame->SavedNote(), "Saved Order 42");
    // MarkSaved without a press only cleans.
    frame->ShowDirty(true);
    frame->MarkSaved();
    EXPECT_EQ(frame->SavedNote(), "");
}

TEST(RecordFormFrame, HeaderWithAListCrumbHidesTheBackButton) {
    auto frame = MakeFrame();
    frame->SetListCrumb("Orders");
    // The trail holds two items, the list crumb and the record, so the crumb takes over the way
    // back from the hidden button.
    frame->ShowHeader("Order 42", "Ocean import", "Open");
    EXPECT_EQ(frame->Trail()->Items().size(), 2u);
    auto back = frame->Header()->Component().FindElement("backButton");
    EXPECT_FALSE(back->IsVisible());
    EXPECT_TRUE(frame->Header()->Component().FindElement("stateBadge")->IsVisible());
    // Showing the header again without a state hides the badge left by the earlier call; the old
    // state isn't kept.
    frame->ShowHeader("Order 42", "Ocean import");
    EXPECT_FALSE(frame->Header()->Component().FindElement("stateBadge")->IsVisible());
    frame->SetCommands("header", {{"print", "Print", true}});
    // A place the frame doesn't know is passed over without an exception, and the commands already
    // set on the header stay as they were.
    frame->SetCommands("nowhere", {{"print", "Print", true}});
    std::vector<std::string> invoked;
    frame->CommandInvoked.Add([&](const std::string& name) { invoked.push_back(name); });
    std::dynamic_pointer_cast<CommandBar>(frame->Header()->Component().FindElement("commandBar"))
        ->ItemInvoked.Raise("print");
    EXPECT_EQ(invoked, std::vector<std::string>{"print"});
}

// Gives a test a live scene whose root panel and raster surface are both 1200 by 800. The scene is
// what lets the frame open its dialog.
class RecordFormFrameScene : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<UiScene>();
        root = std::make_shared<Panel>();
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1200, 800));
        scene->SetRoot(root);
        surface = Gfx::Surface::MakeRaster(1200, 800);
    }
    void Frame() { scene->Render(surface->GetCanvas(), 0.016f); }
    // Returns the last dialog in the scene's list, or null when there is none. The static cast is
    // unchecked, so it holds only while the scene's dialogs are Dialog elements.
    std::shared_ptr<Dialog> Shown() const {
        return scene->Dialogs().empty() ? nullptr : std::static_pointer_cast<Dialog>(scene->Dialogs().back().Element);
    }
    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Panel> root;
    std::unique_ptr<Gfx::Surface> surface;
};

TEST_F(RecordFormFrameScene, LeavingWithChangesAsksFirst) {
    auto frame = MakeFrame();
    frame->SetRecordNoun("charge code");
    // The frame must hang in the scene before RequestBack; a dirty frame outside one drops the
    // request, as a later test shows.
    root->Children().Add(frame->Root());
    Frame();
    int back = 0;
    frame->BackRequested.Add([&] { ++back; });
    // A clean frame has nothing to lose, so the request goes straight through without a dialog.
    frame->RequestBack();
    EXPECT_EQ(back, 1);

    frame->ShowDirty(true);
    frame->RequestBack();
    auto dialog = Shown();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    // Keeping what was typed is the default; discarding is the other button.
    EXPECT_EQ(dialog->Buttons()[1]->Text(), "Keep editing");
    EXPECT_EQ(dialog->Buttons()[1]->Variant(), ButtonVariant::Primary);
    dialog->Buttons()[1]->Clicked.Raise();
    EXPECT_EQ(back, 1);
    EXPECT_TRUE(frame->IsDirty());

    // Keeping the edits left the frame dirty, so a second request has to ask again.
    frame->RequestBack();
    dialog = Shown();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Buttons()[0]->Text(), "Discard");
    // Discarding clears the dirty state as well as raising BackRequested, bringing the count from
    // 1 to 2.
    dialog->Buttons()[0]->Clicked.Raise();
    EXPECT_EQ(back, 2);
    EXPECT_FALSE(frame->IsDirty());
    EXPECT_EQ(frame->DiscardMessage(), "This form holds unsaved changes. Nothing has been written, so discarding "
                                       "leaves the charge code exactly as it was.");
}

// A record's header with more commands than its width holds: the bar stays inside the header, the
// commands that do not fit are in its overflow menu and run from there; widened, the header shows them
// all again.
TEST_F(RecordFormFrameScene, HeaderCommandsThatDoNotFitGoIntoTheOverflowMenu) {
    auto frame = MakeFrame();
    frame->ShowHeader("Order 42", "Ocean import", "Open");
    frame->SetCommands("header", {{"print", "Print delivery order", true},
                                  {"copy", "Copy to new order", true},
                                  {"cancel", "Cancel order", true},
                                  {"history", "Show history", true}});
    std::vector<std::string> invoked;
    frame->CommandInvoked.Add([&](const std::string& name) { invoked.push_back(name); });
    root->Children().Add(frame->Root());
    auto bar = std::dynamic_pointer_cast<CommandBar>(frame->Header()->Component().FindElement("commandBar"));
    ASSERT_TRUE(bar);
    // Bounds and ApplyWidth are set together, as the frame has to be told its width apart from its
    // bounds. Several frames are drawn so that the layout settles before any bounds are read.
    auto layOut = [&](float width) {
        frame->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 700));
        frame->ApplyWidth(width);
        for (int i = 0; i < 4; ++i)
            Frame();
    };

    layOut(1200);
    EXPECT_TRUE(bar->OverflowedItems().empty());
    // The width with every command showing is the yardstick: the narrow bar must be smaller, and
    // the widened one must come back to it.
    const float natural = bar->Bounds().Width();

    layOut(560);
    const auto header = frame->Header()->Bounds();
    EXPECT_LE(header.Right, 560.5f);
    EXPECT_LE(bar->Bounds().Right, header.Right + 0.5f);
    EXPECT_LT(bar->Bounds().Width(), natural);
    // These assertions guard the calls to Overflow and menu.back() below, which need an overflow
    // button and at least one entry.
    ASSERT_FALSE(bar->OverflowedItems().empty());
    ASSERT_TRUE(bar->Overflow());
    EXPECT_LE(bar->Overflow()->Bounds().Right, header.Right + 0.5f);
    auto menu = bar->OverflowMenu();
    ASSERT_EQ(menu.size(), bar->OverflowedItems().size());
    EXPECT_EQ(menu.back()->Name(), "history");
    // An entry in the menu reports through the same CommandInvoked event, under the same name, as
    // the command in the bar.
    menu.back()->Clicked.Raise();
    EXPECT_EQ(invoked, std::vector<std::string>{"history"});

    layOut(1200);
    EXPECT_TRUE(bar->OverflowedItems().empty());
    EXPECT_NEAR(bar->Bounds().Width(), natural, 0.5f);
}

// The frame is never added to a scene, so the question can't be asked. The action is dropped
// rather than run, because running it would lose the edits unasked.
TEST(RecordFormFrame, LeavingOutsideASceneDropsTheAction) {
    auto frame = MakeFrame();
    frame->ShowDirty(true);
    int back = 0;
    frame->BackRequested.Add([&] { ++back; });
    frame->RequestBack();
    EXPECT_EQ(back, 0);
}

// ---- scale and read-only tables ------------------------------------------------------------------

TEST(ScaleTable, LinesTicksAndValue) {
    EXPECT_THROW(ScaleTable(std::nullopt), vt::ArgumentNullException);
    // The repeated "20" yields one line, at the place where it first appeared.
    ScaleTable table(std::vector<std::string>{"20", "40", "20"});
    EXPECT_EQ(table.Rows(), (std::vector<std::string>{"20", "40"}));
    int changed = 0;
    table.Changed.Add([&] { ++changed; });
    // The line isn't ticked, so its amount is no part of the value and the change stays silent.
    // The amount box is hidden, with the not-priced text shown instead.
    table.Lines()[1].Amount->SetText("5");
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(table.Lines()[1].Amount->IsVisible());
    EXPECT_TRUE(table.Lines()[1].NotPriced->IsVisible());
    table.Lines()[0].Tick->CheckedChanged.Raise(true); // as a click raises it after ticking
    // Of the two entries for "40" the later wins, its amount is trimmed to "125.50", and "HC" is
    // dropped because the table has no such row. "20" isn't listed, so it ends up unticked.
    table.SetValue(std::vector<ScaleEntry>{{"40", "1"}, {"40", " 125.50 "}, {"HC", "9"}});
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(table.Value(), (std::vector<ScaleEntry>{{"40", "125.50"}}));
    EXPECT_TRUE(table.Lines()[1].Amount->IsVisible());
    table.Lines()[1].Amount->SetText("130");
    EXPECT_EQ(changed, 3);
    // Reordering keeps ticks and amounts; only a change of the value raises Changed.
    table.ShowRows(std::vector<std::string>{"40", "20"});
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(table.Value(), (std::vector<ScaleEntry>{{"40", "130"}}));
    // Dropping the row for "40" takes the only priced line with it, so the value becomes empty and
    // Changed is raised.
    table.ShowRows(std::vector<std::string>{"20"});
    EXPECT_EQ(changed, 4);
    EXPECT_TRUE(table.Value().empty());
    EXPECT_THROW(table.SetValue(std::nullopt), vt::ArgumentNullException);
}

TEST(ReadOnlyTable, HeaderLineAndRows) {
    EXPECT_THROW(ReadOnlyTable(std::nullopt), vt::ArgumentNullException);
    ReadOnlyTable table(std::vector<std::string>{"Code", "Zone", "Rate"});
    // The header takes the first grid row, so a table without data has one row and one cell per
    // column.
    EXPECT_EQ(table.Table()->Rows().size(), 1u);
    EXPECT_EQ(table.Table()->Children().Items().size(), 3u);
    // Rows gives access to the table's own list, and the grid follows only on Refresh. This row is
    // one text short of the three columns but still gets three cells, making six in all.
    table.Rows().push_back({"A1", "North"});
    table.Refresh();
    EXPECT_EQ(table.Table()->Rows().size(), 2u);
    EXPECT_EQ(table.Table()->Children().Items().size(), 6u);
    EXPECT_FLOAT_EQ(table.Table()->Rows()[1].Value, 30);
}

} // namespace
} // namespace Vantrel::Markup

namespace Vantrel::Markup {
namespace {

// Renders a two-column read-only table whose first line holds the given first text.
std::unique_ptr<Gfx::Surface> RenderTable(const std::string& first) {
    // The scene lives only for this call; the pixels stay in the surface that is handed back.
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 120));
    scene->SetRoot(root);
    auto table = std::make_shared<ReadOnlyTable>(std::vector<std::string>{"Code", "Zone"});
    table->Rows().push_back({first, ""});
    table->Refresh();
    table->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 100));
    root->Children().Add(table);
    auto surface = Gfx::Surface::MakeRaster(400, 120, 1);
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    return surface;
}

// Counts the unequal pixels in a box whose right and bottom edges are left out. Both surfaces must
// cover the box.
int DifferingPixels(Gfx::Surface& a, Gfx::Surface& b, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) ++count;
    return count;
}

// The two renders differ only in the first cell's text, so any differing pixel comes from that
// text. Eighty wide letters would run far into the second column if they weren't cut.
TEST(ReadOnlyTable, ALongTextStopsAtItsColumnsEdge) {
    auto empty = RenderTable("");
    auto longText = RenderTable(std::string(80, 'W'));
    // The text draws in its own column of the first line...
    EXPECT_GT(DifferingPixels(*empty, *longText, 12, 34, 180, 58), 50);
    // ...and nothing of it reaches the second column.
    EXPECT_EQ(DifferingPixels(*empty, *longText, 205, 31, 395, 61), 0);
}

} // namespace
} // namespace Vantrel::Markup

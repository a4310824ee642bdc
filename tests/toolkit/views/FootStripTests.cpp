/*
 * Checks how a foot strip switches between its resting state and its bulk state as rows are ticked
 * in the grid bound to it. SetUp builds a tickable grid of three integer rows and a strip that
 * follows it, and the tests drive both through those shared members. Ticks flow from the grid to
 * the strip's count, text and button states, while clicks flow back out as events that carry the
 * ticked rows. The tests call Frame before they read bounds, pixels or keyboard focus.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/exception.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class FootStripTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        // The base scene is set up first because Add places controls in it.
        PanelsScene::SetUp();
        grid = Add(std::make_shared<DataGrid>(), Gfx::Rect::FromXYWH(0, 0, 400, 200));
        grid->SetCanTick(true);
        // The rows hold 1 to 3, so the value of a row is its index plus one; the eligibility
        // predicates below rely on this.
        for (int i = 1; i <= 3; ++i)
            grid->Items().push_back(MakeViewItem(i));
        grid->Refresh();
        strip = Add(std::make_shared<FootStrip>(), Gfx::Rect::FromXYWH(0, 220, 400, 44));
        strip->SetText("3 of 3 shown");
        strip->SetGrid(grid);
    }
    // Dereferences the result of TryAs unchecked, so every item passed in must hold an int, as
    // those filled in by SetUp do.
    static int Value(const ViewItem& item) { return *item->TryAs<int>(); }

    std::shared_ptr<DataGrid> grid;
    std::shared_ptr<FootStrip> strip;
};

TEST_F(FootStripTest, FollowsTheGridsTicksAndReturnsToRestOnClear) {
    EXPECT_FALSE(strip->IsBulk());
    int cleared = 0;
    strip->Cleared.Add([&] { ++cleared; });
    grid->SetTicked(grid->Items()[0], true);
    EXPECT_EQ(strip->SelectedCount(), 1);
    EXPECT_TRUE(strip->IsBulk());
    EXPECT_EQ(strip->CountText(), "1 selected");
    Frame();
    // Samples the middle of the strip's top edge, which is drawn in the accent colour while rows
    // are ticked.
    EXPECT_EQ(Pixel(200, 220), Colors().Accent);

    strip->SetSelectedNoun("invoices");
    // An empty sum leaves the count text without a separator. One row therefore reads "1
    // invoices", with the noun used exactly as given, and two rows add 2 * 10 = 20 after the dot.
    strip->SetSelectedSum([](const std::vector<ViewItem>& items) {
        return items.size() > 1 ? std::to_string(items.size() * 10) : std::string();
    });
    EXPECT_EQ(strip->CountText(), "1 invoices");
    grid->SetTicked(grid->Items()[1], true);
    EXPECT_EQ(strip->CountText(), "2 invoices \u00B7 20");

    // Clear unticks the rows as well as raising Cleared, so the count drops to 0 and the strip
    // returns to rest.
    strip->Clear();
    EXPECT_EQ(strip->SelectedCount(), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(strip->IsBulk());

    // Replacing the grid moves the subscription.
    auto other = std::make_shared<DataGrid>();
    other->SetCanTick(true);
    other->Items().push_back(MakeViewItem(9));
    other->Refresh();
    strip->SetGrid(other);
    grid->SetTicked(grid->Items()[2], true);
    EXPECT_EQ(strip->SelectedCount(), 0);
    other->SetTicked(other->Items()[0], true);
    EXPECT_EQ(strip->SelectedCount(), 1);
}

TEST_F(FootStripTest, SetActionsAreEnabledOnlyWhenEveryTickedRowIsEligible) {
    std::vector<std::pair<std::string, size_t>> bulk;
    strip->BulkInvoked.Add([&](const std::string& name, const std::vector<ViewItem>& items) {
        bulk.emplace_back(name, items.size());
    });
    // Only the row with value 2 is ineligible, so ticking the first row keeps the action enabled
    // and ticking all three disables it.
    auto remind =
        strip->AddSetAction("remind", "Send reminder", [](const ViewItem& i) { return Value(i) != 2; });
    // An empty name is refused by both calls, and the refused set action is not added to the list.
    EXPECT_THROW(strip->AddSetAction("", "x"), vt::ArgumentException);
    EXPECT_THROW(strip->SetFootAction("", IconGlyph::None), vt::ArgumentException);
    EXPECT_EQ(strip->Actions().size(), 1u);

    grid->SetTicked(grid->Items()[0], true);
    EXPECT_TRUE(remind->IsEnabled());
    remind->OnClick();
    grid->TickAllVisible();
    EXPECT_FALSE(remind->IsEnabled());
    EXPECT_EQ(remind->Text(), "Send reminder \u00B7 2 of 3 eligible");
    // Clicking the disabled action must raise nothing; the expected list further down holds a
    // single remind entry.
    remind->OnClick();

    strip->SetDeleteEligible([](const ViewItem& i) { return Value(i) == 1; });
    strip->Refresh();
    EXPECT_EQ(strip->DeleteText(), "Delete \u00B7 1 of 3 eligible");
    EXPECT_FALSE(strip->DeleteIsEnabled());
    int deletes = 0;
    strip->DeleteInvoked.Add([&] { ++deletes; });
    strip->DeleteButton()->OnClick();
    EXPECT_EQ(deletes, 1);
    // Each pair is an action name and the number of rows handed over: one row was ticked for
    // remind, and all three for delete.
    EXPECT_EQ(bulk, (std::vector<std::pair<std::string, size_t>>{{"remind", 1}, {"delete", 3}}));

    // Without a grid Delete raises only DeleteInvoked.
    strip->SetGrid(nullptr);
    // With no grid to count ticks, the count is set by hand. It must be above zero, since Delete
    // asks for nothing when nothing is selected.
    strip->SetSelectedCount(2);
    strip->DeleteButton()->OnClick();
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(bulk.size(), 2u);
}

TEST_F(FootStripTest, LayoutPlacesTheFootActionAndBulkControls) {
    auto first = strip->SetFootAction("New", IconGlyph::None);
    std::vector<size_t> invoked;
    bool available = false;
    // The second foot action replaces the first, which leaves the strip's children. The predicate
    // reads available by reference, and the Frame after the flag changes brings the button's
    // enabled state up to date.
    auto action = strip->SetFootAction("Export", IconGlyph::None, ButtonVariant::Secondary,
                                       [&](const std::vector<ViewItem>&) { return available; });
    EXPECT_FALSE(strip->Children().Contains(first.get()));
    strip->FootActionInvoked.Add(
        [&](const std::vector<ViewItem>& items) { invoked.push_back(items.size()); });
    Frame();
    EXPECT_FALSE(action->IsEnabled());
    action->OnClick();
    available = true;
    Frame();
    EXPECT_TRUE(action->IsEnabled());
    action->OnClick();
    // The braces make one element of value 0, not an empty vector: the disabled click raised
    // nothing, and the enabled one passed an empty list of rows.
    EXPECT_EQ(invoked, std::vector<size_t>{0});
    // The right edge keeps a margin of 16, giving 400 - 16 = 384, and the top sits 8 below the
    // strip's own, at 220 + 8 = 228.
    EXPECT_FLOAT_EQ(action->Bounds().Right, 384);
    EXPECT_FLOAT_EQ(action->Bounds().Top, 228);
    EXPECT_TRUE(strip->ClearButton()->Bounds().IsEmpty());

    grid->SetTicked(grid->Items()[0], true);
    strip->SetShowDelete(false);
    Frame();
    // Bulk controls line up leftwards from the foot action with gaps of 8: Clear first, then
    // Delete. Hiding Delete parks it without moving Clear.
    const float clearRight = action->Bounds().Left - 8;
    EXPECT_FLOAT_EQ(strip->ClearButton()->Bounds().Right, clearRight);
    EXPECT_TRUE(strip->DeleteButton()->Bounds().IsEmpty());
    strip->SetShowDelete(true);
    Frame();
    EXPECT_FLOAT_EQ(strip->DeleteButton()->Bounds().Right, strip->ClearButton()->Bounds().Left - 8);
}

TEST_F(FootStripTest, Golden) {
    // This strip is given no grid, so it stays at rest while the fixture's strip shows the bulk
    // state in the same image.
    auto rest = Add(std::make_shared<FootStrip>(), Gfx::Rect::FromXYWH(0, 150, 400, 44));
    rest->SetText("A long resting text that is clipped before the foot action button at the right");
    rest->SetFootAction("New invoice", IconGlyph::None, ButtonVariant::Primary);
    strip->AddSetAction("remind", "Remind", [](const ViewItem& i) { return Value(i) != 3; });
    strip->SetSelectedSum([](const std::vector<ViewItem>&) { return std::string("930.84"); });
    grid->SetTicked(grid->Items()[0], true);
    grid->SetTicked(grid->Items()[1], true);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-foot-strip"));
}

} // namespace

// At rest the bulk bar's buttons are parked: Tab never lands on them (Enter there used to ask
// "Delete 0 records?"), and a Delete raised with nothing ticked asks for nothing.
TEST_F(FootStripTest, TabSkipsTheParkedBulkButtonsAtRest) {
    strip->SetFootAction("Export");
    Frame();
    Frame();
    // Holds the focused element after each Tab press; the pointers are only compared for identity,
    // never dereferenced.
    std::vector<UiElement*> reached;
    for (int i = 0; i < 12; ++i) {
        scene->KeyDown({Key::Tab});
        scene->KeyUp(Key::Tab);
        Frame();
        reached.push_back(scene->Focused().get());
    }
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), strip->DeleteButton().get()) == reached.end());
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), strip->ClearButton().get()) == reached.end());
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), strip->FootAction().get()) != reached.end());
    int deletes = 0;
    strip->DeleteInvoked.Add([&] { ++deletes; });
    // Raises the button's event directly instead of going through OnClick, so the strip's own
    // handler has to notice that nothing is ticked.
    strip->DeleteButton()->Clicked.Raise();
    EXPECT_EQ(deletes, 0);

    grid->SetTicked(grid->Items()[0], true);
    Frame();
    // Forgets the resting round, so that only focus gained while a row is ticked counts.
    reached.clear();
    for (int i = 0; i < 12; ++i) {
        scene->KeyDown({Key::Tab});
        scene->KeyUp(Key::Tab);
        Frame();
        reached.push_back(scene->Focused().get());
    }
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), strip->DeleteButton().get()) != reached.end());
    strip->DeleteButton()->Clicked.Raise();
    EXPECT_EQ(deletes, 1);
}

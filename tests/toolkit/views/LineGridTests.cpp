/*
 * Checks a LineGrid with a star, a fixed and another star column: how it shares out width, adds
 * and removes lines, and behaves when read-only or without a row factory. One text box template
 * serves the three columns and writes item text and column index, so a cell shows which line and
 * which column it was bound to. The fixture counts LinesChanged, which separates changes made
 * through the grid from those a test makes on Rows() directly.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Views/LineGrid.h"
#include "Toolkit/Controls/TextBox.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class LineGridTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        grid = Add(std::make_shared<LineGrid>(), Gfx::Rect::FromXYWH(10, 10, 380, 200));
        grid->LinesChanged.Add([this] { ++changes; });
        const auto boxes = std::make_shared<const ItemTemplate>(
            [] { return std::make_shared<TextBox>(); },
            [](UiElement& cell, const ViewItem& item, int32_t column) {
                static_cast<TextBox&>(cell).SetText(ItemText(item) + ":" + std::to_string(column));
            });
        grid->Columns().push_back(
            std::make_shared<LineColumn>(LineColumn{"Item", GridLength::Star(1), boxes}));
        grid->Columns().push_back(
            std::make_shared<LineColumn>(LineColumn{"Qty", GridLength::Pixel(60), boxes}));
        grid->Columns().push_back(
            std::make_shared<LineColumn>(LineColumn{"Note", GridLength::Star(3), boxes}));
        grid->Rows() = {MakeViewItem(std::string("a")), MakeViewItem(std::string("b"))};
        grid->SetNewRow([this] { return MakeViewItem(std::string("n") + std::to_string(++made)); });
        grid->Rebuild();
    }
    std::shared_ptr<LineGrid> grid;
    int changes = 0;
    int made = 0;
};

TEST_F(LineGridTest, ColumnWidthsShareWhatIsLeftEqually) {
    // 300 less two gaps and the 60 pixel column: 224 shared equally whatever the star values.
    EXPECT_EQ(grid->Widths(300), (std::vector<float>{112, 60, 112}));
    // 50 less 16 of gaps and the fixed 60 is negative, so the star columns stop at 0 while the
    // fixed one keeps its width.
    EXPECT_EQ(grid->Widths(50), (std::vector<float>{0, 60, 0}));
    grid->Columns().resize(1);
    EXPECT_EQ(grid->Widths(300), std::vector<float>{300});
    // 36 of the row is kept back from the cells, 100 - 36 = 64, and the result stops at 0.
    EXPECT_FLOAT_EQ(grid->CellRoom(100), 64);
    EXPECT_FLOAT_EQ(grid->CellRoom(20), 0);
}

TEST_F(LineGridTest, AddsAndRemovesLinesAndFollowsThePagesList) {
    EXPECT_FLOAT_EQ(grid->PreferredHeight(), 30 * 4);
    Frame();
    ASSERT_EQ(grid->Editors().size(), 2u);
    const auto& cell = static_cast<TextBox&>(*grid->Editors()[1]->Cells()[2]);
    EXPECT_EQ(cell.Text(), "b:2");
    EXPECT_FLOAT_EQ(grid->Editors()[1]->Bounds().Top, 70);
    EXPECT_FLOAT_EQ(grid->AddButton()->Bounds().Top, 102);

    grid->AddButton()->OnClick();
    ASSERT_EQ(grid->Rows().size(), 3u);
    EXPECT_EQ(ItemText(grid->Rows()[2]), "n1");
    grid->Editors()[0]->RemoveButton()->OnClick();
    EXPECT_EQ(ItemText(grid->Rows()[0]), "b");
    EXPECT_EQ(changes, 2);
    // Removing a line that is not there does nothing.
    grid->Remove(MakeViewItem(std::string("b")));
    // The item passed in is a new one with the text b, and the list's own b stays: lines are
    // matched by identity, not by text.
    EXPECT_EQ(grid->Rows().size(), 2u);

    // The page appends itself: the line shows at the next frame without LinesChanged.
    grid->Rows().push_back(MakeViewItem(std::string("p")));
    Frame();
    EXPECT_EQ(grid->Editors().size(), 3u);
    EXPECT_EQ(changes, 2);
}

TEST_F(LineGridTest, ReadOnlyAndWithoutFactoryOfferNoAdding) {
    grid->SetNewRow(nullptr);
    grid->Rebuild();
    Frame();
    EXPECT_FLOAT_EQ(grid->PreferredHeight(), 30 * 3);
    EXPECT_FALSE(grid->AddButton()->IsVisible());
    grid->AddLine();
    EXPECT_EQ(grid->Rows().size(), 2u);

    grid->SetNewRow([] { return MakeViewItem(1); });
    grid->SetIsReadOnly(true);
    grid->Rebuild();
    Frame();
    EXPECT_FLOAT_EQ(grid->PreferredHeight(), 30 * 3);
    EXPECT_FALSE(grid->AddButton()->IsVisible());
    EXPECT_EQ(grid->Editors()[0]->RemoveButton(), nullptr);
    // Cells take the whole row width.
    EXPECT_FLOAT_EQ(grid->Editors()[0]->Cells()[2]->Bounds().Right, 390);
    // Read-only blocks removal through the call as well, not just by leaving out the button.
    grid->Remove(grid->Rows()[0]);
    EXPECT_EQ(grid->Rows().size(), 2u);
    EXPECT_EQ(changes, 0);
}

TEST_F(LineGridTest, Golden) {
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-line-grid"));
}

} // namespace

/*
 * Drives a KeyValueGrid in a test scene and checks how typing, ticking, removing, clipping, hints
 * and read-only mode show in its rows and on the surface. The fixture gives each test a fresh grid
 * and counts RowsChanged, which separates a user's edit from a plain SetRows. Editors are reached
 * as the grid's children, in row order with the empty add row last. Tests that click or read
 * bounds draw a frame first.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Views/KeyValueGrid.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using Row = KeyValueGrid::Row;

class KeyValueGridTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // The grid spans x 10 to 390 and y 10 to 110 and its editors are 30 high, so row n starts
        // at y 10 + 30n and a click at x 380 meets the remove cross.
        grid = Add(std::make_shared<KeyValueGrid>(), Gfx::Rect::FromXYWH(10, 10, 380, 100));
        grid->RowsChanged.Add([this] { ++changes; });
    }
    static std::shared_ptr<Row> MakeRow(std::string key, std::string value, bool locked = false,
                                        std::optional<std::string> hint = std::nullopt) {
        auto row = std::make_shared<Row>();
        row->KeyText = std::move(key);
        row->ValueText = std::move(value);
        row->Locked = locked;
        row->HintText = std::move(hint);
        return row;
    }
    KeyValueGrid::RowEditor& Editor(int32_t index) {
        return static_cast<KeyValueGrid::RowEditor&>(*grid->Children()[index]);
    }
    // Sends one text event per byte, so the text has to be ASCII; a multi-byte character would
    // arrive as several wrong code units.
    static void Type(TextBox& box, std::string_view text) {
        for (const char ch : text)
            box.OnTextInput(static_cast<char16_t>(ch));
    }

    std::shared_ptr<KeyValueGrid> grid;
    int changes = 0;
};

TEST_F(KeyValueGridTest, TheAddRowCommitsOnTheFirstNonBlankCharacter) {
    grid->SetRows({MakeRow("host", "a")});
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(grid->Children().Count(), 2);
    auto& add = Editor(1);
    EXPECT_EQ(add.KeyBox()->Placeholder(), "key");
    Type(*add.KeyBox(), "  ");
    EXPECT_EQ(grid->Rows().size(), 1u);
    Type(*add.KeyBox(), "p");
    ASSERT_EQ(grid->Rows().size(), 2u);
    EXPECT_EQ(grid->Rows()[1]->KeyText, "  p");
    EXPECT_EQ(grid->Children().Count(), 3);
    // The same editor keeps editing the new row.
    Type(*add.ValueBox(), "9");
    EXPECT_EQ(grid->Rows()[1]->ValueText, "9");
    EXPECT_EQ(grid->Rows().size(), 2u);
    // One change for the commit and one for the value; SetRows and the two blanks raised none.
    EXPECT_EQ(changes, 2);

    Editor(0).Tick()->OnClick();
    EXPECT_FALSE(grid->Rows()[0]->Ticked);
    EXPECT_EQ(changes, 3);
}

TEST_F(KeyValueGridTest, RemoveCrossRespectsLockedRows) {
    auto locked = MakeRow("id", "1", true);
    grid->SetRows({locked, MakeRow("name", "x")});
    Frame();
    EXPECT_FALSE(Editor(0).KeyBox()->IsEnabled());
    EXPECT_TRUE(Editor(0).ValueBox()->IsEnabled());
    Click(380, 25);
    EXPECT_EQ(grid->Rows().size(), 2u);
    // The box already holds 1 and the typed 2 lands before it, as the caret starts at the front.
    // The edit reaches the test's own Row object, which the grid shares.
    Type(*Editor(0).ValueBox(), "2");
    EXPECT_EQ(locked->ValueText, "21");
    Click(380, 55);
    ASSERT_EQ(grid->Rows().size(), 1u);
    EXPECT_EQ(grid->Rows()[0], locked);
    EXPECT_EQ(changes, 2);
}

TEST_F(KeyValueGridTest, RowsBeyondTheGivenHeightAreClipped) {
    KeyValueGrid::RowList rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(MakeRow("k" + std::to_string(i), "v"));
    grid->SetRows(rows);
    Frame();
    Frame();
    // Six editors of 30: the grid reports its content height but shows only the 100 it was given.
    EXPECT_FLOAT_EQ(grid->Bounds().Height(), 180);
    // y 145 would be row 4 (130 to 160) but lies below the visible end at 110, so the click must
    // not remove it.
    Click(380, 10 + 4 * 30 + 15);
    EXPECT_EQ(grid->Rows().size(), 5u);
    EXPECT_EQ(Pixel(200, 10 + 4 * 30 + 15), Pixel(200, 290));
    Click(380, 10 + 2 * 30 + 15);
    EXPECT_EQ(grid->Rows().size(), 4u);
}

TEST_F(KeyValueGridTest, HintsWidenTheColumnForEveryRow) {
    grid->SetRows({MakeRow("a", "1"), MakeRow("b", "2")});
    Frame();
    EXPECT_FLOAT_EQ(grid->HintColumn(), 0);
    const float plainWidth = Editor(0).KeyBox()->Bounds().Width();
    // A single hint is enough: row 1 has none, yet its key box shrinks too, which keeps the boxes
    // of both rows aligned.
    grid->SetRows({MakeRow("a", "1", false, "seconds"), MakeRow("b", "2")});
    Frame();
    EXPECT_GT(grid->HintColumn(), 8);
    EXPECT_LT(Editor(1).KeyBox()->Bounds().Width(), plainWidth);
}

TEST_F(KeyValueGridTest, EllipsiseCutsWholeCharacters) {
    const auto font = ThemeData::Default()->Typography.Font(12);
    const std::string text = "Zürich \u00E9t\u00E9 caf\u0065\u0301 na\u00EFve";
    EXPECT_EQ(KeyValueGrid::Ellipsise("", 1, font), "");
    EXPECT_EQ(KeyValueGrid::Ellipsise(text, 1000, font), text);
    EXPECT_EQ(KeyValueGrid::Ellipsise(text, 2, font), "\u2026");
    // The loop's bound keeps each width below that of the full text, so every result here has to
    // be cut.
    for (float width = 10; width < font.MeasureText(text); width += 3) {
        const auto cut = KeyValueGrid::Ellipsise(text, width, font);
        ASSERT_TRUE(cut.ends_with("\u2026"));
        // The ellipsis U+2026 takes three bytes in UTF-8.
        const auto prefix = cut.substr(0, cut.size() - 3);
        EXPECT_TRUE(text.starts_with(prefix));
        // Never between a letter and its combining accent, never inside a UTF-8 sequence.
        EXPECT_FALSE(prefix.ends_with("caf\u0065") && !prefix.ends_with("\u0301"));
        EXPECT_LE(font.MeasureText(cut), width + 0.5f);
    }
}

TEST_F(KeyValueGridTest, ReadOnlyDrawsFactsWithTooltips) {
    grid->SetIsReadOnly(true);
    grid->SetRows(
        {MakeRow("Short", "fits"),
         MakeRow("Long", "a value far too long for the value column of this grid, it goes on and on")});
    // Two children for two rows: there is no add row, and the editors hold no boxes of their own.
    EXPECT_EQ(grid->Children().Count(), 2);
    EXPECT_EQ(Editor(0).Children().Count(), 0);
    Frame();
    EXPECT_FALSE(Editor(0).Tooltip());
    ASSERT_TRUE(Editor(1).Tooltip());
    EXPECT_EQ(*Editor(1).Tooltip(), grid->Rows()[1]->ValueText);
    Click(380, 45);
    EXPECT_EQ(grid->Rows().size(), 2u);
}

TEST_F(KeyValueGridTest, Golden) {
    grid->SetBounds(Gfx::Rect::FromXYWH(10, 10, 380, 130));
    grid->SetRows(
        {MakeRow("id", "A-17", true), MakeRow("timeout", "30", false, "seconds"), MakeRow("mode", "")});
    grid->Rows()[2]->Ticked = false;
    // Ticked was written to the row itself and not through its editor, so the editors are built
    // again to show it.
    grid->Rebuild();
    auto facts = Add(std::make_shared<KeyValueGrid>(), Gfx::Rect::FromXYWH(10, 160, 380, 90));
    facts->SetIsReadOnly(true);
    facts->SetRows({MakeRow("Carrier", "North Sea Lines"),
                    MakeRow("Remark", "Deliver before noon at the east gate; the driver calls ahead")});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-key-value-grid"));
}

} // namespace

/*
 * Checks the tab that shows a record's lines as a table, from column widths and sideways scrolling
 * to edits, acts, the child dialog and the picker. Contracts are written as JSON and parsed by
 * Collection; Show then fills a tab, and the tests read back its values, the table's children or
 * the events raised. Grid row 0 holds the headings, so line i sits in grid row i + 1, while calls
 * such as RemoveAt and MarkCell count lines from 0. Callbacks such as Derive and RowRule let a
 * test play the host. The scrolling tests draw a whole scene through ShowCharges.
 */
#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"
#include "TestSupport/GoldenImage.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;
using Row = CollectionTab::Row;

// Wraps the given members in a contract with one collection tab and returns that collection. The
// returned pointer shares ownership of the whole contract while pointing at a part inside it, so
// the part stays valid as long as anyone holds it. The members follow a comma, so they must not be
// empty or start with one; further members added after Columns must bring their own.
std::shared_ptr<const RecordFormCollection> Collection(const std::string& members) {
    auto contract = RecordFormContract::Parse(std::optional<std::string>(
        R"({"tabs":[{"label":"Charges","kind":"collection",)" + members + "}]}"));
    return std::shared_ptr<const RecordFormCollection>(contract, &*contract->Tabs.at(0).Collection);
}

// Two columns that can be edited and one that shows the line's position. Amount is required just
// when code has a value, which the tests on missing values rely on.
const std::string Columns =
    R"("columns":[{"key":"code","label":"Code","width":"120px","edit":{"control":"TextBox"}},
                  {"key":"amount","label":"Amount","width":"90px","align":"right","edit":{"control":"TextBox"},"requiredWhen":"code is set"},
                  {"key":"n","label":"#","width":"40px","derive":"position"}])";

// Collects the labels of one grid row in the order of the table's children. Text boxes are
// skipped, so a line of Columns that can be edited gives just its position number, and a cell
// turned read-only shows up as an extra text.
Lines Texts(const CollectionTab& tab, int32_t row) {
    Lines texts;
    for (const auto& child : tab.Table()->Children().Items())
        if (child->GridRow() == row)
            if (auto label = std::dynamic_pointer_cast<Label>(child)) texts.push_back(label->Text());
    return texts;
}

// A column keeps at least its heading's width: a fixed one narrower than its heading grows to it, a
// flexible or content-sized one takes it as its least width; a wider column is left as it is.
TEST(CollectionTab, EveryColumnIsAtLeastAsWideAsItsHeading) {
    using T = GridUnitType;
    struct Case {
        const char* name;
        GridLength asked;
        float heading;
        GridLength least;
    };
    // The fields of a length are value, unit, least and, where given, most. A heading of 57.2
    // rounds up to 58, so it is not cut by a fraction. The capped column has its cap of 50 raised
    // to 70 together with its least width, or the least would exceed the most. A heading of 0
    // changes nothing.
    const std::vector<Case> cases{
        {"a fixed column wider than its heading", GridLength::Pixel(96), 40, GridLength{96, T::Pixel, 96}},
        {"a fixed column narrower than its heading", GridLength::Pixel(40), 57.2f, GridLength{58, T::Pixel, 58}},
        {"a flexible column's floor under its heading", GridLength{2, T::Star, 30}, 80, GridLength{2, T::Star, 80}},
        {"a flexible column's floor above it", GridLength{1, T::Star, 140}, 80, GridLength{1, T::Star, 140}},
        {"a capped column", GridLength{1, T::Star, 0, 50}, 70, GridLength{1, T::Star, 70, 70}},
        {"the row acts", GridLength::Auto().WithMin(96), 0, GridLength::Auto().WithMin(96)},
    };
    for (const auto& c : cases) {
        const auto least = CollectionTab::LeastColumns({c.asked}, {c.heading});
        ASSERT_EQ(least.size(), 1u) << c.name;
        EXPECT_EQ(least[0], c.least) << c.name;
    }
    // Columns without a heading (the acts') are kept as asked.
    EXPECT_EQ(CollectionTab::LeastColumns({GridLength::Pixel(10), GridLength::Auto()}, {20}),
              (std::vector<GridLength>{GridLength{20, T::Pixel, 20}, GridLength::Auto()}));
}

// The order's charge lines: more columns than a 1024-pixel window leaves beside the navigation.
const std::string ChargeColumns =
    R"J("columns":[{"key":"code","label":"Code","width":"96px","edit":{"control":"ComboBox","options":{"literal":["DRAY","FSC"]}}},
                  {"key":"description","label":"Description","width":"minmax(140px, 2fr)","edit":{"control":"TextBox"}},
                  {"key":"qty","label":"Qty","width":"56px","align":"right","edit":{"control":"TextBox"}},
                  {"key":"unit","label":"Unit","width":"96px","edit":{"control":"TextBox"}},
                  {"key":"rate","label":"Rate","width":"90px","align":"right","edit":{"control":"TextBox"}},
                  {"key":"amount","label":"Amount","width":"96px","align":"right","mono":true},
                  {"key":"direction","label":"Direction","width":"96px","edit":{"control":"ComboBox","options":{"literal":["income","expense"]}}},
                  {"key":"payee","label":"Payee","width":"minmax(120px, 1fr)","edit":{"control":"TextBox"}}],
      "rowActions":[{"act":"add","label":"Add charge"},{"act":"remove","label":"Remove"}])J";

// Keeps the tab, its scene and the surface together for the length of a test. References from
// Scroller and Table point into the tab, so they are good for as long as this object is.
struct ShownTab {
    std::shared_ptr<CollectionTab> Tab;
    std::shared_ptr<UiScene> Scene;
    std::unique_ptr<Gfx::Surface> Surface;
    // Draws three frames by default. Tests pass 1 where the effect of a single key press or mark
    // must be there in the very next frame.
    void Draw(int frames = 3) {
        for (int i = 0; i < frames; ++i)
            Scene->Render(Surface->GetCanvas(), 1.0f / 60);
    }
    const ScrollView& Scroller() const { return *Tab->Frame()->Scroller(); }
};

// Puts the tab on two charge lines into a scene of the given width and draws it, so bounds and
// offsets can be read at once. The root's padding of 10 leaves the width less 20 for the tab. The
// theme is set before the first frame, so that frame already has the right colours.
ShownTab ShowCharges(int width, std::shared_ptr<ThemeData> theme = ThemeData::Dark()) {
    ShownTab shown{std::make_shared<CollectionTab>("Charges", Collection(ChargeColumns),
                                                   Vantrel::Testing::TestControls().get(), true),
                   std::make_shared<UiScene>(), Gfx::Surface::MakeRaster(width, 200, 1)};
    shown.Tab->Show({{{"code", "DRAY"}, {"description", "Drayage Long Beach to Ontario"}, {"qty", "1"},
                      {"unit", "container"}, {"rate", "685.00"}, {"amount", "685.00"}, {"direction", "income"}},
                     {{"code", "FSC"}, {"description", "Fuel surcharge 24%"}, {"qty", "1"}, {"unit", "move"},
                      {"rate", "164.40"}, {"amount", "164.40"}, {"direction", "expense"}}});
    auto root = std::make_shared<StackPanel>();
    root->SetStretchCross(true);
    root->SetPadding(10);
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 200));
    root->Children().Add(shown.Tab);
    shown.Scene->SetTheme(std::move(theme));
    shown.Scene->SetRoot(root);
    shown.Draw();
    return shown;
}

// Where the editor is narrower than the columns, the table keeps every column at its least width and
// every heading whole, and scrolls sideways inside its card, whose bar has a lane of its own below
// the lines; where it is wide enough nothing scrolls and the flexible columns take the room.
TEST(CollectionTab, ATableWiderThanItsRoomScrollsSidewaysAndKeepsItsColumns) {
    // The least widths in the contract add up to 96 + 140 + 56 + 96 + 90 + 96 + 96 + 120 = 790,
    // before the acts column and any spacing. A window of 560 leaves 540 and must scroll; one of
    // 1400 leaves 1380 and has room to spare.
    for (const int width : {560, 1400}) {
        auto shown = ShowCharges(width);
        const auto& table = *shown.Tab->Table();
        const auto& scroller = shown.Scroller();
        const auto sizes = const_cast<Grid&>(table).ResolvedColumnSizes();
        const auto& columns = table.Columns();
        ASSERT_EQ(sizes.size(), columns.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            // A fixed column gets exactly its value and a flexible one at least its floor. Half a
            // pixel is allowed for rounding.
            if (columns[i].Type == GridUnitType::Pixel) { EXPECT_EQ(sizes[i], columns[i].Value) << width << ", column " << i; }
            EXPECT_GE(sizes[i] + 0.5f, columns[i].Min) << width << ", column " << i;
        }
        for (const auto& child : table.Children().Items())
            if (auto heading = std::dynamic_pointer_cast<Label>(child); heading && child->GridRow() == 0)
                EXPECT_GE(heading->Bounds().Width() + 0.5f, heading->Measure().Width) << width << ": " << heading->Text();
        const float lines = table.Bounds().Height();
        const float card = shown.Tab->Frame()->Bounds().Height();
        if (width == 560) {
            // The offset can go just far enough to bring the table's right edge to the right edge
            // of the view. The card is higher than the lines by the bar's lane plus 2; without a
            // bar, in the other branch, that 2 is all that is left.
            EXPECT_GT(table.Bounds().Width(), scroller.Bounds().Width());
            EXPECT_EQ(scroller.MaxHorizontalOffset(), table.Bounds().Width() - scroller.Bounds().Width());
            EXPECT_EQ(card, lines + ScrollView::BarWidth + 2);
            // The thumb is drawn in the lane, under the last line.
            const auto thumb = scroller.HorizontalThumbBounds();
            EXPECT_GE(thumb.Top, table.Bounds().Bottom);
            EXPECT_EQ(shown.Surface->PixelAt(int(thumb.CenterX()), int(thumb.CenterY())),
                      shown.Scene->Theme().Colors.Border);
        } else {
            EXPECT_EQ(scroller.MaxHorizontalOffset(), 0);
            EXPECT_EQ(table.Bounds().Width(), scroller.Bounds().Width());
            EXPECT_EQ(card, lines + 2);
            EXPECT_GT(sizes[1], 140) << "the description takes the room";
        }
    }
}

// Tab moves cell by cell along a line; a cell the card shows nowhere scrolls into view, headings
// along with it, and Shift+Tab back to the first brings the start of the table back.
TEST(CollectionTab, TabIntoACellOffViewScrollsTheTableToIt) {
    auto shown = ShowCharges(560);
    const auto& scroller = shown.Scroller();
    const auto& table = *shown.Tab->Table();
    // Gathers the cells of the first line that take focus, in the order of the table's children.
    // The loops below expect Tab to visit them in that same order. The read-only amount has no
    // editor, which leaves seven of the eight columns with one.
    std::vector<std::shared_ptr<UiElement>> line;
    for (const auto& child : table.Children().Items())
        if (child->GridRow() == 1 && child->IsFocusable()) line.push_back(child);
    ASSERT_GE(line.size(), 6u);
    // The first cell is in view already, so giving it focus must not scroll.
    shown.Scene->SetFocusVisibly(line.front());
    shown.Draw(1);
    EXPECT_EQ(scroller.HorizontalOffset(), 0);
    // The way back ends at offset 0, so the largest offset on the way out is kept as proof that
    // the table scrolled at all.
    float furthest = 0;
    // Looks at the left and right edges alone, since the question here is sideways scrolling.
    const auto inView = [&](const UiElement& cell) {
        return cell.Bounds().Left >= scroller.Bounds().Left - 0.5f && cell.Bounds().Right <= scroller.Bounds().Right + 0.5f;
    };
    for (size_t i = 1; i < line.size(); ++i) {
        shown.Scene->KeyDown({Key::Tab, KeyModifiers::None});
        shown.Draw(1);
        ASSERT_EQ(shown.Scene->Focused(), line[i]);
        EXPECT_TRUE(inView(*line[i])) << "cell " << i;
        furthest = std::max(furthest, scroller.HorizontalOffset());
    }
    EXPECT_GT(furthest, 0);
    // The index is unsigned, so it is tested before it is lowered. With seven cells the body runs
    // for 5 down to 0: the last cell has the focus already, and each key press moves to the one
    // before it.
    for (size_t i = line.size() - 1; i-- > 0;) {
        shown.Scene->KeyDown({Key::Tab, KeyModifiers::Shift});
        shown.Draw(1);
        ASSERT_EQ(shown.Scene->Focused(), line[i]);
        EXPECT_TRUE(inView(*line[i])) << "back to cell " << i;
    }
    EXPECT_EQ(scroller.HorizontalOffset(), 0);
}

// A refused cell the card shows nowhere is scrolled into view with its mark.
TEST(CollectionTab, AMarkedCellOffViewScrollsIntoView) {
    auto shown = ShowCharges(560);
    const auto& scroller = shown.Scroller();
    ASSERT_EQ(scroller.HorizontalOffset(), 0);
    const auto cell = shown.Tab->MarkCell(1, "direction", "Pick whom this line is charged to.");
    ASSERT_TRUE(cell);
    shown.Draw(1);
    EXPECT_GT(scroller.HorizontalOffset(), 0);
    EXPECT_GE(cell->Bounds().Left, scroller.Bounds().Left);
    EXPECT_LE(cell->Bounds().Right, scroller.Bounds().Right);
    EXPECT_TRUE(shown.Tab->CellRefusalText()->IsVisible());
}

// The narrow table as drawn, scrolled to its middle, in both themes.
TEST(CollectionTab, ANarrowTableDrawsItsCutColumnsAndItsBar) {
    for (const auto& [theme, name] : {std::pair{ThemeData::Dark(), "collection-tab-scrolled-dark"},
                                      std::pair{ThemeData::Light(), "collection-tab-scrolled-light"}}) {
        auto shown = ShowCharges(560, theme);
        // The table is at least 790 wide in a view of at most 540, so it can scroll by 250 or
        // more. An offset of 180 is short of that end and leaves columns cut on both sides.
        const_cast<ScrollView&>(shown.Scroller()).SetHorizontalOffset(180);
        shown.Draw();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*shown.Surface, std::string("markup/") + name)) << name;
    }
}

TEST(CollectionTab, TheTableFrameHoldsEveryLine) {
    auto tab = std::make_shared<CollectionTab>("Charges", Collection(Columns),
                                               Vantrel::Testing::TestControls().get(), true);
    // One tab is shown with 0, 1 and 5 lines in turn, so each Show must replace the lines before
    // it and resize the frame to match. With no lines the table still has its heading row.
    for (size_t lines : {0u, 1u, 5u}) {
        tab->Show(std::vector<Row>(lines, Row{{"code", "THC"}}));
        tab->SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 600));
        tab->Layout();
        const auto& table = *tab->Table();
        // The frame is a child of the tab beside the table, not its parent, so it has to be sized
        // to enclose the lines; the checks compare the bottom edges of both.
        auto frame = std::find_if(tab->Children().Items().begin(), tab->Children().Items().end(),
                                  [](const auto& child) { return dynamic_cast<CollectionTab::TableFrame*>(child.get()); });
        ASSERT_NE(frame, tab->Children().Items().end());
        EXPECT_GE((*frame)->Bounds().Bottom, table.Bounds().Bottom) << lines << " lines";
        for (const auto& cell : table.Children().Items())
            EXPECT_LE(cell->Bounds().Bottom, (*frame)->Bounds().Bottom) << lines << " lines, row " << cell->GridRow();
    }
}

TEST(CollectionTab, ShowAndAddOnAnInlineTab) {
    EXPECT_THROW(CollectionTab("X", nullptr, Vantrel::Testing::TestControls().get(), true),
                 vt::ArgumentNullException);
    CollectionTab tab(
        "Charges",
        Collection(Columns +
                   R"(,"rowActions":[{"act":"add","label":"Add"},{"act":"remove","label":"Remove"}])"),
        Vantrel::Testing::TestControls().get(), true);
    int changed = 0;
    tab.Changed.Add([&] { ++changed; });
    // Filling the tab is not an edit: Show leaves the counter at 0, and PressAdd raises the first
    // change. Without lines the heading row is left and the empty text shows.
    tab.Show({});
    EXPECT_EQ(tab.Table()->Rows().size(), 1u);
    EXPECT_TRUE(tab.EmptyText()->IsVisible());
    EXPECT_EQ(changed, 0);
    ASSERT_TRUE(tab.CanAdd());
    tab.PressAdd();
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(tab.Values().size(), 1u);
    // An added line holds every column's key without a value, so later reads find the key. It has
    // no code, so the condition on amount is not met and nothing is reported missing.
    EXPECT_EQ(tab.Values()[0], (Row{{"code", std::nullopt}, {"amount", std::nullopt}, {"n", std::nullopt}}));
    EXPECT_FALSE(tab.EmptyText()->IsVisible());
    EXPECT_EQ(tab.RequiredMissing(), Lines{});
    tab.Show({{{"code", "THC"}}, {{"code", "BAF"}, {"amount", "5"}}});
    // The first line has a code but no amount, the second has both. Lines are counted from 1 in
    // messages, unlike the index RemoveAt takes.
    EXPECT_EQ(tab.RequiredMissing(), Lines{"Charges › line 1: Amount is required."});
    EXPECT_EQ(Texts(tab, 2), (Lines{"2"}));
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 1u);
    EXPECT_EQ(Texts(tab, 1), (Lines{"1"}));
    // An index past the last line is ignored. The count ends at 2, one for the add and one for the
    // real removal; neither Show nor this call adds to it.
    tab.RemoveAt(7);
    EXPECT_EQ(changed, 2);
}

TEST(CollectionTab, ARefreshAfterAnEditKeepsTheOtherLines) {
    CollectionTab tab("Charges", Collection(Columns + R"(,"rowActions":[{"act":"remove","label":"Remove"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({{"code", "C" + std::to_string(i)}, {"amount", std::to_string(i)}});
    tab.Show(rows);
    // CellsBuilt counts the cells of the three columns made by the latest refresh, 600 for 200
    // lines. The remove act is a fourth child of each line that is not counted.
    const int32_t perRow = 3;
    EXPECT_EQ(tab.CellsBuilt(), 200 * perRow);
    // A cell edit writes the row without rebuilding anything; a refresh after it keeps every line.
    auto editor = std::dynamic_pointer_cast<TextBox>(tab.Table()->Children().Items()[3 + 4 * 7]);
    ASSERT_TRUE(editor);
    int changed = 0;
    tab.Changed.Add([&] { ++changed; });
    editor->SetText("edited");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tab.Values()[7].at("code"), "edited");
    tab.Refresh();
    // Zero shows that the refresh found each line's cells fit to keep. Rebuilding them would cost
    // 600 cells again and replace the editor being typed in.
    EXPECT_EQ(tab.CellsBuilt(), 0);
    // Removing a line keeps the lines around it and renumbers them.
    tab.RemoveAt(0);
    EXPECT_EQ(tab.CellsBuilt(), 0);
    EXPECT_EQ(Texts(tab, 1).back(), "1");
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 198u);
}

// A read-only column whose text the host derives (no "derive" in the contract) follows the edits of its
// line, as contract-derived columns do.
TEST(CollectionTab, TextsTheHostDerivesFollowTheLinesEdits) {
    CollectionTab tab("Charges", Collection(R"("columns":[
        {"key":"qty","label":"Qty","width":"60px","edit":{"control":"TextBox"}},
        {"key":"rate","label":"Rate","width":"80px","edit":{"control":"TextBox"}},
        {"key":"amount","label":"Amount","width":"90px","align":"right"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    // Returning no value leaves a column's text to the tab, so just amount is answered here. The
    // dash comes before the arithmetic because stoi throws on empty text. Both keys must be in the
    // row, since at throws on a missing one.
    tab.Derive = [](const Row& row, int32_t, const RecordFormCollectionColumn& column) -> std::optional<std::string> {
        if (column.Key != "amount") return std::nullopt;
        const auto qty = row.at("qty"), rate = row.at("rate");
        if (!qty || !rate || qty->empty() || rate->empty()) return std::string("-");
        return std::to_string(std::stoi(*qty) * std::stoi(*rate));
    };
    tab.Show({{{"qty", "2"}, {"rate", "38"}, {"amount", std::nullopt}}});
    EXPECT_EQ(Texts(tab, 1), (Lines{"76"}));
    // Children 0 to 2 are the headings, so child 3 is the quantity of the first line. Typing 3
    // turns 2 × 38 = 76 into 3 × 38 = 114 without another Show, and clearing it brings the dash.
    auto qty = std::dynamic_pointer_cast<TextBox>(tab.Table()->Children().Items()[3]);
    ASSERT_TRUE(qty);
    qty->SetText("3");
    EXPECT_EQ(Texts(tab, 1), (Lines{"114"}));
    qty->SetText("");
    EXPECT_EQ(Texts(tab, 1), (Lines{"-"}));
}

// An act's condition on a value a row does not hold yet (a line just added) reads the row as its cell
// shows it; a row that holds the value is read by it.
TEST(CollectionTab, AnActsConditionReadsAnAddedRowAsItsCellShowsIt) {
    CollectionTab tab("Trips", Collection(R"("columns":[
        {"key":"type","label":"Trip","width":"120px"},
        {"key":"status","label":"Status","width":"90px"}],
        "rowActions":[{"act":"remove","label":"Remove","enabledWhen":"status == 'Pending'"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.Show({{{"type", "Pull"}, {"status", std::nullopt}}, {{"type", "Drop"}, {"status", "Completed"}}});
    const auto remove = tab.RemoveAction();
    ASSERT_TRUE(remove);
    EXPECT_FALSE(tab.Allows(remove, 0)) << "without a host's text the row holds nothing to compare";
    tab.Derive = [](const Row& row, int32_t, const RecordFormCollectionColumn& column) -> std::optional<std::string> {
        if (column.Key != "status") return std::nullopt;
        // The first line holds no status, so the fallback Pending meets the act's condition. The
        // second holds Completed, which wins over the fallback and fails it. Derive is set after
        // Show here, so Allows must work the condition out when asked and not keep the answer from
        // when the lines were built.
        return CollectionTab::Present(CollectionTab::ValueIn(row, "status")).value_or("Pending");
    };
    EXPECT_TRUE(tab.Allows(remove, 0));
    EXPECT_FALSE(tab.Allows(remove, 1));
}

// The sentence under the lines is about the cell marked: retyping that cell takes it away (and says so
// once), an edit of another cell leaves it.
TEST(CollectionTab, RetypingTheMarkedCellTakesItsSentenceAway) {
    CollectionTab tab("Charges", Collection(Columns), Vantrel::Testing::TestControls().get(), true);
    tab.Show({{{"code", "THC"}, {"amount", "1"}}, {{"code", "BAD"}, {"amount", "2"}}});
    int cleared = 0;
    tab.CellMarkCleared.Add([&] { ++cleared; });
    ASSERT_TRUE(tab.MarkCell(1, "code", "Line 2: BAD is no charge code."));
    EXPECT_TRUE(tab.CellRefusalText()->IsVisible());
    // Finds an editor by its place in the grid, with the row raised by one to pass the headings.
    // It gives an empty pointer when there is no such cell or the cell is not a text box, which
    // the check below catches before use.
    auto cell = [&](int32_t row, int32_t column) {
        for (const auto& child : tab.Table()->Children().Items())
            if (child->GridRow() == row + 1 && child->GridColumn() == column)
                return std::dynamic_pointer_cast<TextBox>(child);
        return std::shared_ptr<TextBox>();
    };
    ASSERT_TRUE(cell(0, 0) && cell(1, 0) && cell(1, 1));
    // One edit is in the same column on another line, the other on the marked line in another
    // column. Neither touches the marked cell, so a match on row or column alone would clear the
    // sentence too early.
    cell(0, 0)->SetText("THD");
    cell(1, 1)->SetText("3");
    EXPECT_TRUE(tab.CellRefusalText()->IsVisible());
    EXPECT_EQ(cleared, 0);
    cell(1, 0)->SetText("FSC");
    EXPECT_FALSE(tab.CellRefusalText()->IsVisible());
    EXPECT_FALSE(tab.MarkedCell());
    EXPECT_EQ(cleared, 1);
    // The mark is gone by now, so typing on in the same cell must not raise the event again.
    cell(1, 0)->SetText("FSD");
    EXPECT_EQ(cleared, 1);
}

TEST(CollectionTab, ANewRecordOfALinkedCollectionWaits) {
    // The last argument says whether the record the lines belong to has been saved. Without it
    // adding is off, even though the contract offers the act, and the empty text explains why.
    CollectionTab tab(
        "Stops", Collection(Columns + R"(,"authoring":"dialog","rowActions":[{"act":"add","label":"Add"}])"),
        Vantrel::Testing::TestControls().get(), false);
    EXPECT_EQ(tab.EmptyText()->Text(), "Nothing here yet. A line cannot exist without the record it belongs to.");
    EXPECT_FALSE(tab.CanAdd());
    CollectionTab saved("Stops", Collection(Columns + R"(,"rowActions":[{"act":"add","label":"Add"}])"),
                        Vantrel::Testing::TestControls().get(), true);
    // A refusal set by the host blocks adding on a saved record too, until an empty one lifts it.
    saved.SetAddRefusal("Pick a lane first");
    EXPECT_FALSE(saved.CanAdd());
    saved.SetAddRefusal("");
    EXPECT_TRUE(saved.CanAdd());
}

TEST(CollectionTab, AddOnOtherAuthoringsGoesToTheHost) {
    CollectionTab none(
        "Lines",
        Collection(
            Columns +
            R"(,"authoring":"none","rowActions":[{"act":"add","label":"Add"},{"act":"rate","label":"Rate"}])"),
        Vantrel::Testing::TestControls().get(), true);
    std::vector<std::pair<std::string, int32_t>> acts;
    none.ActRequested.Add([&](const std::string& act, int32_t row) { acts.emplace_back(act, row); });
    // With this authoring the tab makes no line of its own. It passes the act on with row -1,
    // since no line is concerned, and its values stay empty until the host changes them.
    none.PressAdd();
    EXPECT_EQ(acts, (std::vector<std::pair<std::string, int32_t>>{{"add", -1}}));
    EXPECT_TRUE(none.Values().empty());
}

TEST(CollectionTab, LockedRowsShowTheirRule) {
    CollectionTab tab("Charges", Collection(Columns + R"(,"rowActions":[{"act":"remove","label":"Remove"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    // The rule depends on a key that is no column; a row keeps such keys, and the braces in the
    // text are filled from them, giving Invoiced 1042.
    tab.RowRule = [](const Row& row) -> std::optional<RecordFormRowRule> {
        if (row.contains("invoiceNumber")) return RecordFormRowRule{"invoiced", "Invoiced {invoiceNumber}", true};
        return std::nullopt;
    };
    tab.Show({{{"code", "A"}, {"invoiceNumber", "1042"}}});
    auto texts = Texts(tab, 1);
    EXPECT_EQ(texts.back(), "Invoiced 1042");
    // Texts reads labels and not editors, so finding A here shows that the code cell of a locked
    // line is plain text.
    EXPECT_EQ(texts.front(), "A");
    // A locked line stays in place although the contract has a remove act.
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 1u);
}

TEST(CollectionTab, HeaderActsAndTheRule) {
    CollectionTab tab(
        "Charges",
        Collection(
            Columns +
            R"(,"headerActs":[{"act":"rate","label":"Rate","enabledWhen":"lane is set"}],"rule":"At most three lines")"),
        Vantrel::Testing::TestControls().get(), true);
    std::optional<std::string> lane;
    // The variable is captured by reference, so the act's condition is worked out from the current
    // value at each press. The first press finds no lane and does nothing; the second goes through
    // without the tab being told of the change.
    tab.RecordValue = [&](const std::string&) { return lane; };
    std::vector<std::string> acts;
    tab.ActRequested.Add([&](const std::string& act, int32_t) { acts.push_back(act); });
    tab.PressHeaderAct("rate");
    EXPECT_TRUE(acts.empty());
    lane = "L1";
    tab.PressHeaderAct("rate");
    EXPECT_EQ(acts, Lines{"rate"});
    std::vector<bool> rules;
    tab.RuleChanged.Add([&](bool broken) { rules.push_back(broken); });
    EXPECT_FALSE(tab.RuleRefusal());
    // Setting the same state twice raises one event, so the list below holds one entry for
    // breaking the rule and one for mending it. The refusal text is there just while the rule is
    // broken.
    tab.SetRuleBroken(true);
    tab.SetRuleBroken(true);
    EXPECT_EQ(tab.RuleRefusal(), "At most three lines");
    tab.SetRuleBroken(false);
    EXPECT_EQ(rules, (std::vector<bool>{true, false}));
    EXPECT_TRUE(tab.RuleText()->IsEnabled());
}

TEST(CollectionTab, ChildDialogAddsAndReplacesRows) {
    const std::string dialog = R"(,"authoring":"dialog","rowActions":[{"act":"add","label":"Add"},{"act":"edit","label":"Edit"}],
        "dialog":{"title":"Add charge","fields":[{"key":"code","label":"Code","control":"TextBox","width":150,"required":true},
                                               {"key":"amount","label":"Amount","control":"TextBox","width":150}]})";
    CollectionTab tab("Charges", Collection(Columns + dialog), Vantrel::Testing::TestControls().get(), true);
    std::vector<std::pair<std::string, int32_t>> acts;
    tab.ActRequested.Add([&](const std::string& act, int32_t row) { acts.emplace_back(act, row); });
    std::vector<int32_t> committed;
    tab.RowCommitted = [&](int32_t index, const Row&) { committed.push_back(index); };
    // Adding opens the dialog and also raises the act, so the host hears of it while the tab does
    // the work. No line exists until the commit.
    tab.PressAdd();
    ASSERT_TRUE(tab.DialogForm());
    EXPECT_EQ(acts.front(), (std::pair<std::string, int32_t>{"add", -1}));
    EXPECT_FLOAT_EQ(tab.OpenDialogView()->Width(), 420);
    EXPECT_EQ(tab.DialogRule(), "Code is required.");
    // Code is still empty, so the commit is turned down and no line is added.
    tab.CommitDialog();
    EXPECT_TRUE(tab.Values().empty());
    tab.DialogForm()->Field<TextBox>("code")->SetText("THC");
    // Checks the dialog's rule again for the typed code. With it met, the commit appends the line
    // and reports its index, 0.
    tab.GateDialog();
    EXPECT_FALSE(tab.DialogRule());
    tab.CommitDialog();
    ASSERT_EQ(tab.Values().size(), 1u);
    EXPECT_EQ(tab.Values()[0].at("code"), "THC");
    EXPECT_EQ(committed, std::vector<int32_t>{0});
    // Editing keeps the row's keys the form does not show.
    tab.Show({{{"code", "THC"}, {"n", "keep"}}});
    tab.EditAt(0);
    ASSERT_TRUE(tab.DialogForm());
    // The contract holds one title, Add charge, and editing swaps its first word.
    EXPECT_EQ(tab.OpenDialogView()->Title(), "Edit charge");
    tab.DialogForm()->Field<TextBox>("amount")->SetText("12");
    tab.CommitDialog();
    // The commit lays the form's fields over the old row: amount is new, code comes back as it was
    // and n survives. The dialog is closed afterwards.
    EXPECT_EQ(tab.Values()[0], (Row{{"code", "THC"}, {"amount", "12"}, {"n", "keep"}}));
    EXPECT_FALSE(tab.DialogForm());
}

TEST(CollectionTab, PickerLinksRecordsNotYetLinked) {
    CollectionTab tab("Orders", Collection(R"("columns":[{"key":"ref","width":"120px"}],"authoring":"link",
        "rowActions":[{"act":"add","label":"Link order"}],
        "picker":{"control":"LookupBox","options":{"source":"orders","holds":"id","filter":"not already linked"}})"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.PickerRows = [](const RecordFormPicker&) {
        return std::optional<std::vector<LookupRow>>(
            {LookupRow::Of({{"id", "1"}, {"ref", "A"}}), LookupRow::Of({{"id", "2"}, {"ref", "B"}})});
    };
    // The first record is linked already by its id, and the filter takes it out of the picker. Of
    // the two rows offered above, one is left.
    tab.Show({{{"ref", "A"}, {"id", "1"}}});
    tab.PressAdd();
    ASSERT_TRUE(tab.IsPicking());
    ASSERT_EQ(tab.Picker()->Rows().size(), 1u);
    // The index counts the filtered rows, so 0 means record 2. Selecting it links it and closes
    // the picker at once. The new line carries the shown ref and also the id, which is no column
    // but is what the filter compares.
    tab.Picker()->SetSelectedIndex(0);
    EXPECT_FALSE(tab.IsPicking());
    ASSERT_EQ(tab.Values().size(), 2u);
    EXPECT_EQ(tab.Values()[1], (Row{{"ref", "B"}, {"id", "2"}}));
}

TEST(CollectionTab, RecordFormsBuildCollectionTabs) {
    auto contract = RecordFormContract::Parse(R"({"label":"Order","tabs":[{"label":"Charges","kind":"collection",
        "columns":[{"key":"code","width":"120px"}],"rule":"Balanced","header":[{"key":"lane","label":"Lane","control":"TextBox","width":150}]}]})");
    auto form = RecordForm::Build(contract, false, Vantrel::Testing::TestControls().get());
    auto tab = form->Collection("Charges");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->ParentSaved());
    // A rule broken in one tab reaches the whole form: its text becomes the form's refusal and
    // saving is off.
    tab->SetRuleBroken(true);
    EXPECT_EQ(form->RuleRefusal(), "Balanced");
    EXPECT_FALSE(form->Frame()->SaveEnabled());
    // A field from the tab's header is found through the form like one of the form's own.
    EXPECT_TRUE(form->Field<TextBox>("lane"));
    // Loading lines must not mark the form as changed, or a record that was just opened would ask
    // to be saved.
    tab->Show({{{"code", "x"}}});
    EXPECT_FALSE(form->Frame()->IsDirty());
}

} // namespace
} // namespace Vantrel::Markup

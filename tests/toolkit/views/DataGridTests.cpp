#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/record.h"
#include "vt/text.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace GridTestData {

struct Cargo {
    std::string Ref;
    std::string City;
    int32_t Boxes = 0;
};
VT_RECORD(Cargo, "GridTestData.Cargo", (Ref, City, Boxes), ())

} // namespace GridTestData

using namespace Vantrel;
using GridTestData::Cargo;

namespace {

const Cargo& AsCargo(const ViewItem& item) {
    return *item->TryAs<Cargo>();
}

class DataGridTest : public Testing::RootPanelScene {
protected:
    DataGridTest() : RootPanelScene(640, 420) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        grid = std::make_shared<DataGrid>();
        grid->SetBounds(Gfx::Rect::FromXYWH(20, 20, 600, 380));
        root->Children().Add(grid);
        ref = AddColumn("ref", "Ref", [](const ViewItem& i) { return AsCargo(i).Ref; });
        city = AddColumn("city", "City", [](const ViewItem& i) { return AsCargo(i).City; });
        boxes =
            AddColumn("boxes", "Boxes", [](const ViewItem& i) { return std::to_string(AsCargo(i).Boxes); });
        boxes->TextAlign = Gfx::TextAlign::Right;
        boxes->Comparer = [](const ViewItem& a, const ViewItem& b) {
            return AsCargo(a).Boxes - AsCargo(b).Boxes;
        };
    }

    std::shared_ptr<DataGridColumn> AddColumn(std::string id, std::string header,
                                              std::function<std::string(const ViewItem&)> text) {
        auto column = std::make_shared<DataGridColumn>();
        column->Id = std::move(id);
        column->Header = std::move(header);
        column->ValueSelector = [text](const ViewItem& i) -> std::optional<std::string> {
            if (!i) return std::nullopt;
            return text(i);
        };
        grid->Columns().push_back(column);
        return column;
    }

    ViewItem Add(std::string refText, std::string cityText, int32_t count) {
        auto item = MakeViewItem(Cargo{std::move(refText), std::move(cityText), count});
        grid->Items().push_back(item);
        return item;
    }

    void Fill(int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            Add("R" + std::to_string(100000 + i), i % 2 ? "Oslo" : "Bergen", i);
        grid->Refresh();
    }

    std::vector<std::string> Refs() const {
        std::vector<std::string> out;
        for (const auto& item : grid->VisibleItems())
            out.push_back(AsCargo(item).Ref);
        return out;
    }

    void Press(float x, float y, int32_t button = 0) { scene->PointerDown({x, y, button}); }
    void Release(float x, float y, int32_t button = 0) { scene->PointerUp({x, y, button}); }
    size_t OpenPopups() const { return scene->Roots().size() - 1; }
    // A point inside the view row p (the body starts under the 34 px header).
    float RowY(int32_t p) const { return 20 + 34 + 30.0f * p + 15; }

    std::shared_ptr<DataGrid> grid;
    std::shared_ptr<DataGridColumn> ref;
    std::shared_ptr<DataGridColumn> city;
    std::shared_ptr<DataGridColumn> boxes;
};

TEST_F(DataGridTest, HeaderClicksSortStablyUnderTheCultureOrder) {
    Add("b", "x", 2);
    Add("B", "y", 1);
    Add("\xC3\xA9t\xC3\xA9", "z", 1); // été sorts with e, not after z as its bytes would
    Add("a", "w", 3);
    Add("f", "v", 1);
    grid->Refresh();
    int changes = 0;
    grid->ColumnStateChanged.Add([&] { ++changes; });
    Frame();

    grid->HeaderSortClick(*ref);
    EXPECT_EQ(Refs(), (std::vector<std::string>{"a", "b", "B", "\xC3\xA9t\xC3\xA9", "f"}));
    grid->HeaderSortClick(*ref);
    // Equal keys keep Items order in descending order too.
    EXPECT_EQ(Refs(), (std::vector<std::string>{"f", "\xC3\xA9t\xC3\xA9", "b", "B", "a"}));
    grid->HeaderSortClick(*ref);
    EXPECT_EQ(grid->SortDirection(), SortDirection::Ascending);
    EXPECT_EQ(changes, 3);

    // A comparer wins over the text; ties keep source order.
    grid->ApplySort("boxes", SortDirection::Ascending, false, false);
    EXPECT_EQ(Refs(), (std::vector<std::string>{"B", "\xC3\xA9t\xC3\xA9", "f", "b", "a"}));
    EXPECT_EQ(changes, 3);

    // CanSort off ignores header clicks, but ApplySort still sorts by it.
    city->CanSort = false;
    grid->HeaderSortClick(*city);
    EXPECT_EQ(grid->SortColumnId(), "boxes");
    grid->ApplySort("city", SortDirection::Ascending, true, false);
    EXPECT_EQ(Refs().front(), "f");
}

TEST_F(DataGridTest, NullKeysSortFirstAndAThrowingSelectorIsReportedOnce) {
    auto a = Add("a", "x", 1);
    grid->Items().push_back(nullptr);
    Add("c", "y", 2);
    std::vector<std::string> reports;
    grid->Faults().SetHandler([&](const std::string& m) { reports.push_back(m); });
    grid->Refresh();
    grid->ApplySort("ref", SortDirection::Ascending, false, false);
    EXPECT_EQ(grid->ViewItemAt(0), nullptr);
    EXPECT_EQ(grid->ViewItemAt(1), a);

    city->ValueSelector = [](const ViewItem&) -> std::optional<std::string> {
        throw std::runtime_error("boom");
    };
    grid->Refresh();
    EXPECT_NO_THROW(Frame());
    EXPECT_NO_THROW(Frame());
    grid->Refresh();
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(reports.size(), 2u); // the null row and the failing selector, once each
}

TEST_F(DataGridTest, FilterOperatorsAndEmptyMessages) {
    struct Case {
        int32_t Op;
        const char* Text;
        std::vector<std::string> Refs;
    };
    Add("Alpha", "Oslo", 1);
    Add("beta", "Bergen", 2);
    Add("ALPHABET", "Oslo", 3);
    grid->Refresh();
    const std::vector<Case> cases = {
        {0, "alp", {"Alpha", "ALPHABET"}}, {1, "BE", {"beta"}},    {2, "bet", {"ALPHABET"}},
        {3, "alpha", {"Alpha"}},           {4, "alpha", {"beta"}}, {9, "zzz", {"Alpha", "beta", "ALPHABET"}},
    };
    for (const auto& c : cases) {
        grid->SetFilter("ref", c.Op, c.Text);
        EXPECT_EQ(Refs(), c.Refs) << c.Op;
    }

    int changed = 0;
    grid->FiltersChanged.Add([&] { ++changed; });
    grid->SetFilter("ref", 0, "");
    EXPECT_EQ(grid->Filters().size(), 0u);
    EXPECT_EQ(changed, 1);
    grid->ClearFilter("ref");
    EXPECT_EQ(changed, 1);

    // A filter on a column without filtering, or on no column, stays but does nothing.
    city->CanFilter = false;
    grid->SetFilter("city", 0, "zzz");
    grid->SetFilter("ghost", 0, "zzz");
    EXPECT_EQ(grid->ViewCount(), 3);
    EXPECT_EQ(grid->Filters().size(), 2u);

    grid->SetEmptyMessage("No cargo.");
    grid->SetFilter("ref", 0, "nothing");
    EXPECT_EQ(grid->ShownEmptyMessage(), "No cargo.");
    grid->SetFilteredEmptyMessage("Nothing matches.");
    EXPECT_EQ(grid->ShownEmptyMessage(), "Nothing matches.");
    // The grid's master switch makes every filter ineffective at the next rebuild.
    grid->SetCanFilter(false);
    grid->Refresh();
    EXPECT_EQ(grid->ViewCount(), 3);
    EXPECT_EQ(grid->ShownEmptyMessage(), std::nullopt);
    grid->Items().clear();
    grid->Refresh();
    EXPECT_EQ(grid->ShownEmptyMessage(), "No cargo.");
}

TEST_F(DataGridTest, SelectionSurvivesFiltersAndRefreshDropsRemovedItems) {
    auto first = Add("a", "Oslo", 1);
    auto second = Add("b", "Bergen", 2);
    grid->Refresh();
    std::vector<ViewItem> raised;
    grid->SelectionChanged.Add([&](const ViewItem& i) { raised.push_back(i); });
    grid->SetSelectedItem(second);
    grid->SetSelectedItem(second);
    grid->SetFilter("city", 0, "oslo");
    EXPECT_EQ(grid->SelectedItem(), second);
    EXPECT_EQ(grid->ViewIndexOf(second), -1);
    grid->ClearFilter("city");
    EXPECT_EQ(grid->ViewIndexOf(second), 1);

    grid->Items().erase(grid->Items().begin() + 1);
    grid->Refresh();
    EXPECT_EQ(grid->SelectedItem(), nullptr);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1], nullptr);

    // Two equal records are two rows and two selections.
    auto twin = MakeViewItem(AsCargo(first));
    grid->Items().push_back(twin);
    grid->Refresh();
    grid->SetSelectedItem(twin);
    EXPECT_EQ(grid->ViewIndexOf(twin), 1);
    EXPECT_EQ(grid->ViewIndexOf(first), 0);
}

TEST_F(DataGridTest, KeysMoveTheSelectionAndEscapeClearsTicksFirst) {
    Fill(40);
    Frame();
    EXPECT_FALSE(grid->OnKeyDown({Key::Space, KeyModifiers::None}));
    grid->OnKeyDown({Key::Up, KeyModifiers::None});
    EXPECT_EQ(grid->SelectedItem(), grid->ViewItemAt(39));
    // The last row's bottom meets the viewport's bottom.
    EXPECT_EQ(grid->VerticalOffset(), 40 * 30 - grid->ViewportHeight());
    const std::vector<std::pair<Key, int32_t>> moves = {
        {Key::Down, 39}, {Key::Home, 0}, {Key::Down, 1}, {Key::End, 39}, {Key::Up, 38}};
    for (const auto& [key, position] : moves) {
        EXPECT_TRUE(grid->OnKeyDown({key, KeyModifiers::None}));
        EXPECT_EQ(grid->SelectedItem(), grid->ViewItemAt(position)) << position;
    }

    grid->SetCanTick(true);
    grid->SetTicked(grid->ViewItemAt(0), true);
    grid->SetTicked(grid->ViewItemAt(1), true);
    EXPECT_TRUE(grid->OnKeyDown({Key::Escape, KeyModifiers::None}));
    EXPECT_EQ(grid->TickedCount(), 0);
    EXPECT_NE(grid->SelectedItem(), nullptr);
    EXPECT_TRUE(grid->OnKeyDown({Key::Escape, KeyModifiers::None}));
    EXPECT_EQ(grid->SelectedItem(), nullptr);
    EXPECT_FALSE(grid->OnKeyDown({Key::Escape, KeyModifiers::None}));

    grid->Items().clear();
    grid->Refresh();
    EXPECT_FALSE(grid->OnKeyDown({Key::Down, KeyModifiers::None}));
}

TEST_F(DataGridTest, TicksHonourTheRuleAndTheHeaderBox) {
    Fill(6);
    grid->SetCanTick(true);
    // Odd boxes may not be ticked.
    grid->SetCanTickItem([](const ViewItem& i) { return AsCargo(i).Boxes % 2 == 0; });
    int changes = 0;
    grid->TicksChanged.Add([&] { ++changes; });
    grid->SetTicked(grid->Items()[1], true);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(grid->AnyVisibleTicked());

    grid->SetTicked(grid->Items()[4], true);
    EXPECT_TRUE(grid->AnyVisibleTicked());
    EXPECT_FALSE(grid->AllVisibleTicked());
    grid->ToggleHeaderTick();
    EXPECT_TRUE(grid->AllVisibleTicked());
    EXPECT_EQ(grid->TickedCount(), 3);
    EXPECT_EQ(changes, 2);
    const auto ticked = grid->TickedItems();
    ASSERT_EQ(ticked.size(), 3u);
    EXPECT_EQ(ticked[0], grid->Items()[0]);
    EXPECT_EQ(ticked[2], grid->Items()[4]);

    // Ticks survive a filter; the header box then clears the whole set, hidden rows included.
    grid->SetFilter("ref", 1, "R100004");
    EXPECT_TRUE(grid->AllVisibleTicked());
    grid->ToggleHeaderTick();
    EXPECT_EQ(grid->TickedCount(), 0);
    grid->ClearFilter("ref");
    EXPECT_FALSE(grid->AnyVisibleTicked());

    // A click in the tick cell ticks without selecting; on a refused row it does nothing.
    Frame();
    Click(30, RowY(0));
    EXPECT_TRUE(grid->IsTicked(grid->ViewItemAt(0)));
    EXPECT_EQ(grid->SelectedItem(), nullptr);
    Click(30, RowY(1));
    EXPECT_FALSE(grid->IsTicked(grid->ViewItemAt(1)));
    // The header box ticks every eligible visible row.
    Click(30, 37);
    EXPECT_EQ(grid->TickedCount(), 3);
}

TEST_F(DataGridTest, TickFiguresAreWorkedOutOncePerChange) {
    Fill(1000);
    grid->SetCanTick(true);
    int asked = 0;
    grid->SetCanTickItem([&](const ViewItem&) {
        ++asked;
        return true;
    });
    grid->SetTicked(grid->Items()[3], true);
    Frame();
    const int afterFirst = asked;
    for (int i = 0; i < 5; ++i)
        Frame();
    (void)grid->AllVisibleTicked();
    // Frames only ask the rule for the rows they draw, not for the whole view again.
    EXPECT_LT(asked - afterFirst, 5 * 20);
    EXPECT_GE(afterFirst, 1000);
}

TEST_F(DataGridTest, RowsAreVirtualisedAndOffsetsClamp) {
    Fill(100000);
    Frame();
    // 332 px of body: 12 rows, 2 × overscan and one more.
    const int32_t bound = 12 + 4 + 1;
    EXPECT_EQ(grid->PoolSize(), bound);
    grid->SetVerticalOffset(1e12);
    Frame();
    EXPECT_EQ(grid->VerticalOffset(), 100000.0 * 30 - grid->ViewportHeight());
    // Scrolling up by wheel steps of 40 px binds only the one or two rows of 30 that come in.
    int binds = 0;
    grid->Columns()[0]->ValueSelector = [&binds](const ViewItem& i) -> std::optional<std::string> {
        ++binds;
        return AsCargo(i).Ref;
    };
    Frame();
    for (int i = 0; i < 30; ++i) {
        const int before = binds;
        scene->PointerScroll({300, 200}, 1, 0, KeyModifiers::None);
        Frame();
        EXPECT_LE(binds - before, 2) << i;
    }
    EXPECT_EQ(grid->PoolSize(), bound);

    // Shrinking the items while at the bottom keeps the last row at the viewport's bottom.
    grid->Items().resize(50);
    Frame();
    EXPECT_EQ(grid->VerticalOffset(), 50 * 30 - grid->ViewportHeight());
    grid->Items().clear();
    grid->Refresh();
    Frame();
    EXPECT_EQ(grid->RealisedCount(), 0);
}

TEST_F(DataGridTest, HorizontalBarShowsOnlyPastHalfAPixel) {
    grid->SetShowColumnChooser(false);
    Fill(3);
    for (const auto& c : grid->Columns())
        c->Width = GridLength::Pixel(100);
    // 588 px of viewport: columns of 100 leave room, rows still span the viewport.
    Frame();
    EXPECT_FALSE(grid->ShowsHorizontalBar());
    ref->Width = GridLength::Pixel(388.5f);
    Frame();
    EXPECT_FALSE(grid->ShowsHorizontalBar());
    grid->SetHorizontalOffset(10);
    Frame();
    EXPECT_FLOAT_EQ(grid->HorizontalOffset(), 0.5f);
    ref->Width = GridLength::Pixel(500);
    Frame();
    EXPECT_TRUE(grid->ShowsHorizontalBar());
    EXPECT_EQ(grid->ViewportHeight(), 380 - 34 - 12);
}

TEST_F(DataGridTest, DoubleClicksActivateOncePerRow) {
    Fill(5);
    int64_t now = 1000;
    grid->SetClock([&] { return now; });
    std::vector<ViewItem> activated;
    grid->RowActivated.Add([&](const ViewItem& i) { activated.push_back(i); });
    Frame();
    Click(200, RowY(0));
    now += 100;
    Click(200, RowY(1));
    EXPECT_TRUE(activated.empty());
    now += 100;
    Click(200, RowY(1));
    now += 100;
    Click(200, RowY(1));
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], grid->ViewItemAt(1));
    now += 500;
    Click(200, RowY(1));
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(DataGridTest, ScrollBarTrackPressCentresTheThumb) {
    Fill(1000);
    Frame();
    const float y = 20 + 34 + 3 + (grid->ViewportHeight() - 6) / 2;
    Press(615, y);
    Release(615, y);
    EXPECT_NEAR(grid->VerticalOffset(), (1000 * 30 - grid->ViewportHeight()) / 2, 30);
}

TEST_F(DataGridTest, ResizeDragStopsAtTheMinimumWidth) {
    Fill(3);
    Frame();
    const float edge = 20 + grid->ColumnOffsets()[0] + grid->ColumnWidths()[0];
    int changes = 0;
    grid->ColumnStateChanged.Add([&] { ++changes; });
    // Within 4 px of the edge, over the next caption.
    Press(edge + 3, 37);
    EXPECT_EQ(ref->Width.Type, GridUnitType::Pixel);
    scene->PointerMove({edge - 500, 37});
    Release(edge - 500, 37);
    EXPECT_EQ(ref->Width.Value, ref->MinWidth);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid->SortColumnId(), std::nullopt);
}

TEST_F(DataGridTest, FilterPopupPrefillsAppliesAndClears) {
    Fill(10);
    grid->SetFilter("city", 3, "oslo");
    Frame();
    grid->OpenFilterPopup(city);
    Frame();
    ASSERT_EQ(OpenPopups(), 1u);
    auto popup = scene->Roots().front();
    auto findOf = [&]<class T>(T*) {
        for (const auto& child : popup->Children())
            if (auto typed = std::dynamic_pointer_cast<T>(child)) return typed;
        return std::shared_ptr<T>();
    };
    auto op = findOf(static_cast<ComboBox*>(nullptr));
    auto value = findOf(static_cast<TextBox*>(nullptr));
    ASSERT_TRUE(op && value);
    EXPECT_EQ(op->SelectedIndex(), 3);
    EXPECT_EQ(value->Text(), "oslo");
    // Opening the chooser while the filter popup is open does nothing.
    grid->OpenColumnChooser();
    EXPECT_EQ(OpenPopups(), 1u);

    value->SetText("");
    // Apply sits at (166, 126) in the popup.
    const auto b = popup->Bounds();
    Click(b.Left + 200, b.Top + 140);
    Frame();
    EXPECT_EQ(OpenPopups(), 0u);
    EXPECT_EQ(grid->GetFilter("city"), nullptr);
    EXPECT_FALSE(grid->IsPopupOpen());

    grid->SetFilter("city", 0, "berg");
    grid->OpenFilterPopup(city);
    Frame();
    const auto c = scene->Roots().front()->Bounds();
    Click(c.Left + 120, c.Top + 140);
    Frame();
    EXPECT_EQ(grid->GetFilter("city"), nullptr);
    EXPECT_EQ(grid->ViewCount(), 10);
}

TEST_F(DataGridTest, FunnelClickOpensThePopupAboveTheHeaderNearTheWindowBottom) {
    Fill(3);
    grid->SetBounds(Gfx::Rect::FromXYWH(20, 300, 600, 110));
    Frame();
    const float right = 20 + grid->ColumnOffsets()[0] + grid->ColumnWidths()[0];
    Click(right - 14, 300 + 17);
    Frame();
    ASSERT_EQ(OpenPopups(), 1u);
    const auto b = scene->Roots().front()->Bounds();
    EXPECT_EQ(b.Bottom, 300 - 2);
    EXPECT_EQ(b.Height(), 170);
}

TEST_F(DataGridTest, ColumnChooserAndMenuKeepTheLastVisibleColumn) {
    Fill(3);
    boxes->CanHide = false;
    Frame();
    grid->OpenColumnChooser();
    Frame();
    ASSERT_EQ(OpenPopups(), 1u);
    std::vector<std::shared_ptr<CheckBox>> checks;
    for (const auto& child : scene->Roots().front()->Children())
        if (auto box = std::dynamic_pointer_cast<CheckBox>(child)) checks.push_back(box);
    ASSERT_EQ(checks.size(), 2u);
    int changes = 0;
    grid->ColumnStateChanged.Add([&] { ++changes; });
    const auto r = checks[0]->Bounds();
    Click(r.Left + 8, r.CenterY());
    EXPECT_FALSE(ref->Visible);
    EXPECT_EQ(changes, 1);
    scene->CloseAllPopups();
    Frame();
    EXPECT_EQ(grid->VisibleColumns().size(), 2u);

    // With only one visible column left its chooser box cannot be unchecked.
    city->Visible = false;
    boxes->Visible = false;
    ref->Visible = true;
    Frame();
    grid->OpenColumnChooser();
    Frame();
    checks.clear();
    for (const auto& child : scene->Roots().front()->Children())
        if (auto box = std::dynamic_pointer_cast<CheckBox>(child)) checks.push_back(box);
    Click(checks[0]->Bounds().Left + 8, checks[0]->Bounds().CenterY());
    EXPECT_TRUE(ref->Visible);
    EXPECT_TRUE(checks[0]->IsChecked());
    EXPECT_EQ(changes, 1);
    scene->CloseAllPopups();
    Frame();

    // The header's menu: the remaining visible column's item is disabled.
    Press(200, 37, 1);
    Release(200, 37, 1);
    Frame();
    EXPECT_EQ(OpenPopups(), 1u);
    scene->CloseAllPopups();
    Frame();

    // Without hideable columns there is no menu, and the request is still handled.
    for (const auto& c : grid->Columns())
        c->CanHide = false;
    Press(200, 37, 1);
    Release(200, 37, 1);
    Frame();
    EXPECT_EQ(OpenPopups(), 0u);
}

TEST_F(DataGridTest, TextWiderThanItsCellEndsInAnEllipsisInsideTheCell) {
    city->Width = GridLength::Pixel(90);
    Add("R1", "Bergen, Hordaland og Sogn og Fjordane fylke", 1);
    Add("R2", "Oslo", 2);
    grid->Refresh();
    Frame();
    const auto& offsets = grid->ColumnOffsets();
    const auto& widths = grid->ColumnWidths();
    ASSERT_GE(offsets.size(), 2u);
    const float left = grid->Bounds().Left + offsets[1];
    const float right = left + widths[1];
    // Ink in a band of the row: the cell's last 8 px, short of its 10 px inset, stay background.
    auto inked = [&](int32_t row, float from, float to) {
        const auto background = surface->PixelAt(static_cast<int>(from), static_cast<int>(RowY(row) - 12));
        for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x)
            for (int y = static_cast<int>(RowY(row) - 8); y < static_cast<int>(RowY(row) + 8); ++y)
                if (surface->PixelAt(x, y) != background) return true;
        return false;
    };
    EXPECT_TRUE(inked(0, left + 10, right - 10)) << "the cut text is drawn";
    EXPECT_FALSE(inked(0, right - 9, right - 1)) << "the long text stops at the cell's inset";
    EXPECT_FALSE(inked(1, left + 50, right - 1)) << "a short text is drawn whole and alone";
}

TEST_F(DataGridTest, FittingByContentGivesACutColumnTheRoomARoomierOneDoesNotNeed) {
    grid->SetShowColumnChooser(false);
    // Ref wants more than its 90 px; City has half the grid for "Oslo"; Boxes fits.
    ref->Width = GridLength::Pixel(90);
    city->Width = GridLength::Star();
    boxes->Width = GridLength::Pixel(90);
    Add("MSCU1221732-LONG-REFERENCE", "Oslo", 1);
    Add("R2", "Bergen", 22);
    grid->Refresh();
    Frame();
    const auto before = grid->ColumnWidths();
    ASSERT_EQ(before.size(), 3u);
    const float total = before[0] + before[1] + before[2];

    grid->SetFitsContent(true);
    grid->BumpVersion();
    Frame();
    const auto& after = grid->ColumnWidths();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_GT(after[0], before[0]) << "the cut reference takes room";
    EXPECT_LT(after[1], before[1]) << "from the column with room to spare";
    EXPECT_NEAR(after[0] + after[1] + after[2], total, 0.5f) << "and the columns stay within the width";
    EXPECT_GE(after[1], city->MinWidth);

    // A column that needs nothing more gives nothing when no column is cut.
    ref->Width = GridLength::Pixel(400);
    grid->BumpVersion();
    Frame();
    const auto& roomy = grid->ColumnWidths();
    EXPECT_NEAR(roomy[0], 400, 0.5f);
}

// Columns wider together than the view scroll sideways, so a cut one takes what its text needs
// without narrowing the others.
TEST_F(DataGridTest, FittingColumnsThatScrollSidewaysWidensACutOneAndNarrowsNone) {
    ref->Width = GridLength::Pixel(90);
    city->Width = GridLength::Pixel(1200);
    boxes->Width = GridLength::Pixel(1200);
    Add("MSCU1221732-LONG-REFERENCE", "Oslo", 1);
    grid->Refresh();
    grid->SetFitsContent(true);
    grid->BumpVersion();
    Frame();
    ASSERT_TRUE(grid->ShowsHorizontalBar());
    const auto& widths = grid->ColumnWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], 90.0f) << "the cut reference takes room";
    EXPECT_NEAR(widths[1], 1200.0f, 0.5f);
    EXPECT_NEAR(widths[2], 1200.0f, 0.5f);
}

// The column chooser's button keeps a place of its own at the header's right end: the columns end before
// it, whether they fill the grid or scroll sideways to their end, and it covers no header.
TEST_F(DataGridTest, TheColumnChooserCoversNoHeader) {
    Fill(3);
    const auto ends = [&] { return grid->ColumnOffsets().back() + grid->ColumnWidths().back() - grid->HorizontalOffset(); };
    const float chooserLeft = grid->Bounds().Width() - 38;
    Frame();
    EXPECT_LE(ends(), chooserLeft);
    EXPECT_FALSE(grid->ShowsHorizontalBar());
    for (const auto& c : grid->Columns())
        c->Width = GridLength::Pixel(300);
    Frame();
    ASSERT_TRUE(grid->ShowsHorizontalBar());
    grid->SetHorizontalOffset(10000);
    Frame();
    EXPECT_LE(ends(), chooserLeft) << "scrolled to its end, the last column stops short of the button";
    grid->SetShowColumnChooser(false);
    Frame();
    EXPECT_NEAR(ends(), grid->Bounds().Width() - DataGrid::Gutter, 0.5f) << "without the button the room is the columns'";
}

// Scrolled sideways, a column that runs under the chooser's corner shows no caption and no funnel
// beside the button or between it and the grid's edge, and a press there opens no filter.
TEST_F(DataGridTest, AColumnUnderTheChoosersCornerIsCutShortOfIt) {
    Fill(3);
    for (const auto& c : grid->Columns())
        c->Width = GridLength::Pixel(300);
    Frame();
    ASSERT_TRUE(grid->ShowsHorizontalBar());
    const float right = grid->Bounds().Right;
    const float chooserLeft = right - 38;
    // The header's ground, inside the grid's rounded border.
    const auto ground = surface->PixelAt(static_cast<int>(right) - 6, 37);
    int marked = 0;
    for (int y = 24; y < 50; ++y)
        for (const auto& [from, to] : {std::pair{chooserLeft - 4, chooserLeft}, std::pair{right - 14, right - 4}})
            for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x)
                marked += surface->PixelAt(x, y) != ground;
    EXPECT_EQ(marked, 0) << "a caption or a funnel shows beside the chooser";
    Press(right - 8, 37);
    Release(right - 8, 37);
    EXPECT_EQ(OpenPopups(), 0u);
}

TEST_F(DataGridTest, Golden) {
    grid->SetCanTick(true);
    city->ToneSelector = [](const ViewItem& i) -> std::optional<StatusTone> {
        return AsCargo(i).City == "Oslo" ? StatusTone::Pass : StatusTone::Warn;
    };
    city->Dot = true;
    ref->Mono = true;
    Fill(30);
    grid->SetTicked(grid->Items()[2], true);
    grid->ApplySort("boxes", SortDirection::Descending, false, false);
    grid->SetFilter("city", 0, "o");
    grid->SetSelectedItem(grid->ViewItemAt(1));
    Frame();
    scene->PointerMove({300, RowY(3)});
    for (int i = 0; i < 4; ++i)
        Frame(0.5f);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-data-grid"));
}

} // namespace

namespace {

TEST_F(DataGridTest, InputBeforeTheNextLayoutSurvivesARemovedColumn) {
    Fill(3);
    Frame();
    // The page drops the first column between frames; a header press before the next layout still
    // sees the column as it was laid out.
    grid->Columns().erase(grid->Columns().begin());
    ref.reset();
    Click(100, 37);
    Frame();
    EXPECT_EQ(grid->VisibleColumns().size(), 2u);
}

} // namespace

namespace {

TEST_F(DataGridTest, LargeViewsSortAndFilterAsASimpleStableSortWould) {
    // Large enough for the work to be split over threads; keys repeat so that stability shows.
    const char* const cities[] = {"Zürich", "zurich", "Åre", "Aarhus", "Oslo", "oslo", "Ängelholm", "Bergen"};
    for (int32_t i = 0; i < 40000; ++i)
        Add("R" + std::to_string(i), cities[(i * 7) % 8], i % 97);
    grid->Refresh();
    const std::vector<std::pair<SortDirection, bool>> passes = {{SortDirection::Ascending, false},
                                                                {SortDirection::Descending, false},
                                                                {SortDirection::Ascending, true}};
    for (const auto& [direction, filtered] : passes) {
        grid->SetFilter("ref", 2, filtered ? "7" : "");
        grid->ApplySort("city", direction, false, true);
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < 40000; ++i)
            if (!filtered || AsCargo(grid->Items()[static_cast<size_t>(i)]).Ref.back() == '7')
                expected.push_back(i);
        const int sign = direction == SortDirection::Ascending ? 1 : -1;
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
            return vt::text::CompareCulture(AsCargo(grid->Items()[static_cast<size_t>(a)]).City,
                                            AsCargo(grid->Items()[static_cast<size_t>(b)]).City, true) *
                       sign <
                   0;
        });
        ASSERT_EQ(grid->ViewCount(), static_cast<int32_t>(expected.size()));
        for (size_t p = 0; p < expected.size(); ++p)
            ASSERT_EQ(grid->ViewItemAt(static_cast<int32_t>(p)),
                      grid->Items()[static_cast<size_t>(expected[p])])
                << p;
    }
}

} // namespace

namespace {

TEST_F(DataGridTest, HorizontalScrollingMovesTheRowsButNotTheAccentBar) {
    Fill(3);
    grid->SetCanTick(true);
    ref->Width = GridLength::Pixel(700);
    grid->SetSelectedItem(grid->ViewItemAt(0));
    grid->SetTicked(grid->ViewItemAt(0), true);
    Frame();
    ASSERT_TRUE(grid->ShowsHorizontalBar());
    const auto accent = ThemeData::Default()->Colors.Accent;
    const int y = static_cast<int>(RowY(0)) + 5; // below the check mark
    const int tickBox = 20 + 16;
    EXPECT_EQ(surface->PixelAt(tickBox, y), accent);
    grid->SetHorizontalOffset(50);
    Frame();
    // The bar stays at the viewport's left edge; the checked tick box moved left out of view with its
    // row.
    EXPECT_EQ(surface->PixelAt(21, y), accent);
    EXPECT_NE(surface->PixelAt(tickBox, y), accent);
}

} // namespace

namespace {

TEST_F(DataGridTest, ACaptionCutShortShowsWholeOnHoverAndOneWithRoomHasNoTooltip) {
    city->Header = "Destination city of the cargo";
    city->Width = GridLength::Pixel(80);
    Fill(3);
    Frame();
    const auto middleOf = [&](size_t visible) {
        return grid->Bounds().Left + grid->ColumnOffsets()[visible] + grid->ColumnWidths()[visible] / 2;
    };
    const float headerY = 20 + 17;
    scene->PointerMove({middleOf(1), headerY});
    Frame();
    ASSERT_NE(grid->Header(), nullptr);
    EXPECT_EQ(grid->Header()->Tooltip(), std::optional<std::string>("Destination city of the cargo"));
    scene->PointerMove({middleOf(0), headerY});
    Frame();
    EXPECT_FALSE(grid->Header()->Tooltip().has_value());
}

TEST_F(DataGridTest, AColumnRunningUnderTheChoosersCornerKeepsItsFilterInReach) {
    // Wider together than the grid: the second column runs under the chooser's corner, most of it shown.
    grid->SetCanFilter(true);
    ref->Width = GridLength::Pixel(300);
    city->Width = GridLength::Pixel(300);
    boxes->Width = GridLength::Pixel(200);
    Fill(3);
    Frame();
    const float limit = grid->Bounds().Right - 38 - 4;
    const float cityLeft = grid->Bounds().Left + grid->ColumnOffsets()[1];
    ASSERT_GT(cityLeft + grid->ColumnWidths()[1], limit);
    // The funnel sits at the corner's edge, clear of the chooser, and opens the column's filter.
    Press(limit - 22 + 8, 20 + 17);
    Release(limit - 22 + 8, 20 + 17);
    Frame();
    EXPECT_EQ(OpenPopups(), 1u);
}

} // namespace

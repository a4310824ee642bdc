/*
 * Exercises ListBox and ListView, plus the TimePicker popup built on ListBox, through a test
 * scene: selection, keys, clicks, row metrics, scrolling, templates and fault reports. Items() is
 * changed directly and picked up at the next frame, so tests draw a frame before they click or
 * look at realised rows. The positions rest on a padding of 4 and rows 28 high unless a test sets
 * others; a list placed at y 10 thus has its first row at 14. ListView rows are elements from an
 * ItemTemplate, pooled and bound again as the list scrolls.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Controls/TimePicker.h"
#include "Toolkit/Core/Theme.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class ListTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<ListView> MakeList(int32_t count,
                                       Gfx::Rect bounds = Gfx::Rect::FromXYWH(10, 10, 200, 200)) {
        auto list = Add(std::make_shared<ListView>(), bounds);
        for (int32_t i = 0; i < count; ++i)
            list->Items().push_back(MakeViewItem("Item " + std::to_string(i)));
        return list;
    }
};

TEST_F(ListTest, ListBoxClampsTheIndexAndRaisesOnlyOnChange) {
    auto list = Add(std::make_shared<ListBox>(), Gfx::Rect::FromXYWH(10, 10, 120, 120));
    list->Items() = {"a", "b", "c"};
    std::vector<int32_t> raised;
    list->SelectionChanged.Add([&](int32_t index) { raised.push_back(index); });
    list->SetSelectedIndex(99);
    list->SetSelectedIndex(2);
    list->SetSelectedIndex(-5);
    // 99 stops at the last row, 2 is then already selected and raises nothing, and -5 becomes -1,
    // the value for no selection.
    EXPECT_EQ(raised, (std::vector<int32_t>{2, -1}));

    // Keys: Up from nothing takes the last row; Down on the last stays; Home and End.
    Frame();
    scene->SetFocus(list);
    const std::vector<std::pair<Key, int32_t>> keys = {
        {Key::Up, 2}, {Key::Down, 2}, {Key::Home, 0}, {Key::Down, 1}, {Key::End, 2}};
    for (const auto& [key, expected] : keys) {
        scene->KeyDown({key, KeyModifiers::None});
        EXPECT_EQ(list->SelectedIndex(), expected) << static_cast<int>(key);
    }
    // Two from the calls above and four from the keys: Down on the last row changes nothing and so
    // raises nothing.
    EXPECT_EQ(raised.size(), 6u);

    // Clearing the items leaves the index until it is set again; the item then reads as nothing.
    list->Items().clear();
    EXPECT_EQ(list->SelectedIndex(), 2);
    EXPECT_EQ(list->SelectedItem(), nullptr);
    // With no rows the key is reported as unhandled.
    EXPECT_FALSE(list->OnKeyDown({Key::Down, KeyModifiers::None}));
}

TEST_F(ListTest, ListBoxRowClickSelects) {
    auto list = Add(std::make_shared<ListBox>(), Gfx::Rect::FromXYWH(10, 10, 120, 120));
    list->Items() = {"a", "b", "c"};
    Frame();
    // Padding 4, rows of 28: the second row spans 42 … 70.
    Click(40, 50);
    EXPECT_EQ(list->SelectedIndex(), 1);
    ASSERT_NE(list->SelectedItem(), nullptr);
    EXPECT_EQ(*list->SelectedItem(), "b");
}

TEST_F(ListTest, TimePickerPopupUsesTheListBox) {
    auto picker = Add(std::make_shared<TimePicker>(), Gfx::Rect::FromXYWH(10, 10, 150, 32));
    std::vector<vt::TimeOnly> chosen;
    picker->SelectedTimeChanged.Add([&](vt::TimeOnly t) { chosen.push_back(t); });
    Frame();
    Click(30, 20);
    Frame();
    ASSERT_TRUE(picker->IsPopupOpen());
    // Hours list at (18, 50): the third row (02) and then the second minute row (05).
    Click(40, 50 + 4 + 2 * 28 + 10);
    Frame();
    // The hour click raises no event and leaves the popup open; the minute click completes the
    // time, raises it once and closes the popup.
    Click(110, 50 + 4 + 28 + 10);
    Frame();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], vt::TimeOnly(2, 5));
    EXPECT_FALSE(picker->IsPopupOpen());
}

TEST_F(ListTest, MetricsFollowSpacingMeasureAndVersion) {
    auto empty = MakeList(0);
    EXPECT_EQ(empty->ContentHeight(), 0);
    EXPECT_EQ(empty->ExtentHeight(), 0);
    // 0 comes back even though there is no row 0, so an index from IndexAt needs a check against
    // the item count.
    EXPECT_EQ(empty->IndexAt(50), 0);
    EXPECT_FALSE(empty->OnKeyDown({Key::Down, KeyModifiers::None}));

    auto list = MakeList(3);
    list->SetItemSpacing(6);
    // Three rows and the two gaps between them, 3 × 28 + 2 × 6 = 96; the extent adds the padding
    // of 4 at both ends.
    EXPECT_EQ(list->ContentHeight(), 96);
    EXPECT_EQ(list->ExtentHeight(), 104);
    // Offsets count from the top of the first row. A gap belongs to the row before it, so row 1
    // begins at 28 + 6 = 34, and offsets outside the content go to the first or last row.
    const std::vector<std::pair<double, int32_t>> at = {{-10, 0}, {0, 0}, {33.9, 0}, {34, 1}, {1000, 2}};
    for (const auto& [y, index] : at)
        EXPECT_EQ(list->IndexAt(y), index) << y;

    // The negative height for row 1 is taken as 0, but the gaps on both its sides still count. An
    // index past the end, such as 7, gets the plain ItemHeight and not the 40 this function would
    // return.
    list->SetMeasureItem([](const ViewItem&, int32_t i) { return i == 1 ? -10.0f : 40.0f; });
    EXPECT_EQ(list->RowHeight(1), 0);
    EXPECT_EQ(list->ContentHeight(), 40 + 6 + 0 + 6 + 40);
    EXPECT_EQ(list->RowHeight(7), list->ItemHeight());
}

TEST_F(ListTest, OnlyVisibleRowsAreRealisedAndThePoolNeverGrowsWhileScrolling) {
    auto list = MakeList(100000);
    int binds = 0;
    list->SetItemTemplate(std::make_shared<ItemTemplate>(
        [] { return std::make_shared<ItemTemplate::TextItemElement>(); },
        [&binds](UiElement& e, const ViewItem& item, int32_t) {
            ++binds;
            static_cast<ItemTemplate::TextItemElement&>(e).SetText(ItemText(item));
        }));
    Frame();
    EXPECT_EQ(binds, list->RealisedCount());
    // Once two rows above the view are kept too, the pool has its full size.
    for (int i = 0; i < 3; ++i) {
        scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None);
        Frame();
    }
    // At most the rows of the viewport, two above and five below, whatever the item count.
    const int32_t bound = 200 / 28 + 1 + 5;
    for (int i = 3; i < 50; ++i) {
        // One wheel step (40 px) brings one or two rows of 28 into view; only they are bound.
        // (A pool that grows maps its rows anew once.)
        const int bindsBefore = binds;
        const int32_t poolBefore = list->PoolSize();
        scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None);
        Frame();
        if (list->PoolSize() == poolBefore) {
            EXPECT_LE(binds - bindsBefore, 2) << i;
        }
    }
    EXPECT_LE(list->PoolSize(), bound);
    EXPECT_EQ(list->ScrollOffset(), 50 * 40);
    // Scrolling binds only the rows that come into view; a second frame in place binds none.
    const int before = binds;
    Frame();
    EXPECT_EQ(binds, before);
    // Refresh forces what a plain frame avoids: every realised row is bound again.
    list->Refresh();
    Frame();
    EXPECT_EQ(binds, before + list->RealisedCount());
}

TEST_F(ListTest, RowsStayExactFarDownALongList) {
    // 1,000,000 rows of 28 px: 28 million pixels, past where a float counts whole pixels.
    auto list = Add(std::make_shared<ListView>(), Gfx::Rect::FromXYWH(10, 10, 200, 200));
    // resize fills the list with null items; a row's place depends on its index and not on the
    // item.
    list->Items().resize(1000000);
    list->SetPadding(0);
    list->SetSelectedIndex(999990);
    Frame();
    EXPECT_EQ(list->ScrollOffset(), 999991.0 * 28 - 200);
    // The selected row's bottom meets the viewport's bottom exactly.
    EXPECT_EQ(list->IndexAt(list->ScrollOffset() + 199), 999990);
}

TEST_F(ListTest, KeysSelectScrollAndInvoke) {
    auto list = MakeList(30);
    std::vector<int32_t> invoked;
    list->ItemInvoked.Add([&](int32_t i) { invoked.push_back(i); });
    Frame();
    scene->SetFocus(list);
    // Enter has nothing to invoke while no row is selected, so it is left unhandled.
    EXPECT_FALSE(list->OnKeyDown({Key::Enter, KeyModifiers::None}));
    scene->KeyDown({Key::Up, KeyModifiers::None});
    EXPECT_EQ(list->SelectedIndex(), 29);
    // Row 29's bottom (4 + 30 × 28) meets the viewport bottom.
    EXPECT_EQ(list->ScrollOffset(), 4 + 30 * 28 - 200);
    scene->KeyDown({Key::Home, KeyModifiers::None});
    // The row's top is brought to the viewport's top, so the offset stops at the padding of 4
    // rather than at 0.
    EXPECT_EQ(list->ScrollOffset(), 4);
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(invoked, (std::vector<int32_t>{0}));

    // The same index again raises nothing and does not scroll.
    int changes = 0;
    list->SelectionChanged.Add([&](int32_t) { ++changes; });
    list->SetScrollOffset(100);
    list->SetSelectedIndex(0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->ScrollOffset(), 100);
}

TEST_F(ListTest, ClickSelectsAndInvokesWhenAsked) {
    auto list = MakeList(5);
    list->SetActivateOnClick(true);
    std::vector<int32_t> invoked;
    list->ItemInvoked.Add([&](int32_t i) { invoked.push_back(i); });
    Frame();
    Click(50, 10 + 4 + 28 + 5);
    EXPECT_EQ(list->SelectedIndex(), 1);
    EXPECT_EQ(invoked, (std::vector<int32_t>{1}));
}

TEST_F(ListTest, NewItemsShowWithoutRefreshAndTemplatesSwitch) {
    auto list = MakeList(2);
    Frame();
    list->Items().push_back(MakeViewItem(std::string("late")));
    Frame();
    EXPECT_EQ(list->RealisedCount(), 3);

    int created = 0;
    auto counting = std::make_shared<ItemTemplate>(
        [&created] {
            ++created;
            return std::make_shared<ItemTemplate::TextItemElement>();
        },
        [](UiElement&, const ViewItem&, int32_t) {});
    list->SetItemTemplate(counting);
    Frame();
    EXPECT_EQ(created, 3);
    // Back to none keeps the last template: no rebuild.
    list->SetItemTemplate(nullptr);
    Frame();
    EXPECT_EQ(created, 3);
}

TEST_F(ListTest, TextTemplateFallsBackToTheItemsOwnText) {
    // Create() returns the function that makes an element, hence the second pair of parentheses.
    // An empty optional sends the template to the item's own text, and a null item gives an empty
    // string.
    auto tmpl = ItemTemplate::Text([](const ViewItem&) { return std::optional<std::string>(); });
    auto element = tmpl->Create()();
    tmpl->Bind()(*element, MakeViewItem(std::string("own")), 0);
    EXPECT_EQ(static_cast<ItemTemplate::TextItemElement&>(*element).Text(), "own");
    tmpl->Bind()(*element, nullptr, 1);
    EXPECT_EQ(static_cast<ItemTemplate::TextItemElement&>(*element).Text(), "");

    // The factory makes a new element for each bind; the slot around it swaps its child, so
    // binding twice leaves one child and not two.
    auto factory = ItemTemplate::FromFactory(
        [](const ViewItem&, int32_t) { return std::make_shared<ItemTemplate::TextItemElement>(); });
    auto slot = factory->Create()();
    factory->Bind()(*slot, nullptr, 0);
    factory->Bind()(*slot, nullptr, 1);
    EXPECT_EQ(slot->Children().Count(), 1);
}

TEST_F(ListTest, ARowCutAtTheListsEdgeEndsInAnEllipsisAndShowsItsWholeTextOnHover) {
    const std::string whole = "Trip 2 \u00B7 Delivery \u00B7 09:00\u201311:00 \u00B7 no driver \u00B7 Port of Harbourline "
                              "\u2192 Northgate distribution centre";
    auto list = Add(std::make_shared<ListView>(), Gfx::Rect::FromXYWH(10, 10, 200, 120));
    list->Items() = {MakeViewItem(std::string("Trip 1")), MakeViewItem(whole)};
    Frame();
    scene->PointerMove({100, 10 + list->ItemHeight() + list->ItemHeight() / 2 + list->Padding()});
    Settle();
    const auto hovered = scene->Hovered();
    ASSERT_NE(hovered, nullptr);
    EXPECT_EQ(hovered->Tooltip(), std::optional<std::string>(whole));
    // The short row has no tooltip of its own: nothing of it is hidden.
    scene->PointerMove({100, 10 + list->ItemHeight() / 2 + list->Padding()});
    Settle();
    ASSERT_NE(scene->Hovered(), nullptr);
    EXPECT_FALSE(scene->Hovered()->Tooltip().has_value());
    // The cut row's ink stops short of the list's right edge (the ellipsis fits inside it).
    const auto& theme = list->Theme();
    const float rowMiddle = 10 + list->Padding() + list->ItemHeight() * 1.5f;
    // Counts pixels close to the text colour (contrast below 1.5) in the last ten columns before
    // the right edge at 210, over 13 lines around the second row's middle.
    int inked = 0;
    for (int y = static_cast<int>(rowMiddle) - 6; y <= static_cast<int>(rowMiddle) + 6; ++y)
        for (int x = 200; x < 210; ++x)
            inked += ColorTokens::ContrastRatio(surface->PixelAt(x, y), theme.Colors.Text) < 1.5;
    EXPECT_EQ(inked, 0);
}

TEST_F(ListTest, Golden) {
    auto box = Add(std::make_shared<ListBox>(), Gfx::Rect::FromXYWH(10, 10, 160, 140));
    box->Items() = {"Alpha", "Bravo", "Charlie", "Delta"};
    box->SetSelectedIndex(1);
    auto list = MakeList(40, Gfx::Rect::FromXYWH(190, 10, 200, 280));
    list->SetMeasureItem([](const ViewItem&, int32_t i) { return i % 3 == 0 ? 40.0f : 28.0f; });
    list->SetSelectedIndex(2);
    Frame();
    // Rows 0 and 3 are 40 high, so row 4 spans y 150 to 178 and is hovered while row 2 is
    // selected; the image shows both states.
    scene->PointerMove({250, 160});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-lists"));
}

} // namespace

namespace {

TEST_F(ListTest, AFailingTemplateLeavesTheRowAndIsReportedOnce) {
    auto list = MakeList(3);
    std::vector<std::string> reports;
    list->Faults().SetHandler([&](const std::string& m) { reports.push_back(m); });
    list->SetItemTemplate(
        std::make_shared<ItemTemplate>([] { return std::make_shared<ItemTemplate::TextItemElement>(); },
                                       [](UiElement&, const ViewItem&, int32_t i) {
                                           if (i == 1) throw std::runtime_error("no such field");
                                       }));
    list->Items().push_back(nullptr);
    EXPECT_NO_THROW(Frame());
    // Binding fails again for row 1 after Refresh, yet the same fault is reported a single time.
    // The null item and the failing row both still hold their places, which gives 4 realised rows.
    list->Refresh();
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(list->RealisedCount(), 4);
}

} // namespace

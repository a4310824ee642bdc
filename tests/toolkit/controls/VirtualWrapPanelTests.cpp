#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/VirtualWrapPanel.h"

#include <set>

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

// An item that knows its index, takes focus, and notes whether it ever drew before a scene reached it
// (it would then draw with the scene-less theme).
class Item : public Swatch {
public:
    explicit Item(int32_t index)
        : Swatch(Gfx::Color(0xFF404040u + static_cast<uint32_t>(index))), Index(index) {
        SetIsFocusable(true);
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        if (!Scene()) DrewWithoutScene = true;
        Swatch::OnDraw(canvas);
    }
    int32_t Index;
    bool DrewWithoutScene = false;
};

class VirtualWrapPanelTest : public Testing::PanelsScene {
protected:
    // 1,000 items of 40 x 20 with 8 px between them and 4 px between rows, in a 400 x 300 view at
    // the origin: 8 a row, 125 rows, a pitch of 24 px.
    void Setup(int32_t count = 1000) {
        view = Add(std::make_shared<ScrollView>(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
        panel = std::make_shared<VirtualWrapPanel>();
        panel->SetItemSize({40, 20});
        panel->SetItemSpacing(8);
        panel->SetRowSpacing(4);
        panel->SetViewport(view);
        panel->ItemReleased.Add([this](const int32_t& index) { released.push_back(index); });
        panel->SetItems(count, Make());
        view->SetContent(panel);
        Frame();
        Frame();
    }
    VirtualWrapPanel::Factory Make() {
        return [this](int32_t index) {
            ++made;
            auto item = std::make_shared<Item>(index);
            items.push_back(item);
            return item;
        };
    }
    std::vector<int32_t> Indices() const {
        std::vector<int32_t> indices;
        for (const auto& child : panel->Children())
            indices.push_back(std::static_pointer_cast<Item>(child)->Index);
        return indices;
    }
    static std::vector<int32_t> Range(int32_t first, int32_t end) {
        std::vector<int32_t> range;
        for (int32_t i = first; i < end; ++i)
            range.push_back(i);
        return range;
    }
    void ScrollTo(float offset) {
        view->SetScrollOffset(offset);
        Frame();
    }

    std::shared_ptr<ScrollView> view;
    std::shared_ptr<VirtualWrapPanel> panel;
    std::vector<std::shared_ptr<Item>> items;
    std::vector<int32_t> released;
    int made = 0;
};

TEST_F(VirtualWrapPanelTest, RowsHeightAndPlacesFollowFromCountSizeAndWidth) {
    Setup();
    EXPECT_EQ(panel->Columns(), 8);
    EXPECT_EQ(panel->Rows(), 125);
    EXPECT_EQ(panel->Bounds().Height(), 125 * 20 + 124 * 4);
    EXPECT_EQ(view->MaxOffset(), 125 * 20 + 124 * 4 - 300);
    EXPECT_EQ(panel->ItemBounds(9), Gfx::Rect::FromXYWH(48, 24, 40, 20));
    EXPECT_EQ(panel->Realized(9)->Bounds(), panel->ItemBounds(9));

    // The rows a count takes at a width, as a wrap panel would fill them.
    const struct {
        int32_t Count;
        float Width;
        int32_t Columns;
        float Height;
    } cases[] = {{0, 400, 8, 0},  {1, 400, 8, 20}, {8, 400, 8, 20}, {9, 400, 8, 44},
                 {9, 88, 2, 116}, {3, 87, 1, 68},  {3, 10, 1, 68}};
    for (const auto& c : cases) {
        VirtualWrapPanel sized;
        sized.SetItemSize({40, 20});
        sized.SetRowSpacing(4);
        sized.SetItems(c.Count, [](int32_t index) { return std::make_shared<Item>(index); });
        sized.Place(Gfx::Rect::FromXYWH(0, 0, c.Width, 0));
        sized.Layout();
        EXPECT_EQ(sized.Columns(), c.Columns) << c.Count << " at " << c.Width;
        EXPECT_EQ(sized.Bounds().Height(), c.Height) << c.Count << " at " << c.Width;
        // No view: every item is made.
        EXPECT_EQ(sized.Children().Count(), c.Count);
    }
}

TEST_F(VirtualWrapPanelTest, OnlyItemsInOrNearTheViewAreMade) {
    Setup();
    // The view's 300 px and 160 px below it reach row 19: 20 rows of 8.
    EXPECT_EQ(Indices(), Range(0, 160));
    EXPECT_EQ(made, 160);
    EXPECT_TRUE(released.empty());
    // A wheel step makes only the row that comes into reach.
    scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None);
    Frame();
    EXPECT_EQ(view->ScrollOffset(), 40);
    EXPECT_EQ(made, 8 * 21);
}

TEST_F(VirtualWrapPanelTest, ScrollingFarAndBackMakesTheSameItemsWhereTheyBelong) {
    Setup();
    ScrollTo(2000);
    // Rows 76 (from 2000 - 160 px) to 102 (to 2300 + 160 px).
    EXPECT_EQ(Indices(), Range(76 * 8, 103 * 8));
    EXPECT_FALSE(panel->Realized(0));
    const auto first160 = Range(0, 160);
    EXPECT_EQ(std::set<int32_t>(released.begin(), released.end()),
              std::set<int32_t>(first160.begin(), first160.end()));

    // A point in the view finds the item the arithmetic puts there: row 84 lies at 2016..2036, 16 px
    // into the view; column 1 at 48..88.
    auto hit = std::dynamic_pointer_cast<Item>(scene->FindHit({60, 30}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Index, 84 * 8 + 1);
    EXPECT_EQ(hit->Bounds(), Gfx::Rect::FromXYWH(48, 16, 40, 20));
    EXPECT_EQ(Pixel(60, 30), hit->Fill);

    ScrollTo(0);
    EXPECT_EQ(Indices(), Range(0, 160));
    auto first = std::static_pointer_cast<Item>(panel->Realized(0));
    EXPECT_EQ(first->Bounds(), Gfx::Rect::FromXYWH(0, 0, 40, 20));
    EXPECT_EQ(Pixel(10, 10), first->Fill);
    // Items made while a frame runs join it attached: none drew before its scene reached it.
    for (const auto& item : items)
        EXPECT_FALSE(item->DrewWithoutScene) << item->Index;
}

TEST_F(VirtualWrapPanelTest, KeyboardFocusScrollsAnItemIntoViewAndKeepsItMade) {
    Setup();
    // A press focuses without moving the view.
    Click(20, 295);
    ASSERT_EQ(scene->Focused(), panel->Realized(96));
    Frame();
    EXPECT_EQ(view->ScrollOffset(), 0);

    // Tab onto the next item, half below the view: the view moves just enough to show it whole.
    scene->KeyDown({Key::Tab});
    ASSERT_EQ(scene->Focused(), panel->Realized(97));
    Frame();
    EXPECT_EQ(view->ScrollOffset(), 8);
    EXPECT_EQ(panel->Realized(97)->Bounds().Bottom, 300);

    // Scrolled far away, the focused item stays made (and focused) where it belongs.
    ScrollTo(2000);
    ASSERT_TRUE(panel->Realized(97));
    EXPECT_EQ(scene->Focused(), panel->Realized(97));
    EXPECT_EQ(panel->Realized(97)->Bounds(), panel->ItemBounds(97));
    EXPECT_FALSE(panel->Realized(98));

    // Focus moving on lets it go; Tab lands on the next item made and scrolls to it.
    scene->KeyDown({Key::Tab});
    auto next = std::dynamic_pointer_cast<Item>(scene->Focused());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Index, 76 * 8);
    Frame();
    Frame();
    EXPECT_FALSE(panel->Realized(97));
    EXPECT_EQ(next->Bounds().Top, 0);
    EXPECT_EQ(view->ScrollOffset(), 76 * 24);
}

TEST_F(VirtualWrapPanelTest, RefillingMakesTheItemsShownOrTheFirstOnesBeforeAnyLayout) {
    VirtualWrapPanel fresh;
    fresh.SetItems(1000, [](int32_t index) { return std::make_shared<Item>(index); });
    EXPECT_EQ(fresh.Children().Count(), VirtualWrapPanel::InitialItems);
    fresh.SetItems(10, [](int32_t index) { return std::make_shared<Item>(index); });
    EXPECT_EQ(fresh.Children().Count(), 10);

    Setup();
    ScrollTo(2000);
    const auto shown = Indices();
    released.clear();
    made = 0;
    panel->SetItems(1000, Make());
    EXPECT_EQ(Indices(), shown);
    EXPECT_EQ(made, static_cast<int>(shown.size()));
    EXPECT_EQ(released.size(), shown.size());
    // Fewer items than were shown: only those that exist.
    panel->SetItems(700, Make());
    EXPECT_EQ(Indices(), Range(76 * 8, 700));
}

} // namespace

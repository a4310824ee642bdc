#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/NavigationView.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vantrel::Testing {
namespace {

class NavigationViewTest : public PanelsScene {
protected:
    std::shared_ptr<NavigationView> MakeRail(std::vector<NavigationItem> items, float height = 300) {
        auto rail = std::make_shared<NavigationView>();
        for (auto& item : items)
            rail->Items().push_back(std::make_shared<NavigationItem>(std::move(item)));
        return Add(rail, Gfx::Rect::FromXYWH(0, 0, 220, height));
    }
    static std::vector<NavigationItem> Plain(int count) {
        std::vector<NavigationItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back({"Item " + std::to_string(i), {}, IconGlyph::Settings, std::nullopt});
        return items;
    }
    // The row of item i (children follow the optional toggle row).
    static UiElement& Row(NavigationView& rail, int i) {
        return *rail.Children()[static_cast<size_t>(i + (rail.ShowModeToggle() ? 1 : 0))];
    }
};

TEST_F(NavigationViewTest, SelectedIndexIsClampedAndRaisesOnlyOnChange) {
    auto rail = MakeRail(Plain(3));
    std::vector<int32_t> raised;
    rail->SelectionChanged.Add([&](int32_t index) { raised.push_back(index); });
    struct Case {
        bool allowDeselect;
        int32_t value;
        int32_t expected;
    };
    for (const Case& c : {Case{false, 7, 2}, Case{false, -1, 0}, Case{true, -5, -1}, Case{true, 1, 1}}) {
        rail->SetAllowDeselect(c.allowDeselect);
        rail->SetSelectedIndex(c.value);
        EXPECT_EQ(rail->SelectedIndex(), c.expected) << c.value;
    }
    EXPECT_EQ(raised, (std::vector<int32_t>{2, 0, -1, 1}));
    rail->SetSelectedIndex(1);
    EXPECT_EQ(raised.size(), 4u);
}

TEST_F(NavigationViewTest, PointerClickSelectsAndInvokes) {
    auto rail = MakeRail(Plain(3));
    std::vector<int32_t> invoked;
    rail->ItemInvoked.Add([&](int32_t index) { invoked.push_back(index); });
    Frame();
    // Expanded rows start at top + 8 and are 36 high.
    Click(100, 8 + 36 * 2 + 10);
    EXPECT_EQ(rail->SelectedIndex(), 2);
    rail->SetAllowDeselect(true);
    Click(100, 8 + 36 * 2 + 10);
    EXPECT_EQ(rail->SelectedIndex(), -1);
    EXPECT_EQ(invoked, (std::vector<int32_t>{2, 2}));
}

TEST_F(NavigationViewTest, EnterAndSpaceInvokeTheSelectedItemOnly) {
    auto rail = MakeRail(Plain(3));
    std::vector<int32_t> invoked;
    rail->ItemInvoked.Add([&](int32_t index) { invoked.push_back(index); });
    rail->SetSelectedIndex(1);
    Frame();
    scene->SetFocus(rail);
    scene->KeyDown({Key::Enter});
    scene->KeyDown({Key::Space});
    scene->KeyDown({Key::Down});
    EXPECT_EQ(invoked, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(rail->SelectedIndex(), 1);
    rail->SetAllowDeselect(true);
    rail->SetSelectedIndex(-1);
    EXPECT_FALSE(rail->OnKeyDown({Key::Enter}));
}

TEST_F(NavigationViewTest, ToggleRowFlipsModeAndNamesItsAction) {
    auto rail = MakeRail(Plain(2));
    rail->SetShowModeToggle(true);
    std::vector<NavigationDisplayMode> modes;
    rail->DisplayModeChanged.Add([&](NavigationDisplayMode mode) { modes.push_back(mode); });
    Frame();
    EXPECT_EQ(rail->Children()[0]->Tooltip(), std::optional<std::string>("Collapse"));
    Click(100, 8 + 18);
    Frame();
    EXPECT_EQ(rail->DisplayMode(), NavigationDisplayMode::Compact);
    EXPECT_EQ(rail->PreferredWidth(), 48);
    EXPECT_EQ(rail->Children()[0]->Tooltip(), std::optional<std::string>("Expand"));
    // Compact rows span the rail and carry their caption as tooltip.
    EXPECT_EQ(Row(*rail, 1).Tooltip(), std::optional<std::string>("Item 1"));
    Click(24, 6 + 18);
    EXPECT_EQ(modes, (std::vector<NavigationDisplayMode>{NavigationDisplayMode::Compact,
                                                         NavigationDisplayMode::Expanded}));
}

TEST_F(NavigationViewTest, WidthEasesTowardTheModeWidthFrameByFrame) {
    auto rail = MakeRail(Plain(2));
    Frame(0.016f);
    // The first frame takes the target: no easing from "not started".
    EXPECT_EQ(rail->AnimatedWidth(), 220);
    rail->SetDisplayMode(NavigationDisplayMode::Compact);
    Frame(0.09f);
    const float expected = 48 + (220 - 48) * std::exp(-4.6f * 0.09f / 0.18f);
    EXPECT_NEAR(rail->AnimatedWidth(), expected, 0.01f);
    Frame(0.09f);
    EXPECT_NEAR(rail->AnimatedWidth(), 48 + (expected - 48) * std::exp(-4.6f * 0.5f), 0.01f);
    for (int i = 0; i < 10; ++i)
        Frame(0.09f);
    EXPECT_EQ(rail->AnimatedWidth(), 48);
}

TEST_F(NavigationViewTest, GroupsHeadingsAndPinnedRows) {
    auto rail = MakeRail({{"A", "Trips", IconGlyph::App},
                          {"B", "Trips", IconGlyph::App},
                          {"C", "trips", IconGlyph::App},
                          {"D", "", IconGlyph::App},
                          {"E", "Admin", IconGlyph::Settings}});
    rail->SetBottomItemCount(1);
    Frame();
    // Same group shares one heading; a name differing in case starts another; pinned rows never do.
    ASSERT_EQ(rail->GroupHeadings().size(), 2u);
    EXPECT_EQ(rail->GroupHeadings()[0].Text, "Trips");
    EXPECT_EQ(rail->GroupHeadings()[1].Text, "trips");
    EXPECT_EQ(Row(*rail, 0).Bounds().Top, 8 + 26);
    EXPECT_EQ(Row(*rail, 2).Bounds().Top, 8 + 26 + 36 * 2 + 26);
    EXPECT_EQ(Row(*rail, 4).Bounds().Bottom, 300 - 8);

    rail->SetBottomItemCount(99);
    Frame();
    EXPECT_TRUE(rail->GroupHeadings().empty());
    EXPECT_EQ(Row(*rail, 0).Bounds().Top, 300 - 8 - 36 * 5);
    // A negative count pins nothing, so the last item heads its own group.
    rail->SetBottomItemCount(-3);
    Frame();
    EXPECT_EQ(rail->GroupHeadings().size(), 3u);
}

TEST_F(NavigationViewTest, HeaderReservesABandOnlyWhenExpanded) {
    auto rail = MakeRail(Plain(2));
    rail->SetHeader("Ziverur");
    Frame();
    EXPECT_EQ(Row(*rail, 0).Bounds().Top, 8 + 34);
    rail->SetDisplayMode(NavigationDisplayMode::Compact);
    Frame();
    EXPECT_EQ(Row(*rail, 0).Bounds().Top, 6);
}

TEST_F(NavigationViewTest, WheelScrollsAnOverflowingRunAndRevealsTheSelection) {
    auto rail = MakeRail(Plain(12), 200);
    Frame();
    // 12 rows of 36 in 200 − 16.
    EXPECT_FLOAT_EQ(rail->ScrollRange(), 12 * 36 - 184);
    EXPECT_TRUE(scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None));
    EXPECT_FLOAT_EQ(rail->ScrollOffset(), 40);
    rail->SetSelectedIndex(11);
    Frame();
    EXPECT_FLOAT_EQ(rail->ScrollOffset(), rail->ScrollRange());
    rail->SetSelectedIndex(0);
    Frame();
    EXPECT_FLOAT_EQ(rail->ScrollOffset(), 0);
    // A row scrolled out of the viewport is hidden and not hit.
    EXPECT_TRUE(Row(*rail, 11).Bounds().IsEmpty());

    auto small = MakeRail(Plain(2), 200);
    small->SetBounds(Gfx::Rect::FromXYWH(230, 0, 100, 200));
    Frame();
    EXPECT_EQ(small->ScrollRange(), 0);
    EXPECT_FALSE(small->OnScroll(-1, 0));
}

// A shell selects its first row before the window lays the rail out; the sliver it has then must not
// leave the run scrolled once the rail has its height.
TEST_F(NavigationViewTest, ASelectionMadeBeforeTheRailHasItsHeightIsRevealedOnceItHasIt) {
    auto rail = MakeRail(Plain(12), 0);
    rail->SetSelectedIndex(2);
    Frame();
    rail->SetBounds(Gfx::Rect::FromXYWH(0, 0, 220, 300));
    Frame();
    EXPECT_FLOAT_EQ(rail->ScrollOffset(), 0);
    // Still revealed when it lies below the grown viewport.
    auto tall = MakeRail(Plain(12), 10);
    tall->SetBounds(Gfx::Rect::FromXYWH(230, 0, 220, 10));
    tall->SetSelectedIndex(11);
    Frame();
    tall->SetBounds(Gfx::Rect::FromXYWH(230, 0, 220, 200));
    Frame();
    EXPECT_FLOAT_EQ(tall->ScrollOffset(), tall->ScrollRange());
}

TEST_F(NavigationViewTest, CompactFallbackLetterAndIndicatorStayInsideTheRail) {
    auto rail = MakeRail(
        {{"dispatch", "", IconGlyph::None, std::nullopt}, {"   ", "", IconGlyph::None, std::nullopt}});
    rail->SetDisplayMode(NavigationDisplayMode::Compact);
    rail->SetBounds(Gfx::Rect::FromXYWH(0, 0, 48, 300));
    rail->SetBackground(Gfx::Color(0xFF000000));
    Settle();
    const auto& colors = Colors();
    // The selected compact row starts at the rail's left edge: the bar may not go 4 further left.
    EXPECT_EQ(Pixel(1, 6 + 18), colors.Accent);
    // The blank caption draws nothing but its (unselected, unhovered) row.
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(4, 6 + 36, 40, 36), 0xFF000000), 0);
    // The letter shows in the first row.
    EXPECT_GT(CountOther(Gfx::Rect::FromXYWH(16, 12, 16, 24), colors.SurfaceHover), 10);
}

} // namespace
} // namespace Vantrel::Testing

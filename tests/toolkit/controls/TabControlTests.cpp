/*
 * Drives a TabControl through the scene as a user would, with clicks, keys and rendered frames,
 * and checks headers, content, focus and pixels. Tabs come from two sources, items in the
 * control's own list and TabPage children, and the helpers fill one or the other. Frame lays the
 * controls out, so header bounds, hits and pixels are read after it, whereas selection, badges and
 * header widths are also read straight after a change.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TabPage.h"
#include "Toolkit/Controls/TextBox.h"

#include <algorithm>
#include <vector>

using namespace Vantrel;

namespace {

class TabControlTest : public Testing::PanelsScene {
protected:
    // The defaults give the edges 20, 20, 380 and 220; with a header strip of 36 units and 8 more
    // below it, content starts at 64.
    std::shared_ptr<TabControl> MakeTabs(Gfx::Rect bounds = Gfx::Rect::FromXYWH(20, 20, 360, 200)) {
        return Add(std::make_shared<TabControl>(), bounds);
    }
    std::shared_ptr<Testing::Swatch> AddItem(TabControl& tabs, std::string header) {
        auto content = std::make_shared<Testing::Swatch>(0xFF204060);
        tabs.Tabs().push_back(std::make_shared<TabItem>(std::move(header), content));
        return content;
    }
    std::shared_ptr<TabPage> AddPage(TabControl& tabs, std::string header) {
        auto page = std::make_shared<TabPage>();
        page->SetHeader(std::move(header));
        tabs.Children().Add(page);
        return page;
    }
    // Measures with the theme's own font, so expected widths hold whichever face the tests load.
    // The default of 13 matches header labels; a badge is measured at 10.5.
    static float TextWidth(const std::string& text, float size = 13) {
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(size));
    }
};

TEST_F(TabControlTest, CodeFirstTabsPlaceHeadersAndOnlyTheSelectedContent) {
    auto tabs = MakeTabs();
    auto general = AddItem(*tabs, "General");
    auto stops = AddItem(*tabs, "Stops");
    Frame();
    const auto headers = tabs->Headers();
    ASSERT_EQ(headers.size(), 2u);
    // A header is its label's width plus 32, and the next one starts where it ends, with no gap.
    const float first = TextWidth("General") + 32;
    EXPECT_EQ(headers[0]->Bounds(), Gfx::Rect::FromLTRB(20, 20, 20 + first, 56));
    EXPECT_EQ(headers[1]->Bounds().Left, 20 + first);
    EXPECT_EQ(general->Bounds(), Gfx::Rect::FromLTRB(20, 64, 380, 220));
    EXPECT_TRUE(tabs->Children().Contains(general.get()));
    EXPECT_FALSE(tabs->Children().Contains(stops.get()));

    // A click on the second header swaps the content; the old element lives on.
    Click(headers[1]->Bounds().CenterX(), 30);
    Frame();
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    EXPECT_FALSE(tabs->Children().Contains(general.get()));
    EXPECT_TRUE(tabs->Children().Contains(stops.get()));
    EXPECT_EQ(stops->Bounds(), Gfx::Rect::FromLTRB(20, 64, 380, 220));
    // The click focused the control, so its keys work now.
    EXPECT_EQ(scene->Focused(), tabs);
}

// One item and two pages are added, yet the count is 2: once pages exist the item list is out of
// play, and the content at an index is the page itself.
TEST_F(TabControlTest, PagesWinOverTabsAndOnlyTheActiveOneShowsAndHits) {
    auto tabs = MakeTabs();
    AddItem(*tabs, "Ignored");
    auto one = AddPage(*tabs, "One");
    auto two = AddPage(*tabs, "Two");
    auto leaf = std::make_shared<Testing::Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(30, 80, 40, 40));
    two->Children().Add(leaf);
    Frame();
    EXPECT_EQ(tabs->TabCount(), 2);
    EXPECT_EQ(tabs->HeaderText(0), "One");
    EXPECT_EQ(tabs->ContentAt(1), two);
    EXPECT_TRUE(one->IsActivePage());
    EXPECT_FALSE(two->IsActivePage());
    // The leaf covers 30 to 70 by 80 to 120, so this point lies on it, but its page is not the
    // active one and must take no hit.
    Click(50, 100);
    EXPECT_EQ(leaf->Clicks, 0);

    tabs->SetSelectedIndex(1);
    Frame();
    EXPECT_TRUE(two->IsActivePage());
    Click(50, 100);
    EXPECT_EQ(leaf->Clicks, 1);
    EXPECT_EQ(Pixel(50, 100), Gfx::Color(0xFF00C000));
}

TEST_F(TabControlTest, TabSkipsWhatIsNotShown) {
    auto before = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(20, 240, 160, 28));
    auto tabs = MakeTabs();
    auto one = AddPage(*tabs, "One");
    auto two = AddPage(*tabs, "Two");
    // Both boxes share the same bounds, so only the page they belong to can tell the shown one
    // from the hidden one.
    auto visibleBox = std::make_shared<TextBox>();
    visibleBox->SetBounds(Gfx::Rect::FromXYWH(30, 80, 160, 28));
    one->Children().Add(visibleBox);
    auto hiddenBox = std::make_shared<TextBox>();
    hiddenBox->SetBounds(Gfx::Rect::FromXYWH(30, 80, 160, 28));
    two->Children().Add(hiddenBox);
    auto invisible = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(200, 240, 160, 28));
    invisible->SetIsVisible(false);
    Frame();

    scene->SetFocus(before);
    std::vector<std::shared_ptr<UiElement>> visited;
    // Focus starts on the box outside, and that box must turn up again among the visited, so the
    // presses have to run past the end of the order and start over.
    for (int i = 0; i < 4; ++i) {
        scene->KeyDown({Key::Tab, KeyModifiers::None});
        scene->KeyUp(Key::Tab);
        visited.push_back(scene->Focused());
    }
    // Only the active page's box and the box outside take turns; typing never reaches a hidden box.
    for (const auto& element : visited) {
        EXPECT_NE(element, hiddenBox);
        EXPECT_NE(element, invisible);
    }
    EXPECT_NE(std::find(visited.begin(), visited.end(), visibleBox), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), before), visited.end());

    // Focus set in code on an element that is not shown is dropped at the next frame; a page selected
    // in code keeps the focus given to its field straight away.
    scene->SetFocus(hiddenBox);
    Frame();
    EXPECT_EQ(scene->Focused(), nullptr);
    tabs->SetSelectedIndex(1);
    scene->SetFocus(hiddenBox);
    Frame();
    EXPECT_EQ(scene->Focused(), hiddenBox);
}

TEST_F(TabControlTest, SelectedIndexClampsAndRaisesOnlyOnChange) {
    auto tabs = MakeTabs();
    std::vector<int32_t> changes;
    tabs->SelectionChanged.Add([&](int32_t index) { changes.push_back(index); });
    // Without tabs only negatives are refused.
    tabs->SetSelectedIndex(-5);
    EXPECT_EQ(tabs->SelectedIndex(), 0);
    // An arrow key is left unhandled while there are no tabs, unlike the same key at the last of
    // several tabs, which is consumed.
    EXPECT_FALSE(tabs->OnKeyDown({Key::Right, KeyModifiers::None}));

    for (auto name : {"A", "B", "C"})
        AddItem(*tabs, name);
    // With three tabs 99 clamps to 2 and is reported; asking for 2 again is silent; -5 clamps to 0
    // and is reported. The list therefore holds 2 and 0, and the call made without tabs adds
    // nothing.
    tabs->SetSelectedIndex(99);
    tabs->SetSelectedIndex(2);
    tabs->SetSelectedIndex(-5);
    EXPECT_EQ(changes, (std::vector<int32_t>{2, 0}));
}

TEST_F(TabControlTest, KeysMoveWithoutWrapping) {
    auto tabs = MakeTabs();
    for (auto name : {"A", "B", "C"})
        AddItem(*tabs, name);
    Frame();
    scene->SetFocus(tabs);
    scene->KeyDown({Key::End, KeyModifiers::None});
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    // Calling the control directly exposes whether the key was handled: at the last tab Right is
    // still consumed though the index stays 2, and Control does not change that.
    EXPECT_TRUE(tabs->OnKeyDown({Key::Right, KeyModifiers::Control}));
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    scene->KeyDown({Key::Left, KeyModifiers::None});
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    scene->KeyDown({Key::Home, KeyModifiers::None});
    EXPECT_EQ(tabs->SelectedIndex(), 0);
    EXPECT_FALSE(tabs->OnKeyDown({Key::Down, KeyModifiers::None}));
}

TEST_F(TabControlTest, FocusInsideTheOutgoingTabIsClearedButNotElsewhere) {
    auto tabs = MakeTabs();
    auto inner = std::make_shared<Testing::Swatch>();
    inner->SetIsFocusable(true);
    auto page = AddPage(*tabs, "Form");
    page->Children().Add(inner);
    AddPage(*tabs, "Notes");
    auto outside = Add(std::make_shared<Testing::Swatch>(), Gfx::Rect::FromXYWH(0, 250, 20, 20));
    outside->SetIsFocusable(true);
    Frame();

    scene->SetFocus(inner);
    // No frame runs between the switch and the check, so the focus has to be cleared by the
    // selection change itself.
    tabs->SetSelectedIndex(1);
    EXPECT_EQ(scene->Focused(), nullptr);

    scene->SetFocus(outside);
    tabs->SetSelectedIndex(0);
    EXPECT_EQ(scene->Focused(), outside);
}

TEST_F(TabControlTest, BadgesWidenHeadersAndEmptyOnesAreNothing) {
    auto tabs = MakeTabs();
    auto plain = AddItem(*tabs, "Alerts");
    Frame();
    const float base = tabs->HeaderWidth(0);
    tabs->Tabs()[0]->Badge = "";
    EXPECT_FALSE(tabs->HeaderBadge(0));
    EXPECT_EQ(tabs->HeaderWidth(0), base);
    tabs->Tabs()[0]->Badge = "7";
    tabs->Tabs()[0]->BadgeColor = Gfx::Color(0xFFDB5C5C);
    const auto badge = tabs->HeaderBadge(0);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Text, "7");
    EXPECT_EQ(badge->Color, Gfx::Color(0xFFDB5C5C));
    // The badge adds its own text width at 10.5 plus 16 units, and shows in the width without
    // another frame.
    EXPECT_FLOAT_EQ(tabs->HeaderWidth(0), base + TextWidth("7", 10.5f) + 16);
    // Indices out of range are answered with no badge and an empty text instead of failing.
    EXPECT_FALSE(tabs->HeaderBadge(5));
    EXPECT_EQ(tabs->HeaderText(-1), "");
    // At font size 9 the badge font is 8.5, so it does not stay 2.5 below the label as it does at
    // 13.
    tabs->SetFontSize(9);
    EXPECT_EQ(tabs->BadgeFont().Size(), 8.5f);
    (void)plain;
}

TEST_F(TabControlTest, HeadersWiderThanTheControlAreCutAtItsEdge) {
    auto tabs = MakeTabs(Gfx::Rect::FromXYWH(20, 20, 150, 120));
    for (auto name : {"Consignment", "Documents", "History"})
        AddItem(*tabs, name);
    Frame();
    const auto headers = tabs->Headers();
    EXPECT_GT(headers[2]->Bounds().Right, 170);
    // Nothing is drawn right of the control, and nothing there is hit.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(170, 20, 400, 56), Pixel(390, 290)), 0);
    // Two units inside the third header's right edge, yet past 170, the hit must fall through to
    // the root.
    EXPECT_EQ(scene->FindHit({headers[2]->Bounds().Right - 2, 30}), root);
}

TEST_F(TabControlTest, AStripOfNoHeightShowsNoHeader) {
    auto tabs = MakeTabs(Gfx::Rect::FromXYWH(20, 60, 150, 120));
    AddItem(*tabs, "Layers");
    AddItem(*tabs, "Selection");
    tabs->SetHeaderHeight(0);
    Frame();
    // Nothing of the labels above the control, where a header of no height would spill them.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(20, 40, 170, 60), Pixel(390, 290)), 0);
    EXPECT_FALSE(tabs->Headers()[0]->IsVisible());
    tabs->SetHeaderHeight(36);
    Frame();
    EXPECT_TRUE(tabs->Headers()[0]->IsVisible());
    EXPECT_GT(CountOther(Gfx::Rect::FromLTRB(20, 60, 170, 96), Pixel(390, 290)), 0);
}

TEST_F(TabControlTest, StatesMatchGoldenAt1x) {
    auto tabs = MakeTabs(Gfx::Rect::FromXYWH(10, 10, 380, 120));
    AddItem(*tabs, "General");
    AddItem(*tabs, "Stops")->Fill = 0xFF2B2D31;
    AddItem(*tabs, "Alerts");
    tabs->Tabs()[1]->Badge = "3";
    tabs->Tabs()[2]->Badge = "!";
    tabs->Tabs()[2]->BadgeColor = Gfx::Color(0xFFDB5C5C);
    tabs->SetSelectedIndex(1);

    auto pages = MakeTabs(Gfx::Rect::FromXYWH(10, 150, 380, 120));
    AddPage(*pages, "Details");
    AddPage(*pages, "Documents")->SetBadge("12");
    pages->SetIsEnabled(false);
    Frame();
    // The pointer rests on the first header while the second is selected, so one picture holds
    // hovered, selected and idle headers, with a disabled control below.
    scene->PointerMove({40, 28});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/tab-states"));
}

} // namespace

/*
 * Drives menus through the scene with pointer moves, clicks and keys, and checks where popups
 * land, which row is highlighted, who has the keyboard and which items were chosen. Context menus,
 * submenus, drop-down buttons and bar titles all put their popups into the scene's one popup list,
 * where the newest is at the back. Items report their clicks into the fixture's chosen list. Row
 * bounds serve as click targets, so a frame is drawn to lay a popup out before its rows are
 * clicked.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DropDownButton.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/MenuBar.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/TextBox.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using Row = MenuPopup::MenuItemRow;

// The handler keeps the raw log pointer and its own copy of the text, so the log must outlive the
// item; without a log the item gets no handler.
std::shared_ptr<MenuItem> Item(std::string text, std::vector<std::string>* log = nullptr) {
    auto item = std::make_shared<MenuItem>(text);
    if (log) item->Clicked.Add([log, text] { log->push_back(text); });
    return item;
}

class MenuTest : public Testing::OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        // Popups appear at once: the tests look at their geometry and colours, not their entrance.
        auto theme = ThemeData::Dark();
        theme->Motion.SetMenuOverride(0.0f);
        scene->SetTheme(theme);
    }

    // Cut, Copy, a separator, a disabled Paste, and More with a submenu of two items.
    std::vector<std::shared_ptr<MenuItem>> EditItems() {
        // The rows get the indices Cut 0, Copy 1, separator 2, Paste 3 and More 4, which the tests
        // below use as plain numbers. Each call builds new items, so one test can disable an item
        // without touching another menu.
        auto paste = Item("Paste", &chosen);
        paste->SetIsEnabled(false);
        auto more = Item("More");
        more->Items() = {Item("Select all", &chosen), Item("Find", &chosen)};
        return {Item("Cut", &chosen), Item("Copy", &chosen), MenuItem::MakeSeparator(), paste, more};
    }

    // Returns null when no popup came up or the top one is not a MenuPopup, so check the result
    // before using it. The frame lays out the rows before their bounds are read.
    std::shared_ptr<MenuPopup> OpenContextMenu(std::vector<std::shared_ptr<MenuItem>> items, Gfx::Point at) {
        scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(std::move(items)), at);
        Frame();
        if (scene->Popups().empty()) return nullptr;
        return std::dynamic_pointer_cast<MenuPopup>(scene->Popups().back().Element);
    }
    std::shared_ptr<MenuPopup> TopMenu() const {
        if (scene->Popups().empty()) return nullptr;
        return std::dynamic_pointer_cast<MenuPopup>(scene->Popups().back().Element);
    }
    // The move comes first so that the row sees a hover before the press, as with a real mouse;
    // for a row with children that hover is what opens the submenu.
    void ClickRow(const std::shared_ptr<Row>& row) {
        const auto& b = row->Bounds();
        scene->PointerMove({b.CenterX(), b.CenterY()});
        Click(b.CenterX(), b.CenterY());
    }
    void HoverRow(const std::shared_ptr<Row>& row) {
        scene->PointerMove({row->Bounds().CenterX(), row->Bounds().CenterY()});
    }
    void Press(Key key) { scene->KeyDown({key, KeyModifiers::None}); }

    std::vector<std::string> chosen;
};

TEST_F(MenuTest, PopupSizesItselfToItsRowsAndPlacesThemInOrder) {
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    // Four item rows of 28, one separator of 9, 4 above and below; short texts keep the minimum.
    EXPECT_EQ(menu->Bounds(), Gfx::Rect::FromXYWH(40, 30, 224, 4 * 28 + 9 + 8));
    EXPECT_EQ(menu->FontSize(), 12.5f);
    // Rows sit 4 inside the popup, hence 44 and a width of 224 - 8 = 216. Row 2 starts at 34 + 2 *
    // 28 = 90, and the 9-high separator puts row 3 at 99.
    EXPECT_EQ(menu->RowAt(0)->Bounds(), Gfx::Rect::FromXYWH(44, 34, 216, 28));
    EXPECT_EQ(menu->RowAt(2)->Bounds(), Gfx::Rect::FromXYWH(44, 90, 216, 9));
    EXPECT_EQ(menu->RowAt(3)->Bounds(), Gfx::Rect::FromXYWH(44, 99, 216, 28));
    EXPECT_FALSE(menu->RowAt(2)->IsHitTestVisible());

    // A long text, a gutter, a shortcut and children all widen the menu.
    auto wide = Item("A rather long caption for a menu row");
    wide->SetShortcutText("Ctrl+Shift+L");
    wide->Items() = {Item("child")};
    auto glyph = Item("Glyph");
    glyph->SetGlyph(IconGlyph::Copy);
    // This popup is not opened in the scene: it can be measured from its items and font size
    // alone. Just the second item has a glyph, yet the popup as a whole reports a gutter.
    MenuPopup popup({wide, glyph}, MenuPlacement::AtPoint, nullptr, {}, 13);
    const auto font = ThemeData::Default()->Typography.Font(13);
    const float expected = GlyphFallback::Measure(wide->Text(), font) + 24 + 24 +
                           GlyphFallback::Measure("Ctrl+Shift+L", font) + 24 + 20;
    EXPECT_TRUE(popup.HasGutter());
    EXPECT_FLOAT_EQ(popup.MeasureContent().Width, std::max(224.0f, expected));
    EXPECT_FLOAT_EQ(popup.MeasureContent().Height, 2 * 28 + 8);
}

TEST_F(MenuTest, PlacementFollowsTheAnchorAndStaysInsideTheWindow) {
    // The window is 400 × 300 and a popup keeps 4 away from its edges, so it has to fit between 4
    // and 396 across and 4 and 296 down. Anchored menus try their usual side, then the opposite
    // one, and are pushed in from the edge if neither has room.
    struct Case {
        const char* Name;
        MenuPlacement Placement;
        Gfx::Rect Anchor;
        Gfx::Point Point;
        // Below leaves a gap of 2: 20 + 28 + 2 = 50. Beside overlaps the anchor by 2 and rises by
        // 4, which levels its first row with the anchor: 40 + 80 - 2 = 118 and 100 - 4 = 96. For
        // the anchor from 40 to 268, below would end at 334 and above would start at -26, so the
        // top is held at 300 - 4 - 64 = 232, over the anchor.
        Gfx::Point Expected;
    };
    // Two rows: 224 × 64.
    const Case cases[] = {
        {"below", MenuPlacement::Below, Gfx::Rect::FromXYWH(40, 20, 80, 28), {}, {40, 50}},
        {"below, end-aligned",
         MenuPlacement::BelowEnd,
         Gfx::Rect::FromXYWH(250, 20, 80, 28),
         {},
         {330 - 224, 50}},
        {"beside", MenuPlacement::Beside, Gfx::Rect::FromXYWH(40, 100, 80, 28), {}, {118, 96}},
        {"at a point", MenuPlacement::AtPoint, {}, {60, 70}, {60, 70}},
        {"below near the bottom flips above",
         MenuPlacement::Below,
         Gfx::Rect::FromXYWH(40, 250, 80, 28),
         {},
         {40, 250 - 2 - 64}},
        {"beside near the right flips left",
         MenuPlacement::Beside,
         Gfx::Rect::FromXYWH(300, 100, 80, 28),
         {},
         {300 - 224 + 2, 96}},
        {"beside without room either side starts at the window's edge",
         MenuPlacement::Beside,
         Gfx::Rect::FromXYWH(100, 100, 200, 28),
         {},
         {4, 96}},
        {"below near the top and bottom keeps its top visible",
         MenuPlacement::Below,
         Gfx::Rect::FromXYWH(40, 40, 80, 228),
         {},
         {40, 300 - 4 - 64}},
        {"below near the right moves left",
         MenuPlacement::Below,
         Gfx::Rect::FromXYWH(300, 20, 80, 28),
         {},
         {400 - 4 - 224, 50}},
        {"at a point near the corner moves in",
         MenuPlacement::AtPoint,
         {},
         {390, 290},
         {400 - 4 - 224, 300 - 4 - 64}},
        {"at a point left of the window", MenuPlacement::AtPoint, {}, {-20, 10}, {4, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::shared_ptr<UiElement> anchor;
        if (!c.Anchor.IsEmpty()) {
            anchor = AddToRoot(std::make_shared<Button>("Anchor"));
            anchor->SetBounds(c.Anchor);
        }
        auto menu = std::make_shared<MenuPopup>(std::vector{Item("One"), Item("Two")}, c.Placement, anchor,
                                                c.Point, 13.0f);
        scene->OpenPopup(menu);
        Frame();
        EXPECT_EQ(menu->Bounds(), Gfx::Rect::FromXYWH(c.Expected.X, c.Expected.Y, 224, 64));
        // Closed while the anchor is still in the tree; then the root is emptied, so the next case
        // starts with no popup and no button.
        scene->CloseAllPopups();
        root->Children().Clear();
    }
}

TEST_F(MenuTest, ClickingAnItemRaisesItsClickAndClosesTheMenu) {
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    ClickRow(menu->RowAt(1));
    EXPECT_EQ(chosen, std::vector<std::string>{"Copy"});
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(MenuTest, DisabledSeparatorAndSubmenuRowsLeaveTheMenuOpen) {
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    ClickRow(menu->RowAt(3)); // disabled
    const auto& separator = menu->RowAt(2)->Bounds();
    // The separator takes no hits itself, but the point lies within the menu, so the press does
    // not count as an outside click that would close it.
    Click(separator.CenterX(), separator.CenterY());
    ClickRow(menu->RowAt(4)); // opens its submenu on hover, the click itself chooses nothing
    EXPECT_TRUE(chosen.empty());
    // The second popup is More's submenu, opened by the pointer move inside ClickRow.
    EXPECT_EQ(scene->Popups().size(), 2u);
    EXPECT_EQ(scene->Popups().front().Element, menu);
}

// In a 400-wide window the submenu would run from 258 to 482 and flip to the left, so the root is
// widened first. The row ends at 44 + 216 = 260, and the submenu overlaps it by 2.
TEST_F(MenuTest, HoveringARowWithChildrenOpensItsSubmenuBesideIt) {
    // Room for the submenu at the right of its row.
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 800, 300));
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    auto more = menu->RowAt(4);
    HoverRow(more);
    Frame();
    auto submenu = menu->OpenSubmenu();
    ASSERT_TRUE(submenu);
    EXPECT_EQ(menu->ActiveRow(), more);
    EXPECT_EQ(submenu->ParentMenu(), menu);
    EXPECT_EQ(submenu->Bounds().Left, more->Bounds().Right - 2);
    EXPECT_EQ(submenu->Bounds().Top, more->Bounds().Top - 4);
    EXPECT_EQ(scene->Popups().size(), 2u);
    EXPECT_EQ(scene->Popups()[0].Group, scene->Popups()[1].Group);
    EXPECT_TRUE(more->IsHighlighted());

    // Moving into the submenu keeps it; moving to another row of the menu closes it.
    HoverRow(submenu->RowAt(0));
    EXPECT_EQ(menu->OpenSubmenu(), submenu);
    HoverRow(menu->RowAt(0));
    EXPECT_FALSE(menu->OpenSubmenu());
    EXPECT_FALSE(menu->ActiveRow());
    EXPECT_EQ(scene->Popups().size(), 1u);

    // Choosing in a submenu closes the whole chain.
    HoverRow(more);
    // The submenu has just been opened again, so its rows need a frame before ClickRow can aim at
    // their centres.
    Frame();
    ClickRow(menu->OpenSubmenu()->RowAt(1));
    EXPECT_EQ(chosen, std::vector<std::string>{"Find"});
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(MenuTest, DisabledRowWithChildrenOpensNoSubmenu) {
    auto items = EditItems();
    items[4]->SetIsEnabled(false);
    auto menu = OpenContextMenu(items, {40, 30});
    HoverRow(menu->RowAt(4));
    EXPECT_FALSE(menu->OpenSubmenu());
    EXPECT_FALSE(menu->RowAt(4)->IsHighlighted());
}

TEST_F(MenuTest, KeyboardMovesOverChoosableRowsAndChoosesWithEnter) {
    auto box = AddToRoot(std::make_shared<TextBox>());
    box->SetBounds(Gfx::Rect::FromXYWH(10, 250, 200, 28));
    Frame();
    scene->SetFocus(box);
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    EXPECT_EQ(scene->Focused(), menu);
    EXPECT_EQ(menu->HighlightedIndex(), -1);

    // The steps form one walk, each starting where the last ended: from no highlight Down reaches
    // 0, from 1 it passes 2 and 3 to land on 4, and then it wraps to 0. The last Up leaves Copy
    // highlighted, which the Enter below chooses.
    struct Step {
        Vantrel::Key Pressed;
        int32_t Expected;
    };
    // Separator (2) and disabled Paste (3) are skipped; the ends wrap.
    const Step steps[] = {{Key::Down, 0}, {Key::Down, 1}, {Key::Down, 4}, {Key::Down, 0},
                          {Key::Up, 4},   {Key::Home, 0}, {Key::End, 4},  {Key::Up, 1}};
    for (const auto& step : steps) {
        Press(step.Pressed);
        EXPECT_EQ(menu->HighlightedIndex(), step.Expected) << static_cast<int>(step.Pressed);
    }
    EXPECT_TRUE(menu->RowAt(1)->IsHighlighted());
    EXPECT_FALSE(menu->RowAt(0)->IsHighlighted());

    Press(Key::Enter);
    EXPECT_EQ(chosen, std::vector<std::string>{"Copy"});
    EXPECT_TRUE(scene->Popups().empty());
    // The text box had the keyboard before the menu opened and gets it back.
    EXPECT_EQ(scene->Focused(), box);
}

TEST_F(MenuTest, KeyboardOpensAndClosesSubmenusWithRightLeftAndEscape) {
    auto button = AddToRoot(std::make_shared<Button>("Other"));
    button->SetBounds(Gfx::Rect::FromXYWH(300, 250, 80, 28));
    auto menu = OpenContextMenu(EditItems(), {40, 30});
    ASSERT_TRUE(menu);
    Press(Key::End);
    Press(Key::Right);
    auto submenu = menu->OpenSubmenu();
    ASSERT_TRUE(submenu);
    EXPECT_EQ(scene->Focused(), submenu);
    // A submenu opened by key starts on its first row, whereas a context menu opens with nothing
    // highlighted.
    EXPECT_EQ(submenu->HighlightedIndex(), 0);
    Frame();

    Press(Key::Left);
    EXPECT_FALSE(menu->OpenSubmenu());
    EXPECT_EQ(scene->Focused(), menu);
    EXPECT_EQ(scene->Popups().size(), 1u);

    // Enter on a row with children opens its submenu too; Escape closes one level at a time.
    Press(Key::Enter);
    ASSERT_TRUE(menu->OpenSubmenu());
    Press(Key::Escape);
    EXPECT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(scene->Focused(), menu);
    // Left on the top menu is not its business; Escape closes it.
    Press(Key::Left);
    EXPECT_EQ(scene->Popups().size(), 1u);
    Press(Key::Escape);
    EXPECT_TRUE(scene->Popups().empty());
    // The button was never focused, so there is no earlier owner to return the keyboard to.
    EXPECT_FALSE(scene->Focused());
    EXPECT_TRUE(chosen.empty());

    // A submenu opened by the pointer leaves the keyboard with its menu; moving on closes it.
    menu = OpenContextMenu(EditItems(), {40, 30});
    HoverRow(menu->RowAt(4));
    ASSERT_TRUE(menu->OpenSubmenu());
    // Hovering moves the keyboard's highlight too, so Down goes on from row 4 and wraps to 0.
    EXPECT_EQ(menu->HighlightedIndex(), 4);
    EXPECT_EQ(scene->Focused(), menu);
    Press(Key::Down);
    EXPECT_FALSE(menu->OpenSubmenu());
    EXPECT_EQ(menu->HighlightedIndex(), 0);
}

TEST_F(MenuTest, AMenuOfNothingChoosableIgnoresTheKeyboard) {
    auto off = Item("Off");
    off->SetIsEnabled(false);
    auto menu = OpenContextMenu({off, MenuItem::MakeSeparator()}, {40, 30});
    ASSERT_TRUE(menu);
    // With no row to land on, the search for the next choosable row must end without a highlight,
    // and Enter and Right then have nothing to act on. Escape is left out because it would close
    // the menu.
    for (auto key : {Key::Down, Key::Up, Key::Home, Key::End, Key::Enter, Key::Right})
        Press(key);
    EXPECT_EQ(menu->HighlightedIndex(), -1);
    EXPECT_EQ(scene->Popups().size(), 1u);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuTest, ContextMenuOpensOnASecondaryClickAtThePointer) {
    auto target = AddToRoot(std::make_shared<Panel>());
    target->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 200));
    target->SetContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(EditItems()));
    Frame();
    // The third argument picks the secondary button. The menu fits at (50, 60), so it opens
    // exactly there, without being pushed in from an edge.
    Click(50, 60, 1);
    Frame();
    auto menu = TopMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Placement(), MenuPlacement::AtPoint);
    EXPECT_EQ(menu->Bounds().Left, 50);
    EXPECT_EQ(menu->Bounds().Top, 60);
    // An outside press closes it and reaches nothing else.
    Click(300, 280);
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(MenuTest, DropDownButtonOpensItsItemsBelowItselfAndShowsItOpen) {
    auto dropDown = AddToRoot(std::make_shared<DropDownButton>("Sort"));
    dropDown->SetBounds(Gfx::Rect::FromXYWH(20, 20, 120, 32));
    dropDown->SetFontSize(14);
    dropDown->SetItems(
        vt::ReadOnlyList<std::shared_ptr<MenuItem>>({Item("By date", &chosen), Item("By name", &chosen)}));
    Frame();
    Click(40, 30);
    Frame();
    auto menu = TopMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(dropDown->IsOpen());
    EXPECT_EQ(menu->Anchor(), dropDown);
    // The menu takes the button's font size of 14, not the 12.5 of a context menu. The button ends
    // at 20 + 32 = 52, and the menu hangs 2 below it.
    EXPECT_EQ(menu->FontSize(), 14);
    EXPECT_EQ(menu->Bounds().Left, 20);
    EXPECT_EQ(menu->Bounds().Top, 54);
    ClickRow(menu->RowAt(1));
    EXPECT_EQ(chosen, std::vector<std::string>{"By name"});
    EXPECT_FALSE(dropDown->IsOpen());
}

TEST_F(MenuTest, RowTakesTheItemsTooltip) {
    auto tipped = Item("Tipped");
    tipped->SetTooltip("Explains the row");
    auto blank = Item("Blank");
    // An empty tooltip counts as none, so the row ends up with no value instead of an empty text.
    blank->SetTooltip("");
    MenuPopup popup({tipped, blank}, MenuPlacement::AtPoint, nullptr, {}, 13);
    EXPECT_EQ(popup.RowAt(0)->Tooltip(), std::optional<std::string>("Explains the row"));
    EXPECT_FALSE(popup.RowAt(1)->Tooltip().has_value());
}

TEST_F(MenuTest, NestedItemsOpenSubmenusOnlyToABoundedDepth) {
    // An item that contains itself: hovering down the chain must stop, not open menus for ever.
    auto loop = Item("Loop");
    // The item now owns itself through a shared pointer; unless the list is cleared at the end,
    // its reference count would not reach zero and it would leak.
    loop->Items().push_back(loop);
    auto menu = OpenContextMenu({loop}, {10, 10});
    // 80 rounds go past the limit on purpose. The walk ends earlier once OpenSubmenu() returns
    // null; the top menu plus 64 nested ones give the 65 allowed below.
    for (int i = 0; i < 80 && menu; ++i) {
        auto row = menu->RowAt(0);
        menu->OnRowHovered(*row);
        menu = menu->OpenSubmenu();
    }
    EXPECT_LE(scene->Popups().size(), 65u);
    scene->CloseAllPopups();
    loop->Items().clear();
}

// --- the menu bar ------------------------------------------------------------------------------------------

class MenuBarTest : public MenuTest {
protected:
    // By default the bar spans 4 to 396. File and Edit have children and open menus, while Help
    // has none and works as a plain button. The closing frame lays out the titles, so callers can
    // read their bounds at once.
    std::shared_ptr<MenuBar> MakeBar(float width = 392) {
        auto bar = AddToRoot(std::make_shared<MenuBar>());
        bar->SetBounds(Gfx::Rect::FromXYWH(4, 4, width, 32));
        auto file = Item("File");
        file->Items() = {Item("Open", &chosen), Item("Save", &chosen)};
        auto edit = Item("Edit");
        edit->Items() = EditItems();
        bar->Items() = {file, edit, Item("Help", &chosen)};
        Frame();
        return bar;
    }
    // Relies on the bar holding its titles as its first children, in item order. The index must be
    // that of an existing title; a child of another type gives null.
    std::shared_ptr<MenuBar::MenuBarItem> Title(const MenuBar& bar, int32_t index) {
        return std::dynamic_pointer_cast<MenuBar::MenuBarItem>(bar.Children()[static_cast<size_t>(index)]);
    }
};

TEST_F(MenuBarTest, TitlesOpenTheirMenusAndHoverSwitchesOnlyWhileOneIsOpen) {
    auto bar = MakeBar();
    std::vector<int32_t> opening;
    bar->MenuOpening.Add([&](int32_t index) { opening.push_back(index); });
    auto file = Title(*bar, 0);
    auto edit = Title(*bar, 1);
    EXPECT_EQ(file->Bounds().Left, 10);

    // Moving along the bar with no menu open opens nothing.
    scene->PointerMove({edit->Bounds().CenterX(), 20});
    EXPECT_TRUE(scene->Popups().empty());

    Click(file->Bounds().CenterX(), 20);
    Frame();
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(bar->OpenIndex(), 0);
    EXPECT_EQ(bar->OpenPopup()->Bounds().Left, file->Bounds().Left);
    EXPECT_EQ(bar->OpenPopup()->Bounds().Top, file->Bounds().Bottom + 2);

    scene->PointerMove({edit->Bounds().CenterX(), 20});
    Frame();
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(bar->OpenIndex(), 1);
    EXPECT_EQ(bar->OpenPopup()->Items().size(), 5u);
    // The first move along the bar left no entry, so opening lists just the click on 0 and the
    // hover to 1.
    EXPECT_EQ(opening, (std::vector<int32_t>{0, 1}));

    // A title without children is clicked like a button once the menu is gone.
    Press(Key::Escape);
    EXPECT_EQ(bar->OpenIndex(), -1);
    Click(Title(*bar, 2)->Bounds().CenterX(), 20);
    EXPECT_EQ(chosen, std::vector<std::string>{"Help"});
}

TEST_F(MenuBarTest, NarrowBarHidesTitlesFromTheEnd) {
    const auto font = ThemeData::Default()->Typography.Font(12.5f);
    const float file = GlyphFallback::Measure("File", font) + 24;
    const float edit = GlyphFallback::Measure("Edit", font) + 24;
    // Room for File and Edit, not for Help.
    auto bar = MakeBar(6 + file + 2 + edit + 6 + 1);
    // Hidden titles stay children of the bar with empty bounds, so index 2 still finds Help. The
    // bar's width is 6 + File + 2 + Edit + 6 plus 1 to spare, which Help would overrun.
    EXPECT_FALSE(Title(*bar, 0)->Bounds().IsEmpty());
    EXPECT_FALSE(Title(*bar, 1)->Bounds().IsEmpty());
    EXPECT_TRUE(Title(*bar, 2)->Bounds().IsEmpty());
}

TEST_F(MenuBarTest, TrailingContentDocksAtTheRightAndNarrowsTheTitles) {
    auto bar = MakeBar();
    auto trailing = std::make_shared<Panel>();
    // The width of 300 is kept, but the height of 10 becomes 22, centred on the bar's middle at y
    // 20. Docked 8 from the right edge, the panel runs from 88 to 388, which leaves room for File
    // but not for Help.
    trailing->SetBounds(Gfx::Rect::FromXYWH(0, 0, 300, 10));
    bar->SetTrailingContent(trailing);
    Frame();
    EXPECT_EQ(trailing->Bounds(), Gfx::Rect::FromLTRB(396 - 8 - 300, 20 - 11, 396 - 8, 20 + 11));
    EXPECT_FALSE(Title(*bar, 0)->Bounds().IsEmpty());
    EXPECT_TRUE(Title(*bar, 2)->Bounds().IsEmpty());
}

// --- drawing -----------------------------------------------------------------------------------------------

TEST_F(MenuTest, OpenMenuMatchesGoldenAt1x) {
    // Wide enough for the submenu to open at the right of its row.
    surface = Gfx::Surface::MakeRaster(480, 260);
    // Surface and root get the same size, so that layout and picture agree. At the minimum width
    // the menu's rows end at 236, and the submenu runs from 234 to 458, inside the limit of 476.
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 480, 260));
    auto check = Item("Show grid");
    check->SetIsCheckable(true);
    check->SetIsChecked(true);
    auto unchecked = Item("Snap to grid");
    unchecked->SetIsCheckable(true);
    auto copy = Item("Copy");
    copy->SetGlyph(IconGlyph::Copy);
    copy->SetShortcutText("Ctrl+C");
    auto tinted = Item("Delete");
    tinted->SetGlyph(IconGlyph::Trash);
    tinted->SetGlyphColor(scene->Theme().Colors.StatusFail);
    tinted->SetTextColor(scene->Theme().Colors.StatusFail);
    auto off = Item("Paste");
    off->SetIsEnabled(false);
    off->SetShortcutText("Ctrl+V");
    auto more = Item("Arrange");
    more->Items() = {Item("Bring to front"), Item("Send to back")};
    auto menu =
        OpenContextMenu({check, unchecked, MenuItem::MakeSeparator(), copy, tinted, off, more}, {16, 16});
    ASSERT_TRUE(menu);
    // Row 6 is Arrange, counting the separator; hovering it brings the submenu and a highlighted
    // row into the picture.
    HoverRow(menu->RowAt(6));
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/menu-open"));
}

} // namespace

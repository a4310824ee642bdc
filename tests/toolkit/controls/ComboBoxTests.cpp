/*
 * Opens, navigates, commits and cancels a ComboBox through simulated clicks and keys, then checks
 * its selection, events, popup geometry and pixels. The handlers that AddBox attaches write to one
 * shared `log`, so a test can compare the order of events as well as their number. A click on the
 * box opens the dropdown, keys or hover move a highlight, and Enter, Tab or a click on a row turns
 * it into the selection. The popup takes its layout from a frame, so tests run Frame or Settle
 * after opening, before they read bounds or click rows.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/ComboBoxDropdown.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class ComboBoxTest : public Vantrel::Testing::OverlayScene {
protected:
    // Half-pixel edges put the 1.5 px border over whole pixels, so border pixels carry its exact colour.
    std::shared_ptr<ComboBox> AddBox(std::vector<std::string> items,
                                     Gfx::Rect bounds = {20.5f, 20.5f, 220.5f, 48.5f}) {
        auto box = std::make_shared<ComboBox>();
        box->Items() = std::move(items);
        box->SetBounds(bounds);
        AddToRoot(box);
        // The index becomes part of the entry, so picking the second row logs "selection 1"; the
        // other three events log a bare word.
        box->SelectionChanged.Add(
            [this](const int32_t& index) { log.push_back("selection " + std::to_string(index)); });
        box->DropDownClosed.Add([this] { log.push_back("closed"); });
        box->AddRequested.Add([this] { log.push_back("add"); });
        box->RefreshRequested.Add([this] { log.push_back("refresh"); });
        Frame();
        return box;
    }
    void ClickBox(const ComboBox& box) { Click(box.Bounds().CenterX(), box.Bounds().CenterY()); }
    // A press and its release, so that later frames do not repeat the key.
    void Key(Vantrel::Key key) {
        // Inside the class this method's name hides the key type, hence the qualified parameter.
        // `Key::Down` in the tests still finds the type, because name lookup before `::` ignores
        // functions.
        scene->KeyDown({key, KeyModifiers::None});
        scene->KeyUp(key);
    }
    // Goes through Dropdown() without a check, so open the box and run a frame before calling this
    // or ClickRow.
    Gfx::Rect RowRect(const ComboBox& box, int32_t index) { return box.Dropdown()->List()->RowRect(index); }
    void ClickRow(const ComboBox& box, int32_t index) {
        const auto r = RowRect(box, index);
        Click(r.CenterX(), r.CenterY());
    }

    std::vector<std::string> log;
};

TEST_F(ComboBoxTest, SelectedIndexIsClampedAndRaisesOnlyOnChange) {
    auto box = AddBox({"A", "B", "C"});
    struct Case {
        int32_t Set;
        int32_t Expected;
        bool Raised;
    };
    // The order matters, as each case starts from the index the one before it left. With three
    // items, 10 clamps to 2, so setting 2 next raises nothing; -5 clamps to -1, which means no
    // selection, so -1 raises nothing either.
    const Case cases[] = {{10, 2, true}, {2, 2, false}, {-5, -1, true}, {-1, -1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        log.clear();
        box->SetSelectedIndex(c.Set);
        EXPECT_EQ(box->SelectedIndex(), c.Expected) << "set " << c.Set;
        EXPECT_EQ(log.size(), c.Raised ? 1u : 0u) << "set " << c.Set;
    }
    EXPECT_EQ(box->SelectedItem(), "B");
    // An index left outside a shrunk list shows the placeholder and yields no item.
    box->Items().clear();
    EXPECT_EQ(box->SelectedItem(), std::nullopt);
    EXPECT_EQ(box->DisplayedText(), "Select...");
}

TEST_F(ComboBoxTest, PointerPickRaisesSelectionThenClosed) {
    auto box = AddBox({"Alpha", "Bravo", "Charlie"});
    ClickBox(*box);
    ASSERT_TRUE(box->IsOpen());
    Frame();
    const auto popup = box->Dropdown()->Bounds();
    // The popup hangs 4 px below the box and takes its left and right edges. Its height is three
    // rows of 28 plus 8 in all for padding, which makes 92.
    EXPECT_FLOAT_EQ(popup.Top, box->Bounds().Bottom + 4);
    EXPECT_FLOAT_EQ(popup.Left, box->Bounds().Left);
    EXPECT_FLOAT_EQ(popup.Right, box->Bounds().Right);
    EXPECT_FLOAT_EQ(popup.Height(), 3 * 28 + 8);

    ClickRow(*box, 1);
    EXPECT_FALSE(box->IsOpen());
    // The selection is raised before the close, so a handler for the close can already read the
    // new choice.
    EXPECT_EQ(log, (std::vector<std::string>{"selection 1", "closed"}));
    EXPECT_EQ(box->DisplayedText(), "Bravo");
    EXPECT_EQ(scene->Focused(), box) << "the keyboard carries on from the box";

    // Picking the row that is already selected closes without a selection event.
    log.clear();
    ClickBox(*box);
    Frame();
    ClickRow(*box, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
}

TEST_F(ComboBoxTest, KeysMoveTheHighlightAndEnterCommits) {
    auto box = AddBox({"A", "B", "C", "D", "E"});
    struct Case {
        const char* Name;
        int32_t Selected;
        std::vector<Vantrel::Key> Keys;
        int32_t Highlight;
    };
    // The highlight starts at the selected row, or at none for -1. In the last case it goes to 4,
    // 3, 0 and then 1. Moves past either end stay where they are and do not wrap.
    const Case cases[] = {
        {"down from nothing starts at the first", -1, {Key::Down}, 0},
        {"up from nothing starts at the last", -1, {Key::Up}, 4},
        {"down from the selection", 2, {Key::Down}, 3},
        {"up from the selection", 2, {Key::Up}, 1},
        {"down stops at the end", -1, {Key::End, Key::Down, Key::Down}, 4},
        {"up stops at the start", 3, {Key::Home, Key::Up}, 0},
        {"home and end", -1, {Key::End, Key::Up, Key::Home, Key::Down}, 1},
    };
    for (const auto& c : cases) {
        // Enter at the end of each case commits a new selection, so the starting point has to be
        // set again here.
        box->SetSelectedIndex(c.Selected);
        ClickBox(*box);
        ASSERT_TRUE(box->IsOpen()) << c.Name;
        Frame();
        for (auto key : c.Keys)
            Key(key);
        // Read before Enter, which closes the dropdown; afterwards the same number is expected as
        // the selection.
        EXPECT_EQ(box->Dropdown()->HighlightIndex(), c.Highlight) << c.Name;
        Key(Key::Enter);
        EXPECT_FALSE(box->IsOpen()) << c.Name;
        EXPECT_EQ(box->SelectedIndex(), c.Highlight) << c.Name;
    }
}

TEST_F(ComboBoxTest, EscapeCancelsAndKeepsTheSelection) {
    auto box = AddBox({"A", "B", "C"});
    box->SetSelectedIndex(0);
    // Drops the entry that SetSelectedIndex(0) has just logged, so that only the events of the
    // cancelled visit are compared.
    log.clear();
    ClickBox(*box);
    Frame();
    // Two steps take the highlight from 0 to 2. Escape discards it, so the log holds no selection
    // event.
    Key(Key::Down);
    Key(Key::Down);
    Key(Key::Escape);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->SelectedIndex(), 0);
    EXPECT_EQ(box->DisplayedText(), "A");
    EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(scene->Focused(), box);

    // An outside press cancels the same way; the press does not reach what lies under it.
    ClickBox(*box);
    Frame();
    Key(Key::Down);
    // The popup spans y 52.5 to 144.5 and ends at x 220.5, so this point is well outside both it
    // and the box.
    Click(380, 280);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->SelectedIndex(), 0);
}

TEST_F(ComboBoxTest, TabCommitsTheHighlightAndEnterWithoutOneOnlyCloses) {
    auto box = AddBox({"A", "B", "C"});
    ClickBox(*box);
    Frame();
    // With nothing selected and no key or hover before it, there is no highlight for Enter to
    // commit, and the index stays at -1.
    Key(Key::Enter);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->SelectedIndex(), -1);

    ClickBox(*box);
    Frame();
    // From no highlight the first Down goes to row 0 and the second to row 1, which Tab then
    // commits.
    Key(Key::Down);
    Key(Key::Down);
    Key(Key::Tab);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->SelectedIndex(), 1);
}

TEST_F(ComboBoxTest, HoverAndKeyboardShareOneHighlight) {
    auto box = AddBox({"A", "B", "C"});
    ClickBox(*box);
    Frame();
    const auto r = RowRect(*box, 2);
    scene->PointerMove({r.CenterX(), r.CenterY()});
    EXPECT_EQ(box->Dropdown()->HighlightIndex(), 2);
    // Up continues from the row the pointer highlighted, 2 to 1. Had the keys kept a position of
    // their own, it would have started from the last row again.
    Key(Key::Up);
    EXPECT_EQ(box->Dropdown()->HighlightIndex(), 1);
}

TEST_F(ComboBoxTest, EmptyListsAndTheRibbon) {
    // No items and no ribbon: nothing opens.
    auto plain = AddBox({});
    ClickBox(*plain);
    EXPECT_FALSE(plain->IsOpen());
    EXPECT_TRUE(scene->Popups().empty());
    // Each part uses the same default bounds, so the previous box has to leave the root before the
    // next one is added.
    root->Children().Clear();

    // A ribbon opens alone: 34 px, no list.
    auto ribbon = AddBox({});
    ribbon->SetShowRefresh(true);
    ClickBox(*ribbon);
    ASSERT_TRUE(ribbon->IsOpen());
    Frame();
    EXPECT_FLOAT_EQ(ribbon->Dropdown()->Bounds().Height(), 34);
    EXPECT_FLOAT_EQ(ribbon->Dropdown()->ListHeight(), 0);
    EXPECT_EQ(ribbon->Dropdown()->List()->RealisedCount(), 0);
    Key(Key::Escape);
    root->Children().Clear();

    // An empty text gives the list one muted line and lets it open on its own.
    auto empty = AddBox({});
    empty->SetEmptyText("No carriers");
    ClickBox(*empty);
    ASSERT_TRUE(empty->IsOpen());
    Frame();
    // One line of 28 plus the padding of 8, the same as a list with one item. The line is not a
    // row, though: none is realised and the highlight cannot land on it.
    EXPECT_FLOAT_EQ(empty->Dropdown()->Bounds().Height(), 28 + 8);
    EXPECT_EQ(empty->Dropdown()->List()->RealisedCount(), 0);
    // Keys have nothing to move over and Enter just closes.
    Key(Key::Down);
    EXPECT_EQ(empty->Dropdown()->HighlightIndex(), -1);
    Key(Key::Enter);
    EXPECT_FALSE(empty->IsOpen());
    EXPECT_EQ(empty->SelectedIndex(), -1);
}

TEST_F(ComboBoxTest, AddClosesFirstAndRefreshKeepsItOpenWithNewRows) {
    auto box = AddBox({"A"});
    box->SetShowAdd(true);
    box->SetShowRefresh(true);
    // Runs in addition to the handler from AddBox. It captures `box` by reference because a copied
    // shared_ptr, stored in the box's own event, would keep the box alive.
    box->RefreshRequested.Add([&box] { box->Items().push_back("B"); });
    ClickBox(*box);
    Settle();
    auto popup = box->Dropdown();
    // The ribbon's 34, one row of 28 and 8 of padding make 70. After the refresh adds "B", the
    // next frame brings it to 98.
    EXPECT_FLOAT_EQ(popup->Bounds().Height(), 34 + 28 + 8);

    const auto refresh = popup->RefreshButton()->Bounds();
    Click(refresh.CenterX(), refresh.CenterY());
    EXPECT_TRUE(box->IsOpen());
    Frame();
    EXPECT_FLOAT_EQ(popup->Bounds().Height(), 34 + 2 * 28 + 8);
    EXPECT_EQ(popup->List()->RealisedCount(), 2);

    // Removes the "refresh" entry, leaving just what the add button causes.
    log.clear();
    const auto add = popup->AddButton()->Bounds();
    Click(add.CenterX(), add.CenterY());
    EXPECT_FALSE(box->IsOpen());
    // The dropdown is already closed when AddRequested is raised, so its handler can open
    // something else without the list in the way.
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "add"}));
}

TEST_F(ComboBoxTest, OpensAboveTheBoxNearTheBottom) {
    // The box covers y 240 to 268 of the 300 px scene. Four rows need 4 * 28 + 8 = 120 px and only
    // 32 remain below, so the popup goes above, from 116 to 236.
    auto box = AddBox({"A", "B", "C", "D"}, Gfx::Rect::FromXYWH(20, Height - 60, 200, 28));
    ClickBox(*box);
    Frame();
    const auto popup = box->Dropdown()->Bounds();
    EXPECT_FLOAT_EQ(popup.Bottom, box->Bounds().Top - 4);
    EXPECT_FLOAT_EQ(popup.Height(), 4 * 28 + 8);
}

TEST_F(ComboBoxTest, TheListIsAsWideAsItsWidestItemAndStaysInTheWindow) {
    const std::vector<std::string> payees = {"Harbourline Drayage Ltd", "Northgate Container Haulage", "Dock 4"};
    // Has to be the same size as the SetFontSize call below, or the measured widths would not be
    // those of the drawn rows.
    const auto font = ThemeData::Default()->Typography.Font(13);
    float widest = 0;
    for (const auto& payee : payees)
        widest = std::max(widest, GlyphFallback::Measure(payee, font));
    struct Case {
        const char* Name;
        Gfx::Rect Box;
    };
    // The narrow cell forces the list to grow past its box. At the right edge it must also shift
    // left to stay in the window, and in the last case the box's own width is the larger one and
    // wins.
    for (const auto& c : {Case{"a narrow cell", Gfx::Rect::FromXYWH(20, 20, 70, 28)},
                          Case{"a cell at the right edge", Gfx::Rect::FromXYWH(Width - 80, 20, 70, 28)},
                          Case{"a box wider than its items", Gfx::Rect::FromXYWH(20, 20, 360, 28)}}) {
        auto box = AddBox(payees, c.Box);
        box->SetFontSize(13);
        ClickBox(*box);
        Frame();
        ASSERT_TRUE(box->Dropdown()) << c.Name;
        const auto popup = box->Dropdown()->Bounds();
        // The text needs 10 px of padding on each side, hence 2 * 10 on top of the widest item.
        EXPECT_GE(popup.Width(), std::max(c.Box.Width(), widest + 2 * 10)) << c.Name;
        EXPECT_GE(popup.Left, 0) << c.Name;
        EXPECT_LE(popup.Right, Width) << c.Name;
        // Every row takes the list's width, so its whole text shows.
        EXPECT_GE(RowRect(*box, 1).Width(), widest + 2 * 10) << c.Name;
        // The popup is closed and the box removed before the next case, whose box overlaps this
        // one.
        Key(Key::Escape);
        Frame();
        root->Children().Remove(box);
    }
}

TEST_F(ComboBoxTest, LongListsScrollUnderTheCap) {
    std::vector<std::string> items;
    for (int i = 0; i < 50; ++i)
        items.push_back("Item " + std::to_string(i));
    auto box = AddBox(items);
    box->SetMaxDropdownHeight(200);
    ClickBox(*box);
    Frame();
    auto popup = box->Dropdown();
    EXPECT_FLOAT_EQ(popup->Bounds().Height(), 200);
    // The content is 50 * 28 + 8 = 1408 px high and 200 of it shows, so the list scrolls by at
    // most 1208.
    EXPECT_FLOAT_EQ(popup->Scroller()->MaxOffset(), 50 * 28 + 8 - 200);
}

TEST_F(ComboBoxTest, TenThousandItemsRealiseOnlyTheVisibleRows) {
    std::vector<std::string> items;
    for (int i = 0; i < 10000; ++i)
        items.push_back("Container " + std::to_string(i));
    // The box ends at y 38 and the popup starts at 42, so its 240 px end at 282 and fit below the
    // box in the 300 px scene.
    auto box = AddBox(items, Gfx::Rect::FromXYWH(20, 10, 200, 28));
    ClickBox(*box);
    Frame();
    auto popup = box->Dropdown();
    auto list = popup->List();
    // 240 px of list at 28 px a row: never more than the rows that touch the window.
    const int32_t most = 240 / 28 + 2;
    EXPECT_LE(list->RealisedCount(), most);
    EXPECT_EQ(list->FirstRealised(), 0);

    Key(Key::End);
    Frame();
    EXPECT_LE(list->RealisedCount(), most);
    // The realised rows are one consecutive run, so its first index plus its count reaches 10000
    // exactly when the last row, 9999, is among them.
    EXPECT_EQ(list->FirstRealised() + list->RealisedCount(), 10000);
    EXPECT_FLOAT_EQ(popup->Scroller()->ScrollOffset(), popup->Scroller()->MaxOffset());

    for (int i = 0; i < 3; ++i)
        popup->MoveHighlightByPage(-1);
    Frame();
    // A page is the number of whole rows inside the padding: 232 / 28 gives 8. Three pages up from
    // 9999 end at 9975.
    const int32_t page = (240 - 8) / 28;
    EXPECT_EQ(popup->HighlightIndex(), 9999 - 3 * page);
    EXPECT_LE(list->RealisedCount(), most);

    // A wheel step moves the window and the hit test finds the row drawn under the pointer.
    scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None);
    Frame();
    EXPECT_LE(list->RealisedCount(), most);
    // The first realised row may be partly scrolled out, which could put its centre outside the
    // list; the third is far enough in to be clicked.
    const int32_t target = list->FirstRealised() + 2;
    ClickRow(*box, target);
    EXPECT_EQ(box->SelectedIndex(), target);
    EXPECT_EQ(box->DisplayedText(), "Container " + std::to_string(target));
}

TEST_F(ComboBoxTest, BorderFollowsStateOverError) {
    auto box = AddBox({"A"});
    const auto& colors = ThemeData::Default()->Colors;
    // Runs a frame first, so the pixel shows the state just set. Row 20 is the top border, and the
    // middle of the box keeps the sample away from the corners.
    auto border = [&] {
        Frame();
        return surface->PixelAt(static_cast<int>(box->Bounds().CenterX()), 20);
    };
    EXPECT_EQ(border(), colors.BorderStrong);
    // The error stays set until the end of the test, so the accent of the open box and then the
    // disabled colour are each shown to win over it.
    box->SetIsError(true);
    EXPECT_EQ(border(), colors.StatusFail);
    ClickBox(*box);
    Settle();
    EXPECT_EQ(border(), colors.Accent);
    Key(Key::Escape);
    box->SetIsEnabled(false);
    EXPECT_EQ(border(), colors.BorderDisabled);
}

TEST_F(ComboBoxTest, AutoSizeTakesTheStandardHeight) {
    auto box = AddBox({"A"}, {10, 20, 210, 80});
    box->SetAutoSize(true);
    Frame();
    // Just the height changes, from 60 to 28; the position and the width of 200 stay as they were
    // set.
    EXPECT_EQ(box->Bounds(), (Gfx::Rect{10, 20, 210, 48}));
}

TEST_F(ComboBoxTest, ClosedStatesMatchGoldenAt1x) {
    // Nothing is selected here, so this box shows its placeholder. With the three below, a single
    // image holds the placeholder, selected, error and disabled looks.
    AddBox({"Rotterdam", "Hamburg"});
    auto selected = AddBox({"Rotterdam", "Hamburg"}, Gfx::Rect::FromXYWH(20, 60, 200, 28));
    selected->SetSelectedIndex(1);
    auto error = AddBox({"Rotterdam"}, Gfx::Rect::FromXYWH(20, 100, 200, 28));
    error->SetIsError(true);
    auto disabled = AddBox({"Rotterdam"}, Gfx::Rect::FromXYWH(20, 140, 200, 28));
    disabled->SetSelectedIndex(0);
    disabled->SetIsEnabled(false);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/combo-closed"));
}

TEST_F(ComboBoxTest, TextsWiderThanTheBoxAreCutWithAnEllipsis) {
    // As narrow as the app bar's environment picker may be: placeholder and value end in "…", never
    // mid-glyph under the chevron.
    auto empty = AddBox({}, {20.5f, 20.5f, 116.5f, 48.5f});
    empty->SetPlaceholder("Environment");
    auto chosen = AddBox({"production-eu-west"}, {20.5f, 60.5f, 116.5f, 88.5f});
    chosen->SetSelectedIndex(0);
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/combo-elided"));
    // Cut, each shows its whole text on hover; given the room, the tooltip goes.
    EXPECT_EQ(empty->Tooltip(), std::optional<std::string>("Environment"));
    EXPECT_EQ(chosen->Tooltip(), std::optional<std::string>("production-eu-west"));
    // Grows the box from 96 to 300 px, enough for the whole text; the tooltip is checked after the
    // next frame.
    chosen->SetBounds({20.5f, 60.5f, 320.5f, 88.5f});
    Frame();
    EXPECT_FALSE(chosen->Tooltip().has_value());
}

TEST_F(ComboBoxTest, OpenDropdownMatchesGoldenAt1x) {
    std::vector<std::string> items;
    for (const char* port : {"Antwerp", "Bremerhaven", "Felixstowe", "Hamburg", "Le Havre", "Rotterdam",
                             "Valencia", "Zeebrugge", "Gdansk", "Genoa"})
        items.push_back(port);
    auto box = AddBox(items, Gfx::Rect::FromXYWH(20, 16, 220, 28));
    box->SetSelectedIndex(3);
    // Short enough to open downwards in the 300 px scene, and to scroll.
    box->SetMaxDropdownHeight(180);
    box->SetShowAdd(true);
    box->SetShowRefresh(true);
    ClickBox(*box);
    Settle();
    // Moves the highlight from the selected row 3 to row 4, so the image shows the two markings on
    // separate rows.
    Key(Key::Down);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/combo-open"));
}

} // namespace

namespace {

// The darkest ink in the box's text lane: the text's own colour at its strongest coverage.
Gfx::Color DarkestInk(Gfx::Surface& surface, const Gfx::Rect& lane) {
    Gfx::Color darkest = Gfx::Colors::White;
    // One more than the sum for white, 765, so the first pixel read always replaces the starting
    // value. A lane without pixels returns white.
    int best = 255 * 3 + 1;
    // Casting to int drops the fraction and the far edges are excluded: a lane from 24.5 to 44.5
    // reads rows 24 to 43.
    for (int y = static_cast<int>(lane.Top); y < static_cast<int>(lane.Bottom); ++y)
        for (int x = static_cast<int>(lane.Left); x < static_cast<int>(lane.Right); ++x) {
            const Gfx::Color c = surface.PixelAt(x, y);
            const int sum = c.Red() + c.Green() + c.Blue();
            if (sum < best) {
                best = sum;
                darkest = c;
            }
        }
    return darkest;
}

TEST_F(ComboBoxTest, AMutedBoxDrawsItsChoiceInTheMutedColour) {
    // DarkestInk finds the text only where it is darker than its background, so this test needs
    // the light theme.
    scene->SetTheme(ThemeData::Light());
    auto box = AddBox({"Writer"});
    box->SetSelectedIndex(0);
    Frame();
    // Inset from the box so that neither the border nor the chevron on the right is taken for the
    // text's ink.
    const Gfx::Rect lane{box->Bounds().Left + 8, box->Bounds().Top + 4, box->Bounds().Left + 80, box->Bounds().Bottom - 4};
    const Gfx::Color normal = DarkestInk(*surface, lane);
    box->SetIsMuted(true);
    Frame();
    const Gfx::Color muted = DarkestInk(*surface, lane);
    const auto& colors = scene->Theme().Colors;
    EXPECT_LT(normal.Red() + normal.Green() + normal.Blue(), muted.Red() + muted.Green() + muted.Blue());
    // The tolerance is wide because thin antialiased strokes may not reach full coverage, which
    // leaves even the darkest pixel a little lighter than the theme's colour.
    EXPECT_NEAR(muted.Red(), colors.TextMuted.Red(), 24);
}

} // namespace

/*
 * Drives an auto-complete box through focus, typing, keys and pointer, and checks its suggestion
 * list. Text set on a focused box is filtered into suggestions, which open a popup of rows; arrows
 * or the pointer move a highlight, and Enter or a click turns a row into the box's text. The
 * fixture records accepted and submitted texts in separate lists, so a test can tell a chosen
 * suggestion from plain typed text. The box has to be in the scene and focused before its text is
 * set, or no list opens.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/AutoCompleteBox.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class AutoCompleteBoxTest : public Vantrel::Testing::OverlayScene {
protected:
    // The handlers capture the fixture and append to its lists, and the member keeps the box for
    // the other helpers. They work on the box added last, so a further box in a test is built by
    // hand.
    std::shared_ptr<AutoCompleteBox> AddBox(std::vector<std::string> items) {
        box = std::make_shared<AutoCompleteBox>();
        box->Items() = std::move(items);
        box->SetBounds(Gfx::Rect::FromXYWH(20, 20, 220, 28));
        box->SuggestionAccepted.Add([this](const std::string& s) { accepted.push_back(s); });
        box->Submitted.Add([this](const std::string& s) { submitted.push_back(s); });
        AddToRoot(box);
        Frame();
        return box;
    }
    void Press(Key key) {
        scene->KeyDown({key, KeyModifiers::None});
        scene->KeyUp(key);
    }
    // Typing as the user does: into the focused box.
    void TypeText(const std::string& text) {
        // Focus comes before the text, because an unfocused box offers no suggestions. The frame
        // afterwards gives the popup and its rows their bounds.
        scene->SetFocus(box);
        box->SetText(text);
        Frame();
    }
    // The popup must be open and the index must be that of an existing row: neither is checked
    // here. The bounds are in scene coordinates, so they can be used for pointer positions as they
    // are.
    Gfx::Rect RowRect(int32_t index) {
        const auto& rows = box->Popup()->Children();
        return rows[static_cast<size_t>(index)]->Bounds();
    }

    std::shared_ptr<AutoCompleteBox> box;
    std::vector<std::string> accepted;
    std::vector<std::string> submitted;
};

TEST_F(AutoCompleteBoxTest, FiltersByContainedTextIgnoringCase) {
    struct Case {
        const char* Typed;
        int32_t Max;
        std::vector<std::string> Expected;
    };
    // "alpha" drops "Alpha" as the exact match and keeps "alphabet". "a" is in all five items, but
    // a maximum of 2 keeps the first two in the order of the list.
    const std::vector<std::string> items{"Alpha", "alphabet", "Beta", "Gamma ALP", "delta"};
    const Case cases[] = {
        {"alp", 8, {"Alpha", "alphabet", "Gamma ALP"}},
        // The exact match, whatever its case, is what the user already has.
        {"alpha", 8, {"alphabet"}},
        {"ALPHABET", 8, {}},
        {"ta", 8, {"Beta", "delta"}},
        {"a", 2, {"Alpha", "alphabet"}},
        {"zz", 8, {}},
        {"", 8, {}},
    };
    AddBox(items);
    for (const auto& c : cases) {
        // The limit is set before the typing, since it is the change of text that filters the
        // items.
        box->SetMaxSuggestions(c.Max);
        TypeText(c.Typed);
        EXPECT_EQ(box->Suggestions(), c.Expected) << c.Typed;
        // An empty result must leave no popup at all, not an empty one, and a fresh list starts
        // without a highlight.
        EXPECT_EQ(box->Popup() != nullptr, !c.Expected.empty()) << c.Typed;
        EXPECT_EQ(box->HighlightIndex(), -1) << c.Typed;
    }
}

// A box narrower than its suggestions opens a list as wide as the longest one, not as narrow as the
// box; near the window's right edge the list moves left to stay inside, and it is never wider than the
// window.
TEST_F(AutoCompleteBoxTest, TheListIsAsWideAsItsLongestSuggestionWithinTheWindow) {
    const std::string longest = "Inland Empire Transload, Ontario";
    AddBox({"Inland", longest});
    // Measured with the same font and size the box uses, so the expected width follows the theme
    // instead of being a fixed number.
    const float textWidth = GlyphFallback::Measure(longest, scene->Theme().Typography.Font(box->FontSize()));
    struct Case {
        const char* name;
        float left, width;
        std::string item;
    };
    for (const Case& c : {Case{"a narrow box", 20, 80, longest}, Case{"at the right edge", 320, 70, longest},
                          Case{"longer than the window", 20, 80, longest + longest + longest}}) {
        box->Items() = {"Inland", c.item};
        box->SetBounds(Gfx::Rect::FromXYWH(c.left, 20, c.width, 28));
        Frame();
        // Both items contain "inl", so the list has a short and a long row, and the long one must
        // set the width.
        TypeText("inl");
        ASSERT_NE(box->Popup(), nullptr) << c.name;
        Frame();
        const auto popup = box->Popup()->Bounds();
        EXPECT_GE(popup.Left, 0) << c.name;
        EXPECT_LE(popup.Right, Width) << c.name;
        if (c.item == longest) {
            // The list needs room for 10 to 14 of padding on each side of the text; the extra 1
            // leaves space for rounding up.
            EXPECT_GE(popup.Width(), textWidth + 2 * 10) << c.name;
            EXPECT_LE(popup.Width(), textWidth + 2 * 14 + 1) << c.name;
        } else {
            EXPECT_EQ(popup.Width(), Width - 2 * AutoCompleteBox::SuggestionPopup::Gap) << c.name;
        }
        if (c.left == 20 && c.item == longest) { EXPECT_EQ(popup.Left, 20) << c.name << ": it opens under the box"; }
        // Empty text closes the list, so the next case opens a new one for its own items and
        // bounds instead of keeping this one.
        box->SetText("");
        Frame();
    }
}

TEST_F(AutoCompleteBoxTest, PopupLiesUnderTheBoxWithOneRowPerSuggestion) {
    AddBox({"Alpha", "alphabet"});
    TypeText("al");
    ASSERT_NE(box->Popup(), nullptr);
    const auto popup = box->Popup()->Bounds();
    // The box ends at 20 + 28 = 48 and the list starts 4 below, at 52. Two rows of 28 and a
    // padding of 4 above and below make it 64 high. The second row so runs from 84 to 112, inset
    // by 4 on either side.
    EXPECT_EQ(popup, (Gfx::Rect{20, 52, 240, 52 + 2 * 28 + 8}));
    EXPECT_EQ(box->Popup()->Children().Count(), 2);
    EXPECT_EQ(RowRect(1), (Gfx::Rect{24, 52 + 4 + 28, 236, 52 + 4 + 56}));
}

TEST_F(AutoCompleteBoxTest, UpAndDownWrapAroundTheSuggestions) {
    AddBox({"a1", "a2", "a3", "a4"});
    struct Case {
        const char* Name;
        std::vector<Key> Keys;
        int32_t Highlight;
    };
    const Case cases[] = {
        {"down from none is the first", {Key::Down}, 0},
        {"up from none is the last", {Key::Up}, 3},
        {"down three times, up once", {Key::Down, Key::Down, Key::Down, Key::Up}, 1},
        {"down wraps to the first", {Key::Down, Key::Down, Key::Down, Key::Down, Key::Down}, 0},
        {"up from the first is the last", {Key::Down, Key::Up}, 3},
    };
    for (const auto& c : cases) {
        // Clearing the text and typing again opens a new list, so no case inherits the highlight
        // of the one before.
        TypeText("");
        TypeText("a");
        ASSERT_EQ(box->Suggestions().size(), 4u) << c.Name;
        const int32_t caret = box->CaretIndex();
        for (auto key : c.Keys)
            Press(key);
        // Five downs over four rows go 0, 1, 2, 3, 0. Up with no highlight goes to 3, the last
        // row, just as Up from row 0 does.
        EXPECT_EQ(box->HighlightIndex(), c.Highlight) << c.Name;
        // The arrows never move the caret while the list is open.
        EXPECT_EQ(box->CaretIndex(), caret) << c.Name;
    }
}

TEST_F(AutoCompleteBoxTest, EnterCommitsTheHighlightAndDoesNotReopen) {
    AddBox({"Rotterdam", "Rostock", "Riga"});
    TypeText("ro");
    // "Riga" does not contain "ro", so the rows are Rotterdam and Rostock, and the second Down
    // lands on Rostock.
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Enter);
    EXPECT_EQ(box->Text(), "Rostock");
    EXPECT_EQ(accepted, (std::vector<std::string>{"Rostock"}));
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(box->Popup(), nullptr);
    // The caret stands behind the seven letters with nothing selected, so further typing appends
    // to the accepted text.
    EXPECT_EQ(box->CaretIndex(), 7);
    EXPECT_EQ(box->SelectionLength(), 0);
    EXPECT_FALSE(box->IsAccepting());
    // Another frame runs so that a popup opened late by the change of text would show up in the
    // scene.
    Frame();
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(AutoCompleteBoxTest, EnterWithoutHighlightSubmitsTheTypedText) {
    AddBox({"Rotterdam", "Rostock"});
    TypeText("ro");
    // With no highlight Enter does not pick the first row: the typed text is submitted as it is,
    // and nothing counts as accepted.
    Press(Key::Enter);
    EXPECT_EQ(submitted, (std::vector<std::string>{"ro"}));
    EXPECT_TRUE(accepted.empty());
    EXPECT_EQ(box->Text(), "ro");
}

TEST_F(AutoCompleteBoxTest, EscapeCancelsAndKeepsTheTypedText) {
    AddBox({"Rotterdam", "Rostock"});
    TypeText("ro");
    // A row is highlighted first, to show that Escape drops the highlight instead of taking its
    // text.
    Press(Key::Down);
    Press(Key::Escape);
    EXPECT_EQ(box->Popup(), nullptr);
    EXPECT_EQ(box->HighlightIndex(), -1);
    EXPECT_EQ(box->Text(), "ro");
    EXPECT_TRUE(accepted.empty());
    // The box keeps the focus: only the popup took the Escape.
    EXPECT_EQ(scene->Focused(), box);
}

TEST_F(AutoCompleteBoxTest, TabMovesOnAndClosesWithoutAccepting) {
    AddBox({"Rotterdam", "Rostock"});
    // A second box gives Tab somewhere to go; without it the focus would have no other box to move
    // to.
    auto other = std::make_shared<AutoCompleteBox>();
    other->SetBounds(Gfx::Rect::FromXYWH(20, 200, 220, 28));
    AddToRoot(other);
    TypeText("ro");
    // Even with a row highlighted, losing the focus through Tab must leave the typed text alone.
    Press(Key::Down);
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused(), other);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_EQ(box->Popup(), nullptr);
    EXPECT_EQ(box->Text(), "ro");
    EXPECT_TRUE(accepted.empty());
}

TEST_F(AutoCompleteBoxTest, PointerHoverHighlightsAndClickAccepts) {
    AddBox({"Rotterdam", "Rostock", "Riga"});
    TypeText("ro");
    Settle();
    // The row is taken after Settle, so the pointer aims at where it has come to rest.
    const auto second = RowRect(1);
    scene->PointerMove({second.CenterX(), second.CenterY()});
    EXPECT_EQ(box->HighlightIndex(), 1);
    Press(Key::Up);
    EXPECT_EQ(box->HighlightIndex(), 0);
    // The keys have moved the highlight to row 0, yet the click must accept row 1, the one under
    // the pointer.
    Click(second.CenterX(), second.CenterY());
    EXPECT_EQ(box->Text(), "Rostock");
    EXPECT_EQ(accepted, (std::vector<std::string>{"Rostock"}));
    EXPECT_EQ(box->Popup(), nullptr);
}

TEST_F(AutoCompleteBoxTest, OnlyAFocusedBoxOffersSuggestions) {
    AddBox({"Rotterdam", "Rostock"});
    TypeText("ro");
    ASSERT_NE(box->Popup(), nullptr);
    // Dropping the focus closes the list at once, without a frame. The later "rot" would match
    // Rotterdam, but in an unfocused box it gives no suggestions.
    scene->SetFocus(nullptr);
    EXPECT_EQ(box->Popup(), nullptr);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_EQ(scene->Focused(), nullptr);
    box->SetText("rot");
    EXPECT_TRUE(box->Suggestions().empty());
    EXPECT_EQ(box->Popup(), nullptr);
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(AutoCompleteBoxTest, OpenSuggestionsMatchGoldenAt1x) {
    AddBox({"Rotterdam", "Rostock", "Riga", "Le Havre", "Rouen"});
    // Three of the five items contain "ro", so the picture shows a filtered list with its first
    // row highlighted.
    TypeText("ro");
    Press(Key::Down);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/autocomplete-open"));
}

} // namespace

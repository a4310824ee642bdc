/*
 * Drives a text input through keys, typed text, clipboard, pointer and frame clock, then checks
 * its text, caret, selection anchor, events and pixels. The fixture tests each get a new box,
 * scene and clipboard, and mostly set a text, focus the box, play input and compare. Press and
 * Ctrl go through the scene, so the box must have focus first, while Type and direct OnKeyDown
 * calls reach the box itself, the latter to see whether a key was handled. Strings here are UTF-8
 * but caret and anchor count UTF-16 units. Tests that read pixels render a frame first, since
 * input alone draws nothing. The golden sheet and the cut-text test build scenes of their own.
 */
#include "TestSupport/GoldenImage.h"
#include "TextBoxTestSupport.h"

#include "Toolkit/Controls/PasswordBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextElide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel;
using Vantrel::Testing::FakeClipboard;
using Vantrel::Testing::K;
using Vantrel::Testing::Step;
using Vantrel::Testing::T;

namespace {

using TextBoxFixture = Vantrel::Testing::TextInputFixture<TextBox>;

constexpr auto Shift = KeyModifiers::Shift;
constexpr auto Control = KeyModifiers::Control;

// One row of the editing table: Initial is set, Steps are played in order, and the last three
// fields are what the box must hold afterwards. Equal Caret and Anchor mean nothing is selected.
struct EditCase {
    const char* Name;
    std::string Initial;
    std::vector<Step> Steps;
    std::string Text;
    // In UTF-16 units, not bytes or visible characters: after "a😀" the caret is at 3, one for the
    // letter and two for the emoji.
    int32_t Caret;
    // The end of the selection that stays put while Shift moves the caret. Shift+Left from the end
    // of "hello" gives caret 4 and anchor 5, so the caret may be the smaller of the two.
    int32_t Anchor;
};

// UTF-16 lengths: 😀 2, 👍🏽 4, 🇩🇪 4, 👨‍👩‍👧 8, e + U+0301 2.
const std::vector<EditCase> EditCases = {
    {"backspace after an emoji removes both halves", "a😀", {K(Key::End), K(Key::Backspace)}, "a", 1, 1},
    {"delete before an emoji removes both halves", "😀b", {K(Key::Home), K(Key::Delete)}, "b", 0, 0},
    {"left steps over an emoji", "a😀b", {K(Key::End), K(Key::Left), K(Key::Left)}, "a😀b", 1, 1},
    {"right steps over an emoji", "a😀b", {K(Key::Home), K(Key::Right), K(Key::Right)}, "a😀b", 3, 3},
    {"a skin-toned emoji goes whole", "x👍🏽", {K(Key::End), K(Key::Backspace)}, "x", 1, 1},
    {"a flag is one step", "🇩🇪!", {K(Key::Home), K(Key::Right)}, "🇩🇪!", 4, 4},
    {"a joined family goes whole", "👨‍👩‍👧", {K(Key::End), K(Key::Backspace)}, "", 0, 0},
    {"a combining mark stays with its letter",
     "e\u0301x",
     {K(Key::End), K(Key::Left), K(Key::Backspace)},
     "x",
     0,
     0},
    {"delete takes a letter with its mark", "e\u0301x", {K(Key::Home), K(Key::Delete)}, "x", 0, 0},
    {"typing replaces the selection",
     "hello",
     {K(Key::End), K(Key::Left, Shift), K(Key::Left, Shift), T("X")},
     "helX",
     4,
     4},
    {"left collapses a selection to its start",
     "hello",
     {K(Key::End), K(Key::Left, Shift), K(Key::Left, Shift), K(Key::Left)},
     "hello",
     3,
     3},
    {"right collapses a selection to its end",
     "hello",
     {K(Key::Home), K(Key::Right, Shift), K(Key::Right, Shift), K(Key::Right)},
     "hello",
     2,
     2},
    {"shift+left extends by one character", "hello", {K(Key::End), K(Key::Left, Shift)}, "hello", 4, 5},
    {"shift+left extends over a whole emoji", "a😀", {K(Key::End), K(Key::Left, Shift)}, "a😀", 1, 3},
    {"control+left goes to the start", "hello", {K(Key::End), K(Key::Left, Control)}, "hello", 0, 0},
    {"control+shift+right selects to the end",
     "hello",
     {K(Key::Home), K(Key::Right), K(Key::Right, Control | Shift)},
     "hello",
     5,
     1},
    {"super+right goes to the end",
     "hello",
     {K(Key::Home), K(Key::Right, KeyModifiers::Super)},
     "hello",
     5,
     5},
    {"down goes to the end and up to the start",
     "hello",
     {K(Key::Down), K(Key::Left), K(Key::Up)},
     "hello",
     0,
     0},
    {"shift+end selects to the end", "hello", {K(Key::Home), K(Key::End, Shift)}, "hello", 5, 0},
    {"backspace at the start changes nothing", "ab", {K(Key::Home), K(Key::Backspace)}, "ab", 0, 0},
    {"delete at the end changes nothing", "ab", {K(Key::End), K(Key::Delete)}, "ab", 2, 2},
    {"moves past either end stay there",
     "ab",
     {K(Key::Home), K(Key::Left), K(Key::End), K(Key::Right)},
     "ab",
     2,
     2},
    {"backspace removes the selection only",
     "hello",
     {K(Key::Home), K(Key::Right, Shift), K(Key::Right, Shift), K(Key::Backspace)},
     "llo",
     0,
     0},
    {"delete removes the selection only",
     "hello",
     {K(Key::End), K(Key::Left, Shift), K(Key::Left, Shift), K(Key::Delete)},
     "hel",
     3,
     3},
    {"select all then typing replaces everything", "hello", {K(Key::A, Control), T("x")}, "x", 1, 1},
    {"a typed combining mark joins the letter before it", "e", {K(Key::End), T("\u0301")}, "e\u0301", 2, 2},
    {"a typed joiner puts the caret after the merged cluster",
     "👨👩",
     {K(Key::Home), K(Key::Right), T("\u200D")},
     "👨‍👩",
     5,
     5},
    {"typed control characters are ignored",
     "",
     {T("a\tb\rc\n\x7f"
        "d")},
     "abcd",
     4,
     4},
    {"typing in the middle leaves the caret after it",
     "ac",
     {K(Key::Home), K(Key::Right), T("b")},
     "abc",
     2,
     2},
};

} // namespace

// All rows run on the same box, and SetText keeps the old caret where it fits, so a row inherits
// the caret of the row before. A script must therefore begin with a key that places the caret
// outright, such as Home, End, Down or select all, unless its initial text is empty.
TEST_F(TextBoxFixture, EditingScripts) {
    for (const auto& c : EditCases) {
        // The rows share the assertions below, so the name is what tells a failing row from the
        // others.
        SCOPED_TRACE(c.Name);
        box->SetText(c.Initial);
        Focus();
        for (const auto& step : c.Steps) {
            // A key step leaves Typed empty, so an empty Typed means a press; a typed step with no
            // text would be sent as Key::Unknown.
            if (!step.Typed.empty())
                Type(step.Typed);
            else
                Press(step.Pressed, step.Modifiers);
        }
        EXPECT_EQ(box->Text(), c.Text);
        EXPECT_EQ(box->CaretIndex(), c.Caret);
        EXPECT_EQ(box->SelectionAnchor(), c.Anchor);
    }
}

TEST_F(TextBoxFixture, StartsEmptyFocusableWithAnIBeam) {
    EXPECT_EQ(box->Text(), "");
    EXPECT_TRUE(box->IsFocusable());
    EXPECT_EQ(box->Cursor(), CursorType::IBeam);
    EXPECT_EQ(box->FontSize(), 13);
    // Other tests write this padding as a plain 10, for instance when they look for the caret at
    // BoxBounds.Left + 10 or take 20 off the width for the text column. A new default has to be
    // carried over to them.
    EXPECT_EQ(box->PaddingLeft(), 10);
    EXPECT_EQ(box->PaddingRight(), 10);
}

// Calls OnKeyDown directly because Press drops its result. A key that finds nothing to delete or
// nowhere to move still returns true, yet raises no TextChanged.
TEST_F(TextBoxFixture, EditsAtTheEndsChangeNothingButAreHandled) {
    box->SetText("ab");
    Focus();
    // Setting the text has already raised TextChanged once, which would make the emptiness check
    // at the end fail.
    changes.clear();
    Press(Key::Home);
    EXPECT_TRUE(box->OnKeyDown({Key::Backspace}));
    EXPECT_TRUE(box->OnKeyDown({Key::Left}));
    Press(Key::End);
    EXPECT_TRUE(box->OnKeyDown({Key::Delete}));
    EXPECT_TRUE(box->OnKeyDown({Key::Right}));
    EXPECT_TRUE(changes.empty());
}

// A plain letter key is declined because its character arrives separately through OnTextInput.
TEST_F(TextBoxFixture, LettersWithoutAShortcutModifierAreNotHandled) {
    Focus();
    for (Key key : {Key::A, Key::C, Key::V, Key::X, Key::Tab, Key::Escape, Key::Space, Key::F1})
        EXPECT_FALSE(box->OnKeyDown({key})) << vt::EnumName(key);
    // A modifier alone is not enough: the box has no action for Control+Z and leaves it to others,
    // whereas Super works like Control for select all.
    EXPECT_FALSE(box->OnKeyDown({Key::Z, Control}));
    EXPECT_TRUE(box->OnKeyDown({Key::A, KeyModifiers::Super}));
}

TEST_F(TextBoxFixture, EveryEditRaisesTextChangedOnceAfterTheStateIsSet) {
    Focus();
    std::vector<int32_t> caretsSeen;
    // Reads the caret from inside the event, which shows the order of work. Were the event raised
    // before the caret moved, the list would be 0, 1, 2 instead of 1, 2, 1.
    box->TextChanged.Add([&](const std::string&) { caretsSeen.push_back(box->CaretIndex()); });
    Type("ab");
    Press(Key::Backspace);
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "a"}));
    EXPECT_EQ(caretsSeen, (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(TextBoxFixture, SettingTextComparesOrdinallyAndKeepsTheCaretInside) {
    box->SetText("hello");
    Focus();
    Press(Key::End);
    // Leaves caret 4 and anchor 5, a selection that the next calls must either keep or clamp.
    Press(Key::Left, Shift);
    changes.clear();

    // An equal text is a no-op: no event, and the selection survives.
    box->SetText("hello");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(box->SelectionLength(), 1);

    // Caret 4 and anchor 5 both lie past the new length of 3, so both are pulled back to 3 and the
    // selection vanishes.
    box->SetText("hel");
    EXPECT_EQ(changes, (std::vector<std::string>{"hel"}));
    EXPECT_EQ(box->CaretIndex(), 3);
    EXPECT_EQ(box->SelectionLength(), 0);

    // A caret that would land between the halves of a surrogate pair goes before the pair.
    box->SetText("a😀");
    Press(Key::Left);
    Press(Key::Right);
    EXPECT_EQ(box->CaretIndex(), 3);
    // The caret is still 3, but in "ab😀" the emoji takes units 2 and 3, so 3 is between its halves
    // and the caret drops to 2.
    box->SetText("ab😀");
    EXPECT_EQ(box->CaretIndex(), 2);
}

// Unlike a caret key, which sets the clock to zero, a text set from code leaves the blink phase
// alone.
TEST_F(TextBoxFixture, SettingTextKeepsTheBlinkClock) {
    Focus();
    Frame(0.3f);
    box->SetText("x");
    EXPECT_FLOAT_EQ(box->BlinkClock(), 0.3f);
}

TEST_F(TextBoxFixture, TypedSurrogateHalvesBecomeOneCharacter) {
    Focus();
    // The high half is held back until its partner arrives, so neither the text nor TextChanged
    // shows it.
    box->OnTextInput(u'\xD83D');
    EXPECT_TRUE(changes.empty()) << "half a character never reaches the text";
    box->OnTextInput(u'\xDE00');
    EXPECT_EQ(box->Text(), "😀");
    EXPECT_EQ(box->CaretIndex(), 2);
    // Two units came in but they make one edit, hence one event.
    EXPECT_EQ(changes.size(), 1u);

    // A lone low half is dropped, and a high half followed by anything else is forgotten.
    box->OnTextInput(u'\xDE00');
    // This high half waits for a low one; the z that follows discards it and is itself inserted as
    // usual.
    box->OnTextInput(u'\xD83D');
    box->OnTextInput(u'z');
    EXPECT_EQ(box->Text(), "😀z");
}

TEST_F(TextBoxFixture, EnterSubmitsTheTextAlsoWhenEmpty) {
    Focus();
    Press(Key::Enter);
    Type("go");
    Press(Key::Enter);
    EXPECT_EQ(submitted, (std::vector<std::string>{"", "go"}));
}

TEST_F(TextBoxFixture, KeyFilterSeesEveryKeyFirst) {
    std::vector<Key> seen;
    // Returning true consumes the key before the box acts on it, so Enter does not submit here;
    // End returns false and moves the caret as usual.
    box->SetKeyFilter([&](const KeyEvent& e) {
        seen.push_back(e.Key);
        return e.Key == Key::Enter || e.Key == Key::Tab;
    });
    box->SetText("ab");
    Focus();
    Press(Key::Enter);
    Press(Key::End);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(box->CaretIndex(), 2);
    // Press sends a key down and a key up, yet each key is listed once: the filter sees only the
    // key down.
    EXPECT_EQ(seen, (std::vector<Key>{Key::Enter, Key::End}));
    // A consumed key is handled: Tab no longer moves focus away.
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused(), box);
}

TEST_F(TextBoxFixture, ShortcutsReachTheBoxOnlyWhenTheAcceleratorsDecline) {
    box->SetText("abc");
    Focus();
    bool accept = true;
    // The handler captures accept by reference, so changing the variable later changes its answer.
    // While it returns true the scene keeps Control+A for itself and the box selects nothing.
    scene->SetAcceleratorHandler([&](const KeyEvent&) { return accept; });
    Ctrl(Key::A);
    EXPECT_EQ(box->SelectionLength(), 0);
    accept = false;
    Ctrl(Key::A);
    EXPECT_EQ(box->SelectionLength(), 3);
}

// --- clipboard ---------------------------------------------------------------------------------------

TEST_F(TextBoxFixture, CopyCutAndPasteGoThroughTheScenesClipboard) {
    box->SetText("hello world");
    Focus();
    Press(Key::End);
    // Moves the caret from 11 back to 6 with the anchor at 11, which selects "world".
    for (int i = 0; i < 5; ++i)
        Press(Key::Left, Shift);
    Ctrl(Key::C);
    EXPECT_EQ(clipboard->Content, "world");
    EXPECT_EQ(box->Text(), "hello world");

    // Copying left the selection in place, so the cut takes the same five characters and the caret
    // ends at 6, where they began.
    Ctrl(Key::X);
    EXPECT_EQ(clipboard->Content, "world");
    EXPECT_EQ(box->Text(), "hello ");
    EXPECT_EQ(box->CaretIndex(), 6);

    // Moves to the start so that the paste is an insertion at 0 and the caret ends after the five
    // pasted characters.
    Press(Key::Home);
    Ctrl(Key::V);
    EXPECT_EQ(box->Text(), "worldhello ");
    EXPECT_EQ(box->CaretIndex(), 5);
}

TEST_F(TextBoxFixture, CopyWithoutASelectionLeavesTheClipboardAlone) {
    box->SetText("abc");
    Focus();
    // Assigned directly, this does not count as a write; Writes goes up only through SetText, so
    // even writing back the same content would be noticed.
    clipboard->Content = "before";
    Ctrl(Key::C);
    Ctrl(Key::X);
    EXPECT_EQ(clipboard->Writes, 0);
    EXPECT_EQ(box->Text(), "abc");
}

TEST_F(TextBoxFixture, PasteDropsControlCharactersAndReplacesTheSelection) {
    box->SetText("xyz");
    Focus();
    Press(Key::Home);
    Press(Key::Right, Shift);
    // Tab, carriage return, line feed and delete are dropped, leaving "abc😀". It replaces the
    // selected x, and the caret lands at 3 + 2 = 5.
    clipboard->Content = "a\tb\r\nc\x7f😀";
    Ctrl(Key::V);
    EXPECT_EQ(box->Text(), "abc😀yz");
    EXPECT_EQ(box->CaretIndex(), 5);
}

TEST_F(TextBoxFixture, PastingNothingChangesNothing) {
    box->SetText("abc");
    Focus();
    changes.clear();
    clipboard->Content = "";
    Ctrl(Key::V);
    // Nothing is left of this once control characters are dropped, so it must behave like the
    // empty clipboard above and raise no event.
    clipboard->Content = "\r\n\t";
    Ctrl(Key::V);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(box->Text(), "abc");
}

TEST_F(TextBoxFixture, WithoutAClipboardCutKeepsTheText) {
    scene->SetClipboard(nullptr);
    box->SetText("abc");
    Focus();
    Ctrl(Key::A);
    // The shortcut still counts as handled without a clipboard; it just has no effect, and the
    // selected text stays.
    EXPECT_TRUE(box->OnKeyDown({Key::X, Control}));
    EXPECT_TRUE(box->OnKeyDown({Key::V, Control}));
    EXPECT_EQ(box->Text(), "abc") << "a cut with nowhere to put the text must not lose it";
}

// --- pointer ------------------------------------------------------------------------------------------

TEST_F(TextBoxFixture, AClickPutsTheCaretAtTheNearestBoundaryAndTiesGoEarlier) {
    box->SetText("aaaa");
    // The scene positions of boundaries 1 and 2, on either side of the second letter. The clicks
    // below land at 20%, 80% and exactly half of the way between them.
    const float one = XAfter("a"), two = XAfter("aa");
    Click(one + 0.2f * (two - one));
    EXPECT_EQ(box->CaretIndex(), 1);
    EXPECT_EQ(scene->Focused(), box);
    Click(one + 0.8f * (two - one));
    EXPECT_EQ(box->CaretIndex(), 2);
    // Advances are whole 64ths of a pixel, so the midpoint is exact.
    Click((one + two) / 2);
    EXPECT_EQ(box->CaretIndex(), 1);
    // Inside the left padding, before any text, which counts as the first boundary; the click near
    // the right edge lies past the text and gives the last one.
    Click(BoxBounds.Left + 1);
    EXPECT_EQ(box->CaretIndex(), 0);
    Click(BoxBounds.Right - 1);
    EXPECT_EQ(box->CaretIndex(), 4);
}

TEST_F(TextBoxFixture, AClickNeverLandsInsideACharacter) {
    box->SetText("a😀b");
    // Right in the middle of the emoji's two code units.
    Click((XAfter("a") + XAfter("a😀")) / 2 + 0.5f);
    // The emoji takes units 1 to 3. The click is near its middle, so either edge is accepted; only
    // 2, between the halves, would be wrong.
    EXPECT_TRUE(box->CaretIndex() == 1 || box->CaretIndex() == 3) << box->CaretIndex();
}

TEST_F(TextBoxFixture, AClickClearsTheSelectionAndDraggingSelects) {
    box->SetText("abcdef");
    Focus();
    Ctrl(Key::A);
    Click(XAfter("ab"));
    EXPECT_EQ(box->CaretIndex(), 2);
    EXPECT_EQ(box->SelectionLength(), 0);

    // The press sets the anchor at 1, and moving while pressed carries only the caret, here to 4.
    scene->PointerDown({XAfter("a"), 24, 0});
    scene->PointerMove({XAfter("abcd"), 24});
    EXPECT_EQ(box->SelectionAnchor(), 1);
    EXPECT_EQ(box->CaretIndex(), 4);
    scene->PointerUp({XAfter("abcd"), 24, 0});
    // Moves without a press do not select.
    scene->PointerMove({XAfter("abcdef"), 24});
    EXPECT_EQ(box->CaretIndex(), 4);
}

// Two Shift+Left from the end leave caret 3 and anchor 5. Losing focus moves the anchor to the
// caret, not the caret to the anchor.
TEST_F(TextBoxFixture, LosingFocusCollapsesTheSelectionWhereTheCaretIs) {
    box->SetText("hello");
    Focus();
    Press(Key::End);
    Press(Key::Left, Shift);
    Press(Key::Left, Shift);
    scene->SetFocus(nullptr);
    EXPECT_EQ(box->CaretIndex(), 3);
    EXPECT_EQ(box->SelectionAnchor(), 3);
    EXPECT_EQ(box->Text(), "hello");
}

// --- frame: blink, scroll, size -------------------------------------------------------------------------

namespace {

// How bright the caret column is at the vertical middle of the box.
int Brightness(Gfx::Surface& surface, float x) {
    int best = 0;
    // Takes the brightest of three neighbouring columns, because the caret may be drawn a pixel
    // beside the truncated x. The result is a sum of three channels, from 0 to 765, and row 24 is
    // halfway between the box's top 10 and bottom 38.
    for (int dx = -1; dx <= 1; ++dx) {
        auto c = surface.PixelAt(int(x) + dx, 24);
        best = std::max(best, int(c.Red()) + int(c.Green()) + int(c.Blue()));
    }
    return best;
}

} // namespace

// The caret shows in the first half of each second on the clock. The frames bring it to 0, 0.6,
// 1.1 and 1.55, which must look lit, dark, lit and dark.
TEST_F(TextBoxFixture, TheCaretBlinksOnTheFrameClockAndEveryActionRestartsIt) {
    Focus();
    const float x0 = BoxBounds.Left + 10;
    Frame(0);
    EXPECT_GT(Brightness(*surface, x0), 450) << "a focused empty box shows the caret at the text start";
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(box->BlinkClock(), 0.6f);
    EXPECT_LT(Brightness(*surface, x0), 200);
    Frame(0.5f);
    EXPECT_GT(Brightness(*surface, x0), 450) << "visible again in the first half of the next second";
    Frame(0.45f);
    EXPECT_LT(Brightness(*surface, x0), 200);
    // The box is empty, so the caret cannot move, but the key restarts the clock all the same.
    Press(Key::Left);
    EXPECT_EQ(box->BlinkClock(), 0);
    Frame(0);
    EXPECT_GT(Brightness(*surface, x0), 450);

    // Moves the clock off zero first, so that a restart on regaining focus can be told from a
    // clock that never ran.
    Frame(0.7f);
    scene->SetFocus(nullptr);
    Focus();
    EXPECT_EQ(box->BlinkClock(), 0) << "gaining focus restarts the clock";
    Frame(0.7f);
    Ctrl(Key::A);
    EXPECT_FLOAT_EQ(box->BlinkClock(), 0.7f) << "select all leaves the clock alone";
}

TEST_F(TextBoxFixture, UnfocusedEmptyBoxShowsThePlaceholderFocusedOneOnlyTheCaret) {
    box->SetPlaceholder("Search");
    Frame(0);
    int muted = 0;
    // Scans 30 columns from the text start and keeps the brightest, since a single column could
    // fall between two letters.
    for (int x = BoxBounds.Left + 10; x < BoxBounds.Left + 40; ++x)
        muted = std::max(muted, Brightness(*surface, float(x)));
    EXPECT_GT(muted, 200);
    Focus();
    Frame(0);
    int lit = 0;
    // Starts three pixels right of the text start because the focused box draws its caret there,
    // and Brightness also reads one column to each side.
    for (int x = BoxBounds.Left + 13; x < BoxBounds.Left + 40; ++x)
        lit = std::max(lit, Brightness(*surface, float(x)));
    EXPECT_LT(lit, 200) << "no placeholder while focused";
}

TEST_F(TextBoxFixture, TypingPastTheEdgeScrollsAndShorteningScrollsBack) {
    Focus();
    // The width left for text: 200 less a padding of 10 on each side, so 180.
    const float column = BoxBounds.Width() - 20;
    Type("the quick brown fox jumps over the lazy dog");
    Frame(0);
    // XAfter ignores scrolling, so the scroll is taken off to get where the caret really appears.
    // It must lie within the text column, with 0.01 allowed for float rounding.
    const float caretX = XAfter(box->Text()) - box->HorizontalScroll();
    EXPECT_GT(box->HorizontalScroll(), 0);
    EXPECT_LE(caretX, BoxBounds.Left + 10 + column + 0.01f);
    EXPECT_GE(caretX, BoxBounds.Left + 10);

    Press(Key::Home);
    Frame(0);
    EXPECT_EQ(box->HorizontalScroll(), 0) << "the caret at the start pulls the view back";

    Press(Key::End);
    Frame(0);
    // The text has 43 characters, so 35 deletions leave "the quic", which fits the column and
    // needs no scroll.
    for (int i = 0; i < 35; ++i)
        Press(Key::Backspace);
    Frame(0);
    EXPECT_EQ(box->HorizontalScroll(), 0) << "a text shorter than the column is not scrolled";
}

TEST_F(TextBoxFixture, AutoSizeTakesTheStandardHeightAndKeepsTheWidth) {
    box->SetBounds({10, 10, 210, 60});
    box->SetAutoSize(true);
    Frame(0);
    // The height goes from 50 to 28, the bottom edge moving from 60 to 38; left, top and right
    // stay as set.
    EXPECT_EQ(box->Bounds(), (Gfx::Rect{10, 10, 210, 38}));
}

TEST_F(TextBoxFixture, HighlightSpansGetTheDisplayedTextAndBadSpansAreSkipped) {
    box->SetText("abcdef");
    std::vector<std::string> asked;
    // Spans are a start and a length in the shown text. Of those returned, one starts before the
    // text, one is empty, two start at or past its end of 6, and one has a length that overflows
    // int32 when added to its start. Only {1, 2}, "bc", is well formed.
    box->SetHighlightSpans([&](const std::string& shown) {
        asked.push_back(shown);
        return std::vector<TextBox::HighlightSpan>{
            {-1, 3}, {2, 0}, {6, 1}, {100, 2}, {4, std::numeric_limits<int32_t>::max()}, {1, 2}};
    });
    Frame(0);
    // Exactly one entry also shows that rendering one frame asks for the spans once.
    ASSERT_EQ(asked, (std::vector<std::string>{"abcdef"}));
    // The last span marks "bc" in the accent at a low alpha, behind the text.
    auto tint = surface->PixelAt(int(XAfter("a")) + 1, 14);
    // Samples the middle of "d", which no valid span covers, on the same row as the tinted pixel,
    // so the two differ only if the highlight was drawn.
    auto plain = surface->PixelAt(int((XAfter("abc") + XAfter("abcd")) / 2), 14);
    EXPECT_NE(tint, plain);
}

// --- golden ---------------------------------------------------------------------------------------------

TEST(TextBoxGolden, MainStatesAt1x) {
    using Vantrel::Testing::GoldenRow;
    auto make = [](std::string text, std::string placeholder = {}) {
        auto box = std::make_shared<TextBox>();
        box->SetText(text);
        box->SetPlaceholder(std::move(placeholder));
        return box;
    };
    // SetFocus takes a shared pointer while Prepare is handed a reference, so the owner is
    // recovered from the box.
    auto focus = [](UiScene& scene, TextBox& box) { scene.SetFocus(box.shared_from_this()); };
    auto highlighted = make("Container MSKU 1234565");
    // Start 10 and length 4 mark "MSKU", just after "Container " with its space.
    highlighted->SetHighlightSpans([](const std::string&) {
        return std::vector<TextBox::HighlightSpan>{{10, 4}};
    });
    auto disabled = make("Rotterdam");
    disabled->SetIsEnabled(false);
    // The rows are stacked in this order into one image, so adding, removing or moving a row
    // changes what is compared. Some lambdas capture focus by reference, which holds because
    // RenderGoldenSheet runs them before it returns. Both of its frames pass no time, so the
    // focused rows are caught with the caret in its visible phase.
    auto sheet = Vantrel::Testing::RenderGoldenSheet({
        {make("", "Search terminals"), {}},
        {make("Rotterdam"), {}},
        {make("Rotterdam"),
         [&](UiScene& scene, TextBox& box) {
             focus(scene, box);
             scene.KeyDown({Key::End});
         }},
        {make("Rotterdam"),
         [&](UiScene& scene, TextBox& box) {
             focus(scene, box);
             scene.KeyDown({Key::End});
             // Selects "rdam", the last four letters, with the caret on the left of the selection.
             for (int i = 0; i < 4; ++i)
                 scene.KeyDown({Key::Left, KeyModifiers::Shift});
         }},
        {make("", "Search terminals"), focus},
        {make("Rotterdam"),
         [](UiScene& scene, TextBox&) {
             // Inside the box, which spans 10 to 210 by 6 to 34, and without a press, so this row
             // shows hover alone.
             scene.PointerMove({100, 20});
         }},
        {disabled, {}},
        {highlighted, {}},
        {make("The quick brown fox jumps over the lazy dog"),
         [&](UiScene& scene, TextBox& box) {
             focus(scene, box);
             scene.KeyDown({Key::End});
         }},
    });
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*sheet, "../toolkit/textbox-states"));
}

namespace {

// A text longer than its box, not being edited, is drawn as its elided start in the same box would be,
// and shows whole on hover; focused, it is drawn as typed (scrolled to the caret). A masked text is
// cut the same way but keeps itself out of the tooltip, and a text that fits leaves a tooltip the
// owner set.
TEST(TextBoxCut, ALongTextEndsInAnEllipsisUntilFocusedAndShowsWholeOnHover) {
    const std::string text = "Drayage Long Beach Container Terminal to Ontario";
    auto scene = std::make_shared<UiScene>();
    auto surface = Gfx::Surface::MakeRaster(320, 200, 1);
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 320, 200));
    // The boxes share x, width and height and differ only in top, which is what lets them be
    // compared pixel by pixel. The generic parameter keeps the concrete type, so the PasswordBox
    // comes back as one.
    auto add = [&](auto box, float top) {
        box->SetBounds(Gfx::Rect::FromXYWH(10, top, 140, 28));
        root->Children().Add(box);
        return box;
    };
    auto cut = add(std::make_shared<TextBox>(), 10);
    cut->SetText(text);
    auto elided = add(std::make_shared<TextBox>(), 50);
    auto secret = add(std::make_shared<PasswordBox>(), 90);
    secret->SetText(text);
    auto fits = add(std::make_shared<TextBox>(), 130);
    fits->SetText("move");
    fits->SetTooltip("The unit the rate is per");
    scene->SetRoot(root);
    const auto frame = [&] { scene->Render(surface->GetCanvas(), 0); };
    frame();
    // Fits the text to the 120 pixels left after both paddings, independently of the box, to get
    // the string the cut box is expected to draw.
    const auto shown = TextElide::Fit(text, scene->Theme().Typography.Font(cut->FontSize()), 140 - 20);
    // Must be an ASSERT: the next statement dereferences shown, so the test has to stop here if
    // there is none.
    ASSERT_TRUE(shown && shown->ends_with(TextElide::Ellipsis));
    elided->SetText(*shown);
    frame();

    EXPECT_TRUE(cut->IsTextCut());
    EXPECT_FALSE(elided->IsTextCut()) << "the elided text fits the box it was cut for";
    EXPECT_EQ(cut->Tooltip(), text);
    // Counts the pixels in which the box at the given top differs from the elided box, whose top
    // is 50; that number has to follow if the layout above changes.
    const auto differing = [&](float top) {
        int count = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 140; ++x)
                count += surface->PixelAt(10 + x, int(top) + y) != surface->PixelAt(10 + x, 50 + y);
        return count;
    };
    EXPECT_EQ(differing(10), 0) << "the cut box draws the elided start";
    // The masked text is cut too, but its tooltip stays unset, since it would otherwise show the
    // password in full.
    EXPECT_TRUE(secret->IsTextCut());
    EXPECT_EQ(secret->Tooltip(), std::nullopt);
    EXPECT_FALSE(fits->IsTextCut());
    EXPECT_EQ(fits->Tooltip(), "The unit the rate is per");

    scene->SetFocus(cut);
    frame();
    EXPECT_GT(differing(10), 0) << "focused, the box shows the text as it is edited";
    // Short enough to fit, so the cut ends and the tooltip that came from it is withdrawn, unlike
    // the owner's tooltip on the box that never was cut.
    cut->SetText("Drayage");
    frame();
    EXPECT_FALSE(cut->IsTextCut());
    EXPECT_EQ(cut->Tooltip(), std::nullopt) << "the tooltip goes with the cut";
}

} // namespace

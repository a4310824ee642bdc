/*
 * Drives a TextArea through keys, typed characters, the clipboard and the pointer, and checks its
 * text, caret, undo depth, rows and scroll. Simple edits and wrapping are tables of cases, each
 * run by one parameterised body; behaviour that needs checks along the way has tests of its own.
 * Indices count UTF-16 units, and a row is a stretch of a line as laid out, so one line may own
 * several rows. The long-document tests watch the running count of laid-out lines to see how much
 * work an edit caused.
 */
#include "TextAreaTestFixture.h"

#include "Toolkit/Controls/TextArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;
using Vantrel::Testing::K;
using Vantrel::Testing::Step;
using Vantrel::Testing::T;
using Vantrel::Testing::TextAreaFixture;

namespace {

constexpr auto Shift = KeyModifiers::Shift;
constexpr auto Control = KeyModifiers::Control;

// One entry of the table: a starting text and caret, the steps to play, and the text, caret and
// anchor expected afterwards. Caret and anchor are equal when nothing stays selected; in the
// enclosing case they end as 7 and 3, since the word at 2 to 6 moved one to the right behind the
// new opener.
struct EditCase {
    const char* Name;
    std::string Initial;
    int32_t StartCaret;
    bool Code; // AutoIndent and AutoCloseBrackets on
    std::vector<Step> Steps;
    std::string Text;
    int32_t Caret;
    int32_t Anchor;
};

// Expected carets can be traced by hand. Enter at 7, between the braces of "    f {}", adds a line
// feed and 8 blanks, so the caret lands on 7 + 1 + 8 = 16, with the closing brace on a third line
// at the old indentation. Enter at 2 inside four blanks adds a line feed and all four, giving 7,
// while the two blanks behind the caret stay. An emoji is two units, so Backspace goes from 3 to
// 1.
const std::vector<EditCase> EditCases = {
    {"typing inserts at the caret", "ac", 1, false, {T("b")}, "abc", 2, 2},
    {"enter without auto-indent is a bare line feed", "  x", 3, false, {K(Key::Enter)}, "  x\n", 4, 4},
    {"enter keeps the line's indentation", "    x", 5, true, {K(Key::Enter)}, "    x\n    ", 10, 10},
    {"the indentation is the whole run even with the caret inside it",
     "    x",
     2,
     true,
     {K(Key::Enter)},
     "  \n      x",
     7,
     7},
    {"enter after an opening brace indents one more level", "{", 1, true, {K(Key::Enter)}, "{\n    ", 6, 6},
    {"enter between braces opens three lines",
     "    f {}",
     7,
     true,
     {K(Key::Enter)},
     "    f {\n        \n    }",
     16,
     16},
    {"blanks between the brace and the caret do not hide it",
     "{  }",
     3,
     true,
     {K(Key::Enter)},
     "{  \n    \n}",
     8,
     8},
    {"enter replaces a selection", "ab\ncd", 1, false, {K(Key::Down, Shift), K(Key::Enter)}, "a\nd", 2, 2},
    {"an opening bracket is closed", "", 0, true, {T("(")}, "()", 1, 1},
    {"typing the closer steps over it", "", 0, true, {T("("), T(")")}, "()", 2, 2},
    {"quotes pair up and step over", "", 0, true, {T("\""), T("x"), T("\"")}, "\"x\"", 3, 3},
    {"a closer with nothing to step over is typed", "a", 1, true, {T("]")}, "a]", 2, 2},
    {"a selection is enclosed and stays selected",
     "a word b",
     2,
     true,
     {K(Key::Right, Shift), K(Key::Right, Shift), K(Key::Right, Shift), K(Key::Right, Shift), T("[")},
     "a [word] b",
     7,
     3},
    {"without bracket closing an opener is plain text", "", 0, false, {T("{")}, "{", 1, 1},
    {"backspace at a line start joins the lines", "ab\ncd", 3, false, {K(Key::Backspace)}, "abcd", 2, 2},
    {"delete at a line end joins the lines", "ab\ncd", 2, false, {K(Key::Delete)}, "abcd", 2, 2},
    {"backspace at the very start changes nothing", "ab", 0, false, {K(Key::Backspace)}, "ab", 0, 0},
    {"backspace removes an emoji whole", "a😀", 3, false, {K(Key::Backspace)}, "a", 1, 1},
    {"backspace removes a multi-line selection",
     "ab\ncd\nef",
     1,
     false,
     {K(Key::Down, Shift), K(Key::Down, Shift), K(Key::Backspace)},
     "af",
     1,
     1},
    {"typing replaces a selection across lines",
     "ab\ncd",
     1,
     false,
     {K(Key::Down, Shift), T("X")},
     "aXd",
     2,
     2},
    {"end goes to the end of the caret's line", "ab\ncd", 0, false, {K(Key::End)}, "ab\ncd", 2, 2},
    {"home goes to the start of the caret's line", "ab\ncd", 5, false, {K(Key::Home)}, "ab\ncd", 3, 3},
    {"control+end goes to the end of the text", "ab\ncd", 0, false, {K(Key::End, Control)}, "ab\ncd", 5, 5},
    {"control+home extends to the start with shift",
     "ab\ncd",
     4,
     false,
     {K(Key::Home, KeyModifiers::Control | KeyModifiers::Shift)},
     "ab\ncd",
     0,
     4},
    {"control+right goes to the line end", "abc\nd", 1, false, {K(Key::Right, Control)}, "abc\nd", 3, 3},
    {"control+left goes to the line start", "ab\ncde", 5, false, {K(Key::Left, Control)}, "ab\ncde", 3, 3},
    {"right steps over the line feed", "a\nb", 1, false, {K(Key::Right)}, "a\nb", 2, 2},
    {"left collapses a selection to its start",
     "hello",
     4,
     false,
     {K(Key::Left, Shift), K(Key::Left)},
     "hello",
     3,
     3},
    {"down keeps the column", "abcd\nefgh", 2, false, {K(Key::Down)}, "abcd\nefgh", 7, 7},
    {"down to a shorter line stops at its end", "abcd\nef", 3, false, {K(Key::Down)}, "abcd\nef", 7, 7},
    {"up on the first row goes to the start", "abcd\nef", 3, false, {K(Key::Up)}, "abcd\nef", 0, 0},
    {"down on the last row goes to the end", "ab\ncd", 3, false, {K(Key::Down)}, "ab\ncd", 5, 5},
    {"control+a selects everything", "ab\ncd", 1, false, {K(Key::A, Control)}, "ab\ncd", 5, 0},
    {"tab is left to focus cycling", "ab", 1, false, {K(Key::Tab)}, "ab", 1, 1},
    {"control characters are not typed", "ab", 1, false, {T("\t\x7f")}, "ab", 1, 1},
};

class TextAreaEditing : public TextAreaFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextAreaEditing, EditsTheTextAndCaret) {
    const auto& c = GetParam();
    // The text is set before the caret, because the caret is clamped to the text it finds.
    area->SetText(c.Initial);
    area->SetAutoIndent(c.Code);
    area->SetAutoCloseBrackets(c.Code);
    Focus();
    area->SetCaretIndex(c.StartCaret);
    for (const auto& step : c.Steps) {
        if (!step.Typed.empty())
            Type(step.Typed);
        else
            Press(step.Pressed, step.Modifiers);
    }
    EXPECT_EQ(area->Text(), c.Text);
    EXPECT_EQ(area->CaretIndex(), c.Caret);
    EXPECT_EQ(area->SelectionAnchor(), c.Anchor);
    // The line index always matches the text, however it was edited.
    std::vector<int32_t> starts{0};
    // The area counts UTF-16 units while this string is UTF-8, so the part before every line feed
    // is converted and measured. In "ab\ncd" the feed sits at 2 and the next line starts at 3.
    for (size_t i = 0; i < c.Text.size(); ++i)
        if (c.Text[i] == '\n')
            starts.push_back(int32_t(vt::encoding::Utf8ToUtf16(c.Text.substr(0, i)).size()) + 1);
    EXPECT_EQ(area->LineStarts(), starts);
}

// GoogleTest takes only letters, digits and underscores in a case name, so "control+a selects
// everything" turns into control_a_selects_everything. Names have to stay unique, so two that
// differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, TextAreaEditing, ::testing::ValuesIn(EditCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.Name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

} // namespace

// --- model ----------------------------------------------------------------------------------------

TEST_F(TextAreaFixture, LinesAreFoundFromTheLineStarts) {
    area->SetText("ab\ncd");
    EXPECT_EQ(area->LineStarts(), (std::vector<int32_t>{0, 3}));
    // Index 2 is the line feed itself, which still belongs to the line it ends; a line's end
    // excludes it, and the last line ends with the text.
    EXPECT_EQ(area->LineOf(2), 0);
    EXPECT_EQ(area->LineOf(3), 1);
    EXPECT_EQ(area->LineEnd(0), 2);
    EXPECT_EQ(area->LineEnd(1), 5);
    area->SetText("");
    EXPECT_EQ(area->LineStarts(), (std::vector<int32_t>{0}));
}

TEST_F(TextAreaFixture, SettingTheTextKeepsAFittingCaretAndRaisesOnlyOnAChange) {
    area->SetText("hello world");
    area->SetCaretIndex(99);
    EXPECT_EQ(area->CaretIndex(), 11);
    area->SetText("hey");
    EXPECT_EQ(area->CaretIndex(), 3);
    EXPECT_EQ(area->SelectionAnchor(), 3);
    area->SetText("hey");
    EXPECT_EQ(changes, (std::vector<std::string>{"hello world", "hey"}));
    area->SetCaretIndex(-4);
    EXPECT_EQ(area->CaretIndex(), 0);
}

TEST_F(TextAreaFixture, SelectionMembersDescribeTheRange) {
    area->SetText("ab\ncd");
    Focus();
    area->SetCaretIndex(1);
    EXPECT_FALSE(area->HasMultilineSelection());
    // This selects 1 to 2 and stops in front of the line feed, so it is still a single-line
    // selection; Shift+Down then carries the caret from the end of the first line to the end of
    // the second, at 5.
    Press(Key::Right, Shift);
    EXPECT_EQ(area->SelectedText(), "b");
    EXPECT_FALSE(area->HasMultilineSelection());
    Press(Key::Down, Shift);
    EXPECT_EQ(area->SelectionStartIndex(), 1);
    EXPECT_EQ(area->SelectionEndIndex(), 5);
    EXPECT_EQ(area->SelectedText(), "b\ncd");
    EXPECT_TRUE(area->HasMultilineSelection());
    scene->SetFocus(nullptr);
    EXPECT_EQ(area->SelectionAnchor(), area->CaretIndex()) << "losing focus collapses the selection";
}

TEST_F(TextAreaFixture, RecordsPrintTheirMembers) {
    EXPECT_EQ(ToString(TextArea::Row{1, 6, 11, true}),
              "Row { Line = 1, Start = 6, End = 11, IsContinuation = True }");
    EXPECT_EQ(ToString(TextArea::EditSnapshot{"ab", 1, 2}),
              "EditSnapshot { Text = ab, Caret = 1, Anchor = 2 }");
    EXPECT_EQ((TextArea::EditSnapshot{"ab", 1, 2}), (TextArea::EditSnapshot{"ab", 1, 2}));
    EXPECT_NE((TextArea::EditSnapshot{"ab", 1, 2}), (TextArea::EditSnapshot{"aB", 1, 2}));
}

// --- undo snapshots -------------------------------------------------------------------------------

TEST_F(TextAreaFixture, TypingAndDeletingRunsEachMakeOneStep) {
    Focus();
    Type("hello");
    Press(Key::Backspace);
    Press(Key::Backspace);
    EXPECT_EQ(area->UndoDepth(), 2);
    Press(Key::Left); // caret moves do not break a run
    Type("x");
    Type("y");
    EXPECT_EQ(area->UndoDepth(), 3);
    Press(Key::Enter);
    Press(Key::Enter);
    EXPECT_EQ(area->UndoDepth(), 5) << "every Enter is a step of its own";
    EXPECT_FALSE(area->CanRedo());
}

// Three steps are recorded: the letters, Enter, and the letters after it. Undoing all and redoing
// two stops behind the line feed, where the line starts must again be 0 and 4, so the line index
// has to follow restored text as well.
TEST_F(TextAreaFixture, UndoAndRedoWalkTheSnapshots) {
    Focus();
    Type("abc");
    Press(Key::Enter);
    Type("de");
    ASSERT_EQ(area->Text(), "abc\nde");
    ASSERT_TRUE(area->Undo());
    EXPECT_EQ(area->Text(), "abc\n");
    EXPECT_EQ(area->CaretIndex(), 4);
    ASSERT_TRUE(area->Undo());
    EXPECT_EQ(area->Text(), "abc");
    ASSERT_TRUE(area->Undo());
    EXPECT_EQ(area->Text(), "");
    EXPECT_FALSE(area->Undo());
    EXPECT_TRUE(area->CanRedo());
    ASSERT_TRUE(area->Redo());
    ASSERT_TRUE(area->Redo());
    EXPECT_EQ(area->Text(), "abc\n");
    EXPECT_EQ(area->LineStarts(), (std::vector<int32_t>{0, 4}));
    Type("z");
    EXPECT_FALSE(area->CanRedo()) << "a new edit forgets what was undone";
    EXPECT_EQ(area->Text(), "abc\nz");
    area->Undo();
    EXPECT_EQ(area->Text(), "abc\n") << "typing after an undo is a step of its own";
}

TEST_F(TextAreaFixture, SettingTheTextClearsBothStacks) {
    Focus();
    Type("ab");
    Press(Key::Enter);
    // One undo after two steps leaves something on both stacks, so the test can see both being
    // emptied.
    area->Undo();
    ASSERT_TRUE(area->CanUndo());
    ASSERT_TRUE(area->CanRedo());
    area->SetText("other");
    EXPECT_FALSE(area->CanUndo());
    EXPECT_FALSE(area->CanRedo());
}

TEST_F(TextAreaFixture, StepOverAndMovesRecordNoSnapshot) {
    area->SetAutoCloseBrackets(true);
    Focus();
    // The opener brings its closer along in the same step, so the typed closer only moves the
    // caret and adds nothing to undo.
    Type("(");
    EXPECT_EQ(area->UndoDepth(), 1);
    Type(")");
    Press(Key::Home);
    Press(Key::Down);
    EXPECT_EQ(area->UndoDepth(), 1);
}

// --- clipboard --------------------------------------------------------------------------------------

TEST_F(TextAreaFixture, PasteTurnsLineBreaksIntoLineFeedsAndDropsTabs) {
    Focus();
    // A carriage return with a line feed counts as one break and a lone one as another, which
    // leaves six characters: a, feed, b, feed, c, d.
    clipboard->Content = "a\r\nb\rc\td";
    Press(Key::V, Control);
    EXPECT_EQ(area->Text(), "a\nb\ncd");
    EXPECT_EQ(area->CaretIndex(), 6);
    EXPECT_EQ(area->UndoDepth(), 1);
    clipboard->Content.clear();
    Press(Key::V, Control);
    EXPECT_EQ(area->UndoDepth(), 1) << "nothing to paste leaves no step";
}

TEST_F(TextAreaFixture, CopyAndCutGoThroughTheClipboard) {
    area->SetText("one\ntwo");
    Focus();
    area->SetCaretIndex(2);
    // From 2 in the first line the caret goes to 6, the same column of the second, so the
    // selection is "e\ntw" and the cut joins "on" with "o".
    Press(Key::Down, Shift);
    Press(Key::C, Control);
    EXPECT_EQ(clipboard->Content, "e\ntw");
    Press(Key::X, Control);
    EXPECT_EQ(area->Text(), "ono");
    EXPECT_EQ(area->UndoDepth(), 1);
    Press(Key::X, Control);
    EXPECT_EQ(area->UndoDepth(), 1) << "a cut without a selection records nothing";
    EXPECT_EQ(clipboard->Writes, 2);
}

// --- hooks ------------------------------------------------------------------------------------------

TEST_F(TextAreaFixture, FiltersComeFirstAndTypedCharactersAreReported) {
    std::vector<char16_t> typed;
    area->SetCharTyped([&](char16_t c) { typed.push_back(c); });
    // A filter that returns true swallows its input. The # is neither inserted nor reported, and
    // the closer added by the area itself is not reported either, as it was not typed.
    area->SetCharFilter([](char16_t c) { return c == u'#'; });
    area->SetKeyFilter([](const KeyEvent& e) { return e.Key == Key::Enter; });
    area->SetAutoCloseBrackets(true);
    Focus();
    Type("a#(");
    Press(Key::Enter);
    EXPECT_EQ(area->Text(), "a()");
    EXPECT_EQ(typed, (std::vector<char16_t>{u'a', u'('}));
}

TEST_F(TextAreaFixture, AGutterPressReportsTheLineAndLeavesTheCaret) {
    area->SetText("a\nb\nc\nd");
    area->SetShowLineNumbers(true);
    std::vector<int32_t> lines;
    area->SetGutterClicked([&](int32_t line) { lines.push_back(line); });
    Focus();
    area->SetCaretIndex(1);
    Frame();
    // Only the height of this point is used: PointAt measures across without regard to a gutter,
    // while the press goes 4 units inside the left edge.
    const auto at = PointAt(2, 0);
    scene->PointerDown({AreaBounds.Left + 4, at.Y, 0});
    scene->PointerUp({AreaBounds.Left + 4, at.Y, 0});
    EXPECT_EQ(lines, (std::vector<int32_t>{2}));
    EXPECT_EQ(area->CaretIndex(), 1);
    scene->PointerMove({AreaBounds.Left + 4, at.Y});
    EXPECT_EQ(area->Cursor(), CursorType::Hand);
    scene->PointerMove({AreaBounds.Left + 150, at.Y});
    EXPECT_EQ(area->Cursor(), CursorType::IBeam);
}

TEST_F(TextAreaFixture, APressPlacesTheCaretAndADragSelects) {
    area->SetText("alpha\nbeta");
    std::vector<Gfx::Point> hovered;
    int exited = 0;
    area->SetPointerHovered([&](Gfx::Point p) { hovered.push_back(p); });
    area->SetPointerExited([&] { ++exited; });
    // One unit past "al" falls nearest to the gap before p, index 2; one unit past "be" in the
    // second line, which starts at 6, gives 8.
    const auto start = PointAt(0, Width("al") + 1);
    const auto end = PointAt(1, Width("be") + 1);
    scene->PointerMove(start);
    EXPECT_FALSE(hovered.empty());
    scene->PointerDown({start.X, start.Y, 0});
    EXPECT_EQ(area->CaretIndex(), 2);
    const auto hoversBeforeDrag = hovered.size();
    scene->PointerMove(end);
    EXPECT_EQ(hovered.size(), hoversBeforeDrag) << "moves while pressed select instead of hovering";
    scene->PointerUp({end.X, end.Y, 0});
    EXPECT_EQ(area->SelectionAnchor(), 2);
    EXPECT_EQ(area->CaretIndex(), 8);
    scene->PointerMove({400, 400});
    EXPECT_EQ(exited, 1);
}

// --- wrapping ---------------------------------------------------------------------------------------

namespace {

// A text, a column width given as sample text, and the rows expected. A row lists its line, start,
// end and whether it continues the line above; the end leaves out the line feed, so an empty line
// at 3 is the row 3 to 3.
struct WrapCase {
    const char* Name;
    std::string Text;
    std::string Fits; // the column is exactly as wide as this text
    std::vector<TextArea::Row> Rows;
};

// In "aa bb cc" with room for five characters, the blank after bb would be the sixth, so the last
// blank that fits is at 2 and the row ends at 3; the rest, "bb cc", fills the second row exactly.
// A word with no blank is cut by width alone, at 4 and 8 for ten letters in a column of four.
const std::vector<WrapCase> WrapCases = {
    {"a line breaks after the last space that fits",
     "hello world",
     "hello ",
     {{0, 0, 6, false}, {0, 6, 11, true}}},
    {"a long word breaks where it stops fitting",
     "abcdefghij",
     "abcd",
     {{0, 0, 4, false}, {0, 4, 8, true}, {0, 8, 10, true}}},
    {"a narrow column still takes one unit per row",
     "abc",
     "",
     {{0, 0, 1, false}, {0, 1, 2, true}, {0, 2, 3, true}}},
    {"short lines and empty lines keep one row each",
     "ab\n\ncd",
     "abcdef",
     {{0, 0, 2, false}, {1, 3, 3, false}, {2, 4, 6, false}}},
    {"the break goes after the space, which ends the row",
     "aa bb cc",
     "aa bb",
     {{0, 0, 3, false}, {0, 3, 8, true}}},
};

class TextAreaWrapping : public TextAreaFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextAreaWrapping, BreaksLinesIntoRows) {
    const auto& c = GetParam();
    area->SetWordWrap(true);
    area->SetMonospace(true);
    area->SetText(c.Text);
    // The hundredth of a unit absorbs rounding, so that the sample text fits. Without a sample the
    // column is 1 unit, narrower than a letter, and each row must still take one character or the
    // layout could not advance.
    SetColumnWidth(c.Fits.empty() ? 1.0f : Width(c.Fits) + 0.01f);
    EXPECT_EQ(area->Rows(), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAreaWrapping, ::testing::ValuesIn(WrapCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.Name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

} // namespace

TEST_F(TextAreaFixture, WithoutWrapEveryLineIsOneRowWhateverTheWidth) {
    area->SetText("a very long line that would wrap\nb");
    SetColumnWidth(20);
    EXPECT_EQ(area->Rows(), (std::vector<TextArea::Row>{{0, 0, 32, false}, {1, 33, 34, false}}));
}

TEST_F(TextAreaFixture, CaretMovesFollowWrappedRows) {
    area->SetWordWrap(true);
    area->SetMonospace(true);
    area->SetText("hello world");
    // The rows are 0 to 6 and 6 to 11, so Down from 2 keeps the column and lands on 6 + 2 = 8.
    SetColumnWidth(Width("hello ") + 0.01f);
    Focus();
    area->SetCaretIndex(6);
    EXPECT_EQ(area->RowOf(6), 1) << "an index at a wrap point belongs to the next row";
    area->SetCaretIndex(2);
    Press(Key::Down);
    EXPECT_EQ(area->CaretIndex(), 8);
    Press(Key::Up);
    EXPECT_EQ(area->CaretIndex(), 2);
    Press(Key::End);
    EXPECT_EQ(area->CaretIndex(), 11) << "End is the logical line's end, not the row's";
    scene->PointerDown({PointAt(1, Width("wor") + 1).X, PointAt(1, 0).Y, 0});
    EXPECT_EQ(area->CaretIndex(), 9);
}

TEST_F(TextAreaFixture, RowsFollowAWidthChangeOfHalfAPixelOrMore) {
    area->SetWordWrap(true);
    area->SetMonospace(true);
    area->SetText("hello world");
    SetColumnWidth(Width("hello ") + 0.01f);
    ASSERT_EQ(area->Rows().size(), 2u);
    const auto laidOut = area->LinesLaidOut();
    // The column grows by only 0.29. Rows() is read so that a pending layout would run and show in
    // the counter.
    SetColumnWidth(Width("hello ") + 0.3f);
    area->Rows();
    EXPECT_EQ(area->LinesLaidOut(), laidOut) << "under half a pixel keeps the rows";
    SetColumnWidth(Width("hello world") + 1);
    EXPECT_EQ(area->Rows().size(), 1u);
}

// --- scrolling and size -----------------------------------------------------------------------------

TEST_F(TextAreaFixture, AWheelScrollThatHidesTheCaretIsUndoneOnTheNextFrame) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    area->SetText(text);
    Focus();
    area->SetCaretIndex(0);
    Frame();
    // One notch moves two rows, and the offset is read before a frame runs, as the next one
    // scrolls back to the caret.
    EXPECT_TRUE(scene->PointerScroll(PointAt(2, 5), -1, 0, KeyModifiers::None));
    EXPECT_FLOAT_EQ(area->VerticalScroll(), 2 * RowHeight());
    Frame();
    EXPECT_FLOAT_EQ(area->VerticalScroll(), 0) << "the caret's first row is pulled back into view";

    area->SetCaretIndex(area->LineStarts()[50]);
    Frame();
    // The height in view is 200 less 20 of padding. Row 50 ends at 51 row heights, so subtracting
    // the view height gives the smallest scroll that shows it whole, at the bottom edge.
    const float v = AreaBounds.Height() - 20;
    EXPECT_FLOAT_EQ(area->VerticalScroll(), 51 * RowHeight() - v) << "the caret's row is scrolled to";
}

TEST_F(TextAreaFixture, AShortTextLeavesTheWheelToItsContainer) {
    area->SetText("a\nb");
    Frame();
    EXPECT_FALSE(area->OnScroll(-1, 0));
}

TEST_F(TextAreaFixture, AutoSizeTakesThreeRowsAndPadding) {
    area->SetAutoSize(true);
    // The area is empty here, so the three rows are a height it takes without any text; the width
    // stays as set.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(area->Bounds().Height(), 3 * RowHeight() + 20);
    EXPECT_FLOAT_EQ(area->Bounds().Width(), AreaBounds.Width());
}

// --- long documents ---------------------------------------------------------------------------------

namespace {

// Builds exactly the given number of lines, as the last gets no line feed, which would open one
// more. Every fifth line, from 0 on, carries a comment, so a narrow column mixes wrapped and
// unwrapped lines.
std::string LongDocument(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "    let value" + std::to_string(i) + " = compute(" + std::to_string(i * 7) + ");";
        if (i % 5 == 0) text += " // a comment long enough to wrap in a narrow column of text";
        if (i + 1 < lines) text += "\n";
    }
    return text;
}

} // namespace

TEST_F(TextAreaFixture, AnEditInALongDocumentLaysOutOnlyTheLinesItTouched) {
    area->SetWordWrap(true);
    area->SetText(LongDocument(10000));
    Focus();
    Frame();
    const auto rowsBefore = area->Rows().size();
    ASSERT_GT(rowsBefore, 10000u) << "some lines wrap";
    ASSERT_GE(area->LinesLaidOut(), 10000u);

    // The counter runs on across edits, so each one is judged by the difference to a reading taken
    // just before it.
    auto laidOut = area->LinesLaidOut();
    Press(Key::End, Control);
    Type("x");
    Frame();
    EXPECT_EQ(area->LinesLaidOut() - laidOut, 1u) << "typing lays out the caret's line only";

    laidOut = area->LinesLaidOut();
    Press(Key::Enter);
    Frame();
    EXPECT_EQ(area->LinesLaidOut() - laidOut, 2u) << "a split lays out its two halves";

    laidOut = area->LinesLaidOut();
    Press(Key::Backspace);
    Frame();
    EXPECT_EQ(area->LinesLaidOut() - laidOut, 1u) << "a join lays out the joined line";

    laidOut = area->LinesLaidOut();
    area->SetCaretIndex(area->LineStarts()[4000]);
    clipboard->Content = "one\ntwo\nthree";
    Press(Key::V, Control);
    Frame();
    EXPECT_EQ(area->LinesLaidOut() - laidOut, 3u) << "a paste lays out the lines it made";

    laidOut = area->LinesLaidOut();
    area->Undo();
    Frame();
    EXPECT_EQ(area->LinesLaidOut() - laidOut, 1u) << "an undo lays out only what differs";
}

// A sequence of edits is laid out step by step, then the final text is given to a new area of the
// same size that has to lay out all of it. Equal line starts and rows show that reusing rows
// neither shifted nor lost one.
TEST_F(TextAreaFixture, IncrementalRowsMatchAFullLayout) {
    area->SetWordWrap(true);
    area->SetAutoIndent(true);
    area->SetAutoCloseBrackets(true);
    area->SetText(LongDocument(300));
    SetColumnWidth(180);
    Focus();
    // Six characters in is behind the four blanks, in the middle of let; the typed words make the
    // line longer, and the brace followed by Enter opens three lines.
    area->SetCaretIndex(area->LineStarts()[20] + 6);
    Type("inserted words that make the line wrap again ");
    Press(Key::Enter);
    Type("{");
    Press(Key::Enter);
    area->SetCaretIndex(area->LineStarts()[100]);
    // Down goes by rows, so with wrapped lines the selection may end in the middle of one.
    Press(Key::Down, Shift);
    Press(Key::Down, Shift);
    Press(Key::Down, Shift);
    Press(Key::Backspace);
    area->SetCaretIndex(area->LineStarts()[250]);
    Press(Key::Backspace);
    Press(Key::Delete);
    // The pasted text ends with a line feed, so what followed the caret moves to a line of its
    // own.
    clipboard->Content = "a\nb c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f\n";
    Press(Key::V, Control);
    Frame();

    auto fresh = std::make_shared<TextArea>();
    fresh->SetWordWrap(true);
    fresh->SetText(area->Text());
    fresh->SetBounds(area->Bounds());
    auto other = std::make_shared<UiScene>();
    other->SetRoot(fresh);
    other->Render(surface->GetCanvas(), 0);
    EXPECT_EQ(area->LineStarts(), fresh->LineStarts());
    EXPECT_EQ(area->Rows(), fresh->Rows());
}

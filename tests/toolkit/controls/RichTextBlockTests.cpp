/*
 * Checks how RichTextBlock breaks styled runs into segments, selects and copies the rendered text,
 * and handles clicks on links, along with LinkLauncher's rules for which targets may be opened.
 * Most expected positions come from measured text widths rather than fixed numbers, and pointer
 * positions are derived from the laid-out segments, so Frame() has to run before Segments(),
 * LineHeight() or Centre() are used. A link click goes from the block to LinkClicked or, with a
 * launcher set, on to a start function that the tests replace with a recorder.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Controls/LinkLauncher.h"
#include "Toolkit/Controls/RichTextBlock.h"

#include "vt/exception.h"

using namespace Vantrel;

namespace {

// Stands in for the system clipboard, so a test can read what was copied and empty it between key
// presses.
class RecordingClipboard : public IClipboard {
public:
    std::string Value;
    std::string Text() override { return Value; }
    void SetText(std::string value) override { Value = std::move(value); }
};

class RichTextTest : public Testing::PanelsScene {
protected:
    // The height of 20 is only a starting value; layout replaces it with the line count times the
    // line height.
    std::shared_ptr<RichTextBlock> MakeBlock(std::vector<RichTextRun> runs, float width = 300) {
        auto block = Add(std::make_shared<RichTextBlock>(), Gfx::Rect::FromXYWH(10, 10, width, 20));
        block->SetRuns(std::move(runs));
        return block;
    }
    // Measures with the default theme's fonts at size 13, the size the blocks here use, so the
    // expected widths can match the segments closely.
    static float Width(const std::string& text, RichTextStyle style = RichTextStyle::None) {
        RichTextBlock::FontSet fonts(ThemeData::Default()->Typography, 13);
        return GlyphFallback::Measure(text, fonts.For(style));
    }
    // The middle of a segment's box.
    Gfx::Point Centre(const RichTextBlock& block, size_t segment) {
        const auto& s = block.Segments().at(segment);
        return {block.Bounds().Left + s.X + s.Width / 2,
                block.Bounds().Top + (float(s.Line) + 0.5f) * block.LineHeight()};
    }
    // The first move puts the pointer at the start before the press, and the second one extends
    // the selection while the button is held.
    void Drag(Gfx::Point from, Gfx::Point to) {
        scene->PointerMove(from);
        scene->PointerDown({from.X, from.Y, 0});
        scene->PointerMove(to);
        scene->PointerUp({to.X, to.Y, 0});
    }
};

TEST_F(RichTextTest, WrapsRunsWordByWordIntoSegments) {
    const float space = Width(" ");
    const float one = Width("one");
    const float bold = Width("two", RichTextStyle::Bold);
    const float code = Width("X", RichTextStyle::Code);
    // A code chip reaches this far past its word on each side.
    const float inset = 3;
    struct Case {
        const char* Name;
        std::vector<RichTextRun> Runs;
        float BlockWidth;
        bool Wrap;
        std::vector<RichTextSegment> Expected;
        int32_t Lines;
        std::string Rendered;
    };
    // Each expected segment reads text, run index, line, x, width. Spaces between words belong to
    // no segment while wrapping is on; they only move the next x. A chip adds 3 on both sides:
    // after "one " it starts at one + space + 3, and the text after it continues at one + space +
    // code + 6. In the case where that room forces a wrap, the block is one inset too narrow for
    // the chip, which then starts the second line at x 3.
    const Case cases[] = {
        {"words on one line",
         {{"one one"}},
         300,
         true,
         {{"one", 0, 0, 0, one}, {"one", 0, 0, one + space, one}},
         1,
         "one one"},
        {"a run boundary inside a word keeps both halves together",
         {{"one"}, {"two", RichTextStyle::Bold}},
         300,
         true,
         {{"one", 0, 0, 0, one}, {"two", 1, 0, one, bold}},
         1,
         "onetwo"},
        {"a word that does not fit wraps and drops the space before it",
         {{"one one"}},
         one + space + one / 2,
         true,
         {{"one", 0, 0, 0, one}, {"one", 0, 1, 0, one}},
         2,
         "one\none"},
        {"blank source lines and leading spaces",
         {{"one\n\n  one"}},
         300,
         true,
         {{"one", 0, 0, 0, one}, {"one", 0, 2, 2 * space, one}},
         3,
         "one\n\none"},
        {"a word wider than the block stays whole",
         {{"one"}},
         one / 2,
         true,
         {{"one", 0, 0, 0, one}},
         1,
         "one"},
        {"wrap off keeps source lines whole",
         {{"one one\none"}},
         one,
         false,
         {{"one one", 0, 0, 0, Width("one one")}, {"one", 0, 1, 0, one}},
         2,
         "one one\none"},
        {"a code chip keeps clear of the space before it",
         {{"one "}, {"X", RichTextStyle::Code}, {" one"}},
         300,
         true,
         {{"one", 0, 0, 0, one}, {"X", 1, 0, one + space + inset, code}, {"one", 2, 0, one + space + code + 2 * inset + space, one}},
         1,
         "one X one"},
        {"a chip's room is not copied as a space",
         {{"one"}, {"X", RichTextStyle::Code}, {"one"}},
         300,
         true,
         {{"one", 0, 0, 0, one}, {"X", 1, 0, one + inset, code}, {"one", 2, 0, one + code + 2 * inset, one}},
         1,
         "oneXone"},
        {"a chip's room counts when wrapping",
         {{"one "}, {"X", RichTextStyle::Code}},
         one + space + code + inset,
         true,
         {{"one", 0, 0, 0, one}, {"X", 1, 1, inset, code}},
         2,
         "one\nX"},
        {"wrap off leaves the chip its room too",
         {{"one "}, {"X", RichTextStyle::Code}},
         300,
         false,
         {{"one ", 0, 0, 0, Width("one ")}, {"X", 1, 0, Width("one ") + inset, code}},
         1,
         "one X"},
        {"empty runs give nothing", {{""}, {""}}, 300, true, {}, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto block = MakeBlock(c.Runs, c.BlockWidth);
        block->SetWrap(c.Wrap);
        Frame();
        // Stops the test on a wrong count, since the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(block->Segments().size(), c.Expected.size());
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            const auto& got = block->Segments()[i];
            const auto& want = c.Expected[i];
            EXPECT_EQ(got.Text, want.Text) << i;
            EXPECT_EQ(got.RunIndex, want.RunIndex) << i;
            EXPECT_EQ(got.Line, want.Line) << i;
            EXPECT_NEAR(got.X, want.X, 0.01) << i;
            EXPECT_NEAR(got.Width, want.Width, 0.01) << i;
        }
        EXPECT_EQ(block->RenderedText(), c.Rendered);
        // The line count is checked through the height: two lines give 2 * 13 * 1.5 = 39, and text
        // without segments still takes one line, 19.5.
        EXPECT_FLOAT_EQ(block->Bounds().Height(), float(std::max(1, c.Lines)) * 13 * 1.5f);
        // Each case adds its own block at the same place, so the finished one is taken out first.
        root->Children().Remove(block);
    }
}

TEST_F(RichTextTest, HeightFollowsLinesAndEmptyTextIsOneLineTall) {
    auto block = MakeBlock({{"a\nb\nc"}});
    block->SetWrap(false);
    Frame();
    EXPECT_EQ(block->LineCount(), 3);
    EXPECT_FLOAT_EQ(block->Bounds().Height(), 3 * 13 * 1.5f);
    // Empty text leaves no runs at all, yet the block keeps the height of one line.
    block->SetText("");
    EXPECT_TRUE(block->Runs().empty());
    Frame();
    EXPECT_FLOAT_EQ(block->Bounds().Height(), 13 * 1.5f);
    // Line spacing changes the height only.
    block->SetText("a b");
    block->SetLineSpacing(2);
    Frame();
    // Line spacing is a factor on the font size: 13 * 2 = 26 for the single line.
    EXPECT_FLOAT_EQ(block->Bounds().Height(), 26);
}

TEST_F(RichTextTest, TextConcatenatesRunsAndSameTextKeepsSelection) {
    auto block = MakeBlock({{"Total: ", RichTextStyle::Bold}, {"42", RichTextStyle::Code}});
    EXPECT_EQ(block->Text(), "Total: 42");
    block->SetSelectable(true);
    EXPECT_TRUE(block->IsFocusable());
    Frame();
    // The block starts at (10, 10) with a line of 19.5, so y 15 lies in its first row; the drag
    // runs from just inside the left edge to past the end of the text.
    Drag({11, 15}, {200, 15});
    EXPECT_EQ(block->SelectedText(), "Total: 42");
    // Setting the text it already shows must change nothing: the two styled runs and the selection
    // both survive. Different text replaces the runs with a single plain one and drops the
    // selection.
    block->SetText("Total: 42");
    EXPECT_EQ(block->Runs().Count(), 2);
    EXPECT_TRUE(block->HasSelection());
    block->SetText("Other");
    EXPECT_FALSE(block->HasSelection());
    ASSERT_EQ(block->Runs().Count(), 1);
    EXPECT_EQ(block->Runs()[0], (RichTextRun{"Other"}));
}

TEST_F(RichTextTest, SelectionAcrossRunsAndWrapPointsCopiesRenderedText) {
    auto block = MakeBlock({{"alpha "}, {"beta", RichTextStyle::Bold}, {" gamma", RichTextStyle::Italic}});
    block->SetSelectable(true);
    auto clipboard = std::make_shared<RecordingClipboard>();
    scene->SetClipboard(clipboard);
    Frame();
    ASSERT_EQ(block->Segments().size(), 3u);
    // From the start of "alpha" to the middle of "gamma" on one line: one space between words.
    auto gamma = Centre(*block, 2);
    // The drag ends half a unit into "gamma", closer to the front of its first letter than to the
    // back, so the selection stops after the space.
    Drag({block->Bounds().Left + 0.5f, gamma.Y},
         {block->Bounds().Left + block->Segments()[2].X + 0.5f, gamma.Y});
    EXPECT_EQ(block->SelectedText(), "alpha beta ");
    // Copying goes through the scene's key handling, so the block needs the focus before Ctrl+C
    // can reach it.
    scene->SetFocus(block);
    scene->KeyDown({Key::C, KeyModifiers::Control});
    EXPECT_EQ(clipboard->Value, "alpha beta ");
    // Emptied so that the plain C which follows would show up if it copied anything.
    clipboard->Value.clear();
    scene->KeyDown({Key::C, KeyModifiers::None});
    EXPECT_EQ(clipboard->Value, "");

    // Across a wrap point the copy has a line break where the space was.
    root->Children().Remove(block);
    // Wide enough for "alpha" and its space but 2 units are too few for "beta", which therefore
    // goes to the second line.
    auto narrow = MakeBlock({{"alpha "}, {"beta", RichTextStyle::Bold}}, Width("alpha ") + 2);
    narrow->SetSelectable(true);
    Frame();
    ASSERT_EQ(narrow->Segments().size(), 2u);
    ASSERT_EQ(narrow->Segments()[1].Line, 1);
    const float lineHeight = narrow->LineHeight();
    // From the middle of the first row to the middle of the second; the end lies 50 past the right
    // edge and clamps to the end of that row.
    Drag({narrow->Bounds().Left + 0.5f, narrow->Bounds().Top + lineHeight / 2},
         {narrow->Bounds().Right + 50, narrow->Bounds().Top + lineHeight * 1.5f});
    EXPECT_EQ(narrow->SelectedText(), "alpha\nbeta");

    // Turning selection off lets go of it.
    narrow->SetSelectable(false);
    EXPECT_FALSE(narrow->HasSelection());
}

TEST_F(RichTextTest, IndexAtFallsBackToTheRowStart) {
    auto block = MakeBlock({{"ab\n\n   cd"}});
    Frame();
    // The indent is dropped from the rendered text, so the indexes run a 0, b 1, the breaks 2 and
    // 3, c 4, d 5, with 6 as the end.
    EXPECT_EQ(block->RenderedText(), "ab\n\ncd");
    const float top = block->Bounds().Top;
    const float lh = block->LineHeight();
    const float left = block->Bounds().Left;
    // Left of a row gives its first index and right of it the index after its last character, here
    // 0 and 2.
    EXPECT_EQ(block->IndexAt(left - 5, top + lh / 2), 0);
    EXPECT_EQ(block->IndexAt(left + 500, top + lh / 2), 2);
    // The blank row and the indent left of "cd" give the index after that row's line break.
    EXPECT_EQ(block->IndexAt(left + 1, top + lh * 1.5f), 3);
    EXPECT_EQ(block->IndexAt(left + 1, top + lh * 2.5f), 4);
    // Rows past the end clamp to the last.
    EXPECT_EQ(block->IndexAt(left + 500, top + lh * 9), 6);
}

TEST_F(RichTextTest, OnlyFlaggedLinksWithATargetAreClickable) {
    // The three runs cover the flag with a target, a target without the flag, and the flag without
    // a target; only the first may show the hand and report clicks.
    auto block = MakeBlock({{"docs", RichTextStyle::Link, "https://example.com/docs"},
                            {" plain", RichTextStyle::None, "https://example.com/unflagged"},
                            {" nowhere", RichTextStyle::Link}});
    std::vector<std::string> clicked;
    block->LinkClicked.Add([&](const std::string& url) { clicked.push_back(url); });
    Frame();
    ASSERT_EQ(block->Segments().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto p = Centre(*block, i);
        scene->PointerMove(p);
        EXPECT_EQ(scene->CurrentCursor(), i == 0 ? CursorType::Hand : CursorType::Arrow) << i;
        Click(p.X, p.Y);
    }
    EXPECT_EQ(clicked, std::vector<std::string>{"https://example.com/docs"});
    // A click must begin on the link.
    const auto link = Centre(*block, 0);
    const auto plain = Centre(*block, 1);
    // Pressed on the plain text and released on the link: the count stays at the one click from
    // the loop.
    scene->PointerDown({plain.X, plain.Y, 0});
    scene->PointerUp({link.X, link.Y, 0});
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(RichTextTest, LauncherOpensOnlyWebAndMailTargets) {
    std::vector<vt::ProcessStartInfo> started;
    // The launcher hands its start information to this function, so the test sees what would be
    // run without starting a process.
    auto launcher =
        std::make_shared<LinkLauncher>([&](const vt::ProcessStartInfo& info) { started.push_back(info); });
    auto block = MakeBlock({{"web", RichTextStyle::Link, "https://example.com/a b"},
                            {" file", RichTextStyle::Link, "file:///etc/passwd"},
                            {" mail", RichTextStyle::Link, "mailto:desk@example.com"}});
    block->SetLauncher(launcher);
    std::vector<std::string> refusals;
    block->LinkRefused.Add([&](const std::string& sentence) { refusals.push_back(sentence); });
    Frame();
    for (size_t i = 0; i < 3; ++i) {
        const auto p = Centre(*block, i);
        Click(p.X, p.Y);
    }
    // The web target is refused for the space in it although its scheme is allowed, and the file
    // target for its scheme. That leaves the mail link as the one start, and puts the file
    // sentence at index 1 of the refusals.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].FileName, "xdg-open");
    // The target is passed as one separate entry of the argument list, not joined into a command
    // line.
    EXPECT_EQ(started[0].ArgumentList, std::vector<std::string>{"mailto:desk@example.com"});
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1],
              "The link target \"file:///etc/passwd\" uses the scheme \"file\"; only http, https "
              "and mailto links are opened.");
}

TEST_F(RichTextTest, LinkRefusalsNameTheProblem) {
    struct Case {
        const char* Url;
        const char* Refusal; // null: allowed
    };
    // Schemes match regardless of case, as the upper-case HTTP shows. An allowed scheme is not
    // enough: a web link also needs a host and a mail link an address.
    const Case cases[] = {
        {"https://example.com", nullptr},
        {"HTTP://example.com/x?y=1", nullptr},
        {"mailto:ops@example.com", nullptr},
        {"", "The link has no target, so there is nothing to open."},
        {"javascript:alert(1)", "The link target \"javascript:alert(1)\" uses the scheme \"javascript\"; "
                                "only http, https and mailto "
                                "links are opened."},
        {"--help",
         "The link target \"--help\" names no scheme; only http, https and mailto links are opened."},
        {"example.com",
         "The link target \"example.com\" names no scheme; only http, https and mailto links are "
         "opened."},
        {"https:relative", "The web link \"https:relative\" names no host, so it is not opened."},
        {"mailto:", "The mail link \"mailto:\" names no address, so it is not opened."},
        {"https://a\nb",
         "The link target \"https://a\nb\" contains spaces or control characters, so it is not "
         "opened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        const auto refusal = LinkLauncher::Refusal(c.Url);
        if (c.Refusal) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, c.Refusal);
        } else {
            // The sentence is read only when the expectation fails, and then there is one; for an
            // allowed link the optional is never dereferenced.
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        }
    }
    int starts = 0;
    LinkLauncher launcher([&](const vt::ProcessStartInfo&) { ++starts; });
    // Open() throws for a refused target and must do so before the start function is called, hence
    // the count of 0.
    EXPECT_THROW(launcher.Open("file:///tmp/x"), vt::ArgumentException);
    EXPECT_EQ(starts, 0);
    launcher.Open("https://example.com");
    EXPECT_EQ(starts, 1);
    // A start failure comes back as a sentence rather than escaping into the frame.
    LinkLauncher failing([](const vt::ProcessStartInfo&) { throw vt::Win32Exception(2, "No such file"); });
    const auto failed = failing.TryOpen("https://example.com");
    ASSERT_TRUE(failed.has_value());
    // Finding the text at position 0 makes this a prefix check; the rest of the sentence, after
    // the colon, is left open.
    EXPECT_EQ(failed->rfind("The link \"https://example.com\" could not be opened: ", 0), 0u);
}

TEST_F(RichTextTest, RunsPrintAndCompareAsValues) {
    const RichTextRun a{"Total", RichTextStyle::Bold | RichTextStyle::Code, std::nullopt,
                        Gfx::Color(0xFF7BA5F5)};
    // The colour may be given as a plain number, which converts to the same value as Gfx::Color.
    // Leaving it out makes the runs unequal even though text and style agree.
    EXPECT_EQ(a, (RichTextRun{"Total", RichTextStyle::Bold | RichTextStyle::Code, std::nullopt, 0xFF7BA5F5}));
    EXPECT_NE(a, (RichTextRun{"Total", RichTextStyle::Bold | RichTextStyle::Code}));
    // Combined styles print separated by commas, a missing link prints as nothing, and the colour
    // prints as lower-case hex with alpha first.
    EXPECT_EQ(ToString(a), "RichTextRun { Text = Total, Style = Bold, Code, LinkUrl = , Color = #ff7ba5f5 }");
    EXPECT_EQ(ToString(RichTextSegment{"w", 1, 2, 3.5f, 4}),
              "Segment { Text = w, RunIndex = 1, Line = 2, X = 3.5, Width = 4 }");
}

TEST_F(RichTextTest, StylesMatchGoldenAt1x) {
    root->SetBackground(Colors().AppBackground);
    // One run for each style or mix of styles, plus one with its own colour; the width of 220
    // makes the last sentence wrap.
    auto block = MakeBlock({{"Total: ", RichTextStyle::Bold},
                            {"42", RichTextStyle::Code},
                            {" containers, "},
                            {"two late", RichTextStyle::Italic | RichTextStyle::Strikethrough},
                            {" and one ", RichTextStyle::None, std::nullopt, 0xFFDB5C5C},
                            {"open in the yard view", RichTextStyle::Link, "https://example.com"},
                            {".\nWrapped lines keep their words whole across the block's width."}},
                           220);
    block->SetSelectable(true);
    Frame();
    // Select "containers" to show the highlight under a run.
    const auto& words = block->Segments();
    ASSERT_GE(words.size(), 3u);
    const auto p = Centre(*block, 2);
    Drag({block->Bounds().Left + words[2].X + 0.5f, p.Y},
         {block->Bounds().Left + words[2].X + words[2].Width - 0.5f, p.Y});
    // The selection changed after the first Frame(), so another one is needed to draw the
    // highlight before the image is compared.
    Frame();
    EXPECT_EQ(block->SelectedText(), "containers");
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/richtext-styles"));
}

} // namespace

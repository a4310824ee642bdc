/*
 * Feeds Markdown text to a MarkdownView and reads back the elements and bounds it built, one entry
 * per block. Tests about streaming compare element pointers before and after SetMarkdown, because
 * a kept pointer means the block was updated in place and a new one means it was rebuilt. Tests
 * about geometry, clicks and drawing run Frame() first and then measure, click or compare with
 * golden images. The view and its nested code and table surfaces are created through the fixture,
 * which places them in the test scene.
 */
#include "TestSupport/PanelsTestScene.h"
#include "controls/TextBoxTestSupport.h"

#include "Toolkit/Controls/LinkLauncher.h"
#include "Toolkit/Views/MarkdownView.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/TextBlock.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class MarkdownViewTest : public Testing::PanelsScene {
protected:
    // The rectangle has zero height because the view takes its height from its blocks. Its top
    // left corner is at (10, 10), an offset that later height checks subtract again.
    std::shared_ptr<MarkdownView> MakeView(const std::string& markdown, float width = 360) {
        auto view = std::make_shared<MarkdownView>();
        view->SetMarkdown(markdown);
        return Add(view, Gfx::Rect::FromXYWH(10, 10, width, 0));
    }
    // Yields null when the block is of another type, and throws when the index is past the last
    // block. The raw pointer is owned by the view, so it must be fetched again once an update may
    // have rebuilt the block.
    template <class T> static T* As(const std::shared_ptr<MarkdownView>& view, size_t index) {
        return dynamic_cast<T*>(view->BlockElementsForTest().at(index).get());
    }
    // Measures the space from the bottom of one block to the top of the next, so six blocks give
    // five gaps and a view with one block or none gives an empty list.
    static std::vector<float> Gaps(const MarkdownView& view) {
        const auto bounds = view.BlockBoundsForTest();
        std::vector<float> gaps;
        for (size_t i = 1; i < bounds.size(); ++i)
            gaps.push_back(bounds[i].Top - bounds[i - 1].Bottom);
        return gaps;
    }
};

TEST_F(MarkdownViewTest, AGrowingParagraphKeepsItsElement) {
    auto view = MakeView("Hello");
    // Copying the smart pointer keeps the first element alive, so a replacement could not reuse
    // its address and pass the comparison by chance.
    const auto first = view->BlockElementsForTest()[0];
    view->SetMarkdown("Hello world");
    ASSERT_EQ(view->BlockCountForTest(), 1);
    EXPECT_EQ(view->BlockElementsForTest()[0], first);
    EXPECT_EQ(As<RichTextBlock>(view, 0)->Text(), "Hello world");

    view->SetMarkdown("Hello world\n\n- item");
    ASSERT_EQ(view->BlockCountForTest(), 2);
    EXPECT_EQ(view->BlockElementsForTest()[0], first);
    EXPECT_NE(As<StackPanel>(view, 1), nullptr);
}

TEST_F(MarkdownViewTest, HeadingsKeepTheirElementOnlyAtTheSameLevel) {
    auto view = MakeView("# A");
    const auto first = view->BlockElementsForTest()[0];
    // Longer text at level 1 updates the same element, while the step to level 2 below must
    // produce a new one.
    view->SetMarkdown("# AB");
    EXPECT_EQ(view->BlockElementsForTest()[0], first);
    EXPECT_EQ(As<RichTextBlock>(view, 0)->Runs()[0].Style, RichTextStyle::Bold);
    view->SetMarkdown("## AB");
    EXPECT_NE(view->BlockElementsForTest()[0], first);
}

TEST_F(MarkdownViewTest, AGrowingTableKeepsItsGridAndCells) {
    auto view = MakeView("| a | b |\n|---|---|\n| 1 | 2 |");
    const auto table = view->BlockElementsForTest()[0];
    // The grid is held across the update, so finding the new row through this same pointer shows
    // that it was added in place.
    const auto grid = As<MarkdownView::TableSurface>(view, 0)->Grid();
    const auto headerCell = grid->Children()[0];
    view->SetMarkdown("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |");
    ASSERT_EQ(view->BlockElementsForTest()[0], table);
    // Two columns by three rows make six cells: the header and two body rows. The delimiter line
    // of the source is not a row.
    EXPECT_EQ(grid->Children().size(), 6u);
    EXPECT_EQ(grid->Rows().size(), 3u);
    EXPECT_EQ(grid->Children()[0], headerCell);
    // A changed alignment row rebuilds the table.
    view->SetMarkdown("| a | b |\n|---|--:|\n| 1 | 2 |\n| 3 | 4 |");
    const auto rebuilt = view->BlockElementsForTest()[0];
    EXPECT_NE(rebuilt, table);
    // A changed table followed by a built block is rebuilt with everything after it.
    view->SetMarkdown("| a | b |\n|---|--:|\n| 1 | 2 |\n| 3 | 4 |\n\nafter");
    // Appending a paragraph leaves the unchanged table alone. That gives the next step a table
    // with a block built after it.
    EXPECT_EQ(view->BlockElementsForTest()[0], rebuilt);
    const auto after = view->BlockElementsForTest()[1];
    view->SetMarkdown("| a | b |\n|---|--:|\n| 1 | 9 |\n| 3 | 4 |\n\nafter");
    EXPECT_NE(view->BlockElementsForTest()[0], rebuilt);
    // The text of this paragraph did not change, yet it gets a new element because a block before
    // it was rebuilt.
    EXPECT_NE(view->BlockElementsForTest()[1], after);
}

TEST_F(MarkdownViewTest, AStreamedCodeBlockLexesOnlyItsTail) {
    // The fence stays open for the whole loop, so the code block remains the last block and grows
    // by one line per update.
    std::string text = "Intro\n\n```python\n";
    auto view = MakeView(text);
    auto* surface = As<MarkdownView::CodeSurface>(view, 1);
    ASSERT_NE(surface, nullptr);
    // Wrap is switched on before streaming, so the check after the loop shows that the 40 updates
    // did not reset it.
    surface->ToggleWrap();
    for (int i = 0; i < 40; ++i) {
        text += "x" + std::to_string(i) + " = 'a' # c\n";
        view->SetMarkdown(text);
        ASSERT_EQ(As<MarkdownView::CodeSurface>(view, 1), surface);
    }
    EXPECT_GE(surface->LastLexedFromForTest(), 38);
    // Reusing tokens must not change the result, so the lines are compared with a single pass over
    // the whole literal.
    EXPECT_EQ(surface->Code()->Lines(), CodeLexers::Tokenize("python", surface->Literal()));
    EXPECT_TRUE(surface->Code()->Wrap());
    // A scanner that may carry a comment across lines lexes again from the start.
    auto cs = MakeView("```cs\n/* open\nstill");
    auto* csSurface = As<MarkdownView::CodeSurface>(cs, 0);
    cs->SetMarkdown("```cs\n/* open\nstill */ int x;");
    ASSERT_EQ(As<MarkdownView::CodeSurface>(cs, 0), csSurface);
    EXPECT_EQ(csSurface->LastLexedFromForTest(), 0);
    EXPECT_EQ(csSurface->Code()->Lines(), CodeLexers::Tokenize("cs", "/* open\nstill */ int x;"));
    // Closing the fence keeps the surface; another language rebuilds it.
    cs->SetMarkdown("```cs\n/* open\nstill */ int x;\n```");
    EXPECT_EQ(As<MarkdownView::CodeSurface>(cs, 0), csSurface);
}

// An answer streamed in small pieces ends as the same blocks, in the same places, as the whole answer
// shown at once.
TEST_F(MarkdownViewTest, AStreamedAnswerEndsAsTheWholeAnswer) {
    const std::string answer = "# Plan\n\nFirst **load** the `box`, then\nweigh it.\n\n- a\n- b\n  - c\n\n> note\n"
                               "lazy\n\n```py\nx = 1\ny = 2\n```\n\n| k | v |\n|---|--:|\n| 1 | 2 |\n| 3 | 4 "
                               "|\n\n---\n\nDone: https://example.com.";
    auto streamed = MakeView("", 380);
    // Cuts the text every three bytes, so updates end inside markers, fences and table rows: the
    // first are an empty string, "# P" and "# Plan". The text is plain ASCII, so no character is
    // split. The loop stops short of the full length, which is why the whole answer is set once
    // more after it.
    for (size_t at = 0; at < answer.size(); at += 3) {
        streamed->SetMarkdown(answer.substr(0, at));
        // Laying out after each piece gives heights measured for half-finished blocks a chance to
        // linger, which the comparison at the end would reveal.
        Frame();
    }
    streamed->SetMarkdown(answer);
    Frame();
    // Takes the streamed view out of the scene but keeps the object, whose bounds can still be
    // read. Both views were placed at the same spot with the same width, so their tops compare
    // directly.
    root->Children().Clear();
    auto whole = MakeView(answer, 380);
    Frame();
    ASSERT_EQ(streamed->BlockCountForTest(), whole->BlockCountForTest());
    const auto a = streamed->BlockBoundsForTest();
    const auto b = whole->BlockBoundsForTest();
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // Two views never share elements, so the dynamic types are compared instead of the
        // pointers.
        EXPECT_EQ(typeid(*streamed->BlockElementsForTest()[i]), typeid(*whole->BlockElementsForTest()[i]));
        EXPECT_NEAR(a[i].Top, b[i].Top, 0.01);
        EXPECT_NEAR(a[i].Height(), b[i].Height(), 0.01);
    }
    EXPECT_EQ(As<RichTextBlock>(streamed, 1)->Runs().Vector(), As<RichTextBlock>(whole, 1)->Runs().Vector());
}

// A long document keeps only the blocks near the window in the scene; scrolling brings the others in
// at the places their measured heights give.
TEST_F(MarkdownViewTest, OnlyBlocksNearTheWindowAreAttached) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Paragraph " + std::to_string(i) + " of the answer.\n\n";
    auto scroll = Add(std::make_shared<ScrollView>(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
    auto view = std::make_shared<MarkdownView>();
    view->SetMarkdown(text);
    scroll->SetContent(view);
    Frame();
    Frame();
    // The limits are loose on purpose: they show that a small part of the 400 paragraphs is
    // attached without fixing how far beyond the 300-pixel window the view reaches.
    const auto attached = view->ContentForTest()->Children().size();
    EXPECT_GT(attached, 5u);
    EXPECT_LT(attached, 60u);
    // Bounds exist for all 400 blocks, attached or not, so a block far below the window can be
    // located before it enters the scene.
    const auto bounds = view->BlockBoundsForTest();
    // Subtracting the view's top turns the block's position into an offset within the content. The
    // window starts at 0, so block 300 should end up with its top at 0.
    scroll->SetScrollOffset(bounds[300].Top - view->Bounds().Top);
    Frame();
    const auto& element = view->BlockElementsForTest()[300];
    EXPECT_TRUE(view->ContentForTest()->Children().Contains(element.get()));
    EXPECT_NEAR(element->Bounds().Top, 0, 0.5);
    EXPECT_FALSE(view->ContentForTest()->Children().Contains(view->BlockElementsForTest()[0].get()));
    // These bounds were read before scrolling. Their difference does not depend on the offset, so
    // it also shows that attaching other blocks left the total height as it was.
    EXPECT_NEAR(view->Bounds().Height(), bounds[399].Bottom - bounds[0].Top, 0.5);
}

TEST_F(MarkdownViewTest, SettingTheSameValuesDoesNothing) {
    auto view = MakeView("a\n\nb");
    const auto elements = view->BlockElementsForTest();
    view->SetMarkdown("a\n\nb");
    // A change of 0.005 is too small to count and must not rebuild anything, whereas 16 below is a
    // real change and does.
    view->SetParagraphSpacing(view->ParagraphSpacing() + 0.005f);
    EXPECT_EQ(view->BlockElementsForTest(), elements);
    view->SetParagraphSpacing(16);
    EXPECT_NE(view->BlockElementsForTest(), elements);
    Frame();
    EXPECT_NEAR(Gaps(*view)[0], 16, 0.01);
}

TEST_F(MarkdownViewTest, GapsFollowTheBlockKinds) {
    auto view = MakeView("# Head\n\npara\n\n```\ncode\n```\n\nafter\n\nmore\n\n## Next");
    Frame();
    const auto gaps = Gaps(*view);
    ASSERT_EQ(gaps.size(), 5u);
    // The gaps in order: heading to paragraph 7, paragraph to code 12, code to paragraph 12,
    // paragraph to paragraph 10, paragraph to heading 20.
    EXPECT_NEAR(gaps[0], 7, 0.01);
    EXPECT_NEAR(gaps[1], 12, 0.01);
    EXPECT_NEAR(gaps[2], 12, 0.01);
    EXPECT_NEAR(gaps[3], 10, 0.01);
    EXPECT_NEAR(gaps[4], 20, 0.01);
    // The 10 is the view's own top, so the view ends exactly where its last block ends, with no
    // space after it.
    EXPECT_NEAR(view->Bounds().Height(), view->BlockBoundsForTest()[5].Bottom - 10, 0.01);
}

TEST_F(MarkdownViewTest, SelectableDecidesFocus) {
    auto view = MakeView("para\n\n- item");
    EXPECT_FALSE(As<RichTextBlock>(view, 0)->IsFocusable());
    view->SetSelectable(true);
    // The block is looked up again after the switch, so the check holds whether the view kept the
    // element or replaced it.
    EXPECT_TRUE(As<RichTextBlock>(view, 0)->IsFocusable());
    EXPECT_EQ(view->SelectedText(), "");
}

TEST_F(MarkdownViewTest, LinksRaiseTheirAddressAndOpenOnlyWebAndMail) {
    std::vector<vt::ProcessStartInfo> started;
    auto view = MakeView("[web](https://example.com/x) [file](file:///etc/passwd)");
    // This launcher records the request in place of starting a process.
    view->SetLauncher(std::make_shared<LinkLauncher>([&](const vt::ProcessStartInfo& info) { started.push_back(info); }));
    std::vector<std::string> activated;
    view->LinkActivated.Add([&](const std::string& url) { activated.push_back(url); });
    Frame();
    auto* rich = As<RichTextBlock>(view, 0);
    for (const auto& segment : rich->Segments()) {
        if (segment.Text != "web" && segment.Text != "file") continue;
        // Segment positions are relative to the block, hence the added left edge. The vertical
        // position is the middle of the first line, where both short links sit.
        Click(rich->Bounds().Left + segment.X + 3, rich->Bounds().Top + rich->LineHeight() / 2);
    }
    // Listeners hear about both links, in click order, but the file address never reaches the
    // launcher.
    EXPECT_EQ(activated, (std::vector<std::string>{"https://example.com/x", "file:///etc/passwd"}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].FileName, "xdg-open");
    // The address is passed as one separate argument, not joined into a command line.
    EXPECT_EQ(started[0].ArgumentList, std::vector<std::string>{"https://example.com/x"});
}

TEST_F(MarkdownViewTest, CodeSurfaceWrapAndCopy) {
    auto clipboard = std::make_shared<Testing::FakeClipboard>();
    scene->SetClipboard(clipboard);
    auto view = MakeView("```sh\nls -la\n```");
    std::vector<bool> changes;
    view->CodeWrapChanged.Add([&](bool wrap) { changes.push_back(wrap); });
    Frame();
    auto* surface = As<MarkdownView::CodeSurface>(view, 0);
    EXPECT_EQ(surface->Label(), CodeLexers::DisplayName("sh"));
    const auto wrap = surface->WrapButton()->Bounds();
    Click(wrap.Left + 5, wrap.Top + 5);
    // One click on the surface's button raises the view's event once and also becomes the view's
    // default for wrapping.
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(view->CodeWrapDefault());
    const auto copy = surface->CopyButton()->Bounds();
    EXPECT_FLOAT_EQ(copy.Right, surface->Bounds().Right - 8);
    EXPECT_FLOAT_EQ(wrap.Right, copy.Left - 6);
    Frame();
    Click(copy.Left + 5, copy.Top + 5);
    // The copied text is the code alone, without the fences or a final line break.
    EXPECT_EQ(clipboard->Content, "ls -la");
    EXPECT_EQ(surface->CopyButton()->Text(), "Copied");
    Frame(1.0f);
    // Copying again restarts the label's timer. After the next frame 2.0 has passed since the
    // first copy but only 1.0 since this one, so "Copied" stays; another 0.3 is enough to bring
    // "Copy" back.
    surface->Copy();
    Frame(1.0f);
    EXPECT_EQ(surface->CopyButton()->Text(), "Copied");
    Frame(0.3f);
    EXPECT_EQ(surface->CopyButton()->Text(), "Copy");
    // Outside any scene Copy only changes the label.
    MarkdownView::CodeSurface loose("", "x", false);
    loose.Copy();
    EXPECT_EQ(loose.CopyButton()->Text(), "Copied");
}

TEST_F(MarkdownViewTest, TablesPanOnlyWhenWiderThanTheirSurface) {
    auto narrow = MakeView("| a | b |\n|---|---|\n| 1 | 2 |", 300);
    auto wide = MakeView("| " + std::string(60, 'w') + " | " + std::string(60, 'v') + " |\n|---|---|\n| 1 | 2 |", 300);
    // Both views start at the same place, so the wide one is moved down to keep them apart.
    wide->SetBounds(Gfx::Rect::FromXYWH(10, 150, 300, 0));
    Frame();
    auto* small = As<MarkdownView::TableSurface>(narrow, 0);
    auto* large = As<MarkdownView::TableSurface>(wide, 0);
    EXPECT_FLOAT_EQ(small->Overflow(), 0);
    // With nothing to pan, the surface reports the wheel as not handled.
    EXPECT_FALSE(small->OnScroll(0, 1, KeyModifiers::None));
    float cellsBottom = 0;
    for (const auto& cell : small->Grid()->Children())
        cellsBottom = std::max(cellsBottom, cell->Bounds().Bottom);
    EXPECT_NEAR(small->Bounds().Bottom, cellsBottom + 4, 0.01);
    ASSERT_GT(large->Overflow(), 40);
    float largeCells = 0;
    for (const auto& cell : large->Grid()->Children())
        largeCells = std::max(largeCells, cell->Bounds().Bottom);
    // A table that can pan ends 14 below its cells instead of 4. The extra 10 hold the strip that
    // the drag further down grabs at 5 above the bottom.
    EXPECT_NEAR(large->Bounds().Bottom, largeCells + 14, 0.01);
    const float gridLeft = large->Grid()->Bounds().Left;
    // One step on the second, horizontal argument pans by 40. A step on the first, vertical
    // argument pans only with Shift held and is otherwise left unhandled.
    EXPECT_TRUE(large->OnScroll(0, -1, KeyModifiers::None));
    EXPECT_NEAR(large->Grid()->Bounds().Left, gridLeft - 40, 0.01);
    EXPECT_TRUE(large->OnScroll(-1, 0, KeyModifiers::Shift));
    EXPECT_NEAR(large->Offset(), 80, 0.01);
    EXPECT_FALSE(large->OnScroll(-1, 0, KeyModifiers::None));
    // A drag across the whole width pans by the whole content width, clamped.
    const auto b = large->Bounds();
    large->OnPointerDown({b.Left + 1, b.Bottom - 5, 0});
    large->OnPointerMove({b.Right, b.Bottom - 5, 0});
    EXPECT_NEAR(large->Offset(), large->Overflow(), 0.01);
    // The pointer is now far outside the surface, yet the drag goes on and the offset stops at 0.
    large->OnPointerMove({b.Left - b.Width(), b.Bottom - 5, 0});
    EXPECT_NEAR(large->Offset(), 0, 0.01);
    large->OnPointerUp({b.Left, b.Bottom - 5, 0});
}

TEST_F(MarkdownViewTest, ListRowsAreAtLeastOneMarkerHigh) {
    auto view = MakeView("1. a\n2. b\n\n- x");
    view->SetFontSize(8);
    // The small font and tight line height make the text shorter than the marker, so the 18
    // measured below comes from the marker. The list is looked up after both setters, as a style
    // change may replace the blocks.
    view->SetLineHeight(1.0f);
    Frame();
    const auto* list = As<StackPanel>(view, 0);
    ASSERT_NE(list, nullptr);
    for (const auto& row : list->Children())
        EXPECT_NEAR(row->Bounds().Height(), 18, 0.01);
    const auto* marker = dynamic_cast<TextBlock*>(list->Children()[1]->Children()[0].get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Text(), "2.");
}

TEST_F(MarkdownViewTest, DrawsEveryBlockKind) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Dark());
        // Both passes share one scene, so the previous view is removed before the next theme is
        // drawn.
        root->Children().Clear();
        root->SetBackground(scene->Theme().Colors.Surface);
        auto view = MakeView("## Release notes\n\nThe **new** build adds *italic*, ~~old~~ and `code` with a "
                             "[link](https://example.com).\n\n- first\n- second\n  1. nested\n\n> quoted "
                             "text\n\n```cs\nvar total = 42; // sum\n```\n\n| Item | Qty |\n|:--|--:|\n| Bolts | 12 "
                             "|\n\n---\n\nEnd.",
                             380);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, light ? "toolkit/markdown-light" : "toolkit/markdown-dark"));
    }
}

} // namespace

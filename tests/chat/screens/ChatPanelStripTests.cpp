/*
 * Checks the parts around the transcript: the model picker, the server state and log, the status
 * line, the statistics, the composer and its buttons, and how they are laid out at several widths.
 * Model listings and server runs are played by small fakes that the fixture plugs into the pane.
 * Bounds, visibility and pixels are those of the last frame, so a test changes something, runs
 * Frame or FrameUntil, and then reads. The last fixture fills the composer and its drawers and
 * compares the drawing with golden images.
 */
#include "TestSupport/GoldenImage.h"
#include "PaneScene.h"

#include "FakeTimeProvider.h"

#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatPanel;
using Presentation::ServerState;

// Stands in for a server start: it reports count numbered lines, beginning at 1, and then ends
// with the given exit code.
vt::Task<int32_t> PrintLines(int count, int32_t code, std::function<void(std::string)> line) {
    for (int i = 1; i <= count; ++i)
        line("line " + std::to_string(i));
    co_return code;
}

// Reports six lines and then fails. The co_return after the throw is never reached, but it makes
// the function a coroutine; without it the exception would leave the call itself instead of
// passing through the task.
vt::Task<int32_t> PrintThenFail(std::function<void(std::string)> line) {
    for (int i = 1; i <= 6; ++i)
        line("line " + std::to_string(i));
    throw vt::InvalidOperationException("The server binary is missing.");
    co_return 0;
}

class ChatPanelStripTest : public PaneScene {
protected:
    // One frame is run up front, so a test can read measured widths and visibility straight away.
    void SetUp() override {
        PaneScene::SetUp();
        Frame();
    }
    // The source answers at once with its own copy of the names and counts each request in asked.
    // It holds the fixture's address, so it must not be called after the fixture is gone.
    void ListModels(std::vector<std::string> names) {
        ++listings;
        pane->SetModelSource([names, this](vt::CancellationToken) {
            ++asked;
            return vt::Task<std::vector<std::string>>::FromResult(names);
        });
    }
    // Plugs in a scripted run that sees only the line callback; the model name and the
    // cancellation token are dropped.
    void Serve(std::function<vt::Task<int32_t>(std::function<void(std::string)>)> run) {
        pane->SetServerAction([run](std::string, std::function<void(std::string)> line, vt::CancellationToken) {
            return run(std::move(line));
        });
    }
    // Reads the dot from the drawn surface, so a frame has to follow a state change before the
    // colour is compared.
    Gfx::Color DotColour() {
        const auto centre = pane->StatusDotCentre();
        return Pixel(centre.X, centre.Y);
    }
    // Atomic, so the count holds whichever thread asks for the list.
    std::atomic<int> asked{0};
    int listings = 0;
};

TEST_F(ChatPanelStripTest, WithoutAModelSourceTheStripSaysSoInsteadOfShowingAnEmptyPicker) {
    EXPECT_FALSE(pane->ModelPicker()->IsVisible());
    ASSERT_TRUE(pane->NoModelsNote()->IsVisible());
    EXPECT_EQ(pane->NoModelsNote()->Text(), "No model source connected \u2014 no models to pick.");
    // Refreshing with no source must leave the state Unknown, not turn it to Offline.
    pane->RefreshModels();
    Frame();
    EXPECT_EQ(pane->StatusLink()->Text(), "probe");
    EXPECT_EQ(pane->CurrentServerState(), ServerState::Unknown);
    // Nor is there a Start button when no model server can be started.
    EXPECT_FALSE(pane->StartButton()->IsVisible());
    Serve([](std::function<void(std::string)>) { return vt::Task<int32_t>::FromResult(0); });
    Frame();
    EXPECT_TRUE(pane->StartButton()->IsVisible());
}

TEST_F(ChatPanelStripTest, AListingFillsThePickerAndKeepsAModelItDoesNotName) {
    ListModels({"a:1b", "b:7b", "c:13b"});
    pane->RefreshModels();
    // With no model chosen before, the first name in the listing becomes the model.
    FrameUntil([&] { return pane->CurrentServerState() == ServerState::Online && !pane->Model().empty(); });
    EXPECT_EQ(pane->Model(), "a:1b");
    EXPECT_EQ(pane->ModelPicker()->SelectedIndex(), 0);
    EXPECT_TRUE(pane->ModelPicker()->IsVisible());
    EXPECT_FALSE(pane->NoModelsNote()->IsVisible());
    Frame();
    EXPECT_EQ(pane->StatusLink()->Text(), "online");
    EXPECT_EQ(DotColour(), scene->Theme().Colors.StatusPassText);

    // A model outside the listing is kept as an extra last entry and stays selected: 3 listed
    // names and this one make 4 items.
    pane->SetModel("mine:70b");
    pane->RefreshModels();
    FrameUntil([&] { return pane->ModelPicker()->Items().size() == 4; });
    EXPECT_EQ(pane->ModelPicker()->Items().back(), "mine:70b");
    EXPECT_EQ(pane->ModelPicker()->SelectedItem(), "mine:70b");
    // Choosing in the picker sets the model.
    pane->ModelPicker()->SetSelectedIndex(1);
    EXPECT_EQ(pane->Model(), "b:7b");
}

TEST_F(ChatPanelStripTest, AFailingListingShowsOfflineAndTheStatusLinkListsAgain) {
    // This lambda has no co_return, so it is a plain function and throws from the call itself,
    // before a task exists. The pane has to turn that into Offline too.
    pane->SetModelSource([this](vt::CancellationToken) -> vt::Task<std::vector<std::string>> {
        ++asked;
        throw vt::InvalidOperationException("refused");
    });
    pane->RefreshModels();
    FrameUntil([&] { return pane->CurrentServerState() == ServerState::Offline; });
    Frame();
    EXPECT_EQ(pane->StatusLink()->Text(), "offline \u00b7 retry");
    EXPECT_EQ(DotColour(), scene->Theme().Colors.TextDisabled);
    pane->StatusLink()->Clicked.Raise();
    // One request came from RefreshModels and the second from the click.
    FrameUntil([&] { return asked == 2; });
}

TEST_F(ChatPanelStripTest, TheServerActionShowsItsLastSixLinesAndSetsTheStateByItsExitCode) {
    ListModels({"a:1b"});
    Serve([](auto line) { return PrintLines(10, 0, std::move(line)); });
    pane->RunServerActionAsync("a:1b").Wait();
    // Exit code 0 must do two things: set the state to Online and have the models listed once.
    FrameUntil([&] { return pane->CurrentServerState() == ServerState::Online && asked == 1; });
    EXPECT_EQ(pane->ServerLog(),
              (std::vector<std::string>{"line 5", "line 6", "line 7", "line 8", "line 9", "line 10"}));
    EXPECT_EQ(pane->LogText()->Text(), "line 5\nline 6\nline 7\nline 8\nline 9\nline 10");
    Frame();
    // The log pushes the transcript down by its height.
    EXPECT_TRUE(pane->LogText()->IsVisible());
    // The strip above is 40 high, and six log lines of more than 11 each put the transcript's top
    // below 106.
    EXPECT_GT(pane->Scroll()->Bounds().Top, 40 + 6 * 11);

    // A server that did not come up is not listed from either.
    pane->SetModelSource(nullptr);
    Serve([](auto line) { return PrintLines(1, 1, std::move(line)); });
    pane->RunServerActionAsync("a:1b").Wait();
    Frame();
    EXPECT_EQ(pane->StatusLink()->Text(), "offline \u00b7 retry");

    Serve([](auto line) { return PrintThenFail(std::move(line)); });
    pane->RunServerActionAsync("a:1b").Wait();
    Frame();
    const auto log = pane->ServerLog();
    // The error message is added to the six printed lines instead of pushing one out: 6 + 1 = 7.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log.back(), "The server binary is missing.");
    EXPECT_EQ(pane->CurrentServerState(), ServerState::Offline);
}

TEST_F(ChatPanelStripTest, TheStatusLineShowsOnlyLinksWithTextEach14Apart) {
    Frame();
    EXPECT_FALSE(pane->StagedLink()->IsVisible());
    EXPECT_FALSE(pane->SettingsLink()->IsVisible());
    const auto status = pane->StatusLink()->Bounds();
    const auto mode = pane->ModeLink()->Bounds();
    const auto find = pane->FindLink()->Bounds();
    // The status text starts 11 after the side margin of 22, which leaves room for the dot.
    EXPECT_FLOAT_EQ(status.Left, 22 + 11);
    EXPECT_FLOAT_EQ(mode.Left, status.Right + 14);
    EXPECT_FLOAT_EQ(find.Left, mode.Right + 14);
    // The block at the foot is 134 high, so it starts at 640 - 134 = 506. The dot sits 96 + 12
    // below that, at y 614, and 3 inside the margin, at x 25.
    EXPECT_EQ(pane->StatusDotCentre(), (Gfx::Point{22 + 3, 640 - 134 + 96 + 12}));

    // This local counter hides the fixture's asked and counts settings requests.
    int asked = 0;
    // The settings link has text only once someone listens for the request, and the staged link
    // only once a prompt is staged; until then both stay hidden and take no room.
    pane->SettingsRequested.Add([&] { ++asked; });
    pane->Composer()->SetText("park me");
    pane->StageDraft();
    Frame();
    EXPECT_EQ(pane->StagedLink()->Text(), "staged \u00b7 1");
    EXPECT_EQ(pane->SettingsLink()->Text(), "settings");
    EXPECT_FLOAT_EQ(pane->SettingsLink()->Bounds().Left, pane->StagedLink()->Bounds().Right + 14);
    pane->SettingsLink()->Clicked.Raise();
    EXPECT_EQ(asked, 1);
    pane->FindLink()->Clicked.Raise();
    EXPECT_TRUE(pane->Find()->IsOpen());
}

TEST_F(ChatPanelStripTest, WhileStreamingTheStatusIsStreamingWithAnAccentDotAndAStopSquare) {
    UseStreamer();
    pane->SetModel("a:1b");
    pane->SetServerLabel("127.0.0.1");
    // Set before Send and never moved forward, so both times below read 0.0s.
    pane->SetTimeSource(std::make_shared<vt::testing::FakeTimeProvider>());
    Frame();
    EXPECT_EQ(pane->StatisticsText(), "a:1b  \u00b7  127.0.0.1");
    pane->Send("hi");
    // The word has 4 characters but 5 bytes in UTF-8, so the count of 4 shows that characters are
    // counted.
    streamer.Text("caf\u00e9");
    FrameUntil([&] { return pane->StreamingRow() && pane->StreamingRow()->TextForTest() == "caf\u00e9"; });
    Frame();
    EXPECT_EQ(pane->StatusLink()->Text(), "streaming");
    EXPECT_EQ(DotColour(), scene->Theme().Colors.Accent);
    EXPECT_EQ(pane->StatisticsText(), "4 chars \u00b7 0.0s");
    EXPECT_EQ(pane->SendButton()->Glyph(), IconGlyph::None);
    const auto send = pane->SendButton()->Bounds();
    const auto muted = scene->Theme().Colors.TextMuted;
    // The stop square is 10 by 10 and solid, so all 100 pixels must have the muted colour.
    EXPECT_EQ(CountOfColor(Gfx::Rect::FromXYWH(send.CenterX() - 5, send.CenterY() - 5, 10, 10), muted), 100);
    Finish();
    Frame();
    // The last reply's figures stay behind the model and server label after the stream ends.
    EXPECT_EQ(pane->StatisticsText(), "a:1b  \u00b7  127.0.0.1  \u00b7  last reply 0.0s \u00b7 4 chars");
    EXPECT_EQ(pane->SendButton()->Glyph(), IconGlyph::Send);
}

// --- layout ---------------------------------------------------------------------------------------------

TEST_F(ChatPanelStripTest, ANarrowPaneHidesTheStartButtonAndAPickerBelow64) {
    ListModels({"a:1b"});
    Serve([](std::function<void(std::string)>) { return vt::Task<int32_t>::FromResult(0); });
    Frame();
    // The button is 78 wide and ends 10 from the pane's right edge.
    EXPECT_EQ(pane->StartButton()->Bounds(), Gfx::Rect::FromLTRB(480 - 88, 7, 480 - 10, 33));
    // The picker takes 0.4 of the pane's width: 192 at 480.
    EXPECT_EQ(pane->ModelPicker()->Bounds(), Gfx::Rect::FromLTRB(10, 7, 10 + 0.4f * 480, 33));
    // At 90 the picker would get 0.4 * 90 = 36, which is under 64, so it is hidden. At 200 it gets
    // 80 and comes back.
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 90, 640));
    Frame();
    EXPECT_FALSE(pane->StartButton()->IsVisible());
    EXPECT_FALSE(pane->ModelPicker()->IsVisible());
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 640));
    Frame();
    EXPECT_TRUE(pane->StartButton()->IsVisible());
    EXPECT_EQ(pane->ModelPicker()->Bounds(), Gfx::Rect::FromLTRB(10, 7, 10 + 80, 33));
}

TEST_F(ChatPanelStripTest, TheEmptyHintSitsAt42PercentAndHidesWhenItWouldWrapToFourLines) {
    Frame();
    // y0 is the foot of the top strip and g the top of the block below, 506, so m is 466. The
    // hint's top is then 40 + 0.42 * 466 = 235.72, well above the limit of g - 40 = 466.
    const float y0 = 40;
    const float g = 640 - 134;
    const float m = g - y0;
    ASSERT_TRUE(pane->Hint()->IsVisible());
    EXPECT_FLOAT_EQ(pane->Hint()->Bounds().Top, std::min(y0 + 0.42f * m, g - 40));
    EXPECT_FLOAT_EQ(pane->Hint()->Bounds().Left, 0.18f * 480);
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 150, 640));
    Frame();
    EXPECT_FALSE(pane->Hint()->IsVisible());
    // The full width is restored first, so it is the message that hides the hint now and not the
    // narrow pane.
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 480, 640));
    pane->Send("hello");
    Frame();
    EXPECT_FALSE(pane->Hint()->IsVisible());
}

TEST_F(ChatPanelStripTest, TheReadingColumnIsCentredAndScaledWithTheFont) {
    // No reading width is set yet, so the composer row fills the pane between its margins of 22.
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1920, 640));
    Frame();
    EXPECT_FLOAT_EQ(pane->Composer()->Bounds().Left, 22);
    EXPECT_FLOAT_EQ(pane->SendButton()->Bounds().Right, 1920 - 22);
    pane->SetReadingWidth(720);
    pane->SetFontScale(1.25f);
    Frame();
    // 1876 is 1920 less both margins, and the column is 720 * 1.25 = 900. The rest is halved into
    // gutters of 488, so the composer runs from 510 to 1370 and the send button ends at 1410.
    EXPECT_FLOAT_EQ(pane->EffectiveColumnWidth(1876), 900);
    const float gutter = (1876 - 900) / 2.0f;
    EXPECT_FLOAT_EQ(pane->Composer()->Bounds().Left, 22 + gutter);
    EXPECT_FLOAT_EQ(pane->Composer()->Bounds().Right, 22 + gutter + 900 - 40);
    EXPECT_FLOAT_EQ(pane->SendButton()->Bounds().Right, 1920 - 22 - gutter);
    EXPECT_FLOAT_EQ(pane->Transcript()->PaddingHorizontal(), gutter);
    // The column never gets wider than the room there is: 200 stays 200, not 900.
    EXPECT_FLOAT_EQ(pane->EffectiveColumnWidth(200), 200);
}

TEST_F(ChatPanelStripTest, ComposerRowButtonsStopAtTheFirstThatDoesNotFit) {
    // The widths are measured at the normal pane size, before the pane shrinks to fit exactly
    // these two buttons.
    const float stage = pane->StageButton()->MeasuredWidth();
    const float add = pane->AddButton()->MeasuredWidth();
    // Margin 22, the two buttons with a gap of 6 and 10 at the right: nothing is left for the
    // third button.
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 22 + stage + 6 + add + 10, 640));
    Frame();
    EXPECT_TRUE(pane->StageButton()->IsVisible());
    EXPECT_EQ(pane->AddButton()->Bounds(), Gfx::Rect::FromXYWH(22 + stage + 6, 640 - 134 + 4, add, 26));
    EXPECT_FALSE(pane->LinkButton()->IsVisible());
    EXPECT_FALSE(pane->DictateButton()->IsVisible());

    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 480, 640));
    Frame();
    const auto link = pane->LinkButton()->Bounds();
    pane->SetShowDictateButton(false);
    Frame();
    EXPECT_FALSE(pane->DictateButton()->IsVisible());
    // Turning dictation off must not move the link button.
    EXPECT_EQ(pane->LinkButton()->Bounds(), link);
}

// The composer grows a row at a time with its text, its foot and the send button staying where they
// were, up to its most rows; past them it scrolls. Emptied, it is one row again.
TEST_F(ChatPanelStripTest, TheComposerGrowsWithItsLinesUpToItsMostRows) {
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 640, 640));
    Frame();
    auto& composer = *pane->Composer();
    // The one-row bounds are the yardstick for everything below, including the return to one row
    // at the end.
    const auto single = composer.Bounds();
    const auto send = pane->SendButton()->Bounds();
    const auto transcript = pane->Scroll()->Bounds();
    composer.SetText("first line\nsecond line");
    Frame();
    const auto two = composer.Bounds();
    EXPECT_NEAR(two.Bottom, single.Bottom, 0.5f);
    // The row height comes from the font at the composer's own size, so the expected heights
    // follow the font instead of fixed numbers.
    const float row = ThemeData::Default()->Typography.Font(composer.FontSize()).LineSpacing();
    EXPECT_NEAR(single.Height(), ChatPanel::ComposerHeight, 0.01f);
    EXPECT_NEAR(two.Height(), 2 * row + 2 * TextArea::Padding, 0.01f) << "each row whole, the padding kept";
    EXPECT_NEAR(pane->SendButton()->Bounds().Bottom, send.Bottom, 0.5f);
    EXPECT_LT(pane->Scroll()->Bounds().Bottom, transcript.Bottom) << "the transcript gives the room";
    EXPECT_NEAR(pane->AddButton()->Bounds().Bottom, two.Top - 8, 0.5f) << "the buttons stay above the composer";
    composer.SetText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    Frame();
    const auto most = composer.Bounds();
    composer.SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    Frame();
    // Nine and eleven lines must give equal bounds, which holds only if nine lines already reach
    // the limit.
    EXPECT_EQ(composer.Bounds(), most) << "past its most rows the composer scrolls";
    EXPECT_LT(most.Top, two.Top);
    EXPECT_NEAR(most.Height(), ChatPanel::ComposerMaxRows * row + 2 * TextArea::Padding, 0.01f);
    composer.SetText("");
    Frame();
    // Compared exactly, so growing and shrinking may leave no drift behind.
    EXPECT_EQ(composer.Bounds(), single);
}

// Drawn: typing Shift+Enter grows the composer before its first row could be pushed up, and once it
// scrolls it moves by whole rows, so the top row shown is whole (its ink starts as far below the
// composer's inner edge as a lone row's does) and so is the caret's row at the bottom.
TEST_F(ChatPanelStripTest, TheComposersTopRowIsDrawnWholeAsItGrowsAndWhenItScrolls) {
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 480, 640));
    Frame();
    scene->SetFocus(pane->Composer());
    auto& composer = *pane->Composer();
    const float row = ThemeData::Default()->Typography.Font(composer.FontSize()).LineSpacing();
    // The capital H and the q with its tail reach high and low in the row, so a cut at either edge
    // changes the measured gap or height.
    const std::u16string line = u"Hq gate 4 north";
    // The ink of one row band of the composer's text, over its first characters (the caret is past
    // them): the gap from the band's top to the first inked pixel row, and the inked height.
    struct Ink {
        // A gap of -1 means no ink was found; the height then stays 0 and the comparison with the
        // lone row fails.
        int Gap = -1;
        int Height = 0;
    };
    // Band 0 is the top row on show, not the first line of the text, so the same band can be
    // measured before and after scrolling.
    const auto inkOf = [&](int band) {
        Frame();
        Frame();
        const auto b = composer.Bounds();
        const float top = b.Top + TextArea::Padding + static_cast<float>(band) * row;
        // The background is sampled near the right padding, clear of the short line of text.
        const auto background = Pixel(b.Right - TextArea::Padding - 4, b.Top + TextArea::Padding + 2);
        Ink ink;
        int last = -1;
        // Only whole pixel rows inside the band are scanned, so ink of the row above or below is
        // not counted.
        for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(top + row); ++y) {
            bool inked = false;
            for (int x = static_cast<int>(b.Left + TextArea::Padding); x < static_cast<int>(b.Left + 50); ++x) {
                const auto c = surface->PixelAt(x, y);
                // The colour differences of the three channels are summed and must pass 90, so
                // faint smoothed edges do not count as ink.
                inked = inked || std::abs(c.Red() - background.Red()) + std::abs(c.Green() - background.Green()) +
                                         std::abs(c.Blue() - background.Blue()) > 90;
            }
            if (!inked) continue;
            if (ink.Gap < 0) ink.Gap = y - static_cast<int>(std::ceil(top));
            last = y;
        }
        // Both ends count: ink on pixel rows 3 to 12 of the band gives a gap of 3 and a height of
        // 12 - 3 + 1 = 10.
        if (ink.Gap >= 0) ink.Height = last - static_cast<int>(std::ceil(top)) - ink.Gap + 1;
        return ink;
    };
    // The text goes in as typed characters through the focused control, not by SetText, so the
    // caret moves along with it.
    for (char16_t unit : line)
        scene->Focused()->OnTextInput(unit);
    const Ink lone = inkOf(0);
    ASSERT_GT(lone.Gap, 0) << "a lone row's glyphs start below the composer's inner edge";
    ASSERT_GT(lone.Height, 6);
    // One pixel either way is allowed, because a row's height need not be a whole number of pixels
    // and later bands can start between two.
    const auto whole = [&](const Ink& ink, const std::string& what) {
        EXPECT_NEAR(ink.Gap, lone.Gap, 1) << what;
        EXPECT_NEAR(ink.Height, lone.Height, 1) << what;
    };
    for (int rows = 2; rows <= 8; ++rows) {
        scene->KeyDown({Key::Enter, KeyModifiers::Shift});
        for (char16_t unit : line)
            scene->Focused()->OnTextInput(unit);
        // Past the limit the composer shows only its most rows, so the caret's row stays in the
        // last band, shown - 1, while older rows scroll off the top.
        const int shown = std::min(rows, ChatPanel::ComposerMaxRows);
        whole(inkOf(0), "the top row with " + std::to_string(rows) + " rows");
        whole(inkOf(shown - 1), "the caret's row with " + std::to_string(rows) + " rows");
    }
}

TEST_F(ChatPanelStripTest, AShortConversationSitsAtTheBottomOfTheTranscriptArea) {
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "short"}});
    for (int i = 0; i < 3; ++i)
        Frame();
    const auto row = pane->Transcript()->ItemBounds(0);
    // The only row ends 24 above the foot of the transcript area instead of starting at its top.
    EXPECT_NEAR(row.Bottom, pane->Scroll()->Bounds().Bottom - 24, 0.5f);
    EXPECT_FALSE(pane->RowsMisstacked());
}

class ChatPanelComposerDrawingTest : public PaneScene {
protected:
    ChatPanelComposerDrawingTest() : PaneScene(1024, 700) {}

    // The strip with a model and a server log, a linked folder, staged prompts and the slash list.
    void Compose() {
        pane->SetModelSource([](vt::CancellationToken) {
            return vt::Task<std::vector<std::string>>::FromResult(std::vector<std::string>{"qwen3:8b", "llama3:70b"});
        });
        pane->SetServerAction([](std::string, std::function<void(std::string)> line, vt::CancellationToken) {
            return PrintLines(2, 0, std::move(line));
        });
        pane->SetLinkedFolders([] { return std::vector<std::pair<std::string, bool>>{{"/srv/yard/manifests", true}}; });
        pane->SetHasSavedChat(true);
        pane->SetReadingWidth(720);
        pane->LoadTranscript({{.Role = ChatRole::User, .Text = "Which boxes leave the yard today?"},
                              {.Role = ChatRole::Assistant, .Text = "Three boxes leave today."}});
        pane->Composer()->SetText("first draft");
        pane->StageDraft();
        // Exit code 0 leads to a listing, and its first name becomes the model. That arrives over
        // later frames, so the next line waits for it.
        pane->RunServerActionAsync("qwen3:8b").Wait();
        FrameUntil([&] { return pane->Model() == "qwen3:8b"; });
        pane->SetCommands({ChatCommand{"clear", "reset the transcript", nullptr}});
        scene->SetFocus(pane->Composer());
        pane->Composer()->SetText("/");
        // The selection is moved one step, so the picture shows the list after a move and not as
        // it opens.
        pane->CommandView()->MoveSelection(1);
        for (int i = 0; i < 3; ++i)
            Frame();
    }
};

TEST_F(ChatPanelComposerDrawingTest, TheComposerAndItsDrawersInTheDarkTheme) {
    Compose();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/panel-composer-dark"));
}

TEST_F(ChatPanelComposerDrawingTest, TheComposerAndItsDrawersInTheLightTheme) {
    // The theme comes before Compose, so the drawers are filled and drawn under it.
    scene->SetTheme(ThemeData::Light());
    Compose();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/panel-composer-light"));
}

} // namespace
} // namespace Vantrel::Chat::Testing

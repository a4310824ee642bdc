/*
 * Plays one long scripted conversation into a chat pane and compares the drawn surface with a
 * golden image, once per theme; a third test reads single pixels instead. Converse does the shared
 * part: it sends a prompt, feeds the reply through the fixture's streamer and runs frames until
 * that reply has ended before it sends the next. The order matters, since the rows stack up in one
 * transcript and the picture shows them all.
 */
#include "PaneScene.h"
#include "TestSupport/GoldenImage.h"

#include "Chat/Workspace/Presentation/ApprovalView.h"

#include "FakeTimeProvider.h"

#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Testing {
namespace {

class ChatPanelDrawingTest : public PaneScene {
protected:
    ChatPanelDrawingTest() : PaneScene(480, 560) {}

    // A conversation with every kind of row: a plain exchange, a reply with tool lines and a decided
    // approval, one whose tools folded into the activity block, a stopped one and a failed one.
    void Converse() {
        // The fake clock is never moved forward here, so a time the pane takes from it is the same
        // on each run and cannot change the picture.
        pane->SetTimeSource(clock);
        UseStreamer();
        pane->LoadTranscript({{.Role = ChatRole::User, .Text = "How do I add a grid row?"},
                              {.Role = ChatRole::Assistant,
                               .Text = "Two ways:\n\n1. On the canvas.\n2. In the inspector \u2014 **Add row**."}});
        pane->Send("Read the grid file, then write the fix.");
        streamer.Tool("read_file", ChatToolPhase::Started, "src/Grid.cs");
        streamer.Tool("read_file", ChatToolPhase::Completed, "src/Grid.cs");
        // The test keeps a share of the approval it streams, so it can answer the very object the
        // pane was given.
        auto approval = std::make_shared<ChatApproval>("Write to a linked folder \u2014 allow write_file? "
                                                       "(write_file path: src/Grid.cs)",
                                                       "write_file", "rw");
        streamer.Write(ChatDelta{.Approval = approval});
        // The answer waits until the streaming row holds at least five segments, so the row is
        // built up before the approval is decided.
        FrameUntil([&] { return pane->StreamingRow() && pane->StreamingRow()->Segments()->Children().size() >= 5; });
        approval->Approve();
        streamer.Text("Fixed: rows now **repair** their spans.");
        Finish();
        pane->Send("Run the three checks.");
        for (const char* name : {"lint", "build", "test"}) {
            streamer.Tool(name, ChatToolPhase::Started);
            streamer.Tool(name, name == std::string("test") ? ChatToolPhase::Failed : ChatToolPhase::Completed);
        }
        streamer.Text("The test check failed.");
        Finish();
        pane->Send("Stop there.");
        streamer.Text("Stopping");
        // Stopping waits for the first text, so the stopped reply has words to show.
        FrameUntil([&] { return pane->StreamingRow() && !pane->StreamingRow()->TextForTest().empty(); });
        pane->Stop();
        FrameUntil([&] { return !pane->IsStreaming(); });
        // The pane has left streaming by now; the scripted stream is closed after it, before the
        // next Send.
        streamer.End();
        pane->Send("Once more.");
        Finish(std::make_exception_ptr(vt::InvalidOperationException("The model server went away.")));
        for (int i = 0; i < 4; ++i)
            Frame();
    }

    std::shared_ptr<vt::testing::FakeTimeProvider> clock = std::make_shared<vt::testing::FakeTimeProvider>();
};

TEST_F(ChatPanelDrawingTest, TheTranscriptInTheDarkTheme) {
    Converse();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/panel-transcript-dark"));
}

TEST_F(ChatPanelDrawingTest, TheTranscriptInTheLightTheme) {
    // The theme is set first, so the whole conversation is built and drawn under it.
    scene->SetTheme(ThemeData::Light());
    Converse();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/panel-transcript-light"));
}

TEST_F(ChatPanelDrawingTest, AUserBubbleIsTintedAndTheFoundRowOutlined) {
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "tinted"}, {.Role = ChatRole::Assistant, .Text = "plain"}});
    Frame();
    Frame();
    const auto userRow = pane->Transcript()->RowAt(0);
    const auto bubble = userRow->Bubble()->Bounds();
    // The bubble's fill is the accent at alpha 36 over the pane's background, not the background itself.
    const auto inside = Pixel(bubble.Right - 4, bubble.CenterY());
    EXPECT_NE(inside, scene->Theme().Colors.AppBackground);
    // The assistant row is sampled at the same relative spot, so the two results differ by the
    // bubble and not by the place.
    const auto assistant = pane->Transcript()->RowAt(1)->Bubble()->Bounds();
    EXPECT_EQ(Pixel(assistant.Right - 4, assistant.CenterY()), scene->Theme().Colors.AppBackground);
    pane->RunFind("plain");
    Frame();
    const auto found = pane->Transcript()->RowAt(1)->Bounds();
    // Only a strip 2 high along the row's top edge is searched, and one accent pixel in it is
    // enough.
    EXPECT_GT(CountOfColor(Gfx::Rect::FromLTRB(found.Left, found.Top, found.Right, found.Top + 2),
                           scene->Theme().Colors.Accent),
              0);
}

} // namespace
} // namespace Vantrel::Chat::Testing

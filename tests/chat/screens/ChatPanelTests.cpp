/*
 * Drives a chat pane through a scripted streamer and checks what the transcript rows, the message
 * list and the completion events hold afterwards. The streaming tests share one path: install the
 * streamer, send, write deltas, pump frames until the pane has taken them over, then finish the
 * turn and read the result. The pane works asynchronously, so each wait is on a visible condition
 * and not on a number of frames. One helper flattens a row's segments into strings so that a whole
 * order is compared at once, and another streams an approval and returns the same object, so a
 * test sees the answer it got. The remaining tests load a transcript or send without a streamer,
 * and a second fixture lays out images in a narrow scene.
 */
#include "PaneScene.h"

#include "Chat/Workspace/Presentation/ApprovalView.h"
#include "Chat/Workspace/Presentation/ChatToolLine.h"

#include "vt/exception.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ApprovalView;
using Presentation::BubbleRow;
using Presentation::ChatPanel;
using Presentation::ChatToolLine;

class ChatPanelTest : public PaneScene {
protected:
    // The row of the reply being streamed. It can be null, so waits test it before using it, and
    // tests that inspect a row after the turn has ended take their own pointer first.
    std::shared_ptr<BubbleRow> Row() { return pane->StreamingRow(); }
    // The kinds of a row's segments in order: "md:<source>", "tool:<text>", "activity", "approval".
    static std::vector<std::string> Parts(const BubbleRow& row) {
        // A child of any other kind adds nothing, so an index here matches the index in the row's
        // children just while all of them are of the four kinds. An empty markdown segment still
        // counts, as "md:".
        std::vector<std::string> parts;
        for (const auto& child : row.Segments()->Children()) {
            if (auto* md = dynamic_cast<MarkdownView*>(child.get()))
                parts.push_back("md:" + md->Markdown());
            else if (auto* line = dynamic_cast<ChatToolLine*>(child.get()))
                parts.push_back("tool:" + line->Text());
            else if (dynamic_cast<Presentation::ChatActivityBlock*>(child.get()))
                parts.push_back("activity");
            else if (dynamic_cast<ApprovalView*>(child.get()))
                parts.push_back("approval");
        }
        return parts;
    }
    // A tool call's question; its call key stands for the call's tool and arguments (the question's text
    // unless another is given).
    std::shared_ptr<ChatApproval> Ask(std::string question, std::string risk = "rw", bool destructive = false,
                                      std::string arguments = {}, std::optional<std::string> key = std::nullopt) {
        // Built while the question is still intact, since the next statement moves it away. Two
        // calls with the same question get equal keys unless a key is passed, which the test of
        // remembered approvals relies on.
        std::string callKey = key ? *key : "tool\n" + question;
        auto approval = std::make_shared<ChatApproval>(std::move(question), "tool", std::move(risk), destructive,
                                                       std::move(arguments), std::move(callKey));
        // The stream and the caller share one object, so an answer given by the pane is seen by
        // the test, and an answer given by the test reaches the pane.
        streamer.Write(ChatDelta{.Approval = approval});
        return approval;
    }
    void WaitForText(const std::string& text) {
        // Compares the whole text so far, not the latest chunk: after "Hel" and "lo" the text to
        // wait for is "Hello".
        FrameUntil([&] { return Row() && Row()->TextForTest() == text; });
    }
};

TEST_F(ChatPanelTest, WithoutAStreamerThePaneAnswersWithItsNoModelReplyAndRaisesNoCompletion) {
    // The host still hears of the user's message, with the answer already in the transcript.
    std::vector<std::pair<std::string, size_t>> sent;
    // Records the list's size at the moment of the event. A 2 means the user's message and the
    // pane's own answer were both there already.
    pane->MessageSent.Add([&](const ChatMessage& message) { sent.emplace_back(message.Text, pane->Messages().size()); });
    pane->Send("hello");
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, size_t>>{{"hello", 2}}));
    ASSERT_EQ(pane->Messages().size(), 2u);
    EXPECT_EQ(pane->Messages()[1].Text, "*No model connected \u2014 wire `Streamer` to talk to a server.*");
    EXPECT_EQ(pane->Transcript()->Count(), 2u);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(working.empty());
    EXPECT_FALSE(pane->IsStreaming());
}

TEST_F(ChatPanelTest, WhatASendCarries) {
    // The emptiness test comes before trimming: spaces send an empty message, an empty text nothing.
    pane->Send("");
    EXPECT_TRUE(pane->Messages().empty());
    pane->Send("   ");
    // The blank message is at index 0 and the no-model reply at index 1, so the next message sent
    // is at index 2.
    ASSERT_EQ(pane->Messages().size(), 2u);
    EXPECT_EQ(pane->Messages()[0].Text, "");

    pane->AddPendingDocument("a.md", "first");
    pane->AddPendingDocument("b.txt", "second");
    pane->AddPendingImage(ChatImage{.Data = vt::ReadOnlyList<uint8_t>({1, 2}), .MimeType = "image/png"});
    pane->Send("  look  ");
    const auto& sent = pane->Messages()[2];
    // The typed text is trimmed first, then each document follows in the order it was added, as
    // its name in backticks and its content in a fence.
    EXPECT_EQ(sent.Text, "look\n\n`a.md`:\n```\nfirst\n```\n\n`b.txt`:\n```\nsecond\n```");
    ASSERT_EQ(sent.Images.size(), 1u);
    EXPECT_TRUE(pane->PendingDocuments().empty());
    EXPECT_TRUE(pane->PendingImages().empty());

    UseStreamer();
    pane->SetSystemPrompt("Be brief.");
    pane->SetModel("qwen3:8b");
    pane->SetMode(ChatInteractionMode::Plan);
    size_t sentWith = 0;
    pane->MessageSent.Add([&](const ChatMessage&) { sentWith = pane->Messages().size(); });
    pane->Send("go");
    // The user's message is announced before any reply: the host saves what was typed at once.
    EXPECT_EQ(sentWith, 5u);
    // The request is made off the test's thread, so it may not be there when Send returns.
    FrameUntil([&] { return !streamer.Requests().empty(); });
    const auto request = streamer.Requests()[0];
    EXPECT_EQ(request.Model, "qwen3:8b");
    // The turn knows the conversation's mode, so its tools can be kept from acting in plan mode.
    EXPECT_EQ(request.Mode, ChatInteractionMode::Plan);
    // The system prompt comes first and is not one of the pane's messages: 1 + 5 = 6, which puts
    // "go" at index 5.
    ASSERT_EQ(request.Messages.size(), 6u);
    EXPECT_EQ(request.Messages[0].Role, ChatRole::System);
    EXPECT_EQ(request.Messages[5].Text, "go");
    EXPECT_EQ(working.size(), 1u);
    // Nothing is sent while a reply streams.
    pane->Send("again");
    EXPECT_EQ(pane->Messages().size(), 5u);
    // Five messages plus the row of the reply still streaming, which is in the transcript before
    // its message is in the list.
    EXPECT_EQ(pane->Transcript()->Count(), 6u);
    Finish();
}

TEST_F(ChatPanelTest, AReplyStreamsInChunksAndEndsCompleted) {
    UseStreamer();
    pane->Send("hi");
    FrameUntil([&] { return Row() != nullptr; });
    EXPECT_TRUE(Row()->ShowingProgress());
    streamer.Text("Hel");
    WaitForText("Hel");
    EXPECT_FALSE(Row()->ShowingProgress());
    streamer.Text("lo **there**");
    WaitForText("Hello **there**");
    // Held so that the stopped mark can be checked once the turn is over.
    auto row = Row();
    Finish();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (ChatMessage{.Role = ChatRole::Assistant, .Text = "Hello **there**"}));
    EXPECT_EQ(pane->Messages().back(), completed[0]);
    EXPECT_EQ(row->StoppedMark(), nullptr);
    // Counts the markdown source, asterisks included: "Hello " is 6 and "**there**" is 9.
    EXPECT_EQ(pane->LastReplyCharacters(), 15);
}

TEST_F(ChatPanelTest, ToolEventsAndApprovalsLandInArrivalOrder) {
    UseStreamer();
    pane->Send("hi");
    // A reply whose first event is a tool call: the line follows an empty segment.
    streamer.Tool("read_file", ChatToolPhase::Started, "a.txt");
    // The activity exists from the first call on, although its block takes a place among the
    // segments only when the lines fold.
    FrameUntil([&] { return Row() && Row()->Activity(); });
    EXPECT_FALSE(Row()->ShowingProgress());
    // Text and a tool event in the same frame: each lands where it streamed in.
    {
        auto approval = std::make_shared<ChatApproval>("Write it?", "write_file", "rw");
        streamer.Text("read.");
        streamer.Tool("read_file", ChatToolPhase::Completed, "3 lines");
        // A delta with both a tool event and an approval shows the tool first.
        streamer.Write(ChatDelta{.Tool = ChatToolEvent{.Name = "write_file", .Phase = ChatToolPhase::Started},
                                 .Approval = approval});
    }
    FrameUntil([&] { return Parts(*Row()).size() >= 6; });
    // Completing read_file rewrites its line in place, so the result stands above "read." although
    // it arrived later. Each tool line or approval is followed by a fresh markdown segment for the
    // text to come, which is why an empty one separates write_file from the approval.
    EXPECT_EQ(Parts(*Row()), (std::vector<std::string>{"md:", "tool:\u25cf read_file \u2014 3 lines", "md:read.",
                                                       "tool:\u00b7 write_file \u2026", "md:", "approval", "md:"}));
    Finish();
}

TEST_F(ChatPanelTest, TheThirdCallFoldsTheToolLinesIntoTheActivityBlock) {
    UseStreamer();
    pane->Send("hi");
    streamer.Tool("grep", ChatToolPhase::Started);
    streamer.Tool("grep", ChatToolPhase::Started);
    streamer.Tool("grep", ChatToolPhase::Completed);
    // Three events make two calls here: two starts, and one completion that is matched to a start.
    FrameUntil([&] { return Row() && Row()->TrackedCalls().size() == 2 && Row()->TrackedCalls()[1].Done; });
    // The last running call of that name is the one that completed.
    EXPECT_FALSE(Row()->TrackedCalls()[0].Done);
    EXPECT_FALSE(Row()->Folded());
    // A completion without a start is a new call, already done.
    streamer.Tool("list", ChatToolPhase::Failed, "no such folder");
    FrameUntil([&] { return Row()->Folded(); });
    // Two lines had given md, tool, md, tool, md. Folding puts the block where the first line
    // stood and removes the second line, while the markdown segments stay, so two empty ones end
    // up side by side. The third call adds no segment of its own.
    EXPECT_EQ(Parts(*Row()), (std::vector<std::string>{"md:", "activity", "md:", "md:"}));
    ASSERT_EQ(Row()->TrackedCalls().size(), 3u);
    EXPECT_TRUE(Row()->TrackedCalls()[2].Failed);
    EXPECT_EQ(Row()->Activity()->Tasks().size(), 3u);
    EXPECT_EQ(Row()->Activity()->Tasks()[2].Name, "list \u2014 no such folder");
    EXPECT_FALSE(Row()->Activity()->ShowTaskCount()) << "the pane's block counts no tasks";
    streamer.Tool("read", ChatToolPhase::Started);
    FrameUntil([&] { return Row()->TrackedCalls().size() == 4; });
    // Once folded, a further call goes into the block and the row keeps its four parts.
    EXPECT_EQ(Parts(*Row()).size(), 4u);
    auto row = Row();
    Finish();
    // The first grep and the read never got a completion. The end of the turn stops the block all
    // the same, and its verb names the call that failed, not the last one started.
    EXPECT_FALSE(row->Activity()->Running());
    EXPECT_EQ(row->Activity()->Verb(), "list failed");
    EXPECT_TRUE(row->Activity()->Failed());
}

TEST_F(ChatPanelTest, TheRowShowsTheStreamInItsOrderHoweverItFellIntoFrames) {
    UseStreamer();
    auto tool = [](std::string name, ChatToolPhase phase) {
        return ChatDelta{.Tool = ChatToolEvent{.Name = std::move(name), .Phase = phase}};
    };
    // Text stands before, between and after the calls, and the third call, which triggers the
    // fold, comes after "Linted.". A row that grouped text or calls by frame would give a
    // different order in one of the two passes.
    const std::vector<ChatDelta> stream = {{.TextDelta = "Checking."},
                                           tool("lint", ChatToolPhase::Started),
                                           tool("lint", ChatToolPhase::Completed),
                                           {.TextDelta = "Linted."},
                                           tool("build", ChatToolPhase::Started),
                                           tool("build", ChatToolPhase::Completed),
                                           tool("test", ChatToolPhase::Started),
                                           tool("test", ChatToolPhase::Failed),
                                           {.TextDelta = "The test check failed."}};
    for (const bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "the whole reply in one frame" : "one delta a frame");
        // Empties the transcript left by the previous pass. This works because that pass waited
        // for its reply to end; a load during streaming is ignored.
        pane->LoadTranscript({});
        pane->Send("Run the checks.");
        const auto row = Row();
        for (const auto& delta : stream) {
            streamer.Write(delta);
            if (oneFrame) continue;
            // The next frame takes exactly this delta over.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The deadline keeps a delta that never arrives from hanging the test; the checks
            // below then report it.
            while (!pane->HasStreamNews() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            Frame();
        }
        streamer.End();
        // The worker has read the whole turn before the pane takes any of it over.
        if (oneFrame) working.back().Wait();
        FrameUntil([&] { return !pane->IsStreaming(); });
        // The empty segment between build and test receives the closing text, so no empty part is
        // left at the end.
        EXPECT_EQ(Parts(*row), (std::vector<std::string>{"md:Checking.", "activity", "md:Linted.",
                                                         "md:The test check failed."}));
        ASSERT_TRUE(row->Activity());
        EXPECT_EQ(row->Activity()->Verb(), "test failed");
        // Counts calls, not events: six tool events make three uses.
        EXPECT_EQ(row->Activity()->Summary(), "3 tool uses");
        // The pieces of text are joined as they came, with nothing added where the tools ran.
        EXPECT_EQ(completed.back().Text, "Checking.Linted.The test check failed.");
    }
}

TEST_F(ChatPanelTest, ApprovalsAreSettledOnWhatTheToolDeclares) {
    struct Case {
        ChatInteractionMode mode;
        std::string question;
        std::string risk;
        bool destructive;
        // 0 waits, 1 approved, 2 denied.
        int settled;
    };
    // In plan mode even a read-only call is denied. Auto approves a write but lets a destructive
    // call wait. Manual approves what is declared read-only and asks about a write.
    const std::vector<Case> cases = {
        {ChatInteractionMode::Plan, "Read it? (read_file path: a)", "read-only", false, 2},
        {ChatInteractionMode::Auto, "Edit it? (edit path: a)", "rw", false, 1},
        {ChatInteractionMode::Auto, "Send it? (send_message to: x)", "network", true, 0},
        {ChatInteractionMode::Manual, "Read it? (read_file path: a)", "read-only", false, 1},
        // The model's arguments cannot make a write look read-only.
        {ChatInteractionMode::Manual, "Write it? (write_file path: read-only.md)", "rw", false, 0},
    };
    UseStreamer();
    for (const auto& c : cases) {
        pane->SetMode(c.mode);
        pane->Send("go");
        auto approval = Ask(c.question, c.risk, c.destructive);
        // Three parts are an empty segment, the approval and the segment after it, so the pane has
        // already applied its mode to the question.
        FrameUntil([&] { return Row() && Parts(*Row()).size() >= 3; });
        // Whether it is answered is asked first, so that a waiting question counts as 0 and not as
        // denied.
        const int settled = !approval->IsAnswered() ? 0 : approval->IsApproved() ? 1 : 2;
        EXPECT_EQ(settled, c.settled) << c.question;
        // Ends the turn within the loop, because the next Send would be ignored while a reply
        // streams.
        Finish();
        // A question still waiting when its turn ends is denied, not left waiting.
        EXPECT_TRUE(approval->IsAnswered()) << c.question;
        if (c.settled == 0) { EXPECT_FALSE(approval->IsApproved()); }
    }
}

TEST_F(ChatPanelTest, StoppingDeniesTheWaitingQuestionAndEndsStopped) {
    UseStreamer();
    pane->Send("go");
    auto approval = Ask("Write it?", "rw", false, "path: notes.md\ncontent: the whole file");
    FrameUntil([&] { return Row() && Parts(*Row()).size() >= 3; });
    // Index 1, since an empty markdown segment comes before the card.
    auto* card = dynamic_cast<ApprovalView*>(Row()->Segments()->Children()[1].get());
    ASSERT_NE(card, nullptr);
    // The card opens the call's whole arguments before the user decides.
    card->ArgumentsButton()->Clicked.Raise();
    EXPECT_TRUE(card->ShowingArguments());
    // The opened text needs a layout pass before its height can be read.
    Frame();
    EXPECT_GT(card->ArgumentsText()->Bounds().Height(), 0);
    EXPECT_EQ(card->ArgumentsText()->Text(), "path: notes.md\ncontent: the whole file");
    auto row = Row();
    pane->Stop();
    // Checked before another frame runs: Stop itself denies the question, without waiting for the
    // streamer to end.
    EXPECT_TRUE(approval->IsAnswered());
    EXPECT_FALSE(approval->IsApproved());
    // The streamer sees the cancellation and ends; the reply ends stopped.
    FrameUntil([&] { return !pane->IsStreaming(); });
    ASSERT_EQ(completed.size(), 1u);
    // No text had streamed, so the message is just the suffix with its leading space.
    EXPECT_EQ(completed[0].Text, " (stopped)");
    ASSERT_NE(row->StoppedMark(), nullptr);
    Frame();
    EXPECT_FALSE(card->ApproveButton()->IsVisible());
    EXPECT_EQ(card->StatusText()->Text(), "\u00d7 denied");
}

TEST_F(ChatPanelTest, AFaultEndsTheReplyFailedWithRetry) {
    UseStreamer();
    pane->Send("go");
    FrameUntil([&] { return Row() != nullptr; });
    auto row = Row();
    Finish(std::make_exception_ptr(vt::InvalidOperationException("the server went away")));
    ASSERT_EQ(completed.size(), 1u);
    // The message keeps the error in parentheses for the saved conversation, while the row shows a
    // general line, the error text and a retry button. Text that had already streamed is kept
    // before the error, as the second failure below shows.
    EXPECT_EQ(completed[0].Text, "(error: the server went away)");
    EXPECT_EQ(row->TextForTest(), "**Something went wrong.**");
    ASSERT_NE(row->RetryButton(), nullptr);
    EXPECT_EQ(row->ErrorText()->Text(), "\u00d7 the server went away");

    pane->Send("again");
    streamer.Text("part");
    WaitForText("part");
    Finish(std::make_exception_ptr(vt::InvalidOperationException("cut")));
    EXPECT_EQ(completed.back().Text, "part\n\n(error: cut)");

    // Retry removes the failed pair and sends the user's text again.
    const size_t before = pane->Messages().size();
    pane->Retry();
    // Four messages are there before: "go", its error, "again" and its error. Retry drops the last
    // two and adds "again" anew, which makes three, as the new reply is not listed until it ends.
    EXPECT_EQ(pane->Messages().size(), before - 1);
    EXPECT_EQ(pane->Messages().back().Text, "again");
    EXPECT_TRUE(pane->IsStreaming());
    streamer.Text("fine");
    Finish();
    EXPECT_EQ(completed.back().Text, "fine");
    // With a user message last there is nothing to retry.
    pane->SetStreamer({});
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "only"}});
    pane->Retry();
    EXPECT_EQ(pane->Messages().size(), 1u);
}

TEST_F(ChatPanelTest, ACancellationNobodyAskedForEndsTheReplyCompleted) {
    UseStreamer();
    pane->Send("go");
    streamer.Text("so far");
    WaitForText("so far");
    // The streamer reports a cancellation without a call to Stop. The text is kept as it is, with
    // neither the stopped suffix nor an error.
    Finish(std::make_exception_ptr(vt::OperationCanceledException()));
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].Text, "so far");
}

TEST_F(ChatPanelTest, LoadingATranscriptWhileStreamingChangesNothingAndForgetsApprovalsAfterwards) {
    UseStreamer();
    pane->SetRememberApprovals(true);
    pane->Send("go");
    auto first = Ask("Edit a? (edit path: a)");
    FrameUntil([&] { return Row() && Parts(*Row()).size() >= 3; });
    first->Approve();
    Finish();
    // Asked again in the same conversation: approved from memory.
    pane->Send("again");
    auto second = Ask("Edit a? (edit path: a)");
    FrameUntil([&] { return second->IsAnswered(); });
    EXPECT_TRUE(second->IsApproved());
    // The same question for another call (its arguments differ past what the question shows), and a
    // question that is not a tool call's, are asked.
    auto lookalike = Ask("Edit a? (edit path: a)", "rw", false, {}, "tool\nother digest");
    auto step = std::make_shared<ChatApproval>("Edit a? (edit path: a)");
    streamer.Write(ChatDelta{.Approval = step});
    // One empty segment plus two for each of the three questions, the remembered one included: 1 +
    // 3 * 2 = 7.
    FrameUntil([&] { return Row() && Parts(*Row()).size() >= 7; });
    EXPECT_FALSE(lookalike->IsAnswered());
    EXPECT_FALSE(step->IsAnswered());
    lookalike->Deny();
    step->Deny();
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "other"}});
    // The load was ignored: "go", its reply and "again" are still there.
    EXPECT_EQ(pane->Messages().size(), 3u);
    Finish();
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "other"}, {.Role = ChatRole::Assistant, .Text = "x"}});
    EXPECT_EQ(pane->Messages().size(), 2u);
    pane->Send("go");
    auto third = Ask("Edit a? (edit path: a)");
    FrameUntil([&] { return Row() && Parts(*Row()).size() >= 3; });
    // The same question and key as the one approved at the start. It waits again because the load
    // that took effect dropped the remembered approvals.
    EXPECT_FALSE(third->IsAnswered());
    Finish();
}

TEST_F(ChatPanelTest, FindMatchesIgnoringCaseAndStepsRound) {
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "where is the grid"},
                          {.Role = ChatRole::Assistant, .Text = "No idea."},
                          {.Role = ChatRole::User, .Text = "The GRID row"},
                          {.Role = ChatRole::Assistant, .Text = "Grid rows are **here**"}});
    Frame();
    pane->Find()->Open();
    pane->RunFind("GRID");
    // Matches are message indexes, whereas MatchIndex is a position in this list. Stepping back
    // from position 0 wraps to position 2, which is message 3.
    EXPECT_EQ(pane->Matches(), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(pane->Find()->Count()->Text(), "1 of 3");
    EXPECT_TRUE(pane->Transcript()->RowAt(0)->Highlighted());
    pane->StepFind(-1);
    EXPECT_EQ(pane->MatchIndex(), 2);
    EXPECT_EQ(pane->Find()->Count()->Text(), "3 of 3");
    EXPECT_TRUE(pane->Transcript()->RowAt(3)->Highlighted());
    EXPECT_FALSE(pane->Transcript()->RowAt(0)->Highlighted());
    pane->RunFind("   ");
    EXPECT_EQ(pane->Find()->Count()->Text(), "0");
    EXPECT_TRUE(pane->Matches().empty());
    // Non-ASCII text goes through the full case mapping.
    EXPECT_EQ(ChatPanel::FindIn({std::make_shared<const std::string>("Ärger im Büro")}, "bÜRO"),
              (std::vector<int32_t>{0}));
    // Matches messages 2 and 3 and highlights the first of them. Closing the bar must remove that
    // highlight.
    pane->RunFind("row");
    pane->Find()->Close();
    EXPECT_FALSE(pane->Transcript()->RowAt(2)->Highlighted());
}

TEST_F(ChatPanelTest, PresentationSettingsReachTheRows) {
    pane->LoadTranscript({{.Role = ChatRole::User, .Text = "q"}, {.Role = ChatRole::Assistant, .Text = "a"}});
    Frame();
    pane->SetFontScale(2.0f);
    // The scale is held between 0.8 and 1.6, so 2.0 and 0.5 end at the two limits. The rows
    // already made must follow: 13 * 0.8 = 10.4.
    EXPECT_FLOAT_EQ(pane->FontScale(), 1.6f);
    pane->SetFontScale(0.5f);
    EXPECT_FLOAT_EQ(pane->FontScale(), 0.8f);
    EXPECT_FLOAT_EQ(pane->Transcript()->RowAt(0)->UserText()->FontSize(), 13 * 0.8f);
    EXPECT_FLOAT_EQ(pane->Transcript()->RowAt(1)->CurrentSegment()->FontSize(), 13 * 0.8f);
    pane->SetDensity(ChatDensity::Compact());
    EXPECT_FLOAT_EQ(pane->Transcript()->Spacing(), 12);
    EXPECT_FLOAT_EQ(pane->Transcript()->RowAt(1)->CurrentSegment()->ParagraphSpacing(), 6);
    EXPECT_FLOAT_EQ(pane->Transcript()->RowAt(1)->CurrentSegment()->CodeBlockSpacing(), 8);
}

TEST_F(ChatPanelTest, ALongTranscriptMakesOnlyTheRowsNearTheView) {
    std::vector<ChatMessage> messages;
    for (int i = 0; i < 10000; ++i)
        messages.push_back({.Role = i % 2 ? ChatRole::Assistant : ChatRole::User,
                            .Text = "Message " + std::to_string(i) + " with a line of text."});
    pane->LoadTranscript(messages);
    Frame();
    Frame();
    // Rows are made on demand, so the count follows the height of the view and not the 10000
    // messages.
    const auto made = pane->Transcript()->MadeRows().size();
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, 60u);
    // The view sticks to the end: the last message is shown.
    EXPECT_EQ(pane->Transcript()->EndShown(), 10000u);
    EXPECT_LT(pane->Transcript()->Children().size(), 60u);
    // Finding the first message scrolls it into view and makes its row.
    pane->RunFind("Message 0 with");
    Frame();
    Frame();
    EXPECT_EQ(pane->Matches(), (std::vector<int32_t>{0}));
    EXPECT_EQ(pane->Transcript()->FirstShown(), 0u);
    EXPECT_TRUE(pane->Transcript()->MadeRow(0)->Highlighted());
    // Jumping from one end to the other must not leave the rows in between as children.
    EXPECT_LT(pane->Transcript()->Children().size(), 60u);
}

} // namespace
} // namespace Vantrel::Chat::Testing

namespace Vantrel::Chat::Testing {
namespace {

// A valid image of one flat colour; the tests depend on its proportions, not on its content.
std::vector<uint8_t> Png(int width, int height) {
    auto picture = Gfx::Surface::MakeRaster(width, height);
    picture->GetCanvas().Clear(Gfx::Color(0xFF3366CC));
    return picture->EncodePng();
}

class ChatPanelImagesTest : public PaneScene {
protected:
    ChatPanelImagesTest() : PaneScene(200, 400) {}
};

TEST_F(ChatPanelImagesTest, ImagesShrinkTogetherToFitANarrowRowAndOpenInTheLightbox) {
    // At 16:9 two of these and one of 4:3 need a width of about 4.9 times their common height,
    // gaps aside, which is too much for a row in this scene.
    const auto wide = vt::ReadOnlyList<uint8_t>(Png(160, 90));
    pane->AddPendingImage({.Data = wide, .MimeType = "image/png"});
    pane->AddPendingImage({.Data = wide, .MimeType = "image/png"});
    pane->AddPendingImage({.Data = vt::ReadOnlyList<uint8_t>({1, 2, 3}), .MimeType = "image/png"});
    pane->Send("three");
    Frame();
    Frame();
    auto row = pane->Transcript()->RowAt(0);
    ASSERT_EQ(row->Thumbnails().size(), 3u);
    // The one that does not decode keeps its place, without a picture and at 4/3.
    EXPECT_EQ(row->Thumbnails()[2]->Bitmap(), nullptr);
    EXPECT_FLOAT_EQ(row->Thumbnails()[2]->AspectRatio(), 4.0f / 3.0f);
    const float content = 0.86f * row->Bounds().Width() - 20;
    const auto first = row->Thumbnails()[0]->Bounds();
    const auto last = row->Thumbnails()[2]->Bounds();
    // Measured from the left edge of the first to the right edge of the last, so the gaps between
    // them are included in the width they must fill.
    EXPECT_NEAR(last.Right - first.Left, content, 0.5f);
    // One factor for all: the same height, below the user text.
    EXPECT_FLOAT_EQ(first.Height(), last.Height());
    EXPECT_LT(first.Height(), 92);
    EXPECT_GE(row->Bounds().Bottom, last.Bottom);
    row->Thumbnails()[0]->OnClick();
    Frame();
    EXPECT_TRUE(pane->LightboxView()->IsOpen());
    EXPECT_EQ(pane->LightboxView()->Bounds(), pane->Bounds());
    // The middle of the 200 by 400 scene, which the open lightbox covers as it has the pane's
    // bounds.
    Click(100, 200);
    Frame();
    EXPECT_FALSE(pane->LightboxView()->IsOpen());
}

} // namespace
} // namespace Vantrel::Chat::Testing

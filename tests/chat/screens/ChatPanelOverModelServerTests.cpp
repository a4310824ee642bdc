/*
 * Runs the pane against a scripted HTTP model server, with a real agent between them, and checks
 * how replies, tool approvals, stops and failures end up in the pane. A test scripts the server's
 * answers, calls Connect, sends a prompt and then runs frames until the state it needs has come.
 * Finished replies are read from the fixture's completed list, and tool runs from the shared
 * writes list.
 */
#include "PaneScene.h"
#include "TestSupport/ScriptedModelServer.h"

#include "Chat/Runtime/Agents/AgentChat.h"
#include "Chat/Workspace/Presentation/ApprovalView.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ApprovalView;

// The pane talking to a chat-completions server through the agent turn, as the composition wires it.
class ChatPanelOverModelServerTest : public PaneScene {
protected:
    // The lambda holds its own copy of the agent handle, so the agent is still there after Connect
    // returns. A second call puts a fresh agent in place of the last one.
    void Connect(std::vector<AgentTool> tools = {}) {
        auto agent = AgentChat::Create(ModelEndpoint{server.BaseUrl()}, "qwen3:8b", std::move(tools), "Be brief.");
        pane->SetStreamer([agent](ChatRequest request, vt::CancellationToken token) {
            return agent->StreamAsync(std::move(request), token);
        });
    }
    void WaitForEnd() {
        FrameUntil([this] { return !pane->IsStreaming(); });
    }
    // Gives the first approval card in the streaming row, or null when there is no such row or no
    // card in it yet, so tests can poll it. The pointer is borrowed from the row's children and is
    // good only while they live.
    ApprovalView* Card() {
        auto row = pane->StreamingRow();
        if (!row) return nullptr;
        for (const auto& child : row->Segments()->Children())
            if (auto* card = dynamic_cast<ApprovalView*>(child.get())) return card;
        return nullptr;
    }
    // Builds a tool that touches no disk: a run adds its raw JSON arguments to the list, so the
    // size of writes is the number of runs.
    AgentTool Writer() {
        auto calls = writes;
        auto function = std::make_shared<ToolFunction>(
            "write_file", "writes", std::vector<ToolParameter>{{.Name = "path"}, {.Name = "content"}},
            [calls](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
                calls->push_back(arguments.GetRawText());
                co_return ToolOutput::FromText("written");
            });
        AgentTool tool = AgentTool::FromFunction(function, "Write to a linked folder \u2014 allow write_file?");
        tool.Risk = "rw";
        return tool;
    }

    ScriptedModelServer server;
    std::shared_ptr<std::vector<std::string>> writes = std::make_shared<std::vector<std::string>>();
};

TEST_F(ChatPanelOverModelServerTest, TextInChunksBecomesOneCompletedReply) {
    server.Script(TextAnswer({"Hel", "lo ", "there"}));
    Connect();
    pane->Send("hi");
    WaitForEnd();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].Text, "Hello there");
    EXPECT_EQ(pane->Messages().size(), 2u);
}

TEST_F(ChatPanelOverModelServerTest, AWriteToAFileNamedReadOnlyIsAskedAndItsArgumentsCanBeOpened) {
    // The turn takes two answers: the first calls the tool, the second is the text that follows
    // the tool's result.
    server.Script(ToolCallAnswer("write_file", R"({"path":"read-only.md","content":"the whole new text"})"));
    server.Script(TextAnswer({"done"}));
    Connect({Writer()});
    pane->SetMode(ChatInteractionMode::Manual);
    // Auto-approval of read-only tools is on, yet the card must still appear: the words read-only
    // in the path do not make the write a read.
    pane->SetAutoApproveReadOnly(true);
    pane->Send("write it");
    FrameUntil([this] { return Card() != nullptr; });
    auto* card = Card();
    EXPECT_FALSE(card->Approval()->IsAnswered());
    EXPECT_EQ(card->Approval()->Arguments(), "path: read-only.md\ncontent: the whole new text");
    // Checked before the click, to show that the tool waits for the answer.
    EXPECT_TRUE(writes->empty());
    card->ApproveButton()->Clicked.Raise();
    WaitForEnd();
    ASSERT_EQ(writes->size(), 1u);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].Text, "done");
}

TEST_F(ChatPanelOverModelServerTest, AQuestionLeftOpenWhenTheUserStopsIsDeniedAndTheToolNeverRuns) {
    server.Script(ToolCallAnswer("write_file", R"({"path":"a.md","content":"x"})"));
    Connect({Writer()});
    pane->Send("write it");
    FrameUntil([this] { return Card() != nullptr; });
    // Taken before Stop, because Card looks only in the streaming row and cannot be relied on once
    // the reply has ended.
    auto approval = Card()->Approval();
    pane->Stop();
    WaitForEnd();
    EXPECT_TRUE(approval->IsAnswered());
    EXPECT_FALSE(approval->IsApproved());
    EXPECT_TRUE(writes->empty());
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].Text.ends_with(" (stopped)"));
}

TEST_F(ChatPanelOverModelServerTest, AServerThatRefusesEndsTheReplyFailedWithRetry) {
    for (int status : {401, 500}) {
        server.Script({.Status = status, .Body = R"({"error":{"message":"no"}})"});
        Connect();
        pane->Send("hi " + std::to_string(status));
        FrameUntil([this] { return pane->StreamingRow() != nullptr; });
        // The row is kept from while it streams, so its retry button can be looked up after the
        // reply has failed.
        auto row = pane->StreamingRow();
        WaitForEnd();
        ASSERT_FALSE(completed.empty());
        EXPECT_TRUE(completed.back().Text.starts_with("(error: ")) << completed.back().Text;
        EXPECT_NE(row->RetryButton(), nullptr);
    }
    // Retry sends the last user text again, and this time the server answers.
    server.Script(TextAnswer({"ok"}));
    pane->Retry();
    WaitForEnd();
    EXPECT_EQ(completed.back().Text, "ok");
    // After the retry the last message is the reply, so the one before it is the resent prompt:
    // that of the second pass, 500, not 401.
    EXPECT_EQ(pane->Messages()[pane->Messages().size() - 2].Text, "hi 500");
}

TEST_F(ChatPanelOverModelServerTest, AStreamCutOffMidwayStillEndsTheReply) {
    ScriptedAnswer cut;
    // The answer holds one text event and nothing after it. The reply must still complete and keep
    // that text, whatever is added behind it.
    cut.Pieces.push_back({TextEvent("half an ans")});
    server.Script(cut);
    Connect();
    pane->Send("hi");
    WaitForEnd();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].Text.starts_with("half an ans")) << completed[0].Text;
    EXPECT_FALSE(pane->IsStreaming());
}

} // namespace
} // namespace Vantrel::Chat::Testing

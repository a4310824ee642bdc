// The chat road end to end, in-process: the chat module composed over the local install program (its
// chat store and the accounting module's agent tools through the client's own relay) and a scripted
// chat-completions server as the agent's model. A message typed into the composer streams, the tool
// call raises an approval card that a click approves, the tool reads the install's book, the reply
// ends, the conversation is saved as a session, listed in the workbench and synchronised to the
// install, and a second composition over the same data folder shows it again.

#include "ChatRoad.h"

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Accounting/Application/IInvoiceQueries.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"

#include "Toolkit/Controls/TextArea.h"

#include <algorithm>
#include <string>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Composition;
using Vantrel::Chat::Presentation::ApprovalView;
using Vantrel::Chat::Presentation::ChatPanel;
using Vantrel::Chat::Testing::ChatRoad;
using Vantrel::Chat::Testing::ScriptedModelServer;
namespace install = vt::testing::install;

TEST(ChatRoad, AToolUsingReplyIsApprovedReadsTheInstallAndIsSavedSyncedAndRestored) {
    vt::testing::TempDirectory temp;
    install::InstallProcess program(temp / "install");
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    const auto atInstall = std::make_shared<Storage::ChatStoreRelayClient>(relay);
    // What the tools should find and change: the book's own totals, and an overdue invoice.
    vt::ServiceCollection accounting;
    Vantrel::Accounting::Application::AccountingClientRegistration::AddAccountingClient(accounting, relay);
    const auto book = accounting.BuildServiceProvider();
    const auto invoices = book->GetRequiredService<Vantrel::Accounting::Application::IInvoiceQueries>();
    const auto totals = invoices->TotalsAsync().GetResult();
    const auto found = std::to_string(totals.OverdueCount) + " overdue worth " +
                       Vantrel::Accounting::Agents::AccountingToolset::Money(totals.OverdueValue);
    const auto overdue = invoices
                             ->RosterAsync(Vantrel::Accounting::Application::Documents::InvoiceFilter::Overdue, "",
                                           vt::DateOnly::FromDateTime(vt::DateTime::UtcNow()))
                             .GetResult();
    ASSERT_FALSE(overdue.empty());
    const auto invoice = overdue[0];

    // The model reads the totals (a read asks nothing), then records a payment (which asks first).
    ScriptedModelServer server;
    auto asking = Testing::ToolCallAnswer("invoice_totals", "{}", "c1");
    asking.Pieces.insert(asking.Pieces.begin(), {Testing::TextEvent("Let me look at the book. ")});
    server.Script(asking);
    server.Script(Testing::ToolCallAnswer("record_invoice_payment",
                                          R"({"number":")" + invoice.Number + R"(","amount":100})", "c2"));
    server.Script(Testing::TextAnswer({"There are ", std::to_string(totals.OverdueCount), " overdue invoices; ",
                                       "the payment is recorded."}));
    const std::string reply = "Let me look at the book. There are " + std::to_string(totals.OverdueCount) +
                              " overdue invoices; the payment is recorded.";
    const std::string Question = "How much is overdue? Then record 100 against " + invoice.Number + ".";

    std::string sessionId;
    {
        ChatRoad road(temp / "chat", server, relay);
        auto& state = *road.state;
        // The start-up synchronisation brought the demo user's chats down from the install.
        EXPECT_FALSE(road.Listed().empty());
        ASSERT_TRUE(state.MainPane->Messages().empty());
        state.Navigate(ChatAppComposition::RailIndex(*state.Rail, "Chats"));
        ASSERT_EQ(state.Workbench->ActivePane(), state.MainPane);

        // The book keeper agent of a project may total the invoices and record payments, which the
        // settings allow.
        auto settings = state.Settings;
        settings.EnabledToolGrants = vt::ReadOnlyList<std::string>({"invoice_totals", "record_invoice_payment"});
        state.ReplaceSettings(settings);
        Storage::ChatAgentData agent{.Id = "agent-road", .Name = "Book keeper", .Instructions = "Be brief.",
                                     .Model = "qwen3:8b"};
        agent.ToolGrants = vt::ReadOnlyList<std::string>({"invoice_totals", "record_invoice_payment"});
        agent.ModuleTools = vt::ReadOnlyList<std::string>({"accounting"});
        agent.ProjectIds = vt::ReadOnlyList<std::string>({"proj-demo-rates"});
        auto pane = state.MainPane;
        // The model the user picks in the pane's strip.
        pane->SetModel("qwen3:8b");
        state.SelectedAgent = agent;
        state.Chain->RebuildAgent();
        ASSERT_TRUE(state.Chain->AgentModeActive());
        pane->SetMode(ChatInteractionMode::Manual);
        pane->SetAutoApproveReadOnly(false);
        road.Frame();

        road.Click(pane->Composer());
        ASSERT_EQ(state.Scene->Focused(), pane->Composer());
        road.Type(Question);
        state.Scene->KeyDown({.Key = Vantrel::Key::Enter});
        ASSERT_TRUE(pane->IsStreaming());

        // The reply streams its first words, then stops at the question of the tool call.
        // The reply streams its first words and the read, then stops at the question of the payment.
        ASSERT_TRUE(road.FrameUntil([&] { return road.Card() != nullptr; }, "the approval card"));
        EXPECT_TRUE(pane->IsStreaming());
        EXPECT_NE(pane->StreamingRow()->TextForTest().find("Let me look at the book."), std::string::npos);
        auto approval = road.Card()->Approval();
        EXPECT_FALSE(approval->IsAnswered());
        EXPECT_NE(approval->Question().find("record_invoice_payment"), std::string::npos) << approval->Question();
        road.Click(road.Card()->ApproveButton());
        EXPECT_TRUE(approval->IsApproved());

        ASSERT_TRUE(road.FrameUntil([&] { return !pane->IsStreaming(); }, "the end of the reply"));
        ASSERT_EQ(pane->Messages().size(), 2u);
        EXPECT_EQ(pane->Messages()[0].Text, Question);
        EXPECT_EQ(pane->Messages()[1].Text, reply);
        // The tools read and changed the install's book, and their answers went back to the model.
        const auto bodies = server.ChatBodies();
        ASSERT_EQ(bodies.size(), 3u);
        EXPECT_NE(bodies[1].GetProperty("messages").GetRawText().find(found), std::string::npos)
            << bodies[1].GetProperty("messages").GetRawText();
        EXPECT_NE(bodies[2].GetProperty("messages").GetRawText().find("Recorded 100.00 against " + invoice.Number),
                  std::string::npos)
            << bodies[2].GetProperty("messages").GetRawText();
        EXPECT_EQ(invoices->OpenAsync(invoice.Number).GetResult().Summary.Outstanding,
                  invoice.Outstanding - vt::Decimal(100));

        // Saved as a session of the agent, listed in the workbench, and at the install after the sync.
        road.Idle();
        const auto sessions = state.Store->ListSessionsAsync().GetResult();
        for (const auto& header : sessions)
            if (header.Title == Question) sessionId = header.Id;
        ASSERT_FALSE(sessionId.empty());
        EXPECT_EQ(state.Store->LoadSessionAsync(sessionId).GetResult()->AgentIds.Vector(),
                  std::vector<std::string>{"agent-road"});
        road.FrameUntil([&] { return std::ranges::count(road.Listed(), sessionId) == 1; }, "the workbench's list");
        const auto synced = atInstall->LoadSessionAsync(sessionId).GetResult();
        ASSERT_TRUE(synced);
        ASSERT_EQ(synced->Messages.size(), 2u);
        EXPECT_EQ(synced->Messages[1].Text, reply);
    }

    // A restart over the same data folder shows the conversation again.
    ChatRoad again(temp / "chat", server, relay);
    ASSERT_EQ(again.state->MainPane->Messages().size(), 2u);
    EXPECT_EQ(again.state->MainPane->Messages()[0].Text, Question);
    EXPECT_EQ(again.state->MainPane->Messages()[1].Text, reply);
    EXPECT_EQ(std::ranges::count(again.Listed(), sessionId), 1);
}

} // namespace

/*
 * These tests build a ConversationPaneChain over the ChainScene fixture and check what it gives a
 * chat pane: settings, slash commands, a model connection, tools, summaries and linked folders.
 * Most follow one path: fill Inputs, call Build, then DressPane, ApplyAccount or RebuildAgent, and
 * finally read the pane's streamer or send through the pane. Settings are shared state, changed
 * before the call that is expected to pick them up. In-memory clients record requests where only
 * their content matters, while ScriptedModelServer serves the tests that stream over a local
 * address. Where results arrive through queued work, a test pumps frames or waits for idle before
 * it checks them.
 */
#include "TestSupport/ScriptedModelClients.h"
#include "TestSupport/ScriptedModelServer.h"
#include "ChainScene.h"

#include "Chat/Data/Storage/ChatSessionData.h"

#include "vt/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace Vantrel::Chat::Testing {
namespace {

using Composition::ConversationPaneChain;
using Presentation::ChatPanel;
using Storage::ChatAgentData;
using Storage::ChatProjectData;
using Storage::ChatSessionData;
using Storage::ProviderAccount;

// Derives the key from the account id, so a test can tell which account the chain asked for:
// "cloud" yields "key-of-cloud". Save drops its arguments because the keys are computed and
// nothing needs storing.
class KeysOf final : public Application::IApiKeyStore {
public:
    std::optional<std::string> KeyFor(std::string_view accountId) override {
        return "key-of-" + std::string(accountId);
    }
    void Save(std::string_view, std::string_view) override {}
};

// An account that is not made by ProviderAccount::Zozir, so it takes the path with an API key and
// without a server action. The flag sets image support only, and the display name reappears in the
// refusal text that the account test expects.
ProviderAccount Cloud(bool images) {
    ProviderAccount account;
    account.Id = "cloud";
    account.DisplayName = "Cloud GPT";
    account.BaseUrl = "https://models.example.com/v1";
    account.Capabilities.ImageAttach = images;
    return account;
}

std::vector<std::string> NamesOf(const std::vector<AgentTool>& tools) {
    std::vector<std::string> names;
    for (const auto& tool : tools)
        names.push_back(tool.Name);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A conversation of the given length in characters, over twelve messages.
std::vector<std::string> LongTalk(int32_t total, const std::string& opening = "hi") {
    std::vector<std::string> texts{opening};
    // The opening is one message and the other eleven share the total. For 5000, each is 454:
    // messages 1 to 9 have 453 characters, 10 and 11 have 454, which makes 4985 plus the opening.
    // The total must be at least 22, since a smaller one makes each - 2 negative and the cast
    // turns it into a huge length.
    const int32_t each = total / 11;
    for (int i = 1; i < 12; ++i)
        texts.push_back(std::to_string(i) + std::string(static_cast<size_t>(each - 2), 'x'));
    return texts;
}

// Adds nothing to ChainScene; it gives the suite its name. The pane, settings, workbench, store
// and chain used below are inherited, and a test may call Build more than once.
class PaneChainTest : public ChainScene {};

// With no model clients in the inputs, DressPane still applies the settings but returns null and
// leaves the streamer empty. Each setting gets a distinctive value before Build, so the pane's
// getters show that it was carried over.
TEST_F(PaneChainTest, WithoutAModelClientFactoryADressedPaneTakesTheSettingsAndAnswersWithItsNoModelReply) {
    settings.ShowDictateButton = false;
    settings.FontScale = 1.3f;
    settings.ReadingWidth = std::nullopt;
    settings.DefaultInteractionMode = "plan";
    settings.AutoApproveReadOnly = false;
    settings.RememberApprovals = true;
    settings.DefaultModel = "qwen3:8b";
    settings.SystemPrompt = "Be kind.";
    std::vector<std::string> opened;
    auto in = Inputs();
    // Anything except "plan" becomes Manual, so finding Plan on the pane proves that the text of
    // DefaultInteractionMode went through this parser.
    in.ParseMode = [](const std::string& text) {
        return text == "plan" ? ChatInteractionMode::Plan : ChatInteractionMode::Manual;
    };
    // Records whether the command passed its own pane along; another pane would leave a different
    // word in the list and fail the comparison.
    in.OpenSessionFolders = [&](const std::shared_ptr<ChatPanel>& target) {
        opened.push_back(target == pane ? "folders" : "folders of another pane");
    };
    in.OpenAgentPicker = [&](const std::shared_ptr<ChatPanel>&) { opened.push_back("agents"); };
    Build(in);

    EXPECT_EQ(chain->DressPane(pane), nullptr);
    EXPECT_FALSE(pane->Streamer());
    EXPECT_FALSE(pane->ShowDictateButton());
    EXPECT_FLOAT_EQ(pane->FontScale(), 1.3f);
    EXPECT_EQ(pane->ReadingWidth(), std::nullopt);
    EXPECT_EQ(pane->Mode(), ChatInteractionMode::Plan);
    EXPECT_FALSE(pane->AutoApproveReadOnly());
    EXPECT_TRUE(pane->RememberApprovals());
    EXPECT_EQ(pane->Model(), "qwen3:8b");
    EXPECT_EQ(pane->SystemPrompt(), "Be kind.");
    for (const auto& command : pane->Commands())
        if (command.Name == "folders" || command.Name == "agents") (*command.Execute)();
    // Comparing the whole list checks that each command ran its callback exactly once, in the
    // order in which the pane holds its commands.
    EXPECT_EQ(opened, (std::vector<std::string>{"folders", "agents"}));

    // No frame is pumped after Send: without a streamer, the question and the fixed reply are both
    // in the list as soon as it returns.
    pane->Send("hi");
    ASSERT_EQ(pane->Messages().size(), 2u);
    EXPECT_EQ(pane->Messages()[1].Text, ChatPanel::NoModelReply);
}

TEST_F(PaneChainTest, TheDrawerListsTheVisibleSlashCommandsAndTheOthersAnswerWhenTypedInFull) {
    Build(Inputs());
    chain->DressPane(pane);
    const auto names = [&](const std::string& text) {
        std::string listed;
        // A label holds the command, a dash and a description. Cutting at the dash leaves the
        // command alone, and a label without one stays whole because substr accepts npos as a
        // length.
        for (const auto& item : pane->MatchingCommands(text))
            listed += (listed.empty() ? "" : " ") + item.Label.substr(0, item.Label.find(" \u2014"));
        return listed;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> visible;
        const char* typed;
        const char* listed;
    };
    // A hidden command is offered only once its full name is typed, so "/deb" lists nothing.
    // "/folders" stays listed even when nothing is chosen, "/Models" matches regardless of case,
    // and the chosen "/debug", "/clear" come back in the pane's order, not the order given.
    const Case cases[] = {
        {"the defaults", std::nullopt, "/", "/models /folders /agents /iterate /clear"},
        {"a hidden command typed in full", std::nullopt, "/debug", "/debug"},
        {"a hidden command typed in part", std::nullopt, "/deb", ""},
        {"a chosen list", std::vector<std::string>{"/debug", "/clear"}, "/", "/folders /clear /debug"},
        {"nothing chosen", std::vector<std::string>{}, "/", "/folders"},
        {"an unticked command typed in full", std::vector<std::string>{}, "/Models", "/models"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default-constructed list and a list built from an empty vector mean different things
        // here. The first brings back the default commands, the second hides all that can be
        // hidden, so the two must not be merged into one "empty" case.
        pane->SetVisibleCommands(c.visible ? vt::ReadOnlyList<std::string>(*c.visible) : vt::ReadOnlyList<std::string>());
        EXPECT_EQ(names(c.typed), c.listed);
    }

    // /clear starts the pane over; /iterate waits for its goal; /debug needs a scene to show in.
    workbench->SetPaneSession(pane, std::string("s1"));
    pane->Send("hi");
    ASSERT_FALSE(pane->Messages().empty());
    const auto run = [&](const std::string& name) {
        for (const auto& command : pane->Commands())
            if (command.Name == name) (*command.Execute)();
    };
    // The pane was given session "s1" and a message beforehand, so both checks see a real change:
    // /clear empties the messages and also detaches the pane from its session.
    run("clear");
    EXPECT_TRUE(pane->Messages().empty());
    EXPECT_EQ(workbench->SessionOf(pane), std::nullopt);
    run("iterate");
    // The trailing space leaves the composer ready for the goal to be typed; running the command
    // does not send anything by itself.
    EXPECT_EQ(pane->Composer()->Text(), "/iterate ");
    pane->Send("hi again");
    Frame();
    run("debug");
    ASSERT_FALSE(scene->Dialogs().empty());
}

// Applying an account replaces the pane's key, server label, image support and server action
// together. The rows run on one pane, so a value left over from the previous account would show up
// as a failure in the next row.
TEST_F(PaneChainTest, AnAccountGivesThePaneItsKeyServerImagesAndServerAction) {
    auto clients = std::make_shared<MemoryModelClients>();
    auto in = Inputs();
    in.ModelClients = clients;
    in.ApiKeys = std::make_shared<KeysOf>();
    // A stub that finishes at once with 0. The test looks only at whether the pane was given an
    // action, not at what running it does.
    in.ModelServerAction = [](std::string, std::function<void(std::string)>, vt::CancellationToken) {
        return vt::Task<int32_t>::FromResult(0);
    };
    Build(in);
    struct Case {
        ProviderAccount account;
        std::optional<std::string> key;
        std::string label;
        bool images;
        std::string refusal;
        bool serverAction;
    };
    ProviderAccount zozir = ProviderAccount::Zozir("http://127.0.0.1:11434/v1");
    zozir.Capabilities.ImageAttach = true;
    ProviderAccount odd = Cloud(false);
    odd.BaseUrl = "not an address";
    const std::vector<Case> cases = {
        {zozir, std::nullopt, "127.0.0.1", true, "", true},
        {Cloud(false), "key-of-cloud", "models.example.com", false, "Cloud GPT does not accept image attachments",
         false},
        {odd, "key-of-cloud", "not an address", false, "Cloud GPT does not accept image attachments", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.BaseUrl);
        // The factory's record grows across rows. Clearing it makes the count of one mean that
        // this ApplyAccount made a single client, and makes made[0] belong to this row.
        clients->made.clear();
        EXPECT_NE(chain->ApplyAccount(pane, c.account), nullptr);
        ASSERT_EQ(clients->made.size(), 1u);
        EXPECT_EQ(clients->made[0].second, c.key);
        EXPECT_EQ(pane->ServerLabel(), c.label);
        EXPECT_EQ(pane->AcceptsImages(), c.images);
        EXPECT_EQ(pane->AttachRefusal(), c.refusal);
        EXPECT_EQ(static_cast<bool>(pane->ServerAction()), c.serverAction);
        EXPECT_TRUE(pane->Streamer());
        EXPECT_TRUE(pane->ModelSource());
    }
}

TEST_F(PaneChainTest, OnlyTheZozirAccountWithGroundingOnSearchesTheDocumentationAsQuotedUserMaterial) {
    auto clients = std::make_shared<MemoryModelClients>();
    auto searches = std::make_shared<std::atomic<int>>(0);
    auto in = Inputs();
    in.ModelClients = clients;
    // The counter is shared and captured by value, so the callback owns a share of it and can run
    // on another thread without a race on the count.
    in.Retrieval = [searches](std::string, vt::CancellationToken) {
        ++*searches;
        return vt::Task<std::vector<RagHit>>::FromResult(
            std::vector<RagHit>{{"DataGrid", "docs/datagrid", "Bind ItemsSource."}});
    };
    Build(in);
    struct Case {
        bool zozir;
        bool grounding;
        bool grounded;
    };
    // Both conditions are needed: the Zozir account and grounding switched on. The second and
    // third rows each break one of them and expect no search at all, not merely a search whose
    // result is dropped.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.zozir) + " " + std::to_string(c.grounding));
        // The setting has to change before ApplyAccount, which builds the connection that is read
        // below.
        settings.GroundingEnabled = c.grounding;
        searches->store(0);
        chain->ApplyAccount(pane, c.zozir ? ProviderAccount::Zozir("http://127.0.0.1:11434/v1") : Cloud(true));
        (void)Read(pane->Streamer(), Conversation({"How do I bind a grid?"}));
        const auto sent = clients->Requests().back().Messages;
        EXPECT_EQ(*searches, c.grounded ? 1 : 0);
        ASSERT_EQ(sent.Count(), c.grounded ? 2 : 1);
        if (c.grounded) {
            // Retrieved passages travel as a user message ahead of the question, so documentation
            // text does not gain the standing of system instructions. The question itself stays
            // last and unchanged.
            EXPECT_EQ(sent[0].Role, ChatRole::User);
            EXPECT_NE(sent[0].Text.find("Bind ItemsSource."), std::string::npos);
        }
        EXPECT_EQ(sent[sent.size() - 1].Text, "How do I bind a grid?");
    }
}

TEST_F(PaneChainTest, TheHistoryBudgetIsTheSettingButNeverBelowFourThousand) {
    auto clients = std::make_shared<MemoryModelClients>();
    auto in = Inputs();
    in.ModelClients = clients;
    Build(in);
    struct Case {
        int32_t setting;
        int32_t talk;
        bool reduced;
    };
    // A setting of 1000 leaves a talk of 3500 whole but reduces one of 5000, which places the
    // effective limit at the floor of 4000. The 12000 rows show that a setting above the floor is
    // used as it is: 10000 fits, 13000 does not.
    for (const Case c : {Case{1000, 3500, false}, Case{1000, 5000, true}, Case{12000, 10000, false},
                         Case{12000, 13000, true}}) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.talk));
        settings.HistoryBudgetChars = c.setting;
        chain->ApplyAccount(pane, ProviderAccount::Zozir("http://127.0.0.1:11434/v1"));
        // Requests add up over the rows, so only growth since this point counts. The opening also
        // names the row's length, which keeps the conversations from starting with the same
        // message.
        const int before = clients->SummaryRequests();
        (void)Read(pane->Streamer(), Conversation(LongTalk(c.talk, "talk " + std::to_string(c.talk))));
        EXPECT_EQ(clients->SummaryRequests() > before, c.reduced);
        // LongTalk makes twelve messages, so fewer than twelve in the last request means that
        // older ones were folded into a summary.
        EXPECT_EQ(clients->Requests().back().Messages.Count() < 12, c.reduced);
    }
}

TEST_F(PaneChainTest, SummariesBelongToThePaneSessionSoTwoChatsThatOpenAlikeShareNone) {
    auto clients = std::make_shared<MemoryModelClients>();
    clients->log->reply = "what was said";
    settings.HistoryBudgetChars = 1000;
    auto in = Inputs();
    in.ModelClients = clients;
    Build(in);
    // The workbench makes the second pane through this factory, so it has to be set before
    // ToggleSplit. Dressing the new pane here gives it a streamer of its own to read from.
    workbench->PaneFactory = [this] {
        auto made = std::make_shared<ChatPanel>();
        chain->DressPane(made);
        return made;
    };
    chain->DressPane(pane);
    workbench->ToggleSplit();
    auto second = workbench->SecondPane();
    ASSERT_NE(second, nullptr);
    // The two panes get different sessions and then the same text, which leaves the session as the
    // thing that can keep their summaries apart.
    workbench->SetPaneSession(pane, std::string("s1"));
    workbench->SetPaneSession(second, std::string("s2"));

    const auto talk = LongTalk(6000);
    (void)Read(pane->Streamer(), Conversation(talk));
    const int first = clients->SummaryRequests();
    // Stops the test if nothing was summarised, because the later comparisons with twice this
    // number would then hold for zero as well.
    ASSERT_GT(first, 0);
    (void)Read(second->Streamer(), Conversation(talk));
    EXPECT_EQ(clients->SummaryRequests(), 2 * first) << "the second chat summarises its own conversation";
    (void)Read(pane->Streamer(), Conversation(talk));
    // The third read repeats the first pane's conversation and asks for no new summary, so the
    // other chat's work in between did not push out what was kept for this one.
    EXPECT_EQ(clients->SummaryRequests(), 2 * first) << "the first chat's summary is kept for it";
    const auto sent = clients->Requests().back().Messages;
    EXPECT_NE(sent[0].Text.find("what was said"), std::string::npos);
    EXPECT_EQ(sent[0].Role, ChatRole::User);
}

TEST_F(PaneChainTest, ToolsForAnAgentWithoutFolderToolsLeaveOutFoldersAndDocuments) {
    std::filesystem::create_directories(temp / "work");
    ChatProjectData project;
    project.Id = "p1";
    project.Name = "Ops";
    project.Folders = vt::ReadOnlyList<Storage::LinkedFolder>({{(temp / "work").string(), true}});
    const std::string notes = "hello";
    project.Documents = vt::ReadOnlyList<Storage::ProjectDocument>(
        {{"notes.txt", vt::Convert::ToBase64String(std::string_view(notes)), {}}});
    // The project is saved with a folder and a document, so that both kinds of tools have
    // something to offer. Otherwise their absence for the plain agent would prove nothing.
    store->SaveProjectAsync(project).GetResult();
    workbench->ProjectSource = [] { return std::vector<Presentation::ChatWorkbench::Project>{{"p1", "Ops"}}; };
    workbench->RefreshSessions();
    // The workbench learns of the project from ProjectSource during RefreshSessions, so scoping
    // comes after both. The assertion that follows makes sure the project really is selected
    // before any tools are compared.
    workbench->ScopeToProject(std::string("p1"));
    ASSERT_EQ(workbench->SelectedProjectId(), std::optional<std::string>("p1"));
    auto in = Inputs();
    in.Retrieval = [](std::string query, vt::CancellationToken) {
        return vt::Task<std::vector<RagHit>>::FromResult(
            std::vector<RagHit>{{"Grid", "a", "one " + query}, {"Button", "b", "two"}});
    };
    Build(in);

    ChatAgentData plain{.Id = "a1", .Name = "Plain", .FolderTools = false};
    ChatAgentData filer{.Id = "a2", .Name = "Filer", .FolderTools = true};
    // No agent at all is treated like an agent with folder tools; only an agent that has them
    // switched off loses the folder and document tools.
    const auto none = NamesOf(chain->ToolsFor(nullptr));
    const auto withFolders = NamesOf(chain->ToolsFor(&filer));
    const auto without = NamesOf(chain->ToolsFor(&plain));
    for (const auto& names : {none, withFolders}) {
        EXPECT_TRUE(Has(names, "list_files"));
        EXPECT_TRUE(Has(names, "read_document"));
    }
    for (const auto& name : {"list_files", "read_file", "write_file", "list_documents", "read_document"})
        EXPECT_FALSE(Has(without, name)) << name;
    EXPECT_TRUE(Has(without, "search_toolkit_docs"));

    // If the tool were missing, this loop would check nothing; the expectation just above covers
    // that case. The search needs no approval, and its output joins the hits with a blank line,
    // each as a bracketed title over its text. The middle field of a hit, "a" or "b", is left out.
    for (const auto& tool : chain->ToolsFor(&plain))
        if (tool.Name == "search_toolkit_docs") {
            EXPECT_FALSE(tool.ApprovalQuestion);
            auto output = tool.Function->InvokeAsync(vt::json::Parse(R"({"query":"grid"})"), {}).GetResult();
            EXPECT_EQ(output.Json.GetString(), "[Grid]\none grid\n\n[Button]\ntwo");
        }
}

TEST_F(PaneChainTest, TheRenderCheckerCountsALeadingSpacedDoneAndCutsItsNoteAt300) {
    auto clients = std::make_shared<MemoryModelClients>();
    auto in = Inputs();
    in.ModelClients = clients;
    // CheckRender names this model in its request, as the check on asked.Model confirms.
    pane->SetModel("vision");
    Build(in);
    // Before an account is applied there is no client to ask, and both calls answer with empty
    // text instead of failing.
    EXPECT_EQ(chain->CheckRender("a blue button", {1, 2, 3}).GetResult().Text, "") << "no main client yet";
    EXPECT_EQ(chain->JudgeImages("same?", {{1}}).GetResult(), "");

    chain->ApplyActiveAccount();
    ASSERT_NE(chain->MainModelClient(), nullptr);
    // Lower case and surrounding spaces are deliberate: the verdict is found regardless of case
    // and after trimming, and the trimmed text is what comes back as the note.
    clients->log->reply = "  done \u2014 it is blue now ";
    auto critique = chain->CheckRender("a blue button", {1, 2, 3}).GetResult();
    EXPECT_TRUE(critique.Done);
    EXPECT_EQ(critique.Text, "done \u2014 it is blue now");
    const auto asked = clients->Requests().back();
    EXPECT_EQ(asked.Model, "vision");
    ASSERT_EQ(asked.Messages.Count(), 1);
    EXPECT_EQ(asked.Messages[0].Text,
              "Does this rendered form achieve the goal: \"a blue button\"? Reply with DONE or CONTINUE on the "
              "first line, then one sentence on what (if anything) is still wrong.");
    ASSERT_EQ(asked.Messages[0].Images.Count(), 1);
    EXPECT_EQ(asked.Messages[0].Images[0].MimeType, "image/png");

    // "CONTINUE " is 9 characters, so the reply has 500 in all and the note must be cut to 300.
    // The verdict is still read as not done.
    clients->log->reply = "CONTINUE " + std::string(491, 'x');
    critique = chain->CheckRender("a blue button", {1}).GetResult();
    EXPECT_FALSE(critique.Done);
    EXPECT_EQ(critique.Text.size(), 300u);
}

// The /iterate draft is an agent turn no one watches: a question it raises is settled by the mode of the
// turn that asked for it (a write the user would be asked about is not made), so the loop goes on and
// ends with its sentences in every mode instead of waiting for an answer.
TEST_F(PaneChainTest, AnIterateDraftPutsItsQuestionsToThePaneAndKeepsThePanesMode) {
    std::filesystem::create_directories(temp / "work");
    const auto written = temp / "work" / "login.txt";
    ChatProjectData project;
    project.Id = "p1";
    project.Name = "Ops";
    project.Folders = vt::ReadOnlyList<Storage::LinkedFolder>({{(temp / "work").string(), true}});
    store->SaveProjectAsync(project).GetResult();
    workbench->ProjectSource = [] { return std::vector<Presentation::ChatWorkbench::Project>{{"p1", "Ops"}}; };
    workbench->RefreshSessions();
    workbench->ScopeToProject(std::string("p1"));
    std::optional<ChatAgentData> filer = ChatAgentData{.Id = "a2", .Name = "Filer", .FolderTools = true};
    // An agent of the project may write in its folders.
    filer->ProjectIds = vt::ReadOnlyList<std::string>(std::vector<std::string>{"p1"});

    for (const auto mode : {ChatInteractionMode::Manual, ChatInteractionMode::Auto, ChatInteractionMode::Plan}) {
        const int shown = static_cast<int>(mode);
        // A fresh server for each mode starts with no recorded bodies, so the count of two below
        // belongs to this mode alone. The first answer asks for the write, and the second ends the
        // draft after the tool's result has been sent back.
        ScriptedModelServer server;
        server.Script(ToolCallAnswer("write_file", R"({"path":")" + written.string() + R"(","content":"tidy"})"));
        server.Script(TextAnswer({"Left the form as it was."}));
        auto in = Inputs();
        in.AgentEndpoint = ModelEndpoint{server.BaseUrl()};
        in.SelectedAgent = [&] { return filer; };
        pane->SetModel("qwen3:8b");
        // The endpoint changes with each server, so the chain is built, the pane dressed and the
        // agent rebuilt again in every round.
        Build(in);
        chain->DressPane(pane);
        chain->RebuildAgent();
        ASSERT_TRUE(chain->AgentModeActive());

        // Manual and Auto leave the file behind. Without removing it, the Plan round would find
        // the file written by the round before.
        std::filesystem::remove(written);
        auto request = Conversation({"/iterate login tidy up"});
        // The mode is set on the request, not on the pane, so the draft's behaviour has to follow
        // the turn that asked for it.
        request.Mode = mode;
        // The reader stands for the pane: it answers each question it reads as the user would, and a
        // draft that waited on one it never read would be given up after a while as a failed draft.
        auto streamer = pane->Streamer();
        auto asked = std::make_shared<std::atomic<int>>(0);
        // The stream is read off the test thread because that thread must keep pumping frames. A
        // failed assertion can leave the loop body while the reader still runs, so what it uses is
        // captured by value.
        auto reading = vt::Run([streamer, request, asked]() -> vt::Task<std::vector<ChatDelta>> {
            vt::CancellationTokenSource patience;
            // Shorter than the 30 seconds the test thread waits, so a stalled stream is cancelled
            // and can finish before the outer wait gives up.
            patience.CancelAfter(vt::TimeSpan::FromSeconds(15));
            std::vector<ChatDelta> deltas;
            auto it = streamer(request, patience.Token()).GetAsyncEnumerator();
            while (co_await it.MoveNextAsync()) {
                if (const auto& approval = it.Current().Approval) {
                    ++*asked;
                    approval->Approve();
                }
                deltas.push_back(it.Current());
            }
            co_return deltas;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!reading.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checked before GetResult, which would otherwise be called on a task that has not
        // finished.
        ASSERT_TRUE(reading.IsCompleted()) << shown;
        std::vector<std::string> activity;
        for (const auto& delta : reading.GetResult())
            if (delta.Tool) activity.push_back(delta.Tool->Name + ": " + delta.Tool->Detail);
        // The activity is the same in all three modes. "login" is not part of the goal shown, and
        // the loop ends in round 1 of 3 because there is no renderer to judge the draft.
        EXPECT_EQ(activity, (std::vector<std::string>{"iterate 1/3: drafting — tidy up",
                                                      "iterate 1/3: Left the form as it was.",
                                                      "render 1: render unavailable — stopping the loop"}))
            << shown;
        const bool plan = mode == ChatInteractionMode::Plan;
        // Plan refuses the write without a question; otherwise the question reached the pane and the
        // file was written once it was allowed.
        EXPECT_EQ(asked->load(), plan ? 0 : 1) << shown;
        EXPECT_EQ(std::filesystem::exists(written), !plan) << shown;
        const auto bodies = server.ChatBodies();
        ASSERT_EQ(bodies.size(), 2u) << shown;
        // The second request carries the tool's result, so this is where the model learns how the
        // write went. Plan mode is named there only in the Plan round.
        const auto told = bodies[1].GetProperty("messages").GetRawText();
        EXPECT_EQ(told.find("plan mode") != std::string::npos, plan) << shown << ": " << told;
        EXPECT_EQ(told.find("DENIED"), std::string::npos) << shown << ": " << told;
    }
}

TEST_F(PaneChainTest, UnlinkingAFolderActsOnlyOnAPaneWithASavedChat) {
    Build(Inputs());
    chain->DressPane(pane);
    pane->UnlinkFolderRequested.Raise(std::string("/tmp/a"));
    // Waiting for idle lets any work queued by the unlink finish, so the empty mirror and store
    // show that nothing was done rather than that it had not happened yet.
    work->WhenIdleAsync().GetResult();
    EXPECT_TRUE(mirror->Calls.empty());
    EXPECT_TRUE(store->ListSessionsAsync().GetResult().Count() == 0);

    ChatSessionData session;
    session.Id = "s1";
    session.Title = "Chat";
    session.Folders = vt::ReadOnlyList<Storage::LinkedFolder>({{"/tmp/a", false}, {"/tmp/b", true}});
    store->SaveSessionAsync(session).GetResult();
    workbench->SetPaneSession(pane, std::string("s1"));
    // The pane takes over the saved chat's folders on this call, after its session is set.
    // LinkedFolders returns a function, hence the second pair of parentheses in the checks.
    chain->RefreshPaneFolders(pane);
    EXPECT_TRUE(pane->HasSavedChat());
    EXPECT_EQ(pane->LinkedFolders()(), (ConversationPaneChain::PaneFolders{{"/tmp/a", false}, {"/tmp/b", true}}));

    pane->UnlinkFolderRequested.Raise(std::string("/tmp/a"));
    // The change reaches the pane over later frames. The store is then read as well, which shows
    // that the unlink was saved and not just displayed.
    FrameUntil([this] { return pane->LinkedFolders()().size() == 1; });
    EXPECT_EQ(pane->LinkedFolders()(), (ConversationPaneChain::PaneFolders{{"/tmp/b", true}}));
    EXPECT_EQ(store->LoadSessionAsync("s1").GetResult()->Folders.Count(), 1);
}

TEST_F(PaneChainTest, APaneDressedOverTheScriptedServerStreamsItsReply) {
    ScriptedModelServer server;
    // The reply arrives in three pieces but must be reported as completed once, with the pieces
    // joined in order.
    server.Script(TextAnswer({"Hel", "lo ", "there"}));
    auto in = Inputs();
    in.ModelClients = std::make_shared<ScriptedModelClients>();
    in.ZozirBaseUrl = server.BaseUrl();
    settings.DefaultModel = "qwen3:8b";
    Build(in);
    EXPECT_NE(chain->DressPane(pane), nullptr);
    EXPECT_EQ(pane->ServerLabel(), "127.0.0.1");
    pane->Send("hi");
    FrameUntil([this] { return !pane->IsStreaming(); });
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].Text, "Hello there");
    const auto bodies = server.ChatBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].GetProperty("model").GetString(), "qwen3:8b");
}

TEST_F(PaneChainTest, AnAgentChainSendsASummaryOfALongConversationAndLeavingItDropsTheAgent) {
    ScriptedModelServer server;
    // How many summary requests the conversation takes is not fixed here, so there are spare
    // answers, all alike: whichever request comes last still gets a reply.
    for (int i = 0; i < 8; ++i)
        server.Script(TextAnswer({"the gist"}));
    std::optional<ChatAgentData> selected = ChatAgentData{.Id = "a1", .Name = "Helper", .Instructions = "Be brief."};
    auto in = Inputs();
    in.AgentEndpoint = ModelEndpoint{server.BaseUrl()};
    in.SelectedAgent = [&] { return selected; };
    settings.HistoryBudgetChars = 1000;
    pane->SetModel("qwen3:8b");
    Build(in);
    chain->DressPane(pane);
    chain->RebuildAgent();
    ASSERT_TRUE(chain->AgentModeActive());
    workbench->SetPaneSession(pane, std::string("s1"));

    // About 8000 characters exceed both the setting of 1000 and the floor of 4000 checked in the
    // budget test. With the short closing message the talk has thirteen entries.
    auto talk = LongTalk(8000, "the very first message");
    talk.push_back(std::string(10, 'q'));
    (void)Read(pane->Streamer(), Conversation(talk));
    const auto bodies = server.ChatBodies();
    ASSERT_GE(bodies.size(), 2u);
    std::string sent;
    int count = 0;
    // The last request is the agent's own turn. The opening message must be gone, the summary
    // present and the agent's instructions still there; the first request is where the summarising
    // prompt is expected.
    for (const auto& message : bodies.back().GetProperty("messages").EnumerateArray()) {
        sent += message.GetProperty("content").GetRawText() + "\n";
        ++count;
    }
    EXPECT_EQ(sent.find("the very first message"), std::string::npos);
    EXPECT_NE(sent.find("the gist"), std::string::npos);
    EXPECT_NE(sent.find("Be brief."), std::string::npos);
    EXPECT_LT(count, static_cast<int>(talk.size()));
    EXPECT_NE(bodies[0].GetProperty("messages").GetRawText().find("Summarize this conversation excerpt"),
              std::string::npos);

    // SelectedAgent reads this variable by reference, so clearing it is enough for RebuildAgent to
    // find no agent and drop the streamer.
    selected.reset();
    chain->RebuildAgent();
    EXPECT_FALSE(chain->AgentModeActive());
    EXPECT_FALSE(pane->Streamer()) << "without a model chain the pane gives its no-model reply again";
}

} // namespace
} // namespace Vantrel::Chat::Testing

#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"

#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/LocalChatCache.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"

#include "TempDirectory.h"

#include "TestSupport/ScriptedStore.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace Vantrel::Chat::Composition {
namespace {

using Storage::IChatStore;

class ChatAppCompositionTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;

    ChatAppOptions Options() const {
        return ChatAppOptions{.Args = vt::ReadOnlyList<std::string>::Empty(),
                              .DataDir = m_temp.Path().string(),
                              .AllowRemote = false};
    }

    std::shared_ptr<vt::ServiceProvider> Provider(bool dispatcher = true) {
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        if (dispatcher) FrameDispatcherRegistration::AddFrameDispatcher(services);
        ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(Options()));
        return services.BuildServiceProvider();
    }

    std::shared_ptr<ChatAppState> Build(const std::shared_ptr<vt::ServiceProvider>& provider,
                                        ProgramRunner appearance = {}) {
        auto options = Options();
        vt::IServiceProvider* services = provider.get();
        auto state = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
            [&] { return ChatAppComposition::BuildStateAsync(options, *services, appearance); });
        state->Work->WhenIdleAsync().GetResult();
        return state;
    }

    static std::string Selected(const ChatAppState& state) {
        const auto index = state.Rail->SelectedIndex();
        return index < 0 ? "" : state.Rail->Items()[static_cast<size_t>(index)]->Text;
    }
};

} // namespace

TEST_F(ChatAppCompositionTest, AFreshFolderBuildsStampsItsSettingsSavesTheLocalRunnerOnceAndOpensOnHome) {
    auto provider = Provider();
    auto state = Build(provider);
    auto store = provider->GetRequiredService<IChatStore>();
    auto settings = store->LoadSettingsAsync().GetResult();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->LastOpenedAt.has_value());
    EXPECT_EQ(settings->DefaultModel, "");
    EXPECT_EQ(settings->SystemPrompt, "");
    EXPECT_FALSE(state->LastOpenedBefore.has_value());
    auto runners = store->ListRunnersAsync().GetResult();
    ASSERT_EQ(runners.size(), 1u);
    EXPECT_EQ(runners[0].Id, "local");
    EXPECT_EQ(runners[0].BaseUrl, "http://127.0.0.1:8710");
    EXPECT_EQ(runners[0].DisplayName, "This computer");

    EXPECT_EQ(Selected(*state), "Home");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->HomeHost());
    EXPECT_TRUE(state->WorkflowsPage->NothingOpen());
    EXPECT_EQ(state->WorkflowsPage->NameLabel()->Text(), "No workflow open");
    const auto& issues = state->WorkflowsPage->Footer()->Issues();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Code, "WF001");
    EXPECT_EQ(issues[0].Message, "No workflows in this solution yet \u2014 New workflow creates the first.");
    EXPECT_EQ(state->Scene->Root(), state->Shell);

    // A second start remembers the first one's moment and adds no second local runner.
    const auto first = settings->LastOpenedAt;
    auto again = Build(Provider());
    EXPECT_EQ(again->LastOpenedBefore, first);
    EXPECT_EQ(store->ListRunnersAsync().GetResult().size(), 1u);

    // A local runner an earlier build named "This Mac" takes this machine's name; a renamed one stays.
    auto earlier = runners[0];
    earlier.DisplayName = "This Mac";
    store->SaveRunnerAsync(earlier).GetResult();
    (void)Build(Provider());
    EXPECT_EQ(store->ListRunnersAsync().GetResult()[0].DisplayName, "This computer");
    earlier.DisplayName = "Dispatch desk";
    store->SaveRunnerAsync(earlier).GetResult();
    (void)Build(Provider());
    EXPECT_EQ(store->ListRunnersAsync().GetResult()[0].DisplayName, "Dispatch desk");
}

TEST_F(ChatAppCompositionTest, WithoutAFrameDispatcherTheBuildFailsSayingWhatToDo) {
    auto provider = Provider(false);
    try {
        (void)provider->GetRequiredService<ChatHostedModule>();
        ADD_FAILURE() << "built without a dispatcher";
    } catch (const ChatAppBuildException& e) {
        EXPECT_EQ(e.Message(), std::string(ChatAppComposition::NoDispatcherMessage));
    }
}

TEST_F(ChatAppCompositionTest, TheRailWidthIsASettingAndTheRailNavigatesByExactLabel) {
    {
        auto provider = Provider();
        auto store = provider->GetRequiredService<IChatStore>();
        auto settings = Storage::ChatSettingsData::Create("", "");
        settings.RailExpanded = true;
        store->SaveSettingsAsync(settings).GetResult();
        auto state = Build(provider);
        EXPECT_EQ(state->Rail->DisplayMode(), NavigationDisplayMode::Expanded);
        // The user folds the rail: that is kept.
        state->Rail->ToggleDisplayMode();
        state->Work->WhenIdleAsync().GetResult();
        EXPECT_FALSE(store->LoadSettingsAsync().GetResult()->RailExpanded);
        EXPECT_FALSE(state->Settings.RailExpanded);
        // A host that opens the rail beside its own (or a narrow window that folds it) changes no
        // setting and writes none.
        const auto stamp = store->LoadSettingsAsync().GetResult()->UpdatedUtc;
        state->Rail->SetDisplayMode(NavigationDisplayMode::Expanded);
        state->Work->WhenIdleAsync().GetResult();
        EXPECT_FALSE(store->LoadSettingsAsync().GetResult()->RailExpanded);
        EXPECT_EQ(store->LoadSettingsAsync().GetResult()->UpdatedUtc, stamp);
        EXPECT_FALSE(state->Settings.RailExpanded);
    }
    // The services outlive the app built over them.
    auto services = Provider();
    auto state = Build(services);
    const std::map<std::string, std::shared_ptr<UiElement>> shown = {
        {"Projects", state->Shell->ProjectsHost()}, {"Agents", state->Shell->AgentsHost()},
        {"Workflows", state->Shell->WorkflowsHost()}, {"Runs", state->Shell->RunsHost()},
        {"Settings", state->Shell->SettingsHost()},  {"Chats", state->Workbench},
        {"Home", state->Shell->HomeHost()}};
    for (const auto& [label, page] : shown) {
        state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, label));
        EXPECT_EQ(state->Shell->CurrentPage(), page) << label;
    }
    // New Chat empties the active pane and leaves Chats selected.
    state->MainPane->LoadTranscript({{.Role = ChatRole::User, .Text = "before"}});
    state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, "New Chat"));
    EXPECT_EQ(Selected(*state), "Chats");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Workbench);
    EXPECT_TRUE(state->Workbench->ActivePane()->Messages().empty());
    // A label that differs only in case is no destination.
    EXPECT_EQ(ChatAppComposition::RailIndex(*state->Rail, "chats"), -1);
    state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, "Home"));
    state->Navigate(ChatAppComposition::RailIndex(*state->Rail, "Workflows"));
    state->Navigate(-1);
    state->Navigate(99);
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->WorkflowsHost());
    // The pages' refreshes finish before the services go.
    state->Work->WhenIdleAsync().GetResult();
}

TEST_F(ChatAppCompositionTest, RepliesUpdateOneSessionAndTheNextStartRestoresIt) {
    auto provider = Provider();
    auto state = Build(provider);
    auto store = provider->GetRequiredService<IChatStore>();
    auto pane = state->MainPane;
    std::vector<ChatMessage> talk = {{.Role = ChatRole::User, .Text = "hi"},
                                     {.Role = ChatRole::Assistant, .Text = "hello"}};
    pane->LoadTranscript(talk);
    pane->MessageCompleted.Raise(talk.back());
    state->Work->WhenIdleAsync().GetResult();
    talk.push_back({.Role = ChatRole::User, .Text = "again"});
    talk.push_back({.Role = ChatRole::Assistant, .Text = "still here"});
    pane->LoadTranscript(talk);
    pane->MessageCompleted.Raise(talk.back());
    state->Work->WhenIdleAsync().GetResult();
    auto sessions = store->ListSessionsAsync().GetResult();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(store->LoadSessionAsync(sessions[0].Id).GetResult()->Messages.size(), 4u);
    // The workbench is asked to reload its list on the frame thread.
    EXPECT_GE(state->Dispatcher->Drain(), 1);

    // A new chat in the pane records a session of its own instead of writing over the first.
    state->Workbench->NewChat();
    std::vector<ChatMessage> other = {{.Role = ChatRole::User, .Text = "new topic"},
                                      {.Role = ChatRole::Assistant, .Text = "sure"}};
    pane->LoadTranscript(other);
    pane->MessageCompleted.Raise(other.back());
    state->Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(store->ListSessionsAsync().GetResult().size(), 2u);
    EXPECT_EQ(store->LoadSessionAsync(sessions[0].Id).GetResult()->Messages.size(), 4u);

    auto restarted = Build(Provider());
    ASSERT_EQ(restarted->MainPane->Messages().size(), 2u);
    EXPECT_EQ(restarted->MainPane->Messages()[0].Text, "new topic");
    // The workbench lists and searches what the store holds.
    EXPECT_EQ(restarted->Workbench->SessionSource().size(), 2u);
    EXPECT_EQ(restarted->Workbench->SearchSource("topic").size(), 1u);
}

TEST_F(ChatAppCompositionTest, WhatTheUserTypedIsSavedWithoutAReplyAndComesBackAfterARestart) {
    auto provider = Provider();
    auto store = provider->GetRequiredService<IChatStore>();
    {
        auto state = Build(provider);
        auto pane = state->MainPane;
        // No model is connected: the pane answers so itself, and no reply ever completes.
        pane->Send("where is box 7?");
        ASSERT_EQ(pane->Messages().size(), 2u);
        state->Work->WhenIdleAsync().GetResult();
        auto sessions = store->ListSessionsAsync().GetResult();
        ASSERT_EQ(sessions.size(), 1u);
        pane->Send("and box 8?");
        state->Work->WhenIdleAsync().GetResult();
        sessions = store->ListSessionsAsync().GetResult();
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(store->LoadSessionAsync(sessions[0].Id).GetResult()->Messages.size(), 4u);
        state->Dispatcher->Drain();
        EXPECT_EQ(state->Workbench->SessionSource().size(), 1u);
    }
    auto restarted = Build(Provider());
    ASSERT_EQ(restarted->MainPane->Messages().size(), 4u);
    EXPECT_EQ(restarted->MainPane->Messages()[0].Text, "where is box 7?");
    EXPECT_EQ(restarted->MainPane->Messages()[2].Text, "and box 8?");
    EXPECT_EQ(restarted->Workbench->SessionSource().size(), 1u);
}

// A workspace that synchronises with a remote store (a cache standing in for the install's), whose calls
// can be made to wait.
class ChatRemoteSavesTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    std::shared_ptr<Storage::LocalChatCache> m_remoteCache =
        std::make_shared<Storage::LocalChatCache>((m_temp.Path() / "remote").string());
    std::shared_ptr<chat_tests::ScriptedStore> m_remote = std::make_shared<chat_tests::ScriptedStore>(m_remoteCache);
    std::shared_ptr<vt::ServiceProvider> m_provider;
    // While set, every call of the remote store waits.
    std::atomic<bool> m_slow = false;

    ChatRemoteSavesTest() {
        m_remote->Before([this] {
            while (m_slow) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

    std::shared_ptr<ChatAppState> Build() {
        auto state = Starting();
        state->Work->WhenIdleAsync().GetResult();
        state->Dispatcher->Drain();
        return state;
    }

    // Composed, with the start's synchronisation still under way.
    std::shared_ptr<ChatAppState> Starting() {
        const ChatAppOptions options{.Args = vt::ReadOnlyList<std::string>::Empty(),
                                     .DataDir = (m_temp.Path() / "local").string(),
                                     .AllowRemote = true};
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        FrameDispatcherRegistration::AddFrameDispatcher(services);
        services.AddSingleton<Application::IChatRemote>(std::make_shared<Application::RelayChatRemote>(m_remote));
        ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(options));
        m_provider = services.BuildServiceProvider();
        vt::IServiceProvider* provider = m_provider.get();
        return SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
            [&] { return ChatAppComposition::BuildStateAsync(options, *provider); });
    }

    std::vector<std::string> RemoteTitles() const {
        std::vector<std::string> titles;
        for (const auto& header : m_remoteCache->ListSessionsAsync().GetResult()) titles.push_back(header.Title);
        std::ranges::sort(titles);
        return titles;
    }
};

TEST_F(ChatRemoteSavesTest, AChatThatGetsNoReplyReachesTheRemoteStoreWhenItIsSaved) {
    auto state = Build();
    // No model: the pane answers with its own note and no reply completes.
    state->MainPane->Send("where is box 7?");
    state->Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(RemoteTitles(), std::vector<std::string>{"where is box 7?"});
}

TEST_F(ChatRemoteSavesTest, WhatIsLeftAtCloseGoesBeforeTheEndOrAtTheNextStartAndIsSaidSo) {
    {
        auto state = Build();
        state->MainPane->Send("first");
        // Closed at once: the save and the pass after it go before closing ends.
        EXPECT_TRUE(state->SendBeforeClosing(vt::TimeSpan::FromSeconds(10)));
        EXPECT_EQ(RemoteTitles(), std::vector<std::string>{"first"});
        m_provider.reset();
    }
    {
        // An install slower than the bound: closing gives up and says so, and the pass it left stops.
        auto state = Build();
        state->Workbench->NewChat();
        m_slow = true;
        state->Workbench->ActivePane()->Send("second");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(state->SendBeforeClosing(vt::TimeSpan::FromMilliseconds(300)));
        const auto said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(ChatAppComposition::NotSentAtCloseLine), std::string::npos) << said;
        m_slow = false;
        state->Work->WhenIdleAsync().GetResult();
        EXPECT_EQ(RemoteTitles(), std::vector<std::string>{"first"}) << "nothing is sent once the app has closed";
        m_provider.reset();
    }
    {
        // Closed while the start's own pass waits on the install: that pass stops with the app too, and
        // sends nothing afterwards.
        m_slow = true;
        auto state = Starting();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(state->SendBeforeClosing(vt::TimeSpan::FromMilliseconds(300)));
        (void)testing::internal::GetCapturedStdout();
        m_slow = false;
        state->Work->WhenIdleAsync().GetResult();
        EXPECT_EQ(RemoteTitles(), std::vector<std::string>{"first"}) << "the start's pass went on after closing";
        m_provider.reset();
    }
    // The next start takes it up.
    auto again = Build();
    EXPECT_EQ(RemoteTitles(), (std::vector<std::string>{"first", "second"}));
}

TEST(ChatAppAppearanceTests, ResolveThemeReadsTheDesktopOnlyForSystem) {
    std::vector<std::string> asked;
    auto answering = [&asked](std::map<std::string, std::string> answers) {
        return ProgramRunner([&asked, answers](const std::string& program, const std::vector<std::string>& args)
                                 -> std::optional<std::string> {
            const std::string key = program + " " + args.back();
            asked.push_back(key);
            auto found = answers.find(key);
            if (found == answers.end()) return std::nullopt;
            return found->second;
        });
    };
    struct Case {
        std::optional<std::string> theme;
        std::map<std::string, std::string> answers;
        bool light;
    };
    const std::vector<Case> cases = {
        {"light", {}, true},
        {"Light", {}, false},
        {std::nullopt, {}, false},
        {"dark", {}, false},
        {"system", {}, false},
        {"system", {{"gdbus color-scheme", "(<<uint32 2>>,)\n"}}, true},
        {"system", {{"gdbus color-scheme", "(<<uint32 1>>,)\n"}, {"gsettings color-scheme", "'prefer-light'"}}, false},
        {"system", {{"gdbus color-scheme", "(<<uint32 0>>,)\n"}, {"gsettings color-scheme", "'prefer-light'\n"}}, true},
        {"system", {{"gsettings color-scheme", "'default'\n"}, {"gsettings gtk-theme", "'Adwaita'\n"}}, true},
        {"system", {{"gsettings color-scheme", "'default'\n"}, {"gsettings gtk-theme", "'Adwaita-dark'\n"}}, false},
    };
    for (const auto& c : cases) {
        asked.clear();
        auto theme = ChatAppComposition::ResolveTheme(c.theme, answering(c.answers));
        EXPECT_EQ(theme->IsLight, c.light) << c.theme.value_or("(none)") << " " << c.answers.size();
        if (c.theme != "system") { EXPECT_TRUE(asked.empty()); }
    }
    // Where none of the programs exists the theme is dark.
    EXPECT_FALSE(ChatAppComposition::ResolveTheme("system", [](const std::string&, const std::vector<std::string>&) {
                     return std::optional<std::string>();
                 })->IsLight);
    EXPECT_EQ(SystemAppearance::RunProgram("vantrel-no-such-program", {}), std::nullopt);
    EXPECT_EQ(SystemAppearance::RunProgram("echo", {"Dark"}), std::optional<std::string>("Dark\n"));
}

TEST(ChatAppAppearanceTests, SmallSharedFunctions) {
    EXPECT_EQ(ChatAppComposition::ParseMode("auto"), ChatInteractionMode::Auto);
    EXPECT_EQ(ChatAppComposition::ParseMode("plan"), ChatInteractionMode::Plan);
    EXPECT_EQ(ChatAppComposition::ParseMode("Plan"), ChatInteractionMode::Manual);
    EXPECT_EQ(ChatAppComposition::ParseMode(std::nullopt), ChatInteractionMode::Manual);
    Storage::ProviderAccount account;
    account.Id = "zozir";
    account.BaseUrl = "https://far.example";
    EXPECT_EQ(ChatAppComposition::GlyphFor(account), IconGlyph::Bolt);
    account.Id = "mine";
    account.BaseUrl = "http://localhost:1234";
    EXPECT_EQ(ChatAppComposition::GlyphFor(account), IconGlyph::Computer);
    account.BaseUrl = "http://LOCALHOST:1234";
    EXPECT_EQ(ChatAppComposition::GlyphFor(account), IconGlyph::Cloud);
    Storage::WorkflowData workflow;
    workflow.Document = "{ not json";
    EXPECT_EQ(ChatAppComposition::StepCount(workflow), 0);
    EXPECT_EQ(ChatAppComposition::FirstText({{"a", ""}, {"b", "second"}, {"c", "third"}}), "second");
    EXPECT_EQ(ChatAppComposition::FirstText({{"a", ""}}), "");
    EXPECT_EQ(ChatAppComposition::DiagnosticLine("vantrel-chat: background work failed (HttpRequestException: "
                                                 "https://dana:s3cret@install.example/relay refused\nagain)"),
              "vantrel-chat: background work failed (HttpRequestException: https://install.example/relay refused again)");
    EXPECT_EQ(ChatAppComposition::DiagnosticLine("[chat] see http://127.0.0.1:5180/a@b and mail x@y"),
              "[chat] see http://127.0.0.1:5180/a@b and mail x@y");
    auto notice = ChatAppComposition::Notice("Retry", "Refused.");
    EXPECT_EQ(notice->Title(), "Retry");
    ASSERT_EQ(notice->Buttons().size(), 1u);
    EXPECT_EQ(notice->Buttons()[0]->Text(), "OK");
}

} // namespace Vantrel::Chat::Composition

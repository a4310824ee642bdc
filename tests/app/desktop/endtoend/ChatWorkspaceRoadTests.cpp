// The chat workspace of the real programs (carrowen and carrowen-admin) against the local install, as
// make run starts them: each signs in through the start screen and the install's sign-in page, where
// the browser presses the "Sign in as" button of the account the test names.
//
// Two accounts signing out and in on one profile each see their own chats alone, and neither's records
// reach the other's workspace at the install. The desktop and the administration app of one user, each
// on its profile, keep the model account the desktop made, in either start order.

#include "InstallProcess.h"
#include "TestSupport/InstallSession.h"
#include "TestSupport/InstallRoad.h"

#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Workspace/Composition/ChatAppOptions.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Data/Storage/ChatWorkspaceFolder.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/LocalChatCache.h"
#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Toolkit/Controls/Dialog.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurApp.h"

#include "TempDirectory.h"
#include "entry/VariablesScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using install_road::IsAt;
using install_road::Pump;
using Chat::Storage::ChatSessionData;
using Chat::Storage::ChatSettingsData;
using Chat::Storage::IChatStore;
using Chat::Storage::ProviderAccount;

constexpr int Dana = 0;   // dispatch@harbourline.example, who may use both programs
constexpr int Priya = 1;  // billing@harbourline.example, the desktop's only

template <class T> std::vector<std::string> Ids(const vt::ReadOnlyList<T>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.Id);
    std::ranges::sort(ids);
    return ids;
}

bool Has(const std::vector<std::string>& ids, const std::string& id) { return std::ranges::find(ids, id) != ids.end(); }

// What one signed-in app's chat workspace holds, and its account's workspace at the install.
struct Seen {
    std::vector<std::string> Sessions, Projects, Agents, HomeProjects, Installed;
    std::vector<std::string> All() const {
        auto all = Sessions;
        all.insert(all.end(), Projects.begin(), Projects.end());
        all.insert(all.end(), Agents.begin(), Agents.end());
        return all;
    }
};

class ChatWorkspaceRoad : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    testing::VariablesScope m_variables;
    // Presses the sign-in page's button of the account the test names.
    install_road::FollowingBrowser m_browser;
    std::shared_ptr<ZiverurStartup> m_startup;

    ChatWorkspaceRoad() {
        m_variables.Variables()->Set("HOME", (m_temp / "home").string());
    }
    ~ChatWorkspaceRoad() override { Close(); }

    // The install with its sign-in page: no sign-in is approved before the browser presses a button.
    std::unique_ptr<vt::testing::install::InstallProcess> Install() {
        auto install = std::make_unique<vt::testing::install::InstallProcess>(m_temp / "install",
                                                                              std::vector<std::string>{});
        m_variables.Variables()->Set(ProductSettings::SignInInstanceVariable, install->Base());
        return install;
    }

    ZiverurAppOptions Profile(const std::string& name) const {
        return ZiverurAppOptions{.DataDir = (m_temp / name).string(), .AllowRemote = true, .Isolated = true};
    }

    // Starts the program on the profile and signs in as the account (a later start renews silently),
    // then waits for its loads and the chat workspace's first synchronisation.
    std::shared_ptr<ZiverurApp> Open(const ZiverurAppManifest& manifest, const vt::testing::InstallProcess& install,
                                     const std::string& profile, int account) {
        Close();
        m_browser.Account = account;
        const auto options = Profile(profile);
        ProfileHostSettings::For(options)->Set(HostSettingKeys::Environment, "dev");
        m_startup = ZiverurStartup::BeginAsync(manifest, options, false, {}, {}, {},
                                               install_road::Sessions(options, m_browser),
                                               []() -> std::shared_ptr<IInstallSession> { return nullptr; })
                        .GetResult();
        if (auto flow = m_startup->Start()) {
            Pump(m_startup, [&] { return m_startup->App() || IsAt(m_startup, InstallStep::ChooseInstall) ||
                                         IsAt(m_startup, InstallStep::SignInRequired); },
                 "the start screen");
            if (IsAt(m_startup, InstallStep::ChooseInstall)) {
                (void)flow->ConnectAsync("127.0.0.1:" + std::to_string(install.Port()));
                Pump(m_startup, [&] { return IsAt(m_startup, InstallStep::SignInRequired); }, "the install's sign-in");
            }
            if (!m_startup->App()) SignIn(account);
        }
        return Loaded();
    }

    // Signs the open app out and the account in on the same profile.
    std::shared_ptr<ZiverurApp> SignOutAndIn(int account) {
        auto before = m_startup->App();
        EXPECT_TRUE(before);
        auto flow = m_startup->Start();
        (void)flow->SignOutAsync();
        Pump(m_startup, [&] { return !m_startup->App() && IsAt(m_startup, InstallStep::SignInRequired); },
             "the sign-out");
        EXPECT_TRUE(before->IsDisposed());
        m_browser.Account = account;
        SignIn(account);
        return Loaded();
    }

    void Close() {
        if (m_startup && m_startup->App() && !m_startup->App()->IsDisposed()) {
            Idle(m_startup->App());
            m_startup->App()->Dispose();
        }
        m_startup.reset();
    }

    // The program closed at once, as its window is: nothing waits for the chat's background work.
    void CloseNow() {
        if (m_startup && m_startup->App() && !m_startup->App()->IsDisposed()) m_startup->App()->Dispose();
        m_startup.reset();
    }

    static Chat::Composition::ChatHostedModule& ChatOf(ZiverurApp& app) {
        return *app.Services()->GetRequiredService<Chat::Composition::ChatHostedModule>();
    }

    // The chat's rail entry of that label shown, and its page refreshed as the rail does it.
    template <class Page> static std::shared_ptr<Page> Show(ZiverurApp& app, std::string_view label) {
        auto shell = ChatOf(app).App().Shell;
        auto rail = shell->Nav();
        rail->SetSelectedIndex(Chat::Composition::ChatAppComposition::RailIndex(*rail, label));
        if constexpr (std::is_same_v<Page, Chat::Presentation::ChatSettingsPage>)
            return std::dynamic_pointer_cast<Page>(shell->SettingsPage());
        else
            return std::dynamic_pointer_cast<Page>(shell->RunsPage());
    }

    // Presses the footer button of the chat's question on top, wherever it was shown.
    static void Answer(ZiverurApp& app, const UiElement& asker, const std::string& button) {
        auto scene = asker.Scene() ? asker.Scene() : ChatOf(app).App().Scene;
        ASSERT_TRUE(scene && !scene->Dialogs().empty()) << "nothing was asked";
        auto dialog = std::dynamic_pointer_cast<Dialog>(scene->Dialogs().back().Element);
        ASSERT_TRUE(dialog);
        for (const auto& shown : dialog->Buttons())
            if (shown->Text() == button) return shown->Clicked.Raise();
        FAIL() << "no " << button << " on " << dialog->Title();
    }

    void Idle(const std::shared_ptr<ZiverurApp>& app) {
        auto module = app->Services()->GetRequiredService<Chat::Composition::ChatHostedModule>();
        Pump(m_startup, [&] { return module->App().Work->WhenIdleAsync().IsCompleted(); }, "the chat's work");
    }

    static Seen SeenIn(ZiverurApp& app) {
        auto store = app.Services()->GetRequiredService<IChatStore>();
        Seen seen{.Sessions = Ids(store->ListSessionsAsync().GetResult()),
                  .Projects = Ids(store->ListProjectsAsync().GetResult()),
                  .Agents = Ids(store->ListAgentsAsync().GetResult())};
        for (const auto& project : app.Services()->GetRequiredService<Chat::Application::HomeService>()
                                       ->ColumnsAsync().GetResult().Projects)
            seen.HomeProjects.push_back(project.Id);
        std::ranges::sort(seen.HomeProjects);
        if (auto remote = app.Services()->GetRequiredService<Chat::Application::IChatRemote>()->OpenStore())
            seen.Installed = Ids(remote->ListSessionsAsync().GetResult());
        return seen;
    }

private:
    void SignIn(int account) {
        auto flow = m_startup->Start();
        ASSERT_TRUE(flow);
        (void)flow->SignInAsync();
        Pump(m_startup,
             [&] { return m_startup->App() || IsAt(m_startup, InstallStep::Refused) ||
                          IsAt(m_startup, InstallStep::ChooseEnvironment); },
             "the role check");
        if (IsAt(m_startup, InstallStep::ChooseEnvironment)) {
            (void)flow->ChooseEnvironmentAsync("dev");
            Pump(m_startup, [&] { return m_startup->App() != nullptr; }, "the environment");
        }
        ASSERT_TRUE(m_startup->App()) << "account " << account << ": " << flow->Message().value_or("");
    }

    std::shared_ptr<ZiverurApp> Loaded() {
        auto app = m_startup->App();
        if (!app) return app;
        Pump(m_startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module loads");
        Idle(app);
        return app;
    }
};

ChatSessionData Chat(const std::string& id, const std::string& title) {
    return ChatSessionData{.Id = id, .Title = title, .CreatedUtc = vt::DateTime::UtcNow(), .UpdatedUtc = vt::DateTime::UtcNow()};
}

TEST_F(ChatWorkspaceRoad, TwoAccountsOnOneProfileSeeTheirOwnChatsAloneInEitherOrder) {
    auto install = Install();
    const std::vector<std::string> danasProjects{"proj-demo-imports", "proj-demo-rates"};
    for (const auto& [first, second] : {std::pair{Dana, Priya}, std::pair{Priya, Dana}}) {
        const std::string profile = "profile-" + std::to_string(first);
        const std::string mine = "typed-by-" + std::to_string(first);
        // The first account's own chats come down, and one it typed here stays with it.
        auto app = Open(ZiverurApps::Desktop(), *install, profile, first);
        ASSERT_TRUE(app);
        const auto firstSeen = SeenIn(*app);
        ASSERT_FALSE(firstSeen.Sessions.empty()) << first << ": the account's chats came down";
        auto store = app->Services()->GetRequiredService<IChatStore>();
        store->SaveSessionAsync(Chat(mine, "Only mine")).GetResult();

        // Signed out, the other account in on the same profile: nothing of the first is shown or sent.
        app = SignOutAndIn(second);
        ASSERT_TRUE(app);
        const auto secondSeen = SeenIn(*app);
        ASSERT_FALSE(secondSeen.Sessions.empty()) << second << ": that account's own chats came down";
        for (const auto& id : firstSeen.All())
            EXPECT_FALSE(Has(secondSeen.All(), id)) << id << " of account " << first << " shown to " << second;
        EXPECT_FALSE(Has(secondSeen.Sessions, mine));
        EXPECT_FALSE(Has(secondSeen.Installed, mine)) << "sent to the other account's workspace";
        for (const auto& id : danasProjects)
            EXPECT_EQ(Has(secondSeen.HomeProjects, id), second == Dana) << id;

        // And back: the first account finds its chats as it left them, the one it typed among them.
        app = SignOutAndIn(first);
        ASSERT_TRUE(app);
        const auto again = SeenIn(*app);
        EXPECT_TRUE(Has(again.Sessions, mine));
        EXPECT_TRUE(Has(again.Installed, mine)) << "synchronised with its own workspace";
        for (const auto& id : secondSeen.All())
            EXPECT_FALSE(Has(again.All(), id)) << id << " of account " << second << " shown to " << first;
        Close();
    }
}

// A profile an earlier build used keeps one cache in its chat folder itself. The subject its first
// synchronisation ran under is its owner: another account never sees it, its owner finds it.
TEST_F(ChatWorkspaceRoad, AnEarlierBuildsCacheGoesToTheAccountItWasSynchronisedFor) {
    auto install = Install();
    // Dana's first start, as an earlier build kept it: her workspace moved back to the chat folder.
    std::string subject;
    {
        auto app = Open(ZiverurApps::Desktop(), *install, "profile", Dana);
        ASSERT_TRUE(app);
        subject = *app->Services()->GetRequiredService<Chat::Composition::ChatWorkspace>()->Subject;
        app->Services()->GetRequiredService<IChatStore>()->SaveSessionAsync(Chat("earlier-local", "Kept here")).GetResult();
        Close();
    }
    const auto chatFolder = (m_temp / "profile").string();
    const auto workspace = Chat::Storage::ChatWorkspaceFolder::For(chatFolder, subject);
    std::filesystem::rename(Chat::Storage::ChatWorkspaceFolder::CacheOf(workspace),
                            Chat::Storage::ChatWorkspaceFolder::CacheOf(chatFolder));
    std::filesystem::remove_all(m_temp / "profile" / "accounts");
    // Dana's sign-in is forgotten, so the next start asks who signs in.
    std::filesystem::remove(m_temp / "profile" / "carrowen_token_cache.bin");
    ASSERT_EQ(Chat::Storage::LocalChatCache(Chat::Storage::ChatWorkspaceFolder::CacheOf(chatFolder)).SyncedSubject(),
              subject);

    // Priya signs in on that profile: none of it is hers, at the install neither.
    auto app = Open(ZiverurApps::Desktop(), *install, "profile", Priya);
    ASSERT_TRUE(app);
    auto seen = SeenIn(*app);
    EXPECT_FALSE(Has(seen.Sessions, "earlier-local"));
    EXPECT_FALSE(Has(seen.Sessions, "chat-demo-pickups"));
    EXPECT_TRUE(Has(seen.Sessions, "chat-demo-overdue"));
    EXPECT_FALSE(Has(seen.Installed, "earlier-local"));
    EXPECT_FALSE(std::filesystem::exists(Chat::Storage::ChatWorkspaceFolder::CacheOf(chatFolder)))
        << "the earlier cache stayed where a session without an account reads it";

    // Dana finds it in her workspace, with what the install kept for her.
    app = SignOutAndIn(Dana);
    ASSERT_TRUE(app);
    seen = SeenIn(*app);
    EXPECT_TRUE(Has(seen.Sessions, "earlier-local"));
    EXPECT_TRUE(Has(seen.Sessions, "chat-demo-pickups"));
    EXPECT_FALSE(Has(seen.Sessions, "chat-demo-overdue"));
}

// A cache that never recorded whose it is has no owner anyone could be sure of: no signed-in account
// is shown it, and it stays on the disk as it was.
TEST_F(ChatWorkspaceRoad, AnEarlierCacheOfNoRecordedAccountIsShownToNoAccount) {
    auto install = Install();
    const auto earlier = Chat::Storage::ChatWorkspaceFolder::CacheOf((m_temp / "profile").string());
    Chat::Storage::LocalChatCache(earlier).SaveSession(Chat("whose", "Nobody knows"));
    auto app = Open(ZiverurApps::Desktop(), *install, "profile", Dana);
    for (const int account : {Dana, Priya}) {
        if (account == Priya) app = SignOutAndIn(Priya);
        ASSERT_TRUE(app);
        const auto seen = SeenIn(*app);
        EXPECT_FALSE(Has(seen.Sessions, "whose")) << account;
        EXPECT_FALSE(Has(seen.Installed, "whose")) << account;
    }
    Close();
    EXPECT_TRUE(Chat::Storage::LocalChatCache(earlier).LoadSessionAsync("whose").GetResult());
}

std::vector<std::string> AccountIds(const std::optional<ChatSettingsData>& settings) {
    std::vector<std::string> ids;
    if (settings)
        for (const auto& account : settings->Accounts)
            ids.push_back(account.Id);
    return ids;
}

std::vector<std::string> Stored(ZiverurApp& app) {
    return AccountIds(app.Services()->GetRequiredService<IChatStore>()->LoadSettingsAsync().GetResult());
}

std::optional<ChatSettingsData> InstalledSettings(ZiverurApp& app) {
    return app.Services()->GetRequiredService<Chat::Application::IChatRemote>()->OpenStore()->LoadSettingsAsync().GetResult();
}

std::vector<std::string> Installed(ZiverurApp& app) { return AccountIds(InstalledSettings(app)); }

// The desktop and the administration app of one user, each on its profile as make run and make
// run-admin keep them: a model account made in the desktop stays at the install and in both programs,
// whichever was started first; the administration app, which never edited its settings, writes none.
TEST_F(ChatWorkspaceRoad, TheAdministrationAppKeepsTheModelAccountTheDesktopMade) {
    auto install = Install();
    std::vector<std::string> made;
    for (const bool adminFirst : {false, true}) {
        const std::string tag = adminFirst ? "admin-first" : "desktop-first";
        if (adminFirst) {
            auto admin = Open(ZiverurApps::Admin(), *install, "admin-" + tag, Dana);
            ASSERT_TRUE(admin);
            EXPECT_EQ(Installed(*admin), made);
            Close();
        }
        // The account is made in the desktop and saved as its settings page saves it, then taken to the
        // install.
        auto desktop = Open(ZiverurApps::Desktop(), *install, "desktop-" + tag, Dana);
        ASSERT_TRUE(desktop);
        {
            auto store = desktop->Services()->GetRequiredService<IChatStore>();
            auto settings = store->LoadSettingsAsync().GetResult().value_or(ChatSettingsData::Create("", ""));
            std::vector<ProviderAccount> accounts(settings.Accounts.begin(), settings.Accounts.end());
            accounts.push_back(ProviderAccount{.Id = "acct-" + tag, .DisplayName = "Lab server " + tag,
                                               .BaseUrl = "http://127.0.0.1:11434/v1"});
            settings.Accounts = vt::ReadOnlyList<ProviderAccount>(std::move(accounts));
            settings.UpdatedUtc = vt::DateTime::UtcNow();
            desktop->Services()->GetRequiredService<Chat::Application::SettingsService>()->SaveAsync(settings).GetResult();
            (void)desktop->Services()->GetRequiredService<Chat::Application::ChatRemoteSync>()->SyncAsync().GetResult();
        }
        made.push_back("acct-" + tag);
        EXPECT_EQ(Installed(*desktop), made);
        const auto edited = InstalledSettings(*desktop)->UpdatedUtc;
        Close();

        // The administration app starts while the desktop is closed, and again.
        for (int start = 0; start < 2; ++start) {
            auto admin = Open(ZiverurApps::Admin(), *install, "admin-" + tag, Dana);
            ASSERT_TRUE(admin);
            EXPECT_EQ(Stored(*admin), made) << tag << " start " << start;
            EXPECT_EQ(Installed(*admin), made) << tag << " start " << start;
            EXPECT_EQ(InstalledSettings(*admin)->UpdatedUtc, edited) << "the administration app wrote its settings";
            Close();
        }
        // The desktop's next start still has it.
        desktop = Open(ZiverurApps::Desktop(), *install, "desktop-" + tag, Dana);
        ASSERT_TRUE(desktop);
        EXPECT_EQ(Stored(*desktop), made) << tag;
        EXPECT_EQ(Installed(*desktop), made) << tag;
        Close();
    }
}

std::vector<std::string> ScheduleIds(IChatStore& store) { return Ids(store.ListSchedulesAsync().GetResult()); }
std::vector<std::string> RunIds(IChatStore& store) { return Ids(store.ListRunsAsync().GetResult()); }

// The runs and schedules the install keeps for an account come down with its chats on a fresh profile
// and are what the Runs page lists; the other account's stay away.
TEST_F(ChatWorkspaceRoad, TheAccountsRunsAndSchedulesReachTheRunsPage) {
    auto install = Install();
    auto app = Open(ZiverurApps::Desktop(), *install, "profile", Dana);
    ASSERT_TRUE(app);
    auto store = app->Services()->GetRequiredService<IChatStore>();
    const std::vector<std::string> runs{"run-demo-faults", "run-demo-morning", "run-demo-pickups"};
    const std::vector<std::string> schedules{"sched-demo-faults", "sched-demo-pickups"};
    EXPECT_EQ(RunIds(*store), runs);
    EXPECT_EQ(ScheduleIds(*store), schedules);
    auto page = Show<Chat::Presentation::ChatRunsPage>(*app, "Runs");
    ASSERT_TRUE(page);
    Idle(app);
    Pump(m_startup, [&] { return page->Runs().size() >= runs.size(); }, "the runs page");
    EXPECT_EQ(Ids(page->Runs()), runs);
    EXPECT_EQ(Ids(page->Schedules()), schedules);

    app = SignOutAndIn(Priya);
    ASSERT_TRUE(app);
    store = app->Services()->GetRequiredService<IChatStore>();
    EXPECT_EQ(RunIds(*store), std::vector<std::string>{"run-demo-overdue"});
    EXPECT_EQ(ScheduleIds(*store), std::vector<std::string>{"sched-demo-overdue"});
    Close();
}

std::vector<std::string> Titles(IChatStore& store) {
    std::vector<std::string> titles;
    for (const auto& header : store.ListSessionsAsync().GetResult())
        titles.push_back(header.Title);
    return titles;
}

// A chat that gets no reply (the desktop names no model) reaches the install when it is saved, not
// at the next start; one sent just before the program closes reaches it before the program ends.
TEST_F(ChatWorkspaceRoad, AChatWithoutAReplyReachesTheInstallAndOneLeftAtCloseGoesBeforeTheEnd) {
    auto install = Install();
    auto app = Open(ZiverurApps::Desktop(), *install, "profile", Priya);
    ASSERT_TRUE(app);
    auto remote = app->Services()->GetRequiredService<Chat::Application::IChatRemote>()->OpenStore();
    ChatOf(*app).Ask("Which invoices are overdue this week?");
    Idle(app);
    EXPECT_TRUE(Has(Titles(*remote), "Which invoices are overdue this week?")) << "at the install while open";

    ChatOf(*app).Ask("Draft the reminder letters");
    CloseNow();
    app = Open(ZiverurApps::Desktop(), *install, "fresh", Priya);
    ASSERT_TRUE(app);
    const auto titles = Titles(*app->Services()->GetRequiredService<IChatStore>());
    EXPECT_TRUE(Has(titles, "Which invoices are overdue this week?"));
    EXPECT_TRUE(Has(titles, "Draft the reminder letters")) << "the chat left at close reached the install";
    Close();
}

// A model account made in the settings is refused without a name and an address; one made as
// OpenAI-compatible says so when shown again; deleting it asks first, and the deletion is written and
// taken to the install at once, so a restart and the install no longer have it.
TEST_F(ChatWorkspaceRoad, AModelAccountIsRefusedWhenIncompleteAndItsDeletionIsWrittenAndSynchronised) {
    using Chat::Presentation::ChatSettingsPage;
    auto install = Install();
    auto app = Open(ZiverurApps::Desktop(), *install, "profile", Dana);
    ASSERT_TRUE(app);
    auto page = Show<ChatSettingsPage>(*app, "Settings");
    ASSERT_TRUE(page);

    page->AddAccountRequested.Raise();
    page->SetSelectedProviderId("openai");
    page->BaseUrlBox()->SetText("https://");
    page->SaveRequested.Raise();
    Idle(app);
    EXPECT_FALSE(page->AccountNameProblem()->Text().empty());
    EXPECT_FALSE(page->BaseUrlProblem()->Text().empty());
    EXPECT_EQ(Stored(*app), std::vector<std::string>{}) << "an incomplete account was saved";

    page->AccountNameBox()->SetText("Lab server");
    page->BaseUrlBox()->SetText("http://127.0.0.1:8000/v1");
    page->MakeActiveToggle()->SetIsOn(true);
    page->SaveRequested.Raise();
    Idle(app);
    const auto made = Stored(*app);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Installed(*app), made);
    page->AccountSelected.Raise(made[0]);
    EXPECT_EQ(page->SelectedProviderId(), std::optional<std::string>("openai"));
    EXPECT_EQ(page->ProviderPicker()->SelectedItem(), std::optional<std::string>("OpenAI-compatible"));

    // Asked first: cancelled, it stays.
    page->RemoveAccountRequested.Raise(made[0]);
    Answer(*app, *page, "Cancel");
    Idle(app);
    EXPECT_EQ(Stored(*app), made);
    page->RemoveAccountRequested.Raise(made[0]);
    Answer(*app, *page, "Delete");
    Idle(app);
    EXPECT_EQ(Stored(*app), std::vector<std::string>{});
    EXPECT_EQ(Installed(*app), std::vector<std::string>{});
    Close();

    app = Open(ZiverurApps::Desktop(), *install, "profile", Dana);
    ASSERT_TRUE(app);
    EXPECT_EQ(Stored(*app), std::vector<std::string>{}) << "back after a restart";
    Close();
}

} // namespace
} // namespace Vantrel::Desktop

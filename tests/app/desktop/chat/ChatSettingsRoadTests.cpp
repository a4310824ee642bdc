// Two profiles of one user (the desktop's and the administration app's) synchronising their chat
// settings against one local install: a profile that never edited its settings takes the install's and
// leaves them as they are; of two edited copies the one edited later wins.

#include "ChatRoad.h"

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Chat/Data/Storage/ChatStoreRelayClient.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using Vantrel::Chat::Storage::ChatSettingsData;
using Vantrel::Chat::Storage::ProviderAccount;
using Vantrel::Chat::Testing::ChatRoad;
using Vantrel::Chat::Testing::ScriptedModelServer;
namespace install = vt::testing::install;

std::vector<std::string> AccountIds(const ChatSettingsData& settings) {
    std::vector<std::string> ids;
    for (const auto& account : settings.Accounts)
        ids.push_back(account.Id);
    return ids;
}

TEST(ChatSettingsRoad, AProfileThatNeverEditedItsSettingsLeavesTheInstallsAndTheLaterEditWins) {
    vt::testing::TempDirectory temp;
    install::InstallProcess program(temp / "install");
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    const auto atInstall = std::make_shared<Storage::ChatStoreRelayClient>(relay);
    ScriptedModelServer server;
    const ProviderAccount account{.Id = "acct-lab", .DisplayName = "Lab server", .BaseUrl = "http://127.0.0.1:11434/v1"};
    const std::vector<std::string> made{"acct-lab"};

    // The desktop makes an account; its next start takes it to the install.
    {
        ChatRoad desktop(temp / "desktop", server, relay);
        auto settings = desktop.state->Settings;
        settings.Accounts = vt::ReadOnlyList<ProviderAccount>({account});
        desktop.state->ReplaceSettings(settings);
        desktop.Idle();
    }
    { ChatRoad desktop(temp / "desktop", server, relay); }
    auto installed = atInstall->LoadSettingsAsync().GetResult();
    ASSERT_TRUE(installed);
    EXPECT_EQ(AccountIds(*installed), made);

    // The administration app's first start, and a second one, take the install's settings and leave
    // them as they are.
    for (int start = 0; start < 2; ++start) {
        ChatRoad admin(temp / "admin", server, relay);
        EXPECT_EQ(AccountIds(admin.state->Settings), made) << start;
        const auto edited = admin.state->Store->LoadSettingsAsync().GetResult()->UpdatedUtc;
        // Looking through every page, the settings included, edits nothing.
        for (const char* page : {"Settings", "Agents", "Projects", "Runs", "Workflows", "Chats", "Home", "Settings"}) {
            admin.Show(page);
            admin.Idle();
        }
        EXPECT_EQ(admin.state->Store->LoadSettingsAsync().GetResult()->UpdatedUtc, edited) << start;
    }
    installed = atInstall->LoadSettingsAsync().GetResult();
    ASSERT_TRUE(installed);
    EXPECT_EQ(AccountIds(*installed), made);
    {
        ChatRoad desktop(temp / "desktop", server, relay);
        EXPECT_EQ(AccountIds(desktop.state->Settings), made);
    }

    // Both edit: the desktop first, the administration app later. The later edit wins on both.
    {
        ChatRoad desktop(temp / "desktop", server, relay);
        auto settings = desktop.state->Settings;
        settings.SystemPrompt = "from the desktop";
        desktop.state->ReplaceSettings(settings);
        desktop.Idle();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        ChatRoad admin(temp / "admin", server, relay);
        auto settings = admin.state->Settings;
        settings.SystemPrompt = "from the administration app";
        admin.state->ReplaceSettings(settings);
        admin.Idle();
    }
    // Each start synchronises: the desktop's older edit goes up first, the later one then replaces it.
    { ChatRoad desktop(temp / "desktop", server, relay); }
    { ChatRoad admin(temp / "admin", server, relay); }
    ChatRoad desktop(temp / "desktop", server, relay);
    EXPECT_EQ(desktop.state->Settings.SystemPrompt, "from the administration app");
    EXPECT_EQ(AccountIds(desktop.state->Settings), made);
    installed = atInstall->LoadSettingsAsync().GetResult();
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->SystemPrompt, "from the administration app");
}

TEST(ChatSettingsRoad, AnEditReachesTheInstallAtOnceSoAnotherProfilesLaterEditKeepsIt) {
    vt::testing::TempDirectory temp;
    install::InstallProcess program(temp / "install");
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    const auto atInstall = std::make_shared<Storage::ChatStoreRelayClient>(relay);
    ScriptedModelServer server;
    const std::vector<std::string> made{"acct-lab"};
    { ChatRoad desktop(temp / "desktop", server, relay); }
    { ChatRoad admin(temp / "admin", server, relay); }
    // The desktop makes an account and goes on running; the administration app, open meanwhile, edits
    // its settings later: the account is not lost to the later edit.
    ChatRoad desktop(temp / "desktop", server, relay);
    auto settings = desktop.state->Settings;
    settings.Accounts = vt::ReadOnlyList<ProviderAccount>(
        {ProviderAccount{.Id = "acct-lab", .DisplayName = "Lab server", .BaseUrl = "http://127.0.0.1:11434/v1"}});
    desktop.state->ReplaceSettings(settings);
    desktop.Idle();
    auto installed = atInstall->LoadSettingsAsync().GetResult();
    ASSERT_TRUE(installed);
    EXPECT_EQ(AccountIds(*installed), made);
    {
        ChatRoad admin(temp / "admin", server, relay);
        EXPECT_EQ(AccountIds(admin.state->Settings), made);
        auto theirs = admin.state->Settings;
        theirs.Theme = "light";
        admin.state->ReplaceSettings(theirs);
        admin.Idle();
    }
    ChatRoad again(temp / "desktop", server, relay);
    EXPECT_EQ(AccountIds(again.state->Settings), made);
    EXPECT_EQ(again.state->Settings.Theme, "light");
}

} // namespace

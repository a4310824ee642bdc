// Two profiles on one machine, each with its own local chat cache, synchronised through the local
// install program over the client's own relay: what one creates, edits or deletes reaches the other.

#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/PagedChatStore.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat::Storage;
using Vantrel::Chat::Application::ChatRemoteSync;
namespace install = vt::testing::install;

struct Profile {
    std::shared_ptr<LocalChatCache> Cache;
    std::unique_ptr<ChatRemoteSync> Sync;
    std::vector<std::string> Lines;

    Profile(const std::filesystem::path& folder, std::shared_ptr<IChatStore> remote)
        : Cache(std::make_shared<LocalChatCache>(folder.string())) {
        Sync = std::make_unique<ChatRemoteSync>(
            Cache, [remote] { return remote; }, [this](const std::string& line) { Lines.push_back(line); },
            true, Cache);
    }
    ChatSyncResult Pass() {
        auto result = Sync->SyncAsync().GetResult();
        if (!result)
            throw std::runtime_error("the pass failed: " + (Lines.empty() ? std::string() : Lines.back()));
        return *result;
    }
    std::vector<std::string> SessionIds() {
        std::vector<std::string> ids;
        for (const auto& h : Cache->ListSessionsAsync().GetResult())
            ids.push_back(h.Id);
        return ids;
    }
};

TEST(ChatSyncEndToEnd, TwoProfilesMeetThroughTheInstall) {
    vt::testing::TempDirectory temp;
    // Without the demo the signed-in user's chat workspace starts empty, so every record counted is this test's.
    install::InstallProcess program(temp / "install", {"--approve-sign-in", "--no-demo"});
    const auto tokens = install::SignIn(program);
    const auto relay = install::Relay(program, tokens.Access);
    auto remote = std::make_shared<ChatStoreRelayClient>(relay);
    // A reads the install's lists a record a page, B reads them whole, as a client older than the pages does.
    Profile a(temp / "a", std::make_shared<PagedChatStore>(remote, std::make_shared<ChatStorePagesRelayClient>(relay), 1));
    Profile b(temp / "b", remote);
    const auto t0 = vt::DateTime::UtcNow() - vt::TimeSpan::FromHours(1);

    a.Cache->SaveSession(
        ChatSessionData::Create("s1", "local-model",
                                vt::ReadOnlyList<Vantrel::Chat::ChatMessage>{
                                    {Vantrel::Chat::ChatRole::User, "Where is box MSCU1234567?"}},
                                t0));
    a.Cache->SaveSession(ChatSessionData::Create("s2", "local-model", {}, t0));
    a.Cache->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", t0)).GetResult();
    a.Cache->SaveAgentAsync(ChatAgentData::Create("a1", "Scout", t0)).GetResult();
    a.Cache->SaveRunnerAsync(RunnerData::Local("http://127.0.0.1:8710/", t0)).GetResult();
    a.Cache
        ->SaveWorkflowAsync(
            {.Id = "w1", .Name = "Morning check", .Document = "{}", .CreatedUtc = t0, .UpdatedUtc = t0})
        .GetResult();
    a.Cache
        ->SaveSettingsAsync(vt::With(ChatSettingsData::Create("local-model", "Be brief."),
                                     [&](auto& s) { s.UpdatedUtc = t0; }))
        .GetResult();
    a.Cache->SaveScheduleAsync({.Id = "sch1", .AgentId = "a1", .Prompt = "check"}).GetResult();
    a.Cache->SaveRunAsync(AgentRunData::Start("run1", "a1", "Running", t0, AgentRunTrigger::Manual))
        .GetResult();

    const auto up = a.Pass();
    EXPECT_EQ(up.Pushed, 2);
    EXPECT_EQ(up.ProjectsMoved, 4);
    EXPECT_TRUE(up.SettingsMoved);
    EXPECT_EQ(a.Lines, std::vector<std::string>{"vantrel-chat: synced (2 up, 0 down)"});

    const auto down = b.Pass();
    EXPECT_EQ(down.Pulled, 2);
    EXPECT_EQ(b.SessionIds(), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(b.Cache->LoadSessionAsync("s1").GetResult()->Title, "Where is box MSCU1234567?");
    EXPECT_EQ(b.Cache->LoadSettingsAsync().GetResult()->SystemPrompt, "Be brief.");
    EXPECT_EQ(b.Cache->ListAgentsAsync().GetResult().size(), 1u);
    EXPECT_EQ(b.Cache->ListRunnersAsync().GetResult()[0].DisplayName, "This computer");
    EXPECT_EQ(b.Cache->ListWorkflowsAsync().GetResult()[0].Name, "Morning check");
    EXPECT_EQ(b.Cache->ListSchedulesAsync().GetResult().size(), 1u) << "schedules come down";
    EXPECT_EQ(b.Cache->ListRunsAsync().GetResult().size(), 1u) << "runs come down";

    // B deletes a session and the agent and renames the project; A edits the other session meanwhile.
    b.Cache->DeleteSessionAsync("s1").GetResult();
    b.Cache->DeleteAgentAsync("a1").GetResult();
    auto project = b.Cache->ListProjectsAsync().GetResult()[0];
    project.Name = "Harbour north";
    project.UpdatedUtc = vt::DateTime::UtcNow();
    b.Cache->SaveProjectAsync(project).GetResult();
    const auto edited = a.Cache->LoadSessionAsync("s2").GetResult()->WithAgent("a9", vt::DateTime::UtcNow());
    a.Cache->SaveSession(edited);

    const auto fromB = b.Pass();
    EXPECT_EQ(fromB.Tombstoned, 2);
    EXPECT_EQ(fromB.ProjectsMoved, 1);
    const auto toA = a.Pass();
    EXPECT_EQ(toA.Tombstoned, 2);
    EXPECT_EQ(toA.Pushed, 1);
    EXPECT_EQ(a.SessionIds(), std::vector<std::string>{"s2"});
    EXPECT_TRUE(a.Cache->ListAgentsAsync().GetResult().empty());
    EXPECT_EQ(a.Cache->ListProjectsAsync().GetResult()[0].Name, "Harbour north");

    b.Pass();
    EXPECT_EQ(b.Cache->LoadSessionAsync("s2").GetResult()->AgentIds.Vector(), std::vector<std::string>{"a9"});
    EXPECT_FALSE(a.Pass().ChangedAnything()) << "both sides agree";
    EXPECT_FALSE(b.Pass().ChangedAnything());
    EXPECT_EQ(remote->ListTombstonesAsync().GetResult().size(), 2u);
}

TEST(ChatSyncEndToEnd, TheInstallReadsOnlyWhatItCanBind) {
    vt::testing::TempDirectory temp;
    install::InstallProcess program(temp / "install");
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    ChatStoreRelayClient client(relay);
    EXPECT_EQ(install::FaultCode([&] { client.SaveAgentAsync(ChatAgentData{}).GetResult(); }), "bad_request");
    EXPECT_EQ(install::FaultCode([&] { client.LoadSessionAsync("none").GetResult(); }), "none");
    EXPECT_FALSE(client.LoadSessionAsync("none").GetResult());
    EXPECT_FALSE(client.LoadSettingsAsync().GetResult());
}

} // namespace

#include "Chat/Data/Storage/ChatSync.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TestSupport/ScriptedStore.h"
#include "TempDirectory.h"

#include "Application/Relay/RelayException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat::Storage;
using chat_tests::ScriptedStore;
using Vantrel::Application::Relay::RelayUnreachableException;

vt::DateTime At(int day, int hour = 0) {
    return vt::DateTime(2026, 3, day, hour, 0, 0, vt::DateTimeKind::Utc);
}

ChatSessionData Session(std::string id, vt::DateTime updated) {
    return ChatSessionData{
        .Id = std::move(id), .Title = "t", .Model = "m", .CreatedUtc = updated, .UpdatedUtc = updated};
}

ChatAgentData Agent(std::string id, vt::DateTime updated) {
    auto agent = ChatAgentData::Create(std::move(id), "Scout", updated);
    return agent;
}

class ChatSyncTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> localCache = std::make_shared<LocalChatCache>((temp / "local").string());
    std::shared_ptr<LocalChatCache> remoteCache =
        std::make_shared<LocalChatCache>((temp / "remote").string());
    ScriptedStore local{localCache};
    ScriptedStore remote{remoteCache};
    vt::DateTime now = At(20);

    ChatSyncResult Sync(std::optional<vt::DateTime> lastSync = std::nullopt) {
        return ChatSync::SyncAsync(local, remote, {}, now, lastSync).GetResult();
    }
    std::vector<std::string> SessionIds(LocalChatCache& cache) {
        std::vector<std::string> ids;
        for (const auto& h : cache.ListSessionsAsync().GetResult())
            ids.push_back(h.Id);
        return ids;
    }
};

TEST_F(ChatSyncTest, TwoEmptyStores) {
    const auto result = Sync();
    EXPECT_EQ(result, ChatSyncResult{});
    EXPECT_FALSE(result.ChangedAnything());
    EXPECT_EQ(remote.Calls(),
              (std::vector<std::string>{"ListTombstonesAsync", "ListSessionsAsync", "LoadSettingsAsync",
                                        "ListProjectsAsync", "ListAgentsAsync", "ListRunnersAsync",
                                        "ListWorkflowsAsync", "ListSchedulesAsync", "ListRunsAsync",
                                        "PurgeTombstonesAsync"}));
    EXPECT_EQ(local.Count("PurgeTombstonesAsync"), 1);
}

TEST_F(ChatSyncTest, SessionsMoveToTheSideThatLacksThemOrHasAnOlderCopy) {
    localCache->SaveSession(Session("mine", At(1)));
    remoteCache->SaveSession(Session("theirs", At(1)));
    localCache->SaveSession(Session("same", At(2)));
    remoteCache->SaveSession(vt::With(Session("same", At(2)), [](auto& s) { s.Title = "different"; }));
    localCache->SaveSession(Session("newer-here", At(5)));
    remoteCache->SaveSession(Session("newer-here", At(4)));
    const auto result = Sync();
    EXPECT_EQ(result.Pushed, 2);
    EXPECT_EQ(result.Pulled, 1);
    EXPECT_EQ(remoteCache->LoadSessionAsync("same").GetResult()->Title, "different")
        << "equal times move nothing";
    EXPECT_EQ(remoteCache->LoadSessionAsync("newer-here").GetResult()->UpdatedUtc, At(5));
    EXPECT_EQ(SessionIds(*localCache).size(), 4u);
    EXPECT_FALSE(Sync().ChangedAnything()) << "a second pass finds nothing to do";
}

TEST_F(ChatSyncTest, TombstonesDeleteWhatIsNotNewerThanThem) {
    // Both sides hold s1; a local tombstone dated exactly at its time deletes it on both sides.
    localCache->SaveSession(Session("s1", At(3)));
    remoteCache->SaveSession(Session("s1", At(3)));
    localCache->SaveTombstoneAsync({.Kind = "session", .Id = "s1", .DeletedUtc = At(3)}).GetResult();
    // s2 was edited remotely after the local deletion: it survives and comes back over the old local
    // copy, which is not deleted first (the cache's own tombstone of that deletion, dated now, would
    // take the edit away again in the next pass).
    localCache->SaveSession(Session("s2", At(1)));
    remoteCache->SaveSession(Session("s2", At(6)));
    localCache->SaveTombstoneAsync({.Kind = "session", .Id = "s2", .DeletedUtc = At(4)}).GetResult();
    // s3 was edited here after a remote deletion: it is pushed, and the old remote copy is not deleted
    // after it.
    localCache->SaveSession(Session("s3", At(9)));
    remoteCache->SaveSession(Session("s3", At(7)));
    remoteCache->SaveTombstoneAsync({.Kind = "session", .Id = "s3", .DeletedUtc = At(8)}).GetResult();
    const auto result = Sync();
    EXPECT_EQ(result.Tombstoned, 2);
    EXPECT_EQ(result.Pulled, 1);
    EXPECT_EQ(result.Pushed, 1);
    EXPECT_EQ(SessionIds(*localCache), (std::vector<std::string>{"s3", "s2"}));
    EXPECT_EQ(SessionIds(*remoteCache), (std::vector<std::string>{"s3", "s2"}));
    EXPECT_EQ(remoteCache->ListTombstonesAsync().GetResult().size(), 3u) << "tombstones travel both ways";
    EXPECT_FALSE(Sync().ChangedAnything()) << "and the edits that won stay";
    EXPECT_EQ(SessionIds(*localCache).size(), 2u);
}

TEST_F(ChatSyncTest, RecordKindsSettingsSchedulesAndRuns) {
    remoteCache->SaveAgentAsync(Agent("a1", At(5))).GetResult();
    localCache->SaveAgentAsync(Agent("a1", At(2))).GetResult();
    localCache->SaveWorkflowAsync({.Id = "w1", .Name = "Flow", .UpdatedUtc = At(1)}).GetResult();
    remoteCache
        ->SaveSettingsAsync(
            vt::With(ChatSettingsData::Create("remote-model", ""), [](auto& s) { s.UpdatedUtc = At(2); }))
        .GetResult();
    // A schedule made here goes up; one edited there later comes down over the older copy here; a run
    // kept there comes down.
    localCache->SaveScheduleAsync({.Id = "sch", .AgentId = "a1", .Prompt = "p", .UpdatedUtc = At(3)}).GetResult();
    localCache->SaveScheduleAsync({.Id = "edited", .AgentId = "a1", .Prompt = "old", .UpdatedUtc = At(3)})
        .GetResult();
    remoteCache->SaveScheduleAsync({.Id = "edited", .AgentId = "a1", .Prompt = "new", .UpdatedUtc = At(4)})
        .GetResult();
    remoteCache->SaveRunAsync(AgentRunData::Start("r1", "a1", "v", At(1), AgentRunTrigger::Manual))
        .GetResult();
    const auto result = Sync();
    EXPECT_EQ(result.ProjectsMoved, 2);
    EXPECT_EQ(result.RunsMoved, 3);
    EXPECT_TRUE(result.SettingsMoved);
    EXPECT_EQ(result.Pushed + result.Pulled, 0);
    EXPECT_TRUE(result.ChangedAnything());
    EXPECT_EQ(localCache->ListAgentsAsync().GetResult()[0].UpdatedUtc, At(5));
    EXPECT_EQ(localCache->LoadSettingsAsync().GetResult()->DefaultModel, "remote-model");
    EXPECT_EQ(remoteCache->ListSchedulesAsync().GetResult().size(), 2u);
    for (const auto& schedule : localCache->ListSchedulesAsync().GetResult())
        if (schedule.Id == "edited") { EXPECT_EQ(schedule.Prompt, "new"); }
    ASSERT_EQ(localCache->ListRunsAsync().GetResult().size(), 1u);
    EXPECT_EQ(localCache->ListRunsAsync().GetResult()[0].Id, "r1");
    EXPECT_EQ(ToString(result),
              "ChatSyncResult { Pushed = 0, Pulled = 0, SettingsMoved = True, ProjectsMoved = 2, "
              "Tombstoned = 0, RunsMoved = 3, ChangedAnything = True }");
    EXPECT_FALSE(Sync().ChangedAnything()) << "a second pass finds nothing to do";
}

// Schedules and runs are never deleted: a copy the other side lacks is copied over even when the pass
// starts past the tombstones' horizon, where a record of a kind that is deleted would go.
TEST_F(ChatSyncTest, SchedulesAndRunsAreNeverDeletedByAPass) {
    localCache->SaveScheduleAsync({.Id = "sch", .AgentId = "a1", .Prompt = "p", .UpdatedUtc = At(1)}).GetResult();
    localCache->SaveRunAsync(AgentRunData::Start("r1", "a1", "v", At(1), AgentRunTrigger::Manual)).GetResult();
    localCache->SaveTombstoneAsync({.Kind = "run", .Id = "r1", .DeletedUtc = At(2)}).GetResult();
    const auto result = Sync(At(2) - vt::TimeSpan::FromDays(40));
    EXPECT_EQ(result.RunsMoved, 2);
    EXPECT_EQ(result.Tombstoned, 0);
    EXPECT_EQ(localCache->ListRunsAsync().GetResult().size(), 1u);
    EXPECT_EQ(remoteCache->ListSchedulesAsync().GetResult().size(), 1u);
}

TEST_F(ChatSyncTest, OldTombstonesAreCopiedThenPurged) {
    localCache
        ->SaveTombstoneAsync({.Kind = "agent", .Id = "old", .DeletedUtc = now - vt::TimeSpan::FromDays(31)})
        .GetResult();
    localCache
        ->SaveTombstoneAsync({.Kind = "agent", .Id = "edge", .DeletedUtc = now - vt::TimeSpan::FromDays(30)})
        .GetResult();
    Sync();
    EXPECT_EQ(remote.Count("SaveTombstoneAsync"), 2);
    for (auto* cache : {localCache.get(), remoteCache.get()}) {
        const auto kept = cache->ListTombstonesAsync().GetResult();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].Id, "edge") << "the cut-off itself is kept";
    }
}

TEST_F(ChatSyncTest, ASessionGoneBetweenListAndLoadIsSkipped) {
    localCache->SaveSession(Session("s1", At(1)));
    local.Before([&] {
        if (local.Calls().empty() || local.Calls().back() != "ListSessionsAsync") return;
        std::filesystem::remove(temp / "local" / "sessions" / "s1.json");
    });
    const auto result = Sync();
    EXPECT_EQ(result.Pushed, 0);
    EXPECT_TRUE(SessionIds(*remoteCache).empty());
}

TEST_F(ChatSyncTest, UnreachableRemoteMidwayKeepsWhatMoved) {
    localCache->SaveSession(Session("s1", At(1)));
    localCache->SaveProjectAsync(ChatProjectData::Create("p1", "P", At(1))).GetResult();
    localCache->SaveAgentAsync(Agent("a1", At(1))).GetResult();
    remote.FailFrom("ListAgentsAsync",
                    [] { throw RelayUnreachableException({.Code = "unreachable", .Message = "down"}); });
    EXPECT_THROW(Sync(), RelayUnreachableException);
    EXPECT_EQ(SessionIds(*remoteCache), std::vector<std::string>{"s1"});
    EXPECT_EQ(remoteCache->ListProjectsAsync().GetResult().size(), 1u);
    EXPECT_EQ(local.Count("PurgeTombstonesAsync"), 0) << "nothing is purged";
    remote.Heal();
    EXPECT_EQ(Sync().ProjectsMoved, 1) << "the next pass finishes the work";
}

TEST_F(ChatSyncTest, TwoRecordsOfOneIdStopThePassAndNameThem) {
    localCache->SaveAgentAsync(Agent("a1", At(1))).GetResult();
    // A copy of the file under another name holds the same id.
    std::filesystem::copy_file(temp / "local" / "agents" / "a1.json",
                               temp / "local" / "agents" / "a1 copy.json");
    localCache->SaveWorkflowAsync({.Id = "w1", .Name = "Flow", .UpdatedUtc = At(1)}).GetResult();
    try {
        Sync();
        FAIL() << "the pass went on";
    } catch (const ChatSyncConflictException& error) {
        EXPECT_STREQ(error.what(),
                     "The local chat store holds two agent records with the id 'a1'; remove one of them so "
                     "that synchronisation can go on.");
    }
    EXPECT_TRUE(remoteCache->ListAgentsAsync().GetResult().empty());
    EXPECT_TRUE(remoteCache->ListWorkflowsAsync().GetResult().empty());
}

TEST_F(ChatSyncTest, PastThePurgeHorizonTheRemoteSideDecidesFirst) {
    // This side last completed a pass 40 days ago; since then another client deleted "gone" and its
    // tombstone was purged. "kept" is still on the install; "edited" was changed here while away.
    const auto lastSync = now - vt::TimeSpan::FromDays(40);
    for (auto id : {"gone", "kept"}) {
        localCache->SaveSession(Session(id, lastSync - vt::TimeSpan::FromDays(1)));
        localCache->SaveAgentAsync(Agent(std::string(id) + "-agent", lastSync - vt::TimeSpan::FromDays(1)))
            .GetResult();
    }
    remoteCache->SaveSession(Session("kept", lastSync - vt::TimeSpan::FromDays(1)));
    remoteCache->SaveAgentAsync(Agent("kept-agent", lastSync - vt::TimeSpan::FromDays(1))).GetResult();
    localCache->SaveSession(Session("edited", now - vt::TimeSpan::FromDays(2)));

    const auto result = Sync(lastSync);
    EXPECT_EQ(result.Tombstoned, 2);
    EXPECT_EQ(result.Pushed, 1);
    EXPECT_EQ(SessionIds(*remoteCache), (std::vector<std::string>{"edited", "kept"}));
    EXPECT_EQ(SessionIds(*localCache), (std::vector<std::string>{"edited", "kept"}));
    EXPECT_EQ(localCache->ListAgentsAsync().GetResult().size(), 1u);

    // Within the horizon the same state pushes, as a fresh client's first pass does.
    localCache->SaveSession(Session("new-here", now - vt::TimeSpan::FromDays(45)));
    EXPECT_EQ(Sync(now - vt::TimeSpan::FromDays(1)).Pushed, 1);
}

} // namespace

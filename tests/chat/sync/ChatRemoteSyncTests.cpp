#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Data/Application/ZozirSync.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "FakeTimeProvider.h"
#include "TestSupport/ScriptedStore.h"
#include "TempDirectory.h"

#include "Application/Relay/RelayException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Chat::Storage;
using chat_tests::ScriptedStore;
using Vantrel::Application::Relay::RelayUnreachableException;
using Vantrel::Chat::Application::ChatRemoteSync;

void Unreachable() {
    throw RelayUnreachableException(
        {.Code = "unreachable", .Message = "http://ada:s3cret@install.example/ is down"});
}

class ChatRemoteSyncTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> local = std::make_shared<LocalChatCache>((temp / "local").string());
    std::shared_ptr<ScriptedStore> remote =
        std::make_shared<ScriptedStore>(std::make_shared<LocalChatCache>((temp / "remote").string()));
    vt::testing::FakeTimeProvider clock{
        vt::DateTimeOffset(vt::DateTime(2026, 12, 19, vt::DateTimeKind::Utc), {})};
    std::vector<std::string> lines;
    std::mutex linesGate;
    int opened = 0;

    std::unique_ptr<ChatRemoteSync> Driver(bool enabled = true, bool withOpener = true) {
        ChatRemoteSync::Opener opener;
        if (withOpener)
            opener = [this] {
                ++opened;
                return std::static_pointer_cast<IChatStore>(remote);
            };
        return std::make_unique<ChatRemoteSync>(
            local, opener,
            [this](const std::string& line) {
                std::lock_guard lock(linesGate);
                lines.push_back(line);
            },
            enabled, local, clock);
    }
};

TEST_F(ChatRemoteSyncTest, DisabledOrWithoutAnOpenerDoesNothing) {
    auto disabled = Driver(false);
    EXPECT_FALSE(disabled->SyncAsync().GetResult());
    EXPECT_FALSE(disabled->Remote());
    EXPECT_EQ(opened, 0);
    auto noOpener = Driver(true, false);
    EXPECT_FALSE(noOpener->SyncAsync().GetResult());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ChatRemoteSyncTest, LogsWhatMovedAndNothingWhenNothingDid) {
    auto driver = Driver();
    auto result = driver->SyncAsync().GetResult();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ChangedAnything());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(local->LastSyncUtc()) << "a completed pass is remembered";

    for (auto id : {"a", "b", "c"})
        local->SaveSession({.Id = id, .UpdatedUtc = vt::DateTime(2026, 1, 1)});
    remote->SaveSessionAsync(ChatSessionData{.Id = "d", .UpdatedUtc = vt::DateTime(2026, 1, 1)}, {})
        .GetResult();
    EXPECT_EQ(driver->SyncAsync().GetResult()->Pushed, 3);
    local
        ->SaveSettingsAsync(vt::With(ChatSettingsData::Create("", ""),
                                     [](auto& s) { s.UpdatedUtc = vt::DateTime(2026, 2, 1); }))
        .GetResult();
    driver->SyncAsync().GetResult();
    EXPECT_EQ(lines, (std::vector<std::string>{"vantrel-chat: synced (3 up, 1 down)",
                                               "vantrel-chat: synced (0 up, 0 down)"}));
    EXPECT_EQ(opened, 1) << "the remote store is opened once and kept";
}

TEST_F(ChatRemoteSyncTest, UnreachableStaysLocalAndBacksOff) {
    auto driver = Driver();
    remote->FailFrom("ListTombstonesAsync", Unreachable);
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_EQ(lines, std::vector<std::string>{
                         "vantrel-chat: Zozir unreachable, staying local (RelayUnreachableException)"});
    EXPECT_EQ(remote->Count("ListTombstonesAsync"), 1);

    // Saves right after do not each wait out the relay: they answer at once, without a call.
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    clock.Advance(vt::TimeSpan::FromSeconds(4));
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_EQ(remote->Count("ListTombstonesAsync"), 1);
    EXPECT_EQ(lines.size(), 1u);

    // The wait doubles while the install stays away.
    clock.Advance(vt::TimeSpan::FromSeconds(2));
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_EQ(remote->Count("ListTombstonesAsync"), 2);
    EXPECT_EQ(opened, 2) << "a failed pass forgets the store";
    clock.Advance(vt::TimeSpan::FromSeconds(9));
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_EQ(remote->Count("ListTombstonesAsync"), 2);

    // Back again: the next pass after the wait runs, and ends the waiting.
    remote->Heal();
    clock.Advance(vt::TimeSpan::FromSeconds(2));
    EXPECT_TRUE(driver->SyncAsync().GetResult());
    EXPECT_TRUE(driver->SyncAsync().GetResult());
    for (const auto& line : lines)
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(ChatRemoteSyncTest, OtherFailuresAreLoggedWithoutWaiting) {
    auto driver = Driver();
    local->SaveAgentAsync(ChatAgentData::Create("a1", "A", vt::DateTime(2026, 1, 1))).GetResult();
    std::filesystem::copy_file(temp / "local" / "agents" / "a1.json",
                               temp / "local" / "agents" / "copy.json");
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    ASSERT_EQ(lines.size(), 4u) << "no waiting after a failure that is not the install's absence";
    EXPECT_EQ(lines[0], "vantrel-chat: Zozir unreachable, staying local (ChatSyncConflictException)");
    EXPECT_EQ(
        lines[1],
        "vantrel-chat: The local chat store holds two agent records with the id 'a1'; remove one of them "
        "so that synchronisation can go on.");

    vt::CancellationTokenSource cancel;
    cancel.Cancel();
    std::filesystem::remove(temp / "local" / "agents" / "copy.json");
    remote->FailFrom("ListTombstonesAsync", [] { throw vt::TaskCanceledException(); });
    EXPECT_FALSE(driver->SyncAsync(cancel.Token()).GetResult());
    EXPECT_EQ(lines.back(), "vantrel-chat: Zozir unreachable, staying local (TaskCanceledException)");
}

TEST_F(ChatRemoteSyncTest, AfterALongAbsenceTheInstallsDeletionsHold) {
    auto driver = Driver();
    const auto start = clock.GetUtcNow().UtcDateTime();
    local->SaveSession({.Id = "gone", .UpdatedUtc = start - vt::TimeSpan::FromDays(50)});
    local->MarkSynced(start - vt::TimeSpan::FromDays(40));
    const auto result = driver->SyncAsync().GetResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Tombstoned, 1);
    EXPECT_EQ(result->Pushed, 0) << "not brought back to the install";
    EXPECT_EQ(local->LastSyncUtc(), start);
}

TEST_F(ChatRemoteSyncTest, TheCacheBelongsToTheAccountItsFirstPassRanUnder) {
    auto driver = Driver();
    std::optional<std::string> signedIn = "dana";
    driver->SetSubject([&] { return signedIn; });
    local->SaveSession({.Id = "danas", .UpdatedUtc = vt::DateTime(2026, 1, 1)});
    ASSERT_EQ(driver->SyncAsync().GetResult()->Pushed, 1);
    EXPECT_EQ(local->SyncedSubject(), "dana");

    // Another account on the same profile: nothing goes up into its workspace, nothing comes down.
    auto other = std::make_shared<ScriptedStore>(std::make_shared<LocalChatCache>((temp / "other").string()));
    other->SaveSessionAsync(ChatSessionData{.Id = "theirs", .UpdatedUtc = vt::DateTime(2026, 1, 1)}, {}).GetResult();
    remote = other;
    driver->Forget();
    signedIn = "sam";
    local->SaveSession({.Id = "danas-2", .UpdatedUtc = vt::DateTime(2026, 1, 2)});
    EXPECT_FALSE(driver->SyncAsync().GetResult());
    EXPECT_EQ(lines.back(), ChatRemoteSync::OtherSubjectLine);
    EXPECT_EQ(other->Count("SaveSessionAsync"), 1) << "only the test's own save";
    EXPECT_FALSE(local->LoadSessionAsync("theirs").GetResult().has_value());
    EXPECT_FALSE(driver->Remote()) << "no mirrored change reaches the other account's workspace";

    // The first account again, or an unknown one, synchronises as before.
    signedIn = "dana";
    EXPECT_TRUE(driver->SyncAsync().GetResult());
    signedIn.reset();
    EXPECT_TRUE(driver->SyncAsync().GetResult());
    EXPECT_EQ(local->SyncedSubject(), "dana");
}

TEST_F(ChatRemoteSyncTest, TheMirrorIsBestEffort) {
    using Vantrel::Chat::Application::ZozirSync;
    ZozirSync off(std::shared_ptr<ChatRemoteSync>(Driver(false)));
    off.DeleteAgentRemoteAsync("a1").GetResult();
    EXPECT_FALSE(off.SyncAsync().GetResult());
    EXPECT_EQ(opened, 0);

    auto driver = std::shared_ptr<ChatRemoteSync>(Driver());
    ZozirSync mirror(driver);
    mirror.SaveSessionRemoteAsync({.Id = "s1", .Title = "t"}).GetResult();
    EXPECT_EQ(remote->Count("SaveSessionAsync"), 1);
    mirror.DeleteSessionRemoteAsync("s1").GetResult();
    mirror.DeleteProjectRemoteAsync("p1").GetResult();
    EXPECT_EQ(remote->Count("DeleteProjectAsync"), 1);

    // A failure is swallowed and drops the store, so the next use opens it again.
    remote->FailFrom("DeleteAgentAsync", Unreachable);
    EXPECT_NO_THROW(mirror.DeleteAgentRemoteAsync("a1").GetResult());
    EXPECT_EQ(opened, 1);
    remote->Heal();
    mirror.DeleteAgentRemoteAsync("a1").GetResult();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(remote->Count("DeleteAgentAsync"), 2);

    // While the driver waits after an unreachable pass, the mirror does not call either.
    remote->FailFrom("ListTombstonesAsync", Unreachable);
    EXPECT_FALSE(mirror.SyncAsync().GetResult());
    remote->Heal();
    mirror.DeleteAgentRemoteAsync("a2").GetResult();
    EXPECT_EQ(remote->Count("DeleteAgentAsync"), 2);
    EXPECT_TRUE(lines.size() == 1u) << "the mirror writes no line of its own";
}

TEST_F(ChatRemoteSyncTest, RequestsDuringAPassShareTheNextOne) {
    auto driver = Driver();
    std::mutex gate;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    remote->Before([&] {
        std::unique_lock lock(gate);
        if (!inside) {
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
    });
    std::thread first([&] { EXPECT_TRUE(driver->SyncAsync().GetResult()); });
    {
        std::unique_lock lock(gate);
        changed.wait(lock, [&] { return inside; });
    }
    auto second = driver->SyncAsync();
    auto third = driver->SyncAsync();
    EXPECT_FALSE(second.IsCompleted());
    {
        std::lock_guard lock(gate);
        release = true;
    }
    changed.notify_all();
    first.join();
    EXPECT_TRUE(second.GetResult());
    EXPECT_TRUE(third.GetResult());
    EXPECT_EQ(remote->Count("ListTombstonesAsync"), 2) << "three requests, two passes";
}

} // namespace

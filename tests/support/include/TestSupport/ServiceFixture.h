#pragma once

// What the chat service tests share: a local chat cache in a temporary folder behind a store that
// records its calls, a clock the test moves, and a remote mirror that records what it was asked.

#include "TestSupport/ScriptedStore.h"

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chat_tests {

class RecordingMirror final : public Vantrel::Chat::Application::IZozirSync {
public:
    std::vector<std::string> Calls;

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
    }
    vt::Task<std::optional<ChatSyncResult>> SyncAsync(vt::CancellationToken) override {
        Calls.push_back("Sync");
        co_return std::nullopt;
    }
    vt::Task<> SaveSessionRemoteAsync(ChatSessionData session, vt::CancellationToken) override {
        Calls.push_back("SaveSession:" + session.Id);
        co_return;
    }
    vt::Task<> DeleteSessionRemoteAsync(std::string id, vt::CancellationToken) override {
        Calls.push_back("DeleteSession:" + id);
        co_return;
    }
    vt::Task<> DeleteProjectRemoteAsync(std::string id, vt::CancellationToken) override {
        Calls.push_back("DeleteProject:" + id);
        co_return;
    }
    vt::Task<> DeleteAgentRemoteAsync(std::string id, vt::CancellationToken) override {
        Calls.push_back("DeleteAgent:" + id);
        co_return;
    }
};

class ServiceTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>(cache);
    std::shared_ptr<RecordingMirror> mirror = std::make_shared<RecordingMirror>();
    vt::testing::FakeTimeProvider fakeClock{
        vt::DateTimeOffset(vt::DateTime(2026, 12, 19, 9, 0, 0, vt::DateTimeKind::Utc), {})};
    Vantrel::Chat::Application::Clock clock = Vantrel::Chat::Application::BorrowedClock(fakeClock);

    vt::DateTime Now() const { return fakeClock.GetUtcNow().UtcDateTime(); }
    // Store writes only, in order (the reads are not what a test of a write looks at).
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const auto& call : store->Calls())
            if (call.starts_with("Save") || call.starts_with("Delete")) writes.push_back(call);
        return writes;
    }
};

} // namespace chat_tests

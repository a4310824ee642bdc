// The install's chat store: what it keeps of the records the chat clients send, the tombstones it
// keeps and purges, and its answers to calls it cannot read.

#include "relay/chat/ChatStoreRelay.h"
#include "TempDirectory.h"

#include "Chat/Data/Storage/ChatPage.h"
#include "Chat/Data/Storage/ChatRelayJsonOptions.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/ChatTombstone.h"

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"
#include "Install/StoreUpgrades.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::RelayDispatch;
using Vantrel::Chat::Storage::ChatRelayJsonOptions;
using Vantrel::Chat::Storage::ChatAgentData;
using Vantrel::Chat::Storage::ChatPage;
using Vantrel::Chat::Storage::ChatTombstone;

class ChatStoreRelayTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    RelayDispatch dispatch;
    ChatStoreRelayTest() { Vantrel::Install::Relay::ServeChatStorePort(store, dispatch); }

    const Vantrel::Install::RelayCaller dana{.Subject = "local-user-1", .Username = "dispatch@harbourline.example",
                                              .Roles = {"User", "Admin"}, .Enforced = true};
    const Vantrel::Install::RelayCaller priya{.Subject = "local-user-2", .Username = "billing@harbourline.example",
                                               .Roles = {"User"}, .Enforced = true};

    std::string Call(const char* method, std::string_view contract, const std::string& args = "{}") {
        return CallAs(dana, method, contract, args);
    }
    std::string CallAs(const Vantrel::Install::RelayCaller& caller, const char* method,
                       std::string_view contract, const std::string& args = "{}") {
        return *dispatch.Reply("IChatStore", method, contract, vt::json::Parse(args), caller);
    }
    vt::ReadOnlyList<ChatTombstone> Tombstones() {
        const auto reply = vt::json::Parse(
            Call("ListTombstonesAsync",
                 Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListTombstonesAsync));
        return vt::json::Read<vt::ReadOnlyList<ChatTombstone>>(*reply.TryGetProperty("value"),
                                                               ChatRelayJsonOptions());
    }
    void SaveAgent(const std::string& id, const std::string& name = "Agent") {
        Call("SaveAgentAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveAgentAsync,
             R"({"agent":{"id":")" + id + R"(","name":")" + name + R"("}})");
    }
    // The reply text of one page of the caller's agents.
    std::string AgentPageReply(std::optional<int> size, std::optional<std::string> continuation,
                               const Vantrel::Install::RelayCaller* caller = nullptr) {
        const auto args = R"({"pageSize":)" + (size ? std::to_string(*size) : "null") + R"(,"continuation":)" +
                          (continuation ? vt::json::Serialize(*continuation, ChatRelayJsonOptions()) : "null") + "}";
        return *dispatch.Reply("IChatStorePages", "ListAgentsPageAsync",
                               Vantrel::Chat::Storage::ChatStorePagesRelayClient::Contract::ListAgentsPageAsync,
                               vt::json::Parse(args), caller ? *caller : dana);
    }
    ChatPage<ChatAgentData> AgentPage(std::optional<int> size, std::optional<std::string> continuation = std::nullopt) {
        const auto text = AgentPageReply(size, std::move(continuation));
        const auto reply = vt::json::Parse(text);
        const auto* value = reply.TryGetProperty("value");
        if (!value) throw std::runtime_error("no page: " + text);
        return vt::json::Read<ChatPage<ChatAgentData>>(*value, ChatRelayJsonOptions());
    }
    static std::vector<std::string> Ids(const ChatPage<ChatAgentData>& page) {
        std::vector<std::string> ids;
        for (const auto& agent : page.Items)
            ids.push_back(agent.Id);
        return ids;
    }
    // Every page from the first, each as its records' ids.
    std::vector<std::vector<std::string>> AllPages(std::optional<int> size) {
        std::vector<std::vector<std::string>> pages;
        std::optional<std::string> continuation;
        do {
            auto page = AgentPage(size, continuation);
            pages.push_back(Ids(page));
            continuation = page.Continuation;
        } while (continuation && pages.size() < 100);
        return pages;
    }
    void SaveTombstone(const char* id, const char* at) {
        Call("SaveTombstoneAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveTombstoneAsync,
             std::string(R"({"tombstone":{"kind":"agent","id":")") + id + R"(","deletedUtc":")" + at +
                 R"("}})");
    }
};

TEST_F(ChatStoreRelayTest, TombstonesKeepTheNewestAndPurgeTheOld) {
    SaveTombstone("a1", "2026-03-05T00:00:00Z");
    SaveTombstone("a1", "2026-03-04T00:00:00Z");
    SaveTombstone("a2", "2026-03-01T00:00:00Z");
    auto kept = Tombstones();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].DeletedUtc, vt::DateTime(2026, 3, 5, vt::DateTimeKind::Utc))
        << "an older one changes nothing";
    Call("PurgeTombstonesAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::PurgeTombstonesAsync,
         R"({"olderThanUtc":"2026-03-05T00:00:00Z"})");
    kept = Tombstones();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Id, "a1") << "the cut-off itself is kept";
}

TEST_F(ChatStoreRelayTest, DeletionsLeaveATombstoneAndSessionsListAsHeaders) {
    Call(
        "SaveSessionAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveSessionAsync,
        R"({"session":{"id":"s1","title":"Berth 4","model":"m","createdUtc":"2026-03-01T00:00:00Z","updatedUtc":"2026-03-01T00:00:00Z","messages":[{"role":"User","text":"a long transcript","images":null}]}})");
    const auto list =
        Call("ListSessionsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync);
    EXPECT_NE(list.find(R"("title":"Berth 4")"), std::string::npos) << list;
    EXPECT_EQ(list.find("a long transcript"), std::string::npos) << "a list is headers, never transcripts";
    Call("DeleteSessionAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::DeleteSessionAsync,
         R"({"id":"s1"})");
    EXPECT_EQ(
        Call("ListSessionsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync),
        R"({"value":[]})");
    ASSERT_EQ(Tombstones().size(), 1u);
    EXPECT_EQ(Tombstones()[0].Key(), "session:s1");
    EXPECT_EQ(Call("LoadSessionAsync",
                   Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSessionAsync,
                   R"({"id":"s1"})"),
              R"({"value":null})");
}

TEST_F(ChatStoreRelayTest, CallsItCannotReadAreBadRequests) {
    for (const auto& [method, contract, args] :
         {std::tuple{"SaveAgentAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveAgentAsync,
                     R"({"agent":{"id":""}})"},
          std::tuple{"SaveAgentAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveAgentAsync,
                     R"({})"},
          std::tuple{"SaveTombstoneAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveTombstoneAsync,
                     R"({"tombstone":{"kind":"","id":"x"}})"},
          std::tuple{"PurgeTombstonesAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::PurgeTombstonesAsync,
                     R"({"olderThanUtc":"yesterday"})"}}) {
        const auto reply = Call(method, contract, args);
        EXPECT_NE(reply.find(R"("code":"bad_request")"), std::string::npos)
            << method << " " << args << ": " << reply;
    }
    EXPECT_TRUE(Tombstones().empty());
}

// Priya neither lists, loads, overwrites nor deletes what Dana saved, and each keeps settings and
// tombstones of their own; a call that names no user keeps nothing.
TEST_F(ChatStoreRelayTest, EachUserKeepsTheirOwnChatRecords) {
    const std::string session =
        R"({"session":{"id":"s1","title":"Dana session","model":"m","createdUtc":"2026-03-01T00:00:00Z","updatedUtc":"2026-03-01T00:00:00Z","messages":[]}})";
    Call("SaveSessionAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveSessionAsync,
         session);
    Call("SaveAgentAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveAgentAsync,
         R"({"agent":{"id":"a1","name":"Dana agent"}})");
    Call("SaveSettingsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveSettingsAsync,
         R"({"settings":{"defaultModel":"dana-model"}})");

    EXPECT_EQ(CallAs(priya, "ListSessionsAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync),
              R"({"value":[]})");
    EXPECT_EQ(CallAs(priya, "LoadSessionAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSessionAsync,
                     R"({"id":"s1"})"),
              R"({"value":null})");
    EXPECT_EQ(CallAs(priya, "ListAgentsAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListAgentsAsync),
              R"({"value":[]})");
    CallAs(priya, "DeleteSessionAsync",
           Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::DeleteSessionAsync, R"({"id":"s1"})");
    CallAs(priya, "DeleteAgentAsync",
           Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::DeleteAgentAsync, R"({"id":"a1"})");
    CallAs(
        priya, "SaveSessionAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::SaveSessionAsync,
        R"({"session":{"id":"s1","title":"Priya session","model":"m","createdUtc":"2026-03-02T00:00:00Z","updatedUtc":"2026-03-02T00:00:00Z","messages":[]}})");

    EXPECT_NE(Call("LoadSessionAsync",
                   Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSessionAsync, R"({"id":"s1"})")
                  .find("Dana session"),
              std::string::npos);
    EXPECT_NE(Call("ListAgentsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListAgentsAsync)
                  .find("Dana agent"),
              std::string::npos);
    EXPECT_NE(CallAs(priya, "LoadSessionAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSessionAsync,
                     R"({"id":"s1"})")
                  .find("Priya session"),
              std::string::npos);
    EXPECT_TRUE(Tombstones().empty()) << "Priya's deletions leave tombstones of her own only";
    EXPECT_EQ(CallAs(priya, "LoadSettingsAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSettingsAsync),
              R"({"value":null})");

    const auto nobody = *dispatch.Reply(
        "IChatStore", "ListSessionsAsync",
        Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync, vt::json::Parse("{}"));
    EXPECT_NE(nobody.find(R"("code":"bad_request")"), std::string::npos) << nobody;
}

// A store made while chat records were the install's gives every one of them to the first account.
TEST_F(ChatStoreRelayTest, RecordsOfAStoreMadeBeforeUsersGoToTheFirstAccount) {
    const std::string session =
        R"({"id":"s0","title":"Before","model":"m","createdUtc":"2026-03-01T00:00:00Z","updatedUtc":"2026-03-01T00:00:00Z","messages":[]})";
    store.Write([&](InstallStore::Session& s) {
        s.Put("chat.session", "s0", session);
        s.Put("chat.sessionHeader", "s0", R"({"id":"s0","title":"Before","model":"m"})");
        s.Put("chat.settings", "settings", R"({"defaultModel":"old"})");
        s.Put("chat.tombstone", "agent:a9", R"({"kind":"agent","id":"a9","deletedUtc":"2026-03-01T00:00:00Z"})");
    });
    store.RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::ChatOwners}, {"local-user-1"}));
    EXPECT_NE(Call("LoadSessionAsync",
                   Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSessionAsync, R"({"id":"s0"})")
                  .find("Before"),
              std::string::npos);
    EXPECT_NE(
        Call("ListSessionsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync)
            .find("Before"),
        std::string::npos);
    EXPECT_NE(
        Call("LoadSettingsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::LoadSettingsAsync)
            .find("old"),
        std::string::npos);
    EXPECT_EQ(Tombstones().size(), 1u);
    EXPECT_EQ(CallAs(priya, "ListSessionsAsync",
                     Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListSessionsAsync),
              R"({"value":[]})");
    store.Read([](InstallStore::Session& s) {
        for (const auto* kind : {"chat.session", "chat.sessionHeader", "chat.settings", "chat.tombstone"})
            EXPECT_EQ(s.Count(kind), 0) << kind;
    });
}

// A stored record that is not JSON, or JSON of another shape, is left out of its list and counted
// beside it, a load of it says it is damaged, and the tombstone calls go on past a damaged tombstone.
TEST_F(ChatStoreRelayTest, DamagedRecordsAreLeftOutCountedAndNeverPassedOn) {
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    SaveTombstone("a1", "2026-03-01T00:00:00Z");
    Call("SaveAgentAsync", Contract::SaveAgentAsync, R"({"agent":{"id":"a2","name":"Kept agent"}})");
    for (const std::string damage : {"not json at all", R"({"id":5,"messages":"none","deletedUtc":[],"fontScale":"big"})"}) {
        const auto mine = [](std::string_view kind) { return std::string(kind) + "@local-user-1"; };
        store.Write([&](InstallStore::Session& s) {
            for (const auto* kind : {"chat.sessionHeader", "chat.project", "chat.agent", "chat.runner",
                                     "chat.schedule", "chat.workflow", "chat.run", "chat.tombstone"})
                s.Put(mine(kind), "zz-damaged", damage);
            s.Put(mine("chat.session"), "zz-damaged", damage);
            s.Put(mine("chat.settings"), "settings", damage);
        });
        for (const auto& [method, contract] :
             {std::pair{"ListSessionsAsync", Contract::ListSessionsAsync},
              std::pair{"ListProjectsAsync", Contract::ListProjectsAsync},
              std::pair{"ListAgentsAsync", Contract::ListAgentsAsync},
              std::pair{"ListRunnersAsync", Contract::ListRunnersAsync},
              std::pair{"ListSchedulesAsync", Contract::ListSchedulesAsync},
              std::pair{"ListWorkflowsAsync", Contract::ListWorkflowsAsync},
              std::pair{"ListRunsAsync", Contract::ListRunsAsync},
              std::pair{"ListTombstonesAsync", Contract::ListTombstonesAsync}}) {
            const auto text = Call(method, contract);
            const auto reply = vt::json::Parse(text);
            ASSERT_TRUE(reply.TryGetProperty("value")) << method << ": " << text;
            EXPECT_EQ(text.find("not json"), std::string::npos) << method << ": " << text;
            EXPECT_EQ(text.find("\"none\""), std::string::npos) << method << ": " << text;
            const auto* notice = reply.TryGetProperty("notice");
            ASSERT_TRUE(notice) << method << ": " << text;
            EXPECT_NE(notice->GetString().find("1 stored record could not be read"), std::string::npos)
                << notice->GetString();
        }
        EXPECT_NE(Call("ListAgentsAsync", Contract::ListAgentsAsync).find("Kept agent"), std::string::npos);
        ASSERT_EQ(Tombstones().size(), 1u);
        for (const auto& [method, contract, args] :
             {std::tuple{"LoadSessionAsync", Contract::LoadSessionAsync, R"({"id":"zz-damaged"})"},
              std::tuple{"LoadSettingsAsync", Contract::LoadSettingsAsync, "{}"}}) {
            const auto reply = Call(method, contract, args);
            EXPECT_NE(reply.find(R"("code":"refused")"), std::string::npos) << method << ": " << reply;
            EXPECT_NE(reply.find("cannot be read"), std::string::npos) << method << ": " << reply;
        }

        // Purging keeps what it cannot date; a tombstone saved or a deletion made over a damaged one
        // takes its place.
        Call("PurgeTombstonesAsync", Contract::PurgeTombstonesAsync, R"({"olderThanUtc":"2026-04-01T00:00:00Z"})");
        EXPECT_TRUE(Tombstones().empty());
        store.Write([&](InstallStore::Session& s) {
            s.Put(mine("chat.tombstone"), "agent:a3", damage);
            s.Put(mine("chat.tombstone"), "agent:a4", damage);
        });
        SaveTombstone("a3", "2026-03-02T00:00:00Z");
        Call("SaveAgentAsync", Contract::SaveAgentAsync, R"({"agent":{"id":"a4","name":"Deleted agent"}})");
        EXPECT_EQ(Call("DeleteAgentAsync", Contract::DeleteAgentAsync, R"({"id":"a4"})"), R"({"value":null})");
        const auto kept = Tombstones();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].Key(), "agent:a3");
        EXPECT_EQ(kept[1].Key(), "agent:a4");
        store.Write([&](InstallStore::Session& s) {
            s.Remove(mine("chat.tombstone"), "agent:a3");
            s.Remove(mine("chat.tombstone"), "agent:a4");
            s.Remove(mine("chat.tombstone"), "zz-damaged");
        });
        SaveTombstone("a1", "2026-03-01T00:00:00Z");
    }
}

// A list read a page at a time: each page holds the size asked for (the install's default when none or
// 0, its most when more) in key order, the last one says so with no continuation, and no page is empty
// but the one of an empty list.
TEST_F(ChatStoreRelayTest, PagesFollowOneAnotherToTheLast) {
    using Pages = std::vector<std::vector<std::string>>;
    struct Case {
        int agents;
        std::optional<int> size;
        Pages pages;
    };
    const std::vector<Case> cases{
        {0, 2, Pages{{}}},
        {1, 2, Pages{{"a1"}}},
        {4, 2, Pages{{"a1", "a2"}, {"a3", "a4"}}},
        {5, 2, Pages{{"a1", "a2"}, {"a3", "a4"}, {"a5"}}},
        {5, 1, Pages{{"a1"}, {"a2"}, {"a3"}, {"a4"}, {"a5"}}},
        {3, std::nullopt, Pages{{"a1", "a2", "a3"}}},
        {3, 0, Pages{{"a1", "a2", "a3"}}},
        {3, 1'000'000, Pages{{"a1", "a2", "a3"}}},
    };
    int saved = 0;
    for (const auto& c : cases) {
        store.Write([](InstallStore::Session& s) {
            for (const auto& [key, json] : s.List("chat.agent@local-user-1"))
                s.Remove("chat.agent@local-user-1", key);
        });
        for (saved = 0; saved < c.agents;)
            SaveAgent("a" + std::to_string(++saved));
        EXPECT_EQ(AllPages(c.size), c.pages) << c.agents << " agents, pages of " << c.size.value_or(-1);
    }

    // The page size is bounded by the install: never more than its most in one answer.
    for (int n = 0; n < Vantrel::Chat::Storage::MaxChatPageSize + 5; ++n)
        store.Write([&](InstallStore::Session& s) {
            s.Put("chat.agent@local-user-1", "b" + std::to_string(10000 + n),
                  R"({"id":"b)" + std::to_string(10000 + n) + R"(","name":"Many"})");
        });
    const auto first = AgentPage(1'000'000);
    EXPECT_EQ(first.Items.size(), static_cast<size_t>(Vantrel::Chat::Storage::MaxChatPageSize));
    ASSERT_TRUE(first.Continuation);
    EXPECT_EQ(AgentPage(std::nullopt).Items.size(), static_cast<size_t>(Vantrel::Chat::Storage::DefaultChatPageSize));

    const auto refused = AgentPageReply(-1, std::nullopt);
    EXPECT_NE(refused.find(R"("code":"bad_request")"), std::string::npos) << refused;
}

// Records saved, changed and deleted between two pages: a page goes on after the key the one before
// ended at, so what comes after it is as it is now, what came before is not sent again, and the whole
// list and the next listing see every change.
TEST_F(ChatStoreRelayTest, AChangeBetweenPagesNeverSendsARecordTwice) {
    for (const auto* id : {"a1", "a2", "a3", "a4", "a5"})
        SaveAgent(id);
    const auto first = AgentPage(2);
    EXPECT_EQ(Ids(first), (std::vector<std::string>{"a1", "a2"}));
    ASSERT_TRUE(first.Continuation);

    SaveAgent("a0");                       // before where the listing is
    SaveAgent("a2", "Renamed behind");     // already sent
    Call("DeleteAgentAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::DeleteAgentAsync,
         R"({"id":"a3"})");
    SaveAgent("a4", "Renamed ahead");      // not sent yet
    SaveAgent("a6");                       // after the last

    const auto second = AgentPage(2, first.Continuation);
    EXPECT_EQ(Ids(second), (std::vector<std::string>{"a4", "a5"}));
    EXPECT_EQ(second.Items[0].Name, "Renamed ahead");
    const auto third = AgentPage(2, second.Continuation);
    EXPECT_EQ(Ids(third), std::vector<std::string>{"a6"});
    EXPECT_FALSE(third.Continuation);

    // The pages brought the kept list up to date: the whole list answers the changes too.
    const auto whole = Call("ListAgentsAsync", Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListAgentsAsync);
    const auto agents = vt::json::Read<vt::ReadOnlyList<ChatAgentData>>(
        *vt::json::Parse(whole).TryGetProperty("value"), ChatRelayJsonOptions());
    std::vector<std::string> ids;
    for (const auto& agent : agents)
        ids.push_back(agent.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a0", "a1", "a2", "a4", "a5", "a6"}));
    EXPECT_EQ(AllPages(10), std::vector<std::vector<std::string>>{ids});
}

// A page leaves out and counts what it cannot read, and shows each user only their own records.
TEST_F(ChatStoreRelayTest, PagesLeaveOutDamagedRecordsAndOthersRecords) {
    SaveAgent("a1");
    SaveAgent("a3");
    store.Write([](InstallStore::Session& s) { s.Put("chat.agent@local-user-1", "a2", "not json at all"); });
    const auto text = AgentPageReply(1, std::string("a1"));
    EXPECT_EQ(text.find("not json"), std::string::npos) << text;
    const auto reply = vt::json::Parse(text);
    ASSERT_TRUE(reply.TryGetProperty("notice")) << text;
    EXPECT_NE(reply.TryGetProperty("notice")->GetString().find("1 stored record could not be read"), std::string::npos);
    EXPECT_EQ(Ids(AgentPage(1, std::string("a1"))), std::vector<std::string>{"a3"});
    EXPECT_EQ(AllPages(1), (std::vector<std::vector<std::string>>{{"a1"}, {"a3"}}));

    EXPECT_EQ(AgentPageReply(2, std::nullopt, &priya), R"({"value":{"items":[],"continuation":null}})");
}

// Each user's chat records, of every kind together, stay within what a user may keep: a save past it
// keeps nothing and says what to delete, a save that does not grow them and a deletion are taken, another
// user is not held back, and an install started again on the store weighs what it finds there.
TEST_F(ChatStoreRelayTest, EachUsersChatRecordsStayWithinWhatAUserMayKeep) {
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    constexpr size_t Bound = size_t{2} << 20;
    const std::string big(300 << 10, 'x');
    auto bounded = std::make_unique<RelayDispatch>();
    Vantrel::Install::Relay::ServeChatStorePort(store, *bounded, {.ChatBytesPerUser = Bound});
    const auto call = [&](const Vantrel::Install::RelayCaller& caller, const char* method, std::string_view contract,
                          const std::string& args) {
        return *bounded->Reply("IChatStore", method, contract, vt::json::Parse(args), caller);
    };
    const auto project = [&](const Vantrel::Install::RelayCaller& caller, const std::string& id, const std::string& name) {
        return call(caller, "SaveProjectAsync", Contract::SaveProjectAsync,
                    R"({"project":{"id":")" + id + R"(","name":")" + name + R"("}})");
    };
    const auto held = [&](std::string_view subject) {
        return store.Read([&](InstallStore::Session& s) {
            int64_t bytes = 0;
            for (const auto* kind : {"chat.session", "chat.sessionHeader", "chat.settings", "chat.project", "chat.agent",
                                     "chat.runner", "chat.schedule", "chat.workflow", "chat.run", "chat.tombstone"})
                for (const auto& [key, json] : s.List(std::string(kind) + "@" + std::string(subject)))
                    bytes += static_cast<int64_t>(key.size() + json.size());
            return bytes;
        });
    };
    const auto refusal = [](const std::string& reply) {
        const auto parsed = vt::json::Parse(reply);
        const auto* fault = parsed.TryGetProperty("fault");
        return fault ? fault->GetProperty("code").GetString() + ": " + fault->GetProperty("message").GetString()
                     : std::string();
    };

    int taken = 0;
    std::string refused;
    while (taken < 20 && (refused = refusal(project(dana, "p" + std::to_string(taken), big))).empty())
        ++taken;
    EXPECT_EQ(taken, 6) << "projects of 300 KiB within 2 MiB";
    EXPECT_NE(refused.find("refused: This save would take your chat records past the 2 MiB this install keeps for "
                           "each user"),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find("delete the chat sessions, agent runs or projects you no longer need"), std::string::npos)
        << refused;
    EXPECT_LE(held("local-user-1"), static_cast<int64_t>(Bound));

    // Every kind counts against the same bound: a session (its transcript and its header) and an agent too.
    const auto before = store.Generation();
    const auto session = call(dana, "SaveSessionAsync", Contract::SaveSessionAsync,
                              R"({"session":{"id":"s1","title":"Berth 4","model":"m","createdUtc":"2026-03-01T00:00:00Z",)"
                              R"("updatedUtc":"2026-03-01T00:00:00Z","messages":[{"role":"User","text":")" +
                                  big + R"(","images":null}]}})");
    EXPECT_NE(refusal(session).find("past the 2 MiB"), std::string::npos) << session.substr(0, 300);
    const auto agent = call(dana, "SaveAgentAsync", Contract::SaveAgentAsync,
                            R"({"agent":{"id":"a1","name":")" + big + R"("}})");
    EXPECT_NE(refusal(agent).find("past the 2 MiB"), std::string::npos) << agent.substr(0, 300);
    EXPECT_EQ(store.Generation(), before) << "a refused save kept something";

    // What does not grow the records is taken; another user has a bound of their own.
    EXPECT_EQ(refusal(project(dana, "p0", big)), "");
    EXPECT_EQ(refusal(project(dana, "p1", "Smaller")), "");
    EXPECT_EQ(refusal(project(priya, "p0", big)), "");

    // A deletion is taken at the bound, and makes room.
    EXPECT_EQ(refusal(call(dana, "DeleteProjectAsync", Contract::DeleteProjectAsync, R"({"id":"p2"})")), "");
    EXPECT_EQ(refusal(call(dana, "SaveAgentAsync", Contract::SaveAgentAsync, R"({"agent":{"id":"a1","name":")" + big + R"("}})")), "");
    EXPECT_LE(held("local-user-1"), static_cast<int64_t>(Bound));

    // Started again on the same store, the install finds the records where they were.
    bounded = std::make_unique<RelayDispatch>();
    Vantrel::Install::Relay::ServeChatStorePort(store, *bounded, {.ChatBytesPerUser = Bound});
    EXPECT_EQ(refusal(project(dana, "p9", big)), "");
    EXPECT_NE(refusal(project(dana, "p10", big)).find("past the 2 MiB"), std::string::npos);
    EXPECT_EQ(refusal(project(dana, "p10", "small")), "");
    EXPECT_LE(held("local-user-1"), static_cast<int64_t>(Bound));
}

// A list larger than is kept between calls is answered as a kept one would be, whole and a page at a
// time, with what it cannot read counted; a page stops at its bytes (with at least one record) and the
// next one goes on from it.
TEST_F(ChatStoreRelayTest, AListTooLargeToKeepIsAnsweredAsAKeptOneAndPagedWithinItsBytes) {
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    const std::string name(512 << 10, 'n');
    std::vector<std::string> ids;
    for (int n = 0; n < 40; ++n) {
        ids.push_back("a" + std::to_string(100 + n));
        SaveAgent(ids.back(), name);
    }
    store.Write([](InstallStore::Session& s) { s.Put("chat.agent@local-user-1", "a120x", "not json at all"); });
    // A new record after the damaged one, and a record of an agent saved over after the list is read.
    SaveAgent("a121x", "Late");

    for (int round = 0; round < 2; ++round) {
        const auto whole = Call("ListAgentsAsync", Contract::ListAgentsAsync);
        const auto reply = vt::json::Parse(whole);
        ASSERT_TRUE(reply.TryGetProperty("value")) << whole.substr(0, 300);
        const auto agents =
            vt::json::Read<vt::ReadOnlyList<ChatAgentData>>(*reply.TryGetProperty("value"), ChatRelayJsonOptions());
        std::vector<std::string> listed;
        for (const auto& agent : agents)
            listed.push_back(agent.Id);
        auto expected = ids;
        expected.insert(expected.begin() + 22, "a121x");
        EXPECT_EQ(listed, expected) << "round " << round;
        ASSERT_TRUE(reply.TryGetProperty("notice"));
        EXPECT_NE(reply.TryGetProperty("notice")->GetString().find("1 stored record could not be read"), std::string::npos);

        // Pages of ten hold ten; pages of the most the install sends stop at their bytes.
        std::vector<std::string> paged;
        for (const auto& page : AllPages(10)) {
            EXPECT_LE(page.size(), 10u);
            paged.insert(paged.end(), page.begin(), page.end());
        }
        EXPECT_EQ(paged, expected) << "round " << round;
        const auto pages = AllPages(1000);
        ASSERT_GE(pages.size(), 2u) << "a page of 20 MiB of records";
        paged.clear();
        for (const auto& page : pages) {
            EXPECT_GE(page.size(), 1u);
            EXPECT_LE(page.size() * name.size(), size_t{16} << 20);
            paged.insert(paged.end(), page.begin(), page.end());
        }
        EXPECT_EQ(paged, expected) << "round " << round;
        EXPECT_LE(AgentPageReply(1000, std::nullopt).size(), (size_t{16} << 20) + 4096);

        // Deleted down to a list that is kept, the answers are the same.
        for (int n = 0; n < 30; ++n)
            Call("DeleteAgentAsync", Contract::DeleteAgentAsync, R"({"id":")" + ids[static_cast<size_t>(n)] + R"("})");
        ids.erase(ids.begin(), ids.begin() + 30);
        EXPECT_EQ(AllPages(1000).front().size(), 11u);
        if (round == 0) {
            // Grown again past what is kept, for the second round.
            for (int n = 0; n < 30; ++n) {
                ids.insert(ids.begin() + n, "a" + std::to_string(100 + n));
                SaveAgent(ids[static_cast<size_t>(n)], name);
            }
        }
    }
}

// The process's resident memory, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// A list of tens of megabytes answered whole and a page at a time leaves nothing of itself in memory
// once its answers are let go: the install's memory comes back to what it was before.
TEST_F(ChatStoreRelayTest, ALargeListsMemoryIsGivenBackOnceItsAnswersGo) {
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    const std::string name(1 << 20, 'n');
    for (int n = 0; n < 64; ++n)
        SaveAgent("a" + std::to_string(100 + n), name);
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    const auto before = ResidentMiB();
    {
        const auto whole = dispatch.Reply("IChatStore", "ListAgentsAsync", Contract::ListAgentsAsync, vt::json::Parse("{}"), dana);
        ASSERT_GT(whole->size(), size_t{64} << 20);
        EXPECT_EQ(AllPages(1000).size(), 5u);
    }
    auto after = ResidentMiB();
    for (int waited = 0; waited < 100 && after > before + 16; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = ResidentMiB();
    }
    EXPECT_LE(after, before + 16) << "resident " << before << " MiB before the list, " << after << " MiB after";
}

} // namespace

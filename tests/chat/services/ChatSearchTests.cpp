#include "Chat/Runtime/Storage/ChatSearch.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRole;

class ChatSearchTest : public ServiceTest {
protected:
    ChatSearchIndex index;

    void Session(std::string id, std::string title, vt::TimeSpan ago, std::vector<std::string> texts) {
        std::vector<ChatMessage> messages;
        for (auto& text : texts)
            messages.push_back({ChatRole::Assistant, std::move(text)});
        auto session = ChatSessionData::Create(id, "m", messages, Now() - ago);
        session.Title = std::move(title);
        cache->SaveSession(session);
    }
    std::vector<std::string> Ids(const vt::ReadOnlyList<ChatSessionHeader>& headers) {
        std::vector<std::string> ids;
        for (const auto& h : headers)
            ids.push_back(h.Id);
        return ids;
    }
    // Both forms of the search answer alike.
    std::vector<std::string> Search(std::string query) {
        const auto plain = Ids(ChatSearch::SearchSessionsAsync(*store, query).GetResult());
        const auto indexed = Ids(ChatSearch::SearchSessionsAsync(*store, query, index).GetResult());
        EXPECT_EQ(plain, indexed) << query;
        return indexed;
    }
    void SetUp() override {
        Session("yard", "Yard moves", vt::TimeSpan::FromMinutes(1), {"a", "b", "Gate 4 is SHUT today"});
        Session("box", "Box MSCU1234567", vt::TimeSpan::FromMinutes(2), {"where"});
        Session("none", "Payroll", vt::TimeSpan::FromMinutes(3), {"nothing here"});
    }
};

TEST_F(ChatSearchTest, MatchesTitlesAndMessageTextIgnoringCaseInStoreOrder) {
    EXPECT_EQ(Search("   "), (std::vector<std::string>{"yard", "box", "none"}));
    EXPECT_EQ(Search("gate 4 is shut"), std::vector<std::string>{"yard"});
    EXPECT_EQ(Search("  mscu  "), std::vector<std::string>{"box"});
    EXPECT_EQ(Search("gate  4"), std::vector<std::string>{}) << "inner white space must stand as it is";
    EXPECT_EQ(Search("e"), (std::vector<std::string>{"yard", "box", "none"}));
}

TEST_F(ChatSearchTest, ATitleMatchLoadsNothing) {
    store->ClearCalls();
    ChatSearch::SearchSessionsAsync(*store, "BOX").GetResult();
    EXPECT_EQ(store->Count("LoadSessionAsync"), 2) << "only the sessions whose titles do not match";
}

TEST_F(ChatSearchTest, AWarmIndexReadsNoSessionUntilOneChanges) {
    Search("shut");
    store->ClearCalls();
    EXPECT_EQ(Ids(ChatSearch::SearchSessionsAsync(*store, "shut", index).GetResult()),
              std::vector<std::string>{"yard"});
    EXPECT_EQ(store->Count("LoadSessionAsync"), 0);

    fakeClock.Advance(vt::TimeSpan::FromMinutes(1));
    auto changed = *cache->LoadSessionAsync("none").GetResult();
    changed = changed.WithTranscript({{ChatRole::User, "the gate is shut again"}}, Now());
    cache->SaveSession(changed);
    store->ClearCalls();
    EXPECT_EQ(Ids(ChatSearch::SearchSessionsAsync(*store, "shut", index).GetResult()),
              (std::vector<std::string>{"none", "yard"}));
    EXPECT_EQ(store->Count("LoadSessionAsync"), 1);

    cache->DeleteSessionAsync("box").GetResult();
    Search("x");
    EXPECT_EQ(index.Size(), 2u);
}

TEST_F(ChatSearchTest, ASessionGoneBetweenListingAndLoadingIsSkipped) {
    for (const bool indexed : {false, true}) {
        SetUp();
        int calls = 0;
        const auto file = temp / "cache" / "sessions" / (LocalChatCache::SafeName("yard") + ".json");
        // The second call is the first load, after the list was read.
        store->Before([&] {
            if (++calls == 2) std::filesystem::remove(file);
        });
        const auto found = indexed ? ChatSearch::SearchSessionsAsync(*store, "shut", index).GetResult()
                                   : ChatSearch::SearchSessionsAsync(*store, "shut").GetResult();
        EXPECT_TRUE(found.empty()) << indexed;
        store->Before([] {});
    }
}

} // namespace

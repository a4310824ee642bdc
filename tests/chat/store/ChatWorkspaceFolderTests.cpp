/*
 * Checks how the chat folder is divided by account and how a cache lying directly in it is handed
 * to its owner. ChatWorkspaceFolder::For turns a subject into a folder under accounts, CacheOf
 * names the cache inside a folder, and AdoptEarlier reads the subject that LocalChatCache recorded
 * and moves the cache there. The first test compares paths; the other two work on real files in a
 * temporary directory.
 */
#include "Chat/Data/Storage/ChatWorkspaceFolder.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Vantrel::Chat::Storage;
namespace fs = std::filesystem;

// Title and time are fixed because these tests look sessions up by id alone.
ChatSessionData Session(std::string id) {
    return ChatSessionData{.Id = std::move(id), .Title = "t", .UpdatedUtc = vt::DateTime(2026, 3, 1, vt::DateTimeKind::Utc)};
}

TEST(ChatWorkspaceFolder, EachAccountHasAFolderOfItsOwnAndNoAccountTheChatFolder) {
    const std::string chat = "/home/u/.vantrel/chat";
    EXPECT_EQ(ChatWorkspaceFolder::For(chat, std::nullopt), chat);
    // An empty subject counts as no account, just like an absent one.
    EXPECT_EQ(ChatWorkspaceFolder::For(chat, std::string()), chat);
    const auto dana = ChatWorkspaceFolder::For(chat, std::string("tenant/dana-oid"));
    const auto priya = ChatWorkspaceFolder::For(chat, std::string("tenant/priya-oid"));
    EXPECT_NE(dana, priya);
    EXPECT_EQ(fs::path(dana).parent_path(), fs::path(chat) / "accounts");
    // The folder's name is a digest: no slash of the subject reaches the path, nor the subject itself.
    EXPECT_EQ(fs::path(dana).filename().string(), LocalChatCache::SafeName("tenant/dana-oid"));
    // Joined as it stands, this subject would climb out of the accounts folder.
    EXPECT_EQ(fs::path(ChatWorkspaceFolder::For(chat, std::string("../../etc"))).parent_path(), fs::path(chat) / "accounts");
    EXPECT_EQ(ChatWorkspaceFolder::CacheOf(dana), dana + "/cache");
}

TEST(ChatWorkspaceFolder, AnEarlierCacheGoesToTheAccountItRecordedWithWhatLayBesideIt) {
    vt::testing::TempDirectory temp;
    const auto chat = (temp / "chat").string();
    const auto earlier = ChatWorkspaceFolder::CacheOf(chat);
    // Saving also creates the chat folder, which the ofstream below needs, since it makes no
    // folders itself.
    LocalChatCache(earlier).SaveSession(Session("danas"));
    // The recorded subject decides where the cache goes; the next test leaves it out and nothing
    // moves.
    LocalChatCache(earlier).MarkSubject("dana");
    std::ofstream(temp / "chat" / "staged-prompts.json") << "[\"typed\"]";
    fs::create_directories(temp / "chat" / "attachments");
    fs::create_directories(temp / "chat" / "skills");

    EXPECT_EQ(ChatWorkspaceFolder::AdoptEarlier(chat), "dana");
    const auto workspace = ChatWorkspaceFolder::For(chat, std::string("dana"));
    // The cache is moved, not copied, which is why a second call finds nothing to adopt.
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_TRUE(LocalChatCache(ChatWorkspaceFolder::CacheOf(workspace)).LoadSessionAsync("danas").GetResult());
    EXPECT_TRUE(fs::exists(fs::path(workspace) / "staged-prompts.json"));
    EXPECT_TRUE(fs::exists(fs::path(workspace) / "attachments"));
    EXPECT_TRUE(fs::exists(temp / "chat" / "skills")) << "the skill library is the profile's";
    EXPECT_FALSE(ChatWorkspaceFolder::AdoptEarlier(chat)) << "nothing left to move";

    // Another earlier cache of hers, when she has one of her own already: kept beside it, shown to no one.
    LocalChatCache(earlier).SaveSession(Session("older"));
    LocalChatCache(earlier).MarkSubject("dana");
    // The subject is returned here too, although the account's current cache stays in use and the
    // older one is only set aside.
    EXPECT_EQ(ChatWorkspaceFolder::AdoptEarlier(chat), "dana");
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_FALSE(LocalChatCache(ChatWorkspaceFolder::CacheOf(workspace)).LoadSessionAsync("older").GetResult());
    // Counts by prefix, as the rest of the kept folder's name is not fixed by this test.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(workspace))
        if (entry.path().filename().string().starts_with("cache-earlier-")) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST(ChatWorkspaceFolder, AnEarlierCacheOfNoRecordedAccountStaysWhereItIs) {
    vt::testing::TempDirectory temp;
    const auto chat = (temp / "chat").string();
    const auto earlier = ChatWorkspaceFolder::CacheOf(chat);
    LocalChatCache(earlier).SaveSession(Session("whose"));
    std::ofstream(temp / "chat" / "staged-prompts.json") << "[]";
    // Without a recorded subject the owner is unknown, so the session and the prompts stay put and
    // not even an accounts folder is made.
    EXPECT_FALSE(ChatWorkspaceFolder::AdoptEarlier(chat));
    EXPECT_TRUE(LocalChatCache(earlier).LoadSessionAsync("whose").GetResult());
    EXPECT_TRUE(fs::exists(temp / "chat" / "staged-prompts.json"));
    EXPECT_FALSE(fs::exists(temp / "chat" / "accounts"));
    EXPECT_FALSE(ChatWorkspaceFolder::AdoptEarlier((temp / "none").string())) << "no chat folder at all";
}

} // namespace

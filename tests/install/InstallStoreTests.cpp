#include "TempDirectory.h"

#include "Install/InstallStore.h"
#include "Install/TokenKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <stdexcept>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::TokenKeys;

TEST(InstallStore, ACommandThatFailsLeavesNothingBehindAndKeysAreValuesNotSql) {
    vt::testing::TempDirectory temp;
    {
        InstallStore store(temp.Path() / "s.sqlite");
        store.Write([](InstallStore::Session& s) { s.Put("order", "O-1", R"({"ref":"O-1"})"); });
        EXPECT_THROW(store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-1", R"({"ref":"changed"})");
            s.Put("order", "O-2", "{}");
            throw std::runtime_error("half way");
        }),
                     std::runtime_error);
        const std::string hostile = "x'); DROP TABLE records; --";
        store.Write([&](InstallStore::Session& s) { s.Put("order", hostile, "{}"); });
        EXPECT_TRUE(store.Read([&](InstallStore::Session& s) { return s.Get("order", hostile).has_value(); }));
    }
    InstallStore reopened(temp.Path() / "s.sqlite");
    reopened.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Get("order", "O-1"), std::optional<std::string>(R"({"ref":"O-1"})"));
        EXPECT_FALSE(s.Get("order", "O-2").has_value());
        EXPECT_EQ(s.Count("order"), 2);
    });
    const auto before = reopened.Generation();
    reopened.Read([](InstallStore::Session& s) { s.List("order"); });
    EXPECT_EQ(reopened.Generation(), before);
    reopened.Write([](InstallStore::Session& s) { s.Remove("order", "O-1"); });
    EXPECT_EQ(reopened.Generation(), before + 1);
}

// A read runs while a command is being written and sees the store as last committed; it cannot change it.
TEST(InstallStore, ReadsRunBesideAWriteAndSeeOnlyWhatIsCommitted) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "s.sqlite");
    store.Write([](InstallStore::Session& s) { s.Put("order", "O-1", "{\"v\":1}"); });
    std::promise<void> written, release;
    auto writer = std::async(std::launch::async, [&] {
        store.Write([&](InstallStore::Session& s) {
            s.Put("order", "O-1", "{\"v\":2}");
            written.set_value();
            release.get_future().wait();
        });
    });
    written.get_future().wait();
    // The write is still open: a read neither waits for it nor sees it.
    EXPECT_EQ(store.Read([](InstallStore::Session& s) { return *s.Get("order", "O-1"); }), "{\"v\":1}");
    release.set_value();
    writer.get();
    EXPECT_EQ(store.Read([](InstallStore::Session& s) { return *s.Get("order", "O-1"); }), "{\"v\":2}");
    EXPECT_THROW(store.Read([](InstallStore::Session& s) { s.Put("order", "O-2", "{}"); }), std::logic_error);
    EXPECT_THROW(store.Read([](InstallStore::Session& s) { s.Next("order"); }), std::logic_error);
    EXPECT_FALSE(store.Read([](InstallStore::Session& s) { return s.Get("order", "O-2").has_value(); }));
}

// Each command that changed records is one generation, remembered with the keys it changed; a command
// that changed nothing, or failed, is none. A reopened store goes on from the generation it had.
TEST(InstallStore, GenerationsCountCommittedChangesAndRememberTheirKeys) {
    vt::testing::TempDirectory temp;
    uint64_t first = 0;
    {
        InstallStore store(temp.Path() / "s.sqlite");
        first = store.Generation();
        store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-1", "{}");
            s.Put("container", "C-1", "{}");
        });
        store.Write([](InstallStore::Session& s) { s.Next("order"); });
        store.Write([](InstallStore::Session& s) { EXPECT_FALSE(s.Remove("order", "missing")); });
        EXPECT_THROW(store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-9", "{}");
            throw std::runtime_error("half way");
        }),
                     std::runtime_error);
        store.Write([](InstallStore::Session& s) {
            EXPECT_FALSE(s.Changed("order"));
            s.Remove("order", "O-1");
            EXPECT_TRUE(s.Changed("order"));
            EXPECT_FALSE(s.Changed("container"));
        });
        EXPECT_EQ(store.Generation(), first + 2);
        EXPECT_EQ(store.Read([](InstallStore::Session& s) { return s.Generation(); }), first + 2);
        using Changes = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(store.ChangesBetween(first, first + 1), (Changes{{"order", "O-1"}, {"container", "C-1"}}));
        EXPECT_EQ(store.ChangesBetween(first + 1, first + 2), (Changes{{"order", "O-1"}}));
        EXPECT_EQ(store.ChangesBetween(first + 2, first + 2), Changes{});
    }
    InstallStore reopened(temp.Path() / "s.sqlite");
    EXPECT_EQ(reopened.Generation(), first + 2);
    // What happened before this start is not remembered: whoever asks reads afresh.
    EXPECT_FALSE(reopened.ChangesBetween(first, first + 2).has_value());
    EXPECT_EQ(reopened.CheckIntegrity(), "ok");
}

TEST(TokenKeys, AKeyOthersCanReadIsRefusedAndAKeptKeyStaysTheSame) {
    vt::testing::TempDirectory temp;
    const auto token = TokenKeys(temp.Path()).Sign(R"({"exp":9999999999})");
    EXPECT_TRUE(TokenKeys(temp.Path()).Verify(token, 0).has_value());
    std::filesystem::permissions(temp.Path() / TokenKeys::FileName, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_THROW(TokenKeys{temp.Path()}, std::runtime_error);
}

TEST(TokenKeys, TheIdTokenKeyIsKeptOwnerOnlyAndPublishedUnderOneName) {
    vt::testing::TempDirectory temp;
    const auto first = TokenKeys(temp.Path()).IdTokens().KeySet();
    const auto file = temp.Path() / TokenKeys::IdTokenFileName;
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A restart signs with the same key, so the program's copy of the key set still holds.
    EXPECT_EQ(TokenKeys(temp.Path()).IdTokens().KeySet(), first);
    EXPECT_NE(first.find("\"kty\":\"RSA\""), std::string::npos);
    EXPECT_EQ(first.find("\"d\""), std::string::npos) << "the private half is published";
    std::filesystem::permissions(file, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    EXPECT_THROW(TokenKeys{temp.Path()}, std::runtime_error);
}

} // namespace

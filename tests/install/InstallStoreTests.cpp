#include "TempDirectory.h"

#include "Carrowen/Install/InstallStore.h"
#include "Carrowen/Install/TokenKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using Carrowen::Install::InstallStore;
using Carrowen::Install::TokenKeys;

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

TEST(TokenKeys, AKeyOthersCanReadIsRefusedAndAKeptKeyStaysTheSame) {
    vt::testing::TempDirectory temp;
    const auto token = TokenKeys(temp.Path()).Sign(R"({"exp":9999999999})");
    EXPECT_TRUE(TokenKeys(temp.Path()).Verify(token, 0).has_value());
    std::filesystem::permissions(temp.Path() / TokenKeys::FileName, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_THROW(TokenKeys{temp.Path()}, std::runtime_error);
}

} // namespace

/*
 * Exercises the install's record store, whose Write and Read each run a callback on a Session, and
 * the token keys kept as files in a folder. The store tests put records under a kind and a key,
 * throw from a callback to make a command fail, and then look at what is left through Read, the
 * generation counter or a second store opened on the same file. The key tests build a new
 * TokenKeys on the same folder for each step, as a restart would, and loosen file permissions in
 * between. Each test has its own temporary directory, so the tests share no state.
 */
#include "StoreDamage.h"
#include "TempDirectory.h"

#include "Install/InstallStore.h"
#include "Install/TokenKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::TokenKeys;

TEST(InstallStore, ACommandThatFailsLeavesNothingBehindAndKeysAreValuesNotSql) {
    vt::testing::TempDirectory temp;
    {
        // The inner scope closes this store before the file is opened again, so the checks after
        // it read what reached the file and not what this object remembered.
        InstallStore store(temp.Path() / "s.sqlite");
        store.Write([](InstallStore::Session& s) { s.Put("order", "O-1", R"({"ref":"O-1"})"); });
        // The callback changes an existing record and adds a new one before it throws, so both an
        // update and an insert have to be undone, and the exception must reach the caller of
        // Write.
        EXPECT_THROW(store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-1", R"({"ref":"changed"})");
            s.Put("order", "O-2", "{}");
            throw std::runtime_error("half way");
        }),
                     std::runtime_error);
        // Spliced into the statement's text, this key would close the string and drop a table.
        // Bound as a value it is a key like any other, and Get finds it again unchanged.
        const std::string hostile = "x'); DROP TABLE records; --";
        store.Write([&](InstallStore::Session& s) { s.Put("order", hostile, "{}"); });
        EXPECT_TRUE(store.Read([&](InstallStore::Session& s) { return s.Get("order", hostile).has_value(); }));
    }
    InstallStore reopened(temp.Path() / "s.sqlite");
    reopened.Read([](InstallStore::Session& s) {
        EXPECT_EQ(s.Get("order", "O-1"), std::optional<std::string>(R"({"ref":"O-1"})"));
        EXPECT_FALSE(s.Get("order", "O-2").has_value());
        // The two are O-1 and the key that looks like SQL; O-2 went with the failed command.
        EXPECT_EQ(s.Count("order"), 2);
    });
    const auto before = reopened.Generation();
    // Listing is a read, so the generation must stay where it was; the Remove that follows moves
    // it by exactly one.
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
    // Two signals fix the order of the threads: written says that the change is made but not
    // committed, release lets the callback end.
    std::promise<void> written, release;
    auto writer = std::async(std::launch::async, [&] {
        store.Write([&](InstallStore::Session& s) {
            s.Put("order", "O-1", "{\"v\":2}");
            written.set_value();
            release.get_future().wait();
        });
    });
    // From here until release is set the command stays open. A read that waited for it would hang
    // the test, because release is set only after that read has returned.
    written.get_future().wait();
    // The write is still open: a read neither waits for it nor sees it.
    EXPECT_EQ(store.Read([](InstallStore::Session& s) { return *s.Get("order", "O-1"); }), "{\"v\":1}");
    release.set_value();
    // Waits until Write has returned, so the commit is done before the next read, and rethrows
    // here whatever the writer's thread threw.
    writer.get();
    EXPECT_EQ(store.Read([](InstallStore::Session& s) { return *s.Get("order", "O-1"); }), "{\"v\":2}");
    EXPECT_THROW(store.Read([](InstallStore::Session& s) { s.Put("order", "O-2", "{}"); }), std::logic_error);
    // Next is refused inside a read too, although a command that only calls Next makes no
    // generation, as the test below counts.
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
        // Taken as the base for all later counts, so the test does not depend on the number a new
        // store starts from.
        first = store.Generation();
        store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-1", "{}");
            s.Put("container", "C-1", "{}");
        });
        store.Write([](InstallStore::Session& s) { s.Next("order"); });
        // Removing a key that is not there returns false and is no error; the command commits
        // without having changed a record.
        store.Write([](InstallStore::Session& s) { EXPECT_FALSE(s.Remove("order", "missing")); });
        EXPECT_THROW(store.Write([](InstallStore::Session& s) {
            s.Put("order", "O-9", "{}");
            throw std::runtime_error("half way");
        }),
                     std::runtime_error);
        store.Write([](InstallStore::Session& s) {
            // Changed looks at this command alone and at one kind: orders were written by earlier
            // commands, yet it is false until the Remove below.
            EXPECT_FALSE(s.Changed("order"));
            s.Remove("order", "O-1");
            EXPECT_TRUE(s.Changed("order"));
            EXPECT_FALSE(s.Changed("container"));
        });
        // Five commands ran and two count: the one that put O-1 and C-1 is first + 1, the one that
        // removed O-1 is first + 2. Next, the Remove without a match and the failed command add
        // nothing.
        EXPECT_EQ(store.Generation(), first + 2);
        EXPECT_EQ(store.Read([](InstallStore::Session& s) { return s.Generation(); }), first + 2);
        using Changes = std::vector<std::pair<std::string, std::string>>;
        // The range leaves out its start and includes its end, and the keys come in the order in
        // which they were changed.
        EXPECT_EQ(store.ChangesBetween(first, first + 1), (Changes{{"order", "O-1"}, {"container", "C-1"}}));
        EXPECT_EQ(store.ChangesBetween(first + 1, first + 2), (Changes{{"order", "O-1"}}));
        // Equal ends give an empty list, which means that nothing changed; that differs from the
        // missing value the reopened store gives below for a range it cannot know.
        EXPECT_EQ(store.ChangesBetween(first + 2, first + 2), Changes{});
    }
    InstallStore reopened(temp.Path() / "s.sqlite");
    EXPECT_EQ(reopened.Generation(), first + 2);
    // What happened before this start is not remembered: whoever asks reads afresh.
    EXPECT_FALSE(reopened.ChangesBetween(first, first + 2).has_value());
    EXPECT_EQ(reopened.CheckIntegrity(), "ok");
}

// Commands that arrive together are written together, each on its own: what each acknowledged is kept,
// what each refused is not, whatever the others did; one that reads only committed records runs alone.
TEST(InstallStore, CommandsWrittenTogetherAreEachKeptOrRefusedOnTheirOwn) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "s.sqlite");
    // 24 threads with 40 commands each make 960 writes, enough for many of them to arrive at the
    // same time.
    constexpr int Writers = 24, Each = 40;
    std::atomic<int> acknowledged{0}, refused{0}, alone{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < Each; ++i) {
                const auto key = std::to_string(w) + ":" + std::to_string(i);
                try {
                    store.Write([&](InstallStore::Session& s) {
                        // Commands 3, 13, 23 and 33 of each thread may look only at committed
                        // records. If a command before them has already changed orders, they ask
                        // to run alone, and after that the check below must find no such change.
                        if (i % 10 == 3 && s.ChangedBefore("order")) s.RunAlone();
                        if (i % 10 == 3) {
                            EXPECT_FALSE(s.ChangedBefore("order"));
                        }
                        // The record is put before the refusal is thrown, so each refused command
                        // has something of its own to be undone.
                        s.Put("order", key, "{}");
                        if (i % 7 == 5) throw std::runtime_error("refused " + key);
                    });
                    // Counted after Write has returned, outside the callback, so that only
                    // acknowledged commands are counted.
                    ++acknowledged;
                    if (i % 10 == 3) ++alone;
                } catch (const std::runtime_error& error) {
                    // The text holds the command's own key, so a refusal handed to the wrong
                    // caller among commands written together would show here.
                    EXPECT_EQ(error.what(), "refused " + key);
                    ++refused;
                }
            }
        });
    for (auto& writer : writers)
        writer.join();
    // i % 7 == 5 holds for 5, 12, 19, 26 and 33, so 5 of 40 are refused: 120 refused and 840
    // acknowledged in all.
    EXPECT_EQ(acknowledged + refused, Writers * Each);
    store.Read([&](InstallStore::Session& s) {
        EXPECT_EQ(s.Count("order"), acknowledged.load());
        for (int w = 0; w < Writers; ++w)
            for (int i = 0; i < Each; ++i)
                EXPECT_EQ(s.Get("order", std::to_string(w) + ":" + std::to_string(i)).has_value(), i % 7 != 5)
                    << w << ":" << i;
    });
    // Of 3, 13, 23 and 33 the last is also refused (33 % 7 is 5), which leaves 3 for each thread
    // and 72 in all.
    int aloneEach = 0;
    for (int i = 0; i < Each; ++i)
        aloneEach += i % 10 == 3 && i % 7 != 5;
    EXPECT_EQ(alone.load(), Writers * aloneEach);
    // An upper bound rather than an exact number: refused commands add no generation, and an
    // acknowledged one adds at most one.
    EXPECT_LE(store.Generation(), static_cast<uint64_t>(acknowledged.load()));
}

// Damage that appears in the file while the store is open: the first read that meets it is refused with
// the store's sentence, and from then on every command and read is, so nothing more is acknowledged.
TEST(InstallStore, DamageFoundWhileOpenRefusesEveryCallFromThenOn) {
    vt::testing::TempDirectory temp;
    const auto file = temp.Path() / "s.sqlite";
    InstallStore store(file);
    store.Write([](InstallStore::Session& s) {
        // About 4 MB of records, so that the orders spread over many pages beyond the second,
        // where the damage is done.
        for (int i = 0; i < 4000; ++i)
            s.Put("order", "O-" + std::to_string(10000 + i), std::string(1000, 'x'));
    });
    vt::testing::OverwritePagesPastTheSecond(file);
    // Nothing has been read since the file was overwritten, so the store cannot know yet; the
    // damage is found by a call that meets it, not by watching the file.
    EXPECT_FALSE(store.Damage());
    const auto generation = store.Generation();
    // List goes through all 4000 orders and so is bound to reach overwritten pages, which a
    // look-up of a single key might miss.
    EXPECT_THROW(store.Read([](InstallStore::Session& s) { s.List("order"); }), InstallStore::Damaged);
    const auto damage = store.Damage();
    ASSERT_TRUE(damage);
    // The words in brackets are SQLite's own message for a corrupt database; the store puts its
    // sentence around them.
    EXPECT_NE(damage->find("is damaged (database disk image is malformed)"), std::string::npos) << *damage;
    EXPECT_NE(damage->find("restore it from a copy"), std::string::npos) << *damage;
    // Two rounds show that the refusal lasts and is not used up by the first call that gets it; a
    // write is refused with the very sentence that Damage() gives.
    for (int round = 0; round < 2; ++round) {
        try {
            store.Write([](InstallStore::Session& s) { s.Put("order", "O-1", "{}"); });
            ADD_FAILURE() << "a write into the damaged file was acknowledged";
        } catch (const InstallStore::Damaged& refused) {
            EXPECT_EQ(refused.what(), *damage);
        }
        EXPECT_THROW(store.Read([](InstallStore::Session& s) { s.Get("order", "O-1"); }), InstallStore::Damaged);
    }
    EXPECT_EQ(store.Generation(), generation);
}

TEST(TokenKeys, AKeyOthersCanReadIsRefusedAndAKeptKeyStaysTheSame) {
    vt::testing::TempDirectory temp;
    // The TokenKeys made here is gone at the end of the statement. The one on the next line can
    // verify the token only if it finds the same key in the folder.
    const auto token = TokenKeys(temp.Path()).Sign(R"({"exp":9999999999})");
    EXPECT_TRUE(TokenKeys(temp.Path()).Verify(token, 0).has_value());
    // Adds one permission and keeps the owner's, so the file can still be read by this process and
    // the refusal comes from the group's access alone.
    std::filesystem::permissions(temp.Path() / TokenKeys::FileName, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_THROW(TokenKeys{temp.Path()}, std::runtime_error);
}

TEST(TokenKeys, TheIdTokenKeyIsKeptOwnerOnlyAndPublishedUnderOneName) {
    vt::testing::TempDirectory temp;
    const auto first = TokenKeys(temp.Path()).IdTokens().KeySet();
    const auto file = temp.Path() / TokenKeys::IdTokenFileName;
    // Masking with perms::all drops bits such as set-user-id and leaves the nine access bits and
    // the special ones out of file type concerns; the result must be exactly read and write for
    // the owner.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A restart signs with the same key, so the program's copy of the key set still holds.
    EXPECT_EQ(TokenKeys(temp.Path()).IdTokens().KeySet(), first);
    EXPECT_NE(first.find("\"kty\":\"RSA\""), std::string::npos);
    // In a JSON Web Key the member "d" is the RSA private exponent. The quotes are part of the
    // search, so a name or value that only contains the letter does not match.
    EXPECT_EQ(first.find("\"d\""), std::string::npos) << "the private half is published";
    // The ID token key lies in a file of its own, so its permissions are checked as well: the
    // constructor refuses the folder although the other key file is untouched.
    std::filesystem::permissions(file, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    EXPECT_THROW(TokenKeys{temp.Path()}, std::runtime_error);
}

} // namespace

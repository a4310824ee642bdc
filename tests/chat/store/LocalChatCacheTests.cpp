/*
 * Exercises LocalChatCache on real files in a temporary folder: how ids become file names, the
 * exact text written, what listings skip and how they sort, and how deletions leave tombstones.
 * Several tests open a second cache on the same folder, which stands for another window or process
 * and shows what is kept on disk and not in memory. Two tests write tombstones in parallel, from
 * threads and from forked processes, and count that none is lost. The session header tests change
 * files behind the cache's back and check that its kept headers and its index file follow.
 */
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;
namespace fs = std::filesystem;

// Times within one fixed month, so a larger day is always the newer record.
const vt::DateTime At(int day, int hour = 0) {
    return vt::DateTime(2026, 3, day, hour, 0, 0, vt::DateTimeKind::Utc);
}

// Both times are set to the same value, so the one argument decides where the session sorts.
ChatSessionData Session(std::string id, std::string title, vt::DateTime updated) {
    return ChatSessionData{.Id = std::move(id),
                           .Title = std::move(title),
                           .Model = "m",
                           .CreatedUtc = updated,
                           .UpdatedUtc = updated};
}

// Binary mode and raw iterators keep line ends and spaces exactly as they are on disk. A file that
// cannot be opened gives an empty string.
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's whole content and bypasses the cache, as an outside writer would. The stream
// is a temporary, so the text is written out before the next statement runs.
void Put(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class LocalChatCacheTest : public ::testing::Test {
protected:
    // Each member uses the one before it, so the order matters. Only the path of the cache folder
    // is formed here; the listing test counts on the folder not existing yet.
    vt::testing::TempDirectory temp;
    fs::path folder = temp / "cache";
    LocalChatCache cache{folder.string()};
};

TEST_F(LocalChatCacheTest, SafeFileNames) {
    EXPECT_EQ(LocalChatCache::SafeName("abc123"), "abc123");
    // A hyphen is enough to turn the id into a 32-character digest, while plain letters and digits
    // stay readable. The exact names are pinned because a different digest would no longer find
    // records already on disk.
    EXPECT_EQ(LocalChatCache::SafeName("sess-1"), "ABE633F3A47A2758174EABE9160DAF36");
    EXPECT_EQ(LocalChatCache::SafeName(""), "E3B0C44298FC1C149AFBF4C8996FB924");
    EXPECT_EQ(LocalChatCache::SafeName("../../etc/passwd").size(), 32u) << "ids never reach the path";
    cache.SaveAgentAsync(ChatAgentData::Create("sess-1", "A", At(1))).GetResult();
    EXPECT_TRUE(fs::exists(folder / "agents" / "ABE633F3A47A2758174EABE9160DAF36.json"));
}

TEST_F(LocalChatCacheTest, FileFormatIsIndentedCrLfAndWebSafe) {
    cache
        .SaveRunnerAsync(RunnerData{
            .Id = "r1", .DisplayName = "<Büro & 'co'>", .BaseUrl = "http://x", .UpdatedUtc = At(2, 9)})
        .GetResult();
    EXPECT_EQ(Text(folder / "runners" / "r1.json"),
              "{\r\n  \"id\": \"r1\",\r\n  \"displayName\": \"\\u003CB\\u00FCro \\u0026 "
              "\\u0027co\\u0027\\u003E\",\r\n"
              "  \"baseUrl\": \"http://x\",\r\n  \"updatedUtc\": \"2026-03-02T09:00:00Z\"\r\n}");
    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a1", .DeletedUtc = At(1)}).GetResult();
    // The key is written too, though it is only kind and id joined by a colon: agent and a1 give
    // agent:a1.
    EXPECT_EQ(Text(folder / "tombstones.json"),
              "[\r\n  {\r\n    \"kind\": \"agent\",\r\n    \"id\": \"a1\",\r\n    \"deletedUtc\": "
              "\"2026-03-01T00:00:00Z\",\r\n    \"key\": \"agent:a1\"\r\n  }\r\n]");
    // Nothing but the record is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "runners"), fs::directory_iterator()), 1);
}

TEST_F(LocalChatCacheTest, ListsSkipWhatIsNotARecord) {
    // A folder that does not exist yet lists as empty instead of failing.
    EXPECT_TRUE(cache.ListSessionsAsync().GetResult().empty());
    EXPECT_TRUE(cache.ListProjectsAsync().GetResult().empty());
    EXPECT_FALSE(fs::exists(folder)) << "listing creates no folder";
    EXPECT_FALSE(cache.LoadSettingsAsync().GetResult());

    cache.SaveSessionAsync(Session("old", "Old", At(1))).GetResult();
    cache.SaveSessionAsync(Session("new", "New", At(3))).GetResult();
    // Five files that look more or less like records: cut-off JSON, a wrong extension, a
    // subfolder, a temporary file, and one with capitalised member names. Only the last is listed.
    Put(folder / "sessions" / "broken.json", "{\"id\": \"b\",");
    Put(folder / "sessions" / "notes.txt", "{}");
    Put(folder / "sessions" / "deeper" / "x.json", R"({"id":"deep","title":"Deep"})");
    Put(folder / "sessions" / ".x.json.0123.tmp", R"({"id":"tmp","title":"Tmp"})");
    Put(folder / "sessions" / "Capital.json", R"({"Id":"cap","Title":"Capital"})");
    const auto headers = cache.ListSessionsAsync().GetResult();
    // Newest first: new (day 3), old (day 1), then Capital.json. That file parses, but neither Id
    // nor Title is recognised and it gives no time, so it shows up with an empty id at the end.
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].Id, "new");
    EXPECT_EQ(headers[1].Id, "old");
    EXPECT_EQ(headers[2].Id, "") << "a capitalised member is not the member";
    EXPECT_FALSE(cache.LoadSessionAsync("b").GetResult());
    EXPECT_EQ(cache.LoadSessionAsync("new").GetResult()->Title, "New");
}

TEST_F(LocalChatCacheTest, NamedListsSortWithoutRegardToCase) {
    // Saved as beta, Alpha, alpha. Without regard to case the last two are equal, so p2 stays
    // ahead of p3 and beta comes last.
    for (auto [id, name] : {std::pair{"p1", "beta"}, {"p2", "Alpha"}, {"p3", "alpha"}})
        cache.SaveProjectAsync(ChatProjectData::Create(id, name, At(1))).GetResult();
    const auto projects = cache.ListProjectsAsync().GetResult();
    std::vector<std::string> ids;
    for (const auto& p : projects)
        ids.push_back(p.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"p2", "p3", "p1"})) << "equal names keep the folder's order";
    cache.SaveRunAsync(AgentRunData::Start("r1", "a", "v", At(1), AgentRunTrigger::Manual)).GetResult();
    cache.SaveRunAsync(AgentRunData::Start("r2", "a", "v", At(5), AgentRunTrigger::Manual)).GetResult();
    // Runs sort by time, not name: r2 from day 5 comes before r1 from day 1.
    EXPECT_EQ(cache.ListRunsAsync().GetResult()[0].Id, "r2");
}

TEST_F(LocalChatCacheTest, SettingsLoadSanitisedButFileKeepsItsValues) {
    auto settings = ChatSettingsData::Create("m", "");
    // Above the allowed range: loading gives 1.6, while the file must still say 3. The limit is
    // applied on reading, so saving does not lose what was entered.
    settings.FontScale = 3;
    cache.SaveSettingsAsync(settings).GetResult();
    EXPECT_EQ(cache.LoadSettingsAsync().GetResult()->FontScale, 1.6f);
    const auto file = Text(folder / "settings.json");
    EXPECT_NE(file.find("\"fontScale\": 3,"), std::string::npos);
    // Widened to double first, the value would come out as 1.5499999523162842.
    EXPECT_NE(file.find("\"lineHeight\": 1.55,"), std::string::npos) << "a float in its own shortest form";
    EXPECT_NE(file.find("\"composerPlaceholder\": \"Ask anything\\u2026\","), std::string::npos);
    EXPECT_NE(file.find("\"readingWidth\": 720,"), std::string::npos);
    // Settings that do not parse count as none; loading must not throw.
    Put(folder / "settings.json", "{ not json");
    EXPECT_FALSE(cache.LoadSettingsAsync().GetResult());
}

TEST_F(LocalChatCacheTest, FailedWriteLeavesTheTargetAndNoTemporaryFile) {
    // A folder where the record's file should be: the move over it fails (whatever rights the test has).
    fs::create_directories(folder / "agents" / "a1.json" / "inside");
    // The record is written to a temporary file beside the target and then moved over it, so a
    // failed move has to reach the caller and clean up after itself.
    EXPECT_ANY_THROW(cache.SaveAgentAsync(ChatAgentData::Create("a1", "B", At(2))).GetResult());
    EXPECT_TRUE(fs::exists(folder / "agents" / "a1.json" / "inside"));
    // The one entry left is the a1.json folder itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "agents"), fs::directory_iterator()), 1)
        << "no temporary file";
    // A folder is not taken for a record, even when its name ends in .json.
    EXPECT_TRUE(cache.ListAgentsAsync().GetResult().empty());
}

TEST_F(LocalChatCacheTest, DeletesLeaveTombstonesAndKeepTheNewest) {
    // Deleting an id that was never saved still leaves a tombstone, stamped with the present time.
    cache.DeleteProjectAsync("never-saved").GetResult();
    auto tombstones = cache.ListTombstonesAsync().GetResult();
    ASSERT_EQ(tombstones.size(), 1u);
    EXPECT_EQ(tombstones[0].Key(), "project:never-saved");

    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a1", .DeletedUtc = At(5)}).GetResult();
    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a2", .DeletedUtc = At(5)}).GetResult();
    // The order is now never-saved, a1, a2. With a2 last, a needless rewrite of a1 would move it
    // and show up in the text comparison.
    const auto file = Text(folder / "tombstones.json");
    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a1", .DeletedUtc = At(5)}).GetResult();
    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a1", .DeletedUtc = At(4)}).GetResult();
    EXPECT_EQ(Text(folder / "tombstones.json"), file) << "as new or older changes nothing";
    // Day 6 beats day 5, so a1 is taken out and added again: never-saved, a2, a1.
    cache.SaveTombstoneAsync({.Kind = "agent", .Id = "a1", .DeletedUtc = At(6)}).GetResult();
    tombstones = cache.ListTombstonesAsync().GetResult();
    ASSERT_EQ(tombstones.size(), 3u);
    EXPECT_EQ(tombstones[2].Key(), "agent:a1") << "a newer one moves to the end";

    // The file's text is kept to show that a purge with nothing to remove leaves it alone. The
    // oldest tombstone is from day 5 and the cut-off is day 1.
    const auto purgedFile = Text(folder / "tombstones.json");
    cache.PurgeTombstonesAsync(At(1)).GetResult();
    EXPECT_EQ(Text(folder / "tombstones.json"), purgedFile) << "nothing older: the file is not touched";
    // Only what is strictly older than the cut-off goes: a2 from day 5 is dropped, a1 from day 6
    // stays.
    cache.PurgeTombstonesAsync(At(6)).GetResult();
    tombstones = cache.ListTombstonesAsync().GetResult();
    ASSERT_EQ(tombstones.size(), 2u) << "the cut-off itself is kept, and the deletion made today";
    EXPECT_EQ(tombstones[0].Key(), "project:never-saved");
    EXPECT_EQ(tombstones[1].DeletedUtc, At(6));
}

// Saving a tombstone reads the list, adds to it and writes it back. Two caches doing so at once
// would overwrite each other's entry unless the whole sequence is locked across cache objects.
TEST_F(LocalChatCacheTest, TombstoneSavesAtOnceLoseNone) {
    // 8 threads with 20 deletions each make 160 tombstones. The ids differ by thread and count, so
    // none replaces another.
    constexpr int Threads = 8;
    constexpr int Each = 20;
    std::vector<std::thread> threads;
    // The thread number is captured by value, since the loop changes it while earlier threads are
    // running.
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            // A cache of its own on the same folder, as a second window would hold.
            LocalChatCache other(folder.string());
            for (int i = 0; i < Each; ++i)
                other.DeleteSessionAsync("t" + std::to_string(t) + "s" + std::to_string(i)).GetResult();
        });
    // All writers have to be done before the tombstones are counted.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(cache.ListTombstonesAsync().GetResult().size(), size_t(Threads * Each));
}

// A lock held in one process's memory would satisfy the thread test but not this one; the writers
// here share nothing but the folder.
TEST_F(LocalChatCacheTest, TombstoneSavesFromSeveralProcessesLoseNone) {
    // 4 processes with 15 saves each make 60 tombstones, all with different ids.
    constexpr int Processes = 4;
    constexpr int Each = 15;
    fs::create_directories(folder);
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit. Returning would run the fixture's teardown in the child
        // too and remove the temporary folder while the others still write to it.
        if (pid == 0) {
            LocalChatCache mine(folder.string());
            for (int i = 0; i < Each; ++i)
                mine.SaveTombstoneAsync({.Kind = "workflow",
                                         .Id = std::to_string(p) + "-" + std::to_string(i),
                                         .DeletedUtc = At(1)})
                    .GetResult();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const auto pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit status means something only after a normal exit, so that is tested first. A
        // child ended by a signal or an uncaught exception fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(cache.ListTombstonesAsync().GetResult().size(), size_t(Processes * Each));
}

// The listing keeps headers in memory and reuses one while the file's modification time and size
// are unchanged. Each step below changes the files in a different way and lists again with the
// same cache object.
TEST_F(LocalChatCacheTest, SessionHeadersFollowEveryChangeOfTheFiles) {
    cache.SaveSessionAsync(Session("s1", "First", At(1))).GetResult();
    cache.SaveSessionAsync(Session("s2", "Second", At(2))).GetResult();
    ASSERT_EQ(cache.ListSessionsAsync().GetResult().size(), 2u);

    // The cache's own save replaces what it kept.
    cache.SaveSessionAsync(Session("s1", "First, renamed", At(3))).GetResult();
    auto headers = cache.ListSessionsAsync().GetResult();
    // Day 3 now puts s1 ahead of s2, which is still on day 2.
    EXPECT_EQ(headers[0].Title, "First, renamed");

    // Another writer (a second process, a hand edit) shows a new modification time or size.
    LocalChatCache other(folder.string());
    // Written through another cache object, so the first one can learn of it only from the file.
    other.SaveSessionAsync(Session("s2", "Second, elsewhere", At(4))).GetResult();
    headers = cache.ListSessionsAsync().GetResult();
    EXPECT_EQ(headers[0].Id, "s2");
    EXPECT_EQ(headers[0].Title, "Second, elsewhere");

    // An edit in place of the same size moves the modification time, once the file system's coarse
    // clock has ticked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto path = folder / "sessions" / "s1.json";
    auto text = Text(path);
    // Both texts are 14 characters long, so the size stays the same and only the modification time
    // gives the edit away.
    text.replace(text.find("First, renamed"), 14, "Firzt, renamed");
    Put(path, text);
    headers = cache.ListSessionsAsync().GetResult();
    // s2 is still first with day 4, so the edited s1 stands second.
    EXPECT_EQ(headers[1].Title, "Firzt, renamed");

    other.DeleteSessionAsync("s2").GetResult();
    headers = cache.ListSessionsAsync().GetResult();
    // A header kept in memory must go once its file is gone.
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].Id, "s1");
}

TEST_F(LocalChatCacheTest, AFreshCacheTakesTheHeadersOfUnchangedFilesFromTheIndex) {
    cache.SaveSessionAsync(Session("s1", "First", At(1))).GetResult();
    cache.SaveSessionAsync(Session("s2", "Second", At(2))).GetResult();
    // This listing is what writes the index file that the rest of the test works on.
    ASSERT_EQ(cache.ListSessionsAsync().GetResult().size(), 2u);
    const auto index = folder / "session-index.json";
    ASSERT_TRUE(fs::exists(index));

    // What the index says of a file whose stamp it holds is what a fresh cache lists, unparsed.
    auto text = Text(index);
    ASSERT_NE(text.find("\"Second\""), std::string::npos);
    // Eight characters with the quotes. Only the index is changed; the session file and its stamp
    // stay as they were, so a fresh cache can have Sekond from nowhere but the index.
    text.replace(text.find("\"Second\""), 8, "\"Sekond\"");
    Put(index, text);
    auto headers = LocalChatCache(folder.string()).ListSessionsAsync().GetResult();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].Title, "Sekond");
    EXPECT_EQ(headers[1].Title, "First");

    // A file written since is read again, and one that went away is not listed from the index.
    LocalChatCache(folder.string()).SaveSessionAsync(Session("s1", "First, renamed", At(3))).GetResult();
    // Removed without a delete call, so the index still names s2 until the next listing.
    fs::remove(folder / "sessions" / "s2.json");
    headers = LocalChatCache(folder.string()).ListSessionsAsync().GetResult();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].Title, "First, renamed");
    // The rewritten index no longer holds s2, whose entry carried the altered title.
    EXPECT_EQ(Text(index).find("Sekond"), std::string::npos) << "the listing wrote what it found";

    // An index that cannot be read counts as none: every file is read and the index written afresh.
    Put(index, "{\"sessions\": [");
    headers = LocalChatCache(folder.string()).ListSessionsAsync().GetResult();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].Title, "First, renamed");
    EXPECT_NE(Text(index).find("First, renamed"), std::string::npos);
    EXPECT_TRUE(LocalChatCache(folder.string()).ListProjectsAsync().GetResult().empty());
}

TEST_F(LocalChatCacheTest, RememberedSyncTime) {
    EXPECT_FALSE(cache.LastSyncUtc());
    cache.MarkSynced(At(7, 3));
    // A second cache object has nothing in memory, so the time must have been stored in the
    // folder.
    EXPECT_EQ(LocalChatCache(folder.string()).LastSyncUtc(), At(7, 3));
}

} // namespace

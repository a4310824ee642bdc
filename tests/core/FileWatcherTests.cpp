/*
 * Runs vt::FileSystemWatcher on temporary folders and checks which events come out, in which order
 * and under which names. A Recorder turns each event into a line of text as it is raised, and the
 * test thread waits for the line it needs. Most tests finish with a marker file: events arrive in
 * order, so once its Created line is there, whatever happened earlier has been recorded too. The
 * debounce tests use a fake clock, so the quiet period ends only when the test moves time.
 */
#include "vt/file_watcher.h"

#include "FakeTimeProvider.h"
#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What a watcher raised, as "Kind name" lines ("Renamed new<-old"), waited on with a generous limit.
class Recorder {
public:
    explicit Recorder(vt::FileSystemWatcher& watcher) {
        auto simple = [this](const char* kind) {
            // Returns a handler for one kind of event; kind is captured by value because the
            // handler lives on after this call.
            return [this, kind](const vt::FileSystemEventArgs& e) {
                // Name must be the tail of FullPath. It may contain folders, as in new/y.txt, so
                // this compares the last characters and not just the file name.
                EXPECT_EQ(e.FullPath.substr(e.FullPath.size() - e.Name.size()), e.Name);
                Add(std::string(kind) + " " + e.Name);
            };
        };
        watcher.Created.Add(simple("Created"));
        watcher.Deleted.Add(simple("Deleted"));
        watcher.Changed.Add(simple("Changed"));
        watcher.Renamed.Add([this](const vt::RenamedEventArgs& e) {
            EXPECT_EQ(e.OldFullPath.substr(e.OldFullPath.size() - e.OldName.size()), e.OldName);
            Add("Renamed " + e.Name + "<-" + e.OldName);
        });
        watcher.Error.Add(
            [this](const vt::ErrorEventArgs& e) { Add("Error " + vt::MessageOf(e.GetException())); });
    }

    // Waits until the line has been seen; the lines before it are then final.
    bool WaitFor(const std::string& line) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so a line recorded before the call is found at
        // once. False means that 30 seconds passed without it.
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
        });
    }
    std::vector<std::string> Lines() {
        std::scoped_lock lock(m_mutex);
        // Hands out a copy taken under the lock, so a test can go through it while further events
        // are being added.
        return m_lines;
    }
    // The lines except those of a name, in order.
    std::vector<std::string> LinesWithout(const std::string& name) {
        auto lines = Lines();
        // Matches anywhere in the line: "mark" drops the lines of mark1, mark2 and mark3 together,
        // and a rename is dropped if either of its names matches.
        std::erase_if(lines, [&](const std::string& line) { return line.find(name) != std::string::npos; });
        return lines;
    }

private:
    void Add(std::string line) {
        {
            std::scoped_lock lock(m_mutex);
            m_lines.push_back(std::move(line));
        }
        // Notified after the lock is released, so the woken thread can take the mutex straight
        // away.
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

void Write(const fs::path& path, const std::string& text) {
    vt::File::WriteAllText(path.string(), text);
}

TEST(FileWatcherTests, CreateChangeRenameAndDeleteAreRaisedInOrder) {
    vt::testing::TempDirectory temp;
    vt::FileSystemWatcher watcher(temp.Path().string());
    Recorder recorder(watcher);
    // Switched on only once the recorder is attached, so that no early event passes unrecorded.
    watcher.SetEnableRaisingEvents(true);

    Write(temp / "a.txt", "one");
    vt::File::AppendAllText((temp / "a.txt").string(), "two");
    vt::File::Move((temp / "a.txt").string(), (temp / "b.txt").string());
    vt::File::Delete((temp / "b.txt").string());
    // The marker: its line comes after those of the four operations above.
    Write(temp / "end", "");
    ASSERT_TRUE(recorder.WaitFor("Created end"));

    auto lines = recorder.LinesWithout("end");
    // Writing may raise Changed more than once; the order of kinds is what matters.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Created a.txt", "Changed a.txt", "Renamed b.txt<-a.txt",
                                               "Deleted b.txt"}));
}

TEST(FileWatcherTests, FilterSelectsByFileNameAndRenamesMatchEitherSide) {
    vt::testing::TempDirectory temp;
    vt::FileSystemWatcher watcher(temp.Path().string(), "*.json");
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);

    Write(temp / "skip.txt", "x");
    Write(temp / "form.json", "{}");
    // The new name matches the filter, the old one does not; the next move is the other way round.
    // Both must be raised as Renamed, while the creation of skip.txt itself stays out.
    vt::File::Move((temp / "skip.txt").string(), (temp / "now.json").string());
    vt::File::Move((temp / "form.json").string(), (temp / "form.bak").string());
    Write(temp / "end.json", "");
    ASSERT_TRUE(recorder.WaitFor("Created end.json"));
    auto lines = recorder.LinesWithout("end.json");
    // Whether writing the content raises a separate Changed is not the point here, so that line is
    // dropped if present.
    std::erase(lines, "Changed form.json");
    EXPECT_EQ(lines, (std::vector<std::string>{"Created form.json", "Renamed now.json<-skip.txt",
                                               "Renamed form.bak<-form.json"}));
}

TEST(FileWatcherTests, SubfoldersAreWatchedIncludingNewOnes) {
    vt::testing::TempDirectory temp;
    // Made before the watcher exists, so these folders are found when watching starts and are not
    // reported as created.
    fs::create_directories(temp / "old" / "deep");
    vt::FileSystemWatcher watcher(temp.Path().string());
    watcher.SetIncludeSubdirectories(true);
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);

    Write(temp / "old" / "deep" / "x.txt", "");
    fs::create_directory(temp / "new");
    // The file goes in only after the folder has been reported, which keeps the test from racing
    // the watcher for the new folder.
    ASSERT_TRUE(recorder.WaitFor("Created new"));
    Write(temp / "new" / "y.txt", "");
    ASSERT_TRUE(recorder.WaitFor("Created new/y.txt"));
    fs::rename(temp / "new", temp / "renamed");
    ASSERT_TRUE(recorder.WaitFor("Renamed renamed<-new"));
    // After the rename, events from inside the folder must carry its new name: renamed/z.txt and
    // not new/z.txt.
    Write(temp / "renamed" / "z.txt", "");
    ASSERT_TRUE(recorder.WaitFor("Created renamed/z.txt"));
    // The file in the old, nested folder was written first, so its line has to lead.
    EXPECT_EQ(recorder.Lines().front(), "Created old/deep/x.txt");
}

TEST(FileWatcherTests, WithoutSubdirectoriesOnlyTheTopFolderCounts) {
    vt::testing::TempDirectory temp;
    fs::create_directories(temp / "sub");
    vt::FileSystemWatcher watcher(temp.Path().string());
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);
    Write(temp / "sub" / "hidden.txt", "");
    Write(temp / "end", "");
    ASSERT_TRUE(recorder.WaitFor("Created end"));
    // Comparing the whole list also shows that sub itself was not reported as changed when a file
    // appeared in it.
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"Created end"});
}

TEST(FileWatcherTests, ChangedIsHeldUntilTheFileIsQuiet) {
    vt::testing::TempDirectory temp;
    // Exists before the watcher does, so the appends below give Changed and no Created.
    Write(temp / "a.txt", "");
    vt::testing::FakeTimeProvider clock;
    vt::FileSystemWatcher watcher(temp.Path().string(), "*", clock);
    // Traced on the fake clock: appends at 0 ms, another at 150 ms, which moves the due time to
    // 350. At 300 ms only 150 quiet ms have passed and nothing may be out; at 350 ms the full 200
    // are reached.
    watcher.SetChangedDebounce(vt::TimeSpan::FromMilliseconds(200));
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);

    vt::File::AppendAllText((temp / "a.txt").string(), "1");
    vt::File::AppendAllText((temp / "a.txt").string(), "2");
    // Waiting for this marker makes sure the appends were taken in at time 0. Were the clock moved
    // earlier, they could be counted from 150 ms instead.
    Write(temp / "mark1", "");
    ASSERT_TRUE(recorder.WaitFor("Created mark1"));
    clock.Advance(vt::TimeSpan::FromMilliseconds(150));
    vt::File::AppendAllText((temp / "a.txt").string(), "3"); // restarts the quiet period
    Write(temp / "mark2", "");
    ASSERT_TRUE(recorder.WaitFor("Created mark2"));
    clock.Advance(vt::TimeSpan::FromMilliseconds(150));
    Write(temp / "mark3", ""); // the watcher has looked at the clock after the advance
    ASSERT_TRUE(recorder.WaitFor("Created mark3"));
    EXPECT_EQ(recorder.LinesWithout("mark"), std::vector<std::string>{});

    // Exactly 200 ms after the last append, so reaching the limit is enough. The three appends
    // come out as one Changed.
    clock.Advance(vt::TimeSpan::FromMilliseconds(50));
    ASSERT_TRUE(recorder.WaitFor("Changed a.txt"));
    vt::File::Delete((temp / "a.txt").string());
    ASSERT_TRUE(recorder.WaitFor("Deleted a.txt"));
    EXPECT_EQ(recorder.LinesWithout("mark"), (std::vector<std::string>{"Changed a.txt", "Deleted a.txt"}));
}

TEST(FileWatcherTests, AHeldChangeGoesOutBeforeTheFilesDeletion) {
    vt::testing::TempDirectory temp;
    Write(temp / "a.txt", "");
    vt::testing::FakeTimeProvider clock;
    vt::FileSystemWatcher watcher(temp.Path().string(), "*", clock);
    // The clock is never advanced here, so the held Changed can be released by nothing but the
    // deletion.
    watcher.SetChangedDebounce(vt::TimeSpan::FromSeconds(5));
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);
    vt::File::AppendAllText((temp / "a.txt").string(), "1");
    vt::File::Delete((temp / "a.txt").string());
    ASSERT_TRUE(recorder.WaitFor("Deleted a.txt"));
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{"Changed a.txt", "Deleted a.txt"}));
}

TEST(FileWatcherTests, AMissingFolderIsRefused) {
    try {
        vt::FileSystemWatcher watcher("/no/such/folder");
        // Reached only if the constructor accepts the path; the refusal must come from there and
        // not wait until watching is switched on.
        FAIL() << "a missing folder must be refused";
    } catch (const vt::ArgumentException& error) {
        EXPECT_EQ(error.ParamName(), "path");
        EXPECT_EQ(error.Message(), "The directory name '/no/such/folder' does not exist. (Parameter 'path')");
    }
    // A watcher without a path can be constructed. Switching it on is what fails, and the flag
    // must then still read false.
    vt::FileSystemWatcher unset;
    EXPECT_THROW(unset.SetEnableRaisingEvents(true), vt::ArgumentException);
    EXPECT_FALSE(unset.EnableRaisingEvents());
}

TEST(FileWatcherTests, HandlerFailuresGoToErrorAndDisposeWorksFromAHandler) {
    vt::testing::TempDirectory temp;
    vt::FileSystemWatcher watcher(temp.Path().string());
    // Ahead of the recorder, so "Created stop" is recorded after the disposal.
    watcher.Created.Add([&](const vt::FileSystemEventArgs& e) {
        // The failure of a handler must not end the watcher: it becomes an Error event, and the
        // later creation of "stop" still has to be noticed.
        if (e.Name == "boom") throw vt::InvalidOperationException("handler broke");
        // Called in the middle of raising an event, so Dispose cannot wait for that raise to
        // finish. The recorder, next in line for the same event, still gets its turn.
        if (e.Name == "stop") watcher.Dispose();
    });
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);
    Write(temp / "boom", "");
    ASSERT_TRUE(recorder.WaitFor("Error handler broke"));
    Write(temp / "stop", "");
    ASSERT_TRUE(recorder.WaitFor("Created stop"));
    // Disposed from its own thread: later changes raise nothing, and using it is refused.
    EXPECT_FALSE(watcher.EnableRaisingEvents());
    EXPECT_THROW(watcher.SetEnableRaisingEvents(true), vt::ObjectDisposedException);
    // A second Dispose must be harmless.
    watcher.Dispose();
}

TEST(FileWatcherTests, StoppingAndStartingAgainWorks) {
    vt::testing::TempDirectory temp;
    vt::FileSystemWatcher watcher(temp.Path().string());
    Recorder recorder(watcher);
    watcher.SetEnableRaisingEvents(true);
    watcher.SetEnableRaisingEvents(false);
    // Written while raising is off. Starting again reports what happens from then on and does not
    // make up for files that appeared in between.
    Write(temp / "unseen", "");
    watcher.SetEnableRaisingEvents(true);
    Write(temp / "seen", "");
    ASSERT_TRUE(recorder.WaitFor("Created seen"));
    EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"Created seen"});
}

} // namespace

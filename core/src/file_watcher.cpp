// FileSystemWatcher over inotify: one thread per running watcher reads the events, pairs renames,
// follows new subfolders and holds back Changed events until a file has been quiet.

#include "vt/file_watcher.h"

#include "vt/clock.h"
#include "vt/io.h"
#include "vt/logging.h"
#include "vt/trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vt {

namespace {

// IN_ONLYDIR makes adding a watch fail when the path is no longer a folder, a case AddWatch
// tolerates. IN_EXCL_UNLINK ends events for files that were unlinked but are still open.
constexpr uint32_t WatchMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_EXCL_UNLINK | IN_ONLYDIR;
// How long an unpaired "moved from" waits for its "moved to" before it counts as a deletion.
constexpr int RenamePairingMs = 10;

std::string TrimTrailingSlashes(std::string path) {
    // The size check keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void ThrowMissingDirectory(const std::string& path) {
    throw ArgumentException("The directory name '" + path + "' does not exist.", "path");
}

std::string JoinRelative(const std::string& folder, std::string_view name) {
    // The watched root has the empty relative name, so its entries get no leading slash.
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

} // namespace

// The state of one run, from Start to Stop, with the settings copied in at its beginning. Once the
// thread runs, Folders, Move and Quieting are used on it alone and need no lock; Stop and the
// timer callback reach the loop through the stop flag and the event descriptor.
struct FileSystemWatcher::Runner : std::enable_shared_from_this<Runner> {
    FileSystemWatcher* Owner = nullptr;
    std::string Root;
    std::string Filter;
    bool IncludeSubdirectories = false;
    int64_t DebounceUnits = 0; // in the provider's timestamp units
    const TimeProvider* Clock = nullptr;

    int InotifyFd = -1;
    int WakeFd = -1;
    std::atomic<bool> StopRequested{false};
    std::thread Thread;
    std::unique_ptr<ITimer> Timer;

    std::map<int, std::string> Folders; // watch descriptor → folder relative to Root
    struct PendingMove {
        uint32_t Cookie;
        std::string Name;
        bool IsDirectory;
    };
    // At most one half of a rename waits here for its partner.
    std::optional<PendingMove> Move;
    // A name appears at most once, since QueueChanged updates an existing entry.
    std::vector<std::pair<std::string, int64_t>> Quieting; // file → when its Changed is due

    ~Runner() {
        if (InotifyFd >= 0) ::close(InotifyFd);
        if (WakeFd >= 0) ::close(WakeFd);
    }

    void Wake() const noexcept {
        const uint64_t one = 1;
        // The result can be ignored: the write would block only when the counter is full, and then
        // poll is already due to wake.
        [[maybe_unused]] auto written = ::write(WakeFd, &one, sizeof one);
    }

    std::string FullPath(const std::string& name) const { return name.empty() ? Root : Root + "/" + name; }

    bool Matches(std::string_view name) const {
        // "*.*" also lets through names without a dot.
        if (Filter.empty() || Filter == "*" || Filter == "*.*") return true;
        const size_t slash = name.rfind('/');
        // The filter sees only the last path segment, so "*.txt" matches "sub/a.txt".
        return MatchesWildcard(slash == std::string_view::npos ? name : name.substr(slash + 1), Filter);
    }

    // ---- Watches ----

    void AddWatch(const std::string& relative) {
        const int wd = ::inotify_add_watch(InotifyFd, FullPath(relative).c_str(), WatchMask);
        if (wd < 0) {
            // A folder that vanished meanwhile is simply not watched; anything else is a real failure.
            if (errno == ENOENT || errno == ENOTDIR) return;
            // Saved first, because building the message may change errno.
            const int error = errno;
            throw IOException("Could not watch the folder '" + FullPath(relative) + "'. " +
                              std::strerror(error));
        }
        // Adding the same folder again returns the same descriptor, so this replaces its entry
        // instead of doubling it.
        Folders[wd] = relative;
    }

    void AddWatchTree(const std::string& relative) {
        // The parent is watched before it is listed: a subfolder created during the scan is then
        // either listed or announced by an event.
        AddWatch(relative);
        if (!IncludeSubdirectories) return;
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            FullPath(relative), std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // is_directory looks through links, so linked folders are excluded separately and the
            // watch stays within the real tree.
            if (it->is_directory(error) && !it->is_symlink(error)) {
                const auto sub = std::filesystem::relative(it->path(), Root, error).string();
                if (!error) AddWatch(sub);
            }
        }
    }

    // An inotify watch stays with its folder through a rename, so only the stored paths change.
    // From "a" to "b", "a/x" becomes "b/x", while "ab" is untouched because the slash is part of
    // the comparison.
    void RenameFolders(const std::string& from, const std::string& to) {
        for (auto& [wd, folder] : Folders) {
            if (folder == from)
                folder = to;
            else if (folder.starts_with(from + "/"))
                folder = to + folder.substr(from.size());
        }
    }

    // A folder moved out of the tree would still send events under its old path, so its watches
    // and those below it are removed.
    void RemoveFolders(const std::string& relative) {
        for (auto it = Folders.begin(); it != Folders.end();) {
            if (it->second == relative || it->second.starts_with(relative + "/")) {
                ::inotify_rm_watch(InotifyFd, it->first);
                it = Folders.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- Raising ----

    template <class Args> void Raise(Event<Args>& event, const Args& args) {
        // After a Stop from within a handler, the events left in the same batch are dropped here.
        if (StopRequested) return;
        try {
            event.Raise(args);
        } catch (...) {
            // A handler that throws is reported through Error and does not end the thread.
            ReportError(std::current_exception());
        }
    }

    void ReportError(std::exception_ptr error) {
        if (StopRequested) return;
        try {
            Owner->Error.Raise(ErrorEventArgs{error});
        } catch (...) {
            // A failing Error handler is only traced; raising Error again could go on without end.
            Trace::TraceError("A file watcher's Error handler failed: " +
                              MessageOf(std::current_exception()));
        }
    }

    void RaiseSimple(Event<FileSystemEventArgs>& event, WatcherChangeTypes type, const std::string& name) {
        if (!Matches(name)) return;
        Raise(event, FileSystemEventArgs{type, FullPath(name), name});
    }

    void RaiseChanged(const std::string& name) {
        RaiseSimple(Owner->Changed, WatcherChangeTypes::Changed, name);
    }

    // A held-back Changed goes out before anything else that happens to the same file.
    void FlushQuieting(const std::string& name) {
        auto it = std::find_if(Quieting.begin(), Quieting.end(),
                               [&](const auto& item) { return item.first == name; });
        if (it == Quieting.end()) return;
        Quieting.erase(it);
        RaiseChanged(name);
        ArmTimer();
    }

    // Each write moves the due time back. With a debounce of 500 ms, writes at 0, 300 and 600 ms
    // give one Changed at about 1100 ms.
    void QueueChanged(const std::string& name) {
        if (!Matches(name)) return;
        const int64_t due = Clock->GetTimestamp() + DebounceUnits;
        auto it = std::find_if(Quieting.begin(), Quieting.end(),
                               [&](const auto& item) { return item.first == name; });
        if (it != Quieting.end())
            it->second = due;
        else
            Quieting.emplace_back(name, due);
        ArmTimer();
    }

    void RaiseDueChanges() {
        if (Quieting.empty()) return;
        const int64_t now = Clock->GetTimestamp();
        std::vector<std::string> due;
        // Due names are first taken off the list and raised afterwards, so no handler runs while
        // the list is being changed.
        std::erase_if(Quieting, [&](const auto& item) {
            if (item.second > now) return false;
            due.push_back(item.first);
            return true;
        });
        for (const auto& name : due)
            RaiseChanged(name);
        if (!due.empty()) ArmTimer();
    }

    // One single-shot timer serves all held-back files and is set for the earliest of them. It
    // only wakes the loop; the raising is done on the watcher's thread.
    void ArmTimer() {
        if (Quieting.empty()) {
            Timer->Change(TimeSpan::InfiniteTimeSpan(), TimeSpan::InfiniteTimeSpan());
            return;
        }
        int64_t earliest = Quieting.front().second;
        for (const auto& item : Quieting)
            earliest = std::min(earliest, item.second);
        // A time already past becomes 0, which fires at once instead of passing a negative delay.
        const int64_t remaining = std::max<int64_t>(0, earliest - Clock->GetTimestamp());
        const int64_t frequency = Clock->TimestampFrequency();
        // The product may exceed 64 bits before the division, hence the wider type.
        const auto ticks =
            static_cast<int64_t>(static_cast<__int128>(remaining) * TimeSpan::TicksPerSecond / frequency);
        Timer->Change(TimeSpan::FromTicks(ticks), TimeSpan::InfiniteTimeSpan());
    }

    // ---- Events ----

    void FlushMove() {
        if (!Move) return;
        auto move = std::move(*Move);
        // Cleared before anything is raised, so the same move cannot be reported twice.
        Move.reset();
        if (move.IsDirectory) RemoveFolders(move.Name);
        FlushQuieting(move.Name);
        RaiseSimple(Owner->Deleted, WatcherChangeTypes::Deleted, move.Name);
    }

    void Handle(const inotify_event& event) {
        // An overflow event belongs to no watch, so it must be handled before the folder lookup.
        // Watching goes on afterwards.
        if (event.mask & IN_Q_OVERFLOW) {
            ReportError(std::make_exception_ptr(
                InternalBufferOverflowException("Too many changes at once in directory:" + Root + ".")));
            return;
        }
        // The kernel has dropped this watch, because the folder is gone or the watch was removed.
        // Its descriptor must no longer lead to a path.
        if (event.mask & IN_IGNORED) {
            Folders.erase(event.wd);
            return;
        }
        auto folder = Folders.find(event.wd);
        // Events may still be queued for a folder already removed from the map. An event without a
        // name concerns the watched folder itself.
        if (folder == Folders.end() || event.len == 0) return;
        const std::string name = JoinRelative(folder->second, event.name);
        const bool isDirectory = (event.mask & IN_ISDIR) != 0;

        // Both halves of a rename carry the same cookie. Anything else arriving first, say a
        // create after a "moved from", means the file left the tree, so its Deleted goes out
        // before the new event.
        if (Move && !((event.mask & IN_MOVED_TO) && event.cookie == Move->Cookie)) FlushMove();

        if (event.mask & IN_CREATE) {
            // The watch is set before Created is raised, so that what a handler does inside the
            // new folder is seen.
            if (isDirectory && IncludeSubdirectories) AddWatchTree(name);
            RaiseSimple(Owner->Created, WatcherChangeTypes::Created, name);
        } else if (event.mask & IN_DELETE) {
            FlushQuieting(name);
            RaiseSimple(Owner->Deleted, WatcherChangeTypes::Deleted, name);
        } else if (event.mask & IN_MODIFY) {
            if (DebounceUnits == 0)
                RaiseChanged(name);
            else
                QueueChanged(name);
        } else if (event.mask & IN_MOVED_FROM) {
            Move = PendingMove{event.cookie, name, isDirectory};
        } else if (event.mask & IN_MOVED_TO) {
            // The check above has flushed a move that does not fit, so one still pending is this
            // event's partner.
            if (Move) {
                auto move = std::move(*Move);
                Move.reset();
                // The paths are updated whatever the filter says, since later events below the
                // folder depend on them.
                if (isDirectory) RenameFolders(move.Name, name);
                FlushQuieting(move.Name);
                // One matching name is enough: with "*.txt", renaming "a.tmp" to "a.txt" is
                // reported.
                if (Matches(name) || Matches(move.Name))
                    Raise(Owner->Renamed, RenamedEventArgs{WatcherChangeTypes::Renamed, FullPath(name), name,
                                                           FullPath(move.Name), move.Name});
            } else {
                // Without a first half the entry came from outside the tree, so it counts as
                // created.
                if (isDirectory && IncludeSubdirectories) AddWatchTree(name);
                RaiseSimple(Owner->Created, WatcherChangeTypes::Created, name);
            }
        }
    }

    void ReadEvents() {
        alignas(inotify_event) char buffer[64 * 1024];
        while (true) {
            const ssize_t length = ::read(InotifyFd, buffer, sizeof buffer);
            // The descriptor is non-blocking, so a read fails once the queue is empty, and that
            // ends the loop.
            if (length <= 0) return;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                Handle(*event);
                // Events vary in size: the name follows the header, and len includes its padding.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    void Run() {
        while (!StopRequested) {
            pollfd fds[2] = {{InotifyFd, POLLIN, 0}, {WakeFd, POLLIN, 0}};
            // Waits without limit unless half a rename is pending; then a timeout turns it into a
            // deletion.
            const int ready = ::poll(fds, 2, Move ? RenamePairingMs : -1);
            // An interrupted poll leaves the revents fields at zero, so the pass below reads
            // nothing.
            if (ready < 0 && errno != EINTR) {
                const int error = errno;
                ReportError(std::make_exception_ptr(IOException(std::strerror(error))));
                break;
            }
            if (StopRequested) break;
            if (fds[1].revents & POLLIN) {
                uint64_t counter;
                // Reading resets the counter. Left alone, it would make each later poll return at
                // once.
                [[maybe_unused]] auto read = ::read(WakeFd, &counter, sizeof counter);
            }
            try {
                if (ready == 0) FlushMove();
                if (fds[0].revents & POLLIN) ReadEvents();
                // Runs after the events are read, so a write that has just arrived postpones its
                // file before due times are checked.
                RaiseDueChanges();
            } catch (...) {
                ReportError(std::current_exception());
            }
        }
        // The callback knows the event descriptor only by number, so the timer is disposed of
        // while this thread still holds the runner, whose destructor closes it.
        Timer->Dispose();
    }
};

FileSystemWatcher::FileSystemWatcher() : m_timeProvider(&TimeProvider::System()) {}

FileSystemWatcher::FileSystemWatcher(std::string path, std::string filter)
    : FileSystemWatcher(std::move(path), std::move(filter), TimeProvider::System()) {}

// Only the provider's address is kept, so it must outlive the watcher.
FileSystemWatcher::FileSystemWatcher(std::string path, std::string filter, const TimeProvider& timeProvider)
    : m_path(std::move(path)), m_filter(std::move(filter)), m_timeProvider(&timeProvider) {
    if (!Directory::Exists(m_path)) ThrowMissingDirectory(m_path);
}

FileSystemWatcher::~FileSystemWatcher() {
    Stop();
}

void FileSystemWatcher::SetPath(std::string path) {
    // Checked before anything changes: a bad path leaves the old one and a current run in place.
    if (!Directory::Exists(path)) ThrowMissingDirectory(path);
    m_path = std::move(path);
    Restart();
}

void FileSystemWatcher::SetFilter(std::string filter) {
    m_filter = std::move(filter);
    Restart();
}

void FileSystemWatcher::SetIncludeSubdirectories(bool value) {
    if (m_includeSubdirectories == value) return;
    m_includeSubdirectories = value;
    Restart();
}

void FileSystemWatcher::SetChangedDebounce(TimeSpan value) {
    if (value < TimeSpan::Zero())
        throw ArgumentOutOfRangeException("value", "The debounce period must not be negative.");
    m_changedDebounce = value;
    Restart();
}

void FileSystemWatcher::SetEnableRaisingEvents(bool value) {
    if (m_disposed) throw ObjectDisposedException("FileSystemWatcher");
    if (value == EnableRaisingEvents()) return;
    if (value)
        Start();
    else
        Stop();
}

// A run works on copies of the settings, so a change takes effect only through a new one. A
// stopped watcher stays stopped.
void FileSystemWatcher::Restart() {
    if (!m_running) return;
    Stop();
    Start();
}

// The runner is published in m_running last. If a step before that throws, the watcher stays
// stopped and the runner's destructor closes its descriptors.
void FileSystemWatcher::Start() {
    if (!Directory::Exists(m_path)) ThrowMissingDirectory(m_path);
    auto runner = std::make_shared<Runner>();
    runner->Owner = this;
    runner->Root = TrimTrailingSlashes(Path::GetFullPath(m_path));
    runner->Filter = m_filter;
    runner->IncludeSubdirectories = m_includeSubdirectories;
    runner->Clock = m_timeProvider;
    // Converts ticks to the clock's units: half a second at a frequency of 1,000,000,000 gives
    // 500,000,000.
    runner->DebounceUnits =
        static_cast<int64_t>(static_cast<__int128>(m_changedDebounce.Ticks()) *
                             m_timeProvider->TimestampFrequency() / TimeSpan::TicksPerSecond);
    runner->InotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    runner->WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (runner->InotifyFd < 0 || runner->WakeFd < 0) {
        const int error = errno;
        throw IOException("Could not start watching '" + m_path + "'. " + std::strerror(error));
    }
    // Watches exist before Start returns, so nothing that happens afterwards is missed.
    runner->AddWatchTree({});
    // The callback takes the number and not the runner, which owns the timer; holding it there
    // would make a cycle.
    const int wakeFd = runner->WakeFd;
    runner->Timer = m_timeProvider->CreateTimer(
        [wakeFd] {
            const uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
        },
        TimeSpan::InfiniteTimeSpan(), TimeSpan::InfiniteTimeSpan());
    // The thread shares ownership, so the runner outlives a Stop called from one of its own
    // handlers.
    runner->Thread = std::thread([runner] { runner->Run(); });
    m_running = std::move(runner);
}

void FileSystemWatcher::Stop() {
    // Emptied first, so a second Stop finds nothing to do.
    auto runner = std::move(m_running);
    if (!runner) return;
    // The flag must be set before the wake-up, or the loop could wake, see no request and go back
    // to sleep.
    runner->StopRequested = true;
    runner->Wake();
    if (runner->Thread.get_id() == std::this_thread::get_id())
        runner->Thread.detach(); // stopped from a handler: the thread ends once the handler returns
    else
        runner->Thread.join();
}

void FileSystemWatcher::Dispose() {
    if (m_disposed) return;
    // Set before stopping, so that a handler still running cannot switch the watcher on again.
    m_disposed = true;
    Stop();
}

} // namespace vt

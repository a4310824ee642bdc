#pragma once

// Watching a folder for changes (inotify). Events are raised on the watcher's own thread. Changed
// events of one file can be gathered over a quiet period (ChangedDebounce), measured by a TimeProvider
// so tests move time by hand.

#include "vt/disposable.h"
#include "vt/event.h"
#include "vt/exception.h"
#include "vt/timespan.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace vt {

class TimeProvider;

VT_EXCEPTION(InternalBufferOverflowException, SystemException, "System.IO.InternalBufferOverflowException")

enum class WatcherChangeTypes : int32_t { Created = 1, Deleted = 2, Changed = 4, Renamed = 8, All = 15 };

struct FileSystemEventArgs {
    WatcherChangeTypes ChangeType = WatcherChangeTypes::Changed;
    std::string FullPath{};
    // The path relative to the watched folder ("sub/a.json").
    std::string Name{};
};

struct RenamedEventArgs {
    WatcherChangeTypes ChangeType = WatcherChangeTypes::Renamed;
    std::string FullPath{};
    std::string Name{};
    std::string OldFullPath{};
    std::string OldName{};
};

struct ErrorEventArgs {
    std::exception_ptr Exception{};
    std::exception_ptr GetException() const { return Exception; }
};

class FileSystemWatcher final : public IDisposable {
public:
    FileSystemWatcher();
    // A missing folder throws ArgumentException "The directory name '/x' does not exist." (path).
    explicit FileSystemWatcher(std::string path, std::string filter = "*");
    // Uses the provider's clock and timers for the Changed debounce (the system's by default). The
    // provider must outlive the watcher.
    FileSystemWatcher(std::string path, std::string filter, const TimeProvider& timeProvider);
    ~FileSystemWatcher() override;
    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    // Changing a setting while events are enabled restarts the watch.
    const std::string& Path() const { return m_path; }
    void SetPath(std::string path);
    // '*' and '?' wildcards over the file name; "" and "*.*" mean every file.
    const std::string& Filter() const { return m_filter; }
    void SetFilter(std::string filter);
    bool IncludeSubdirectories() const { return m_includeSubdirectories; }
    void SetIncludeSubdirectories(bool value);
    // Zero (the default) raises every Changed at once; otherwise a file's Changed is raised once it has
    // been quiet this long.
    TimeSpan ChangedDebounce() const { return m_changedDebounce; }
    void SetChangedDebounce(TimeSpan value);

    bool EnableRaisingEvents() const { return m_running != nullptr; }
    // Starting checks that the folder exists (ArgumentException otherwise).
    void SetEnableRaisingEvents(bool value);

    Event<FileSystemEventArgs> Changed;
    Event<FileSystemEventArgs> Created;
    Event<FileSystemEventArgs> Deleted;
    Event<RenamedEventArgs> Renamed;
    // Lost events (InternalBufferOverflowException) and exceptions thrown by handlers.
    Event<ErrorEventArgs> Error;

    // Stops the thread; safe to call from a handler.
    void Dispose() override;

    struct Runner;

private:
    void Start();
    void Stop();
    void Restart();

    std::string m_path;
    std::string m_filter = "*";
    bool m_includeSubdirectories = false;
    TimeSpan m_changedDebounce;
    const TimeProvider* m_timeProvider;
    std::shared_ptr<Runner> m_running;
    bool m_disposed = false;
};

} // namespace vt

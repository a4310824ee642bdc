#pragma once

// Follows the profile's forms folder and tells the home shell, on the frame thread, which form or
// asset files changed. Editors save a file in bursts of events, so each file waits until it has been
// quiet for 120 ms; files wait independently of each other.

#include "vt/disposable.h"
#include "vt/task.h"
#include "vt/text.h"
#include "vt/timespan.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vt {
class FileSystemWatcher;
class ITimer;
class TimeProvider;
} // namespace vt

namespace Vantrel {
class FrameDispatcher;
}

namespace Vantrel::Desktop {

class HomeFormsWatcher final : public vt::IDisposable {
public:
    static constexpr int32_t DebounceMilliseconds = 120;
    using TouchedFunction = std::function<void(const std::string& path)>;
    // A touched path with the form file's text, read off the frame thread (none for assets and for a
    // file that cannot be read).
    using TouchedTextFunction = std::function<void(const std::string& path, std::optional<std::string> text)>;

    // Empty or blank folder: ArgumentException "folder"; no callback: ArgumentNullException "onTouched".
    // The time provider times the quiet period and must outlive the watcher.
    HomeFormsWatcher(std::string folder, TouchedFunction onTouched, const vt::TimeProvider& timeProvider);
    HomeFormsWatcher(std::string folder, TouchedFunction onTouched);
    ~HomeFormsWatcher() override;

    // Starts watching on a pool thread. Null dispatcher: ArgumentNullException "dispatcher"; disposed:
    // ObjectDisposedException; started before: InvalidOperationException.
    vt::Task<> StartAsync(std::shared_ptr<FrameDispatcher> dispatcher);
    // The same checks, then creates the folder when missing and follows it.
    void Start(std::shared_ptr<FrameDispatcher> dispatcher);

    // A file-system event for a full path: forms and assets (re)start their quiet period, other files
    // are ignored, and nothing happens after disposal.
    void Touch(const std::string& path);
    // From now on a quiet form file is read on the timer's thread and handed over with its text, so
    // the frame thread never reads a whole file. Null: ArgumentNullException "onTouched".
    void DeliverText(TouchedTextFunction onTouched);
    // A rename touches the old name, then the new one.
    void OnRenamed(const std::string& oldPath, const std::string& newPath);

    const std::string& Folder() const { return m_folder; }
    bool IsStarted() const;
    void Dispose() override;
    bool IsDisposed() const;

private:
    TouchedTextFunction m_onTouchedText;
    void StartCore(std::shared_ptr<FrameDispatcher> dispatcher);
    void CheckStartable(const std::shared_ptr<FrameDispatcher>& dispatcher) const;
    void Elapsed(const std::string& path);

    std::string m_folder;
    TouchedFunction m_onTouched;
    const vt::TimeProvider* m_timeProvider;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<vt::ITimer>, vt::text::OrdinalIgnoreCaseHash,
                       vt::text::OrdinalIgnoreCaseEqual>
        m_timers;
    std::unique_ptr<vt::FileSystemWatcher> m_watcher;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    bool m_startRequested = false;
    bool m_disposed = false;
};

} // namespace Vantrel::Desktop

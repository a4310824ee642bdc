/*
 * Watches the forms folder and reports touched files through the frame dispatcher, once each has
 * been quiet for a while. File events reach Touch, which restarts a timer for that path; when it
 * runs out, Elapsed posts the callback. Events, timers and callers may come from different
 * threads, so m_mutex guards the shared state. An instance is started once, and Dispose ends it
 * for good.
 */
#include "Desktop/HomeFormsWatcher.h"

#include "Desktop/HomeForms.h"
#include "Desktop/LiveFormPage.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/clock.h"
#include "vt/exception.h"
#include "vt/file_watcher.h"
#include "vt/io.h"
#include "vt/task_combinators.h"

namespace Vantrel::Desktop {

HomeFormsWatcher::HomeFormsWatcher(std::string folder, TouchedFunction onTouched,
                                   const vt::TimeProvider& timeProvider)
    : m_folder(std::move(folder)), m_onTouched(std::move(onTouched)), m_timeProvider(&timeProvider) {
    if (vt::text::IsNullOrWhiteSpace(m_folder))
        throw vt::ArgumentException("The forms watcher needs the forms folder.", "folder");
    if (!m_onTouched) throw vt::ArgumentNullException("onTouched");
}

HomeFormsWatcher::HomeFormsWatcher(std::string folder, TouchedFunction onTouched)
    : HomeFormsWatcher(std::move(folder), std::move(onTouched), vt::TimeProvider::System()) {}

HomeFormsWatcher::~HomeFormsWatcher() {
    // Timers and the folder's thread call back into this object; both stop before it goes.
    Dispose();
}

void HomeFormsWatcher::CheckStartable(const std::shared_ptr<FrameDispatcher>& dispatcher) const {
    vt::ArgumentException::ThrowIfNull(dispatcher, "dispatcher");
    std::lock_guard lock(m_mutex);
    if (m_disposed) throw vt::ObjectDisposedException("HomeFormsWatcher");
    // The flag covers the time before StartCore has stored the watcher, when m_watcher is still
    // null. It stays set if opening fails, so a second start is refused then too.
    if (m_startRequested || m_watcher)
        throw vt::InvalidOperationException("HomeFormsWatcher is already started.");
}

// A refused start throws from the call itself, while errors in opening the watch arrive through
// the task. The task uses this object, which must therefore outlive it.
vt::Task<> HomeFormsWatcher::StartAsync(std::shared_ptr<FrameDispatcher> dispatcher) {
    CheckStartable(dispatcher);
    {
        std::lock_guard lock(m_mutex);
        m_startRequested = true;
    }
    // Opening the watch touches the file system, so it stays off the frame thread.
    return vt::Run(
        [this, dispatcher = std::move(dispatcher)]() mutable { StartCore(std::move(dispatcher)); });
}

void HomeFormsWatcher::Start(std::shared_ptr<FrameDispatcher> dispatcher) {
    CheckStartable(dispatcher);
    {
        std::lock_guard lock(m_mutex);
        m_startRequested = true;
    }
    StartCore(std::move(dispatcher));
}

void HomeFormsWatcher::StartCore(std::shared_ptr<FrameDispatcher> dispatcher) {
    vt::Directory::CreateDirectory(m_folder);
    {
        std::lock_guard lock(m_mutex);
        // Stored before events are enabled, because Elapsed drops a touch when it finds no
        // dispatcher.
        m_dispatcher = dispatcher;
    }
    // The pattern is wider than needed; Touch narrows it to forms and assets.
    auto watcher = std::make_unique<vt::FileSystemWatcher>(m_folder, "*.json");
    auto touch = [this](const vt::FileSystemEventArgs& e) { Touch(e.FullPath); };
    watcher->Changed.Add(touch);
    watcher->Created.Add(touch);
    watcher->Deleted.Add(touch);
    watcher->Renamed.Add([this](const vt::RenamedEventArgs& e) { OnRenamed(e.OldFullPath, e.FullPath); });
    watcher->SetEnableRaisingEvents(true);
    std::lock_guard lock(m_mutex);
    // Dispose may have run while the watch was being opened. It could not see this local watcher,
    // so it is closed here.
    if (m_disposed) {
        watcher->Dispose();
        throw vt::ObjectDisposedException("HomeFormsWatcher");
    }
    m_watcher = std::move(watcher);
}

// The old path is reported so that its screen can go, the new one so that it can appear. Touch
// ignores whichever name is neither a form nor an asset, as when a temporary file is renamed into
// place.
void HomeFormsWatcher::OnRenamed(const std::string& oldPath, const std::string& newPath) {
    Touch(oldPath);
    Touch(newPath);
}

void HomeFormsWatcher::Touch(const std::string& path) {
    if (!HomeForms::IsForm(path) && !HomeForms::IsAsset(path)) return;
    std::lock_guard lock(m_mutex);
    if (m_disposed) return;
    auto& timer = m_timers[path];
    if (!timer) {
        // Created idle, then kept and reused for later touches of the same path.
        timer = m_timeProvider->CreateTimer([this, path] { Elapsed(path); }, vt::TimeSpan::InfiniteTimeSpan(),
                                            vt::TimeSpan::InfiniteTimeSpan());
    }
    // Each touch restarts the wait, so three writes in quick succession lead to one report. The
    // infinite period makes the timer fire once per restart.
    timer->Change(vt::TimeSpan::FromMilliseconds(DebounceMilliseconds), vt::TimeSpan::InfiniteTimeSpan());
}

void HomeFormsWatcher::Elapsed(const std::string& path) {
    std::shared_ptr<FrameDispatcher> dispatcher;
    {
        std::lock_guard lock(m_mutex);
        if (m_disposed) return;
        dispatcher = m_dispatcher;
    }
    if (!dispatcher) return;
    TouchedTextFunction withText;
    {
        std::lock_guard lock(m_mutex);
        withText = m_onTouchedText;
    }
    if (withText) {
        std::optional<std::string> text;
        // Reading here keeps file access off the frame thread. An asset is reported with no text.
        if (HomeForms::IsForm(path)) text = LiveFormPage::ReadFormFile(path);
        dispatcher->Post(
            [withText, path, text = std::move(text)]() mutable { withText(path, std::move(text)); });
        return;
    }
    // The callback is copied, so the posted work does not depend on this object and may still run
    // after Dispose.
    dispatcher->Post([onTouched = m_onTouched, path] { onTouched(path); });
}

// Takes the place of the constructor's callback for touches that elapse from now on.
void HomeFormsWatcher::DeliverText(TouchedTextFunction onTouched) {
    if (!onTouched) throw vt::ArgumentNullException("onTouched");
    std::lock_guard lock(m_mutex);
    m_onTouchedText = std::move(onTouched);
}

bool HomeFormsWatcher::IsStarted() const {
    std::lock_guard lock(m_mutex);
    return m_watcher != nullptr;
}

// Timers and watcher are moved out under the lock but disposed outside it, so a callback waiting
// for m_mutex can get in, see m_disposed and return. Repeated calls do nothing.
void HomeFormsWatcher::Dispose() {
    std::unique_ptr<vt::FileSystemWatcher> watcher;
    decltype(m_timers) timers;
    {
        std::lock_guard lock(m_mutex);
        if (m_disposed) return;
        m_disposed = true;
        timers.swap(m_timers);
        watcher = std::move(m_watcher);
    }
    if (watcher) watcher->Dispose();
    for (auto& [path, timer] : timers)
        timer->Dispose();
}

bool HomeFormsWatcher::IsDisposed() const {
    std::lock_guard lock(m_mutex);
    return m_disposed;
}

} // namespace Vantrel::Desktop

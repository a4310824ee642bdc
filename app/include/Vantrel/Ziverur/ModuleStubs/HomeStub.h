#pragma once

// ---- Stand-in for the home module -----------------------------------------------------------------
// The home module (the profile's form pages, the ask page and the folder watcher) is built later. This
// is the least the composition relies on: the forms folder, a shell that shows the failures of frame
// work, a hosted module keyed "home", and a watcher whose start can be tracked and disposed.

#include "Vantrel/Ziverur/IHostedModule.h"

#include "vt/disposable.h"
#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel {
class FrameDispatcher;
class TextBlock;
class StackPanel;
} // namespace Vantrel

namespace Vantrel::Ziverur::ModuleStubs {

class HomeForms final {
public:
    HomeForms() = delete;
    // dataDir joined with "forms", created if missing. Empty or blank dataDir: ArgumentException "dataDir".
    static std::string EnsureFolder(const std::string& dataDir);
};

class HomeShell final {
public:
    // Empty or blank folder: ArgumentException "formsFolder".
    explicit HomeShell(std::string formsFolder);

    const std::string& FormsFolder() const { return m_formsFolder; }
    std::shared_ptr<UiElement> Element() const;
    // The scene's dispatch-error handler: the failure's sentence is shown on the page.
    void ReportDispatchError(std::exception_ptr error);
    // The watcher's touched callback.
    void Touched(const std::string& path);
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_formsFolder;
    std::shared_ptr<StackPanel> m_page;
    std::shared_ptr<TextBlock> m_error;
    std::string m_lastError;
};

class HomeHostedModule final : public IHostedModule {
public:
    // Null home: ArgumentNullException "home".
    explicit HomeHostedModule(std::shared_ptr<HomeShell> home);

    std::string Key() const override { return "home"; }
    std::string Label() const override { return "Home"; }
    IconGlyph Glyph() const override;
    std::shared_ptr<UiElement> Shell() const override;
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<HomeShell> m_home;
};

class HomeFormsWatcher final : public vt::IDisposable {
public:
    // Empty or blank folder: ArgumentException "folder"; no callback: ArgumentNullException "onTouched".
    HomeFormsWatcher(std::string folder, std::function<void(const std::string&)> onTouched);

    // Null dispatcher: ArgumentNullException "dispatcher"; disposed: ObjectDisposedException; started
    // before: InvalidOperationException "HomeFormsWatcher is already started.".
    vt::Task<> StartAsync(std::shared_ptr<FrameDispatcher> dispatcher);
    void Dispose() override;
    bool IsDisposed() const;

private:
    std::string m_folder;
    std::function<void(const std::string&)> m_onTouched;
    mutable std::mutex m_mutex;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace Vantrel::Ziverur::ModuleStubs

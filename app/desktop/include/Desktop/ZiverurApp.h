#pragma once

// The composed app: the scene and its host shell, the app's service container, the home module with
// its forms watcher, the background work, and the load failures the footer and the notice report.
// Disposing it cancels its work, stops the watcher and disposes the container.

#include "Application/PendingWork.h"
#include "Desktop/ActionFailureNotice.h"
#include "Desktop/HomeForms.h"
#include "Desktop/HomeFormsWatcher.h"
#include "Desktop/HomeHostedModule.h"
#include "Desktop/HomeShell.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurHostShell.h"

#include "vt/cancellation.h"
#include "vt/disposable.h"
#include "vt/event.h"
#include "vt/services.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {
class ILogger;
}
namespace Vantrel {
class UiScene;
}

namespace Vantrel::Desktop {

class ZiverurApp final : public vt::IDisposable, public std::enable_shared_from_this<ZiverurApp> {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ZiverurApp";
    // The logging category and message of a load failure.
    static constexpr std::string_view LoadCategory = "Carrowen.Load";
    static constexpr std::string_view LoadFailedTemplate = "{Module} did not load";
    // A module that started with a problem it worked around (IHostedModule::StartProblems).
    static constexpr std::string_view StartProblemTemplate = "{Module} started with a problem: {Problem}";

    using LoadFailure = std::pair<std::string, std::exception_ptr>;
    using StartProblem = std::pair<std::string, std::string>;

    ZiverurApp(std::shared_ptr<UiScene> scene, std::shared_ptr<ZiverurHostShell> host, std::string dataDir,
               std::shared_ptr<HomeShell> home,
               std::shared_ptr<HomeFormsWatcher> forms,
               std::shared_ptr<vt::ServiceProvider> services);

    const std::shared_ptr<UiScene>& Scene() const { return m_scene; }
    std::shared_ptr<UiElement> Shell() const { return m_host; }
    const std::shared_ptr<ZiverurHostShell>& Host() const { return m_host; }
    const std::string& DataDir() const { return m_dataDir; }
    const std::shared_ptr<HomeShell>& Home() const { return m_home; }
    const std::shared_ptr<HomeFormsWatcher>& Forms() const { return m_forms; }
    const std::shared_ptr<vt::ServiceProvider>& Services() const { return m_services; }
    vt::CancellationToken Closing() const { return m_closingToken; }
    const std::shared_ptr<::Vantrel::Application::PendingWork>& Pending() const { return m_pending; }
    void SetPending(std::shared_ptr<::Vantrel::Application::PendingWork> value) {
        m_pending = std::move(value);
    }
    const std::optional<std::string>& OfflineReason() const { return m_offlineReason; }
    void SetOfflineReason(std::optional<std::string> value) { m_offlineReason = std::move(value); }
    const ZiverurAppManifest& Manifest() const { return *m_manifest; }
    // The manifest must outlive the app (the two manifests live for the whole run).
    void SetManifest(const ZiverurAppManifest& value) { m_manifest = &value; }
    const std::optional<std::string>& ConnectedEnvironment() const { return m_connectedEnvironment; }
    void SetConnectedEnvironment(std::optional<std::string> value) {
        m_connectedEnvironment = std::move(value);
    }
    const std::optional<std::string>& Install() const { return m_install; }
    void SetInstall(std::optional<std::string> value) { m_install = std::move(value); }
    const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& Modules() const {
        return m_host->Modules();
    }

    // A copy, in the order recorded.
    std::vector<LoadFailure> LoadFailures() const;
    // Any thread: keeps the failure, logs it under "Carrowen.Load" when the container has a logger
    // factory, and refreshes the footer and notice on the frame thread (at once without a dispatcher).
    void RecordLoadFailure(const std::string& module, std::exception_ptr failure);
    // A copy, in the order recorded.
    std::vector<StartProblem> StartProblems() const;
    // Any thread: keeps each of the module's start problems, logs it as a warning under "Carrowen.Load"
    // and lists it in the footer after the failures, as a failure is.
    void RecordStartProblems(const Vantrel::Application::IHostedModule& module);
    // Frame thread: something the user did failed in its handler. Logged under "Carrowen.Input" when the
    // container has a logger factory, and told in a message box (ActionFailureNotice).
    void RecordActionFailure(const std::exception_ptr& failure);
    const ActionFailureNotice& ActionFailures() const { return m_actionFailures; }
    // Frame thread.
    void RefreshLoadState();
    void RefreshFooterTooltip();
    // The host takes the whole window.
    void Resize(float width, float height);

    // Keeps a subscription (the app bar's wiring) for as long as the app lives.
    void KeepWiring(vt::Subscription subscription) { m_wiring.push_back(std::move(subscription)); }

    // Cancels Closing (a second call: ObjectDisposedException), disposes the watcher and the container.
    void Dispose() override;
    bool IsDisposed() const;

private:
    // The footer and the notice belong to the frame thread.
    void RefreshLoadStateOnFrame();
    std::shared_ptr<vt::ILogger> LoadLogger() const;

    std::shared_ptr<UiScene> m_scene;
    std::shared_ptr<ZiverurHostShell> m_host;
    std::string m_dataDir;
    std::shared_ptr<HomeShell> m_home;
    std::shared_ptr<HomeFormsWatcher> m_forms;
    std::shared_ptr<vt::ServiceProvider> m_services;
    vt::CancellationTokenSource m_closing;
    vt::CancellationToken m_closingToken;
    std::shared_ptr<::Vantrel::Application::PendingWork> m_pending;
    std::optional<std::string> m_offlineReason;
    const ZiverurAppManifest* m_manifest;
    std::optional<std::string> m_connectedEnvironment;
    std::optional<std::string> m_install;

    std::vector<vt::Subscription> m_wiring;
    ActionFailureNotice m_actionFailures;
    mutable std::mutex m_failuresMutex;
    std::vector<LoadFailure> m_failures;
    std::vector<StartProblem> m_startProblems;
    std::atomic<bool> m_disposed = false;
};

} // namespace Vantrel::Desktop

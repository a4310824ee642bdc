#pragma once

// The data factory's composed screens: the shell with its destinations, the tracker of the module's
// background work, the module's folder, and the status refresh and key handling the host may use.
// Every destination whose page is not built shows a stub page that says so.

#include "Application/PendingWork.h"
#include "DataFactory/Presentation/Alerts/AlertsPage.h"
#include "DataFactory/Presentation/Builder/BuilderPage.h"
#include "DataFactory/Presentation/DataFactoryServices.h"
#include "DataFactory/Presentation/DataFactoryShell.h"
#include "DataFactory/Presentation/Datasets/DatasetDetailPage.h"
#include "DataFactory/Presentation/Datasets/DatasetsPage.h"
#include "DataFactory/Presentation/Home/HomePage.h"
#include "DataFactory/Presentation/LinkedServices/LinkedServicesPage.h"
#include "DataFactory/Presentation/Monitoring/MonitoringPage.h"
#include "DataFactory/Presentation/Monitoring/RunDetailPage.h"
#include "DataFactory/Presentation/Notebooks/NotebooksPage.h"
#include "DataFactory/Presentation/Pipelines/PipelinesPage.h"
#include "DataFactory/Presentation/SettingsStubPage.h"
#include "DataFactory/Presentation/Triggers/TriggersPage.h"
#include "Toolkit/Core/KeyEvent.h"
#include "Toolkit/Core/UiScene.h"

#include "DataFactory/Application/IAlertCommands.h"
#include "DataFactory/Application/ILinkedServiceStoreReads.h"
#include "DataFactory/Application/IPipelineStoreReads.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Vantrel {
class FrameDispatcher;
}

namespace Vantrel::DataFactory::Presentation {

class DataFactoryApp final {
public:
    struct Parts {
        DataFactoryAppOptions Options;
        std::shared_ptr<Application::IPipelineStoreReads> PipelineReads;
        std::shared_ptr<Application::ILinkedServiceStoreReads> ServiceReads;
        DataFactoryServices Services;
        // The host's control registry, which the pages build their frames with.
        std::shared_ptr<Markup::ControlRegistry> Controls;
        std::optional<ShellDescription> Description;
        std::shared_ptr<FrameDispatcher> Dispatcher;
        // Acknowledges alerts; the alerts page is built only with it.
        std::shared_ptr<Application::IAlertCommands> AlertCommands;
    };

    // Creates the module's folder, the shell and its pages, wires them and shows "Home".
    explicit DataFactoryApp(Parts parts);
    ~DataFactoryApp();
    DataFactoryApp(const DataFactoryApp&) = delete;
    DataFactoryApp& operator=(const DataFactoryApp&) = delete;

    const std::shared_ptr<DataFactoryShell>& Shell() const { return m_shell; }
    const std::shared_ptr<SettingsStubPage>& Settings() const { return m_settings; }
    const std::shared_ptr<Pipelines::PipelinesPage>& PipelinesView() const { return m_pipelines; }
    const std::shared_ptr<LinkedServices::LinkedServicesPage>& LinkedServicesView() const {
        return m_services;
    }
    const std::shared_ptr<Alerts::AlertsPage>& AlertsView() const { return m_alerts; }
    const std::shared_ptr<Builder::BuilderPage>& BuilderView() const { return m_builder; }
    const std::shared_ptr<Monitoring::MonitoringPage>& MonitoringView() const { return m_monitoring; }
    const std::shared_ptr<Monitoring::RunDetailPage>& RunDetailView() const { return m_runDetail; }
    const std::shared_ptr<Triggers::TriggersPage>& TriggersView() const { return m_triggers; }
    const std::shared_ptr<Datasets::DatasetsPage>& DatasetsView() const { return m_datasets; }
    const std::shared_ptr<Datasets::DatasetDetailPage>& DatasetDetailView() const { return m_datasetDetail; }
    const std::shared_ptr<Notebooks::NotebooksPage>& NotebooksView() const { return m_notebooks; }
    const std::shared_ptr<Home::HomePage>& HomeView() const { return m_home; }
    const std::shared_ptr<Vantrel::Application::PendingWork>& PendingWork() const { return m_pending; }
    const std::string& DataDir() const { return m_parts.Options.DataDir; }
    // The page shown for a destination, once it has been visited (or composed with the module).
    std::shared_ptr<UiElement> PageFor(const std::string& key) const;

    // A host that renders the shell outside a scene's tree gives the scene dialogs open in.
    void SetScene(std::shared_ptr<UiScene> scene) { m_scene = std::move(scene); }

    // The module's load: the pipelines list, then the status line.
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {});
    // Reads the status line and sets it on the frame thread.
    vt::Task<> RefreshStatusAsync(vt::CancellationToken cancellation = {});
    // Key B toggles the rail; true when the key was handled.
    bool Accelerators(const KeyEvent& e);

    // The scene dialogs open in: the shell's, else the one the host gave; InvalidOperationException
    // without either.
    std::shared_ptr<UiScene> FindScene() const;
    // Opens the dialog in that scene. Asked for while the shell is in none (a read it waited on ended
    // after the user had left Data Factory), it waits and opens once the shell is shown again.
    void OpenDialog(const std::shared_ptr<UiElement>& dialog);
    // The dialogs waiting for the shell to be shown.
    size_t HeldDialogs() const {
        std::scoped_lock lock(m_heldGate);
        return m_heldDialogs.size();
    }

private:
    void Track(vt::Task<> task);
    void OpenHeldDialogs();
    vt::Task<> NavigateAsync();
    vt::Task<> RefreshAsync(std::string key);
    vt::Task<std::pair<int32_t, int32_t>> ServiceHealthAsync();
    void WirePipelines();
    void OpenNewPipeline();
    vt::Task<> ShowCreatedAsync(std::string id);
    vt::Task<> AfterPipelineChangeAsync();
    vt::Task<> ConfirmPublishAsync();
    vt::Task<> PublishAsync();
    vt::Task<> TriggerNowAsync(std::string id);
    vt::Task<> AfterRunChangedAsync();
    void WireBuilder();
    vt::Task<> OpenBuilderAsync(std::string id);
    vt::Task<> OpenFirstPipelineAsync();
    vt::Task<> LoadGraphAsync(std::string id);
    vt::Task<> SaveGraphAsync(Application::PipelineGraph graph);
    void QueueRunRefresh();
    vt::Task<> RunRefreshesAsync();
    void WireLinkedServices();
    void WireAlerts();
    void WireMonitoring();
    void WireTriggers();
    void WireDatasets();
    void WireNotebooks();
    void WireHome();
    vt::Task<> OpenSchemaAsync(std::string datasetId);
    vt::Task<> ToggleTriggerAsync(Application::TriggerSummary trigger);
    void ShowRuns();
    vt::Task<> RerunFromFailedAsync(Application::RunSummary run);
    vt::Task<> AckAsync(Application::Alert alert);
    // Runs the test unless one under the same key is still on its way: a second click would test twice.
    void TestOnce(std::string key, std::function<vt::Task<>()> test);
    vt::Task<> TestThenRefreshAsync(std::string key, std::function<vt::Task<>()> test);

    Parts m_parts;
    std::shared_ptr<Vantrel::Application::PendingWork> m_pending;
    // The list a rail choice has just read: the showing that choice began does not read it again.
    std::optional<std::string> m_readByNavigation;
    mutable std::mutex m_heldGate;
    std::vector<std::shared_ptr<UiElement>> m_heldDialogs;
    std::shared_ptr<DataFactoryShell> m_shell;
    std::shared_ptr<SettingsStubPage> m_settings;
    std::shared_ptr<Pipelines::PipelinesPage> m_pipelines;
    // One start in flight per pipeline: a second "Trigger now" before the first answers gets its answer.
    std::shared_ptr<Application::RunRequests> m_runs;
    std::shared_ptr<Builder::BuilderPage> m_builder;
    // The number of the latest graph save asked for: only its answer says whether the install holds
    // what the builder shows.
    std::atomic<uint64_t> m_lastSave{0};
    std::shared_ptr<LinkedServices::LinkedServicesPage> m_services;
    std::shared_ptr<Alerts::AlertsPage> m_alerts;
    std::shared_ptr<Monitoring::MonitoringPage> m_monitoring;
    std::shared_ptr<Monitoring::RunDetailPage> m_runDetail;
    std::shared_ptr<Triggers::TriggersPage> m_triggers;
    std::shared_ptr<Datasets::DatasetsPage> m_datasets;
    std::shared_ptr<Datasets::DatasetDetailPage> m_datasetDetail;
    std::shared_ptr<Notebooks::NotebooksPage> m_notebooks;
    std::shared_ptr<Home::HomePage> m_home;
    // One run refresh at a time, and at most one more waiting for it.
    std::mutex m_runGate;
    bool m_runRefreshing = false;
    bool m_runRefreshPending = false;
    std::mutex m_testGate;
    std::set<std::string> m_testing;
    std::map<std::string, std::shared_ptr<UiElement>, std::less<>> m_pages;
    std::shared_ptr<UiScene> m_scene;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Presentation

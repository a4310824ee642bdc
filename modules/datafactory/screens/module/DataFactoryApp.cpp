/*
 * Builds the module's shell and pages from the services it is given and joins them together. Pages
 * only raise events; the handlers here open dialogs, send commands, and then refresh the pages the
 * change affects. Handlers that need to wait start a coroutine and pass it to Track, which puts it
 * with the pending work. Such coroutines switch to the frame thread through FrameSwitchAwaitable
 * before they touch controls after a read. Run events and connection tests have gates of their
 * own, so repeated requests do not pile up.
 */
#include "DataFactory/Presentation/DataFactoryApp.h"

#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Application/Shell/StatusStrip.h"
#include "DataFactory/Presentation/NotBuiltDialog.h"
#include "DataFactory/Presentation/Pipelines/DeletePipelineDialog.h"
#include "DataFactory/Presentation/Pipelines/NewPipelineDialog.h"
#include "DataFactory/Presentation/Pipelines/PublishAllDialog.h"
#include "DataFactory/Presentation/StubPage.h"
#include "DataFactory/Presentation/Triggers/DeleteTriggerDialog.h"
#include "DataFactory/Presentation/Triggers/TriggerEditorDialog.h"
#include "Markup/Entity/GridListPage.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <filesystem>

namespace Vantrel::DataFactory::Presentation {

using namespace Application;

// The order matters. The shell comes before the Wire methods because some of them subscribe to it,
// and the pages come before the first navigation, which looks them up.
DataFactoryApp::DataFactoryApp(Parts parts)
    : m_parts(std::move(parts)), m_pending(std::make_shared<Vantrel::Application::PendingWork>()) {
    if (!m_parts.Options.DataDir.empty()) std::filesystem::create_directories(m_parts.Options.DataDir);
    m_settings = std::make_shared<SettingsStubPage>();
    // Without a starter m_runs stays null, and TriggerNowAsync then does nothing.
    if (m_parts.Services.Starter) m_runs = std::make_shared<RunRequests>(m_parts.Services.Starter);
    m_shell = std::make_shared<DataFactoryShell>(m_parts.Description);
    m_pages.emplace("Settings", m_settings);
    // Each service is optional. A missing one leaves its page pointer null and its key out of
    // m_pages, which is why later code tests the pointers and NavigateAsync can fall back to a
    // stub page.
    if (m_parts.Services.Pipelines) WirePipelines();
    if (m_parts.Services.Graphs) WireBuilder();
    if (m_parts.Services.LinkedServices) WireLinkedServices();
    // Alerts need both the reading service and the commands, since acknowledging goes through the
    // second.
    if (m_parts.Services.Alerts && m_parts.AlertCommands) WireAlerts();
    if (m_parts.Services.Monitoring) WireMonitoring();
    if (m_parts.Services.Triggers) WireTriggers();
    if (m_parts.Services.Datasets) WireDatasets();
    if (m_parts.Services.Notebooks) WireNotebooks();
    if (m_parts.Services.Home) WireHome();
    if (m_parts.Services.Runs)
        m_subscriptions.push_back(
            m_parts.Services.Runs->RunChanged().Subscribe([this](const std::string&) { QueueRunRefresh(); }));
    // Subscribed before the first SelectDestination below, so a change raised by that call is
    // already heard.
    m_subscriptions.push_back(
        m_shell->Nav()->SelectionChanged.Subscribe([this](int32_t) { Track(NavigateAsync()); }));
    m_subscriptions.push_back(m_shell->Updated.Subscribe([this] { OpenHeldDialogs(); }));
    // A list read before reads again as a showing of it begins (its rail row chosen after another's,
    // the module mounted again), under its filters, its selection kept.
    for (const char* key : {"Pipelines", "Linked services", "Alerts", "Datasets", "Triggers"})
        if (auto grid = std::dynamic_pointer_cast<Markup::GridListPage>(PageFor(key)))
            m_subscriptions.push_back(grid->ShownAgain.Subscribe([this, key = std::string(key)] {
                // The showing a rail choice began has been read by that choice.
                if (m_readByNavigation == key) {
                    // The mark is good for one showing. Left set, it would also swallow the next
                    // one, and the list would stay old.
                    m_readByNavigation.reset();
                    return;
                }
                Track(RefreshAsync(key));
            }));
    m_shell->SelectDestination("Home");
    // A rail that starts on "Home" raises no change, so the first page is shown here.
    if (!m_shell->CurrentPage()) Track(NavigateAsync());
    m_shell->Status()->SetText("");
}

DataFactoryApp::~DataFactoryApp() = default;

// Null means that no page has been stored under the key. Callers cast or test the result, and both
// cope with null.
std::shared_ptr<UiElement> DataFactoryApp::PageFor(const std::string& key) const {
    auto found = m_pages.find(key);
    return found == m_pages.end() ? nullptr : found->second;
}

// Event handlers cannot await, so they hand their coroutine over here. Coroutines started this way
// take their arguments by value, because the event's references end when the handler returns.
void DataFactoryApp::Track(vt::Task<> task) {
    (void)m_pending->Track(std::move(task));
}

vt::Task<> DataFactoryApp::LoadAsync(vt::CancellationToken cancellation) {
    if (m_pipelines) co_await m_pipelines->RefreshAsync(cancellation);
    co_await RefreshStatusAsync(cancellation);
}

void DataFactoryApp::WirePipelines() {
    m_pipelines = std::make_shared<Pipelines::PipelinesPage>(m_parts.Services.Pipelines, m_parts.Controls,
                                                             m_parts.Dispatcher);
    m_pages.emplace("Pipelines", m_pipelines);
    auto& page = *m_pipelines;
    m_subscriptions.push_back(page.NewPipelineRequested.Subscribe([this] { OpenNewPipeline(); }));
    m_subscriptions.push_back(m_shell->NewPipelineInvoked.Subscribe([this] { OpenNewPipeline(); }));
    m_subscriptions.push_back(page.DeleteRequested.Subscribe([this](const PipelineSummary& pipeline) {
        // The dialog gets the shared pending work as well, so what it starts is counted with the
        // app's own.
        auto dialog = std::make_shared<Pipelines::DeletePipelineDialog>(
            m_parts.Services.Pipelines, m_pending, pipeline, std::nullopt, m_parts.Dispatcher);
        // The dialog's own events go with it; the app outlives every dialog it opens.
        dialog->Deleted.Add([this](const PipelineSummary&) { Track(AfterPipelineChangeAsync()); });
        OpenDialog(dialog);
    }));
    m_subscriptions.push_back(page.PublishAllRequested.Subscribe([this] { Track(ConfirmPublishAsync()); }));
    // A changed filter needs the list read again, while a changed selection only needs the blade's
    // detail.
    m_subscriptions.push_back(page.FilterChanged.Subscribe([this] { Track(m_pipelines->RefreshAsync()); }));
    m_subscriptions.push_back(
        page.SelectionChanged.Subscribe([this] { Track(m_pipelines->BindDetailAsync()); }));
    m_subscriptions.push_back(page.TriggerNowRequested.Subscribe(
        [this](const PipelineSummary& p) { Track(TriggerNowAsync(p.Id)); }));
    m_subscriptions.push_back(
        page.BuilderRequested.Subscribe([this](const PipelineSummary& p) { Track(OpenBuilderAsync(p.Id)); }));
    m_subscriptions.push_back(page.RunsRequested.Subscribe([this] { ShowRuns(); }));
}

void DataFactoryApp::OpenNewPipeline() {
    auto dialog = std::make_shared<Pipelines::NewPipelineDialog>(m_parts.Services.Pipelines, m_pending,
                                                                 m_parts.Dispatcher);
    dialog->Created.Add([this](const PipelineSummary& created) { Track(ShowCreatedAsync(created.Id)); });
    OpenDialog(dialog);
}

// The list is refreshed first, because a pipeline created a moment ago is not in the rows already
// loaded. If SelectById cannot select it, the blade is left alone.
vt::Task<> DataFactoryApp::ShowCreatedAsync(std::string id) {
    co_await AfterPipelineChangeAsync();
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (m_pipelines->SelectById(id)) co_await m_pipelines->BindDetailAsync();
}

// The status strip is made from the pipeline reads too, so it is refreshed along with the list.
vt::Task<> DataFactoryApp::AfterPipelineChangeAsync() {
    co_await m_pipelines->RefreshAsync();
    co_await RefreshStatusAsync();
}

// "Publish all" publishes every unpublished pipeline in one go, so it says how many first; with none
// there is nothing to ask.
vt::Task<> DataFactoryApp::ConfirmPublishAsync() {
    // The count is read when the button is pressed, not taken from the grid, whose rows may be
    // filtered or old.
    const auto dirty = co_await m_parts.PipelineReads->DirtyAsync({});
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (dirty.empty()) co_return;
    auto dialog = std::make_shared<Pipelines::PublishAllDialog>(static_cast<int32_t>(dirty.size()));
    dialog->Confirmed.Add([this] { Track(PublishAsync()); });
    OpenDialog(dialog);
}

vt::Task<> DataFactoryApp::PublishAsync() {
    co_await m_parts.Services.Pipelines->Commands()->PublishAllAsync({});
    co_await AfterPipelineChangeAsync();
}

vt::Task<> DataFactoryApp::TriggerNowAsync(std::string id) {
    if (!m_runs) co_return;
    const auto run = co_await m_runs->StartAsync(id, "Manual");
    // A source of run activity tells of the new run itself, and its refresh joins the others.
    if (m_parts.Services.Runs)
        co_await m_parts.Services.Runs->FollowAsync(run.Id);
    else
        co_await AfterRunChangedAsync();
}

void DataFactoryApp::WireBuilder() {
    m_builder = std::make_shared<Builder::BuilderPage>(m_parts.Dispatcher);
    m_pages.emplace("Builder", m_builder);
    auto& page = *m_builder;
    m_subscriptions.push_back(
        page.GraphEdited.Subscribe([this](const PipelineGraph& graph) { Track(SaveGraphAsync(graph)); }));
    m_subscriptions.push_back(page.SaveRetryRequested.Subscribe(
        [this](const PipelineGraph& graph) { Track(SaveGraphAsync(graph)); }));
    m_subscriptions.push_back(
        page.LoadRetryRequested.Subscribe([this](const std::string& id) { Track(OpenBuilderAsync(id)); }));
    m_subscriptions.push_back(page.AskChatRequested.Subscribe([this](const std::optional<std::string>& id) {
        // The id is optional, and the text names the pipeline only when there is one.
        OpenDialog(std::make_shared<NotBuiltDialog>(
            "Ask Chat", id ? "Publishing context for " + *id + " to Vantrel Chat is not wired yet."
                           : "Publishing context to Vantrel Chat is not wired yet. Authoring goes through "
                             "Chat; this screen only publishes context and reviews proposals."));
    }));
    m_subscriptions.push_back(page.TriggerRequested.Subscribe([this] {
        OpenDialog(std::make_shared<NotBuiltDialog>(
            "Trigger",
            "Attaching or editing a trigger from the flow is not wired yet. Triggers has the full editor."));
    }));
}

// The graph is loaded before the page is chosen. Navigation then finds a graph in the builder and
// does not open the first pipeline of the list over the one asked for.
vt::Task<> DataFactoryApp::OpenBuilderAsync(std::string id) {
    co_await LoadGraphAsync(id);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    m_shell->SelectDestination("Builder");
}

// The builder holds no graph yet: it opens the first pipeline of the list.
vt::Task<> DataFactoryApp::OpenFirstPipelineAsync() {
    const auto list = co_await m_parts.Services.Pipelines->ListAsync(std::nullopt);
    // With no pipelines there is nothing to open, and the builder stays empty.
    if (list.Rows.empty()) co_return;
    co_await LoadGraphAsync(list.Rows[0].Id);
}

// The graph read waits for every save asked for before it, so a pipeline opened again shows what the
// builder last sent, not the install's copy from before it. A failed read is said on the page, which
// offers to read again; a pipeline without a graph leaves the page as it is.
vt::Task<> DataFactoryApp::LoadGraphAsync(std::string id) {
    std::optional<PipelineGraph> graph;
    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the thread switch has to come before the page is told.
    std::optional<std::string> failure;
    try {
        graph = co_await m_parts.Services.Graphs->GraphAsync(id);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) {
        co_await FrameSwitchAwaitable(m_parts.Dispatcher);
        m_builder->ShowLoadFailure(id, *failure);
        co_return;
    }
    if (!graph) co_return;
    auto detail = co_await m_parts.PipelineReads->DetailAsync(id, {});
    m_builder->Show(std::move(*graph), std::move(detail));
}

// Saves are chained by the graph service; each answer is told to the builder when it is the answer to
// the latest save, so the page marks the graph unsaved exactly while the install lacks the last edit.
vt::Task<> DataFactoryApp::SaveGraphAsync(PipelineGraph graph) {
    // Each save takes the next number, and only the holder of the latest one reports to the page.
    // If save 2 starts while save 1 is still running, the answer to 1 finds m_lastSave at 2 and
    // stays silent, and the answer to 2 decides what the page shows.
    const auto number = ++m_lastSave;
    // Copied before the graph is moved into the save, because the id is needed afterwards.
    const auto id = graph.PipelineId;
    std::exception_ptr failure;
    std::string message;
    try {
        co_await m_parts.Services.Graphs->SaveAsync(std::move(graph));
    } catch (const std::exception& e) {
        failure = std::current_exception();
        message = e.what();
    } catch (...) {
        // An exception of another type carries no text, so the message stays empty and the page
        // gets the general sentence.
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (number == m_lastSave) {
        if (failure)
            m_builder->ShowSaveFailure(id, message.empty() ? "the save failed." : message);
        else
            m_builder->ShowSaved(id);
    }
    // Rethrown for a superseded save as well, so the tracked task still ends as failed even when
    // the page was not told.
    if (failure) std::rethrow_exception(failure);
}

void DataFactoryApp::WireLinkedServices() {
    m_services = std::make_shared<LinkedServices::LinkedServicesPage>(m_parts.Services.LinkedServices,
                                                                      m_parts.Controls, m_parts.Dispatcher);
    m_pages.emplace("Linked services", m_services);
    m_subscriptions.push_back(
        m_services->SelectionChanged.Subscribe([this] { Track(m_services->BindDetailAsync()); }));
    m_subscriptions.push_back(m_services->TestAllRequested.Subscribe([this] {
        // The empty key stands for the test of all services. Single tests use "service:" and the
        // id, so the two kinds never share a key and a single test can run beside the full one.
        TestOnce("", [service = m_parts.Services.LinkedServices]() -> vt::Task<> {
            co_await service->TestAllAsync();
        });
    }));
    m_subscriptions.push_back(m_services->TestOneRequested.Subscribe([this](const std::string& id) {
        TestOnce("service:" + id,
                 [commands = m_parts.Services.LinkedServices->Commands(), id]() -> vt::Task<> {
                     co_await commands->TestAsync(id, {});
                 });
    }));
}

void DataFactoryApp::WireAlerts() {
    m_alerts =
        std::make_shared<Alerts::AlertsPage>(m_parts.Services.Alerts, m_parts.Controls, m_parts.Dispatcher);
    m_pages.emplace("Alerts", m_alerts);
    m_subscriptions.push_back(m_alerts->FilterChanged.Subscribe([this] { Track(m_alerts->RefreshAsync()); }));
    m_subscriptions.push_back(m_alerts->SelectionChanged.Subscribe([this] { m_alerts->ShowSelection(); }));
    m_subscriptions.push_back(
        m_alerts->AcknowledgeRequested.Subscribe([this](const Alert& a) { Track(AckAsync(a)); }));
    m_subscriptions.push_back(m_alerts->OpenTargetRequested.Subscribe(
        [this](const Alert&) { m_shell->SelectDestination("Pipelines"); }));
}

// The same request acknowledges a firing alert and takes the acknowledgement back from one.
vt::Task<> DataFactoryApp::AckAsync(Alert alert) {
    // The new state is the opposite of the one in the alert as the page last showed it.
    co_await m_parts.AlertCommands->SetAcknowledgedAsync(alert.Id, !alert.Acknowledged, {});
    co_await m_alerts->RefreshAsync();
}

void DataFactoryApp::WireMonitoring() {
    m_monitoring =
        std::make_shared<Monitoring::MonitoringPage>(m_parts.Services.Monitoring, m_parts.Dispatcher);
    // The run page is not put in m_pages, so it has no destination of its own. It is reached only
    // through ShowPage, and the selected destination does not change.
    m_runDetail = std::make_shared<Monitoring::RunDetailPage>(m_parts.Controls);
    m_pages.emplace("Monitoring", m_monitoring);
    m_subscriptions.push_back(m_monitoring->OpenRunRequested.Subscribe([this](const RunSummary& run) {
        m_runDetail->Show(run);
        m_shell->ShowPage(m_runDetail);
    }));
    m_subscriptions.push_back(m_runDetail->BackRequested.Subscribe([this] {
        // The page is shown again without a new read, and the tab is set so that the user returns
        // to the list of runs.
        m_shell->ShowPage(m_monitoring);
        m_monitoring->ShowTab("Runs");
    }));
    m_subscriptions.push_back(m_runDetail->RerunRequested.Subscribe(
        [this](const RunSummary& run) { Track(RerunFromFailedAsync(run)); }));
    m_subscriptions.push_back(m_runDetail->LogsRequested.Subscribe([this](const RunSummary&) {
        OpenDialog(std::make_shared<NotBuiltDialog>(
            "Logs", "Log streaming is a stub in the design and is not wired yet."));
    }));
}

void DataFactoryApp::WireTriggers() {
    m_triggers = std::make_shared<Triggers::TriggersPage>(m_parts.Services.Triggers, m_parts.Controls,
                                                          m_parts.Dispatcher);
    m_pages.emplace("Triggers", m_triggers);
    m_subscriptions.push_back(
        m_triggers->SelectionChanged.Subscribe([this] { Track(m_triggers->BindDetailAsync()); }));
    m_subscriptions.push_back(
        m_triggers->EditRequested.Subscribe([this](const std::optional<TriggerSummary>& trigger) {
            auto dialog = std::make_shared<Triggers::TriggerEditorDialog>(
                m_parts.Services.Triggers, m_pending, trigger, m_parts.Dispatcher);
            // Triggers are read again after a save or a delete, so the grid shows what the service
            // holds and not what the dialog sent.
            dialog->Saved.Add([this](const TriggerSummary&) { Track(m_triggers->RefreshAsync()); });
            OpenDialog(dialog);
        }));
    m_subscriptions.push_back(m_triggers->ToggleRequested.Subscribe(
        [this](const TriggerSummary& trigger) { Track(ToggleTriggerAsync(trigger)); }));
    m_subscriptions.push_back(m_triggers->DeleteRequested.Subscribe([this](const TriggerSummary& trigger) {
        auto dialog = std::make_shared<Triggers::DeleteTriggerDialog>(m_parts.Services.Triggers, m_pending,
                                                                      trigger, m_parts.Dispatcher);
        dialog->Deleted.Add([this](const TriggerSummary&) { Track(m_triggers->RefreshAsync()); });
        OpenDialog(dialog);
    }));
}

vt::Task<> DataFactoryApp::ToggleTriggerAsync(TriggerSummary trigger) {
    // Flips the state held in the summary the page passed, then reads the list again to show the
    // result.
    co_await m_parts.Services.Triggers->Commands()->SetEnabledAsync(trigger.Id, !trigger.Enabled, {});
    co_await m_triggers->RefreshAsync();
}

void DataFactoryApp::WireDatasets() {
    m_datasets = std::make_shared<Datasets::DatasetsPage>(m_parts.Services.Datasets, m_parts.Controls,
                                                          m_parts.Dispatcher);
    // Kept out of m_pages like the run page, and built once: OpenSchemaAsync fills the same
    // instance for each dataset.
    m_datasetDetail = std::make_shared<Datasets::DatasetDetailPage>();
    m_pages.emplace("Datasets", m_datasets);
    m_subscriptions.push_back(
        m_datasets->FilterChanged.Subscribe([this] { Track(m_datasets->RefreshAsync()); }));
    m_subscriptions.push_back(
        m_datasets->SelectionChanged.Subscribe([this] { Track(m_datasets->BindDetailAsync()); }));
    m_subscriptions.push_back(m_datasets->LinkSourceRequested.Subscribe([this] {
        OpenDialog(std::make_shared<NotBuiltDialog>(
            "Link a source",
            "Linking a source is agent-driven and is not wired yet. Datasets appear here once an "
            "agent registers one."));
    }));
    m_subscriptions.push_back(m_datasets->OpenSchemaRequested.Subscribe(
        [this](const std::string& id) { Track(OpenSchemaAsync(id)); }));
    m_subscriptions.push_back(
        m_datasetDetail->BackRequested.Subscribe([this] { m_shell->ShowPage(m_datasets); }));
}

void DataFactoryApp::WireNotebooks() {
    m_notebooks = std::make_shared<Notebooks::NotebooksPage>(m_parts.Services.Notebooks, m_parts.Dispatcher);
    m_pages.emplace("Notebooks", m_notebooks);
    m_subscriptions.push_back(
        m_notebooks->NotBuiltRequested.Subscribe([this](const std::string& title, const std::string& body) {
            OpenDialog(std::make_shared<NotBuiltDialog>(title, body));
        }));
    m_subscriptions.push_back(
        m_notebooks->SearchRequested.Subscribe([this] { Track(m_notebooks->RefreshAsync()); }));
    m_subscriptions.push_back(m_notebooks->OpenRequested.Subscribe(
        [this](const NotebookSummary& notebook) { Track(m_notebooks->OpenAsync(notebook)); }));
}

void DataFactoryApp::WireHome() {
    m_home = std::make_shared<Home::HomePage>(m_parts.Services.Home, m_parts.Dispatcher);
    m_pages.emplace("Home", m_home);
    // A recent run's row leads to the runs list; the run itself is not opened from here.
    m_subscriptions.push_back(m_home->AllRunsRequested.Subscribe([this] { ShowRuns(); }));
    m_subscriptions.push_back(m_home->OpenRunRequested.Subscribe([this](const std::string&) { ShowRuns(); }));
    m_subscriptions.push_back(
        m_home->AllAlertsRequested.Subscribe([this] { m_shell->SelectDestination("Alerts"); }));
}

vt::Task<> DataFactoryApp::OpenSchemaAsync(std::string datasetId) {
    auto detail = co_await m_parts.Services.Datasets->Reads()->DetailAsync(datasetId, {});
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    // A dataset that is no longer found leaves the user on the current page. The detail page is
    // filled before it is shown, so it never appears with the previous dataset.
    if (!detail) co_return;
    m_datasetDetail->Show(*detail);
    m_shell->ShowPage(m_datasetDetail);
}

// Without a monitoring page the destination still opens, as a stub, and there is no tab to choose.
void DataFactoryApp::ShowRuns() {
    m_shell->SelectDestination("Monitoring");
    if (m_monitoring) m_monitoring->ShowTab("Runs");
}

// The detail page keeps its "Re-run from failed" disabled from the press until a new run is shown or
// the request ends without one, so one failure is re-run once.
vt::Task<> DataFactoryApp::RerunFromFailedAsync(RunSummary run) {
    std::optional<RunSummary> rerun;
    std::exception_ptr failure;
    try {
        if (m_runs)
            rerun = co_await m_runs->RerunFromFailedAsync(run.Id);
        else if (m_parts.Services.Starter)
            rerun = co_await m_parts.Services.Starter->RerunFromFailedAsync(run.Id, {});
    } catch (const RunNotRerunnableException& refused) {
        OpenDialog(std::make_shared<NotBuiltDialog>("Re-run from failed", refused.what()));
    } catch (...) {
        failure = std::current_exception();
    }
    // Stays empty after a refusal, a failure or a run that cannot be read back, and all of these
    // lead to EndRerun below.
    std::optional<RunSummary> shown;
    if (rerun) {
        try {
            if (m_parts.Services.Runs) co_await m_parts.Services.Runs->FollowAsync(rerun->Id);
            co_await AfterRunChangedAsync();
            // The new run is read back after the refresh, so the page shows its current state and
            // not the one from the moment it was started.
            shown = co_await m_parts.Services.Monitoring->Reads()->RunAsync(rerun->Id, {});
        } catch (...) {
            failure = std::current_exception();
        }
    }
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (shown)
        m_runDetail->Show(*shown);
    else
        m_runDetail->EndRerun();
    // Comes last, so the page has left its waiting state before the failure goes on to the tracked
    // task.
    if (failure) std::rethrow_exception(failure);
}

// Drops a request while a test with the same key is still running, so a second press of the same
// button starts nothing.
void DataFactoryApp::TestOnce(std::string key, std::function<vt::Task<>()> test) {
    {
        std::scoped_lock lock(m_testGate);
        // The insert is both the check and the claim. Under the lock, two calls with one key
        // cannot both get true.
        if (!m_testing.insert(key).second) return;
    }
    Track(TestThenRefreshAsync(std::move(key), std::move(test)));
}

// The test is held as a parameter for the whole run on purpose. A lambda that is a coroutine keeps
// its captures in the lambda object, so passing the function by reference could leave the running
// test with dead captures.
vt::Task<> DataFactoryApp::TestThenRefreshAsync(std::string key, std::function<vt::Task<>()> test) {
    std::exception_ptr failure;
    try {
        co_await test();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::scoped_lock lock(m_testGate);
        // The key is freed whether the test passed or threw; otherwise one failure would block
        // that test for good. It is freed before the refresh, so a new test need not wait for the
        // pages.
        m_testing.erase(key);
    }
    // After a failed test the pages are not read again.
    if (failure) std::rethrow_exception(failure);
    co_await m_services->RefreshAsync();
    co_await RefreshStatusAsync();
}

vt::Task<> DataFactoryApp::AfterRunChangedAsync() {
    // Health is read once for the monitoring page, before the switch to the frame thread. The
    // pages are then refreshed one after another, and an exception from one leaves those after it
    // unread.
    const auto health = co_await ServiceHealthAsync();
    // The pages read their filters before their first read, and the live feed makes this run often
    // while the user may be typing in one.
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (m_pipelines) co_await m_pipelines->RefreshAsync();
    if (m_monitoring) co_await m_monitoring->RefreshAsync(health.first, health.second);
    if (m_alerts) co_await m_alerts->RefreshAsync();
}

// Run events come in storms (a busy install moves many runs at each turn) and every refresh reads all
// of it again, so one refresh runs and at most one more waits; the waiting one sees every change that
// came in meanwhile. A failed refresh does not stop the one after it; the first failure is kept.
void DataFactoryApp::QueueRunRefresh() {
    {
        // Held only to look at the two flags and set them, never while a refresh runs. If 50
        // events arrive during one refresh, the first sets the pending flag and the other 49
        // change nothing, so one more refresh follows.
        std::scoped_lock lock(m_runGate);
        if (m_runRefreshing) {
            m_runRefreshPending = true;
            return;
        }
        m_runRefreshing = true;
    }
    Track(RunRefreshesAsync());
}

vt::Task<> DataFactoryApp::RunRefreshesAsync() {
    std::exception_ptr failure;
    for (;;) {
        try {
            // The events come from the source's thread; the pages read their filters on the frame thread.
            co_await FrameSwitchAwaitable(m_parts.Dispatcher);
            co_await AfterRunChangedAsync();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        // The check and the change happen under one lock, so no event is lost: it either sets the
        // pending flag before this point and gets another pass, or finds m_runRefreshing false and
        // starts a new loop. The lock ends with each turn and is never held across a co_await.
        std::scoped_lock lock(m_runGate);
        if (!m_runRefreshPending) {
            m_runRefreshing = false;
            break;
        }
        // Cleared before the next pass starts, so an event that arrives during that pass asks for
        // yet another.
        m_runRefreshPending = false;
    }
    if (failure) std::rethrow_exception(failure);
}

vt::Task<> DataFactoryApp::RefreshStatusAsync(vt::CancellationToken cancellation) {
    // The text is put together first and set in one step after the switch, so the strip keeps its
    // old text while the reads run or if they fail.
    auto text =
        co_await Shell::StatusStrip::TextAsync(m_parts.PipelineReads, m_parts.ServiceReads, cancellation);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    m_shell->Status()->SetText(std::move(text));
}

// Returns true when the key was used. The builder is asked first, but only while it is the page on
// show and no text box has the focus.
bool DataFactoryApp::Accelerators(const KeyEvent& e) {
    // Keys typed into a text box (a notebook cell, the rename box) are the box's: Ctrl+Z there undoes
    // typing, not an edit of the graph.
    if (m_builder && m_shell->CurrentPage() == m_builder) {
        const auto scene = m_shell->Scene();
        const bool typing = scene && std::dynamic_pointer_cast<TextBox>(scene->Focused());
        if (!typing && m_builder->HandleKey(e)) return true;
    }
    if (e.Key != Key::B) return false;
    // The shell's own flag only remembers a rail that a narrow window folded; the rail's mode is what shows.
    m_shell->SetRailExpanded(m_shell->Nav()->DisplayMode() != NavigationDisplayMode::Expanded);
    return true;
}

// Prefers the scene the shell is rendered in and falls back to the one the app was mounted on.
// Having neither is an error by the caller, which OpenDialog avoids by holding the dialog back.
std::shared_ptr<UiScene> DataFactoryApp::FindScene() const {
    if (auto scene = m_shell->Scene()) return scene;
    if (m_scene) return m_scene;
    throw vt::InvalidOperationException(
        "Data Factory's shell is in no scene: a host renders it in its tree, or "
        "apps/DataFactory calls DataFactoryApp.Mount(scene).");
}

void DataFactoryApp::OpenDialog(const std::shared_ptr<UiElement>& dialog) {
    // A dialog can be asked for before any scene exists. It then waits in m_heldDialogs, in order,
    // until OpenHeldDialogs finds the shell in a scene.
    if (!m_shell->Scene() && !m_scene) {
        std::scoped_lock lock(m_heldGate);
        m_heldDialogs.push_back(dialog);
        return;
    }
    FindScene()->ShowDialog(dialog);
}

void DataFactoryApp::OpenHeldDialogs() {
    std::vector<std::shared_ptr<UiElement>> held;
    {
        std::scoped_lock lock(m_heldGate);
        // Runs at every update of the shell, so the usual case of nothing held leaves early.
        // Dialogs stay held until the shell itself has a scene.
        if (m_heldDialogs.empty() || !m_shell->Scene()) return;
        // The list is taken out under the lock and shown after it is released, so ShowDialog runs
        // without the gate and each dialog is shown once. The clear puts the moved-from vector
        // into a known empty state.
        held = std::move(m_heldDialogs);
        m_heldDialogs.clear();
    }
    for (const auto& dialog : held)
        m_shell->Scene()->ShowDialog(dialog);
}

// Gives the reachable count first and the total second. With three services of which two are
// reachable the result is {2, 3}, and any state other than Reachable counts only in the total.
vt::Task<std::pair<int32_t, int32_t>> DataFactoryApp::ServiceHealthAsync() {
    const auto services = co_await m_parts.ServiceReads->ListAsync({});
    int32_t reachable = 0;
    for (const auto& service : services)
        if (service.Health == ServiceHealth::Reachable) ++reachable;
    co_return std::pair{reachable, static_cast<int32_t>(services.size())};
}

vt::Task<> DataFactoryApp::NavigateAsync() {
    const auto key = m_shell->SelectedDestination();
    if (!key) co_return;
    auto page = PageFor(*key);
    if (!page) {
        // The stub is stored under the key, so a second visit shows the same page instead of
        // making another.
        page = std::make_shared<StubPage>(*key, *key + " has no page wired to it yet.");
        m_pages.emplace(*key, page);
    }
    // The page is shown before its data is read, so a slow read does not hold up the change of
    // page.
    m_shell->ShowPage(page);
    if (std::dynamic_pointer_cast<Markup::GridListPage>(page)) m_readByNavigation = *key;
    co_await RefreshAsync(*key);
}

// The key is matched against the same names the pages are stored under, so a renamed destination
// has to change in both places. A key without a page here, such as "Settings", only reads the
// health.
vt::Task<> DataFactoryApp::RefreshAsync(std::string key) {
    // A list's read counts as one, so that a later showing of it reads again.
    if (auto grid = std::dynamic_pointer_cast<Markup::GridListPage>(PageFor(key))) grid->StartRead();
    // Every destination reads the services' health first; the built pages refresh from it.
    const auto health = co_await ServiceHealthAsync();
    if (key == "Home" && m_home) co_await m_home->RefreshAsync(health.first, health.second);
    if (key == "Pipelines" && m_pipelines) co_await m_pipelines->RefreshAsync();
    if (key == "Linked services" && m_services) co_await m_services->RefreshAsync();
    if (key == "Alerts" && m_alerts) co_await m_alerts->RefreshAsync();
    if (key == "Datasets" && m_datasets) co_await m_datasets->RefreshAsync();
    if (key == "Triggers" && m_triggers) co_await m_triggers->RefreshAsync();
    if (key == "Notebooks" && m_notebooks) co_await m_notebooks->RefreshAsync();
    if (key == "Monitoring" && m_monitoring) co_await m_monitoring->RefreshAsync(health.first, health.second);
    // Opens a pipeline only while the builder holds no graph, so coming back to the page keeps the
    // graph being edited.
    if (key == "Builder" && m_builder && !m_builder->Graph() && m_pipelines)
        co_await OpenFirstPipelineAsync();
}

} // namespace Vantrel::DataFactory::Presentation

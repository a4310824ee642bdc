/*
 * Keeps the running app's load state and shows it to the user. Failures and start problems are
 * recorded under one mutex, logged where a logger can be had, and then trigger a refresh that
 * rebuilds the footer tooltip and the host's notice from the full lists. The refresh is posted to
 * the scene's dispatcher when there is one. Dispose cancels the closing token before it tears down
 * the forms watcher and the services.
 */
#include "Desktop/ZiverurApp.h"

#include "Desktop/EnvironmentNotice.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/logging.h"

namespace Vantrel::Desktop {

namespace {

// The text before the first line feed: the tooltip gives each failure one line.
std::string FirstLine(const std::string& text) {
    const auto cut = text.find('\n');
    return cut == std::string::npos ? text : text.substr(0, cut);
}

} // namespace

// Scene and host are required because later methods use them unchecked; services and forms may be
// null and are tested before use. Members are initialised in the order of their declaration, so
// m_closing must be declared before m_closingToken, which is taken from it.
ZiverurApp::ZiverurApp(std::shared_ptr<UiScene> scene, std::shared_ptr<ZiverurHostShell> host,
                       std::string dataDir, std::shared_ptr<HomeShell> home,
                       std::shared_ptr<HomeFormsWatcher> forms,
                       std::shared_ptr<vt::ServiceProvider> services)
    : m_scene(std::move(scene)), m_host(std::move(host)), m_dataDir(std::move(dataDir)),
      m_home(std::move(home)), m_forms(std::move(forms)), m_services(std::move(services)),
      m_closingToken(m_closing.Token()), m_pending(std::make_shared<Application::PendingWork>()),
      m_manifest(&ZiverurApps::Desktop()) {
    vt::ArgumentException::ThrowIfNull(m_scene, "scene");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
}

// Returns a copy made under the lock, so a caller can go through it while further failures are
// recorded.
std::vector<ZiverurApp::LoadFailure> ZiverurApp::LoadFailures() const {
    std::lock_guard lock(m_failuresMutex);
    return m_failures;
}

void ZiverurApp::RecordLoadFailure(const std::string& module, std::exception_ptr failure) {
    {
        // The lock ends with this block on purpose: without a dispatcher the refresh below runs at
        // once and calls LoadFailures, which takes the same mutex again on this thread.
        std::lock_guard lock(m_failuresMutex);
        m_failures.emplace_back(module, failure);
    }
    if (auto logger = LoadLogger()) logger->LogError(failure, LoadFailedTemplate, module);
    RefreshLoadStateOnFrame();
}

std::vector<ZiverurApp::StartProblem> ZiverurApp::StartProblems() const {
    std::lock_guard lock(m_failuresMutex);
    return m_startProblems;
}

// Each problem becomes its own entry under the module's key, so a module with two problems gets
// two tooltip lines. A module without problems causes neither a log entry nor a refresh.
void ZiverurApp::RecordStartProblems(const Vantrel::Application::IHostedModule& module) {
    const auto problems = module.StartProblems();
    if (problems.empty()) return;
    const auto key = module.Key();
    {
        std::lock_guard lock(m_failuresMutex);
        for (const auto& problem : problems)
            m_startProblems.emplace_back(key, problem);
    }
    if (auto logger = LoadLogger())
        for (const auto& problem : problems)
            logger->LogWarning(StartProblemTemplate, key, problem);
    RefreshLoadStateOnFrame();
}

// The failure is reported even when no logger can be had; the logger is then null.
void ZiverurApp::RecordActionFailure(const std::exception_ptr& failure) {
    std::shared_ptr<vt::ILogger> logger;
    if (m_services && !m_services->IsDisposed())
        if (auto factory = m_services->GetService<vt::ILoggerFactory>())
            logger = factory->CreateLogger(std::string(ActionFailureNotice::Category));
    m_actionFailures.Report(m_scene, failure, logger);
}

// Gives null once the services are gone, so a load that fails during shutdown is still recorded,
// only not logged.
std::shared_ptr<vt::ILogger> ZiverurApp::LoadLogger() const {
    if (!m_services || m_services->IsDisposed()) return nullptr;
    auto factory = m_services->GetService<vt::ILoggerFactory>();
    return factory ? factory->CreateLogger(std::string(LoadCategory)) : nullptr;
}

void ZiverurApp::RefreshLoadStateOnFrame() {
    if (auto dispatcher = m_scene->Dispatcher()) {
        // A weak pointer keeps the posted work from prolonging the app's life; if the app is gone
        // by the time it runs, nothing happens.
        std::weak_ptr<ZiverurApp> weak = weak_from_this();
        dispatcher->Post([weak] {
            if (auto app = weak.lock()) app->RefreshLoadState();
        });
    } else {
        RefreshLoadState();
    }
}

// Builds everything anew from the current state, so several posted refreshes do no harm. Later
// steps override earlier ones: a sign-out notice replaces one about the environment.
void ZiverurApp::RefreshLoadState() {
    RefreshFooterTooltip();
    // A connected app explains relay failures of a known kind in the user's terms.
    std::optional<HostNotice> shown;
    if (m_connectedEnvironment) {
        std::vector<std::exception_ptr> failures;
        for (const auto& failure : LoadFailures())
            failures.push_back(failure.second);
        if (auto notice = EnvironmentNotice::For(m_connectedEnvironment, m_install,
                                                 vt::ReadOnlyList<std::exception_ptr>(std::move(failures))))
            shown = HostNotice{notice->Title, notice->Message};
    }
    // Calls refused because the sign-in was withdrawn, or ended by the session for another reason, are
    // not a matter of access to the environment: the session's own sentence says why.
    if (m_services)
        if (auto signIn = m_services->GetService<Identity::MsalSignInSession>()) {
            // The session's own reason comes first; the withdrawn message is tested only when
            // there is none.
            if (auto reason = signIn->SignedOutReason())
                shown = HostNotice{"Signed out", *reason};
            else if (signIn->Message() ==
                     std::optional<std::string>(Identity::MsalSignInSession::WithdrawnMessage))
                shown = HostNotice{"Signed out", std::string(Identity::MsalSignInSession::WithdrawnMessage)};
        }
    // Called with an empty value too, so the host hears when there is no longer anything to show.
    m_host->ShowNotice(shown);
}

// Lines come in a fixed order: offline reason, load failures, start problems. A module "maps"
// failing with "no route\nat x" gives "maps did not load: no route".
void ZiverurApp::RefreshFooterTooltip() {
    std::vector<std::string> lines;
    if (m_offlineReason) lines.push_back("Offline: " + *m_offlineReason + ".");
    for (const auto& [key, failure] : LoadFailures())
        lines.push_back(key + " did not load: " + FirstLine(vt::MessageOf(failure)));
    for (const auto& [key, problem] : StartProblems())
        lines.push_back(key + " started with a problem: " + FirstLine(problem));
    std::string tooltip;
    for (const auto& line : lines) {
        // The break goes in only before a second or later line, so the text neither starts nor
        // ends with one; with no lines the tooltip is set to an empty text.
        if (!tooltip.empty()) tooltip += "\r\n";
        tooltip += line;
    }
    m_host->Footer()->SetTooltip(tooltip);
}

void ZiverurApp::Resize(float width, float height) {
    // The window reports its size every frame and the scene lays the host out in every frame anyway;
    // only a new size needs a layout now.
    const auto bounds = Gfx::Rect::FromXYWH(0, 0, width, height);
    if (m_host->Bounds() == bounds) return;
    // The bounds are set before Layout so that the children are arranged in the new size.
    m_host->SetBounds(bounds);
    m_host->Layout();
}

void ZiverurApp::Dispose() {
    // The atomic exchange lets only one caller through even when two arrive together; the other
    // gets the exception. IsDisposed already answers true while the teardown is still running.
    if (m_disposed.exchange(true)) throw vt::ObjectDisposedException("ZiverurApp");
    // Cancelling first lets loads that honour the token end as cancelled, not as failures.
    m_closing.Cancel();
    if (m_forms) m_forms->Dispose();
    if (m_services) m_services->Dispose();
    m_closing.Dispose();
}

bool ZiverurApp::IsDisposed() const {
    return m_disposed.load();
}

} // namespace Vantrel::Desktop

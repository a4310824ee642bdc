/*
 * Connects the shell's rail, selector and pages to the session and to the environment and security
 * services. Events start tracked coroutines; each awaits a service, returns to the frame's thread
 * and checks a counter before it touches the pages, so a superseded answer is dropped. Apply turns
 * a session state into the rail, page and lines shown, and an open session then loads the
 * environments and the security overview. Wire subscribes the events and has to run before they
 * have any effect.
 */
#include "Administration/Presentation/AdministrationApp.h"

#include "Administration/Presentation/ShellLines.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::Administration {

using Application::PlatformReach;
using Application::SessionMode;
using Application::SessionState;

AdministrationApp::AdministrationApp(Parts parts)
    : m_parts(std::move(parts)), m_work(std::make_shared<Vantrel::Application::PendingWork>()) {
    m_pages["Overview"] = m_parts.Overview;
    m_pages["Environments"] = m_parts.Environments;
    m_pages["Security"] = m_parts.Security;
    // No state exists before the first opening, yet the lines are filled already, so Shell and Hub
    // must be set in the parts passed in.
    ShowLines(std::nullopt);
}

// Event handlers cannot await, so the tasks they start are handed to the pending work instead of
// being dropped.
void AdministrationApp::Track(vt::Task<> task) {
    (void)m_work->Track(std::move(task));
}

// Meant to run once: a second call would add a second set of subscriptions, and each click would
// then start its work twice.
void AdministrationApp::Wire() {
    for (const auto& destination : AdministrationShell::Destinations(m_parts.Shell->Edition()))
        PageFor(destination);
    auto& subscriptions = m_subscriptions;
    subscriptions.push_back(
        m_parts.Shell->Nav()->SelectionChanged.Subscribe([this](int32_t index) { OnRailSelection(index); }));
    // A click on the row already selected shows its page too: without an edition the rail holds only
    // Settings, selected while the unreachable page shows.
    subscriptions.push_back(
        m_parts.Shell->Nav()->ItemInvoked.Subscribe([this](int32_t index) { OnRailSelection(index); }));
    subscriptions.push_back(m_parts.Shell->Selector()->SelectionChanged.Subscribe(
        [this](int32_t index) { OnSelectorChanged(index); }));
    subscriptions.push_back(m_parts.Unreachable->RetryRequested.Subscribe([this] { Track(OpenAsync()); }));
    subscriptions.push_back(m_parts.Unreachable->ChangeUrlRequested.Subscribe([this] { ShowSettings(); }));
    subscriptions.push_back(m_parts.Unreachable->SignInRequested.Subscribe([this] { Track(SignInAsync()); }));
    subscriptions.push_back(m_parts.Locked->SignInRequested.Subscribe([this] { Track(SignInAsync()); }));
    subscriptions.push_back(m_parts.Context->Changed.Subscribe([this](const auto&) { FillSelector(); }));
    subscriptions.push_back(m_parts.Security->EnforcementRequested.Subscribe(
        [this](bool on) { Track(SetEnforcementAsync(on)); }));
    // Signed out while the module shows: the platform is read again, so the lines stop naming the
    // account and the pages lock behind the sign-in offer. The sign-out may be learnt on any thread;
    // the reading starts on the frame's, and not once the module is gone.
    subscriptions.push_back(m_parts.Session->SignedOut().Subscribe(
        [this, dispatcher = m_parts.Dispatcher, alive = std::weak_ptr<int>(m_alive)] {
            // The weak pointer is locked when the posted call runs, not when the sign-out is
            // learnt, since the module may go away in between.
            auto again = [this, alive] {
                if (alive.lock()) Track(OpenAsync());
            };
            if (dispatcher)
                dispatcher->Post(std::move(again));
            else
                again();
        }));
    m_parts.Shell->ShowPage(m_parts.Overview);
    m_parts.Shell->SelectDestination("Overview");
}

vt::Task<> AdministrationApp::OpenAsync(vt::CancellationToken cancellation) {
    return OpenThroughAsync(&Application::AdministrationSession::OpenAsync, cancellation);
}

vt::Task<> AdministrationApp::SignInAsync(vt::CancellationToken cancellation) {
    return OpenThroughAsync(&Application::AdministrationSession::SignInAsync, cancellation);
}

// Opening and signing in share one counter. If an opening takes number 1 and a sign-in then takes
// 2, the answer to 1 finds m_openings at 2 and changes nothing, even if it arrives last.
vt::Task<> AdministrationApp::OpenThroughAsync(SessionOpening opening, vt::CancellationToken cancellation) {
    const uint64_t number = ++m_openings;
    auto session = m_parts.Session;
    auto state = co_await ((*session).*opening)(cancellation);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    co_await ApplyOpenedAsync(std::move(state), number, cancellation);
}

vt::Task<> AdministrationApp::ApplyOpenedAsync(SessionState state, uint64_t number,
                                               vt::CancellationToken cancellation) {
    if (number != m_openings) co_return;
    Apply(state);
    if (state.Mode != SessionMode::Open) co_return;
    auto service = m_parts.EnvironmentsService;
    auto environments = co_await service->ListAsync(cancellation);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    // Checked again because another opening may have started while the list was being read; its
    // rows must not be overwritten by these.
    if (number != m_openings) co_return;
    m_parts.Environments->Apply(environments);
    // The context is offered the page's own rows, so the page has to take the environments first.
    m_parts.Context->Offer(vt::ReadOnlyList<Application::AdminEnvironment>(m_parts.Environments->Rows()));
    FillSelector();
    // Drawing a new number here makes any security read or write still under way stale.
    co_await ShowSecurityAsync(++m_securityReads, cancellation);
}

// The caller draws the number before the call; the overview is shown only while that number is
// still the latest.
vt::Task<> AdministrationApp::ShowSecurityAsync(uint64_t number, vt::CancellationToken cancellation) {
    auto security = m_parts.SecurityService;
    auto overview = co_await security->ReadAsync(cancellation);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (number == m_securityReads) m_parts.Security->Show(overview);
}

vt::Task<> AdministrationApp::SetEnforcementAsync(bool on, vt::CancellationToken cancellation) {
    // Writes use the same counter as reads, so an overview requested before the switch cannot
    // replace the result after it. A newer number only suppresses the display; the earlier write
    // is not cancelled.
    const uint64_t number = ++m_securityReads;
    auto security = m_parts.SecurityService;
    auto written = co_await security->SetEnforcementAsync(on, cancellation);
    co_await FrameSwitchAwaitable(m_parts.Dispatcher);
    if (number != m_securityReads) co_return;
    if (written.first.IsAnswered())
        m_parts.Security->ShowAfter(written.second, on ? "Enforcement was switched on" : "Enforcement was switched off");
    else
        m_parts.Security->Show(written.second);
}

void AdministrationApp::Apply(const SessionState& state) {
    // Set first, because ShowDestination and FillSelector below read the mode through Mode().
    m_applied = state;
    const bool canSignIn = m_parts.Session->CanSignIn();
    const bool asksSignIn = canSignIn && state.Reach == PlatformReach::SignedOut;
    m_parts.Locked->OfferSignIn(canSignIn);
    m_parts.Unreachable->OfferSignIn(asksSignIn);
    // The unreachable page offers either sign-in or retry, never both: retry gives way only when
    // the user is signed out and the session can sign in.
    m_parts.Unreachable->OfferRetry(!asksSignIn);
    auto& shell = *m_parts.Shell;
    if (state.Mode == SessionMode::Locked || state.Mode == SessionMode::Open) {
        m_parts.Locked->Show(state);
        const auto edition = state.Edition.value_or(shell.Edition());
        std::string target = "Overview";
        // The selection is kept only if the rail already had an edition; the rail without one
        // holds just Settings, which should not carry over. A reopening on "Security" stays there,
        // and falls back to "Overview" below if the new edition lacks it.
        if (shell.RailEdition()) target = shell.SelectedDestination().value_or("Overview");
        for (const auto& destination : AdministrationShell::Destinations(edition))
            PageFor(destination);
        shell.ShowRail(edition);
        if (!shell.SelectDestination(target)) shell.SelectDestination("Overview");
        // Shown explicitly, because going from locked to open can leave the same row selected
        // while the page behind it must change.
        ShowDestination(shell.SelectedDestination().value_or("Overview"));
    } else {
        m_parts.Unreachable->Show(state);
        shell.ShowRail(std::nullopt);
        // Follows ShowRail, so the unreachable page stands even if changing the rail moved the
        // selection and showed another page.
        shell.ShowPage(m_parts.Unreachable);
        m_parts.Context->Offer(vt::ReadOnlyList<Application::AdminEnvironment>::Empty());
        FillSelector();
    }
    ShowLines(state);
}

// A key without a page gets a stub on first request; it is stored, so later requests return the
// same element.
std::shared_ptr<UiElement> AdministrationApp::PageFor(const std::string& key) {
    if (auto found = m_pages.find(key); found != m_pages.end()) return found->second;
    auto page = AdministrationStubs::StubFor(key, m_parts.Controls);
    m_pages[key] = page;
    return page;
}

void AdministrationApp::ShowDestination(const std::string& key) {
    // Settings stays reachable while locked; every other destination shows the locked page in
    // place of its own.
    if (Mode() == SessionMode::Locked && key != "Settings")
        m_parts.Shell->ShowPage(m_parts.Locked);
    else
        m_parts.Shell->ShowPage(PageFor(key));
}

void AdministrationApp::OnRailSelection(int32_t index) {
    const auto& items = m_parts.Shell->Nav()->Items();
    if (index < 0 || static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) return;
    // While there is no edition the rail holds only Settings; the unreachable page stays the answer
    // for everything else.
    ShowDestination(items[static_cast<size_t>(index)]->Text);
}

void AdministrationApp::ShowSettings() {
    m_parts.Shell->SelectDestination("Settings");
    ShowDestination("Settings");
}

void AdministrationApp::FillSelector() {
    // Clearing the items and setting the index can raise SelectionChanged; the flag makes
    // OnSelectorChanged ignore those, so a refill is not taken for a choice by the user.
    m_filling = true;
    auto& selector = *m_parts.Shell->Selector();
    selector.Items().clear();
    const auto& environments = m_parts.Context->Environments();
    for (const auto& environment : environments)
        selector.Items().push_back(Application::EnvironmentContext::Label(environment));
    const bool open = Mode() == SessionMode::Open;
    if (open) selector.Items().push_back("Manage environments\u2026");
    selector.SetIsEnabled(open);
    // Stays -1, no selection, when there is no current environment or its Id is not in the list.
    int32_t index = -1;
    if (const auto& current = m_parts.Context->Current())
        for (size_t i = 0; i < environments.size(); ++i)
            if (environments[i].Id == current->Id) index = static_cast<int32_t>(i);
    selector.SetSelectedIndex(index);
    m_filling = false;
}

void AdministrationApp::OnSelectorChanged(int32_t index) {
    if (m_filling || index < 0) return;
    const auto& environments = m_parts.Context->Environments();
    // Rows match the environments by position, and the manage row comes after them. With three
    // environments, 0 to 2 choose one and 3 falls through to the Environments page.
    if (static_cast<size_t>(index) < environments.size()) {
        m_parts.Context->Choose(environments[static_cast<size_t>(index)].Id);
        return;
    }
    // Puts the selection back on the current environment, since the manage row is an action and
    // not a choice.
    FillSelector();
    m_parts.Shell->SelectDestination("Environments");
    ShowDestination("Environments");
}

void AdministrationApp::ShowLines(const std::optional<SessionState>& state) {
    auto& shell = *m_parts.Shell;
    shell.Header()->SetTitle(ShellLines::Title(state));
    shell.Header()->SetTooltip(ShellLines::TitleTooltip(state));
    shell.Status()->SetText(ShellLines::Status(state));
    shell.ShowHubSources(ShellLines::HubSources(m_parts.Hub->Bound()));
}

std::optional<SessionMode> AdministrationApp::Mode() const {
    // Before the first Apply there is no mode, so comparisons with Locked or Open are false: pages
    // show unlocked and the selector stays disabled.
    if (!m_applied) return std::nullopt;
    return m_applied->Mode;
}

} // namespace Vantrel::Administration

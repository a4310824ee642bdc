#pragma once

// The administration module's controller: opens the session, decides from its state which rail and
// page show, fills the environment selector, and carries sign-in, retry and enforcement changes to
// the services. Openings and security reads may overlap (a retry while the load runs); each is
// numbered when it starts and only the newest one's answer is applied, so a slow older answer never
// replaces a newer one.

#include "Administration/Application/AdministrationServices.h"
#include "Administration/Presentation/AdministrationShell.h"
#include "Administration/Presentation/EnvironmentsPage.h"
#include "Administration/Presentation/PlaceholderPages.h"
#include "Administration/Presentation/SecurityPage.h"
#include "Administration/Presentation/SessionPage.h"
#include "Application/PendingWork.h"

#include "vt/event.h"
#include "vt/task.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class FrameDispatcher;
}

namespace Vantrel::Administration {

class AdministrationApp final {
public:
    struct Parts {
        std::shared_ptr<AdministrationShell> Shell;
        std::shared_ptr<AdministrationOverviewPage> Overview;
        std::shared_ptr<EnvironmentsPage> Environments;
        std::shared_ptr<UnreachablePage> Unreachable;
        std::shared_ptr<LockedPage> Locked;
        std::shared_ptr<SecurityPage> Security;
        std::shared_ptr<Application::AdministrationSession> Session;
        std::shared_ptr<Application::EnvironmentContext> Context;
        std::shared_ptr<Application::EnvironmentsService> EnvironmentsService;
        std::shared_ptr<Application::SecurityService> SecurityService;
        std::shared_ptr<Application::HubSources> Hub;
        std::shared_ptr<FrameDispatcher> Dispatcher;
        // The host's control registry, which the pages built later (the list stand-ins) are framed with.
        std::shared_ptr<Markup::ControlRegistry> Controls;
    };

    explicit AdministrationApp(Parts parts);
    // Builds every page of the edition's destinations and wires the pages' events.
    void Wire();

    vt::Task<> OpenAsync(vt::CancellationToken cancellation = {});
    vt::Task<> SignInAsync(vt::CancellationToken cancellation = {});
    vt::Task<> SetEnforcementAsync(bool on, vt::CancellationToken cancellation = {});

    void Apply(const Application::SessionState& state);
    void ShowDestination(const std::string& key);
    void FillSelector();
    void ShowLines(const std::optional<Application::SessionState>& state);
    std::shared_ptr<UiElement> PageFor(const std::string& key);
    void ShowSettings();
    void OnRailSelection(int32_t index);
    void OnSelectorChanged(int32_t index);

    // The mode of the state last applied; none before the first opening.
    std::optional<Application::SessionMode> Mode() const;
    const Parts& Pieces() const { return m_parts; }
    const std::shared_ptr<Vantrel::Application::PendingWork>& Work() const { return m_work; }

private:
    using SessionOpening =
        vt::Task<Application::SessionState> (Application::AdministrationSession::*)(vt::CancellationToken);
    // Opens the session one way or the other; only the latest opening applies what it read.
    vt::Task<> OpenThroughAsync(SessionOpening opening, vt::CancellationToken cancellation);
    vt::Task<> ApplyOpenedAsync(Application::SessionState state, uint64_t number,
                                vt::CancellationToken cancellation);
    vt::Task<> ShowSecurityAsync(uint64_t number, vt::CancellationToken cancellation);
    void Track(vt::Task<> task);

    Parts m_parts;
    std::map<std::string, std::shared_ptr<UiElement>> m_pages;
    std::shared_ptr<Vantrel::Application::PendingWork> m_work;
    std::vector<vt::Subscription> m_subscriptions;
    // Held by the app alone: work posted to the frame runs only while it is there.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // The state the pages show: the newest opening's, which is not always the session's last one.
    std::optional<Application::SessionState> m_applied;
    bool m_filling = false;
    // The newest opening and the newest security read, numbered as they start: the module's load
    // starts its opening on whichever thread runs the loads, a retry on the frame thread.
    std::atomic<uint64_t> m_openings = 0;
    std::atomic<uint64_t> m_securityReads = 0;
};

} // namespace Vantrel::Administration

#pragma once

// The administration application layer: the session that decides the module's mode from the
// platform's answers, the chosen environment and its memory, and the environment and security
// services; and their registration.

#include "Administration/Application/AdministrationSeams.h"

#include "vt/clock.h"
#include "vt/event.h"
#include "vt/services.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Administration::Application {

class AdministrationSession {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.AdministrationSession";
    AdministrationSession(std::shared_ptr<IPlatformStatus> status, std::shared_ptr<ISecurityAdmin> security,
                          std::shared_ptr<const vt::TimeProvider> time, std::shared_ptr<ISignIn> signIn);

    // Reads the edition, then the account and the security configuration, and decides the mode.
    vt::Task<SessionState> OpenAsync(vt::CancellationToken cancellation = {});
    // Signs in when the sign-in can, then opens again.
    vt::Task<SessionState> SignInAsync(vt::CancellationToken cancellation = {});
    std::optional<SessionState> State() const;
    bool CanSignIn() const { return m_signIn->CanSignIn(); }
    // The sign-in's own SignedOut: the module reads the platform again when it is raised.
    vt::Event<>& SignedOut() { return m_signIn->SignedOut; }

private:
    std::shared_ptr<IPlatformStatus> m_status;
    std::shared_ptr<ISecurityAdmin> m_security;
    std::shared_ptr<const vt::TimeProvider> m_time;
    std::shared_ptr<ISignIn> m_signIn;
    mutable std::mutex m_lock;
    std::optional<SessionState> m_state;
};

class EnvironmentsService {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.EnvironmentsService";
    explicit EnvironmentsService(std::shared_ptr<IEnvironmentAdmin> admin);
    // Answered lists come sorted by type (dev, stg, uat, prod, unknown), then by name ignoring case.
    vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
    ListAsync(vt::CancellationToken cancellation = {});
    static std::string Label(EnvironmentType type);

private:
    std::shared_ptr<IEnvironmentAdmin> m_admin;
};

// The environments offered and the one chosen, remembered in the profile.
class EnvironmentContext {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.EnvironmentContext";
    explicit EnvironmentContext(std::shared_ptr<IEnvironmentMemory> memory);

    const vt::ReadOnlyList<AdminEnvironment>& Environments() const { return m_environments; }
    const std::optional<AdminEnvironment>& Current() const { return m_current; }
    void Offer(vt::ReadOnlyList<AdminEnvironment> environments);
    bool Choose(std::string_view id);
    void Set(std::optional<AdminEnvironment> environment);
    static std::string Label(const AdminEnvironment& environment);

    vt::Event<std::optional<AdminEnvironment>> Changed;

private:
    std::shared_ptr<IEnvironmentMemory> m_memory;
    vt::ReadOnlyList<AdminEnvironment> m_environments = vt::ReadOnlyList<AdminEnvironment>::Empty();
    std::optional<AdminEnvironment> m_current;
};

class SecurityService {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.SecurityService";
    explicit SecurityService(std::shared_ptr<ISecurityAdmin> admin);
    vt::Task<SecurityOverview> ReadAsync(vt::CancellationToken cancellation = {});
    // The write's answer, and a fresh read whatever the write answered.
    vt::Task<std::pair<PlatformAnswer<Done>, SecurityOverview>>
    SetEnforcementAsync(bool on, vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<ISecurityAdmin> m_admin;
};

// The company profile and the install's access groups: one service each per container, so the pages
// that will edit them find them registered; they carry no operation yet.
class CompanyService {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.CompanyService";
};

class AccessService {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.AccessService";
};

class HubSources {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.HubSources";
    explicit HubSources(std::shared_ptr<IHealthSource> health) : m_health(std::move(health)) {}
    std::vector<std::string> Bound() const { return m_health->Bound(); }

private:
    std::shared_ptr<IHealthSource> m_health;
};

class AdministrationRegistration final {
public:
    AdministrationRegistration() = delete;
    // The application layer over NoPlatform; every registration only when its type is not there yet,
    // so a platform bound earlier stays.
    static vt::ServiceCollection& AddAdministrationServices(vt::ServiceCollection& services);
    // Binds the platform store over the HTTP client the factory makes (on first use) to all seven
    // platform seams, then adds the services. A missing factory: ArgumentNullException ("platform").
    static vt::ServiceCollection& AddAdministrationClient(
        vt::ServiceCollection& services,
        std::function<std::shared_ptr<vt::http::HttpClient>(vt::IServiceProvider&)> platform);
};

} // namespace Vantrel::Administration::Application

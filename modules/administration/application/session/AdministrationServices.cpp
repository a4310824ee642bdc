/*
 * Holds the administration module's session, its environment and security services, and their
 * registration. The session reads the platform's edition, account and security configuration and
 * condenses them into one SessionState. The environment context keeps the current environment in
 * step with the latest offered list and raises Changed when its id changes. Registration binds the
 * platform seams to one shared object, either NoPlatform or the PlatformAdminStore, so the
 * services work the same with or without a client.
 */
#include "Administration/Application/AdministrationServices.h"

#include "Administration/Application/PlatformAdminStore.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Administration::Application {

std::string SecurityOverview::Summary() const {
    // Unknown covers both a read that was not answered and an answer without a value, so neither
    // is shown as off.
    std::string first = !Config.IsAnswered() || !Config.Value ? "Enforcement unknown"
                        : Config.Value->Enforcement           ? "Enforcement on"
                                                              : "Enforcement off";
    // Enabled is tested before Granted, so a disabled fallback reads as off whatever its consent.
    // Enforcement on with the fallback disabled gives "Enforcement on · Graph fallback off".
    std::string second = !Consent.IsAnswered() || !Consent.Value ? "Graph consent unknown"
                         : !Consent.Value->Enabled               ? "Graph fallback off"
                         : Consent.Value->Granted                ? "Graph consent granted"
                                                                 : "Graph consent missing";
    return first + " \u00b7 " + second;
}

AdministrationSession::AdministrationSession(std::shared_ptr<IPlatformStatus> status,
                                             std::shared_ptr<ISecurityAdmin> security,
                                             std::shared_ptr<const vt::TimeProvider> time,
                                             std::shared_ptr<ISignIn> signIn)
    : m_status(std::move(status)), m_security(std::move(security)), m_time(std::move(time)),
      m_signIn(std::move(signIn)) {
    // The checks look at the members because the parameters have already been moved from.
    vt::ArgumentException::ThrowIfNull(m_status, "status");
    vt::ArgumentException::ThrowIfNull(m_security, "security");
    vt::ArgumentException::ThrowIfNull(m_time, "time");
    vt::ArgumentException::ThrowIfNull(m_signIn, "signIn");
}

std::optional<SessionState> AdministrationSession::State() const {
    // The state is returned as a copy taken under the lock, so a caller never sees one half
    // replaced by OpenAsync. It is empty until a first open has finished.
    std::lock_guard guard(m_lock);
    return m_state;
}

// Reads the edition first, since without it the account and configuration are not asked for. The
// resulting state is both stored for State and returned; a read that throws leaves the stored
// state as it was.
vt::Task<SessionState> AdministrationSession::OpenAsync(vt::CancellationToken cancellation) {
    auto status = m_status;
    auto security = m_security;
    // Taken before the first read, so AttemptedAt says when the attempt began and not when it
    // ended.
    auto started = m_time->GetLocalNow();
    auto edition = co_await status->ReadEditionAsync(cancellation);
    SessionState state;
    if (!edition.IsAnswered()) {
        state = SessionState{.Mode = SessionMode::NoEdition,
                             .Reach = edition.Reach,
                             .Address = status->BaseAddress(),
                             .AttemptedAt = started,
                             .Detail = edition.Detail};
    } else {
        auto account = co_await status->ReadAccountAsync(cancellation);
        auto config = co_await security->ReadAsync(cancellation);
        // SignedOut outranks Refused, and within each the account outranks the configuration. An
        // account that is Refused with a configuration that is SignedOut gives SignedOut and the
        // configuration's detail. Other failures of these two reads leave reach at Answered, so
        // the session still opens, without an account name if the account has no value.
        PlatformReach reach = PlatformReach::Answered;
        std::optional<std::string> detail;
        if (account.Reach == PlatformReach::SignedOut) {
            reach = PlatformReach::SignedOut, detail = account.Detail;
        } else if (config.Reach == PlatformReach::SignedOut) {
            reach = PlatformReach::SignedOut, detail = config.Detail;
        } else if (account.Reach == PlatformReach::Refused) {
            reach = PlatformReach::Refused, detail = account.Detail;
        } else if (config.Reach == PlatformReach::Refused) {
            reach = PlatformReach::Refused, detail = config.Detail;
        }
        state =
            SessionState{.Mode = reach == PlatformReach::Answered ? SessionMode::Open : SessionMode::Locked,
                         .Reach = reach,
                         .Edition = edition.Value,
                         .Address = status->BaseAddress(),
                         .Account = account.Value ? std::optional(account.Value->UserName) : std::nullopt,
                         .AttemptedAt = started,
                         .Detail = detail,
                         .Organisation = account.Value ? account.Value->Organisation : std::nullopt};
    }
    {
        // The lock covers only the assignment and is not held across a co_await. When opens
        // overlap, the one that finishes last sets the stored state.
        std::lock_guard guard(m_lock);
        m_state = state;
    }
    co_return state;
}

vt::Task<SessionState> AdministrationSession::SignInAsync(vt::CancellationToken cancellation) {
    auto signIn = m_signIn;
    // Where sign-in is not possible the step is skipped and the session is simply read again. The
    // result is judged by that new read, not by what the sign-in returned.
    if (signIn->CanSignIn()) co_await signIn->SignInAsync(cancellation);
    co_return co_await OpenAsync(cancellation);
}

EnvironmentsService::EnvironmentsService(std::shared_ptr<IEnvironmentAdmin> admin)
    : m_admin(std::move(admin)) {
    vt::ArgumentException::ThrowIfNull(m_admin, "admin");
}

std::string EnvironmentsService::Label(EnvironmentType type) {
    return vt::EnumLabel(type,
                         {{EnvironmentType::Dev, "dev"},
                          {EnvironmentType::Stg, "stg"},
                          {EnvironmentType::Uat, "uat"},
                          {EnvironmentType::Prod, "prd"}},
                         "no type");
}

vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
EnvironmentsService::ListAsync(vt::CancellationToken cancellation) {
    auto admin = m_admin;
    auto answer = co_await admin->ListAsync(cancellation);
    // An unanswered read goes back unchanged, keeping its reach and detail for the caller.
    if (!answer.IsAnswered()) co_return answer;
    std::vector<AdminEnvironment> sorted(answer.Value.begin(), answer.Value.end());
    // Orders by the enum's own order of types, then by name without regard to case. Entries equal
    // in both, such as "Main" and "MAIN" of one type, keep the order in which they were answered.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AdminEnvironment& a, const AdminEnvironment& b) {
        if (a.Type != b.Type) return a.Type < b.Type;
        return vt::text::ToUpperInvariant(a.Name) < vt::text::ToUpperInvariant(b.Name);
    });
    co_return PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>::Answer(std::move(sorted));
}

EnvironmentContext::EnvironmentContext(std::shared_ptr<IEnvironmentMemory> memory)
    : m_memory(std::move(memory)) {
    vt::ArgumentException::ThrowIfNull(m_memory, "memory");
}

// Takes a new list and settles the current environment against it. A null list throws, while an
// empty one is valid and clears the current environment.
void EnvironmentContext::Offer(vt::ReadOnlyList<AdminEnvironment> environments) {
    if (environments.IsNull()) throw vt::ArgumentNullException("environments");
    m_environments = std::move(environments);
    auto listed = [&](std::string_view id) -> std::optional<AdminEnvironment> {
        for (const auto& environment : m_environments) {
            if (environment.Id == id) return environment;
        }
        return std::nullopt;
    };
    if (m_current) {
        if (auto fresh = listed(m_current->Id)) {
            // Assigned directly because Set ignores an environment with the same id, which would
            // leave an old name or type in place. Changed is therefore not raised for such a
            // refresh.
            m_current = fresh;
        } else {
            // A current environment that is no longer listed is cleared, and Changed tells
            // listeners so. The memory is not consulted in this call; a later Offer, finding
            // nothing current, will do that.
            Set(std::nullopt);
        }
        return;
    }
    // What the memory recalls may be a listed id, or the name of the environment the app works in
    // (a profile that has not yet remembered a choice names its start environment by name).
    if (auto remembered = m_memory->Recall()) {
        // Ids are searched through the whole list before any name, so an id match wins even if an
        // earlier entry has that text as its name. Names must match exactly, and the first match
        // is taken.
        if (auto found = listed(*remembered)) {
            Set(found);
            return;
        }
        for (const auto& environment : m_environments) {
            if (environment.Name == *remembered) {
                Set(environment);
                return;
            }
        }
    }
}

bool EnvironmentContext::Choose(std::string_view id) {
    for (const auto& environment : m_environments) {
        if (environment.Id != id) continue;
        // Remembered before Set, so a listener of Changed already finds the new choice in the
        // memory. Choosing the current environment again is still remembered but raises nothing.
        // An unknown id changes neither.
        m_memory->Remember(environment.Id);
        Set(environment);
        return true;
    }
    return false;
}

void EnvironmentContext::Set(std::optional<AdminEnvironment> environment) {
    std::optional<std::string> was = m_current ? std::optional(m_current->Id) : std::nullopt;
    std::optional<std::string> now = environment ? std::optional(environment->Id) : std::nullopt;
    // Compares ids only, with no environment as a value of its own: none to "a" and "a" to none
    // both raise Changed, "a" to "a" does not.
    if (was == now) return;
    m_current = std::move(environment);
    Changed.Raise(m_current);
}

std::string EnvironmentContext::Label(const AdminEnvironment& environment) {
    return environment.Name + " \u00b7 " + EnvironmentsService::Label(environment.Type);
}

SecurityService::SecurityService(std::shared_ptr<ISecurityAdmin> admin) : m_admin(std::move(admin)) {
    vt::ArgumentException::ThrowIfNull(m_admin, "admin");
}

vt::Task<SecurityOverview> SecurityService::ReadAsync(vt::CancellationToken cancellation) {
    auto admin = m_admin;
    auto config = co_await admin->ReadAsync(cancellation);
    auto consent = co_await admin->ReadGraphConsentAsync(cancellation);
    co_return SecurityOverview{std::move(config), std::move(consent)};
}

vt::Task<std::pair<PlatformAnswer<Done>, SecurityOverview>>
SecurityService::SetEnforcementAsync(bool on, vt::CancellationToken cancellation) {
    auto admin = m_admin;
    auto written = co_await admin->SetEnforcementAsync(on, cancellation);
    // Read again whatever the write answered, so the overview shows what the platform now reports
    // and not the value asked for. The write's own answer travels beside it, so a refusal is not
    // lost.
    auto overview = co_await ReadAsync(cancellation);
    co_return std::pair{std::move(written), std::move(overview)};
}

namespace {

// Adds a seam only where none is registered, so an earlier binding stays. The factory resolves the
// implementation's singleton instead of creating an object, which is how several seams share one.
template <class Seam, class Implementation> void SeamTo(vt::ServiceCollection& services) {
    services.TryAddSingleton<Seam>([](vt::IServiceProvider& provider) -> std::shared_ptr<Seam> {
        return provider.GetRequiredService<Implementation>();
    });
}

// Unlike SeamTo, this replaces what was registered for the seam, including a NoPlatform binding.
template <class Seam> void BindToStore(vt::ServiceCollection& services) {
    services.RemoveAll<Seam>();
    services.AddSingleton<Seam>([](vt::IServiceProvider& provider) -> std::shared_ptr<Seam> {
        return provider.GetRequiredService<PlatformAdminStore>();
    });
}

// The seams of IPlatformSeams, each registered on its own and all answered by one object: NoPlatform,
// or the platform store once a client is added.
template <class... Seams> struct SeamList {};
using PlatformSeams = SeamList<IPlatformStatus, IEnvironmentAdmin, IAdminDirectory, IApiKeys, ISecurityAdmin,
                               ICompanyProfile, IAccessGroupsAdmin>;

template <class Implementation, class... Seams>
void SeamsTo(vt::ServiceCollection& services, SeamList<Seams...>) {
    (SeamTo<Seams, Implementation>(services), ...);
}

template <class... Seams> void BindToStore(vt::ServiceCollection& services, SeamList<Seams...>) {
    (BindToStore<Seams>(services), ...);
}

} // namespace

// Registers the defaults with TryAdd throughout, so a host's own registration made earlier is kept
// and repeated calls add nothing.
vt::ServiceCollection&
AdministrationRegistration::AddAdministrationServices(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    services.TryAddSingleton<NoPlatform>([](P&) { return std::make_shared<NoPlatform>(); });
    SeamsTo<NoPlatform>(services, PlatformSeams{});
    services.TryAddSingleton<IHealthSource>(
        [](P&) -> std::shared_ptr<IHealthSource> { return std::make_shared<NoHealthSource>(); });
    services.TryAddSingleton<IAdminNotifier>(
        [](P&) -> std::shared_ptr<IAdminNotifier> { return std::make_shared<NoAdminNotifier>(); });
    services.TryAddSingleton<IEnvironmentMemory>(
        [](P&) -> std::shared_ptr<IEnvironmentMemory> { return std::make_shared<NoEnvironmentMemory>(); });
    services.TryAddSingleton<ISignIn>(
        [](P&) -> std::shared_ptr<ISignIn> { return std::make_shared<NoSignIn>(); });
    services.TryAddSingleton<HubSources>([](P& provider) {
        return std::make_shared<HubSources>(provider.GetRequiredService<IHealthSource>());
    });
    services.TryAddSingleton<EnvironmentsService>([](P& provider) {
        return std::make_shared<EnvironmentsService>(provider.GetRequiredService<IEnvironmentAdmin>());
    });
    services.TryAddSingleton<SecurityService>([](P& provider) {
        return std::make_shared<SecurityService>(provider.GetRequiredService<ISecurityAdmin>());
    });
    services.TryAddSingleton<CompanyService>([](P&) { return std::make_shared<CompanyService>(); });
    services.TryAddSingleton<AccessService>([](P&) { return std::make_shared<AccessService>(); });
    services.TryAddSingleton<AdministrationSession>([](P& provider) {
        std::shared_ptr<const vt::TimeProvider> time = provider.GetService<vt::TimeProvider>();
        // The system clock is not owned here, so the pointer gets a deleter that does nothing; the
        // default one would try to delete it.
        if (!time)
            time = std::shared_ptr<const vt::TimeProvider>(&vt::TimeProvider::System(),
                                                           [](const vt::TimeProvider*) {});
        return std::make_shared<AdministrationSession>(
            provider.GetRequiredService<IPlatformStatus>(), provider.GetRequiredService<ISecurityAdmin>(),
            std::move(time), provider.GetRequiredService<ISignIn>());
    });
    services.TryAddSingleton<EnvironmentContext>([](P& provider) {
        return std::make_shared<EnvironmentContext>(provider.GetRequiredService<IEnvironmentMemory>());
    });
    return services;
}

vt::ServiceCollection& AdministrationRegistration::AddAdministrationClient(
    vt::ServiceCollection& services,
    std::function<std::shared_ptr<vt::http::HttpClient>(vt::IServiceProvider&)> platform) {
    if (!platform) throw vt::ArgumentNullException("platform");
    // Removing the earlier store first makes the last client added the one in use. The platform
    // function runs when the store is created, not during registration.
    services.RemoveAll<PlatformAdminStore>();
    services.AddSingleton<PlatformAdminStore>(
        [platform = std::move(platform)](vt::IServiceProvider& provider) {
            return std::make_shared<PlatformAdminStore>(platform(provider));
        });
    // Bound before the defaults are added, so their TryAdd finds each seam taken and leaves it
    // with the store. Because the binding replaces, a client can also be added after
    // AddAdministrationServices has run.
    BindToStore(services, PlatformSeams{});
    return AddAdministrationServices(services);
}

} // namespace Vantrel::Administration::Application

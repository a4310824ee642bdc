/*
 * Ties the identity library's sign-in sessions to the desktop's own session interface, builds the
 * options they sign in with, and registers them as services. MsalInstallSession wraps one library
 * session, InstallSessionTokens makes a token source out of an install session, and
 * InstallSessionSignIn turns state changes into a sign-out event. Register puts a session, its
 * token source and the library session side by side so that their users share one sign-in;
 * SessionFor and ProfileSession look for such an instance before making a new one. A profile's own
 * sign-in file is flattened into configuration.
 */
#include "Desktop/InstallSignIn.h"

#include "Desktop/Identity/IdentityServiceCollectionExtensions.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/ProductSettings.h"
#include "Desktop/ProfileFile.h"

#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

using Identity::MsalSignInSession;
using Identity::SignInState;
using Identity::SignInOptions;

// "signin.json" is a handful of settings.
constexpr size_t MaxSignInFileBytes = 1024 * 1024;

// Turns nested JSON into the colon-separated keys that configuration uses: {"Scopes":["a","b"]}
// becomes "Scopes:0" = "a" and "Scopes:1" = "b". An empty object or array adds no pair at all.
void Flatten(const vt::json::Value& value, const std::string& key,
             std::vector<std::pair<std::string, std::optional<std::string>>>& pairs) {
    switch (value.ValueKind()) {
    case vt::json::JsonValueKind::Object:
        for (const auto& member : value.EnumerateObject())
            Flatten(member.Value, key.empty() ? member.Name : key + ":" + member.Name, pairs);
        break;
    case vt::json::JsonValueKind::Array: {
        int index = 0;
        for (const auto& element : value.EnumerateArray())
            Flatten(element, key + ":" + std::to_string(index++), pairs);
        break;
    }
    case vt::json::JsonValueKind::String:
        pairs.emplace_back(key, value.GetString());
        break;
    case vt::json::JsonValueKind::Null:
        // The key is kept without a value, which differs from leaving it out.
        pairs.emplace_back(key, std::nullopt);
        break;
    default:
        // Numbers and booleans keep their spelling from the file, so true is stored as the text
        // "true".
        pairs.emplace_back(key, value.GetRawText());
        break;
    }
}

// Whether two sign-ins are the same one: the same app of the same authority, asking for the same scopes,
// keeping their tokens in the same place.
bool SameSignIn(const SignInOptions& a, const SignInOptions& b) {
    // A trailing slash on the authority makes no difference, but the order of the scopes does: "a
    // b" and "b a" are two sign-ins. ClientName is not compared. The three cache fields matter
    // because sessions that store tokens in different places cannot stand in for one another.
    return a.ClientId == b.ClientId && vt::text::TrimEnd(a.Authority, "/") == vt::text::TrimEnd(b.Authority, "/") &&
           std::ranges::equal(a.Scopes, b.Scopes) && a.RedirectUri == b.RedirectUri &&
           a.CacheDirectory == b.CacheDirectory && a.CacheFileName == b.CacheFileName &&
           a.KeychainService == b.KeychainService;
}

} // namespace

MsalInstallSession::MsalInstallSession(std::shared_ptr<MsalSignInSession> session)
    : m_session(std::move(session)) {
    // The check looks at the member, since the parameter has been moved from by now.
    vt::ArgumentException::ThrowIfNull(m_session, "session");
}

std::optional<std::string> MsalInstallSession::AccountName() const {
    auto account = m_session->Account();
    if (!account) return std::nullopt;
    return account->DisplayName;
}

vt::Task<> MsalInstallSession::InitializeAsync() {
    return m_session->InitializeAsync();
}

vt::Task<std::optional<std::string>>
MsalInstallSession::SilentTokenAsync(vt::CancellationToken cancellation) {
    // The local pointer keeps the library session alive across the co_await, even if this wrapper
    // is destroyed in the meantime.
    auto session = m_session;
    // The scopes are copied because the call below takes them over, while the session's own
    // options must stay as they are.
    std::vector<std::string> scopes(session->Options().Scopes.begin(), session->Options().Scopes.end());
    auto token = co_await session->TryCachedTokenAsync(std::move(scopes), cancellation);
    if (!token) co_return std::nullopt;
    co_return token->Token;
}

vt::Task<> MsalInstallSession::SignOutAsync() {
    // A known account is forgotten by its user name, and the caller waits for that to finish.
    // Without an account there is nobody to forget, so the session is just signed out and the task
    // is already complete.
    if (auto account = m_session->Account()) return m_session->ForgetAsync(account->Upn);
    m_session->SignOut();
    return vt::Task<>::CompletedTask();
}

InstallSessionTokens::InstallSessionTokens(std::shared_ptr<IInstallSession> session)
    : m_session(std::move(session)) {
    vt::ArgumentException::ThrowIfNull(m_session, "session");
}

vt::Task<std::optional<std::string>>
InstallSessionTokens::GetAccessTokenAsync(vt::CancellationToken cancellation) {
    return m_session->SilentTokenAsync(std::move(cancellation));
}

// A library session is itself a token source and is returned directly, so its token users and its
// sign-in share one object. Other sessions are wrapped, and their tokens then come from
// SilentTokenAsync.
std::shared_ptr<Identity::IAccessTokenSource>
InstallSessionTokens::For(std::shared_ptr<IInstallSession> session) {
    vt::ArgumentException::ThrowIfNull(session, "session");
    if (auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session)) return msal->SignInSession();
    return std::make_shared<InstallSessionTokens>(std::move(session));
}

InstallSessionSignIn::InstallSessionSignIn(std::shared_ptr<MsalInstallSession> session)
    : m_session(std::move(session)) {
    vt::ArgumentException::ThrowIfNull(m_session, "session");
    const auto& signIn = m_session->SignInSession();
    // The starting state must be recorded before the subscription below; a session that is already
    // signed in would otherwise have its first sign-out missed.
    m_signedIn = std::make_shared<std::atomic<bool>>(signIn->State() == SignInState::SignedIn);
    // The session raises Changed for every step (a renewal's start, a message); only the step out of
    // the signed-in state is a sign-out.
    std::weak_ptr<MsalSignInSession> weak = signIn;
    // The handler holds the session weakly, because the session's own event holds the handler and
    // a strong pointer would keep the session alive through itself.
    m_watch = signIn->Changed.Subscribe([this, weak, signedIn = m_signedIn] {
        auto current = weak.lock();
        if (!current) return;
        const bool now = current->State() == SignInState::SignedIn;
        // exchange stores the new state and returns the previous one in a single step, so
        // overlapping notifications cannot both report the same sign-out. Starting from true, the
        // states signed in, out, out return true, true, false, and SignedOut is raised at the
        // second alone.
        if (signedIn->exchange(now) && !now) SignedOut.Raise();
    });
}

vt::Task<> InstallSessionSignIn::SignInAsync(vt::CancellationToken cancellation) {
    auto signIn = m_session->SignInSession();
    // The registration must live until the sign-in has ended, so it is held in a local across the
    // co_await. Its callback has its own pointer to the session.
    auto registration = cancellation.Register([signIn] { signIn->CancelSignIn(); });
    co_await signIn->SignInAsync();
}

// Shared by Options and FindOptions, so the install's sign-in and the finder's keep their tokens
// in the same folder, file and keychain service.
SignInOptions InstallSignIn::Cached(const ZiverurAppOptions& options, std::string clientId,
                                    std::string authority, std::vector<std::string> scopes) {
    SignInOptions result{.ClientId = std::move(clientId),
                         .Authority = std::move(authority),
                         .Scopes = std::move(scopes),
                         .ClientName = "Carrowen",
                         .CacheDirectory = InstallConnectionStore::FolderFor(options),
                         .CacheFileName = std::string(CacheFileName),
                         .KeychainService = std::string(KeychainService)};
    // An isolated profile gets a keychain entry of its own, named after its folder: a DataDir of
    // "/tmp/run1/" adds ".run1". The trailing slash is cut first so that the last folder's name is
    // what gets taken.
    if (options.Isolated)
        result.KeychainService += "." + vt::Path::GetFileName(vt::text::TrimEnd(options.DataDir, "/"));
    return result;
}

// The tenant id is appended directly to the instance address, so that address has to end with its
// own separator.
SignInOptions InstallSignIn::Options(const InstallConnection& install, const ZiverurAppOptions& options) {
    return Cached(options, install.SignInClientId, ProductSettings::SignInInstance() + install.TenantId,
                  std::vector<std::string>(install.Scopes.begin(), install.Scopes.end()));
}

// Signs in before any install is known, so "organizations" stands where Options puts a tenant id.
// The single scope is built from the finder's own client id.
SignInOptions InstallSignIn::FindOptions(const ZiverurAppOptions& options) {
    const std::string clientId = ProductSettings::FinderClientId();
    return Cached(options, clientId, ProductSettings::SignInInstance() + "organizations",
                  {fmt::format("api://{}/Installs.Read", clientId)});
}

// An install session registered earlier wins, and its options are not compared with the given
// install. Keyed registrations and those made from a factory are passed over, since they offer no
// ready instance to share. A session made here is registered before it is returned, so the next
// call finds it.
std::shared_ptr<MsalInstallSession> InstallSignIn::SessionFor(vt::ServiceCollection& services,
                                                              const InstallConnection& install,
                                                              const ZiverurAppOptions& options,
                                                              Identity::SignInPlatform platform) {
    for (const auto& descriptor : services.Descriptors()) {
        if (descriptor.ServiceType != typeid(IInstallSession) || descriptor.ServiceKey ||
            !descriptor.Instance)
            continue;
        auto session = std::static_pointer_cast<IInstallSession>(descriptor.Instance);
        if (auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session)) return msal;
    }
    auto session = std::make_shared<MsalInstallSession>(
        std::make_shared<MsalSignInSession>(Options(install, options), std::move(platform)));
    Register(services, session);
    return session;
}

// Searches from the newest registration back, so the latest matching session is reused. Unlike
// SessionFor it compares the options, and it leaves the collection unchanged: a session made here
// is the caller's to register.
std::shared_ptr<MsalSignInSession> InstallSignIn::ProfileSession(const vt::ServiceCollection& services,
                                                                 const SignInOptions& options) {
    const auto& descriptors = services.Descriptors();
    for (auto it = descriptors.rbegin(); it != descriptors.rend(); ++it) {
        if (it->ServiceType != typeid(MsalSignInSession) || it->IsKeyedService() || !it->Instance) continue;
        auto session = std::static_pointer_cast<MsalSignInSession>(it->Instance);
        if (SameSignIn(session->Options(), options)) return session;
    }
    return std::make_shared<MsalSignInSession>(options);
}

vt::ServiceCollection& InstallSignIn::Register(vt::ServiceCollection& services,
                                               std::shared_ptr<IInstallSession> session) {
    vt::ArgumentException::ThrowIfNull(session, "session");
    services.AddSingleton<IInstallSession>(session);
    services.AddSingleton<Identity::IAccessTokenSource>(InstallSessionTokens::For(session));
    // Code that asks for the library session directly gets the one inside this install session,
    // not a second one with a state of its own.
    if (auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session))
        services.AddSingleton<MsalSignInSession>(msal->SignInSession());
    return services;
}

vt::ServiceCollection& InstallSignIn::Register(vt::ServiceCollection& services,
                                               std::shared_ptr<MsalSignInSession> session) {
    vt::ArgumentException::ThrowIfNull(session, "session");
    return Register(services, std::make_shared<MsalInstallSession>(std::move(session)));
}

// A missing file gives a null pointer, meaning the profile has no sign-in settings of its own. A
// file that is there must parse and hold an object at its root, or InvalidDataException names its
// path.
std::shared_ptr<vt::IConfigurationRoot> SignInProfile::Read(std::optional<std::string> dataDir) {
    if (!dataDir || dataDir->empty())
        throw vt::ArgumentException("The profile folder is missing.", "dataDir");
    auto path = vt::Path::Combine(*dataDir, FileName);
    auto text = ProfileFile::ReadText(path, MaxSignInFileBytes);
    if (!text) return nullptr;
    vt::json::Value root;
    try {
        vt::json::ReaderOptions options;
        options.MaxBytes = MaxSignInFileBytes;
        root = vt::json::Parse(*text, options);
    } catch (const vt::JsonException& e) {
        throw vt::InvalidDataException(fmt::format("{} is not valid JSON: {}", path, e.Message()),
                                       std::current_exception());
    }
    if (root.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::InvalidDataException(path + " must hold a JSON object with ClientId, TenantId and Scopes.");
    std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
    Flatten(root, "", pairs);
    return vt::ConfigurationBuilder().AddInMemoryCollection(std::move(pairs)).Build();
}

} // namespace Vantrel::Desktop

namespace Vantrel::Identity {

// Registrations made earlier stay in force, so a host can register its own options or session
// first and still call this. The configuration is read at once, but only when no options are
// registered; the session itself is made when it is first asked for.
vt::ServiceCollection&
IdentityServiceCollectionExtensions::AddUserSignIn(vt::ServiceCollection& services,
                                                   std::shared_ptr<const vt::IConfiguration> configuration,
                                                   SignInPlatform platform) {
    if (!services.Contains<SignInOptions>())
        services.AddSingleton<SignInOptions>(
            std::make_shared<SignInOptions>(SignInOptions::FromConfiguration(std::move(configuration))));
    services.TryAddSingleton<MsalSignInSession>([platform](vt::IServiceProvider& provider) {
        return std::make_shared<MsalSignInSession>(*provider.GetRequiredService<SignInOptions>(), platform);
    });
    // Hands out the same singleton session under its token interface, so a sign-in made through
    // one is seen by the other.
    services.TryAddSingleton<IAccessTokenSource>([](vt::IServiceProvider& provider) {
        return std::static_pointer_cast<IAccessTokenSource>(provider.GetRequiredService<MsalSignInSession>());
    });
    // Each request for a handler gets a new one, while the token source behind them is shared.
    services.TryAddTransient<BearerTokenHandler>([](vt::IServiceProvider& provider) {
        return std::make_shared<BearerTokenHandler>(provider.GetRequiredService<IAccessTokenSource>());
    });
    return services;
}

} // namespace Vantrel::Identity

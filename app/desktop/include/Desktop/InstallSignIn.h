#pragma once

// Signing in per install: the sign-in session configured for an install (and for the company finder),
// wrapped as the install session the start flow uses and registered for the relay's bearer handler.

#include "Administration/Application/AdministrationSeams.h"
#include "Desktop/InstallConnection.h"
#include "Desktop/ZiverurAppOptions.h"
#include "Identity/BearerTokenHandler.h"
#include "Identity/IAccessTokenSource.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Desktop/Identity/SignInOptions.h"

#include "vt/configuration.h"
#include "vt/services.h"
#include "vt/type_name.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

// The install session as the start flow sees it.
class IInstallSession {
public:
    virtual ~IInstallSession() = default;
    virtual std::optional<std::string> AccountName() const = 0;
    // A silent sign-in from the token cache.
    virtual vt::Task<> InitializeAsync() = 0;
    // An access token or none, never a prompt.
    virtual vt::Task<std::optional<std::string>>
    SilentTokenAsync(vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> SignOutAsync() = 0;
};

class MsalInstallSession final : public IInstallSession {
public:
    // A null session throws ArgumentNullException ("session").
    explicit MsalInstallSession(std::shared_ptr<Identity::MsalSignInSession> session);

    const std::shared_ptr<Identity::MsalSignInSession>& SignInSession() const noexcept { return m_session; }
    std::optional<std::string> AccountName() const override;
    vt::Task<> InitializeAsync() override;
    vt::Task<std::optional<std::string>> SilentTokenAsync(vt::CancellationToken cancellation = {}) override;
    // Forgets the signed-in account (from the token cache too); with nobody signed in, a plain sign-out.
    vt::Task<> SignOutAsync() override;

private:
    std::shared_ptr<Identity::MsalSignInSession> m_session;
};

// An access-token source over an install session's silent token.
class InstallSessionTokens final : public Identity::IAccessTokenSource {
public:
    explicit InstallSessionTokens(std::shared_ptr<IInstallSession> session);
    vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken cancellation) override;
    // The session's own sign-in session when it has one, else a source over its silent token.
    static std::shared_ptr<Identity::IAccessTokenSource> For(std::shared_ptr<IInstallSession> session);

private:
    std::shared_ptr<IInstallSession> m_session;
};

// The administration module's sign-in over an install session: an interactive sign-in that the
// caller's token can cancel.
class InstallSessionSignIn final : public Administration::Application::ISignIn {
public:
    // A null session throws ArgumentNullException ("session").
    // Raises SignedOut each time the session leaves the signed-in state.
    explicit InstallSessionSignIn(std::shared_ptr<MsalInstallSession> session);
    bool CanSignIn() const override { return true; }
    vt::Task<> SignInAsync(vt::CancellationToken cancellation = {}) override;
    const std::shared_ptr<MsalInstallSession>& Session() const noexcept { return m_session; }

private:
    std::shared_ptr<MsalInstallSession> m_session;
    std::shared_ptr<std::atomic<bool>> m_signedIn;
    vt::Subscription m_watch;
};

class InstallSignIn final {
public:
    InstallSignIn() = delete;

    static constexpr std::string_view CacheFileName = "carrowen_token_cache.bin";
    static constexpr std::string_view KeychainService = "com.carrowen.tokencache";

    static Identity::SignInOptions Options(const InstallConnection& install,
                                           const ZiverurAppOptions& options);
    static Identity::SignInOptions FindOptions(const ZiverurAppOptions& options);
    // Fills the cache placement and names shared by every install and the finder.
    static Identity::SignInOptions Cached(const ZiverurAppOptions& options, std::string clientId,
                                          std::string authority, std::vector<std::string> scopes);

    // The registered install session, or a new one, registered. `platform` reaches the new session.
    static std::shared_ptr<MsalInstallSession> SessionFor(vt::ServiceCollection& services,
                                                          const InstallConnection& install,
                                                          const ZiverurAppOptions& options,
                                                          Identity::SignInPlatform platform = {});
    // The registered sign-in session of these options, or a new one (not registered): one program signs
    // in once per profile sign-in, so its calls share one session's renewals and their waits.
    static std::shared_ptr<Identity::MsalSignInSession> ProfileSession(const vt::ServiceCollection& services,
                                                                       const Identity::SignInOptions& options);
    static vt::ServiceCollection& Register(vt::ServiceCollection& services,
                                           std::shared_ptr<IInstallSession> session);
    static vt::ServiceCollection& Register(vt::ServiceCollection& services,
                                           std::shared_ptr<Identity::MsalSignInSession> session);
};

class SignInProfile final {
public:
    SignInProfile() = delete;
    static constexpr std::string_view FileName = "signin.json";

    // The sign-in configuration of the profile's "signin.json", or none when there is no such file. A
    // file that is not a JSON object throws InvalidDataException naming it.
    static std::shared_ptr<vt::IConfigurationRoot> Read(std::optional<std::string> dataDir);
};

} // namespace Vantrel::Desktop

VT_TYPE_NAME(Vantrel::Desktop::IInstallSession)
VT_TYPE_NAME(Vantrel::Desktop::MsalInstallSession)
VT_TYPE_NAME(Vantrel::Desktop::InstallSessionSignIn)
VT_TYPE_NAME(Vantrel::Identity::MsalSignInSession)
VT_TYPE_NAME(Vantrel::Identity::IAccessTokenSource)
VT_TYPE_NAME(Vantrel::Identity::BearerTokenHandler)

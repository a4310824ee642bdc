#pragma once

// The program's one sign-in session: a public OAuth 2.0 / OpenID Connect client of the Entra ID
// authority. It signs the user in with the authorization code flow and PKCE in the system browser
// (redirected to a listener on 127.0.0.1), checks the id token it answers with against the authority's
// published configuration and keys, restores a cached account silently, renews access tokens with the
// refresh token (one renewal at a time per account, shared by every caller that waits for it), opens at
// most one browser sign-in at a time, and keeps its tokens in the session's keyring, or in an owner-only
// cache file where no keyring answers. It has no user interface; screens show its state and message.

#include "Desktop/Identity/SignInOptions.h"
#include "Desktop/Identity/SignedInAccount.h"
#include "Identity/IAccessTokenSource.h"

#include "vt/cancellation.h"
#include "vt/clock.h"
#include "vt/event.h"
#include "vt/http_client.h"
#include "vt/json.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Identity {

namespace detail {
struct CachedAccount;
class TokenCache;
struct TokenResult;
struct OpenIdProvider;
struct RedirectAnswer;
enum class SignInOutcome;
} // namespace detail

// What the session needs from the machine; tests replace each part.
struct SignInPlatform {
    // Opens the address in the system browser; by default "xdg-open" with the address as its argument.
    // Throws when no browser could be opened (the opener failed or ended with a failure code).
    std::function<void(const std::string& address)> OpenBrowser;
    // How long an interactive sign-in waits for the browser's answer; by default five minutes.
    std::optional<vt::TimeSpan> BrowserTimeout;
    // The client for the authority's token endpoint; by default one of its own with a 30-second limit.
    std::shared_ptr<vt::http::HttpClient> Http;
    // The clock that decides whether a cached token is still fresh; by default the system's.
    std::shared_ptr<const vt::TimeProvider> Clock;
    // Whether the token cache is kept in the session's keyring (the Secret Service) when one answers;
    // off, it is always the owner-only file.
    bool Keyring = true;
    // Where the session says, once, that no keyring answered and the file is used; by default a line on
    // the standard error stream.
    std::function<void(const std::string&)> Log;
};

class MsalSignInSession : public IAccessTokenSource, public std::enable_shared_from_this<MsalSignInSession> {
public:
    // An authority or redirect address that is not usable throws InvalidOperationException.
    explicit MsalSignInSession(SignInOptions options, SignInPlatform platform = {});
    ~MsalSignInSession() override;
    MsalSignInSession(const MsalSignInSession&) = delete;
    MsalSignInSession& operator=(const MsalSignInSession&) = delete;

    // The message of a session whose refresh token the identity service refused (the grant was revoked
    // or ran out): the session is signed out and the user signs in again.
    static constexpr std::string_view WithdrawnMessage = "Your sign-in was withdrawn; sign in again.";
    // The message of a session signed out because the identity service answered for another person
    // than the one signed in (a renewal whose id token names someone else, or a sign-in in the browser
    // as another account).
    static constexpr std::string_view AccountChangedMessage =
        "The identity service answered for another account than the one signed in, so its answer was not "
        "used and you were signed out. Sign in again.";

    const SignInOptions& Options() const noexcept { return m_options; }
    SignInState State() const;
    std::optional<SignedInAccount> Account() const;
    std::vector<SignedInAccount> Accounts() const;
    std::optional<std::string> Message() const;
    std::optional<vt::DateTimeOffset> ExpiresOn() const;
    // The token cache file: CacheDirectory joined with CacheFileName.
    std::string CacheFilePath() const;

    // Raised after every change of state, account or account list, on whichever thread made it.
    vt::Event<> Changed;
    // Raised with the sign-in's address when the browser could not be opened; the sign-in keeps
    // waiting, so the user can open the address by hand (or cancel).
    vt::Event<std::string> BrowserFailed;

    // Attaches the cache file (created owner-only; wider rights are narrowed, and a cache that is not a
    // plain file of this user is refused), lists its accounts and signs in silently with the first.
    vt::Task<> InitializeAsync();
    // Interactive sign-in in the system browser; failures become Message with the state SignedOut.
    vt::Task<> SignInAsync();
    void CancelSignIn();
    // Forgets the signed-in account in memory only.
    void SignOut();
    // Removes the account from the token cache too.
    vt::Task<> ForgetAsync(std::string upn);

    // The access token for the configured scopes, or none; may sign in interactively when the identity
    // service demands it.
    vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken cancellation) override;
    // Why the last token asked for could not be had while the account stays signed in (its renewal
    // failed: the identity service could not be reached, say); none when a token was had since, or when
    // nobody is signed in.
    std::optional<std::string> RenewalFailure() const override;
    // Why the session signed itself out (a withdrawn grant, a renewal answered for another account or
    // with tokens that failed their checks), as the sentence the user reads; none while signed in, and
    // none after the user signed out.
    std::optional<std::string> SignedOutReason() const override;
    // After a renewal that failed while the account stays signed in (the service could not be reached,
    // answered an error, answered too much with one, asked for the user), no renewal is posted for this
    // long, doubling with each further failure up to the longest; meanwhile a token request fails with
    // the same failure at once. Every caller of the session (each module's calls, every poller) meets
    // the same waits.
    static constexpr int64_t FirstRenewalRetrySeconds = 5;
    static constexpr int64_t LongestRenewalRetrySeconds = 300;
    // A token from the cache or a silent renewal, never interactive; none on any identity failure.
    vt::Task<std::optional<UserToken>> TryCachedTokenAsync(std::vector<std::string> scopes,
                                                           vt::CancellationToken cancellation = {});

private:
    struct Fields {
        SignInState State = SignInState::SignedOut;
        std::optional<SignedInAccount> Account;
        std::vector<SignedInAccount> Accounts;
        std::optional<std::string> Message;
        std::optional<vt::DateTimeOffset> ExpiresOn;
        std::optional<std::string> RenewalFailure;
        std::optional<std::string> SignedOutReason;
    };

    static vt::Task<> InitializeCoreAsync(std::shared_ptr<MsalSignInSession> self);
    static vt::Task<> SignInCoreAsync(std::shared_ptr<MsalSignInSession> self,
                                      std::shared_ptr<vt::CancellationTokenSource> source);
    static vt::Task<> ForgetCoreAsync(std::shared_ptr<MsalSignInSession> self, std::string upn);
    static vt::Task<std::optional<UserToken>> AcquireAsync(std::shared_ptr<MsalSignInSession> self,
                                                           std::vector<std::string> scopes,
                                                           vt::CancellationToken cancellation,
                                                           bool interactive);
    static vt::Task<detail::TokenResult> InteractiveAsync(std::shared_ptr<MsalSignInSession> self,
                                                          std::vector<std::string> scopes, bool selectAccount,
                                                          std::optional<std::string> loginHint,
                                                          vt::CancellationToken cancellation);
    // The browser's answer checked and its code exchanged for tokens, whose id token is checked in turn.
    // `outcome` says, as each step is taken, what a failure of it means for the page in the browser.
    static vt::Task<detail::TokenResult>
    UseAnswerAsync(std::shared_ptr<MsalSignInSession> self, detail::RedirectAnswer answer, std::string state,
                   std::string nonce, std::string verifier, std::string redirectUri,
                   std::vector<std::string> scopes, detail::SignInOutcome& outcome,
                   vt::CancellationToken cancellation);
    static vt::Task<detail::TokenResult> SilentAsync(std::shared_ptr<MsalSignInSession> self,
                                                     std::vector<std::string> scopes, std::string username,
                                                     vt::CancellationToken cancellation);
    static vt::Task<detail::TokenResult> RenewAsync(std::shared_ptr<MsalSignInSession> self,
                                                    std::vector<std::string> scopes, std::string username);
    // The one interactive sign-in in flight, shared by every caller that needs the browser meanwhile.
    // One the user asked for lets them pick the account. Of those that open by themselves (a token
    // request that needs the user) only one opens until the user signs in or the session renews
    // silently again; after it, SignInAwaitsUserException.
    static vt::Task<detail::TokenResult> SharedInteractiveAsync(std::shared_ptr<MsalSignInSession> self,
                                                                std::vector<std::string> scopes,
                                                                bool byUser,
                                                                std::optional<std::string> loginHint,
                                                                vt::CancellationToken cancellation);
    // The authority's discovery document and key set, read once (and again when a token names a key the
    // set lacks).
    static vt::Task<std::shared_ptr<const detail::OpenIdProvider>>
    ProviderAsync(std::shared_ptr<MsalSignInSession> self, bool again, vt::CancellationToken cancellation);
    // The claims of an id token that passes every check; SignInException otherwise.
    static vt::Task<vt::json::Value> CheckedClaimsAsync(std::shared_ptr<MsalSignInSession> self,
                                                        std::string idToken, std::optional<std::string> nonce,
                                                        vt::CancellationToken cancellation);

    void Apply(const detail::TokenResult& result);
    // The cached access token of the account for the scopes while it is fresh.
    std::optional<detail::TokenResult> FreshToken(const std::vector<std::string>& scopes,
                                                  const std::string& username);
    // After a withdrawn grant whose sign-in did not bring the user back: signed out, with the message.
    void SignOutWithdrawn(const std::string& upn);
    // Signed out, when the account is still the one signed in, with the message given.
    void SignOutSaying(const std::string& upn, std::string_view message);
    // A token for the account could not be had while it stays signed in: the sentence says why.
    void NoteRenewalFailure(const std::string& upn, std::string sentence);
    // Publishes the cache's accounts of this registration and returns them as read.
    std::vector<detail::CachedAccount> RebuildAccounts();
    void Update(const std::function<void(Fields&)>& change, bool raise = true);
    vt::DateTimeOffset Now() const;

    SignInOptions m_options;
    SignInPlatform m_platform;
    std::shared_ptr<detail::TokenCache> m_cache;
    mutable std::mutex m_gate;
    Fields m_fields;
    std::shared_ptr<vt::CancellationTokenSource> m_signIn;
    // The renewals and the interactive sign-in in flight, and the provider's configuration once read.
    struct Flights;
    std::unique_ptr<Flights> m_flights;
};

} // namespace Vantrel::Identity

#include "Desktop/Identity/MsalSignInSession.h"

#include "IdTokenCheck.h"
#include "JwtPayload.h"
#include "LoopbackRedirect.h"
#include "TokenCache.h"

#include "Application/AddressRules.h"
#include "Desktop/Identity/SignInException.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/http.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/number_parse.h"
#include "vt/process.h"
#include "vt/task_combinators.h"
#include "vt/text.h"
#include "vt/uri.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace Vantrel::Identity {

namespace detail {

struct TokenResult {
    CachedAccount Account;
    std::string AccessToken;
    vt::DateTimeOffset ExpiresOn;
    // The ID token's claims when the answer carried one.
    std::optional<vt::json::Value> Claims;
};

} // namespace detail

struct MsalSignInSession::Flights {
    std::mutex Gate;
    // By account and scopes.
    std::map<std::string, vt::Task<detail::TokenResult>> Renewals;
    std::optional<vt::Task<detail::TokenResult>> Interactive;
    std::shared_ptr<vt::CancellationTokenSource> InteractiveCancel;
    // A sign-in has opened by itself since the user last signed in or the session last renewed
    // silently: a provider that gives no refresh token to such a sign-in would otherwise have the
    // browser open again each time its access token runs out.
    bool AutomaticSignInSpent = false;
    std::shared_ptr<const detail::OpenIdProvider> Provider;
    // After a failed renewal, by account and scopes: when the next may be posted, how long the last
    // wait was, and the failure, which every token request meets again until then.
    struct Retry {
        int64_t AtSeconds = 0;
        int64_t DelaySeconds = 0;
        std::exception_ptr Failure;
    };
    std::map<std::string, Retry> RenewalRetries;
};

namespace {

using detail::CachedAccount;
using detail::TokenResult;

// A token that runs out within this margin is renewed rather than handed out.
constexpr int64_t FreshnessMarginSeconds = 300;
constexpr size_t MaxDiscoveryBytes = 1024 * 1024;
// How long a renewal waits for another instance of the program that is renewing the same account.
constexpr int RenewalWaitSeconds = 60;
constexpr size_t MaxTokenReplyBytes = 1024 * 1024;
constexpr int64_t MaxTokenLifetimeSeconds = 366LL * 24 * 3600;
// How long the opener may take to say whether a browser opened.
constexpr int OpenerWaitSeconds = 10;
constexpr int DefaultBrowserTimeoutMinutes = 5;
// The service's own words are shown to the user; a runaway description is cut.
constexpr size_t MaxDescriptionLength = 300;

// The OpenID scopes that bring an ID token (who signed in) and a refresh token (silent renewal).
const std::vector<std::string>& OpenIdScopes() {
    static const std::vector<std::string> scopes{"openid", "profile", "offline_access"};
    return scopes;
}

std::string RequestedScopes(const std::vector<std::string>& scopes) {
    std::vector<std::string> all = scopes;
    for (const auto& scope : OpenIdScopes())
        if (std::ranges::none_of(all,
                                 [&](const std::string& s) { return vt::text::EqualsIgnoreCase(s, scope); }))
            all.push_back(scope);
    return vt::text::Join(" ", all);
}

std::string RandomText(size_t bytes) {
    return vt::Base64Url::Encode(vt::crypto::RandomNumberGenerator::GetBytes(bytes));
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += vt::Uri::EscapeDataString(name) + "=" + vt::Uri::EscapeDataString(value);
    }
    return body;
}

std::string DomainOf(const std::string& upn) {
    auto at = upn.find('@');
    return at == std::string::npos ? upn : upn.substr(at + 1);
}

std::string Claim(const std::optional<vt::json::Value>& claims, std::string_view name) {
    if (!claims) return {};
    return detail::TextClaim(*claims, name).value_or(std::string());
}

SignedInAccount FromResult(const TokenResult& result) {
    std::string upn = result.Account.Username;
    if (upn.empty()) upn = Claim(result.Claims, "preferred_username");
    std::string name = Claim(result.Claims, "name");
    // A token from the cache carries no ID token; the name the service gave at sign-in was kept.
    if (name.empty()) name = result.Account.Name;
    std::string tenant = Claim(result.Claims, "tid");
    std::string oid = Claim(result.Claims, "oid");
    // A token from the cache carries no claims: its account's home id is "<oid>.<tid>", the same
    // identity the sign-in's ID token named, so the account reads alike either way.
    const auto& home = result.Account.HomeAccountId;
    const auto dot = home.find('.');
    if (oid.empty()) oid = home.substr(0, dot);
    if (tenant.empty() && dot != std::string::npos) tenant = home.substr(dot + 1);
    SignedInAccount account{.DisplayName = name.empty() ? upn : name,
                            .Upn = upn,
                            .TenantName = DomainOf(upn),
                            .TenantDomain = tenant.empty() ? DomainOf(upn) : tenant};
    if (!oid.empty()) account.Oid = oid;
    if (!tenant.empty()) account.TenantId = tenant;
    return account;
}

SignedInAccount FromCache(const CachedAccount& cached) {
    auto dot = cached.HomeAccountId.find('.');
    std::string tenant = dot == std::string::npos ? std::string() : cached.HomeAccountId.substr(dot + 1);
    // The name the service gave at sign-in was kept with the account; one cached before has its user name.
    SignedInAccount account{.DisplayName = cached.Name.empty() ? cached.Username : cached.Name,
                            .Upn = cached.Username,
                            .TenantName = DomainOf(cached.Username),
                            .TenantDomain = tenant.empty() ? DomainOf(cached.Username) : tenant};
    const std::string oid = cached.HomeAccountId.substr(0, dot);
    if (!oid.empty()) account.Oid = oid;
    if (!tenant.empty()) account.TenantId = tenant;
    return account;
}

// Whether a renewal's id token names the person the account signed in as: the same "sub" (kept from the
// sign-in) and the same object and tenant ids as its home id. One that names someone else is no renewal
// of this sign-in, however well it is signed.
bool NamesAccount(const CachedAccount& account, const vt::json::Value& claims) {
    const std::string_view home = account.HomeAccountId;
    const auto dot = home.find('.');
    const auto oid = home.substr(0, dot);
    const auto tid = dot == std::string_view::npos ? std::string_view() : home.substr(dot + 1);
    auto same = [&](std::string_view name, std::string_view known) {
        return known.empty() || detail::TextClaim(claims, name) == std::optional<std::string>(std::string(known));
    };
    return same("sub", account.Subject) && same("oid", oid) && same("tid", tid);
}

// Whether a sign-in made for the account the session shows brought that account back: the same user
// name and, where both are known, the same object id. One the user made as someone else in the browser
// does not stand in for it.
bool IsShownAccount(const SignedInAccount& shown, const TokenResult& result) {
    const auto signedIn = FromResult(result);
    if (!vt::text::EqualsIgnoreCase(signedIn.Upn, shown.Upn)) return false;
    return !shown.Oid || !signedIn.Oid || *shown.Oid == *signedIn.Oid;
}

// Where the service sends the browser back: the configured loopback address with the listener's port.
struct RedirectTarget {
    std::string Scheme;
    std::string Host;
    std::string Path;
};

RedirectTarget ReadRedirect(const std::string& text) {
    auto uri = vt::Uri::TryCreate(text, vt::UriKind::Absolute);
    if (!uri || uri->Scheme() != "http" || !uri->IsLoopback())
        throw vt::InvalidOperationException(fmt::format(
            "The sign-in's redirect address '{}' must be a plain http address on this machine, such as "
            "http://localhost.",
            text));
    return RedirectTarget{uri->Scheme(), uri->Host(), uri->AbsolutePath()};
}

void CheckAuthority(const std::string& authority) {
    if (auto refusal = Application::AddressRules::Refusal(authority))
        throw vt::InvalidOperationException("The sign-in authority cannot be used. " + *refusal);
}

// xdg-open hands the address to the browser and ends; one that fails (no browser, no desktop) ends
// with a failure code. One that is still running after a while has found something to run.
void OpenWithXdg(const std::string& address) {
    vt::ProcessStartInfo start{.FileName = "xdg-open", .ArgumentList = {address}};
    auto process = vt::Process::Start(start);
    const bool ended = process->WaitForExit(vt::TimeSpan::FromSeconds(OpenerWaitSeconds));
    const int code = ended ? process->ExitCode() : 0;
    process->Dispose();
    if (code != 0) throw vt::InvalidOperationException(fmt::format("xdg-open ended with code {}.", code));
}

// A service's description cut to MaxDescriptionLength bytes at the start of a character, so that a
// sentence shown never ends in half of one.
std::string Shortened(std::string shown) {
    if (shown.size() <= MaxDescriptionLength) return shown;
    size_t end = MaxDescriptionLength;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
        --end;
    return shown.substr(0, end) + "…";
}

// The error reply of the token endpoint as one sentence; the service's description is its own text and
// never holds a token.
std::string RefusalSentence(const std::string& error, const std::string& description) {
    std::string shown = vt::text::Trim(description.substr(0, description.find_first_of("\r\n")));
    shown = Shortened(std::move(shown));
    if (shown.empty()) return fmt::format("The identity service refused the sign-in ({}).", error);
    return fmt::format("The identity service refused the sign-in ({}): {}", error, shown);
}

bool NeedsInteraction(const std::string& error) {
    return error == "invalid_grant" || error == "interaction_required" || error == "login_required" ||
           error == "consent_required";
}

// The browser's answer when the identity service did not let the account in (not assigned to the app,
// consent refused, a policy): a refusal to say, not a cancel.
std::string DeniedSentence(const std::string& description) {
    std::string shown = vt::text::Trim(description.substr(0, description.find_first_of("\r\n")));
    shown = Shortened(std::move(shown));
    if (!shown.empty() && shown.back() != '.') shown += '.';
    return "The identity service did not let this account sign in" + (shown.empty() ? "." : ": " + shown) +
           " Sign in with another account, or ask your administrator for access.";
}

std::string FlightKey(const std::string& username, const std::vector<std::string>& scopes) {
    std::vector<std::string> sorted;
    for (const auto& scope : scopes)
        sorted.push_back(vt::text::ToLowerInvariant(scope));
    std::ranges::sort(sorted);
    return vt::text::ToLowerInvariant(username) + "\n" + vt::text::Join(" ", sorted);
}

bool IsTenantId(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Whether the issuer a discovery document names is the authority it was read from: the authority
// followed by "/v2.0" (in any letters: a host and a tenant id are the same in either case); or, for an authority that names its tenant by a name ("organizations", a
// domain) rather than by its id, one tenant of the very same origin, which is how the service names
// the tenant that name stands for ("{tenantid}" for any of them).
bool IsAuthoritysIssuer(const std::string& authority, const std::string& issuer) {
    if (vt::text::EqualsIgnoreCase(issuer, authority + "/v2.0")) return true;
    auto from = vt::Uri::TryCreate(authority, vt::UriKind::Absolute);
    auto named = vt::Uri::TryCreate(issuer, vt::UriKind::Absolute);
    if (!from || !named || !named->UserInfo().empty() || !named->Query().empty() ||
        !named->Fragment().empty())
        return false;
    if (named->Scheme() != from->Scheme() || !vt::text::EqualsIgnoreCase(named->Host(), from->Host()) ||
        named->Port() != from->Port())
        return false;
    const std::string_view tenant = std::string_view(from->AbsolutePath()).substr(1);
    if (tenant.empty() || tenant.find('/') != std::string_view::npos || IsTenantId(tenant)) return false;
    constexpr std::string_view Version = "/v2.0";
    const std::string_view path = named->AbsolutePath();
    if (path.size() <= Version.size() + 1 || !path.starts_with('/') || !path.ends_with(Version)) return false;
    const auto segment = path.substr(1, path.size() - 1 - Version.size());
    return !segment.empty() && segment.find('/') == std::string_view::npos;
}

std::string Uncheckable(const std::string& host) {
    return fmt::format(
        "The identity service at {} did not say how to check its answers, so the sign-in was not used.", host);
}

// A redirect the HTTP client did not follow, and why it stopped there.
struct UnfollowedRedirect {
    enum class Kind {
        // To another origin (scheme, host or port).
        Elsewhere,
        // Within the service's own origin: a request that follows those has gone round more often than
        // the client follows, a loop; one that follows none stops at the first.
        SameOrigin,
        // To an address with a user name or password in it, which the client never follows: the
        // credential would be sent along.
        Credentials,
        // To no address that can be read.
        Unreadable,
    };
    Kind What = Kind::Unreadable;
    // Where it pointed, as "scheme://host:port": never a user name, a password or a path.
    std::string To = "an address it did not give";
};

// One request to the identity service: the answer's status and its JSON (a null value when it is none),
// or a sentence when the service could not be reached, did not answer in time, or answered more than
// the sign-in reads.
struct ServiceAnswer {
    int Status = 0;
    vt::json::Value Json;
    std::optional<UnfollowedRedirect> Redirect;
};

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

UnfollowedRedirect RedirectOf(const vt::Uri& from, const vt::http::HttpResponseMessage& response) {
    const auto* values = response.Headers().TryGetValues("Location");
    std::optional<vt::Uri> target;
    if (values && !values->empty()) {
        try {
            target = vt::Uri::TryCreate(from, values->front());
        } catch (const vt::Exception&) {
        }
    }
    UnfollowedRedirect redirect;
    if (!target || !target->IsAbsoluteUri() || target->Host().empty()) return redirect;
    redirect.To = target->Scheme() + "://" + target->Authority();
    if (!target->UserInfo().empty())
        redirect.What = UnfollowedRedirect::Kind::Credentials;
    else if (target->Scheme() == from.Scheme() && vt::text::EqualsIgnoreCase(target->Host(), from.Host()) &&
             target->Port() == from.Port())
        redirect.What = UnfollowedRedirect::Kind::SameOrigin;
    else
        redirect.What = UnfollowedRedirect::Kind::Elsewhere;
    return redirect;
}

// How many bytes an answer may have, as the sentence says it.
std::string SizeText(size_t bytes) {
    constexpr size_t MiB = 1024 * 1024;
    return bytes % MiB == 0 ? fmt::format("{} MiB", bytes / MiB) : fmt::format("{} bytes", bytes);
}

// Why a session ended on a renewal answer it did not use: the check's own sentence, and what the user
// does about it.
std::string EndedSentence(const std::string& why) {
    std::string sentence =
        "Your sign-in was ended, because the identity service's answer to its renewal could not be used: " +
        why;
    if (vt::text::ToLowerInvariant(why).find("sign in again") == std::string::npos)
        sentence += " Sign in again.";
    return sentence;
}

// `renewal`: the request sends a refresh token, which a service that takes it (answers 2xx) may have
// spent, whatever the answer holds.
vt::Task<ServiceAnswer> ExchangeAsync(std::shared_ptr<vt::http::HttpClient> http,
                                      std::shared_ptr<vt::http::HttpRequestMessage> request, size_t limit,
                                      vt::CancellationToken cancellation, bool renewal = false) {
    const std::string host = request->RequestUri() ? request->RequestUri()->Host() : std::string();
    std::string text;
    ServiceAnswer answer;
    try {
        request->SetMaxResponseContentBufferSize(limit);
        auto response = co_await http->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead,
                                                 cancellation);
        answer.Status = static_cast<int>(response->StatusCode());
        if (IsRedirect(answer.Status) && request->RequestUri())
            answer.Redirect = RedirectOf(*request->RequestUri(), *response);
        text = co_await response->Content()->ReadAsStringAsync(cancellation);
    } catch (const vt::HttpRequestException& e) {
        // It was reached, and answered with more than the sign-in takes from it.
        if (e.HttpRequestError() == vt::HttpRequestError::ConfigurationLimitExceeded) {
            const auto sentence =
                fmt::format("The identity service at {} answered with more than the sign-in reads ({}), so "
                            "its answer was not used.",
                            host, SizeText(limit));
            // A renewal it took and answered with too much has had its refresh token spent, as one answered
            // with tokens that fail their checks: the session ends rather than send that token again.
            const auto status = e.StatusCode().value_or(0);
            if (renewal && status >= 200 && status <= 299)
                throw SignInEndedException(EndedSentence(sentence), std::current_exception());
            throw SignInException(sentence, std::current_exception());
        }
        throw SignInException(fmt::format("The identity service at {} could not be reached.", host),
                              std::current_exception());
    } catch (const vt::OperationCanceledException&) {
        if (cancellation.IsCancellationRequested()) throw;
        throw SignInException(fmt::format("The identity service at {} did not answer in time.", host),
                              std::current_exception());
    }
    try {
        vt::json::ReaderOptions options;
        options.MaxBytes = limit;
        answer.Json = vt::json::Parse(text, options);
    } catch (const vt::JsonException&) {
    }
    co_return answer;
}

// A JSON document the authority publishes (its configuration, its key set); a sentence when it cannot
// be had.
vt::Task<vt::json::Value> GetPublishedAsync(std::shared_ptr<vt::http::HttpClient> http, std::string address,
                                            vt::CancellationToken cancellation) {
    const std::string host = vt::Uri(address).Host();
    auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Get(),
                                                                  std::string_view(address));
    // Each document is read from the address it has (the configuration from the authority, the key set
    // from where the configuration names it), following redirects within that address's own origin only:
    // a document a redirect brings from anywhere else is never taken for the service's.
    request->SetFollowsRedirectsElsewhere(false);
    auto answer = co_await ExchangeAsync(http, request, MaxDiscoveryBytes, cancellation);
    if (answer.Redirect) {
        using Kind = UnfollowedRedirect::Kind;
        switch (answer.Redirect->What) {
        case Kind::SameOrigin:
            throw SignInException(fmt::format(
                "The identity service at {} kept sending the sign-in from one of its own addresses to another "
                "(HTTP {}), more often than the sign-in follows, a redirect loop, to read how to check its "
                "answers, so the sign-in was not used.",
                host, answer.Status));
        case Kind::Credentials:
            throw SignInException(fmt::format(
                "The identity service at {} sent the sign-in on to an address with a user name or password "
                "in it (HTTP {}) to read how to check its answers; the sign-in sends no such credential, so "
                "it was not used.",
                host, answer.Status));
        case Kind::Elsewhere:
        case Kind::Unreadable:
            break;
        }
        throw SignInException(
            fmt::format("The identity service at {} sent the sign-in on to {} (HTTP {}) to read how to check "
                        "its answers; "
                        "the sign-in reads nothing from another address, so it was not used.",
                        host, answer.Redirect->To, answer.Status));
    }
    if (answer.Status < 200 || answer.Status > 299 ||
        answer.Json.ValueKind() != vt::json::JsonValueKind::Object)
        throw SignInException(Uncheckable(host));
    co_return answer.Json;
}

struct TokenReply {
    std::string AccessToken;
    std::optional<std::string> RefreshToken;
    std::optional<std::string> IdToken;
    int64_t ExpiresIn = 3600;
};

// A renewal whose refresh token is refused (invalid_grant) says the grant is withdrawn.
vt::Task<TokenReply> PostTokenAsync(std::shared_ptr<vt::http::HttpClient> http, std::string endpoint,
                                    std::string body, vt::CancellationToken cancellation,
                                    bool renewal = false) {
    std::string host = vt::Uri(endpoint).Host();
    auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Post(),
                                                                  std::string_view(endpoint));
    auto content = std::make_shared<vt::http::StringContent>(std::move(body));
    content->Headers().SetContentType(vt::http::MediaTypeHeaderValue{"application/x-www-form-urlencoded", {}});
    request->SetContent(content);
    // What is posted (a code and its verifier, a refresh token) goes to the token address alone: no
    // redirect is followed, not even to another path of the same host.
    request->SetFollowsRedirects(false);
    auto answer = co_await ExchangeAsync(http, request, MaxTokenReplyBytes, cancellation, renewal);
    const int status = answer.Status;
    if (answer.Redirect && answer.Redirect->What == UnfollowedRedirect::Kind::Credentials)
        throw SignInException(fmt::format(
            "The identity service at {} sent the token request on to an address with a user name or "
            "password in it (HTTP {}); the sign-in sends its codes to the service's token address alone, so "
            "nothing was sent there and the sign-in was not used.",
            host, status));
    if (answer.Redirect)
        throw SignInException(fmt::format(
            "The identity service at {} sent the token request on to {} (HTTP {}); the sign-in sends its "
            "codes to the service's token address alone, so nothing was sent there and the sign-in was not "
            "used.",
            host, answer.Redirect->To, status));
    const vt::json::Value& reply = answer.Json;
    // A renewal the service took (2xx) may have spent the refresh token that was sent, whatever it
    // answered: an answer it gave that is not used ends the session rather than have that token sent again.
    const bool taken = renewal && status >= 200 && status <= 299;
    if (reply.ValueKind() != vt::json::JsonValueKind::Object) {
        auto sentence =
            fmt::format("The identity service at {} answered HTTP {} without a token reply.", host, status);
        if (taken) throw SignInEndedException(EndedSentence(sentence));
        throw SignInException(sentence);
    }
    auto error = detail::TextClaim(reply, "error");
    if (error || status < 200 || status > 299) {
        std::string code = error.value_or("http_" + std::to_string(status));
        auto sentence = RefusalSentence(code, detail::TextClaim(reply, "error_description").value_or(""));
        if (renewal && code == "invalid_grant") throw SignInWithdrawnException(sentence);
        if (NeedsInteraction(code)) throw SignInInteractionRequiredException(sentence);
        throw SignInException(sentence);
    }
    TokenReply result;
    result.AccessToken = detail::TextClaim(reply, "access_token").value_or("");
    if (result.AccessToken.empty()) {
        auto sentence = fmt::format("The identity service at {} answered without an access token.", host);
        if (taken) throw SignInEndedException(EndedSentence(sentence));
        throw SignInException(sentence);
    }
    result.RefreshToken = detail::TextClaim(reply, "refresh_token");
    result.IdToken = detail::TextClaim(reply, "id_token");
    if (const auto* expires = reply.TryGetProperty("expires_in")) {
        if (expires->ValueKind() == vt::json::JsonValueKind::Number)
            result.ExpiresIn = expires->TryGetInt64().value_or(result.ExpiresIn);
        else if (expires->ValueKind() == vt::json::JsonValueKind::String)
            result.ExpiresIn = vt::Int64::TryParse(expires->GetString()).value_or(result.ExpiresIn);
    }
    // A lifetime below zero is a token already spent; one beyond a year is no lifetime a
    // service means, and would not fit the clock's range either.
    result.ExpiresIn = std::clamp<int64_t>(result.ExpiresIn, 0, MaxTokenLifetimeSeconds);
    co_return result;
}

} // namespace

MsalSignInSession::MsalSignInSession(SignInOptions options, SignInPlatform platform)
    : m_options(std::move(options)), m_platform(std::move(platform)),
      m_cache(std::make_shared<detail::TokenCache>()), m_flights(std::make_unique<Flights>()) {
    m_options.Authority = vt::text::TrimEnd(m_options.Authority, "/");
    CheckAuthority(m_options.Authority);
    (void)ReadRedirect(m_options.RedirectUri);
    if (!m_platform.OpenBrowser) m_platform.OpenBrowser = OpenWithXdg;
    if (!m_platform.BrowserTimeout)
        m_platform.BrowserTimeout = vt::TimeSpan::FromMinutes(DefaultBrowserTimeoutMinutes);
    if (!m_platform.Http) {
        m_platform.Http = std::make_shared<vt::http::HttpClient>();
        m_platform.Http->SetTimeout(vt::TimeSpan::FromSeconds(30));
    }
}

MsalSignInSession::~MsalSignInSession() = default;

SignInState MsalSignInSession::State() const {
    std::scoped_lock lock(m_gate);
    return m_fields.State;
}

std::optional<SignedInAccount> MsalSignInSession::Account() const {
    std::scoped_lock lock(m_gate);
    return m_fields.Account;
}

std::vector<SignedInAccount> MsalSignInSession::Accounts() const {
    std::scoped_lock lock(m_gate);
    return m_fields.Accounts;
}

std::optional<std::string> MsalSignInSession::Message() const {
    std::scoped_lock lock(m_gate);
    return m_fields.Message;
}

std::optional<vt::DateTimeOffset> MsalSignInSession::ExpiresOn() const {
    std::scoped_lock lock(m_gate);
    return m_fields.ExpiresOn;
}

std::string MsalSignInSession::CacheFilePath() const {
    return vt::Path::Combine(m_options.CacheDirectory, m_options.CacheFileName);
}

vt::DateTimeOffset MsalSignInSession::Now() const {
    return m_platform.Clock ? m_platform.Clock->GetUtcNow() : vt::DateTimeOffset::UtcNow();
}

// The fields are written on whichever thread finished the identity work and read by the screens, so
// each change is made under the lock and announced after it is released.
void MsalSignInSession::Update(const std::function<void(Fields&)>& change, bool raise) {
    {
        std::scoped_lock lock(m_gate);
        change(m_fields);
    }
    if (raise) Changed.Raise();
}

void MsalSignInSession::Apply(const TokenResult& result) {
    auto account = FromResult(result);
    Update([&](Fields& f) {
        f.ExpiresOn = result.ExpiresOn;
        if (std::ranges::none_of(f.Accounts, [&](const SignedInAccount& a) {
                return vt::text::EqualsIgnoreCase(a.Upn, account.Upn);
            }))
            f.Accounts.push_back(account);
        f.Account = account;
        f.Message.reset();
        f.RenewalFailure.reset();
        f.SignedOutReason.reset();
        f.State = SignInState::SignedIn;
    });
}

std::vector<detail::CachedAccount> MsalSignInSession::RebuildAccounts() {
    auto cached = m_cache->Accounts(m_options.ClientId, m_options.Authority);
    std::vector<SignedInAccount> accounts;
    for (const auto& entry : cached)
        accounts.push_back(FromCache(entry));
    Update([&](Fields& f) { f.Accounts = std::move(accounts); });
    return cached;
}

vt::Task<> MsalSignInSession::InitializeAsync() {
    return InitializeCoreAsync(shared_from_this());
}

vt::Task<> MsalSignInSession::InitializeCoreAsync(std::shared_ptr<MsalSignInSession> self) {
    self->m_cache->Attach(detail::CachePlacement{.Path = self->CacheFilePath(),
                                                 .KeychainService = self->m_options.KeychainService,
                                                 .Keyring = self->m_platform.Keyring,
                                                 .Log = self->m_platform.Log});
    auto cached = self->RebuildAccounts();
    if (cached.empty()) co_return;
    std::vector<std::string> scopes(self->m_options.Scopes.begin(), self->m_options.Scopes.end());
    try {
        auto result = co_await SilentAsync(self, scopes, cached.front().Username, {});
        self->Apply(result);
    } catch (const SignInWithdrawnException&) {
        // The start screen says why the user signs in again.
        self->Update([](Fields& f) { f.Message = std::string(WithdrawnMessage); });
    } catch (const SignInEndedException& e) {
        self->Update([&](Fields& f) { f.Message = e.Message(); });
    } catch (const SignInInteractionRequiredException&) {
        // The user signs in again from the start screen; nothing to report.
    }
}

vt::Task<> MsalSignInSession::SignInAsync() {
    if (State() == SignInState::SignedIn) return vt::Task<>::CompletedTask();
    auto source = std::make_shared<vt::CancellationTokenSource>();
    Update([&](Fields& f) {
        f.Message.reset();
        f.State = SignInState::SigningIn;
    });
    {
        std::scoped_lock lock(m_gate);
        m_signIn = source;
    }
    return SignInCoreAsync(shared_from_this(), std::move(source));
}

vt::Task<> MsalSignInSession::SignInCoreAsync(std::shared_ptr<MsalSignInSession> self,
                                              std::shared_ptr<vt::CancellationTokenSource> source) {
    std::vector<std::string> scopes(self->m_options.Scopes.begin(), self->m_options.Scopes.end());
    std::optional<std::string> failure;
    try {
        auto result = co_await SharedInteractiveAsync(self, scopes, true, std::nullopt, source->Token());
        self->Apply(result);
        co_return;
    } catch (const vt::OperationCanceledException&) {
        // A canceled sign-in leaves no message.
    } catch (const SignInException& e) {
        failure = e.Message();
    } catch (const vt::Win32Exception& e) {
        // The browser could not be started: the user needs to know, the session stays usable.
        failure = "The system browser could not be opened for the sign-in: " + e.Message();
    }
    self->Update([&](Fields& f) {
        f.State = SignInState::SignedOut;
        f.Message = failure;
    });
}

void MsalSignInSession::CancelSignIn() {
    std::shared_ptr<vt::CancellationTokenSource> source;
    std::shared_ptr<vt::CancellationTokenSource> shared;
    {
        std::scoped_lock lock(m_gate);
        source = m_signIn;
    }
    {
        std::scoped_lock lock(m_flights->Gate);
        shared = m_flights->InteractiveCancel;
    }
    if (source) source->Cancel();
    if (shared) shared->Cancel();
}

std::optional<TokenResult> MsalSignInSession::FreshToken(const std::vector<std::string>& scopes,
                                                         const std::string& username) {
    for (auto& account : m_cache->Accounts(m_options.ClientId, m_options.Authority))
        if (vt::text::EqualsIgnoreCase(account.Username, username)) {
            auto token = m_cache->FindToken(m_options.ClientId, m_options.Authority, account.Username, scopes,
                                            Now().ToUnixTimeSeconds(), FreshnessMarginSeconds);
            if (!token) return std::nullopt;
            return TokenResult{.Account = std::move(account),
                               .AccessToken = token->Secret,
                               .ExpiresOn = vt::DateTimeOffset::FromUnixTimeSeconds(token->ExpiresOn)};
        }
    return std::nullopt;
}

void MsalSignInSession::SignOutWithdrawn(const std::string& upn) {
    SignOutSaying(upn, WithdrawnMessage);
}

void MsalSignInSession::SignOutSaying(const std::string& upn, std::string_view message) {
    Update([&](Fields& f) {
        if (f.Account && vt::text::EqualsIgnoreCase(f.Account->Upn, upn)) {
            f.Account.reset();
            f.RenewalFailure.reset();
            f.State = SignInState::SignedOut;
            f.SignedOutReason = std::string(message);
        }
        f.Message = std::string(message);
    });
}

void MsalSignInSession::SignOut() {
    Update([](Fields& f) {
        f.Account.reset();
        f.RenewalFailure.reset();
        f.SignedOutReason.reset();
        f.State = SignInState::SignedOut;
    });
}

void MsalSignInSession::NoteRenewalFailure(const std::string& upn, std::string sentence) {
    Update(
        [&](Fields& f) {
            if (f.Account && vt::text::EqualsIgnoreCase(f.Account->Upn, upn)) f.RenewalFailure = std::move(sentence);
        },
        false);
}

std::optional<std::string> MsalSignInSession::SignedOutReason() const {
    std::scoped_lock lock(m_gate);
    if (m_fields.State == SignInState::SignedIn) return std::nullopt;
    return m_fields.SignedOutReason;
}

std::optional<std::string> MsalSignInSession::RenewalFailure() const {
    std::scoped_lock lock(m_gate);
    if (m_fields.State != SignInState::SignedIn) return std::nullopt;
    return m_fields.RenewalFailure;
}

vt::Task<> MsalSignInSession::ForgetAsync(std::string upn) {
    return ForgetCoreAsync(shared_from_this(), std::move(upn));
}

vt::Task<> MsalSignInSession::ForgetCoreAsync(std::shared_ptr<MsalSignInSession> self, std::string upn) {
    for (const auto& cached : self->m_cache->Accounts(self->m_options.ClientId, self->m_options.Authority))
        if (vt::text::EqualsIgnoreCase(cached.Username, upn)) {
            self->m_cache->Remove(self->m_options.ClientId, self->m_options.Authority, cached.Username);
            break;
        }
    self->RebuildAccounts();
    self->Update([&](Fields& f) {
        if (f.Account && vt::text::EqualsIgnoreCase(f.Account->Upn, upn)) {
            f.Account.reset();
            f.RenewalFailure.reset();
            f.SignedOutReason.reset();
            f.State = SignInState::SignedOut;
        }
    });
    co_return;
}

vt::Task<std::optional<std::string>>
MsalSignInSession::GetAccessTokenAsync(vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    std::vector<std::string> scopes(m_options.Scopes.begin(), m_options.Scopes.end());
    auto token = co_await AcquireAsync(self, std::move(scopes), cancellation, true);
    if (!token) co_return std::nullopt;
    co_return token->Token;
}

vt::Task<std::optional<UserToken>>
MsalSignInSession::TryCachedTokenAsync(std::vector<std::string> scopes, vt::CancellationToken cancellation) {
    return AcquireAsync(shared_from_this(), std::move(scopes), std::move(cancellation), false);
}

vt::Task<std::optional<UserToken>> MsalSignInSession::AcquireAsync(std::shared_ptr<MsalSignInSession> self,
                                                                   std::vector<std::string> scopes,
                                                                   vt::CancellationToken cancellation,
                                                                   bool interactive) {
    auto account = self->Account();
    if (!account) co_return std::nullopt;
    std::optional<CachedAccount> cached;
    for (auto& entry : self->m_cache->Accounts(self->m_options.ClientId, self->m_options.Authority))
        if (vt::text::EqualsIgnoreCase(entry.Username, account->Upn)) {
            cached = std::move(entry);
            break;
        }
    if (!cached && !interactive) co_return std::nullopt;

    std::optional<TokenResult> result;
    bool withdrawn = false;
    try {
        if (!cached) {
            result = co_await SharedInteractiveAsync(self, scopes, false, std::nullopt, cancellation);
            if (!IsShownAccount(*account, *result))
                throw SignInAccountChangedException(std::string(AccountChangedMessage));
        } else {
            bool needsBrowser = false;
            try {
                result = co_await SilentAsync(self, scopes, cached->Username, cancellation);
            } catch (const SignInWithdrawnException&) {
                if (!interactive) {
                    self->Update([](Fields& f) { f.Message = std::string(WithdrawnMessage); });
                    throw;
                }
                // Said at once, where the app shows the account: signed out from the moment the grant
                // is known withdrawn, not once the browser has waited in vain. The one sign-in that
                // follows either brings the user back or leaves the session signed out, so no further
                // call opens a browser for it.
                self->SignOutWithdrawn(account->Upn);
                needsBrowser = true;
                withdrawn = true;
            } catch (const SignInInteractionRequiredException&) {
                if (!interactive) throw;
                needsBrowser = true;
            }
            if (needsBrowser) {
                result =
                    co_await SharedInteractiveAsync(self, scopes, false, cached->Username, cancellation);
                if (!IsShownAccount(*account, *result))
                    throw SignInAccountChangedException(std::string(AccountChangedMessage));
                if (withdrawn) self->Apply(*result);
            }
        }
    } catch (const SignInWithdrawnException&) {
        co_return std::nullopt;
    } catch (const SignInAwaitsUserException&) {
        // The browser opened by itself once already: signed out, the next sign-in is the user's.
        self->SignOutWithdrawn(account->Upn);
        co_return std::nullopt;
    } catch (const SignInEndedException& e) {
        // Another person's tokens are never used under this account's name, nor tokens that failed their
        // checks; the refresh token the service may have spent is not sent again.
        self->SignOutSaying(account->Upn, e.Message());
        co_return std::nullopt;
    } catch (const SignInException& e) {
        if (withdrawn)
            self->SignOutWithdrawn(account->Upn);
        else
            self->NoteRenewalFailure(account->Upn, e.Message());
        co_return std::nullopt;
    } catch (const vt::Win32Exception& e) {
        if (withdrawn)
            self->SignOutWithdrawn(account->Upn);
        else
            self->NoteRenewalFailure(account->Upn,
                                     "The system browser could not be opened for the sign-in: " + e.Message());
        co_return std::nullopt;
    } catch (const vt::OperationCanceledException&) {
        if (withdrawn) self->SignOutWithdrawn(account->Upn);
        // A token request that is canceled simply has no token; only the cached-token probe says so.
        if (!interactive) throw;
        co_return std::nullopt;
    }
    if (self->Message() == std::optional<std::string>(WithdrawnMessage))
        self->Update([](Fields& f) {
            if (f.Message == std::optional<std::string>(WithdrawnMessage)) f.Message.reset();
        });
    self->Update(
        [&](Fields& f) {
            f.ExpiresOn = result->ExpiresOn;
            f.RenewalFailure.reset();
        },
        false);
    co_return UserToken{.Token = result->AccessToken, .ExpiresOn = result->ExpiresOn};
}

vt::Task<TokenResult> MsalSignInSession::SilentAsync(std::shared_ptr<MsalSignInSession> self,
                                                     std::vector<std::string> scopes, std::string username,
                                                     vt::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    if (auto fresh = self->FreshToken(scopes, username)) co_return *fresh;

    // One renewal per account and scopes at a time: every caller that comes while it runs shares its
    // answer, so a refused refresh token is sent once, not once per waiting call.
    const auto key = FlightKey(username, scopes);
    vt::Task<TokenResult> flight;
    bool started = false;
    {
        std::scoped_lock lock(self->m_flights->Gate);
        auto found = self->m_flights->Renewals.find(key);
        if (found != self->m_flights->Renewals.end()) {
            flight = found->second;
        } else {
            // A renewal that failed a moment ago is not posted again until its wait is over: a caller
            // that asks every few seconds would otherwise post (and read an answer) every few seconds.
            if (auto retry = self->m_flights->RenewalRetries.find(key);
                retry != self->m_flights->RenewalRetries.end() &&
                self->Now().ToUnixTimeSeconds() < retry->second.AtSeconds)
                std::rethrow_exception(retry->second.Failure);
            flight = RenewAsync(self, scopes, username);
            self->m_flights->Renewals.emplace(key, flight);
            started = true;
        }
    }
    std::exception_ptr failure;
    std::optional<TokenResult> result;
    // A failure that leaves the account signed in with its refresh token (the service unreachable, down,
    // answering too much, asking for the user) waits before the next post; a session that ended has
    // no token left to post.
    bool waits = false;
    try {
        result = co_await flight;
    } catch (const SignInEndedException&) {
        failure = std::current_exception();
    } catch (const SignInException&) {
        failure = std::current_exception();
        waits = true;
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::scoped_lock lock(self->m_flights->Gate);
        auto found = self->m_flights->Renewals.find(key);
        if (found != self->m_flights->Renewals.end() && found->second == flight)
            self->m_flights->Renewals.erase(found);
        // Only the caller that started the renewal counts its end, however many shared it.
        if (started) {
            if (result) {
                self->m_flights->RenewalRetries.erase(key);
            } else if (waits) {
                auto& retry = self->m_flights->RenewalRetries[key];
                retry.DelaySeconds = retry.DelaySeconds == 0
                                         ? FirstRenewalRetrySeconds
                                         : std::min(retry.DelaySeconds * 2, LongestRenewalRetrySeconds);
                retry.AtSeconds = self->Now().ToUnixTimeSeconds() + retry.DelaySeconds;
                retry.Failure = failure;
            }
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return *result;
}

vt::Task<TokenResult> MsalSignInSession::RenewAsync(std::shared_ptr<MsalSignInSession> self,
                                                    std::vector<std::string> scopes, std::string username) {
    // Run on the pool, so that the caller that starts the renewal has registered it before it ends.
    co_await vt::Yield();
    const auto& options = self->m_options;
    auto now = self->Now();
    std::optional<CachedAccount> account;
    std::optional<std::shared_ptr<Desktop::ProfileFile::Lock>> renewing;
    int waited = 0;
    // The account as the cache holds it, and its access token while that is fresh. Another instance of
    // the program may be renewing with this same single-use refresh token: the renewal is made under
    // the cache's renewal lock (waited for without holding a thread), and the cache is read again once
    // it is held, so that what the other stored is used rather than spent again.
    for (int pass = 0;; ++pass) {
        account.reset();
        for (auto& entry : self->m_cache->Accounts(options.ClientId, options.Authority))
            if (vt::text::EqualsIgnoreCase(entry.Username, username)) account = std::move(entry);
        if (!account)
            throw SignInInteractionRequiredException("The account is no longer in the token cache.");
        if (auto token = self->m_cache->FindToken(options.ClientId, options.Authority, account->Username,
                                                  scopes, now.ToUnixTimeSeconds(), FreshnessMarginSeconds))
            co_return TokenResult{.Account = *account,
                                  .AccessToken = token->Secret,
                                  .ExpiresOn = vt::DateTimeOffset::FromUnixTimeSeconds(token->ExpiresOn)};
        if (account->RefreshToken.empty())
            throw SignInInteractionRequiredException(
                "The cached sign-in cannot be renewed without the user.");
        if (pass > 0) break;
        while (!(renewing = self->m_cache->TryHoldRenewal())) {
            if (++waited * 25 > RenewalWaitSeconds * 1000)
                throw SignInException(
                    "Another Carrowen on this computer is still renewing this sign-in; try again in a moment.");
            co_await vt::Delay(vt::TimeSpan::FromMilliseconds(25));
        }
    }

    auto body = FormBody({{"client_id", options.ClientId},
                          {"grant_type", "refresh_token"},
                          {"refresh_token", account->RefreshToken},
                          {"scope", RequestedScopes(scopes)}});
    TokenReply reply;
    try {
        reply = co_await PostTokenAsync(self->m_platform.Http, options.Authority + "/oauth2/v2.0/token",
                                        std::move(body), {}, true);
    } catch (const SignInWithdrawnException&) {
        // The refused refresh token is dropped, so neither this program nor another on the same cache
        // sends it again; the account stays, to be offered at the next sign-in.
        account->RefreshToken.clear();
        self->m_cache->Save(*account, std::nullopt);
        throw;
    } catch (const SignInEndedException&) {
        // Taken by the service and answered with nothing usable: the token sent may be spent.
        account->RefreshToken.clear();
        self->m_cache->Save(*account, std::nullopt);
        throw;
    }
    if (reply.RefreshToken) account->RefreshToken = *reply.RefreshToken;
    {
        // Renewing silently again, the session may open the browser by itself once more when it must.
        std::scoped_lock lock(self->m_flights->Gate);
        self->m_flights->AutomaticSignInSpent = false;
    }
    TokenResult result{.Account = *account,
                       .AccessToken = reply.AccessToken,
                       .ExpiresOn = now.AddSeconds(static_cast<double>(reply.ExpiresIn))};
    if (reply.IdToken) {
        std::optional<std::string> refused;
        try {
            result.Claims = co_await CheckedClaimsAsync(self, *reply.IdToken, std::nullopt, {});
        } catch (const SignInException& e) {
            refused = e.Message();
        }
        if (refused) {
            // The service has taken the refresh token that was sent and may have spent it; the one it
            // answered with came with an id token that failed its checks. Neither is sent again.
            account->RefreshToken.clear();
            self->m_cache->Save(*account, std::nullopt);
            throw SignInEndedException(EndedSentence(*refused));
        }
        if (!NamesAccount(*account, *result.Claims)) {
            // Neither its tokens nor the refresh token that brought them are used again for this account.
            account->RefreshToken.clear();
            self->m_cache->Save(*account, std::nullopt);
            throw SignInAccountChangedException(std::string(AccountChangedMessage));
        }
        // An account cached before its subject was kept learns it from the first renewal that names it.
        if (account->Subject.empty()) result.Account.Subject = Claim(result.Claims, "sub");
    }
    self->m_cache->Save(result.Account,
                        detail::CachedAccessToken{.ClientId = options.ClientId,
                                                  .Authority = options.Authority,
                                                  .Username = account->Username,
                                                  .Scopes = scopes,
                                                  .Secret = reply.AccessToken,
                                                  .ExpiresOn = result.ExpiresOn.ToUnixTimeSeconds(),
                                                  .IssuedOn = now.ToUnixTimeSeconds()});
    co_return result;
}

vt::Task<TokenResult> MsalSignInSession::InteractiveAsync(std::shared_ptr<MsalSignInSession> self,
                                                          std::vector<std::string> scopes, bool selectAccount,
                                                          std::optional<std::string> loginHint,
                                                          vt::CancellationToken cancellation) {
    const auto& options = self->m_options;
    cancellation.ThrowIfCancellationRequested();
    auto target = ReadRedirect(options.RedirectUri);
    std::string state = RandomText(16);
    auto listener = std::make_shared<detail::LoopbackRedirectListener>(target.Path, state);
    // The listener binds 127.0.0.1 only, so the redirect names that address rather than a name that
    // could resolve to another one.
    const std::string host = vt::text::EqualsIgnoreCase(target.Host, "localhost") ? "127.0.0.1" : target.Host;
    std::string redirectUri = fmt::format("{}://{}:{}{}", target.Scheme, host, listener->Port(),
                                          target.Path == "/" ? std::string() : target.Path);

    // PKCE: the code is worth nothing without the verifier, which never leaves this process before the
    // token request.
    std::string verifier = RandomText(32);
    std::string challenge = vt::Base64Url::Encode(vt::crypto::Sha256(verifier));
    std::string nonce = RandomText(16);
    std::vector<std::pair<std::string, std::string>> query{{"client_id", options.ClientId},
                                                           {"response_type", "code"},
                                                           {"redirect_uri", redirectUri},
                                                           {"response_mode", "query"},
                                                           {"scope", RequestedScopes(scopes)},
                                                           {"state", state},
                                                           {"nonce", nonce},
                                                           {"code_challenge", challenge},
                                                           {"code_challenge_method", "S256"}};
    if (selectAccount) query.emplace_back("prompt", "select_account");
    if (loginHint) query.emplace_back("login_hint", *loginHint);
    std::string address = options.Authority + "/oauth2/v2.0/authorize?" + FormBody(query);

    detail::RedirectAnswer answer;
    auto limit = vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation});
    limit.CancelAfter(*self->m_platform.BrowserTimeout);
    bool timedOut = false;
    try {
        try {
            self->m_platform.OpenBrowser(address);
        } catch (const std::exception&) {
            // Without a browser the user can still open the address by hand; the wait goes on.
            self->BrowserFailed.Raise(address);
        }
        answer = co_await listener->WaitAsync(limit.Token());
    } catch (const vt::OperationCanceledException&) {
        listener->Stop();
        if (cancellation.IsCancellationRequested()) throw;
        timedOut = true;
    } catch (...) {
        listener->Stop();
        throw;
    }
    if (timedOut) {
        const auto seconds = static_cast<int64_t>(self->m_platform.BrowserTimeout->TotalSeconds());
        const std::string span = seconds >= 60 && seconds % 60 == 0
                                     ? fmt::format("{} minute{}", seconds / 60, seconds == 60 ? "" : "s")
                                     : fmt::format("{} second{}", seconds, seconds == 1 ? "" : "s");
        throw SignInException(fmt::format(
            "The sign-in was not finished in the browser within {}, so it was stopped. Sign in again.",
            span));
    }

    // The browser waits on the listener until the answer is used, so that its page says how the
    // sign-in ended; what a failure from each step on means is kept as the steps go.
    auto outcome = detail::SignInOutcome::Refused;
    std::exception_ptr failure;
    std::optional<TokenResult> result;
    try {
        result = co_await UseAnswerAsync(self, std::move(answer), state, nonce, verifier, redirectUri, scopes,
                                         outcome, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::string sentence = "The sign-in could not be finished; the app says why.";
        try {
            std::rethrow_exception(failure);
        } catch (const SignInException& e) {
            sentence = e.Message();
        } catch (const vt::OperationCanceledException&) {
            sentence = "The sign-in was stopped in the app before it used this answer.";
        } catch (...) {
        }
        listener->Finish(outcome, std::move(sentence));
        listener->Stop();
        std::rethrow_exception(failure);
    }
    listener->Finish(detail::SignInOutcome::Finished);
    listener->Stop();
    co_return std::move(*result);
}

vt::Task<TokenResult>
MsalSignInSession::UseAnswerAsync(std::shared_ptr<MsalSignInSession> self, detail::RedirectAnswer answer,
                                  std::string state, std::string nonce, std::string verifier,
                                  std::string redirectUri, std::vector<std::string> scopes,
                                  detail::SignInOutcome& outcome, vt::CancellationToken cancellation) {
    const auto& options = self->m_options;
    const auto& reply = answer.Parameters;
    auto found = [&](const char* name) -> std::string {
        auto it = reply.find(name);
        return it == reply.end() ? std::string() : it->second;
    };
    outcome = detail::SignInOutcome::Refused;
    // A parameter given twice (an "iss" added after the service's own) cannot be read one way only.
    if (answer.RepeatsParameter)
        throw SignInException("The browser's answer named a parameter more than once, so it was not used. "
                              "Sign in again.");
    // An answer for another sign-in (a stale tab, a forged link) is refused before its code is used.
    if (found("state") != state)
        throw SignInException(
            "The browser's answer did not belong to this sign-in, so it was not used. Sign in "
            "again.");
    // An answer sent by another identity service (one this user also signs in to, leading the browser
    // here) is refused before its code or its error is taken for this service's: its "iss" must name
    // this service, and must be there when this service says its answers carry it.
    {
        auto provider = co_await ProviderAsync(self, false, cancellation);
        const auto named = reply.find("iss");
        if (auto refusal = detail::AnswerIssuerRefusal(
                named == reply.end() ? std::nullopt : std::optional<std::string>(named->second), *provider))
            throw SignInException(*refusal);
    }
    if (!found("error").empty()) {
        if (found("error") == "access_denied") {
            outcome = detail::SignInOutcome::Denied;
            throw SignInException(DeniedSentence(found("error_description")));
        }
        outcome = detail::SignInOutcome::Failed;
        throw SignInException(RefusalSentence(found("error"), found("error_description")));
    }
    if (found("code").empty()) throw SignInException("The browser's answer carried no sign-in code.");

    auto body = FormBody({{"client_id", options.ClientId},
                          {"grant_type", "authorization_code"},
                          {"code", found("code")},
                          {"redirect_uri", redirectUri},
                          {"code_verifier", verifier},
                          {"scope", RequestedScopes(scopes)}});
    auto now = self->Now();
    outcome = detail::SignInOutcome::Failed;
    auto token = co_await PostTokenAsync(self->m_platform.Http, options.Authority + "/oauth2/v2.0/token",
                                         std::move(body), cancellation);
    outcome = detail::SignInOutcome::Refused;
    if (!token.IdToken) throw SignInException("The identity service did not say who signed in.");
    std::optional<vt::json::Value> claims = co_await CheckedClaimsAsync(self, *token.IdToken, nonce, cancellation);

    std::string username = Claim(claims, "preferred_username");
    if (username.empty()) username = Claim(claims, "upn");
    if (username.empty())
        throw SignInException("The identity service did not name the account that signed in.");
    CachedAccount account{.ClientId = options.ClientId,
                          .Authority = options.Authority,
                          .Username = username,
                          .Name = Claim(claims, "name"),
                          .HomeAccountId = Claim(claims, "oid") + "." + Claim(claims, "tid"),
                          .RefreshToken = token.RefreshToken.value_or(""),
                          .Subject = Claim(claims, "sub")};
    TokenResult result{.Account = account,
                       .AccessToken = token.AccessToken,
                       .ExpiresOn = now.AddSeconds(static_cast<double>(token.ExpiresIn)),
                       .Claims = claims};
    outcome = detail::SignInOutcome::Failed;
    self->m_cache->Save(account,
                        detail::CachedAccessToken{.ClientId = options.ClientId,
                                                  .Authority = options.Authority,
                                                  .Username = username,
                                                  .Scopes = scopes,
                                                  .Secret = token.AccessToken,
                                                  .ExpiresOn = result.ExpiresOn.ToUnixTimeSeconds(),
                                                  .IssuedOn = now.ToUnixTimeSeconds()});
    co_return result;
}

vt::Task<TokenResult> MsalSignInSession::SharedInteractiveAsync(std::shared_ptr<MsalSignInSession> self,
                                                                std::vector<std::string> scopes,
                                                                bool byUser,
                                                                std::optional<std::string> loginHint,
                                                                vt::CancellationToken cancellation) {
    // One browser at a time: a caller that needs one while a sign-in is open waits for that sign-in and
    // shares its answer. The sign-in ends when its starter's token or CancelSignIn cancels it.
    std::optional<vt::Task<TokenResult>> open;
    vt::TaskCompletionSource<TokenResult> answer;
    std::shared_ptr<vt::CancellationTokenSource> source;
    {
        std::scoped_lock lock(self->m_flights->Gate);
        if (self->m_flights->Interactive) {
            open = self->m_flights->Interactive;
        } else if (auto fresh = loginHint ? self->FreshToken(scopes, *loginHint) : std::nullopt) {
            // A sign-in for this account that ended a moment ago has already brought the user back.
            co_return *fresh;
        } else if (!byUser && self->m_flights->AutomaticSignInSpent) {
            throw SignInAwaitsUserException(std::string(WithdrawnMessage));
        } else {
            self->m_flights->AutomaticSignInSpent = !byUser;
            source = std::make_shared<vt::CancellationTokenSource>(
                vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation}));
            self->m_flights->InteractiveCancel = source;
            self->m_flights->Interactive = answer.Task();
        }
    }
    if (open) co_return co_await *open;

    std::exception_ptr failure;
    std::optional<TokenResult> result;
    try {
        result = co_await InteractiveAsync(self, scopes, byUser, loginHint, source->Token());
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::scoped_lock lock(self->m_flights->Gate);
        self->m_flights->Interactive.reset();
        self->m_flights->InteractiveCancel.reset();
        // Signed in again, the user's renewals start their waits over.
        if (result) self->m_flights->RenewalRetries.clear();
    }
    if (failure) {
        answer.SetException(failure);
        // Seen here; a caller that waited on it gets it as well.
        (void)answer.Task().Exception();
        std::rethrow_exception(failure);
    }
    answer.SetResult(*result);
    co_return *result;
}

vt::Task<std::shared_ptr<const detail::OpenIdProvider>>
MsalSignInSession::ProviderAsync(std::shared_ptr<MsalSignInSession> self, bool again,
                                 vt::CancellationToken cancellation) {
    if (!again) {
        std::scoped_lock lock(self->m_flights->Gate);
        if (self->m_flights->Provider) co_return self->m_flights->Provider;
    }
    const auto& authority = self->m_options.Authority;
    auto document = co_await GetPublishedAsync(self->m_platform.Http,
                                               authority + "/v2.0/.well-known/openid-configuration", cancellation);
    auto provider = std::make_shared<detail::OpenIdProvider>();
    provider->Issuer = detail::TextClaim(document, "issuer").value_or("");
    if (provider->Issuer.empty())
        throw SignInException(Uncheckable(vt::Uri(authority).Host()));
    // A document that names another service as its issuer would have that service's answers taken for
    // this one's.
    if (!IsAuthoritysIssuer(authority, provider->Issuer))
        throw SignInException(fmt::format("The identity service at {} names another service as the issuer of "
                                          "its answers, so the sign-in was not used.",
                                          vt::Uri(authority).Host()));
    if (const auto* named = document.TryGetProperty("authorization_response_iss_parameter_supported"))
        provider->AnswersNameIssuer = named->ValueKind() == vt::json::JsonValueKind::True;
    if (auto keys = detail::TextClaim(document, "jwks_uri")) {
        // The key set is the one the configuration names, wherever that is, held to the authority's own
        // rule: over https, and over plain http only when the authority itself is plain http on this
        // machine. A key set anyone on the way, or any program on this machine, could replace would
        // check nothing.
        if (auto refusal = Application::AddressRules::Refusal(*keys))
            throw SignInException("The identity service's key set cannot be used. " + *refusal);
        if (vt::Uri(*keys).Scheme() != "https" && vt::Uri(authority).Scheme() == "https")
            throw SignInException(fmt::format(
                "The identity service at {} names a key set at a plain http address, which only an identity "
                "service on this machine may do, so the sign-in was not used.",
                vt::Uri(authority).Host()));
        auto set = co_await GetPublishedAsync(self->m_platform.Http, *keys, cancellation);
        const auto* list = set.TryGetProperty("keys");
        if (!list || list->ValueKind() != vt::json::JsonValueKind::Array)
            throw SignInException(Uncheckable(vt::Uri(*keys).Host()));
        provider->Keys = *list;
    }
    std::scoped_lock lock(self->m_flights->Gate);
    self->m_flights->Provider = provider;
    co_return provider;
}

vt::Task<vt::json::Value> MsalSignInSession::CheckedClaimsAsync(std::shared_ptr<MsalSignInSession> self,
                                                                std::string idToken,
                                                                std::optional<std::string> nonce,
                                                                vt::CancellationToken cancellation) {
    auto provider = co_await ProviderAsync(self, false, cancellation);
    // A key the set lacks may be one the service has moved to since the set was read.
    if (detail::NamesUnknownKey(idToken, *provider)) provider = co_await ProviderAsync(self, true, cancellation);
    co_return detail::CheckIdToken(idToken, *provider,
                                   detail::IdTokenRules{.ClientId = self->m_options.ClientId,
                                                        .Nonce = std::move(nonce),
                                                        .NowSeconds = self->Now().ToUnixTimeSeconds()});
}

} // namespace Vantrel::Identity

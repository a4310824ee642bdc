#pragma once

// The OpenID Connect identity service an install answers the program's sign-in with: its discovery
// document (the OpenID configuration), the authorize endpoint (PKCE with S256, a page with one "Sign in
// as <user>" button unless it approves at once, the browser sent back only to the program on this
// machine), and the token endpoint (the authorization code against its verifier, and renewal with a
// refresh token). The local install and the tests' stand-in install both serve it; what differs
// between them (how tokens are signed, where refresh tokens are kept) is the owner's, through Tokens.

#include "Install/Identity/HttpExchange.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace Vantrel::Install::Identity {

struct IdentityOptions {
    // "http://127.0.0.1:<port>/": the endpoints are under it.
    std::string Base;
    // The one tenant whose endpoints are served ("<base><tenant>/v2.0/..."); empty serves any tenant.
    std::string Tenant;
    std::string ClientId;
    // The authorize page's title and the user its first button signs in as (account 0).
    std::string Name;
    std::string DisplayName;
    // Further users the page offers, a button each after the first: accounts 1, 2, ...
    std::vector<std::string> OtherAccounts;
    // Approves each sign-in at once, without the page, as account ApproveAs.
    bool ApproveAtOnce = false;
    int ApproveAs = 0;
    // Seconds an access token lasts.
    int TokenLifetime = 3600;
    // The id tokens' signing algorithm as the discovery document names it.
    std::string SigningAlgorithm = "RS256";
    // The key set (JWKS JSON) the id tokens are checked against; when set, the discovery document names
    // it as its "jwks_uri" and the service publishes it there.
    std::string KeySet;
    // The scope the token answer names, when it names one.
    std::string Scope;
};

// What the owner of the service decides: the tokens of a sign-in, and which refresh tokens renew one.
class Tokens {
public:
    struct Issued {
        std::string Access, Id, Refresh;
    };

    virtual ~Tokens() = default;
    // The tokens of a sign-in (or its renewal) of the account at the issuer, for the tenant, with the
    // authorize request's nonce (empty on renewal).
    virtual Issued Issue(const std::string& issuer, const std::string& tenant, const std::string& nonce,
                         int account) = 0;
    // The account whose sign-in the refresh token renews, none when it renews nothing; the owner
    // decides whether it may be used again.
    virtual std::optional<int> Renew(const std::string& refreshToken) = 0;
    // A new authorization code.
    virtual std::string NewCode() = 0;
};

class IdentityService {
public:
    // options() is read at each request, so an owner may change what it answers while it serves.
    IdentityService(std::function<IdentityOptions()> options, Tokens& tokens);
    ~IdentityService();
    IdentityService(const IdentityService&) = delete;
    IdentityService& operator=(const IdentityService&) = delete;

    using Handler = std::function<void(const HttpRequest&, HttpAnswer&)>;
    // How the owner's server takes an endpoint: its method ("GET", "POST"), the pattern of its whole
    // path (the first group the tenant) and its handler.
    using Route = std::function<void(std::string_view method, const std::string& pattern, Handler handler)>;

    // Serves the discovery document, the key set, authorize and token through `route`.
    void Map(const Route& route);

    // Whether the address sends the browser back to a program on this machine only: http to
    // 127.0.0.1, [::1] or localhost, on any port, with no user information and nothing a browser could
    // read as another host. A sign-in whose redirect address is anything else is refused on a page.
    static bool SendsBackToThisMachine(std::string_view uri);

private:
    struct Grant {
        std::string Challenge, RedirectUri, Nonce;
        int64_t Expires = 0;
        int Account = 0;
    };

    void Discovery(const HttpRequest& q, HttpAnswer& r);
    void Keys(const HttpRequest& q, HttpAnswer& r);
    void Authorize(const HttpRequest& q, HttpAnswer& r, bool approved);
    void Token(const HttpRequest& q, HttpAnswer& r);
    // The request's tenant when it is one this service serves, else empty (and the answer a 404).
    std::string TenantOf(const HttpRequest& q, HttpAnswer& r, const IdentityOptions& options) const;

    std::function<IdentityOptions()> m_options;
    Tokens& m_tokens;
    std::mutex m_gate;
    std::map<std::string, Grant> m_grants;
};

} // namespace Vantrel::Install::Identity

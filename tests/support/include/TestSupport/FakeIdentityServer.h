#pragma once

// A stand-in for the identity service on 127.0.0.1: a discovery document with its key set, an authorize
// endpoint that sends the browser back with a code, and a token endpoint that checks the PKCE verifier
// and issues JWT-shaped access tokens with a "roles" claim and RS256-signed id tokens, renews with
// refresh tokens and answers errors on request.

#include "Install/Identity/IdTokenSigner.h"

#include "vt/clock.h"
#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/http.h"
#include "vt/uri.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace signin_tests {

inline std::string Jwt(const std::string& payloadJson) {
    return vt::Base64Url::Encode(std::string(R"({"alg":"none","typ":"JWT"})")) + "." +
           vt::Base64Url::Encode(payloadJson) + ".c2ln";
}

// One key per test program: making an RSA key takes a while.
inline const Vantrel::Install::Identity::IdTokenSigner& ServerKey() {
    static const Vantrel::Install::Identity::IdTokenSigner signer(vt::crypto::RsaSigningKey::Generate());
    return signer;
}
inline const Vantrel::Install::Identity::IdTokenSigner& OtherKey() {
    static const Vantrel::Install::Identity::IdTokenSigner signer(vt::crypto::RsaSigningKey::Generate());
    return signer;
}

class FakeIdentityServer {
public:
    std::string Tenant = "tenant-1";
    std::string ClientId = "client-1";
    std::string Username = "Ada@Contoso.com";
    // Who the id tokens name: their "sub" and "oid".
    std::string Subject = "sub-1";
    std::string Oid = "oid-1";
    std::string Roles = R"(["User"])";
    // Tamper switches for the error paths.
    bool WrongState = false;
    std::string TokenError;      // answered by the code exchange
    std::string TokenErrorDescription = "AADSTS70000: The code was refused.";
    bool RefreshRefused = false; // the refresh token has expired
    // Each refresh token renews once, as the install's do, after this long.
    bool SingleUseRefresh = false;
    // The id token is no base64url JSON.
    bool BadIdToken = false;
    std::chrono::milliseconds RefreshTime{0};
    int64_t ExpiresIn = 3600;
    // The interactive sign-in is refused in the browser with this error (access_denied, ...).
    std::string AuthorizeError;
    // Discovery says the browser's answers name their issuer ("iss"), and the answers then do.
    bool AnswersNameIssuer = false;
    // The "iss" the browser's answer carries instead: "" none, "*" this server's own.
    std::string AnswerIssuer = "*";
    // Refresh tokens come only with a sign-in that asked for consent (prompt=consent).
    bool RefreshOnlyWithConsent = false;

    // How the id tokens are made, for the checks of who signed in. Their times come from Clock (the
    // system's when none).
    std::shared_ptr<const vt::TimeProvider> Clock;
    enum class Signing { Published, Unsigned, OtherKey, AlteredSignature } IdSigning = Signing::Published;
    // Discovery names no key set (and the id tokens are then HS256 with a key nobody publishes).
    bool PublishKeys = true;
    bool DiscoveryFails = false;
    std::string IdIssuer;   // empty: the authority's own
    std::string IdAudience; // JSON; empty: the client id
    std::string IdAzp;      // empty: none
    int64_t IdLifetime = 3600;
    int64_t IdIssuedAhead = 0;
    // The id tokens carry "nbf" this many seconds from now; none: no "nbf".
    std::optional<int64_t> IdNotBeforeAhead;
    // The issuer the discovery document names; empty: the authority's own.
    std::string DiscoveryIssuer;
    std::atomic<int> Discoveries{0};
    // Appended to the query of the browser's answer as it is (a parameter given again, say).
    std::string AnswerExtra;
    // The token, discovery and key-set addresses answer a redirect with RedirectStatus to these
    // instead; empty: they answer. A request carrying "moved" in its query is answered all the same, so
    // a redirect to the same address with "?moved=1" stays within this server.
    std::string TokenRedirect, DiscoveryRedirect, KeysRedirect;
    int RedirectStatus = 307;
    // Token requests that reached this server with "moved" in their query.
    std::atomic<int> MovedTokenPosts{0};
    // Requests that reached this server with an Authorization header (none of the sign-in's carry one).
    std::atomic<int> CredentialsSeen{0};
    // The code the browser is sent back with is this long (at least "code-N").
    size_t CodeLength = 0;
    // The token endpoint answers a renewal 503 without a body, as a service that is down does.
    bool RenewalUnavailable = false;
    // The token endpoint takes a renewal (spending its refresh token) and answers it without an access token.
    bool RenewalWithoutAccessToken = false;
    // The token endpoint answers a renewal with this status and a plain page of RenewalPageBytes bytes,
    // as a service that fails does, without taking it; 0: it answers as it should.
    int RenewalStatus = 0;
    size_t RenewalPageBytes = 32;
    // The token endpoint refuses a renewal with this error (400), without taking it: interaction_required,
    // say; empty: none.
    std::string RenewalError;
    // The configuration, the key set and the token answers carry this many bytes more (a member of
    // their own); the key set holds this many keys more (each of the other key's form, another key id).
    size_t DiscoveryPadding = 0, KeysPadding = 0, TokenPadding = 0;
    size_t ExtraKeys = 0;
    // The configuration names this key set instead of its own; empty: its own.
    std::string KeysAddress;

    std::atomic<int> Authorizations{0};
    std::atomic<int> Refreshes{0};
    std::string LastAuthorizeQuery;

    FakeIdentityServer() {
        m_server.Get(R"(/([^/]+)/v2\.0/\.well-known/openid-configuration)",
                     [this](const httplib::Request& q, httplib::Response& r) { Discovery(q, r); });
        m_server.Get(R"(/([^/]+)/discovery/v2\.0/keys)",
                     [this](const httplib::Request& q, httplib::Response& r) {
                         if (q.has_header("Authorization")) ++CredentialsSeen;
                         if (Redirected(q, r, KeysRedirect)) return;
                         r.set_content(KeySet(), "application/json");
                     });
        m_server.Get(R"(/([^/]+)/oauth2/v2\.0/authorize)",
                     [this](const httplib::Request& q, httplib::Response& r) { Authorize(q, r); });
        m_server.Post(R"(/([^/]+)/oauth2/v2\.0/token)",
                      [this](const httplib::Request& q, httplib::Response& r) { Token(q, r); });
        // One request a connection; the timeout is how long a new connection may take to send it.
        m_server.set_keep_alive_max_count(1);
        m_server.set_keep_alive_timeout(5);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeIdentityServer() {
        m_server.stop();
        m_thread.join();
    }

    std::string Authority() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + Tenant; }
    std::string Issuer() const { return Authority() + "/v2.0"; }

    // The discovery document as this server publishes it.
    std::string DiscoveryDocument() const {
        const std::string root = Authority();
        return R"({"issuer":")" + (DiscoveryIssuer.empty() ? Issuer() : DiscoveryIssuer) +
               R"(","authorization_endpoint":")" + root + R"(/oauth2/v2.0/authorize","token_endpoint":")" +
               root + R"(/oauth2/v2.0/token")" +
               (PublishKeys ? R"(,"jwks_uri":")" + (KeysAddress.empty() ? root + "/discovery/v2.0/keys" : KeysAddress) +
                                  "\""
                            : std::string()) +
               (DiscoveryPadding ? R"(,"padding":")" + std::string(DiscoveryPadding, 'p') + "\"" : std::string()) +
               (AnswersNameIssuer ? R"(,"authorization_response_iss_parameter_supported":true)"
                                  : std::string()) +
               "}";
    }

    // The key set as this server publishes it.
    std::string KeySet() const {
        std::string set = ServerKey().KeySet();
        if (!ExtraKeys && !KeysPadding) return set;
        // {"keys":[{...}]}: more keys of the same form before the closing brackets, and the padding.
        const auto keyStart = set.find('{', 1);
        const auto keyEnd = set.rfind('}', set.rfind(']'));
        const std::string key = set.substr(keyStart, keyEnd + 1 - keyStart);
        std::string more;
        for (size_t i = 0; i < ExtraKeys; ++i) {
            std::string other = key;
            const auto kid = other.find(R"("kid":")");
            if (kid != std::string::npos) other.insert(kid + 7, "extra-" + std::to_string(i) + "-");
            more += "," + other;
        }
        set.insert(keyEnd + 1, more);
        if (KeysPadding) set.insert(set.size() - 1, R"(,"padding":")" + std::string(KeysPadding, 'p') + "\"");
        return set;
    }

    // An id token as this server makes them, over the claims JSON.
    std::string IdToken(const std::string& claims) const {
        switch (IdSigning) {
        case Signing::Unsigned:
            return vt::Base64Url::Encode(std::string(R"({"alg":"none","typ":"JWT"})")) + "." +
                   vt::Base64Url::Encode(claims) + ".";
        case Signing::OtherKey: return OtherKey().Sign(claims);
        case Signing::AlteredSignature: {
            auto token = ServerKey().Sign(claims);
            token[token.size() - 5] = token[token.size() - 5] == 'A' ? 'B' : 'A';
            return token;
        }
        case Signing::Published: break;
        }
        if (!PublishKeys) {
            const auto input = vt::Base64Url::Encode(std::string(R"({"alg":"HS256","typ":"JWT"})")) + "." +
                               vt::Base64Url::Encode(claims);
            return input + "." + vt::Base64Url::Encode(vt::crypto::HmacSha256("unpublished", input));
        }
        return ServerKey().Sign(claims);
    }

private:
    struct Grant {
        std::string Challenge, RedirectUri, Nonce, Scope;
        bool Consent = false;
    };

    int64_t Now() const {
        return (Clock ? Clock->GetUtcNow() : vt::DateTimeOffset::UtcNow()).ToUnixTimeSeconds();
    }

    bool Redirected(const httplib::Request& q, httplib::Response& r, const std::string& to) const {
        if (to.empty() || q.has_param("moved")) return false;
        r.status = RedirectStatus;
        r.set_header("Location", to);
        return true;
    }

    void Discovery(const httplib::Request& q, httplib::Response& r) {
        ++Discoveries;
        if (q.has_header("Authorization")) ++CredentialsSeen;
        if (Redirected(q, r, DiscoveryRedirect)) return;
        if (DiscoveryFails) {
            r.status = 503;
            return;
        }
        r.set_content(DiscoveryDocument(), "application/json");
    }

    void Authorize(const httplib::Request& q, httplib::Response& r) {
        ++Authorizations;
        {
            std::scoped_lock lock(m_gate);
            LastAuthorizeQuery = q.target;
        }
        if (q.get_param_value("client_id") != ClientId ||
            q.get_param_value("code_challenge_method") != "S256") {
            r.status = 400;
            return;
        }
        std::string code = "code-" + std::to_string(Authorizations.load());
        if (code.size() < CodeLength) code += std::string(CodeLength - code.size(), 'c');
        {
            std::scoped_lock lock(m_gate);
            m_grants[code] = Grant{q.get_param_value("code_challenge"), q.get_param_value("redirect_uri"),
                                   q.get_param_value("nonce"), q.get_param_value("scope"),
                                   q.get_param_value("prompt") == "consent"};
        }
        std::string state = WrongState ? "forged" : q.get_param_value("state");
        std::string issuer = AnswerIssuer == "*" ? (AnswersNameIssuer ? Issuer() : std::string()) : AnswerIssuer;
        if (!issuer.empty()) state += "&iss=" + vt::Uri::EscapeDataString(issuer);
        r.status = 302;
        if (!AuthorizeError.empty()) {
            r.set_header("Location", q.get_param_value("redirect_uri") + "?error=" + AuthorizeError +
                                         "&error_description=AADSTS50105%3A+Not+assigned&state=" + state);
            return;
        }
        r.set_header("Location",
                     q.get_param_value("redirect_uri") + "?code=" + code + "&state=" + state + AnswerExtra);
    }

    void Token(const httplib::Request& q, httplib::Response& r) {
        if (q.has_param("moved")) ++MovedTokenPosts;
        if (q.has_header("Authorization")) ++CredentialsSeen;
        if (Redirected(q, r, TokenRedirect)) return;
        auto grant = q.get_param_value("grant_type");
        std::string nonce;
        bool refresh = true;
        if (grant == "authorization_code") {
            if (!TokenError.empty()) return Error(r, TokenError, TokenErrorDescription);
            Grant g;
            {
                std::scoped_lock lock(m_gate);
                auto it = m_grants.find(q.get_param_value("code"));
                if (it == m_grants.end()) return Error(r, "invalid_grant", "Unknown code.");
                g = it->second;
                m_grants.erase(it);
            }
            auto verifier = q.get_param_value("code_verifier");
            if (vt::Base64Url::Encode(vt::crypto::Sha256(verifier)) != g.Challenge)
                return Error(r, "invalid_grant", "The code verifier does not match.");
            if (q.get_param_value("redirect_uri") != g.RedirectUri)
                return Error(r, "invalid_grant", "The redirect address does not match.");
            nonce = g.Nonce;
            refresh = !RefreshOnlyWithConsent || g.Consent;
        } else if (grant == "refresh_token") {
            ++Refreshes;
            std::this_thread::sleep_for(RefreshTime);
            if (RenewalStatus) {
                r.status = RenewalStatus;
                r.set_content(std::string(RenewalPageBytes, 'x'), "text/plain");
                return;
            }
            if (!RenewalError.empty()) return Error(r, RenewalError, "AADSTS50076: The user must sign in.");
            const auto spent = q.get_param_value("refresh_token");
            bool used = false;
            {
                std::scoped_lock lock(m_gate);
                used = SingleUseRefresh && !m_spent.insert(spent).second;
            }
            if (RefreshRefused || used || spent.rfind("refresh-", 0) != 0)
                return Error(r, "invalid_grant", "AADSTS700082: The refresh token has expired.");
            if (RenewalUnavailable) {
                r.status = 503;
                return;
            }
        } else {
            return Error(r, "unsupported_grant_type", "");
        }
        int serial = ++m_serial;
        auto access =
            Jwt(R"({"aud":"api://install","roles":)" + Roles + R"(,"n":)" + std::to_string(serial) + "}");
        if (RenewalWithoutAccessToken && grant == "refresh_token") access.clear();
        const auto now = Now();
        auto id = IdToken(
            R"({"aud":)" + (IdAudience.empty() ? "\"" + ClientId + "\"" : IdAudience) + R"(,"iss":")" +
            (IdIssuer.empty() ? Issuer() : IdIssuer) + R"(","iat":)" + std::to_string(now + IdIssuedAhead) +
            R"(,"exp":)" + std::to_string(now + IdLifetime) +
            (IdNotBeforeAhead ? R"(,"nbf":)" + std::to_string(now + *IdNotBeforeAhead) : std::string()) +
            (IdAzp.empty() ? std::string() : R"(,"azp":")" + IdAzp + "\"") +
            (nonce.empty() ? std::string() : R"(,"nonce":")" + nonce + "\"") +
            R"(,"name":"Ada Lovelace","preferred_username":")" + Username + R"(","sub":")" + Subject +
            R"(","oid":")" + Oid + R"(","tid":")" + Tenant + R"("})");
        if (BadIdToken) id = "e30.%%%.sig";
        r.set_content(R"({"token_type":"Bearer","access_token":")" + access + R"(","expires_in":)" +
                          std::to_string(ExpiresIn) +
                          (refresh ? R"(,"refresh_token":"refresh-)" + std::to_string(serial) + "\"" : std::string()) +
                          R"(,"id_token":")" + id + "\"" +
                          (TokenPadding ? R"(,"padding":")" + std::string(TokenPadding, 'p') + "\"" : std::string()) +
                          "}",
                      "application/json");
    }

    static void Error(httplib::Response& r, const std::string& error, const std::string& description) {
        r.status = 400;
        r.set_content(R"({"error":")" + error + R"(","error_description":")" + description + R"("})",
                      "application/json");
    }

    std::set<std::string> m_spent;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_gate;
    std::map<std::string, Grant> m_grants;
    std::atomic<int> m_serial{0};
};

// Stands in for the system browser: follows the authorize address, whose redirect lands on the
// session's loopback listener. The request runs on its own and is awaited at the end of the test.
class FakeBrowser {
public:
    std::atomic<int> Opened{0};
    bool Follow = true;
    // With an account's number, the sign-in page's "Sign in as" button of that account is pressed (the
    // page posted with it) instead of the address being visited.
    std::atomic<int> Account{-1};

    std::function<void(const std::string&)> Launcher() {
        return [this](const std::string& address) {
            ++Opened;
            std::scoped_lock lock(m_gate);
            LastAddress = address;
            if (!Follow) return;
            if (const int account = Account.load(); account >= 0)
                m_visits.push_back(m_client.PostAsync(
                    address, std::make_shared<vt::http::StringContent>("account=" + std::to_string(account),
                                                                       "application/x-www-form-urlencoded")));
            else
                m_visits.push_back(m_client.GetAsync(address));
        };
    }
    std::string LastAddress;

    // The status of the last visit's final answer (after redirects), once it has come.
    int LastVisitStatus() {
        auto visit = LastVisit();
        return visit ? static_cast<int>(visit->StatusCode()) : 0;
    }
    // The page of that answer.
    std::string LastVisitPage() {
        auto visit = LastVisit();
        return visit ? visit->Content()->ReadAsStringAsync().GetResult() : std::string();
    }

    // A query parameter of the last address opened, unescaped.
    std::string Parameter(const std::string& name) {
        std::scoped_lock lock(m_gate);
        auto at = LastAddress.find("&" + name + "=");
        if (at == std::string::npos) at = LastAddress.find("?" + name + "=");
        if (at == std::string::npos) return {};
        auto start = at + name.size() + 2;
        return vt::Uri::UnescapeDataString(LastAddress.substr(start, LastAddress.find('&', start) - start));
    }

    // Visits an address as the browser would.
    void Visit(const std::string& address) {
        std::scoped_lock lock(m_gate);
        m_visits.push_back(m_client.GetAsync(address));
    }

    ~FakeBrowser() {
        for (auto& visit : m_visits)
            try {
                (void)visit.GetResult();
            } catch (...) {
            }
    }

private:
    std::shared_ptr<vt::http::HttpResponseMessage> LastVisit() {
        vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>> visit;
        {
            std::scoped_lock lock(m_gate);
            if (m_visits.empty()) return nullptr;
            visit = m_visits.back();
        }
        return visit.GetResult();
    }

    std::mutex m_gate;
    vt::http::HttpClient m_client;
    std::vector<vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>> m_visits;
};

} // namespace signin_tests

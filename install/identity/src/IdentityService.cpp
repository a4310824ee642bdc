#include "Install/Identity/IdentityService.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_writer.h"
#include "vt/text.h"
#include "vt/uri.h"


#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>

namespace Vantrel::Install::Identity {

namespace {

// How long an authorization code may wait for its exchange.
constexpr int64_t CodeLifetime = 300;

std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool Digits(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool Lower(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::ranges::equal(text, lower, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

std::string Issuer(const IdentityOptions& options, const std::string& tenant) {
    return options.Base + tenant + "/v2.0";
}

// The page's button value: the account's number, none (an older page) for the first; -1 for anything
// else.
int AccountPressed(const std::string& value, const IdentityOptions& options) {
    if (value.empty()) return 0;
    for (size_t i = 0; i <= options.OtherAccounts.size(); ++i)
        if (value == std::to_string(i)) return static_cast<int>(i);
    return -1;
}

// One "Sign in as" button per account the page offers.
std::string Buttons(const IdentityOptions& options) {
    std::string buttons;
    auto add = [&buttons](size_t account, const std::string& name) {
        buttons += "<p><button type=\"submit\" name=\"account\" value=\"" + std::to_string(account) +
                   "\">Sign in as " + vt::text::HtmlEncode(name) + "</button></p>";
    };
    add(0, options.DisplayName);
    for (size_t i = 0; i < options.OtherAccounts.size(); ++i)
        add(i + 1, options.OtherAccounts[i]);
    return buttons;
}

} // namespace

bool IdentityService::SendsBackToThisMachine(std::string_view uri) {
    // Anything a browser might read past (a control character, a space, a backslash it takes for a
    // slash) makes the address unsafe to send the code to, however the rest reads.
    if (std::ranges::any_of(
            uri, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\'; }))
        return false;
    // A redirect address holds no fragment: the code put after one would never reach the listener.
    if (uri.find('#') != std::string_view::npos) return false;
    constexpr std::string_view Scheme = "http://";
    if (uri.size() < Scheme.size() || !Lower(uri.substr(0, Scheme.size()), Scheme)) return false;
    const auto rest = uri.substr(Scheme.size());
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    // User information ("127.0.0.1:@elsewhere") names another host after it.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    std::string_view port;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (!port.empty()) {
        // A port is a number from 1 to 65535; any other a browser would refuse or read another way.
        const auto digits = port.substr(1);
        if (!port.starts_with(':') || !Digits(digits)) return false;
        const auto number = std::stoi(std::string(digits));
        if (number < 1 || number > 65535) return false;
    }
    return host == "127.0.0.1" || host == "[::1]" || Lower(host, "localhost");
}

IdentityService::IdentityService(std::function<IdentityOptions()> options, Tokens& tokens)
    : m_options(std::move(options)), m_tokens(tokens) {}

IdentityService::~IdentityService() = default;

void IdentityService::Map(const Route& route) {
    route("GET", R"(/([^/]+)/v2\.0/\.well-known/openid-configuration)",
          [this](const HttpRequest& q, HttpAnswer& r) { Discovery(q, r); });
    route("GET", R"(/([^/]+)/discovery/v2\.0/keys)",
          [this](const HttpRequest& q, HttpAnswer& r) { Keys(q, r); });
    const std::string authorize = R"(/([^/]+)/oauth2/v2\.0/authorize)";
    route("GET", authorize, [this](const HttpRequest& q, HttpAnswer& r) {
        Authorize(q, r, m_options().ApproveAtOnce);
    });
    route("POST", authorize, [this](const HttpRequest& q, HttpAnswer& r) { Authorize(q, r, true); });
    route("POST", R"(/([^/]+)/oauth2/v2\.0/token)",
          [this](const HttpRequest& q, HttpAnswer& r) { Token(q, r); });
}

std::string IdentityService::TenantOf(const HttpRequest& q, HttpAnswer& r,
                                      const IdentityOptions& options) const {
    auto tenant = q.Matches[1].str();
    if (!options.Tenant.empty() && tenant != options.Tenant) {
        r.Status = 404;
        return {};
    }
    return tenant;
}

void IdentityService::Discovery(const HttpRequest& q, HttpAnswer& r) {
    const auto options = m_options();
    const auto tenant = TenantOf(q, r, options);
    if (tenant.empty()) return;
    const auto root = options.Base + tenant;
    r.SetContent("{\"issuer\":" + Quoted(Issuer(options, tenant)) + ",\"authorization_endpoint\":" +
                      Quoted(root + "/oauth2/v2.0/authorize") + ",\"token_endpoint\":" +
                      Quoted(root + "/oauth2/v2.0/token") +
                      (options.KeySet.empty() ? std::string()
                                              : ",\"jwks_uri\":" + Quoted(root + "/discovery/v2.0/keys")) +
                      ",\"response_types_supported\":[\"code\"],"
                      "\"grant_types_supported\":[\"authorization_code\",\"refresh_token\"],"
                      "\"code_challenge_methods_supported\":[\"S256\"],"
                      "\"authorization_response_iss_parameter_supported\":true,"
                      "\"id_token_signing_alg_values_supported\":[" +
                      Quoted(options.SigningAlgorithm) + "]}",
                  "application/json");
}

void IdentityService::Keys(const HttpRequest& q, HttpAnswer& r) {
    const auto options = m_options();
    if (TenantOf(q, r, options).empty()) return;
    if (options.KeySet.empty()) {
        r.Status = 404;
        return;
    }
    r.SetContent(options.KeySet, "application/json");
}

void IdentityService::Authorize(const HttpRequest& q, HttpAnswer& r, bool approved) {
    const auto options = m_options();
    const auto tenant = TenantOf(q, r, options);
    if (tenant.empty()) return;
    const auto redirect = q.Param("redirect_uri");
    if (q.Param("client_id") != options.ClientId ||
        q.Param("code_challenge_method") != "S256" || q.Param("code_challenge").empty() ||
        q.Param("response_type") != "code" || !SendsBackToThisMachine(redirect)) {
        r.Status = 400;
        r.SetContent("<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
                          vt::text::HtmlEncode(options.Name) +
                          "</title></head><body style=\"font-family:sans-serif;margin:4em\"><p>This sign-in "
                          "request is not from the Carrowen program on this machine, so it is not answered."
                          "</p></body></html>",
                      "text/html; charset=utf-8");
        return;
    }
    // The account a sign-in approves: the button pressed on the page, else the one approved at once.
    int account = options.ApproveAs;
    if (q.Method == "POST") account = AccountPressed(q.Param("account"), options);
    if (account < 0 || static_cast<size_t>(account) > options.OtherAccounts.size()) {
        r.Status = 400;
        r.SetContent("This sign-in names no account of this install.", "text/plain");
        return;
    }
    if (!approved) {
        std::string fields;
        for (const char* name : {"client_id", "response_type", "redirect_uri", "code_challenge",
                                 "code_challenge_method", "state", "nonce", "scope"})
            fields += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
                      vt::text::HtmlEncode(q.Param(name)) + "\">";
        r.SetContent("<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
                          vt::text::HtmlEncode(options.Name) +
                          "</title></head><body style=\"font-family:sans-serif;margin:4em\"><h1>" +
                          vt::text::HtmlEncode(options.Name) + "</h1><form method=\"post\">" + fields +
                          Buttons(options) + "</form></body></html>",
                      "text/html; charset=utf-8");
        return;
    }
    const auto code = m_tokens.NewCode();
    {
        std::scoped_lock lock(m_gate);
        std::erase_if(m_grants, [now = NowSeconds()](const auto& entry) { return entry.second.Expires < now; });
        m_grants[code] = Grant{q.Param("code_challenge"), redirect, q.Param("nonce"),
                               NowSeconds() + CodeLifetime, account};
    }
    r.Status = 302;
    // The answer names who sent it, so that a program signed in to several services cannot take it for
    // another's.
    r.SetHeader("Location", redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code +
                                 "&state=" + vt::Uri::EscapeDataString(q.Param("state")) +
                                 "&iss=" + vt::Uri::EscapeDataString(Issuer(options, tenant)));
}

void IdentityService::Token(const HttpRequest& q, HttpAnswer& r) {
    auto refuse = [&r](const std::string& error, const std::string& description) {
        r.Status = 400;
        r.SetContent("{\"error\":\"" + error + "\",\"error_description\":" + Quoted(description) + "}",
                      "application/json");
    };
    const auto options = m_options();
    const auto tenant = TenantOf(q, r, options);
    if (tenant.empty()) return;
    if (q.Param("client_id") != options.ClientId) return refuse("invalid_client", "Unknown client.");
    const auto grant = q.Param("grant_type");
    std::string nonce;
    int account = 0;
    if (grant == "authorization_code") {
        Grant g;
        {
            std::scoped_lock lock(m_gate);
            auto it = m_grants.find(q.Param("code"));
            if (it == m_grants.end() || it->second.Expires < NowSeconds())
                return refuse("invalid_grant", "Unknown or expired code.");
            g = it->second;
            m_grants.erase(it);
        }
        if (vt::Base64Url::Encode(vt::crypto::Sha256(q.Param("code_verifier"))) != g.Challenge)
            return refuse("invalid_grant", "The code verifier does not match.");
        if (q.Param("redirect_uri") != g.RedirectUri)
            return refuse("invalid_grant", "The redirect address does not match.");
        nonce = g.Nonce;
        account = g.Account;
    } else if (grant == "refresh_token") {
        const auto renewed = m_tokens.Renew(q.Param("refresh_token"));
        if (!renewed) return refuse("invalid_grant", "The refresh token has expired; sign in again.");
        account = *renewed;
    } else {
        return refuse("unsupported_grant_type", "Only authorization codes and refresh tokens are accepted.");
    }
    const auto issued = m_tokens.Issue(Issuer(options, tenant), tenant, nonce, account);
    r.SetContent("{\"token_type\":\"Bearer\",\"access_token\":" + Quoted(issued.Access) +
                      ",\"expires_in\":" + std::to_string(options.TokenLifetime) +
                      ",\"refresh_token\":" + Quoted(issued.Refresh) + ",\"id_token\":" + Quoted(issued.Id) +
                      (options.Scope.empty() ? std::string() : ",\"scope\":" + Quoted(options.Scope)) + "}",
                  "application/json");
}

} // namespace Vantrel::Install::Identity

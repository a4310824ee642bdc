#include "LoopbackInstall.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace vt::testing {

namespace {

std::string Base64Url(std::string_view text) {
    return vt::Base64Url::Encode(std::string(text));
}

std::string Jwt(const std::string& payload) {
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(payload) + ".c2ln";
}

std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

} // namespace

struct LoopbackInstall::Impl {
    struct Grant {
        std::string Challenge, RedirectUri, Nonce;
    };
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex gate;
    std::map<std::string, Grant> grants;
    std::vector<std::string> tokens;
    std::vector<std::string> refreshTokens;
    std::map<std::string, std::string> tiles;
    std::vector<Call> calls;
    int serial = 0;
};

LoopbackInstall::LoopbackInstall(int port) : m_impl(std::make_unique<Impl>()) {
    auto& server = m_impl->server;
    auto* impl = m_impl.get();

    server.Get("/install.json", [this](const httplib::Request&, httplib::Response& r) {
        const std::string base = BaseAddress();
        std::string scopes = "[\"api://standin/Data.ReadWrite\"]";
        r.set_content("{\"name\":" + Quoted(Name) + ",\"tenantId\":" + Quoted(Tenant) +
                          ",\"signInClientId\":" + Quoted(ClientId) + ",\"scopes\":" + scopes +
                          ",\"dataUrl\":\"" + base + "data/\",\"apiUrl\":\"" + base + "api/\"}",
                      "application/json");
    });

    server.Get("/api/environments", [this](const httplib::Request& q, httplib::Response& r) {
        if (q.get_header_value("Authorization").rfind("Bearer ", 0) != 0) {
            r.status = 401;
            return;
        }
        std::string list = "[";
        for (const auto& name : Environments)
            list += (list.size() > 1 ? "," : "") + std::string("{\"name\":") + Quoted(name) + "}";
        r.set_content(list + "]", "application/json");
    });

    server.Get(R"(/([^/]+)/v2\.0/\.well-known/openid-configuration)",
               [this](const httplib::Request& q, httplib::Response& r) {
                   const std::string issuer = SignInInstance() + q.matches[1].str();
                   r.set_content("{\"issuer\":\"" + issuer + "/v2.0\",\"authorization_endpoint\":\"" +
                                     issuer + "/oauth2/v2.0/authorize\",\"token_endpoint\":\"" + issuer +
                                     "/oauth2/v2.0/token\",\"response_types_supported\":[\"code\"]," +
                                     "\"code_challenge_methods_supported\":[\"S256\"]}",
                                 "application/json");
               });

    // Approves at once: the user is always signed in and always consents.
    server.Get(R"(/([^/]+)/oauth2/v2\.0/authorize)", [this, impl](const httplib::Request& q,
                                                                  httplib::Response& r) {
        const int number = ++m_authorizations;
        if (q.get_param_value("client_id") != ClientId ||
            q.get_param_value("code_challenge_method") != "S256") {
            r.status = 400;
            r.set_content("Unknown client or no PKCE.", "text/plain");
            return;
        }
        const std::string code = "code-" + std::to_string(number);
        {
            std::scoped_lock lock(impl->gate);
            impl->grants[code] = Impl::Grant{q.get_param_value("code_challenge"),
                                             q.get_param_value("redirect_uri"), q.get_param_value("nonce")};
        }
        r.status = 302;
        r.set_header("Location", q.get_param_value("redirect_uri") + "?code=" + code + "&state=" +
                                     httplib::detail::encode_query_param(q.get_param_value("state")));
    });

    server.Post(R"(/([^/]+)/oauth2/v2\.0/token)", [this, impl](const httplib::Request& q,
                                                               httplib::Response& r) {
        auto refuse = [&r](const std::string& error, const std::string& description) {
            r.status = 400;
            r.set_content("{\"error\":\"" + error + "\",\"error_description\":" + Quoted(description) + "}",
                          "application/json");
        };
        const auto grant = q.get_param_value("grant_type");
        std::string nonce;
        std::scoped_lock lock(impl->gate);
        if (grant == "authorization_code") {
            auto it = impl->grants.find(q.get_param_value("code"));
            if (it == impl->grants.end()) return refuse("invalid_grant", "Unknown code.");
            auto g = it->second;
            impl->grants.erase(it);
            if (vt::Base64Url::Encode(vt::crypto::Sha256(q.get_param_value("code_verifier"))) != g.Challenge)
                return refuse("invalid_grant", "The code verifier does not match.");
            if (q.get_param_value("redirect_uri") != g.RedirectUri)
                return refuse("invalid_grant", "The redirect address does not match.");
            nonce = g.Nonce;
        } else if (grant == "refresh_token") {
            ++m_refreshes;
            const auto token = q.get_param_value("refresh_token");
            if (std::ranges::find(impl->refreshTokens, token) == impl->refreshTokens.end())
                return refuse("invalid_grant", "The refresh token has expired.");
        } else {
            return refuse("unsupported_grant_type", "");
        }
        const int serial = ++impl->serial;
        const auto access =
            Jwt("{\"aud\":\"api://standin\",\"roles\":" + Roles + ",\"n\":" + std::to_string(serial) + "}");
        const auto id = Jwt("{\"aud\":" + Quoted(ClientId) + ",\"nonce\":" + Quoted(nonce) +
                            ",\"name\":\"Ada Lovelace\",\"preferred_username\":" + Quoted(Username) +
                            ",\"oid\":\"oid-1\",\"tid\":" + Quoted(Tenant) + "}");
        const std::string refresh = "refresh-" + std::to_string(serial);
        impl->tokens.push_back(access);
        impl->refreshTokens.push_back(refresh);
        r.set_content("{\"token_type\":\"Bearer\",\"access_token\":\"" + access +
                          "\",\"expires_in\":3600,\"refresh_token\":\"" + refresh + "\",\"id_token\":\"" +
                          id + "\"}",
                      "application/json");
    });

    server.Post("/data/relay/call", [this, impl](const httplib::Request& q, httplib::Response& r) {
        const auto authorization = q.get_header_value("Authorization");
        bool known = false;
        {
            std::scoped_lock lock(impl->gate);
            known = authorization.rfind("Bearer ", 0) == 0 &&
                    std::ranges::find(impl->tokens, authorization.substr(7)) != impl->tokens.end();
        }
        if (!known) {
            r.status = 401;
            return;
        }
        vt::json::Value call;
        try {
            call = vt::json::Parse(q.body);
        } catch (...) {
            r.status = 400;
            return;
        }
        auto text = [&call](std::string_view name) {
            const auto* member = call.TryGetProperty(name);
            return member && member->ValueKind() == vt::json::JsonValueKind::String ? member->GetString()
                                                                                    : std::string();
        };
        const auto* args = call.TryGetProperty("args");
        Call seen{text("module"),      text("port"),  text("method"),
                  text("environment"), authorization, args ? args->GetRawText() : std::string()};
        {
            std::scoped_lock lock(impl->gate);
            impl->calls.push_back(seen);
        }
        if (!RelayVersion.empty()) r.set_header("Vantrel-Relay-Version", RelayVersion);
        auto fault = [&r](const std::string& code, const std::string& message) {
            r.set_content("{\"fault\":{\"code\":\"" + code + "\",\"message\":" + Quoted(message) + "}}",
                          "application/json");
        };
        if (std::ranges::find(Environments, seen.Environment) == Environments.end())
            return fault("unknown_environment", "No environment '" + seen.Environment + "'.");
        if (seen.Module == "carrowen" && seen.Port == "ITileStore") {
            const auto* key = args ? args->TryGetProperty("key") : nullptr;
            const std::string name =
                key && key->ValueKind() == vt::json::JsonValueKind::String ? key->GetString() : std::string();
            std::scoped_lock lock(impl->gate);
            if (seen.Method == "GetAsync") {
                auto found = impl->tiles.find(name);
                r.set_content(found == impl->tiles.end()
                                  ? std::string("{}")
                                  : "{\"value\":\"" + vt::Convert::ToBase64String(found->second) + "\"}",
                              "application/json");
            } else {
                const auto* bytes = args ? args->TryGetProperty("bytes") : nullptr;
                if (bytes && bytes->ValueKind() == vt::json::JsonValueKind::String) {
                    auto decoded = vt::Convert::FromBase64String(bytes->GetString());
                    impl->tiles[name] = std::string(decoded.begin(), decoded.end());
                }
                r.set_content("{}", "application/json");
            }
            return;
        }
        if (!RelayVersion.empty()) return fault("unknown_method", "This install has no " + seen.Method + ".");
        // The yard board is one object.
        if (seen.Port == "IYardQueries" && seen.Method == "BoardAsync")
            return r.set_content(R"({"value":{"yards":[],"yard":null,"blocks":[]}})", "application/json");
        // The boards' reads at load that answer a value rather than a list.
        if (seen.Port == "IDispatchBoard" && seen.Method == "TodayAsync")
            return r.set_content("{\"value\":\"2026-03-10\"}", "application/json");
        // The appointments board reads a day and that day's board, neither of them a list.
        if (seen.Port == "IAppointmentBoard" && seen.Method == "TodayAsync")
            return r.set_content("{\"value\":\"2026-01-05\"}", "application/json");
        if (seen.Port == "IAppointmentBoard" && seen.Method == "BoardAsync")
            return r.set_content("{\"value\":{\"date\":\"2026-01-05\",\"terminals\":[],\"slots\":[],\"needs\":[],"
                                 "\"missed\":[],\"terminalWindows\":{}}}",
                                 "application/json");
        // The boards read one record rather than a list: an empty one (no store of any kind composed).
        const bool record = (seen.Port == "IOperationsQueries" && seen.Method == "SnapshotAsync") ||
                            (seen.Port == "IOperationsStatus" && seen.Method == "ReadAsync");
        r.set_content(record ? "{\"value\":{}}" : "{\"value\":[]}", "application/json");
    });

    server.set_keep_alive_max_count(20);
    // Stopping waits for connections the clients keep open; they are not kept long.
    server.set_keep_alive_timeout(1);
    impl->port = port > 0 ? (server.bind_to_port("127.0.0.1", port) ? port : -1)
                          : server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("The stand-in install found no port on 127.0.0.1.");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running())
        std::this_thread::yield();
}

LoopbackInstall::~LoopbackInstall() {
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

int LoopbackInstall::Port() const {
    return m_impl->port;
}

std::string LoopbackInstall::Host() const {
    return "127.0.0.1:" + std::to_string(m_impl->port);
}

std::string LoopbackInstall::BaseAddress() const {
    return "http://" + Host() + "/";
}

std::string LoopbackInstall::SignInInstance() const {
    return BaseAddress();
}

void LoopbackInstall::PutTile(const std::string& key, const std::string& bytes) {
    std::scoped_lock lock(m_impl->gate);
    m_impl->tiles[key] = bytes;
}

std::map<std::string, std::string> LoopbackInstall::Tiles() const {
    std::scoped_lock lock(m_impl->gate);
    return m_impl->tiles;
}

std::vector<LoopbackInstall::Call> LoopbackInstall::Calls() const {
    std::scoped_lock lock(m_impl->gate);
    return m_impl->calls;
}

std::vector<std::string> LoopbackInstall::IssuedTokens() const {
    std::scoped_lock lock(m_impl->gate);
    return m_impl->tokens;
}

} // namespace vt::testing

#include "Install/InstallServer.h"

#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/TokenKeys.h"
#include "Install/ZiverurRelay.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

namespace Carrowen::Install {

namespace {

constexpr std::string_view AccessAudience = "api://carrowen-local";

// A client's kept-alive connection holds one worker while it lasts, so there are enough workers for
// many clients at once (fifty listing side by side, the program's own calls besides) rather than one
// per core with the rest queued behind them.
constexpr size_t ConnectionWorkers = 128;

std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

std::string Html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string RandomText(size_t bytes) {
    return vt::Base64Url::Encode(std::span<const uint8_t>(vt::crypto::RandomNumberGenerator::GetBytes(bytes)));
}

std::string Hash(std::string_view text) {
    const auto digest = vt::crypto::Sha256(text);
    return vt::Base64Url::Encode(std::span<const uint8_t>(digest));
}

// The browser is sent back only to the program on this machine.
bool LoopbackRedirect(const std::string& uri) {
    for (std::string_view prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                                    "http://[::1]:"})
        if (uri.rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace

struct InstallServer::Impl {
    struct Grant {
        std::string Challenge, RedirectUri, Nonce;
        int64_t Expires = 0;
    };

    explicit Impl(InstallOptions o)
        : options(std::move(o)), store((Prepare(options.DataFolder), options.DataFolder / "install.sqlite")),
          keys(options.DataFolder), relay(store) {}

    static void Prepare(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw std::runtime_error("The data folder " + folder.string() + " could not be made: " + error.message() + ".");
        ::chmod(folder.c_str(), 0700);
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string Issuer() const { return Base() + options.Tenant + "/v2.0"; }

    void Map();
    // Whether the request carries an access token this install issued, still valid; why not in `why`.
    bool Admitted(const httplib::Request& q, std::string* why);
    void Authorize(const httplib::Request& q, httplib::Response& r, bool approved);
    void Token(const httplib::Request& q, httplib::Response& r);
    void Relay(const httplib::Request& q, httplib::Response& r);

    InstallOptions options;
    InstallStore store;
    TokenKeys keys;
    ZiverurRelay relay;
    httplib::Server server;
    std::thread thread;
    std::thread warming;
    int port = 0;
    std::mutex gate;
    std::map<std::string, Grant> grants;
};

bool InstallServer::Impl::Admitted(const httplib::Request& q, std::string* why) {
    const auto header = q.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) {
        *why = "The call carries no bearer token.";
        return false;
    }
    const auto claims = keys.Verify(header.substr(7), NowSeconds(), why);
    if (!claims) return false;
    // An id token is the program's, not a key to the data.
    const auto json = vt::json::Parse(*claims);
    const auto* audience = json.TryGetProperty("aud");
    if (!audience || audience->ValueKind() != vt::json::JsonValueKind::String || audience->GetString() != AccessAudience) {
        *why = "The token is not an access token of this install.";
        return false;
    }
    return true;
}

void InstallServer::Impl::Map() {
    server.Get("/install.json", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content("{\"name\":" + Quoted(options.Name) + ",\"tenantId\":" + Quoted(options.Tenant) +
                          ",\"signInClientId\":" + Quoted(options.ClientId) +
                          ",\"scopes\":[\"api://carrowen-local/Data.ReadWrite\"],\"dataUrl\":\"" + Base() +
                          "data/\",\"apiUrl\":\"" + Base() + "api/\"}",
                      "application/json");
    });
    server.Get("/api/environments", [this](const httplib::Request& q, httplib::Response& r) {
        std::string why;
        if (!Admitted(q, &why)) {
            r.status = 401;
            return;
        }
        std::string list = "[";
        for (const auto& name : options.Environments)
            list += (list.size() > 1 ? "," : "") + std::string("{\"name\":") + Quoted(name) + "}";
        r.set_content(list + "]", "application/json");
    });
    server.Get("/" + options.Tenant + "/v2.0/.well-known/openid-configuration",
               [this](const httplib::Request&, httplib::Response& r) {
                   const auto root = Base() + options.Tenant;
                   r.set_content("{\"issuer\":" + Quoted(Issuer()) + ",\"authorization_endpoint\":" +
                                     Quoted(root + "/oauth2/v2.0/authorize") + ",\"token_endpoint\":" +
                                     Quoted(root + "/oauth2/v2.0/token") +
                                     ",\"response_types_supported\":[\"code\"],"
                                     "\"grant_types_supported\":[\"authorization_code\",\"refresh_token\"],"
                                     "\"code_challenge_methods_supported\":[\"S256\"],"
                                     "\"id_token_signing_alg_values_supported\":[\"HS256\"]}",
                                 "application/json");
               });
    const auto authorize = "/" + options.Tenant + "/oauth2/v2.0/authorize";
    server.Get(authorize, [this](const httplib::Request& q, httplib::Response& r) { Authorize(q, r, options.ApproveAtOnce); });
    server.Post(authorize, [this](const httplib::Request& q, httplib::Response& r) { Authorize(q, r, true); });
    server.Post("/" + options.Tenant + "/oauth2/v2.0/token",
                [this](const httplib::Request& q, httplib::Response& r) { Token(q, r); });
    server.Post("/data/relay/call", [this](const httplib::Request& q, httplib::Response& r) { Relay(q, r); });
}

void InstallServer::Impl::Authorize(const httplib::Request& q, httplib::Response& r, bool approved) {
    const auto redirect = q.get_param_value("redirect_uri");
    if (q.get_param_value("client_id") != options.ClientId || q.get_param_value("code_challenge_method") != "S256" ||
        q.get_param_value("code_challenge").empty() || q.get_param_value("response_type") != "code" ||
        !LoopbackRedirect(redirect)) {
        r.status = 400;
        r.set_content("This sign-in request is not from the Carrowen program on this machine.", "text/plain");
        return;
    }
    if (!approved) {
        std::string fields;
        for (const char* name : {"client_id", "response_type", "redirect_uri", "code_challenge",
                                 "code_challenge_method", "state", "nonce", "scope"})
            fields += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
                      Html(q.get_param_value(name)) + "\">";
        r.set_content("<!doctype html><html><head><meta charset=\"utf-8\"><title>" + Html(options.Name) +
                          "</title></head><body style=\"font-family:sans-serif;margin:4em\"><h1>" + Html(options.Name) +
                          "</h1><form method=\"post\">" + fields + "<button type=\"submit\">Sign in as " +
                          Html(options.DisplayName) + "</button></form></body></html>",
                      "text/html; charset=utf-8");
        return;
    }
    const auto code = RandomText(24);
    {
        std::scoped_lock lock(gate);
        std::erase_if(grants, [now = NowSeconds()](const auto& entry) { return entry.second.Expires < now; });
        grants[code] = Grant{q.get_param_value("code_challenge"), redirect, q.get_param_value("nonce"), NowSeconds() + 300};
    }
    r.status = 302;
    r.set_header("Location", redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code +
                                 "&state=" + httplib::detail::encode_query_param(q.get_param_value("state")));
}

void InstallServer::Impl::Token(const httplib::Request& q, httplib::Response& r) {
    auto refuse = [&r](const std::string& error, const std::string& description) {
        r.status = 400;
        r.set_content("{\"error\":\"" + error + "\",\"error_description\":" + Quoted(description) + "}", "application/json");
    };
    if (q.get_param_value("client_id") != options.ClientId) return refuse("invalid_client", "Unknown client.");
    const auto grant = q.get_param_value("grant_type");
    std::string nonce;
    if (grant == "authorization_code") {
        Grant g;
        {
            std::scoped_lock lock(gate);
            auto it = grants.find(q.get_param_value("code"));
            if (it == grants.end() || it->second.Expires < NowSeconds()) return refuse("invalid_grant", "Unknown or expired code.");
            g = it->second;
            grants.erase(it);
        }
        if (vt::Base64Url::Encode(vt::crypto::Sha256(q.get_param_value("code_verifier"))) != g.Challenge)
            return refuse("invalid_grant", "The code verifier does not match.");
        if (q.get_param_value("redirect_uri") != g.RedirectUri)
            return refuse("invalid_grant", "The redirect address does not match.");
        nonce = g.Nonce;
    } else if (grant == "refresh_token") {
        // Refresh tokens are kept only as their hashes, and each is used once.
        const auto hash = Hash(q.get_param_value("refresh_token"));
        const bool known = store.Write([&](InstallStore::Session& session) { return session.Remove("refreshToken", hash); });
        if (!known) return refuse("invalid_grant", "The refresh token has expired; sign in again.");
    } else {
        return refuse("unsupported_grant_type", "Only authorization codes and refresh tokens are accepted.");
    }
    const auto now = NowSeconds();
    const auto exp = now + options.TokenLifetime;
    const auto common = ",\"iss\":" + Quoted(Issuer()) + ",\"iat\":" + std::to_string(now) + ",\"exp\":" +
                        std::to_string(exp) + ",\"tid\":" + Quoted(options.Tenant) + ",\"preferred_username\":" +
                        Quoted(options.Username) + ",\"name\":" + Quoted(options.DisplayName) + ",\"oid\":\"local-user-1\"";
    const auto access = keys.Sign("{\"aud\":" + Quoted(AccessAudience) + ",\"roles\":[\"User\"]" + common + "}");
    const auto id = keys.Sign("{\"aud\":" + Quoted(options.ClientId) + ",\"nonce\":" + Quoted(nonce) + common + "}");
    const auto refresh = RandomText(32);
    store.Write([&](InstallStore::Session& session) {
        session.Put("refreshToken", Hash(refresh), "{\"issued\":" + std::to_string(now) + "}");
    });
    r.set_content("{\"token_type\":\"Bearer\",\"access_token\":\"" + access + "\",\"expires_in\":" +
                      std::to_string(options.TokenLifetime) + ",\"refresh_token\":\"" + refresh + "\",\"id_token\":\"" + id +
                      "\",\"scope\":\"api://carrowen-local/Data.ReadWrite\"}",
                  "application/json");
}

void InstallServer::Impl::Relay(const httplib::Request& q, httplib::Response& r) {
    auto fault = [&r](int status, const std::string& code, const std::string& message) {
        r.status = status;
        r.set_content("{\"fault\":{\"code\":\"" + code + "\",\"message\":" + Quoted(message) + "}}", "application/json");
    };
    std::string why;
    if (!Admitted(q, &why)) {
        r.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return fault(401, "unauthorized", why);
    }
    vt::json::Value call;
    try {
        call = vt::json::Parse(q.body);
    } catch (const std::exception&) {
        return fault(400, "bad_request", "The call is not JSON.");
    }
    auto text = [&call](std::string_view name) {
        const auto* member = call.TryGetProperty(name);
        return member && member->ValueKind() == vt::json::JsonValueKind::String ? member->GetString() : std::string();
    };
    const auto environment = text("environment");
    if (std::ranges::find(options.Environments, environment) == options.Environments.end())
        return fault(403, "forbidden", "This install has no environment '" + environment + "'.");
    const auto module = text("module");
    const auto port = text("port");
    const auto method = text("method");
    static const vt::json::Value empty = vt::json::Parse("{}");
    const auto* args = call.TryGetProperty("args");
    if (!args || args->ValueKind() != vt::json::JsonValueKind::Object) args = &empty;
    try {
        if (module == "ziverur") {
            // A kept list answer goes out from the one copy the relay holds, however many ask at once.
            auto reply = relay.Reply(port, method, text("contract"), *args);
            const auto size = reply->size();
            r.set_content_provider(size, "application/json",
                                   [reply = std::move(reply)](size_t offset, size_t length, httplib::DataSink& sink) {
                                       constexpr size_t Slice = size_t(1) << 20;
                                       return sink.write(reply->data() + offset, std::min(length, Slice));
                                   });
            return;
        }
        if (module == "carrowen" && port == "ITileStore") {
            const auto* key = args->TryGetProperty("key");
            const auto name = key && key->ValueKind() == vt::json::JsonValueKind::String ? key->GetString() : std::string();
            if (method == "GetAsync") {
                auto stored = store.Read([&](InstallStore::Session& session) { return session.Get("tile", name); });
                r.set_content(stored ? "{\"value\":" + *stored + "}" : std::string("{}"), "application/json");
                return;
            }
            const auto* bytes = args->TryGetProperty("bytes");
            if (bytes && bytes->ValueKind() == vt::json::JsonValueKind::String) {
                const auto value = Quoted(bytes->GetString());
                store.Write([&](InstallStore::Session& session) { session.Put("tile", name, value); });
            }
            r.set_content("{}", "application/json");
            return;
        }
        fault(200, "unknown_method", "This install has no " + module + " " + port + "." + method + ".");
    } catch (const std::exception& error) {
        fault(500, "failed", std::string("The install could not answer: ") + error.what());
    }
}

InstallServer::InstallServer(InstallOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {
    auto* impl = m_impl.get();
    if (impl->options.DemoData) DemoCompany::FillIfEmpty(impl->store, impl->relay.Today());
    auto& server = impl->server;
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(1);
    server.new_task_queue = [] { return new httplib::ThreadPool(ConnectionWorkers); };
    // A list of tens of megabytes to a client that reads it slowly (a busy machine, many at once) is not
    // cut off after the library's five seconds.
    server.set_write_timeout(60, 0);
    impl->port = impl->options.Port > 0
                     ? (server.bind_to_port("127.0.0.1", impl->options.Port) ? impl->options.Port : -1)
                     : server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0)
        throw std::runtime_error("The install could not listen on 127.0.0.1" +
                                 (impl->options.Port > 0 ? ":" + std::to_string(impl->options.Port) : std::string()) + ".");
    impl->Map();
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // The records the lists show are read in while the user signs in; a failure here is met again, and
    // reported, by the first call that needs them.
    impl->warming = std::thread([impl] {
        try {
            impl->relay.Warm();
        } catch (const std::exception&) {
        }
    });
    while (!server.is_running())
        std::this_thread::yield();
}

InstallServer::~InstallServer() {
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
    if (m_impl->warming.joinable()) m_impl->warming.join();
}

int InstallServer::Port() const {
    return m_impl->port;
}

std::string InstallServer::BaseAddress() const {
    return m_impl->Base();
}

} // namespace Carrowen::Install

#include "LoopbackInstall.h"

#include "Install/Identity/IdTokenSigner.h"
#include "Install/Identity/IdentityService.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>

namespace vt::testing {

namespace {

// The identity service's endpoints on the library's server: each request carried into the install's
// own request type and its answer back.
void MapIdentity(Vantrel::Install::Identity::IdentityService& identity, httplib::Server& server) {
    // The service passes each of its routes to this callback. The pattern is used twice: the
    // library picks the route by it, and the compiled copy fills in the match groups that the
    // service's handler receives.
    identity.Map([&server](std::string_view method, const std::string& pattern,
                           Vantrel::Install::Identity::IdentityService::Handler handler) {
        auto serve = [route = std::regex(pattern), handler = std::move(handler)](const httplib::Request& q,
                                                                               httplib::Response& r) {
            Vantrel::Install::HttpRequest request{
                .Method = q.method, .Target = q.target, .Path = q.path, .Version = q.version, .Body = q.body};
            request.Headers.assign(q.headers.begin(), q.headers.end());
            request.Params.insert(q.params.begin(), q.params.end());
            // The match results hold iterators into the string they were made from, so the match
            // runs on the request's own Path, which lives as long as the results do.
            std::regex_match(request.Path, request.Matches, route);
            Vantrel::Install::HttpAnswer answer;
            handler(request, answer);
            // A status of 0 means the handler set none, which counts as success.
            r.status = answer.Status == 0 ? 200 : answer.Status;
            for (const auto& [name, value] : answer.Headers)
                r.set_header(name, value);
            r.body = std::move(answer.Body);
        };
        // Any method other than GET is registered as POST.
        if (method == "GET")
            server.Get(pattern, std::move(serve));
        else
            server.Post(pattern, std::move(serve));
    });
}

std::string Base64Url(std::string_view text) {
    return vt::Base64Url::Encode(std::string(text));
}

// Builds the three dot-separated parts of a token. The header declares no algorithm and the last
// part is constant, so there is no signature to verify; the relay compares the whole string with
// the tokens it has recorded.
std::string Jwt(const std::string& payload) {
    return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(payload) + ".c2ln";
}

// The result includes the surrounding quotes and any escapes, so callers join it into JSON as it
// is and must not add quotes of their own.
std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

} // namespace

// The stand-in's tokens: access tokens unsigned and numbered, id tokens signed with a key of its own
// that its identity service publishes, and each refresh token good for as long as the install lasts.
struct LoopbackInstall::Impl final : Vantrel::Install::Identity::Tokens {
    // The options are passed as a function, so each call builds them from the owner's current
    // fields and port. signer is declared before identity, so it is already constructed when the
    // service is made.
    explicit Impl(LoopbackInstall& owner) : owner(owner), identity([this] { return Options(); }, *this) {}

    Vantrel::Install::Identity::IdentityOptions Options() const {
        return {.Base = owner.SignInInstance(), .ClientId = owner.ClientId, .Name = owner.Name,
                .DisplayName = "Ada Lovelace", .ApproveAtOnce = true, .KeySet = signer.KeySet()};
    }

    Issued Issue(const std::string& issuer, const std::string&, const std::string& nonce, int) override {
        std::scoped_lock lock(gate);
        // One number marks both tokens of an issue: the first has "n":1 in its access token and
        // "refresh-1" beside it. It also keeps access tokens with the same roles distinct, which
        // matters because they are looked up by their full text.
        const int number = ++serial;
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // Roles is inserted unquoted, so it must already be valid JSON, while the other owner
        // fields go through Quoted. The id token lasts an hour: issued at 1000, it expires at
        // 4600.
        Issued issued{
            .Access = Jwt("{\"aud\":\"api://standin\",\"roles\":" + owner.Roles +
                          ",\"n\":" + std::to_string(number) + "}"),
            .Id = signer.Sign("{\"aud\":" + Quoted(owner.ClientId) + ",\"iss\":" + Quoted(issuer) +
                              ",\"iat\":" + std::to_string(now) + ",\"exp\":" + std::to_string(now + 3600) +
                              ",\"nonce\":" + Quoted(nonce) +
                              ",\"name\":\"Ada Lovelace\",\"preferred_username\":" + Quoted(owner.Username) +
                              ",\"sub\":" + Quoted(owner.Subject) +
                              ",\"oid\":\"oid-1\",\"tid\":" + Quoted(owner.Tenant) + "}"),
            .Refresh = "refresh-" + std::to_string(number)};
        // This entry is what makes the relay accept the token. Entries are not removed, so earlier
        // tokens keep working after a renewal.
        tokens.push_back(issued.Access);
        refreshTokens.push_back(issued.Refresh);
        return issued;
    }

    // Attempts are counted before any check, so refused ones are included. Revoked turns down
    // every token, and otherwise a token must be one that Issue handed out. Using it does not
    // remove it, so it can be used again.
    std::optional<int> Renew(const std::string& refreshToken) override {
        ++owner.m_refreshes;
        if (owner.Revoked) return std::nullopt;
        std::scoped_lock lock(gate);
        if (std::ranges::find(refreshTokens, refreshToken) == refreshTokens.end()) return std::nullopt;
        return 0;
    }

    // The counter does two jobs: it keeps the codes distinct and records how many were made.
    std::string NewCode() override { return "code-" + std::to_string(++owner.m_authorizations); }

    LoopbackInstall& owner;
    Vantrel::Install::Identity::IdTokenSigner signer{vt::crypto::RsaSigningKey::Generate()};
    Vantrel::Install::Identity::IdentityService identity;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards the tokens, tiles, calls and serial below. It is not recursive, so code that holds it
    // must not call anything that takes it again.
    mutable std::mutex gate;
    std::vector<std::string> tokens;
    std::vector<std::string> refreshTokens;
    std::map<std::string, std::string> tiles;
    std::vector<Call> calls;
    int serial = 0;
};

// Registers the routes, then binds, then starts the thread. The handlers read the owner's fields
// at each request, so a changed setting shows in the next answer.
LoopbackInstall::LoopbackInstall(int port) : m_impl(std::make_unique<Impl>(*this)) {
    auto& server = m_impl->server;
    auto* impl = m_impl.get();

    server.Get("/install.json", [this](const httplib::Request&, httplib::Response& r) {
        // Worked out for each request, because the port is not yet known when the route is
        // registered.
        const std::string base = BaseAddress();
        std::string scopes = "[\"api://standin/Data.ReadWrite\"]";
        r.set_content("{\"name\":" + Quoted(Name) + ",\"tenantId\":" + Quoted(Tenant) +
                          ",\"signInClientId\":" + Quoted(ClientId) + ",\"scopes\":" + scopes +
                          ",\"dataUrl\":\"" + base + "data/\",\"apiUrl\":\"" + base + "api/\"}",
                      "application/json");
    });

    server.Get("/api/environments", [this](const httplib::Request& q, httplib::Response& r) {
        // rfind with position 0 tests for a prefix. Here the scheme alone is checked, while the
        // relay below also looks up the token.
        if (q.get_header_value("Authorization").rfind("Bearer ", 0) != 0) {
            r.status = 401;
            return;
        }
        std::string list = "[";
        // The list starts as "[", so a size above 1 means an entry is already there and a comma is
        // due: a and b give [{"name":"a"},{"name":"b"}].
        for (const auto& name : Environments)
            list += (list.size() > 1 ? "," : "") + std::string("{\"name\":") + Quoted(name) + "}";
        r.set_content(list + "]", "application/json");
    });

    MapIdentity(impl->identity, server);

    // The order of the steps decides what a test sees: the token is checked first, then the body
    // is parsed, the call recorded, the environment checked, and only then an answer chosen.
    server.Post("/data/relay/call", [this, impl](const httplib::Request& q, httplib::Response& r) {
        const auto authorization = q.get_header_value("Authorization");
        bool known = false;
        {
            // Held just for the lookup, since the same mutex is taken again further down.
            std::scoped_lock lock(impl->gate);
            // "Bearer " has seven characters, so substr(7) is the bare token. The prefix test must
            // come first, because substr throws when the header is shorter than that.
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
        // A member that is missing or not a string reads as empty, so such a call is still
        // recorded, with that field blank.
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
            // Recorded before the checks below, so calls answered with a fault are listed too,
            // while those refused with 401 or 400 are not.
            impl->calls.push_back(seen);
        }
        // Set ahead of the answers below, so faults carry the version as well.
        if (!RelayVersion.empty()) r.set_header("Vantrel-Relay-Version", RelayVersion);
        // A fault travels in the JSON body and leaves the HTTP status alone, so clients must look
        // at the body to notice it.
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
            // GetAsync answers the bytes as base64, or an object without "value" when the key is
            // absent. Every other method on this port is handled as a write.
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
        // With a relay version set, calls other than the tile store's end here as unknown; the
        // fixed answers below are for an install that reports no version.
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
        // The date is the one TodayAsync gives above, so the board belongs to the day the page has
        // just read.
        if (seen.Port == "IAppointmentBoard" && seen.Method == "BoardAsync")
            return r.set_content("{\"value\":{\"date\":\"2026-01-05\",\"terminals\":[],\"slots\":[],\"needs\":[],"
                                 "\"missed\":[],\"terminalWindows\":{}}}",
                                 "application/json");
        // The reads that answer one record rather than a list (the boards, the maps, the accounting
        // pages' totals, dashboard, settings and reports): an empty one, as from an install with no
        // store of any kind composed. A list where a record is read fails the page's load, which the
        // benchmarks would then measure.
        const bool record = (seen.Port == "IOperationsQueries" && seen.Method == "SnapshotAsync") ||
                            (seen.Port == "IOperationsStatus" && seen.Method == "ReadAsync") ||
                            (seen.Port == "ICityQueries" && seen.Method == "ListAsync") ||
                            (seen.Port == "IZoneQueries" && seen.Method == "ListAsync") ||
                            (seen.Port == "IServiceAreaQueries" && seen.Method == "ReachAsync") ||
                            (seen.Port == "IServiceAreaQueries" && seen.Method == "ListAsync") ||
                            (seen.Port == "IMapQueries" && seen.Method == "ReachAsync") ||
                            (seen.Port == "IMapQueries" && seen.Method == "PinsAsync") ||
                            (seen.Port == "IMapQueries" && seen.Method == "ZoneHoldingsAsync") ||
                            (seen.Port == "IInvoiceQueries" && seen.Method == "TotalsAsync") ||
                            (seen.Port == "IDashboardQueries" && seen.Method == "LoadAsync") ||
                            (seen.Port == "ISettingsQueries" && seen.Method == "SettingsAsync") ||
                            (seen.Port == "IReportQueries" && seen.Method == "RunAsync");
        // A call not named above gets an empty list, so a new read that returns a record has to be
        // added to the condition.
        r.set_content(record ? "{\"value\":{}}" : "{\"value\":[]}", "application/json");
    });

    server.set_keep_alive_max_count(20);
    // Stopping waits for connections the clients keep open; they are not kept long.
    server.set_keep_alive_timeout(1);
    // A positive port is bound exactly or the start fails: 8080 gives 8080, or -1 when it is
    // taken. Zero or less lets the system choose.
    impl->port = port > 0 ? (server.bind_to_port("127.0.0.1", port) ? port : -1)
                          : server.bind_to_any_port("127.0.0.1");
    // Thrown before the thread exists, so there is nothing to join.
    if (impl->port <= 0) throw std::runtime_error("The stand-in install found no port on 127.0.0.1.");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // A stop sent before the accept loop runs could be missed, and the destructor's join would
    // then wait forever.
    while (!impl->server.is_running())
        std::this_thread::yield();
}

LoopbackInstall::~LoopbackInstall() {
    // The server's threads use Impl and the owner's fields, so they must have ended before either
    // is destroyed.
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
    // The identity endpoints are on this same server, so sign-in shares the install's address.
    return BaseAddress();
}

void LoopbackInstall::PutTile(const std::string& key, const std::string& bytes) {
    // Stores raw bytes in the map the relay reads, so a later GetAsync for this key finds them;
    // base64 is used only in the relay's JSON.
    std::scoped_lock lock(m_impl->gate);
    m_impl->tiles[key] = bytes;
}

std::map<std::string, std::string> LoopbackInstall::Tiles() const {
    // The copy is made under the lock, so the caller can go through it while the server goes on
    // storing tiles.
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

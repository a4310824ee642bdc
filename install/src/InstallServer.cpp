#include "Install/InstallServer.h"

#include "Install/AccountingRelay.h"
#include "Install/AnswerMemory.h"
#include "Install/BoundedServer.h"
#include "Install/DataFactoryRelay.h"
#include "Install/DemoCompany.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/InstallStore.h"
#include "Install/MapGeometry.h"
#include "Install/ModuleRelays.h"
#include "Install/PackedText.h"
#include "Install/PlatformApi.h"
#include "Install/RelayDispatch.h"
#include "Install/StoreUpgrades.h"
#include "Install/TokenKeys.h"
#include "Install/ZiverurRelay.h"

#include "Install/Identity/IdentityService.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Install {

namespace {

constexpr std::string_view AccessAudience = "api://carrowen-local";
// The kind the sign-ins' refresh tokens are kept under, each by the hash of its token (the store keeps
// no token itself), holding when it was issued and for which account.
constexpr std::string_view RefreshTokens = "refreshToken";
constexpr std::string_view Scope = "api://carrowen-local/Data.ReadWrite";

// A worker is held only while it answers a request (the server's front waits on the connections and
// reads each request whole first), and a store call may wait on the writer: enough workers for many
// clients answered at once (fifty listing side by side, the program's own calls besides).
constexpr size_t ConnectionWorkers = 128;

std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A client keeps its connection for as long as it goes on asking instead of reconnecting every hundred
// requests, and across a pause of up to a minute, so that the first call after one does not open a new
// connection; a kept connection waits on the server's front, not on a worker.
void KeepConnections(BoundedServer& server) {
    server.KeepConnections(std::chrono::seconds(60), std::numeric_limits<size_t>::max());
    server.SetWorkers(ConnectionWorkers);
}

std::string RandomText(size_t bytes) {
    return vt::Base64Url::Encode(std::span<const uint8_t>(vt::crypto::RandomNumberGenerator::GetBytes(bytes)));
}

// The largest relay call a caller may send (a record with its lines, a tile); the sign-in's forms and
// everything else are small.
constexpr size_t RelayBodyBytes = size_t(64) << 20;
constexpr size_t FormBodyBytes = size_t(64) << 10;
// The bytes of request bodies the install holds at once, read and not yet answered: two of the
// largest calls side by side. A body is held once as it came and about once more as the call it
// parses to, so this bounds what callers' bodies cost the install however many send at once.
constexpr size_t BodyBytesInFlight = size_t(128) << 20;

// The lock on the data folder, held while the install lives.
struct HeldFolder {
    explicit HeldFolder(int fd) : Fd(fd) {}
    ~HeldFolder() { ::close(Fd); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    int Fd;
};

// An id, a search text or a name is short; a record's texts (notes, addresses) are longer, a tile's
// bytes longest. Past these a call is refused before any handler spends time on it or quotes it back.
constexpr size_t ShortArgumentBytes = 4 << 10;
constexpr size_t RecordTextBytes = 1 << 20;

size_t LongestText(const vt::json::Value& value) {
    switch (value.ValueKind()) {
    case vt::json::JsonValueKind::String:
        return value.GetString().size();
    case vt::json::JsonValueKind::Array: {
        size_t longest = 0;
        for (const auto& item : value.EnumerateArray())
            longest = std::max(longest, LongestText(item));
        return longest;
    }
    case vt::json::JsonValueKind::Object: {
        size_t longest = 0;
        for (const auto& member : value.EnumerateObject())
            longest = std::max({longest, member.Name.size(), LongestText(member.Value)});
        return longest;
    }
    default:
        return 0;
    }
}

// Why a call's arguments are refused for their size, naming the argument but never quoting it. The ids
// inside them, at any depth, are held to an id's length by the dispatch every module's call goes through.
std::optional<std::string> OversizedArgument(const vt::json::Value& args, bool bytes) {
    if (bytes) return std::nullopt;
    for (const auto& member : args.EnumerateObject()) {
        const bool text = member.Value.ValueKind() == vt::json::JsonValueKind::String;
        // A page's continuation is a key this install sent, and a key ("<kind>:<id>" for a tombstone)
        // may be longer than an id.
        const bool key = text && member.Name == "continuation";
        const auto allowed = text && !key ? ShortArgumentBytes : RecordTextBytes;
        if (LongestText(member.Value) > allowed)
            return "The argument '" + member.Name.substr(0, 64) + "' is longer than this install takes (" +
                   std::to_string(allowed >> 10) + " KiB).";
    }
    return std::nullopt;
}

// A relay fault as the reply envelope carries it.
void Fault(HttpAnswer& r, int status, Vantrel::Application::Relay::RelayFault fault) {
    r.Status = status;
    r.SetContent(*RelayDispatch::Failed(std::move(fault)), "application/json");
}

void Fault(HttpAnswer& r, int status, std::string code, std::string message) {
    Fault(r, status, Vantrel::Application::Relay::RelayFault{.Code = std::move(code), .Message = std::move(message)});
}

std::string Hash(std::string_view text) {
    const auto digest = vt::crypto::Sha256(text);
    return vt::Base64Url::Encode(std::span<const uint8_t>(digest));
}

} // namespace

struct InstallServer::Impl final : Vantrel::Install::Identity::Tokens {
    explicit Impl(InstallOptions o)
        : options(std::move(o)), folderLock(Prepare(options.DataFolder)),
          store(options.DataFolder / "install.sqlite"), keys(options.DataFolder),
          identity([this] { return IdentityOptionsNow(); }, *this),
          platform(store, options, [this] { return ziverur.Today(); }) {}

    // Makes the data folder and holds it for this install alone: two installs on one store each keep
    // their own picture of its records and would write over each other's saves.
    static int Prepare(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw std::runtime_error("The data folder " + folder.string() + " could not be made: " + error.message() + ".");
        ::chmod(folder.c_str(), 0700);
        const auto path = folder / "install.lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0)
            throw std::runtime_error("The data folder " + folder.string() +
                                     " could not be held: " + std::strerror(errno) + ".");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool taken = errno == EWOULDBLOCK;
            const auto why = std::string(std::strerror(errno));
            ::close(fd);
            throw std::runtime_error(
                taken ? "Another install is already running on the data folder " + folder.string() +
                            "; stop it first, or start this one on another folder."
                      : "The data folder " + folder.string() + " could not be held: " + why + ".");
        }
        return fd;
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string Issuer() const { return Base() + options.Tenant + "/v2.0"; }

    void Map();
    void MapPlatform();
    // What every request meets before it is routed, and the port kept to this install.
    void Guard();
    // Judges a request from its headers alone, before its body is read: the callers of the data need
    // a good token, no body may be larger than its endpoint takes, and none past the room the bodies
    // already in flight leave. True when it is refused.
    bool Screen(const HttpRequest& q, HttpAnswer& r);
    // Whether the request carries an access token this install issued, still valid; why not in `why`,
    // and its claims in `claims` when asked for.
    bool Admitted(const HttpRequest& q, std::string* why, vt::json::Value* claims = nullptr);
    void Relay(const HttpRequest& q, std::string body, HttpAnswer& r);

    Vantrel::Install::Identity::IdentityOptions IdentityOptionsNow() const {
        std::vector<std::string> others;
        for (size_t i = 1; i < options.Accounts.size(); ++i)
            others.push_back(options.Accounts[i].DisplayName);
        return {.Base = Base(),
                .Tenant = options.Tenant,
                .ClientId = options.ClientId,
                .Name = options.Name,
                .DisplayName =
                    options.Accounts.empty() ? std::string() : options.Accounts.front().DisplayName,
                .OtherAccounts = std::move(others),
                .ApproveAtOnce = options.ApproveAtOnce,
                .ApproveAs = options.ApproveAs,
                .TokenLifetime = options.TokenLifetime,
                .SigningAlgorithm = "RS256",
                .KeySet = keys.IdTokens().KeySet(),
                .Scope = std::string(Scope)};
    }
    // Access tokens signed with the install's key, refresh tokens kept only as their hashes and each
    // used once.
    Issued Issue(const std::string& issuer, const std::string& tenant, const std::string& nonce,
                 int account) override;
    std::optional<int> Renew(const std::string& refreshToken) override;
    std::string NewCode() override { return RandomText(24); }

    // One set of limits for the front and for the relays that keep to them (the chat records' bound).
    static RequestLimits Limits() { return RequestLimits{.BodyBytesInFlight = BodyBytesInFlight}; }

    InstallOptions options;
    // Let go only once the store has closed.
    HeldFolder folderLock;
    InstallStore store;
    // The large answers being made or sent at once, weighed by what the store holds and takes in.
    AnswerBudget answers{Limits().AnswerBytesAtOnce, Limits().AnswerBytesPerCall,
                         std::chrono::seconds(Limits().AnswerWaitSeconds),
                         {.Held = [this] { return store.FileBytes(); }, .Written = [this] { return store.BytesWritten(); }}};
    TokenKeys keys;
    // Each module's side of the relay, and the table that routes a call to it by the module key it names.
    ZiverurRelay ziverur{store};
    AccountingRelay accounting{store};
    CommunicationsRelay communications{store};
    MonitorRelay monitor{store, &vt::DateTimeOffset::UtcNow, Limits()};
    DataFactoryRelay factory{store};
    ChatRelay chat{store, Limits()};
    TileStoreRelay tiles{store};
    const std::map<std::string, ModuleRelay*, std::less<>> routes{
        {"ziverur", &ziverur},       {"accounting", &accounting}, {"communications", &communications},
        {"monitor", &monitor},       {"datafactory", &factory},   {"chat", &chat},
        {"carrowen", &tiles}};
    Vantrel::Install::Identity::IdentityService identity;
    PlatformApi platform;
    BoundedServer server{Limits()};
    std::thread thread;
    std::thread warming;
    int port = 0;
};

bool InstallServer::Impl::Admitted(const HttpRequest& q, std::string* why, vt::json::Value* claimsOut) {
    const auto header = q.Header("Authorization");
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
    if (claimsOut) *claimsOut = json;
    return true;
}

bool InstallServer::Impl::Screen(const HttpRequest& q, HttpAnswer& r) {
    const bool relay = q.Path == "/data/relay/call";
    auto refuse = [&] {
        BoundedServer::CloseAfterAnswer();
        return true;
    };
    if (relay || q.Path.starts_with("/api/")) {
        std::string why;
        vt::json::Value claims;
        if (!Admitted(q, &why, &claims)) {
            r.SetHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
            Fault(r, 401, "unauthorized", why);
            return refuse();
        }
        // Each user's calls are answered in their own share of the workers, so that one user's many
        // heavy calls do not hold them all.
        BoundedServer::ShareAs(PlatformApi::CallerOf(claims).Oid);
    }
    const auto allowed = relay ? RelayBodyBytes : FormBodyBytes;
    // The server has read the length as one number (anything else never reaches here).
    if (q.HasHeader("Content-Length")) {
        if (std::strtoull(q.Header("Content-Length").c_str(), nullptr, 10) > allowed) {
            Fault(r, 413, "bad_request",
                  "The request is larger than this install takes here (" + std::to_string(allowed >> 10) +
                      " KiB).");
            return refuse();
        }
    }
    // A body sent in chunks is held to the same allowance as it is read.
    if (!BoundedServer::AllowBody(allowed)) {
        r.SetHeader("Retry-After", "1");
        Fault(r, 503, "unavailable",
              "The install is taking in as many calls as it can hold at once; send this one again in a moment.");
        return refuse();
    }
    return false;
}

void InstallServer::Impl::Guard() {
    server.JudgeHeadsWith([this](const HttpRequest& q, HttpAnswer& r) { return Screen(q, r); });
    // What no handler answered (a full disk under a sign-in, a store that fails) is said in a sentence,
    // in the form the sign-in's token endpoint uses.
    server.WhenAHandlerFails([](const HttpRequest&, HttpAnswer& r, std::exception_ptr failure) {
        std::string what = "an unknown failure";
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        r.Status = 503;
        r.SetContent("{\"error\":\"temporarily_unavailable\",\"error_description\":" +
                          Quoted("The install could not answer: " + what) + "}",
                      "application/json");
    });
}

void InstallServer::Impl::Map() {
    server.Get("/install.json", [this](const HttpRequest&, HttpAnswer& r) {
        r.SetContent("{\"name\":" + Quoted(options.Name) + ",\"tenantId\":" + Quoted(options.Tenant) +
                          ",\"signInClientId\":" + Quoted(options.ClientId) +
                          ",\"scopes\":[" + Quoted(Scope) + "],\"dataUrl\":\"" + Base() +
                          "data/\",\"apiUrl\":\"" + Base() + "api/\"}",
                      "application/json");
    });
    MapPlatform();
    identity.Map([this](std::string_view method, const std::string& pattern, BoundedServer::Handler handler) {
        server.Route(method, pattern, std::move(handler));
    });
    // The call's body is taken from the request as it was read, not copied.
    server.Post("/data/relay/call", [this](const HttpRequest& q, HttpAnswer& r) {
        Relay(q, BoundedServer::TakeBody(), r);
    });
}

void InstallServer::Impl::MapPlatform() {
    // Every call of the platform API carries an access token of this install, as the relay's do.
    using Handler = std::function<PlatformApi::Answer(const PlatformApi::Caller&, const HttpRequest&)>;
    auto serve = [this](Handler handler) {
        return [this, handler = std::move(handler)](const HttpRequest& q, HttpAnswer& r) {
            std::string why;
            vt::json::Value claims;
            if (!Admitted(q, &why, &claims)) {
                r.Status = 401;
                r.SetHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
                r.SetContent("{\"error\":" + Quoted(why) + "}", "application/json");
                return;
            }
            const auto answer = handler(PlatformApi::CallerOf(claims), q);
            r.Status = answer.Status;
            if (!answer.Body.empty()) r.SetContent(answer.Body, "application/json");
        };
    };
    server.Get("/api/health", serve([this](const auto&, const auto&) { return platform.Health(); }));
    server.Get("/api/me", serve([this](const auto& caller, const auto&) { return platform.Me(caller); }));
    server.Get("/api/environments",
               serve([this](const auto&, const auto&) { return platform.Environments(); }));
    server.Get("/api/security/config",
               serve([this](const auto& caller, const auto&) { return platform.SecurityConfig(caller); }));
    server.Put("/api/security/config", serve([this](const auto& caller, const HttpRequest& q) {
                   return platform.SetSecurityConfig(caller, q.Body);
               }));
    server.Get("/api/security/graph-status",
               serve([this](const auto& caller, const auto&) { return platform.GraphStatus(caller); }));
}

InstallServer::Impl::Issued InstallServer::Impl::Issue(const std::string& issuer, const std::string& tenant,
                                                       const std::string& nonce, int account) {
    if (account < 0 || static_cast<size_t>(account) >= options.Accounts.size())
        throw std::runtime_error("The install has no account " + std::to_string(account) + ".");
    const auto& who = options.Accounts[static_cast<size_t>(account)];
    const auto now = NowSeconds();
    const auto exp = now + options.TokenLifetime;
    const auto common = ",\"iss\":" + Quoted(issuer) + ",\"iat\":" + std::to_string(now) +
                        ",\"exp\":" + std::to_string(exp) + ",\"tid\":" + Quoted(tenant) +
                        ",\"preferred_username\":" + Quoted(who.Username) +
                        ",\"name\":" + Quoted(who.DisplayName) + ",\"oid\":" + Quoted(who.Oid);
    std::string roles;
    for (const auto& role : who.Roles)
        roles += (roles.empty() ? "" : ",") + Quoted(role);
    Issued issued{.Access = keys.Sign("{\"aud\":" + Quoted(AccessAudience) + ",\"roles\":[" + roles + "]" +
                                      common + "}"),
                  .Id = keys.IdTokens().Sign("{\"aud\":" + Quoted(options.ClientId) + ",\"nonce\":" + Quoted(nonce) + ",\"sub\":" + Quoted(who.Oid) +
                                  common + "}"),
                  .Refresh = RandomText(32)};
    store.Write([&](InstallStore::Session& session) {
        session.Put(RefreshTokens, Hash(issued.Refresh),
                    "{\"issued\":" + std::to_string(now) + ",\"account\":" + std::to_string(account) + "}");
    });
    return issued;
}

std::optional<int> InstallServer::Impl::Renew(const std::string& refreshToken) {
    const auto hash = Hash(refreshToken);
    return store.Write([&](InstallStore::Session& session) -> std::optional<int> {
        const auto kept = session.Get(RefreshTokens, hash);
        if (!kept || !session.Remove(RefreshTokens, hash)) return std::nullopt;
        // A sign-in kept by a build that knew one account renews as that account.
        const auto json = vt::json::Parse(*kept);
        const auto* account = json.TryGetProperty("account");
        if (!account || account->ValueKind() != vt::json::JsonValueKind::Number) return 0;
        return account->GetInt32();
    });
}

void InstallServer::Impl::Relay(const HttpRequest& q, std::string body, HttpAnswer& r) {
    // The envelope's faults, in the relay's own vocabulary.
    auto fault = [&r](int status, std::string code, std::string message) {
        Fault(r, status, std::move(code), std::move(message));
    };
    vt::json::Value call;
    try {
        call = RelayDispatch::ReadCall(body);
    } catch (const Vantrel::Application::Relay::RelayException& unread) {
        return Fault(r, 400, unread.Fault());
    }
    std::string().swap(body);
    if (call.ValueKind() != vt::json::JsonValueKind::Object)
        return fault(400, "bad_request", "The call is not a JSON object with its module, port and method.");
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
    if (!args) args = &empty;
    if (args->ValueKind() != vt::json::JsonValueKind::Object)
        return fault(400, "bad_request", "The call's arguments are not a JSON object of named arguments.");
    // Who calls, as the token names them; the roles count while the install enforces them.
    std::string why;
    vt::json::Value claims;
    if (!Admitted(q, &why, &claims)) {
        r.SetHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return fault(401, "unauthorized", why);
    }
    const auto who = PlatformApi::CallerOf(claims);
    const RelayCaller caller{
        .Subject = who.Oid, .Username = who.Username, .Roles = who.Roles, .Enforced = platform.Enforced()};
    if (auto refusal = OversizedArgument(*args, module == "carrowen" && port == "ITileStore"))
        return fault(400, "bad_request", *refusal);
    // A store found damaged answers nothing more, not even what is kept in memory.
    if (const auto damage = store.Damage()) return fault(503, "failed", *damage);
    try {
        const auto route = routes.find(module);
        if (route != routes.end()) {
            // The answer of an operation served is made in its turn among the large ones, and holds its
            // share until it is sent (what no entry serves is answered with a fault at once).
            const bool served = route->second->Serves(port, method);
            const auto operation = module + "." + port + "." + method;
            const auto oversized = [&](size_t bytes) {
                fault(200, "refused",
                      "This list comes to " + Mebibytes(static_cast<int64_t>(bytes)) +
                          ", more than the install sends in one answer (" +
                          Mebibytes(static_cast<int64_t>(answers.Largest())) +
                          "); narrow it with a search or a filter, or remove what is no longer needed, then ask "
                          "again.");
            };
            // The same call of a list too large to send, while the store has taken in nothing since, is
            // refused again without being made.
            const auto arguments = [args] { return std::hash<std::string>{}(args->GetRawText()); };
            if (const auto bytes = served ? answers.Oversized(operation, arguments) : std::nullopt)
                return oversized(*bytes);
            auto turn = served ? answers.Take(operation, caller.Subject.empty() ? caller.Username : caller.Subject)
                               : nullptr;
            if (served && !turn) {
                r.SetHeader("Retry-After", "5");
                return fault(503, "unavailable",
                             "The install is making as many large lists as it holds at once; ask for this one "
                             "again in a moment, or narrow it with a search or a filter.");
            }
            // A kept list answer goes out from the one copy the relay holds, however many ask at once.
            auto reply = route->second->Serve(port, method, text("contract"), *args, caller);
            r.Status = reply.Status;
            static constexpr size_t Slice = size_t(1) << 20;
            if (reply.Packed) {
                // A packed list is unpacked a block at a time as this one caller reads it.
                const auto size = reply.Packed->Size();
                if (turn && !turn->Made(size, arguments)) return oversized(size);
                auto reader = std::make_shared<PackedText::Reader>(std::move(reply.Packed));
                r.SetContentProvider(size, "application/json",
                                     [reader, turn](size_t offset, size_t length, const HttpAnswer::Sink& sink) {
                                         const auto piece = reader->Read(offset, std::min(length, Slice));
                                         return !piece.empty() && sink(piece);
                                     });
                return;
            }
            auto whole = std::move(reply.Text);
            const auto size = whole->size();
            if (turn && !turn->Made(size, arguments)) return oversized(size);
            r.SetContentProvider(
                size, "application/json",
                [whole = std::move(whole), turn](size_t offset, size_t length, const HttpAnswer::Sink& sink) {
                    return sink(std::string_view(*whole).substr(offset, std::min(length, Slice)));
                });
            return;
        }
        fault(200, "unknown_method", "This install has no " + module + " " + port + "." + method + ".");
    } catch (const InstallStore::Damaged& damaged) {
        fault(503, "failed", damaged.what());
    } catch (const InstallStore::NoRoom& full) {
        // Not the install's fault but its disk's: 507 Insufficient Storage, with the same sentence.
        fault(507, "failed", std::string("The install could not answer: ") + full.what());
    } catch (const std::exception& error) {
        fault(500, "failed", std::string("The install could not answer: ") + error.what());
    }
}

InstallServer::InstallServer(InstallOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {
    auto* impl = m_impl.get();
    // A store an older build made is brought up to this build's before anything reads it.
    std::vector<std::string> subjects;
    for (const auto& account : impl->options.Accounts)
        subjects.push_back(account.Oid);
    const auto upgrades = StoreUpgrades::All(subjects);
    // One a newer build made may hold records this build would misread or write over: it is left as
    // it is.
    if (const auto version = impl->store.Version(); version > upgrades.back().Version)
        throw std::runtime_error("The store at " + (impl->options.DataFolder / "install.sqlite").string() +
                                 " was made by a newer build of the install (store version " + std::to_string(version) +
                                 "; this build knows up to " + std::to_string(upgrades.back().Version) +
                                 "); run that build, or start this one on another data folder.");
    if (impl->options.DemoData) DemoCompany::FillIfEmpty(impl->store, impl->ziverur.Today());
    impl->store.RunUpgrades(upgrades);
    if (impl->options.BookVolume) DemoCompany::AddBookVolumeOnce(impl->store, impl->ziverur.Today());
    // The catalogue files are demo data: an install started without the demo holds none of it.
    if (impl->options.DemoData) {
        ReferenceCatalogue::Refresh(impl->store, impl->options.CatalogueFolder.empty()
                                                     ? ReferenceCatalogue::BesideProgram()
                                                     : impl->options.CatalogueFolder);
        MapGeometry::Refresh(impl->store, impl->options.GeometryFolder.empty() ? MapGeometry::BesideProgram()
                                                                               : impl->options.GeometryFolder);
    }
    auto& server = impl->server;
    impl->Guard();
    KeepConnections(server);
    // A list of tens of megabytes to a client that reads it slowly (a busy machine, many at once) is not
    // cut off after the library's five seconds: a caller is let go once it has taken nothing of its
    // answer for a minute, and meanwhile holds no worker.
    server.SetWriteTimeout(std::chrono::seconds(60));
    impl->port = server.Bind("127.0.0.1", std::max(impl->options.Port, 0));
    if (impl->port <= 0)
        throw std::runtime_error("The install could not listen on 127.0.0.1" +
                                 (impl->options.Port > 0 ? ":" + std::to_string(impl->options.Port) : std::string()) + ".");
    impl->Map();
    impl->thread = std::thread([impl] { impl->server.Listen(); });
    // The records the lists show are read in while the user signs in; a failure here is met again, and
    // reported, by the first call that needs them.
    impl->warming = std::thread([impl] {
        try {
            impl->ziverur.Warm();
        } catch (const std::exception&) {
        }
    });
    while (!server.Running())
        std::this_thread::yield();
}

InstallServer::~InstallServer() {
    m_impl->server.Stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
    if (m_impl->warming.joinable()) m_impl->warming.join();
}

int InstallServer::Port() const {
    return m_impl->port;
}

std::string InstallServer::BaseAddress() const {
    return m_impl->Base();
}

} // namespace Vantrel::Install

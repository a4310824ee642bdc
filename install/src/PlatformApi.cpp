/*
 * Answers the platform requests of a local install as a status with a JSON body: health, the
 * caller, the environments and the role security. The security setting is one JSON record in the
 * store; Read and Write turn it into a Security and back, and m_enforced keeps a copy of its
 * enforcement flag. The security and directory answers check for the administrator role first,
 * while the others answer without looking at roles. CallerOf builds the Caller they are given from
 * a token's claims.
 */
#include "Install/PlatformApi.h"

#include "Install/InstallStore.h"

#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::Install {

namespace {

// Where the security configuration is kept in the store.
constexpr std::string_view Kind = "platform";
constexpr std::string_view SecurityKey = "security";

// Returns the text as a JSON string with its quotes and escapes, so the bodies below can be joined
// by hand without a quote in a name breaking them.
std::string Quoted(std::string_view text) {
    vt::json::Writer writer;
    writer.WriteString(text);
    return writer.TakeOutput();
}

// A member that is missing or is not a string gives an empty text, so callers cannot tell the two
// apart from an empty value.
std::string Text(const vt::json::Value& json, std::string_view name) {
    const auto* member = json.TryGetProperty(name);
    return member && member->ValueKind() == vt::json::JsonValueKind::String ? member->GetString()
                                                                            : std::string();
}

bool IsAdmin(const PlatformApi::Caller& caller) {
    // The role must match exactly, capitals included: "admin" does not count.
    return std::ranges::find(caller.Roles, "Admin") != caller.Roles.end();
}

PlatformApi::Answer Refused(std::string sentence) {
    return {403, "{\"error\":" + Quoted(sentence) + "}"};
}

PlatformApi::Answer NotAdmin() {
    return Refused("Only an administrator of this install reads or changes its security.");
}

// The defaults are what an install with nothing stored has: roles enforced, at version 1.
struct Security {
    bool Enforcement = true;
    int64_t Version = 1;
};

Security Read(const std::optional<std::string>& stored) {
    Security security;
    if (!stored) return security;
    vt::json::Value json;
    try {
        json = vt::json::Parse(*stored);
    } catch (const std::exception&) {
        // An unreadable configuration enforces roles, as a missing one does.
        return security;
    }
    if (json.ValueKind() != vt::json::JsonValueKind::Object) return security;
    // Each member is taken only when it has the right kind. A record such as {"enforcement":"no"}
    // therefore still enforces roles, at version 1.
    if (const auto* on = json.TryGetProperty("enforcement");
        on && (on->ValueKind() == vt::json::JsonValueKind::True ||
               on->ValueKind() == vt::json::JsonValueKind::False))
        security.Enforcement = on->GetBoolean();
    if (const auto* version = json.TryGetProperty("configVersion");
        version && version->ValueKind() == vt::json::JsonValueKind::Number)
        security.Version = version->GetInt64();
    return security;
}

// The member names must stay those that Read looks for, or a saved setting would come back as the
// defaults.
std::string Write(const Security& security) {
    return "{\"enforcement\":" + std::string(security.Enforcement ? "true" : "false") +
           ",\"configVersion\":" + std::to_string(security.Version) + "}";
}

// The environment types the platform names, by the install's environment names.
std::string TypeOf(const std::string& name) {
    // "dev" and "prd" must match whole, while the other names match by their start: "stg2" is
    // Staging and "sandbox-a" is Sandbox.
    if (name == "dev") return "Development";
    if (name.starts_with("stg")) return "Staging";
    if (name.starts_with("uat") || name.starts_with("sandbox")) return "Sandbox";
    if (name.starts_with("prod") || name == "prd") return "Production";
    // A name that fits no rule, such as "test" or "prd2", counts as Development.
    return "Development";
}

} // namespace

PlatformApi::PlatformApi(InstallStore& store, const InstallOptions& options,
                         std::function<vt::DateOnly()> today)
    : m_store(store), m_options(options), m_today(std::move(today)) {
    // The flag is loaded once here; after that SetSecurityConfig is what updates it, so a record
    // changed in the store by another way is not seen in m_enforced.
    m_enforced = Read(m_store.Read([](InstallStore::Session& session) { return session.Get(Kind, SecurityKey); }))
                     .Enforcement;
}

PlatformApi::Caller PlatformApi::CallerOf(const vt::json::Value& claims) {
    Caller caller{.Oid = Text(claims, "oid"),
                  .Username = Text(claims, "preferred_username"),
                  .TenantId = Text(claims, "tid"),
                  .Roles = {}};
    // Roles are read from an array alone, and entries that are not strings are passed over. A
    // claim of "roles":"Admin" gives no roles, so that caller is not an administrator.
    if (const auto* roles = claims.TryGetProperty("roles");
        roles && roles->ValueKind() == vt::json::JsonValueKind::Array)
        for (const auto& role : roles->EnumerateArray())
            if (role.ValueKind() == vt::json::JsonValueKind::String) caller.Roles.push_back(role.GetString());
    return caller;
}

PlatformApi::Answer PlatformApi::Health() const {
    return {200, "{\"status\":\"ok\",\"edition\":\"customer\"}"};
}

PlatformApi::Answer PlatformApi::Me(const Caller& caller) const {
    return {200, "{\"tenantId\":" + Quoted(caller.TenantId) + ",\"userId\":" + Quoted(caller.Oid) +
                     ",\"userName\":" + Quoted(caller.Username) +
                     ",\"organisation\":{\"id\":\"org-harbourline\",\"name\":" + Quoted(m_options.Name) +
                     ",\"reason\":null}}"};
}

PlatformApi::Answer PlatformApi::Environments() const {
    // Each environment was made when the demo company was, a season before today.
    const auto created = vt::ToString(m_today().AddDays(-120), "yyyy-MM-dd") + "T09:00:00Z";
    std::string list;
    // The comma goes before every entry but the first, which is the one that finds the list empty.
    // The environment "dev" gets the id "env-dev".
    for (const auto& name : m_options.Environments)
        list += (list.empty() ? "" : ",") + std::string("{\"id\":") + Quoted("env-" + name) +
                ",\"name\":" + Quoted(name) + ",\"type\":" + Quoted(TypeOf(name)) +
                ",\"createdAt\":" + Quoted(created) +
                ",\"dataTier\":\"local\",\"url\":null,\"urlIsDefault\":false,\"urlReason\":"
                "\"A local install serves every environment at its own address.\"}";
    return {200, "[" + list + "]"};
}

// Reads the record afresh, so the answer shows what is stored rather than m_enforced. The
// bootstrap administrator is the first account in the options, or an empty text when there are no
// accounts.
std::string PlatformApi::ConfigView() const {
    const auto security =
        Read(m_store.Read([](InstallStore::Session& session) { return session.Get(Kind, SecurityKey); }));
    const std::string bootstrap = m_options.Accounts.empty() ? std::string() : m_options.Accounts.front().Oid;
    return "{\"enforcement\":" + std::string(security.Enforcement ? "true" : "false") +
           ",\"bootstrapAdminOid\":" + Quoted(bootstrap) +
           ",\"configVersion\":" + std::to_string(security.Version) + "}";
}

PlatformApi::Answer PlatformApi::SecurityConfig(const Caller& caller) const {
    if (!IsAdmin(caller)) return NotAdmin();
    return {200, ConfigView()};
}

PlatformApi::Answer PlatformApi::SetSecurityConfig(const Caller& caller, std::string_view body) {
    if (!IsAdmin(caller)) return NotAdmin();
    // One answer serves every bad body: text that does not parse, JSON that is not an object, and
    // an enforcement that is missing or not a boolean.
    auto refuse = [] {
        return Answer{400, "{\"error\":\"The body must be a JSON object with a boolean enforcement.\"}"};
    };
    vt::json::Value json;
    try {
        json = vt::json::Parse(body);
    } catch (const std::exception&) {
        return refuse();
    }
    const auto* on =
        json.ValueKind() == vt::json::JsonValueKind::Object ? json.TryGetProperty("enforcement") : nullptr;
    if (!on || (on->ValueKind() != vt::json::JsonValueKind::True &&
                on->ValueKind() != vt::json::JsonValueKind::False))
        return refuse();
    const bool enforcement = on->GetBoolean();
    m_store.Write([&](InstallStore::Session& session) {
        // The record is read inside the same session that writes it, so the version counts up from
        // what is stored at that moment.
        auto security = Read(session.Get(Kind, SecurityKey));
        // Asking for the setting already in force writes nothing and keeps the version. From the
        // defaults, turning enforcement off stores version 2, and sending the same body again
        // leaves it at 2.
        if (security.Enforcement == enforcement) return;
        security.Enforcement = enforcement;
        ++security.Version;
        session.Put(Kind, SecurityKey, Write(security));
    });
    // Set after the store's Write returns, so a write that throws leaves the flag at its old
    // value.
    m_enforced = enforcement;
    return {200, ConfigView()};
}

PlatformApi::Answer PlatformApi::GraphStatus(const Caller& caller) const {
    if (!IsAdmin(caller)) return NotAdmin();
    // A local install resolves teams from its own accounts: there is no directory to fall back on.
    return {
        200,
        "{\"enabled\":false,\"granted\":false,\"detail\":\"This install resolves its accounts itself; it has "
        "no directory to read groups from.\",\"consentUrl\":\"\",\"organisation\":null}"};
}

} // namespace Vantrel::Install

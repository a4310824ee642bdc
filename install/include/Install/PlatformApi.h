#pragma once

// The platform HTTP API of the install's own demo tenant, as the administration app reads it: the
// edition (a customer install), the signed-in account, the environments, the security configuration
// with its enforcement switch, and the directory consent. The server admits the caller's bearer token
// first; this answers for the caller it names. Reading or changing security needs the "Admin" role.

#include "Install/InstallServer.h"

#include "vt/date_only.h"
#include "vt/json.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class InstallStore;

class PlatformApi {
public:
    struct Caller {
        std::string Oid;
        std::string Username;
        std::string TenantId;
        std::vector<std::string> Roles;
    };
    struct Answer {
        int Status = 200;
        // JSON, or empty for no body.
        std::string Body;
    };

    PlatformApi(InstallStore& store, const InstallOptions& options, std::function<vt::DateOnly()> today);

    // The caller an admitted access token names.
    static Caller CallerOf(const vt::json::Value& claims);

    Answer Health() const;
    Answer Me(const Caller& caller) const;
    Answer Environments() const;
    Answer SecurityConfig(const Caller& caller) const;
    // The body is {"enforcement": true|false}; anything else is refused with 400 and changes nothing.
    Answer SetSecurityConfig(const Caller& caller, std::string_view body);
    Answer GraphStatus(const Caller& caller) const;

    // Whether roles are enforced, as the security configuration last stored says (on until turned off).
    bool Enforced() const { return m_enforced.load(std::memory_order_acquire); }

private:
    std::string ConfigView() const;

    InstallStore& m_store;
    const InstallOptions& m_options;
    std::function<vt::DateOnly()> m_today;
    // Kept beside the stored configuration, which only this object changes, so that no relay call
    // reads the store for it.
    std::atomic<bool> m_enforced{true};
};

} // namespace Vantrel::Install

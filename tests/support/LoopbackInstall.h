#pragma once

// A whole install on 127.0.0.1, for tests, benchmarks and trying the program by hand: the install's
// discovery document, its environment list, an OpenID Connect identity service (discovery, an
// authorize endpoint that approves at once and sends the browser back, a token endpoint that checks
// PKCE and renews with refresh tokens), its relay endpoint, and its tile store on the relay. Every
// relay call is recorded with its bearer token and environment.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vt::testing {

class LoopbackInstall {
public:
    struct Call {
        std::string Module;
        std::string Port;
        std::string Method;
        std::string Environment;
        std::string Authorization;
        std::string Args;
    };

    // Starts serving at once, on a free port (or the given one).
    explicit LoopbackInstall(int port = 0);
    ~LoopbackInstall();
    LoopbackInstall(const LoopbackInstall&) = delete;
    LoopbackInstall& operator=(const LoopbackInstall&) = delete;

    // What the install answers; change before the program asks.
    std::string Name = "Stand-in Trucking";
    std::string Tenant = "standin-tenant";
    std::string ClientId = "standin-desktop";
    std::string Username = "ada@standin.example";
    std::string Roles = R"(["User"])";
    std::vector<std::string> Environments{"dev", "stg2"};
    // When set, every relay answer carries it as the install's relay version, and the install knows
    // no ziverur operation (as an install of another version would).
    std::string RelayVersion;
    // When set, the identity service refuses every refresh token (the grant was revoked).
    std::atomic<bool> Revoked{false};
    // Whom the id tokens are about ("sub"); change it to have a renewal answer for another person.
    std::string Subject = "sub-1";

    int Port() const;
    // "127.0.0.1:<port>": what the user types.
    std::string Host() const;
    // "http://127.0.0.1:<port>/"
    std::string BaseAddress() const;
    // The identity service's login endpoint (the tenant is appended to it).
    std::string SignInInstance() const;

    void PutTile(const std::string& key, const std::string& bytes);
    std::map<std::string, std::string> Tiles() const;
    std::vector<Call> Calls() const;
    // The access tokens the token endpoint issued, in order.
    std::vector<std::string> IssuedTokens() const;
    int Authorizations() const { return m_authorizations; }
    int Refreshes() const { return m_refreshes; }

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::atomic<int> m_authorizations{0};
    std::atomic<int> m_refreshes{0};
};

} // namespace vt::testing

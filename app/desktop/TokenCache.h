#pragma once

// The sign-in sessions' token cache: accounts with their refresh tokens and the access tokens issued to
// them, per app registration and authority. In memory until a file is attached; then every change is
// read, merged and written back whole, owner-only, by a rename over the old file, under a file lock
// that other processes honour too; a damaged file is kept aside. Nothing of it is ever
// logged or put into a message.

#include "Desktop/ProfileFile.h"

#include "vt/datetime.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Identity::detail {

struct CachedAccount {
    std::string ClientId;
    std::string Authority;
    std::string Username;
    std::string Name;
    // "<oid>.<tid>", as the identity service's client info has it.
    std::string HomeAccountId;
    std::string RefreshToken;
};

struct CachedAccessToken {
    std::string ClientId;
    std::string Authority;
    std::string Username;
    std::vector<std::string> Scopes;
    std::string Secret;
    int64_t ExpiresOn = 0; // Unix seconds
};

class TokenCache {
public:
    // Creates the folder (owner-only when new) and checks the file: a file with rights for others is
    // narrowed to 0600; something that is not a plain file of this user is refused with
    // UnauthorizedAccessException. Entries made before attaching are merged into the file.
    void Attach(const std::string& path);
    bool IsAttached() const;

    // In the cache's order.
    std::vector<CachedAccount> Accounts(const std::string& clientId, const std::string& authority);
    // The access token for the account that covers every scope and is fresh at `freshUntil`.
    std::optional<CachedAccessToken> FindToken(const std::string& clientId, const std::string& authority,
                                               const std::string& username,
                                               const std::vector<std::string>& scopes, int64_t freshUntil);
    // Adds or replaces the account (matched by user name without regard to case) and its token.
    void Save(const CachedAccount& account, const std::optional<CachedAccessToken>& token);
    void Remove(const std::string& clientId, const std::string& authority, const std::string& username);

    // Held while a refresh token is spent: another instance of the program holding it is renewing the
    // same single-use token, and the cache is to be read again once it is held. None while another holds
    // it; a null lock while the cache is in memory. Apart from the file's own lock, which Save takes.
    std::optional<std::shared_ptr<Desktop::ProfileFile::Lock>> TryHoldRenewal() const;

private:
    struct Content {
        std::vector<CachedAccount> Accounts;
        std::vector<CachedAccessToken> Tokens;
    };
    // The lock on the attached file that every read-merge-write holds, in this and in any other
    // process; none while in memory.
    std::unique_ptr<Desktop::ProfileFile::Lock> LockFile() const;
    Content Load() const;
    void Store(const Content& content);

    mutable std::mutex m_gate;
    std::optional<std::string> m_path;
    Content m_memory;
};

} // namespace Vantrel::Identity::detail

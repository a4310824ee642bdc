#pragma once

// The sign-in sessions' token cache: accounts with their refresh tokens and the access tokens issued to
// them, per app registration and authority. In memory until it is attached; then it is kept in the
// session's keyring (the Secret Service) when one answers, else in an owner-only file, and every change
// is read, merged and written back whole under a file lock that other processes honour too. A file
// written before the keyring answered moves into it and goes. A damaged file is kept aside. The file is
// parsed once and its contents kept until it changes (another process's write gives it another inode,
// size or time); what this process writes is kept as written. Nothing of it is ever logged or put into
// a message.

#include "Desktop/ProfileFile.h"

#include "vt/datetime.h"
#include "vt/file_mark.h"

#include <functional>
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
    // The "sub" of the sign-in's id token: a renewal's id token must name the same one. Empty for an
    // account cached before it was kept.
    std::string Subject;
};

struct CachedAccessToken {
    std::string ClientId;
    std::string Authority;
    std::string Username;
    std::vector<std::string> Scopes;
    std::string Secret;
    int64_t ExpiresOn = 0; // Unix seconds
    // When it was issued (Unix seconds); 0 for a token cached before this was kept.
    int64_t IssuedOn = 0;
};

class SecretStore;

// Where an attached cache lives.
struct CachePlacement {
    // The cache file; its folder also holds the locks, in the keyring too.
    std::string Path;
    // The keyring entry's service name.
    std::string KeychainService;
    // Whether to look for a keyring at all.
    bool Keyring = true;
    // Told once, when no keyring answers and the file is used.
    std::function<void(const std::string&)> Log;
};

class TokenCache {
public:
    TokenCache();
    ~TokenCache();
    TokenCache(const TokenCache&) = delete;
    TokenCache& operator=(const TokenCache&) = delete;

    // Creates the folder (owner-only when new) and checks the file: a file with rights for others is
    // narrowed to 0600; something that is not a plain file of this user is refused with
    // UnauthorizedAccessException. With a keyring, a cache file found is moved into it and removed.
    // Entries made before attaching are merged in.
    void Attach(const CachePlacement& placement);
    bool IsAttached() const;
    // Whether the cache is kept in the keyring.
    bool InKeyring() const;

    // In the cache's order.
    std::vector<CachedAccount> Accounts(const std::string& clientId, const std::string& authority);
    // The access token for the account that covers every scope and is still fresh at `now`: one that
    // has more than `margin` seconds left, or, when its whole life is shorter than four margins, more
    // than a quarter of its life.
    std::optional<CachedAccessToken> FindToken(const std::string& clientId, const std::string& authority,
                                               const std::string& username,
                                               const std::vector<std::string>& scopes, int64_t now,
                                               int64_t margin);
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
    // The cache file's mark now, the link itself marked rather than what it leads to; none when it
    // cannot be looked at (reading it then says why). A missing file is one state too.
    static std::optional<vt::FileMark> MarkOf(const std::string& path);
    // The lock on the attached file that every read-merge-write holds, in this and in any other
    // process; none while in memory.
    std::unique_ptr<Desktop::ProfileFile::Lock> LockFile() const;
    // The cache's contents: the kept copy while the file is as it was when they were read or written.
    std::shared_ptr<const Content> Read() const;
    Content Load() const { return *Read(); }
    void Store(const Content& content);
    // The cache's text as read (none when there is none), and written.
    static Content Parse(const std::string& text, bool& damaged);
    static std::string Serialize(const Content& content);
    // Adds what `from` holds to `into`, an account replacing the one of the same name.
    static void Merge(Content& into, Content from);

    mutable std::mutex m_gate;
    std::optional<std::string> m_path;
    std::unique_ptr<SecretStore> m_secret;
    Content m_memory;
    // The file's contents as last read or written, and the mark the file had then.
    mutable std::optional<vt::FileMark> m_keptMark;
    mutable std::shared_ptr<const Content> m_kept;
};

} // namespace Vantrel::Identity::detail

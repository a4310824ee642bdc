/*
 * Stores accounts and their tokens as one JSON document that is replaced as a whole on each
 * change. Save and Remove take the file lock, load a copy, alter it and hand it to Store; lookups
 * take the same lock and only read. Store and Read pick the place from m_path and m_secret: memory
 * before Attach, afterwards the keyring or the file. The mutex m_gate guards just the fields and
 * is released before waiting for the file lock or doing file or keyring work, so the lock order is
 * file lock first, then m_gate.
 */
#include "TokenCache.h"

#include "SecretStore.h"

#include "Desktop/ProfileFile.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Identity::detail {

namespace {

using Desktop::ProfileFile;

constexpr size_t MaxCacheBytes = 16 * 1024 * 1024;

// The error number comes in as an argument because errno itself could be changed by the calls that
// build the message.
[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, int error) {
    throw vt::IOException(
        fmt::format("The token cache '{}' could not be {}: {}.", path, what, std::strerror(error)));
}

// A missing member and one that is not a string both read as empty, so one odd field does not cost
// the whole entry.
std::string Text(const vt::json::Value& entry, std::string_view name) {
    const auto* member = entry.TryGetProperty(name);
    return member && member->ValueKind() == vt::json::JsonValueKind::String ? member->GetString()
                                                                            : std::string();
}

// The client id must match exactly, while authority and user name ignore case: "Ann@x" and "ann@X"
// are one account under one client id, but two under different ones.
bool SameAccount(const std::string& clientId, const std::string& authority, const std::string& username,
                 const std::string& otherClient, const std::string& otherAuthority,
                 const std::string& otherName) {
    return clientId == otherClient && vt::text::EqualsIgnoreCase(authority, otherAuthority) &&
           vt::text::EqualsIgnoreCase(username, otherName);
}

// Whether every scope of `wanted` is among `have`, without regard to case.
bool Covers(const std::vector<std::string>& have, const std::vector<std::string>& wanted) {
    // An empty `wanted` is covered by any token, since all_of is true for an empty range.
    return std::ranges::all_of(wanted, [&](const std::string& scope) {
        return std::ranges::any_of(
            have, [&](const std::string& h) { return vt::text::EqualsIgnoreCase(h, scope); });
    });
}

} // namespace

TokenCache::TokenCache() = default;
TokenCache::~TokenCache() = default;

// Checks the path, opens the keyring if asked, then takes the file lock and moves entries to their
// new home. The checks come first, so a refused file throws before m_path is set and the cache
// goes on working in memory.
void TokenCache::Attach(const CachePlacement& placement) {
    const auto& path = placement.Path;
    auto folder = vt::Path::GetDirectoryName(path);
    if (!folder.empty() && !vt::Directory::Exists(folder)) {
        vt::Directory::CreateDirectory(folder);
        ::chmod(folder.c_str(), S_IRWXU);
    }
    struct stat info {};
    // lstat looks at a symbolic link itself, not its target, so a link fails the plain-file test
    // below instead of being followed.
    const bool fileThere = ::lstat(path.c_str(), &info) == 0;
    if (fileThere) {
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            throw vt::UnauthorizedAccessException(fmt::format(
                "The token cache '{}' is not a plain file of this user, so it was not used. Remove it and "
                "sign in again.",
                path));
        // The mask picks out group and other rights: 0644 leaves 044 and is narrowed to 0600,
        // while 0600 leaves 0 and chmod is not called.
        if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
            throw vt::UnauthorizedAccessException(fmt::format(
                "The token cache '{}' can be read by other users and its rights could not be narrowed, so it "
                "was not used.",
                path));
    } else if (errno != ENOENT) {
        // A missing file is the normal first run; other lstat failures stop here, before anything
        // is taken out of memory.
        ThrowIo("read", path, errno);
    }

    auto secret = placement.Keyring ? SecretStore::Open(placement.KeychainService, path) : nullptr;
    if (placement.Keyring && !secret) {
        // Said once per cache a run, not at every read.
        static std::mutex saidGate;
        // Shared by all caches in the process and keyed by path, so a second cache attached to the
        // same path stays quiet. The insert reports true only for the first arrival, and the gate
        // is released before the caller's Log runs.
        static std::set<std::string> said;
        bool first = false;
        {
            std::scoped_lock lock(saidGate);
            first = said.insert(path).second;
        }
        const std::string sentence = fmt::format(
            "No keyring answered on the session bus, so the sign-in keeps its tokens in the owner-only file "
            "'{}'.",
            path);
        if (first) {
            if (placement.Log)
                placement.Log(sentence);
            else
                std::cerr << sentence << std::endl;
        }
    }

    // Held until Attach returns, so that loading, merging, storing and removing the file are one
    // step for other processes that honour the lock.
    ProfileFile::Lock fileLock(path);
    Content pending;
    {
        // Setting m_path and emptying m_memory under one lock means that no reader sees the cache
        // as attached while the old entries still sit in memory.
        std::scoped_lock lock(m_gate);
        m_path = path;
        pending = std::move(m_memory);
        m_memory = {};
    }
    if (!secret) {
        // With nothing to add, the file is left untouched and is read when first needed.
        if (pending.Accounts.empty() && pending.Tokens.empty()) return;
        auto content = Load();
        Merge(content, std::move(pending));
        Store(content);
        return;
    }
    // A cache the file kept (an earlier run without a keyring, or before the keyring was used) moves
    // into the keyring, so the user stays signed in, and the file goes once the keyring holds it.
    auto content = Load();
    {
        // The Load above ran while m_secret was still null and so read the file; from here on Load
        // and Store go to the keyring. Setting m_secret earlier would leave the file's entries
        // unread.
        std::scoped_lock lock(m_gate);
        m_secret = std::move(secret);
    }
    try {
        // What the keyring already holds is newer than the file.
        auto merged = content;
        // For accounts the later merge wins, so the order ranks them: file, then keyring, then the
        // entries made before attaching. The work is done on a copy, and `pending` is copied
        // rather than moved, because the handler below needs both as they were.
        Merge(merged, Load());
        Merge(merged, pending);
        Store(merged);
    } catch (const vt::IOException& error) {
        // A keyring that answered and then would not take the cache: the file keeps it, as without one.
        {
            std::scoped_lock lock(m_gate);
            // Dropping the keyring comes before the Store below, which would otherwise choose the
            // keyring again.
            m_secret.reset();
        }
        if (placement.Log)
            placement.Log(error.Message() + " The sign-in keeps its tokens in the owner-only file instead.");
        Merge(content, std::move(pending));
        Store(content);
        return;
    }
    // Reached only after the keyring took the merged cache, since the failure path returns
    // earlier; removing the file sooner could lose the refresh tokens.
    if (fileThere) ::unlink(path.c_str());
}

bool TokenCache::InKeyring() const {
    std::scoped_lock lock(m_gate);
    return m_secret != nullptr;
}

// An incoming account first erases its match and is then added at the end, so it also moves to the
// back of the order. Tokens are appended without looking for doubles; a later Save drops those
// that its new token covers. `from` is a copy of its own, which is why its entries can be moved
// out.
void TokenCache::Merge(Content& into, Content from) {
    for (auto& account : from.Accounts) {
        std::erase_if(into.Accounts, [&](const CachedAccount& a) {
            return SameAccount(account.ClientId, account.Authority, account.Username, a.ClientId, a.Authority,
                               a.Username);
        });
        into.Accounts.push_back(std::move(account));
    }
    for (auto& token : from.Tokens)
        into.Tokens.push_back(std::move(token));
}

// The path is copied out so that m_gate is free while this waits for another process. Callers keep
// the returned lock in a local for their whole read or change, since letting it go between Load
// and Store could lose another process's write.
std::unique_ptr<Desktop::ProfileFile::Lock> TokenCache::LockFile() const {
    std::optional<std::string> path;
    {
        std::scoped_lock lock(m_gate);
        path = m_path;
    }
    if (!path) return nullptr;
    return std::make_unique<Desktop::ProfileFile::Lock>(*path);
}

std::optional<std::shared_ptr<Desktop::ProfileFile::Lock>> TokenCache::TryHoldRenewal() const {
    std::optional<std::string> path;
    {
        std::scoped_lock lock(m_gate);
        path = m_path;
    }
    if (!path) return std::shared_ptr<Desktop::ProfileFile::Lock>();
    // The lock has a name of its own so that Save can take the cache's lock while a renewal is
    // held. It is tried, not waited for: a caller that gets none knows that a renewal is already
    // running elsewhere.
    auto held = std::make_shared<Desktop::ProfileFile::Lock>(*path + ".renewal", std::try_to_lock);
    if (!held->Held()) return std::nullopt;
    return held;
}

bool TokenCache::IsAttached() const {
    std::scoped_lock lock(m_gate);
    return m_path.has_value();
}

std::optional<vt::FileMark> TokenCache::MarkOf(const std::string& path) {
    return vt::MarkOfFile(path, vt::LinkMark::Own);
}

// Returns a shared, unchanging snapshot, so callers can go through it after m_gate is released and
// a later Store cannot alter it under them.
std::shared_ptr<const TokenCache::Content> TokenCache::Read() const {
    std::optional<std::string> path;
    const SecretStore* secret = nullptr;
    {
        std::scoped_lock lock(m_gate);
        if (!m_path) return std::make_shared<const Content>(m_memory);
        path = m_path;
        secret = m_secret.get();
    }
    bool damaged = false;
    if (secret) {
        // A damaged entry is written over by the next change; there is no file to keep aside.
        auto text = secret->Read();
        // The keyring is read and parsed on each call; the kept copy depends on a file mark, which
        // a keyring entry does not have.
        return std::make_shared<const Content>(text ? Parse(*text, damaged) : Content{});
    }
    // Marked before reading: a file replaced between the two is read again next time, never missed.
    const auto mark = MarkOf(*path);
    if (mark) {
        std::scoped_lock lock(m_gate);
        // A matching mark saves both reading and parsing. Without a mark there is nothing to
        // compare, so the file is read and any failure shows there.
        if (m_kept && m_keptMark == mark) return m_kept;
    }
    auto text = ProfileFile::ReadText(*path, MaxCacheBytes);
    auto content = std::make_shared<const Content>(text ? Parse(*text, damaged) : Content{});
    // A damaged cache is kept aside for whoever wants to look at it; signing in again starts a new one.
    if (damaged) ProfileFile::MoveAside(*path);
    std::scoped_lock lock(m_gate);
    // A damaged file has just been moved away, so its mark no longer describes the path, and an
    // unmarked one could not be checked later. In both cases the next call reads again.
    if (damaged || !mark) {
        m_keptMark.reset();
        m_kept.reset();
    } else {
        m_keptMark = mark;
        m_kept = content;
    }
    return content;
}

// Only a text whose root is not a JSON object counts as damaged; a parse error ends up there too,
// because root then keeps its default value. Inside a good root, a list of the wrong kind is
// passed over and so are entries that are not objects, without setting `damaged`. The version
// number is not looked at.
TokenCache::Content TokenCache::Parse(const std::string& text, bool& damaged) {
    Content content;
    vt::json::Value root;
    try {
        vt::json::ReaderOptions options;
        options.MaxBytes = MaxCacheBytes;
        root = vt::json::Parse(text, options);
    } catch (const vt::JsonException&) {
    }
    damaged = root.ValueKind() != vt::json::JsonValueKind::Object;
    if (damaged) return content;
    if (const auto* accounts = root.TryGetProperty("accounts");
        accounts && accounts->ValueKind() == vt::json::JsonValueKind::Array)
        for (const auto& entry : accounts->EnumerateArray()) {
            if (entry.ValueKind() != vt::json::JsonValueKind::Object) continue;
            content.Accounts.push_back(CachedAccount{.ClientId = Text(entry, "clientId"),
                                                     .Authority = Text(entry, "authority"),
                                                     .Username = Text(entry, "username"),
                                                     .Name = Text(entry, "name"),
                                                     .HomeAccountId = Text(entry, "homeAccountId"),
                                                     .RefreshToken = Text(entry, "refreshToken"),
                                                     .Subject = Text(entry, "subject")});
        }
    if (const auto* tokens = root.TryGetProperty("accessTokens");
        tokens && tokens->ValueKind() == vt::json::JsonValueKind::Array)
        for (const auto& entry : tokens->EnumerateArray()) {
            if (entry.ValueKind() != vt::json::JsonValueKind::Object) continue;
            CachedAccessToken token{.ClientId = Text(entry, "clientId"),
                                    .Authority = Text(entry, "authority"),
                                    .Username = Text(entry, "username"),
                                    .Scopes = vt::text::SplitWhiteSpace(
                                        Text(entry, "scopes"), vt::StringSplitOptions::RemoveEmptyEntries),
                                    .Secret = Text(entry, "secret")};
            // Without a numeric expiry the token keeps 0, which FindToken treats as long expired;
            // without an issue time it falls back to the full margin.
            if (const auto* expires = entry.TryGetProperty("expiresOn");
                expires && expires->ValueKind() == vt::json::JsonValueKind::Number)
                token.ExpiresOn = expires->TryGetInt64().value_or(0);
            if (const auto* issued = entry.TryGetProperty("issuedOn");
                issued && issued->ValueKind() == vt::json::JsonValueKind::Number)
                token.IssuedOn = issued->TryGetInt64().value_or(0);
            content.Tokens.push_back(std::move(token));
        }
    return content;
}

// Replaces the whole cache with `content`, so an attached caller must hold the file lock from its
// Load until this returns, or entries written in between are lost.
void TokenCache::Store(const Content& content) {
    std::optional<std::string> path;
    const SecretStore* secret = nullptr;
    {
        std::scoped_lock lock(m_gate);
        path = m_path;
        secret = m_secret.get();
        // The path test and the write to memory share one lock, so Attach cannot take the memory
        // over between them.
        if (!path) {
            m_memory = content;
            return;
        }
    }
    if (secret) {
        secret->Write(Serialize(content));
        return;
    }
    {
        // Forgotten first: should the write fail half-way, the file is read again.
        std::scoped_lock lock(m_gate);
        m_keptMark.reset();
        m_kept.reset();
    }
    ProfileFile::WriteReplacing(*path, Serialize(content), true);
    // Every write holds the file's lock, so the file is still the one just written.
    auto mark = MarkOf(*path);
    // Without a mark, or with the file already gone, nothing is kept and the next Read goes to the
    // file.
    if (!mark || !mark->Exists) return;
    auto kept = std::make_shared<const Content>(content);
    std::scoped_lock lock(m_gate);
    m_keptMark = mark;
    m_kept = std::move(kept);
}

// Writes the layout that Parse reads, so a member renamed in one must be renamed in the other, or
// it comes back empty.
std::string TokenCache::Serialize(const Content& content) {
    vt::json::Writer writer;
    writer.WriteStartObject();
    writer.WriteNumber("version", 1);
    writer.WriteStartArray("accounts");
    for (const auto& a : content.Accounts) {
        writer.WriteStartObject();
        writer.WriteString("clientId", a.ClientId);
        writer.WriteString("authority", a.Authority);
        writer.WriteString("username", a.Username);
        writer.WriteString("name", a.Name);
        writer.WriteString("homeAccountId", a.HomeAccountId);
        writer.WriteString("refreshToken", a.RefreshToken);
        // Leaving out an empty subject loses nothing, since Parse reads a missing member as empty.
        if (!a.Subject.empty()) writer.WriteString("subject", a.Subject);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
    writer.WriteStartArray("accessTokens");
    for (const auto& t : content.Tokens) {
        writer.WriteStartObject();
        writer.WriteString("clientId", t.ClientId);
        writer.WriteString("authority", t.Authority);
        writer.WriteString("username", t.Username);
        // Scopes become one text with single spaces, {"a", "b"} giving "a b", and Parse splits it
        // at white space; a scope containing a space would come back as two.
        writer.WriteString("scopes", vt::text::Join(" ", t.Scopes));
        writer.WriteString("secret", t.Secret);
        writer.WriteNumber("expiresOn", t.ExpiresOn);
        writer.WriteNumber("issuedOn", t.IssuedOn);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
    writer.WriteEndObject();
    return writer.TakeOutput();
}

std::vector<CachedAccount> TokenCache::Accounts(const std::string& clientId, const std::string& authority) {
    auto fileLock = LockFile();
    std::vector<CachedAccount> result;
    // Read shares the snapshot; Load would copy every account and token just to look at them.
    const auto content = Read();
    for (const auto& account : content->Accounts)
        if (account.ClientId == clientId && vt::text::EqualsIgnoreCase(account.Authority, authority))
            result.push_back(account);
    return result;
}

// Goes through the tokens in stored order and returns a copy of the first that belongs to the
// account, is fresh and covers the scopes. None means that the caller has to obtain a new one.
std::optional<CachedAccessToken>
TokenCache::FindToken(const std::string& clientId, const std::string& authority, const std::string& username,
                      const std::vector<std::string>& scopes, int64_t now, int64_t margin) {
    auto fileLock = LockFile();
    const auto content = Read();
    for (const auto& token : content->Tokens) {
        if (!SameAccount(clientId, authority, username, token.ClientId, token.Authority, token.Username))
            continue;
        // A token that lives shorter than the margin would otherwise be renewed on every call.
        const int64_t life = token.ExpiresOn - token.IssuedOn;
        // With a margin of 300, a token living 3600 seconds must have more than 300 left, but one
        // living 600 needs only more than 150. The two rules meet at a life of 1200, where a
        // quarter is 300 as well. An unknown issue time or a life that is not positive uses the
        // plain margin.
        const int64_t kept = token.IssuedOn > 0 && life > 0 && life < 4 * margin ? life / 4 : margin;
        if (token.ExpiresOn - now <= kept || token.Secret.empty()) continue;
        if (Covers(token.Scopes, scopes)) return token;
    }
    return std::nullopt;
}

// Without a token only the account is written and its stored access tokens stay. A matching
// account is overwritten in place and keeps its position, unlike in Merge.
void TokenCache::Save(const CachedAccount& account, const std::optional<CachedAccessToken>& token) {
    auto fileLock = LockFile();
    auto content = Load();
    bool replaced = false;
    for (auto& a : content.Accounts)
        if (SameAccount(account.ClientId, account.Authority, account.Username, a.ClientId, a.Authority,
                        a.Username)) {
            a = account;
            replaced = true;
        }
    if (!replaced) content.Accounts.push_back(account);
    if (token) {
        // A new token replaces every token of the account that it covers, so the file does not grow.
        std::erase_if(content.Tokens, [&](const CachedAccessToken& t) {
            return SameAccount(token->ClientId, token->Authority, token->Username, t.ClientId, t.Authority,
                               t.Username) &&
                   Covers(token->Scopes, t.Scopes);
        });
        content.Tokens.push_back(*token);
    }
    Store(content);
}

// Takes out the account and its access tokens in one Store, so no token is left for FindToken to
// return. Removing an unknown account changes no entry but still writes the cache.
void TokenCache::Remove(const std::string& clientId, const std::string& authority,
                        const std::string& username) {
    auto fileLock = LockFile();
    auto content = Load();
    std::erase_if(content.Accounts, [&](const CachedAccount& a) {
        return SameAccount(clientId, authority, username, a.ClientId, a.Authority, a.Username);
    });
    std::erase_if(content.Tokens, [&](const CachedAccessToken& t) {
        return SameAccount(clientId, authority, username, t.ClientId, t.Authority, t.Username);
    });
    Store(content);
}

} // namespace Vantrel::Identity::detail

#pragma once

// The Secret Service keyring of the user's session (libsecret over the session bus): one secret per
// token cache, found by the cache's keychain service name and its file's path. Nothing of the secret
// is ever logged or put into a message.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Identity::detail {

class SecretStore {
public:
    // The store when a keyring answers on the session bus with an unlocked default collection; none
    // when none does (no bus, no service, a keyring that is locked or has no collection to keep it in).
    static std::unique_ptr<SecretStore> Open(const std::string& service, const std::string& path);

    // The secret's text, none when the keyring holds none. A keyring that stops answering throws
    // IOException, as a file that cannot be read does.
    std::optional<std::string> Read() const;
    void Write(const std::string& text) const;
    void Clear() const;

private:
    SecretStore(std::string service, std::string path) : m_service(std::move(service)), m_path(std::move(path)) {}
    std::string m_service;
    std::string m_path;
};

} // namespace Vantrel::Identity::detail

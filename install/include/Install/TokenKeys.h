#pragma once

// The install's token signers, made on first start and kept owner-only (0600) in the install's data
// folder: an HMAC-SHA-256 key that signs the access tokens the identity service issues and checks the
// bearer token of every relay call, and an RSA key that signs its id tokens, whose public half the
// identity service publishes so that the program can check them.

#include "Install/Identity/IdTokenSigner.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class TokenKeys {
public:
    // Reads the key file, or makes it when missing. A key file that others may read, or of the wrong
    // length, is refused with std::runtime_error rather than used.
    explicit TokenKeys(const std::filesystem::path& dataFolder);

    // A compact JWT (HS256) over the claims object given as JSON text.
    std::string Sign(std::string_view claimsJson) const;
    // The id tokens' signer (RS256) and the key set it publishes.
    const Identity::IdTokenSigner& IdTokens() const noexcept { return m_idTokens; }

    // The claims JSON of a token whose signature is this install's and whose "exp" lies after
    // `nowSeconds`; otherwise none, with why in `reason`.
    std::optional<std::string> Verify(std::string_view token, int64_t nowSeconds, std::string* reason = nullptr) const;

    static constexpr std::string_view FileName = "token-signing.key";
    static constexpr std::string_view IdTokenFileName = "id-token-signing.pem";

private:
    std::vector<uint8_t> m_key;
    Identity::IdTokenSigner m_idTokens;
};

} // namespace Vantrel::Install

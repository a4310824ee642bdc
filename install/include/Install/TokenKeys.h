#pragma once

// The install's token signer: an HMAC-SHA-256 key made on first start and kept owner-only (0600) in the
// install's data folder, which signs the access and id tokens the identity service issues and checks
// the bearer token of every relay call.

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

    // The claims JSON of a token whose signature is this install's and whose "exp" lies after
    // `nowSeconds`; otherwise none, with why in `reason`.
    std::optional<std::string> Verify(std::string_view token, int64_t nowSeconds, std::string* reason = nullptr) const;

    static constexpr std::string_view FileName = "token-signing.key";

private:
    std::vector<uint8_t> m_key;
};

} // namespace Vantrel::Install

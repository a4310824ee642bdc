#pragma once

// How an identity service signs the id tokens it issues: RS256 with one RSA key, named by a key id,
// and the key set (JWKS) it publishes so that the program can check who signed them.

#include "vt/crypto.h"

#include <string>
#include <string_view>

namespace Vantrel::Install::Identity {

class IdTokenSigner {
public:
    explicit IdTokenSigner(vt::crypto::RsaSigningKey key);

    // A compact JWS (RS256, with the key id in its header) over the claims object given as JSON text.
    std::string Sign(std::string_view claimsJson) const;
    // The published key set: {"keys":[{"kty":"RSA","use":"sig","alg":"RS256","kid":...,"n":...,"e":...}]}.
    std::string KeySet() const;
    const std::string& KeyId() const noexcept { return m_keyId; }

private:
    vt::crypto::RsaSigningKey m_key;
    std::string m_keyId;
    std::string m_keySet;
};

} // namespace Vantrel::Install::Identity

#include "Install/Identity/IdTokenSigner.h"

#include "vt/encoding.h"
#include "vt/json_writer.h"

#include <span>

namespace Vantrel::Install::Identity {

namespace {

std::string Encoded(const std::vector<uint8_t>& bytes) {
    return vt::Base64Url::Encode(std::span<const uint8_t>(bytes));
}

} // namespace

IdTokenSigner::IdTokenSigner(vt::crypto::RsaSigningKey key) : m_key(std::move(key)) {
    const auto modulus = m_key.Modulus();
    const auto digest = vt::crypto::Sha256(std::span<const uint8_t>(modulus));
    // The key's own digest names it, so a key made again gets a new name and a rotation is seen.
    m_keyId = vt::Base64Url::Encode(std::span<const uint8_t>(digest.data(), 16));
    vt::json::Writer writer;
    writer.WriteStartObject();
    writer.WriteStartArray("keys");
    writer.WriteStartObject();
    writer.WriteString("kty", "RSA");
    writer.WriteString("use", "sig");
    writer.WriteString("alg", "RS256");
    writer.WriteString("kid", m_keyId);
    writer.WriteString("n", Encoded(modulus));
    writer.WriteString("e", Encoded(m_key.Exponent()));
    writer.WriteEndObject();
    writer.WriteEndArray();
    writer.WriteEndObject();
    m_keySet = writer.TakeOutput();
}

std::string IdTokenSigner::Sign(std::string_view claimsJson) const {
    vt::json::Writer header;
    header.WriteStartObject();
    header.WriteString("alg", "RS256");
    header.WriteString("typ", "JWT");
    header.WriteString("kid", m_keyId);
    header.WriteEndObject();
    const auto input = vt::Base64Url::Encode(header.TakeOutput()) + "." + vt::Base64Url::Encode(claimsJson);
    return input + "." + Encoded(m_key.SignSha256(input));
}

std::string IdTokenSigner::KeySet() const {
    return m_keySet;
}

} // namespace Vantrel::Install::Identity

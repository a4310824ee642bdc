#include "vt/crypto.h"

#include <fmt/format.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <limits>

namespace vt::crypto {

namespace {

// The library's reason for the last failure, for the exception's sentence.
std::string LastOpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "no reason was given";
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof(buffer));
    return buffer;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr int MinimumRsaBits = 2048;

template <class T, void (*Free)(T*)> struct Freed {
    void operator()(T* p) const noexcept { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY, EVP_PKEY_free>>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, Freed<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freed<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Number = std::unique_ptr<BIGNUM, Freed<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Freed<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Freed<OSSL_PARAM, OSSL_PARAM_free>>;
using Bio = std::unique_ptr<BIO, Freed<BIO, BIO_free_all>>;

EVP_PKEY* KeyOf(const std::shared_ptr<void>& key) {
    return static_cast<EVP_PKEY*>(key.get());
}

std::vector<uint8_t> Component(EVP_PKEY* key, const char* name) {
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1)
        throw CryptographicException(fmt::format("The RSA key could not be read: {}.", LastOpenSslError()));
    Number number(raw);
    std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(number.get())));
    BN_bn2bin(number.get(), bytes.data());
    return bytes;
}

} // namespace

bool VerifyRsaSha256(std::span<const uint8_t> modulus, std::span<const uint8_t> exponent,
                     std::string_view data, std::span<const uint8_t> signature) {
    if (modulus.empty() || exponent.empty() || signature.empty() ||
        modulus.size() > 2048 || exponent.size() > 16)
        return false;
    Number n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
    Number e(BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr));
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!n || !e || !builder || BN_num_bits(n.get()) < MinimumRsaBits ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    PkeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    Pkey key(raw);
    DigestContext digest(EVP_MD_CTX_new());
    EVP_PKEY_CTX* verifying = nullptr;
    const bool good =
        digest && EVP_DigestVerifyInit(digest.get(), &verifying, EVP_sha256(), nullptr, key.get()) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(verifying, RSA_PKCS1_PADDING) == 1 &&
        EVP_DigestVerify(digest.get(), signature.data(), signature.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    ERR_clear_error();
    return good;
}

RsaSigningKey RsaSigningKey::Generate(int bits) {
    if (bits < MinimumRsaBits)
        throw ArgumentOutOfRangeException("bits", std::to_string(bits), "An RSA key has at least 2048 bits.");
    EVP_PKEY* raw = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!raw) throw CryptographicException(fmt::format("No RSA key could be made: {}.", LastOpenSslError()));
    return RsaSigningKey(std::shared_ptr<void>(raw, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); }));
}

RsaSigningKey RsaSigningKey::FromPem(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* raw = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    ERR_clear_error();
    if (!raw || EVP_PKEY_get_base_id(raw) != EVP_PKEY_RSA || EVP_PKEY_get_bits(raw) < MinimumRsaBits) {
        EVP_PKEY_free(raw);
        throw CryptographicException("The text is not an RSA private key of at least 2048 bits.");
    }
    return RsaSigningKey(std::shared_ptr<void>(raw, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); }));
}

std::string RsaSigningKey::ToPem() const {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), KeyOf(m_key), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw CryptographicException(fmt::format("The RSA key could not be written: {}.", LastOpenSslError()));
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

std::vector<uint8_t> RsaSigningKey::SignSha256(std::string_view data) const {
    DigestContext digest(EVP_MD_CTX_new());
    EVP_PKEY_CTX* signing = nullptr;
    size_t length = 0;
    if (!digest || EVP_DigestSignInit(digest.get(), &signing, EVP_sha256(), nullptr, KeyOf(m_key)) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(signing, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSign(digest.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1)
        throw CryptographicException(fmt::format("RSA signing failed: {}.", LastOpenSslError()));
    std::vector<uint8_t> signature(length);
    if (EVP_DigestSign(digest.get(), signature.data(), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        throw CryptographicException(fmt::format("RSA signing failed: {}.", LastOpenSslError()));
    signature.resize(length);
    return signature;
}

std::vector<uint8_t> RsaSigningKey::Modulus() const {
    return Component(KeyOf(m_key), OSSL_PKEY_PARAM_RSA_N);
}

std::vector<uint8_t> RsaSigningKey::Exponent() const {
    return Component(KeyOf(m_key), OSSL_PKEY_PARAM_RSA_E);
}

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> bytes) {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw CryptographicException(fmt::format("SHA-256 hashing failed: {}.", LastOpenSslError()));
    return digest;
}

std::array<uint8_t, 32> Sha256(std::string_view bytes) {
    return Sha256(AsBytes(bytes));
}

std::array<uint8_t, 32> HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> bytes) {
    if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw ArgumentOutOfRangeException("key", "The HMAC key is longer than 2 GiB.");
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    // OpenSSL refuses a null key pointer even for an empty key.
    static const uint8_t emptyKey = 0;
    const uint8_t* keyData = key.empty() ? &emptyKey : key.data();
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), bytes.data(), bytes.size(), digest.data(),
             &length) == nullptr ||
        length != digest.size())
        throw CryptographicException(fmt::format("HMAC-SHA-256 failed: {}.", LastOpenSslError()));
    return digest;
}

std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view bytes) {
    return HmacSha256(AsBytes(key), AsBytes(bytes));
}

std::vector<uint8_t> RandomNumberGenerator::GetBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    Fill(bytes);
    return bytes;
}

void RandomNumberGenerator::Fill(std::span<uint8_t> buffer) {
    // RAND_bytes takes an int length, so large buffers go in slices.
    constexpr size_t Slice = 1 << 30;
    for (size_t offset = 0; offset < buffer.size(); offset += Slice) {
        const size_t length = std::min(Slice, buffer.size() - offset);
        if (RAND_bytes(buffer.data() + offset, static_cast<int>(length)) != 1)
            throw CryptographicException(fmt::format(
                "The secure random generator failed to produce {} bytes: {}.", length, LastOpenSslError()));
    }
}

} // namespace vt::crypto

namespace vt {

Random::Random() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    m_engine.seed(seed);
}

// Never destroyed: the pool's threads may still draw from it while the program exits.
Random& Random::Shared() {
    static Random* const shared = new Random();
    return *shared;
}

uint64_t Random::NextBits() {
    std::scoped_lock lock(m_mutex);
    return m_engine();
}

int32_t Random::Next() {
    return Next(0, std::numeric_limits<int32_t>::max());
}

int32_t Random::Next(int32_t maxValue) {
    if (maxValue < 0)
        throw ArgumentOutOfRangeException("maxValue", std::to_string(maxValue),
                                          "'maxValue' must be a non-negative value.");
    return Next(0, maxValue);
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue)
        throw ArgumentOutOfRangeException("minValue", std::to_string(minValue),
                                          "'minValue' cannot be greater than maxValue.");
    const uint64_t range = static_cast<uint64_t>(int64_t{maxValue} - minValue);
    if (range == 0) return minValue;
    // Rejection keeps every value equally likely: draws from the incomplete top block are retried.
    const uint64_t limit =
        std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % range;
    uint64_t bits = NextBits();
    while (bits >= limit)
        bits = NextBits();
    return static_cast<int32_t>(minValue + static_cast<int64_t>(bits % range));
}

double Random::NextDouble() {
    // The top 53 bits give every representable multiple of 2^-53 in [0, 1).
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

} // namespace vt

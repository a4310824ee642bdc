#include "vt/crypto.h"

#include <fmt/format.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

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

} // namespace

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

Random& Random::Shared() {
    static Random shared;
    return shared;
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

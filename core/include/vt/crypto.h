#pragma once

// Hashing, signatures and randomness: SHA-256 and HMAC-SHA-256, RSA signatures with SHA-256 (what JSON
// Web Tokens call RS256), a secure random source, and a fast shared random generator for choices that
// need no secrecy.

#include "vt/exception.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt::crypto {

// A failure inside the cryptography library; its message carries the library's reason.
VT_EXCEPTION(CryptographicException, vt::SystemException,
             "System.Security.Cryptography.CryptographicException")

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> bytes);
std::array<uint8_t, 32> Sha256(std::string_view bytes);

std::array<uint8_t, 32> HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> bytes);
std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view bytes);

// Whether `signature` is an RSASSA-PKCS1-v1_5 signature with SHA-256 of `data` by the public key of
// this modulus and exponent (unsigned big-endian bytes, as a JSON Web Key carries them). A key that is
// not usable (empty, under 2048 bits) verifies nothing.
bool VerifyRsaSha256(std::span<const uint8_t> modulus, std::span<const uint8_t> exponent,
                     std::string_view data, std::span<const uint8_t> signature);

// A private RSA key that signs with SHA-256 (RSASSA-PKCS1-v1_5); copies share the key.
class RsaSigningKey {
public:
    // A new key of that many bits (at least 2048).
    static RsaSigningKey Generate(int bits = 2048);
    // The key from its PEM text (PKCS #8 or the traditional form); one that is not an RSA private key
    // throws CryptographicException, whose sentence never repeats the text.
    static RsaSigningKey FromPem(std::string_view pem);
    // PKCS #8 PEM text, unencrypted.
    std::string ToPem() const;
    std::vector<uint8_t> SignSha256(std::string_view data) const;
    // The public half, as unsigned big-endian bytes.
    std::vector<uint8_t> Modulus() const;
    std::vector<uint8_t> Exponent() const;

private:
    explicit RsaSigningKey(std::shared_ptr<void> key) : m_key(std::move(key)) {}
    std::shared_ptr<void> m_key;
};

// Cryptographically secure bytes; a failing generator throws CryptographicException.
class RandomNumberGenerator {
public:
    static std::vector<uint8_t> GetBytes(size_t count);
    static void Fill(std::span<uint8_t> buffer);
};

} // namespace vt::crypto

namespace vt {

// Pseudo-random numbers for non-secret choices (jitter, sampling). Shared() is safe to use from any
// thread; it is seeded from the operating system, so runs differ.
class Random {
public:
    static Random& Shared();

    // [0, 2^31 - 1).
    int32_t Next();
    // [0, maxValue); a negative maxValue throws ArgumentOutOfRangeException.
    int32_t Next(int32_t maxValue);
    // [minValue, maxValue); minValue > maxValue throws ArgumentOutOfRangeException.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1).
    double NextDouble();

private:
    Random();
    uint64_t NextBits();

    std::mutex m_mutex;
    std::mt19937_64 m_engine;
};

} // namespace vt

#pragma once

// Hashing and randomness: SHA-256 and HMAC-SHA-256, a secure random source, and a fast shared random
// generator for choices that need no secrecy.

#include "vt/exception.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>
#include <span>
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

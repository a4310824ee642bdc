/*
 * These tests compare the hash and MAC functions with fixed vectors, and check the random sources
 * by range and by outcomes that chance practically rules out. The RSA test signs with a fresh key,
 * then varies one input of the verification at a time, so each refusal has a single cause. Failed
 * verification is reported as false, whereas unreadable key text raises an exception.
 */
#include "vt/crypto.h"
#include "vt/encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

std::string Hex(const std::array<uint8_t, 32>& digest) {
    return vt::Convert::ToHexStringLower(digest);
}

TEST(CryptoTests, Sha256KnownVectors) {
    struct Case {
        std::string input;
        std::string digest;
    };
    // The inputs include the empty string and one of 56 bytes. The latter needs a second block: 56
    // bytes plus the padding byte and the 8-byte length make 65, one more than a 64-byte block
    // holds.
    const std::vector<Case> cases{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(vt::crypto::Sha256(c.input)), c.digest) << c.input;
        // The byte overload must agree with the text overload for the same content.
        const std::vector<uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(Hex(vt::crypto::Sha256(bytes)), c.digest) << c.input;
    }
}

TEST(CryptoTests, HmacSha256Rfc4231Vectors) {
    struct Case {
        std::string key;
        std::string data;
        std::string mac;
    };
    // At 131 bytes the key exceeds the 64-byte block, so HMAC first replaces it with its hash.
    // Shorter keys are padded with zeros instead.
    const std::string longKey(131, '\xAA');
    const std::vector<Case> cases{
        {std::string(20, '\x0B'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xAA'), std::string(50, '\xDD'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(vt::crypto::HmacSha256(c.key, c.data)), c.mac) << c.data;
}

TEST(CryptoTests, SecureRandomBytes) {
    EXPECT_TRUE(vt::crypto::RandomNumberGenerator::GetBytes(0).empty());
    const auto a = vt::crypto::RandomNumberGenerator::GetBytes(32);
    const auto b = vt::crypto::RandomNumberGenerator::GetBytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two independent draws of 32 bytes match with a chance of 1 in 2^256, so a failure here means
    // the generator repeats itself.
    EXPECT_NE(a, b);
    std::array<uint8_t, 64> buffer{};
    vt::crypto::RandomNumberGenerator::Fill(buffer);
    EXPECT_NE(buffer, (std::array<uint8_t, 64>{}));
}

TEST(CryptoTests, SharedRandomStaysInRange) {
    auto& random = vt::Random::Shared();
    std::set<int32_t> seen;
    // With 2000 draws the chance of missing one of the ten values is below 1 in 10^90, which lets
    // the check after the loop demand all ten.
    for (int i = 0; i < 2000; ++i) {
        const int32_t value = random.Next(10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        seen.insert(value);
        // The upper bound is exclusive, so the results run from -3 to 2.
        const int32_t ranged = random.Next(-3, 3);
        ASSERT_GE(ranged, -3);
        ASSERT_LT(ranged, 3);
        const double unit = random.NextDouble();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
    EXPECT_EQ(seen.size(), 10u);
    // An empty range is no error: the lower bound comes back, 0 for Next(0) and 5 for Next(5, 5).
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(5, 5), 5);
    // The width of this range is 2^32 - 1, which does not fit in an int32_t, so computing it in
    // 32-bit signed arithmetic would overflow.
    const int32_t wide = random.Next(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
    EXPECT_THROW((void)random.Next(-1), vt::ArgumentOutOfRangeException);
    EXPECT_THROW((void)random.Next(3, 2), vt::ArgumentOutOfRangeException);
}

TEST(CryptoTests, SharedRandomFromSeveralThreads) {
    std::vector<std::thread> threads;
    // The threads only count bad values in this atomic, and the check runs on the main thread once
    // they are done.
    std::atomic<int> outOfRange{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&outOfRange] {
            for (int i = 0; i < 5000; ++i) {
                const int32_t value = vt::Random::Shared().Next(100);
                if (value < 0 || value >= 100) ++outOfRange;
            }
        });
    }
    // Joining is required before the vector goes away, because destroying a thread that is still
    // joinable ends the program. It also makes the count final.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(outOfRange.load(), 0);
}

TEST(CryptoTests, RsaSignaturesVerifyOnlyForTheirKeyAndData) {
    const auto key = vt::crypto::RsaSigningKey::Generate();
    const auto signature = key.SignSha256("header.payload");
    EXPECT_TRUE(vt::crypto::VerifyRsaSha256(key.Modulus(), key.Exponent(), "header.payload", signature));
    EXPECT_FALSE(vt::crypto::VerifyRsaSha256(key.Modulus(), key.Exponent(), "header.payloaD", signature));
    auto altered = signature;
    // Flips a single bit of the signature, the smallest possible change.
    altered[10] ^= 1;
    EXPECT_FALSE(vt::crypto::VerifyRsaSha256(key.Modulus(), key.Exponent(), "header.payload", altered));
    const auto other = vt::crypto::RsaSigningKey::Generate();
    EXPECT_FALSE(vt::crypto::VerifyRsaSha256(other.Modulus(), other.Exponent(), "header.payload", signature));
    // A key that is too small or empty verifies nothing.
    EXPECT_FALSE(vt::crypto::VerifyRsaSha256({}, key.Exponent(), "header.payload", signature));
    // A modulus of 64 bytes is 512 bits.
    std::vector<uint8_t> small(64, 0xff);
    EXPECT_FALSE(vt::crypto::VerifyRsaSha256(small, key.Exponent(), "header.payload", signature));

    // The key survives its PEM text; text that is not a key is refused without being repeated.
    const auto again = vt::crypto::RsaSigningKey::FromPem(key.ToPem());
    EXPECT_EQ(again.Modulus(), key.Modulus());
    // The restored key signs and the original's public numbers verify, so the private half must
    // have survived the round trip, not just the modulus.
    EXPECT_TRUE(vt::crypto::VerifyRsaSha256(key.Modulus(), key.Exponent(), "x", again.SignSha256("x")));
    try {
        (void)vt::crypto::RsaSigningKey::FromPem("secret-looking text");
        FAIL() << "a text that is no key was read as one";
    } catch (const vt::crypto::CryptographicException& e) {
        // The message must not echo its input, since the text might be key material that would
        // then end up in a log.
        EXPECT_EQ(std::string(e.Message()).find("secret"), std::string::npos);
    }
}

} // namespace

/*
 * Keeps two signing keys as files in a data folder: a random key for tokens signed and checked
 * here with HMAC-SHA256, and an RSA key handed to an Identity::IdTokenSigner. The constructor
 * reads each key from its file or, where there is none, makes and stores one. Sign and Verify then
 * share m_key, the Header text and Mac, so a change to one of these makes tokens already given out
 * fail. Trouble with a key file throws, while a bad token gives an empty result and, if asked for,
 * a reason.
 */
#include "Install/TokenKeys.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json.h"
#include "vt/json_reader.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Install {

namespace {

constexpr size_t KeyLength = 32;
// Sign encodes exactly this text and Verify compares the decoded header with it character by
// character, so the algorithm is not taken from the token.
constexpr std::string_view Header = R"({"alg":"HS256","typ":"JWT"})";

std::string Sentence(const std::filesystem::path& file, std::string_view what) {
    return "The token key " + file.string() + " " + std::string(what) + ".";
}

constexpr size_t MaxPemLength = 16 * 1024;

// The key file's bytes: exactly `length` of them, or (length 0) up to MaxPemLength.
std::vector<uint8_t> ReadKey(const std::filesystem::path& file, size_t length = KeyLength) {
    // Opened without waiting: a pipe or a device in the key's place would otherwise hold the start
    // in open() for a writer that never comes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error(Sentence(file, std::string("could not be read: ") + std::strerror(errno)));
    struct stat info {};
    // The checks use the open descriptor, not the path, so the file that is judged is the file
    // that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error(
            Sentence(file, "is not a plain file; move it away and start again for a new key"));
    }
    // 077 picks the group and other bits: 0640 & 077 = 040 is refused, while 0600 and 0400 pass.
    if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        throw std::runtime_error(Sentence(file, "is not owner-only (mode 0600); it is not used"));
    }
    // One spare byte reveals a file that is too long: for length 32 the read can return 33, which
    // is refused below instead of passing as a shortened key.
    std::vector<uint8_t> key((length == 0 ? MaxPemLength : length) + 1);
    const auto got = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (got < 0 || (length != 0 && got != static_cast<ssize_t>(length)) ||
        (length == 0 && (got == 0 || got > static_cast<ssize_t>(MaxPemLength))))
        throw std::runtime_error(Sentence(file, "has the wrong length"));
    key.resize(static_cast<size_t>(got));
    return key;
}

// Made beside the final name and linked into place, so a second starter never sees half a key.
std::vector<uint8_t> MakeKey(const std::filesystem::path& file, std::vector<uint8_t> key, size_t length = KeyLength) {
    const auto temporary = file.string() + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error(Sentence(file, std::string("could not be made: ") + std::strerror(errno)));
    // A short write counts as a failure, and fsync comes before the link so that the final name
    // does not point at bytes still on their way to disk.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(Sentence(file, "could not be written"));
    }
    // link() fails when the final name exists, where rename() would replace it, so a key already
    // in place is kept.
    const bool linked = ::link(temporary.c_str(), file.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (!linked) {
        if (errno == EEXIST) return ReadKey(file, length);
        throw std::runtime_error(Sentence(file, std::string("could not be kept: ") + std::strerror(errno)));
    }
    return key;
}

std::string Mac(const std::vector<uint8_t>& key, std::string_view signingInput) {
    const auto mac = vt::crypto::HmacSha256(std::span<const uint8_t>(key),
                                            std::span(reinterpret_cast<const uint8_t*>(signingInput.data()),
                                                      signingInput.size()));
    return vt::Base64Url::Encode(std::span<const uint8_t>(mac));
}

// An error from exists() counts as no file. That cannot replace a key, since MakeKey does not
// overwrite the final name.
std::vector<uint8_t> SigningKey(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error) ? ReadKey(file)
                                                : MakeKey(file, vt::crypto::RandomNumberGenerator::GetBytes(KeyLength));
}

Identity::IdTokenSigner IdTokenKey(const std::filesystem::path& file) {
    std::error_code error;
    std::vector<uint8_t> pem;
    if (std::filesystem::exists(file, error)) {
        pem = ReadKey(file, 0);
    } else {
        const auto made = vt::crypto::RsaSigningKey::Generate().ToPem();
        pem = MakeKey(file, std::vector<uint8_t>(made.begin(), made.end()), 0);
    }
    try {
        return Identity::IdTokenSigner(
            vt::crypto::RsaSigningKey::FromPem(std::string_view(reinterpret_cast<const char*>(pem.data()), pem.size())));
    } catch (const vt::crypto::CryptographicException&) {
        throw std::runtime_error(Sentence(file, "is not an RSA key; move it away and start again for a new key"));
    }
}

} // namespace

TokenKeys::TokenKeys(const std::filesystem::path& dataFolder)
    : m_key(SigningKey(dataFolder / FileName)), m_idTokens(IdTokenKey(dataFolder / IdTokenFileName)) {}

std::string TokenKeys::Sign(std::string_view claimsJson) const {
    const auto input = vt::Base64Url::Encode(Header) + "." + vt::Base64Url::Encode(claimsJson);
    return input + "." + Mac(m_key, input);
}

std::optional<std::string> TokenKeys::Verify(std::string_view token, int64_t nowSeconds, std::string* reason) const {
    auto refuse = [reason](const char* why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos) return refuse("The token is not a signed token.");
    // For "a.b.c" the MAC covers "a.b" and `given` is "c". Further dots stay in `given` and fail
    // the comparison.
    const auto expected = Mac(m_key, token.substr(0, second));
    const auto given = token.substr(second + 1);
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
        return refuse("The token was not signed by this install.");
    try {
        const auto header = vt::Base64Url::Decode(token.substr(0, first));
        if (std::string(header.begin(), header.end()) != Header) return refuse("The token's header is not this install's.");
        const auto bytes = vt::Base64Url::Decode(token.substr(first + 1, second - first - 1));
        std::string claims(bytes.begin(), bytes.end());
        const auto json = vt::json::Parse(claims);
        const auto* exp = json.TryGetProperty("exp");
        // A missing or non-integer exp counts as expired, and so does exp equal to nowSeconds:
        // 1000 is refused at 1000 and accepted at 999.
        const auto seconds = exp ? exp->TryGetInt64() : std::nullopt;
        if (!seconds || *seconds <= nowSeconds) return refuse("The token has expired.");
        return claims;
    } catch (const std::exception&) {
        return refuse("The token could not be read.");
    }
}

} // namespace Vantrel::Install

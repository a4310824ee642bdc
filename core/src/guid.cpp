/*
 * Holds a 16-byte identifier in the order its text shows it, and converts between that form, text
 * in several layouts and the mixed-endian byte layout .NET uses. Text goes through one parser,
 * which reports failure as a message pointer; Parse turns that into an exception and TryParse into
 * an empty optional. The byte-span constructor and ToByteArray apply the same reordering, so a
 * round trip through them gives the same bytes back. New identifiers come from the kernel's random
 * generator.
 */
#include "vt/guid.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sys/random.h>

namespace vt {

namespace {

// Answers -1 for a character that is not a hexadecimal digit, so callers must test the sign before
// shifting the value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A fixed ASCII list keeps the answer independent of the locale; other Unicode spaces are not
// trimmed and make the parse fail.
bool IsGuidWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The outcome of reading text: the identifier, or the .NET sentence saying why not.
struct ParseResult {
    std::array<uint8_t, 16> bytes{};
    // Null means success. Otherwise it points at one of the constants below, which need no
    // freeing, and bytes may be partly filled.
    const char* error = nullptr;
};

constexpr const char* UnrecognizedFormat = "Unrecognized Guid format.";
constexpr const char* InvalidCharacter = "Guid string should only contain hexadecimal characters.";
constexpr const char* DashesMisplaced = "Dashes are in the wrong position for GUID parsing.";
constexpr const char* BraceMissing = "Could not find a brace, or the length between the previous token and "
                                     "the brace was zero (i.e., '0x,'etc.).";

// Needs at least 32 characters, which the callers ensure. Each pair makes one byte: "4f" gives (4
// << 4) | 15 = 0x4F.
ParseResult ParseDigits(std::string_view digits) {
    ParseResult result;
    for (size_t i = 0; i < 16; ++i) {
        const int high = HexValue(digits[2 * i]);
        const int low = HexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            result.error = InvalidCharacter;
            return result;
        }
        result.bytes[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return result;
}

// Needs exactly 36 characters, since it indexes up to position 23 without a check and expects 32
// digits after four dashes.
ParseResult ParseHyphenated(std::string_view text) {
    for (const size_t dash : {8, 13, 18, 23}) {
        if (text[dash] != '-') return ParseResult{{}, DashesMisplaced};
    }
    std::string digits;
    digits.reserve(32);
    for (const char c : text)
        if (c != '-') digits.push_back(c);
    // Catches extra dashes: one at index 0 besides the four expected ones leaves 31 digits.
    if (digits.size() != 32) return ParseResult{{}, DashesMisplaced};
    return ParseDigits(digits);
}

// The length after trimming picks the layout: 32 bare digits, 36 with dashes, 38 with dashes
// inside braces or parentheses.
ParseResult ParseAny(std::string_view text) {
    while (!text.empty() && IsGuidWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsGuidWhiteSpace(text.back()))
        text.remove_suffix(1);
    switch (text.size()) {
    case 32:
        return ParseDigits(text);
    case 36:
        return ParseHyphenated(text);
    case 38: {
        const char open = text.front();
        if (open != '{' && open != '(') return ParseResult{{}, UnrecognizedFormat};
        if (text.back() != (open == '{' ? '}' : ')')) return ParseResult{{}, BraceMissing};
        return ParseHyphenated(text.substr(1, 36));
    }
    default:
        return ParseResult{{}, UnrecognizedFormat};
    }
}

} // namespace

Guid::Guid(std::span<const uint8_t> bytes) {
    if (bytes.size() != 16)
        throw ArgumentException("Byte array for Guid must be exactly 16 bytes long.", "b");
    // The first three groups arrive little-endian.
    static constexpr std::array<size_t, 16> order{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // For input 33 22 11 00 55 44 77 66 the stored bytes start 00 11 22 33 44 55 66 77, which is
    // the order ToString prints.
    for (size_t i = 0; i < 16; ++i)
        m_bytes[i] = bytes[order[i]];
}

Guid Guid::NewGuid() {
    Guid guid;
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what is already filled.
    while (filled < guid.m_bytes.size()) {
        const ssize_t got = getrandom(guid.m_bytes.data() + filled, guid.m_bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InvalidOperationException(fmt::format(
                "The system random generator failed while making a Guid: {}.", std::strerror(errno)));
        }
        filled += static_cast<size_t>(got);
    }
    // Six of the 128 bits are fixed here and 122 stay random. For example, 0xB7 in byte 6 becomes
    // 0x47, and 0xFF in byte 8 becomes 0xBF.
    guid.m_bytes[6] = static_cast<uint8_t>((guid.m_bytes[6] & 0x0F) | 0x40); // version 4
    guid.m_bytes[8] = static_cast<uint8_t>((guid.m_bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return guid;
}

std::string Guid::ToString(std::string_view format) const {
    const auto& b = m_bytes;
    // Setting bit 0x20 lowers an ASCII letter, so 'D' (0x44) becomes 'd' (0x64). An empty format
    // means 'd'.
    const char letter = format.empty() ? 'd' : static_cast<char>(format[0] | 0x20);
    if (format.size() > 1 ||
        (letter != 'd' && letter != 'n' && letter != 'b' && letter != 'p' && letter != 'x'))
        throw FormatException(
            R"(Format string can be only "D", "d", "N", "n", "P", "p", "B", "b", "X" or "x".)");
    // Doubled braces are fmt's escape for a single one. The result is 68 characters long, a form
    // ParseAny does not accept.
    if (letter == 'x') {
        return fmt::format(
            "{{0x{:02x}{:02x}{:02x}{:02x},0x{:02x}{:02x},0x{:02x}{:02x},{{0x{:02x},0x{:02x},0x{:02x},"
            "0x{:02x},0x{:02x},0x{:02x},0x{:02x},0x{:02x}}}}}",
            b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
            b[15]);
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(38);
    if (letter == 'b') out.push_back('{');
    if (letter == 'p') out.push_back('(');
    for (size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // ParseHyphenated looks for them.
        if (letter != 'n' && (i == 4 || i == 6 || i == 8 || i == 10)) out.push_back('-');
        out.push_back(Digits[b[i] >> 4]);
        out.push_back(Digits[b[i] & 0x0F]);
    }
    if (letter == 'b') out.push_back('}');
    if (letter == 'p') out.push_back(')');
    return out;
}

Guid Guid::Parse(std::string_view text) {
    const ParseResult result = ParseAny(text);
    if (result.error != nullptr) throw FormatException(result.error);
    Guid guid;
    guid.m_bytes = result.bytes;
    return guid;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    const ParseResult result = ParseAny(text);
    if (result.error != nullptr) return std::nullopt;
    Guid guid;
    guid.m_bytes = result.bytes;
    return guid;
}

// Swapping within the first three groups undoes itself, so this is the constructor's reordering
// once more.
std::vector<uint8_t> Guid::ToByteArray() const {
    const auto& b = m_bytes;
    return {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
            b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
}

size_t Guid::GetHashCode() const noexcept {
    uint64_t high = 0;
    uint64_t low = 0;
    std::memcpy(&high, m_bytes.data(), 8);
    std::memcpy(&low, m_bytes.data() + 8, 8);
    // Multiplying one half first keeps identifiers with equal halves from all hashing to zero, as
    // a plain XOR would. The halves are read in the machine's byte order, so the value can differ
    // between platforms.
    return static_cast<size_t>(high ^ (low * 0x9E3779B97F4A7C15ull));
}

std::ostream& operator<<(std::ostream& out, const Guid& guid) {
    return out << guid.ToString();
}

} // namespace vt

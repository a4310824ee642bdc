/*
 * Converts text between UTF-8, UTF-16 and Latin-1, and bytes to and from Base64, its URL form and
 * hex. Functions that read UTF-8 loop over DecodeUtf8, which moves a shared position forward one
 * code point at a time, while those that write it go through AppendUtf8. Malformed text never
 * raises an error: it turns into U+FFFD, or '?' in Latin-1. The Base64 and hex decoders are strict
 * instead and throw FormatException, so a caller gets the whole result or none. Both Base64 forms
 * share one encoder and one decoder, differing in alphabet and padding rule.
 */
#include "vt/encoding.h"

#include "vt/exception.h"

#include <array>

namespace vt::encoding {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

// The caller must make sure pos is below text.size(), as the lead byte is read unchecked. Each
// call moves pos forward by at least one byte, which is what lets the callers' loops end. U+FFFD
// is returned both for malformed input and for a genuine U+FFFD, so a caller that cares has to
// look at the bytes consumed.
char32_t DecodeUtf8(std::string_view text, size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte fixes the length and the range of the second byte; narrowing the second byte's
    // range rules out over-long forms, surrogates and values past U+10FFFF at the earliest byte,
    // which is what makes each maximal subpart become exactly one U+FFFD.
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    // C0 and C1 are left out because they could only start over-long forms: C1 81 would be a
    // second spelling of 0x41.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // ED A0 80, a surrogate, shows the effect: A0 is above 9F, so ED alone is replaced, then
        // A0 and 80 each fail as lead bytes, giving three U+FFFD.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return ReplacementCharacter;
    }
    size_t next = pos + 1;
    for (size_t i = 1; i < length; ++i, ++next) {
        // Text that ends inside a sequence yields a single U+FFFD for the whole fragment, so a
        // final E2 82 is replaced once, not twice.
        if (next >= text.size()) {
            pos = next;
            return ReplacementCharacter;
        }
        const auto byte = static_cast<unsigned char>(text[next]);
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        // The offending byte is not consumed, since it may begin a character of its own: E2 82 41
        // gives U+FFFD and then 'A'.
        if (!inRange) {
            pos = next;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    pos = next;
    return value;
}

// Appends one to four bytes and leaves earlier content alone. Surrogates and values past U+10FFFF
// are replaced first, so what is added is well-formed; 0xE9, for instance, becomes C3 A9.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = ReplacementCharacter;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text) noexcept {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        // start is below text.size() here, so substr cannot throw out of this noexcept function.
        if (DecodeUtf8(text, pos) == ReplacementCharacter) {
            // A genuine U+FFFD decodes from EF BF BD; a malformed sequence never consumes those bytes.
            if (pos - start != 3 || text.substr(start, 3) != "\xEF\xBF\xBD") return false;
        }
    }
    return true;
}

std::string Utf8Sanitize(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    // The spare eight bytes are only a guess: a malformed single byte grows to the three bytes of
    // U+FFFD, so more than four of them may force a reallocation.
    out.reserve(text.size() + 8);
    size_t pos = 0;
    while (pos < text.size())
        AppendUtf8(out, DecodeUtf8(text, pos));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the worst case: one to three bytes give one unit, four bytes give two, and a
    // malformed sequence uses at least one byte for its one unit.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t codePoint = DecodeUtf8(text, pos);
        if (codePoint < 0x10000) {
            out.push_back(static_cast<char16_t>(codePoint));
        } else {
            // U+1F600 leaves the offset 0xF600, whose top ten bits 0x3D give D83D and low ten bits
            // 0x200 give DE00.
            const char32_t offset = codePoint - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bound on i + 1 has to come before the read of the next unit, as a high surrogate may
        // be the last one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low surrogate already used; otherwise it would be taken as a lone one and
            // add a U+FFFD.
            ++i;
        } else {
            // A lone surrogate has no UTF-8 form; AppendUtf8 turns it into U+FFFD.
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Latin-1 byte values equal their code points. The cast to unsigned char matters where char is
    // signed: 0xE9 would otherwise widen to a huge value and come out as U+FFFD.
    for (const char byte : bytes)
        AppendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t codePoint = DecodeUtf8(text, pos);
        // Malformed UTF-8 ends up as '?' too, because U+FFFD is above 0xFF.
        out.push_back(codePoint <= 0xFF ? static_cast<char>(codePoint) : '?');
    }
    return out;
}

} // namespace vt::encoding

namespace {

// A character's index is its six-bit value, so the order must not change. The two alphabets differ
// only at 62 and 63.
constexpr std::string_view StandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view UrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view BadBase64Message =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
    "characters, or an illegal character among the padding characters.";

// The span borrows the text's memory and must not outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string EncodeBase64(std::span<const uint8_t> bytes, std::string_view alphabet, bool pad) {
    std::string out;
    // Rounds up to whole groups of three, so 4 bytes reserve 8 characters; unpadded output may use
    // fewer.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t block = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(alphabet[(block >> 18) & 0x3F]);
        out.push_back(alphabet[(block >> 12) & 0x3F]);
        out.push_back(alphabet[(block >> 6) & 0x3F]);
        out.push_back(alphabet[block & 0x3F]);
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and two leftover bytes give three, with the absent low
    // bits zero. Bytes 4D 61 give the values 19, 22 and 4, hence "TWE=" when padded.
    if (rest > 0) {
        uint32_t block = uint32_t{bytes[i]} << 16;
        if (rest == 2) block |= uint32_t{bytes[i + 1]} << 8;
        out.push_back(alphabet[(block >> 18) & 0x3F]);
        out.push_back(alphabet[(block >> 12) & 0x3F]);
        if (rest == 2) out.push_back(alphabet[(block >> 6) & 0x3F]);
        if (pad) out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

std::array<int8_t, 256> MakeDecodeTable(std::string_view alphabet) {
    // -1 marks characters outside the alphabet; the highest value, 63, fits in int8_t.
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

bool IsBase64WhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<uint8_t> DecodeBase64(std::string_view text, std::string_view alphabet, bool paddingRequired) {
    static const std::array<int8_t, 256> standardTable = MakeDecodeTable(StandardAlphabet);
    static const std::array<int8_t, 256> urlTable = MakeDecodeTable(UrlAlphabet);
    // Anything but the standard alphabet gets the URL table, so a third alphabet would need its
    // own table and test here.
    const auto& table = alphabet == StandardAlphabet ? standardTable : urlTable;

    // Digits first, then at most two '=' with nothing but white space after them.
    std::vector<uint8_t> digits;
    digits.reserve(text.size());
    size_t padding = 0;
    for (const char c : text) {
        if (IsBase64WhiteSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int8_t value = table[static_cast<unsigned char>(c)];
        // A digit after '=' is refused here, which keeps padding at the end.
        if (value < 0 || padding > 0) throw vt::FormatException(std::string(BadBase64Message));
        digits.push_back(static_cast<uint8_t>(value));
    }
    const size_t total = digits.size() + padding;
    const size_t tail = digits.size() % 4;
    // Padding that is present must complete a group of four even where it is optional: the URL
    // form takes "TWE" and "TWE=" but not "TWE==". The limit of two also stops "TWFu====", whose
    // total of 8 would pass the modulo test.
    const bool badPadding = padding > 2 || (padding > 0 && total % 4 != 0);
    // A single leftover digit carries six bits, too few for a byte, so it fails in both forms.
    const bool badLength = tail == 1 || (paddingRequired && total % 4 != 0);
    if (badPadding || badLength) throw vt::FormatException(std::string(BadBase64Message));

    std::vector<uint8_t> out;
    out.reserve(digits.size() / 4 * 3 + 2);
    size_t i = 0;
    for (; i + 4 <= digits.size(); i += 4) {
        const uint32_t block = (uint32_t{digits[i]} << 18) | (uint32_t{digits[i + 1]} << 12) |
                               (uint32_t{digits[i + 2]} << 6) | digits[i + 3];
        out.push_back(static_cast<uint8_t>(block >> 16));
        out.push_back(static_cast<uint8_t>(block >> 8));
        out.push_back(static_cast<uint8_t>(block));
    }
    // Two digits hold 12 bits and yield one byte, three hold 18 and yield two; the surplus low
    // bits are dropped. "TQ==" gives 4D.
    if (tail >= 2) {
        uint32_t block = (uint32_t{digits[i]} << 18) | (uint32_t{digits[i + 1]} << 12);
        if (tail == 3) block |= uint32_t{digits[i + 2]} << 6;
        out.push_back(static_cast<uint8_t>(block >> 16));
        if (tail == 3) out.push_back(static_cast<uint8_t>(block >> 8));
    }
    return out;
}

// digits must hold 16 characters in value order; the high half of each byte is written first.
std::string EncodeHex(std::span<const uint8_t> bytes, std::string_view digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

// Accepts either letter case and returns -1 for anything else, which callers must test before
// shifting.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

namespace vt::Convert {

std::string ToBase64String(std::span<const uint8_t> bytes) {
    return EncodeBase64(bytes, StandardAlphabet, true);
}
std::string ToBase64String(std::string_view bytes) {
    return ToBase64String(AsBytes(bytes));
}

std::vector<uint8_t> FromBase64String(std::string_view text) {
    return DecodeBase64(text, StandardAlphabet, true);
}

std::string ToHexString(std::span<const uint8_t> bytes) {
    return EncodeHex(bytes, "0123456789ABCDEF");
}
std::string ToHexString(std::string_view bytes) {
    return ToHexString(AsBytes(bytes));
}
std::string ToHexStringLower(std::span<const uint8_t> bytes) {
    return EncodeHex(bytes, "0123456789abcdef");
}
std::string ToHexStringLower(std::string_view bytes) {
    return ToHexStringLower(AsBytes(bytes));
}

std::vector<uint8_t> FromHexString(std::string_view text) {
    // The even length is also what keeps text[i + 1] in range below. Empty text passes and gives
    // an empty result.
    if (text.size() % 2 != 0)
        throw FormatException("The input is not a valid hex string as its length is not a multiple of 2.");
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        // White space is not skipped as in Base64, so "4d 61" is rejected, while "4d" gives (4 <<
        // 4) | 13, or 0x4D.
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            throw FormatException("The input is not a valid hex string as it contains a non-hex character.");
        out.push_back(static_cast<uint8_t>((high << 4) | low));
    }
    return out;
}

} // namespace vt::Convert

namespace vt::Base64Url {

std::string Encode(std::span<const uint8_t> bytes) {
    return EncodeBase64(bytes, UrlAlphabet, false);
}
std::string Encode(std::string_view bytes) {
    return Encode(AsBytes(bytes));
}

// Padding is optional on input although Encode never writes it.
std::vector<uint8_t> Decode(std::string_view text) {
    return DecodeBase64(text, UrlAlphabet, false);
}

} // namespace vt::Base64Url

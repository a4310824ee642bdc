#pragma once

// Byte and text encodings: UTF-8 repair and UTF-16 conversion, Base-64 (standard and URL-safe),
// hexadecimal, Latin-1 for header bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt::encoding {

// The code point starting at `pos`, advancing `pos` past it. A malformed sequence yields U+FFFD and
// advances over its maximal valid prefix (at least one byte), as .NET's UTF-8 decoder does.
// Requires pos < text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos) noexcept;
// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValidUtf8(std::string_view text) noexcept;
// The text with every malformed sequence replaced by U+FFFD (one per maximal subpart).
std::string Utf8Sanitize(std::string_view text);

// Malformed UTF-8 and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Latin-1 (ISO-8859-1) for header bytes: each byte is the code point of the same value; code points
// past U+00FF encode as '?', as .NET's Latin-1 encoder does.
std::string Latin1ToUtf8(std::string_view bytes);
std::string Utf8ToLatin1(std::string_view text);

} // namespace vt::encoding

namespace vt::Convert {

// Standard alphabet with '=' padding.
std::string ToBase64String(std::span<const uint8_t> bytes);
std::string ToBase64String(std::string_view bytes);
// Padding is required; white space (space, tab, CR, LF) is ignored anywhere. Bad input throws
// FormatException with .NET's message.
std::vector<uint8_t> FromBase64String(std::string_view text);

// Two digits a byte, upper case ("0AFF") or lower case ("0aff").
std::string ToHexString(std::span<const uint8_t> bytes);
std::string ToHexString(std::string_view bytes);
std::string ToHexStringLower(std::span<const uint8_t> bytes);
std::string ToHexStringLower(std::string_view bytes);
// Digits in either case; odd length or a non-hex character throws FormatException.
std::vector<uint8_t> FromHexString(std::string_view text);

} // namespace vt::Convert

namespace vt::Base64Url {

// The URL-safe alphabet ('-' and '_'), without padding.
std::string Encode(std::span<const uint8_t> bytes);
std::string Encode(std::string_view bytes);
// Accepts the text with or without padding; white space is ignored. Bad input throws FormatException.
std::vector<uint8_t> Decode(std::string_view text);

} // namespace vt::Base64Url

#pragma once

// Character helpers of the markdown parser. The text is UTF-8; every character the grammar names is
// ASCII, so byte indexes serve, and white space is the platform's (Unicode) class, decoded only when
// a byte above 0x7F is met.

#include "vt/encoding.h"
#include "vt/text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vantrel::Markdown::Text {

// The platform's class over the ASCII range, looked up once.
inline bool IsAsciiSpace(unsigned char c) {
    static const auto table = [] {
        struct Table {
            bool Space[128];
        } t{};
        for (int i = 0; i < 128; ++i)
            t.Space[i] = vt::text::IsWhiteSpace(static_cast<char32_t>(i));
        return t;
    }();
    return c < 128 && table.Space[c];
}

// The length in bytes of the white-space character at pos; 0 when the character there is none.
inline size_t WhiteSpaceAt(std::string_view s, size_t pos) {
    const auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) return IsAsciiSpace(c) ? 1 : 0;
    size_t next = pos;
    const char32_t cp = vt::encoding::DecodeUtf8(s, next);
    return vt::text::IsWhiteSpace(cp) ? next - pos : 0;
}

inline bool IsWhiteSpaceAt(std::string_view s, size_t pos) {
    return pos < s.size() && WhiteSpaceAt(s, pos) > 0;
}

// Whether the character that ends just before pos is white space.
inline bool IsWhiteSpaceBefore(std::string_view s, size_t pos) {
    if (pos == 0) return false;
    const auto c = static_cast<unsigned char>(s[pos - 1]);
    if (c < 0x80) return IsAsciiSpace(c);
    size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    size_t next = start;
    const char32_t cp = vt::encoding::DecodeUtf8(s, next);
    return next == pos && vt::text::IsWhiteSpace(cp);
}

inline std::string_view TrimStart(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t w = WhiteSpaceAt(s, i);
        if (w == 0) break;
        i += w;
    }
    return s.substr(i);
}

// The number of white-space characters TrimStart removes.
inline int32_t LeadingWhiteSpaceCount(std::string_view s) {
    int32_t count = 0;
    size_t i = 0;
    while (i < s.size()) {
        const size_t w = WhiteSpaceAt(s, i);
        if (w == 0) break;
        i += w;
        ++count;
    }
    return count;
}

inline std::string_view TrimEnd(std::string_view s) {
    size_t end = s.size();
    while (end > 0) {
        const auto c = static_cast<unsigned char>(s[end - 1]);
        if (c < 0x80) {
            if (!IsAsciiSpace(c)) break;
            --end;
            continue;
        }
        size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
            --start;
        size_t next = start;
        const char32_t cp = vt::encoding::DecodeUtf8(s, next);
        if (next != end || !vt::text::IsWhiteSpace(cp)) break;
        end = start;
    }
    return s.substr(0, end);
}

inline std::string_view Trim(std::string_view s) {
    return TrimEnd(TrimStart(s));
}

inline bool IsBlank(std::string_view s) {
    return TrimStart(s).empty();
}

// The length in UTF-16 units, which is how the grammar's column counts measure a line.
inline size_t Utf16Length(std::string_view s) {
    size_t units = 0;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) units += 1;
        if (c >= 0xF0) units += 1; // a four-byte sequence is a surrogate pair
    }
    return units;
}

} // namespace Vantrel::Markdown::Text

#pragma once

// Header names compare without regard to ASCII case, byte for byte: they are tokens, not text, so no
// Unicode case mapping and no UTF-8 decoding. Private to the HTTP sources.

#include <algorithm>
#include <string_view>

namespace vt::http::detail {

inline char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToLowerAscii(x) == ToLowerAscii(y);
           });
}

} // namespace vt::http::detail

#pragma once

// What the text box and the text area share about their UTF-16 content: surrogate halves and typing
// them, lengths as the int32_t positions they use, and the grapheme cluster boundaries the caret may
// rest on.

#include <vt/encoding.h>
#include <vt/text.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vantrel::TextUnits {

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Pairs typed units so that a text never holds half a character: a high half waits in `pending` for
// its low half, and a low half without one is dropped. Returns what is to be inserted, kept in `units`:
// the unit itself, the whole pair, or nothing.
inline std::u16string_view JoinTyped(char16_t c, char16_t& pending, char16_t (&units)[2]) {
    if (IsHighSurrogate(c)) {
        pending = c;
        return {};
    }
    if (IsLowSurrogate(c)) {
        if (pending == 0) return {};
        units[0] = pending;
        units[1] = c;
        pending = 0;
        return {units, 2};
    }
    pending = 0;
    units[0] = c;
    return {units, 1};
}

inline int32_t LengthOf(std::u16string_view text) {
    return static_cast<int32_t>(text.size());
}

// Every grapheme cluster boundary of text, its start and end included, ascending, each plus offset
// (the position of the text inside a larger one). A lone surrogate decodes to one U+FFFD, one unit
// long, so the positions stay in step with the units.
inline std::vector<int32_t> ClusterBoundaries(std::u16string_view text, int32_t offset = 0) {
    const int32_t end = offset + LengthOf(text);
    std::vector<int32_t> boundaries{offset};
    if (text.empty()) return boundaries;
    int32_t at = offset;
    for (const auto& element : vt::text::TextElements(vt::encoding::Utf16ToUtf8(text))) {
        at += vt::text::Utf16Length(element);
        if (at > boundaries.back() && at <= end) boundaries.push_back(at);
    }
    if (boundaries.back() != end) boundaries.push_back(end);
    return boundaries;
}

} // namespace Vantrel::TextUnits

#pragma once

// What the line scanners share: character classes over UTF-8, the plain-text buffer, and the
// string and quote searches. Positions are byte offsets into the line; a span never splits a
// character, because every rule advances by whole characters.

#include "Toolkit/Views/CodeLexers.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace Vantrel::LexerScan {

inline constexpr size_t NotFound = std::string_view::npos;

// The character at i and the index just after it.
inline char32_t At(std::string_view line, size_t i, size_t& next) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
        next = i + 1;
        return c;
    }
    next = i;
    return vt::encoding::DecodeUtf8(line, next);
}

inline bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return vt::text::IsLetter(c);
}
inline bool IsDigit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return vt::text::IsDigit(c);
}
inline bool IsNameChar(char32_t c) {
    return c == '_' || IsLetter(c) || IsDigit(c);
}

inline bool LetterAt(std::string_view line, size_t i) {
    size_t next;
    return i < line.size() && IsLetter(At(line, i, next));
}
inline bool DigitAt(std::string_view line, size_t i) {
    size_t next;
    return i < line.size() && IsDigit(At(line, i, next));
}

// Runs over characters while the predicate holds; returns the end. ASCII is tested byte by byte.
template <class Pred> size_t RunWhile(std::string_view line, size_t i, Pred pred) {
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if (!pred(char32_t(c))) break;
            ++i;
            continue;
        }
        size_t next;
        if (!pred(At(line, i, next))) break;
        i = next;
    }
    return i;
}

inline constexpr auto NameChar = [](char32_t c) { return IsNameChar(c); };
inline constexpr auto Letter = [](char32_t c) { return IsLetter(c); };

// The spans of one line with the plain buffer: the buffer is always the run of the line from
// m_plainStart to the position where the next span begins, so it is kept as an offset.
class LineSpans {
public:
    // The buffer starts at `start`: what lies before it was emitted elsewhere.
    LineSpans(std::string_view line, CodeLine& out, size_t start = 0)
        : m_line(line), m_out(out), m_plainStart(start) {}

    // Emits the buffer up to `at` as one Plain span (nothing when empty) and starts a new one there.
    void Flush(size_t at) {
        if (at > m_plainStart)
            m_out.push_back(
                CodeSpan{CodeKind::Plain, std::string(m_line.substr(m_plainStart, at - m_plainStart))});
        m_plainStart = at;
    }
    // Emits [from, to) as one span; the buffer before it is flushed first.
    void Emit(CodeKind kind, size_t from, size_t to) {
        Flush(from);
        if (to > from) m_out.push_back(CodeSpan{kind, std::string(m_line.substr(from, to - from))});
        m_plainStart = to;
    }
    // Ends the line: whatever is left in the buffer up to `end`.
    void Finish(size_t end) { Flush(end); }

private:
    std::string_view m_line;
    CodeLine& m_out;
    size_t m_plainStart = 0;
};

// Appends the scanned line to the document at its exact size and empties the scratch line, so a
// document of many short lines does not pay for the growth of every line's vector.
inline void Commit(CodeLines& document, CodeLine& scratch) {
    auto& line = document.emplace_back();
    line.reserve(scratch.size());
    for (auto& span : scratch)
        line.push_back(std::move(span));
    scratch.clear();
}

// The index just after the closing quote of the literal that opens at `quote`, or NotFound. Verbatim
// literals escape a quote by doubling it; others skip the character after a backslash.
inline size_t ScanString(std::string_view line, size_t quote, bool verbatim) {
    size_t i = quote + 1;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            if (verbatim && i + 1 < line.size() && line[i + 1] == '"') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (c == '\\' && !verbatim) {
            if (i + 1 >= line.size()) return NotFound;
            size_t next;
            At(line, i + 1, next);
            i = next;
            continue;
        }
        ++i;
    }
    return NotFound;
}

// The first index of `c` outside single- or double-quoted sections (no escapes), or NotFound.
inline size_t IndexOfUnquoted(std::string_view text, char c) {
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quote != 0) {
            if (ch == quote) quote = 0;
        } else if (ch == c) {
            return i;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        }
    }
    return NotFound;
}

} // namespace Vantrel::LexerScan

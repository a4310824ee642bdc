#pragma once

// Markdown text to blocks and styled runs, with the grammar chat answers use: fenced code (an
// unclosed fence runs to the end of the text), ATX headings, thematic breaks, block quotes, bullet
// and numbered lists with nesting, pipe tables and paragraphs; inline code spans, bold, italic and
// strikethrough, links and images, bare web addresses and backslash escapes. It is not CommonMark:
// text that fits no rule is paragraph text, and nothing is ever reported as an error.
//
// Quotes, list items and emphasis nest at most MaxNesting levels deep; deeper markup stays literal
// text, so no input can exhaust the stack. The inline scan remembers where no closer exists and
// matches brackets in one pass, so a line of openers without closers costs linear time.

#include "Toolkit/Views/Markdown/MarkdownModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Vantrel::Markdown {

class MarkdownParser final {
public:
    MarkdownParser() = delete;

    static constexpr int32_t MaxNesting = 32;

    // "\r\n" and then every other "\r" become "\n"; the lines are parsed as blocks.
    static MdDocument Parse(std::string_view text);
    static MdDocument Parse(const std::string& text) { return Parse(std::string_view(text)); }
    // A null text (absent) parses as the empty text.
    static MdDocument Parse(const char* text) { return Parse(std::string_view(text ? text : "")); }
    // The styled runs of one heading, paragraph or table cell: no empty run, no two neighbours with
    // the same style and link.
    static MdInlines ParseInlines(std::string_view text);

    // The block rules, exposed for tests.
    // 1 to 6 for an ATX heading line (already trimmed at the start); 0 otherwise.
    static int32_t HeadingLevel(std::string_view trimmedStart);
    static bool IsThematicBreak(std::string_view trimmedStart);
    struct Marker {
        bool Numbered = false;
        int32_t Number = 0;
        int32_t Indent = 0;
        int32_t ContentColumn = 0;
    };
    // A number beyond the 32-bit range is read as the largest 32-bit value.
    static std::optional<Marker> ListMarker(std::string_view line);
    static int32_t LeadingSpaces(std::string_view line);
    static bool IsTableDelimiter(std::string_view line);
    static std::vector<std::string_view> Cells(std::string_view row);

    // The inline scanning primitives in their plain form (the parser itself uses remembered forms
    // that give the same answers).
    static int32_t FindDelimiter(std::string_view s, int32_t from, char ch, int32_t count);
    static int32_t MatchBracket(std::string_view s, int32_t open);

    // The remembered forms, as the inline scan uses them: each query (start, character, count) asked
    // in turn of one scan of s, and the closing bracket of every "[" of s (-1 when none), in order.
    static std::vector<int32_t> FindDelimitersForTest(std::string_view s,
                                                      const std::vector<std::tuple<int32_t, char, int32_t>>& queries);
    static std::vector<int32_t> MatchBracketsForTest(std::string_view s);

    // Normalises line endings into out (a copy only when the text holds a "\r").
    static std::string_view NormaliseLineEnds(std::string_view text, std::string& out);
    // Splits normalised text at "\n"; views into the text. The text "a\n" gives "a" and "".
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The top-level blocks of lines [first, end) of a normalised text, with the index of the first
    // line of each block in lineStarts when given.
    static std::vector<MdBlockPtr> ParseTopLevel(const std::vector<std::string_view>& lines, int32_t first,
                                                 int32_t end, std::vector<int32_t>* lineStarts);
};

// A text that grows as an answer streams in, parsed incrementally. When the new text continues the
// previous one, only the tail is parsed again: from the first line of the last top-level block, or
// of the one before it when the last block began on the previous text's last line (that line may
// still turn into something that continues the block before). The block parser is a forward scan,
// so the result equals a full Parse of the new text; blocks before the restart point are the very
// same objects as before. Any other change parses the whole text.
class MarkdownStream {
public:
    const MdDocument& Update(std::string_view text);
    const MdDocument& Document() const { return m_document; }
    // The line the last Update parsed from (0 for a full parse).
    int32_t LastRestartLine() const { return m_restartLine; }

private:
    std::string m_text;
    std::vector<size_t> m_lineOffsets;
    std::vector<MdBlockPtr> m_blocks;
    std::vector<int32_t> m_blockLines;
    MdDocument m_document{MdBlocks::Empty()};
    int32_t m_restartLine = 0;
};

} // namespace Vantrel::Markdown

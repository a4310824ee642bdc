/*
 * Turns markdown text into a tree of blocks, working line by line. Line ends are normalised, the
 * text is split into views, and BlockParser picks a block kind for each non-blank line; the chosen
 * handler consumes its lines and returns the index just past them. Quotes and list items strip
 * their prefixes and run the same parser one level deeper. The line views point into the text,
 * which must outlive the parse, while each block gets its own copy of its source. MarkdownStream
 * keeps earlier results and, when text is only appended, parses again from a late block instead of
 * from the start.
 */
#include "MarkdownText.h"

#include <cstdint>
#include "Toolkit/Views/Markdown/MarkdownParser.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Vantrel::Markdown {

namespace {

using Lines = std::vector<std::string_view>;
namespace T = Text;

constexpr std::string_view Fence = "```";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Lines [first, end) joined with "\n". Lines that lie one after another in one text are one view of
// it, so a top-level block's source is a single copy.
std::string JoinLines(const Lines& lines, int32_t first, int32_t end) {
    // An empty range must return here, because lines[first] may not exist.
    if (first >= end) return {};
    bool contiguous = true;
    size_t total = 0;
    for (int32_t j = first; j < end; ++j) {
        total += lines[j].size() + (j > first ? 1 : 0);
        // Compared as addresses: a blank line made by the parser has no text behind it at all.
        if (j > first && (lines[j - 1].data() == nullptr ||
                          reinterpret_cast<std::uintptr_t>(lines[j].data()) !=
                              reinterpret_cast<std::uintptr_t>(lines[j - 1].data()) + lines[j - 1].size() + 1))
            contiguous = false;
    }
    // The total already counts the line feeds, so one copy from the first line's start takes in
    // the whole range: "ab" and "c" make 4 bytes.
    if (contiguous) return std::string(lines[first].data(), total);
    std::string out;
    out.reserve(total);
    for (int32_t j = first; j < end; ++j) {
        if (j > first) out.push_back('\n');
        out.append(lines[j]);
    }
    return out;
}

class BlockParser {
public:
    explicit BlockParser(int32_t depth) : m_depth(depth) {}

    // Every branch adds exactly one block, so starts, when given, stays in step with out;
    // MarkdownStream relies on that pairing. Every handler also returns an index greater than i,
    // which is what ends the loop. The order of the tests decides lines that fit more than one
    // kind.
    void ParseBlocks(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out,
                     std::vector<int32_t>* starts) const {
        while (i < end) {
            const std::string_view line = lines[i];
            const std::string_view t = T::TrimStart(line);
            if (t.empty()) {
                ++i;
                continue;
            }
            if (starts) starts->push_back(i);
            if (StartsWith(t, Fence)) {
                i = ParseFence(lines, i, end, out);
            } else if (MarkdownParser::IsThematicBreak(t)) {
                // Tested before list markers, as "- - -" would otherwise open a list.
                out.push_back(std::make_shared<MdThematicBreak>(std::string(line)));
                ++i;
            } else if (const int32_t level = MarkdownParser::HeadingLevel(t); level > 0) {
                std::string_view text = T::TrimStart(t.substr(static_cast<size_t>(level)));
                // Drops a closing run of marks, so "## Title ##" gives level 2 and the text
                // "Title". A heading of marks alone ends up with empty text.
                while (!text.empty() && (text.back() == '#' || text.back() == ' '))
                    text.remove_suffix(1);
                out.push_back(
                    std::make_shared<MdHeading>(std::string(line), level, MarkdownParser::ParseInlines(text)));
                ++i;
            } else if (t.front() == '>' && Nests()) {
                i = ParseBlockquote(lines, i, end, out);
            } else if (const auto marker = Nests() ? MarkerOf(line) : std::nullopt) {
                i = ParseList(lines, i, end, out, marker->Numbered);
            } else if (i + 1 < end && t.find('|') != std::string_view::npos &&
                       MarkdownParser::IsTableDelimiter(lines[i + 1])) {
                // A bar alone does not make a table; the next line must be a delimiter row, and
                // the bound check before it keeps that look-ahead inside the range.
                i = ParseTable(lines, i, end, out);
            } else {
                i = ParseParagraph(lines, i, end, out);
            }
        }
    }

private:
    static std::optional<MarkdownParser::Marker> MarkerOf(std::string_view line) {
        return MarkdownParser::ListMarker(line);
    }
    // Bounds the recursion. At the limit, quote marks and list markers no longer open a block, and
    // their lines fall through to the table and paragraph branches.
    bool Nests() const { return m_depth < MarkdownParser::MaxNesting; }

    static int32_t ParseFence(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out) {
        const std::string_view opening = lines[i];
        const std::string_view t = T::TrimStart(opening);
        const auto indent = static_cast<size_t>(T::LeadingWhiteSpaceCount(opening));
        std::string language(T::Trim(t.substr(Fence.size())));
        std::string code;
        int32_t j = i + 1;
        // A fence that is never closed runs to the end of the range.
        int32_t sourceEnd = end;
        for (; j < end; ++j) {
            const std::string_view line = lines[j];
            const std::string_view lt = T::TrimStart(line);
            // Only a bare fence closes the block; a line such as "```cpp" inside it is kept as
            // code.
            if (StartsWith(lt, Fence) && T::TrimEnd(lt) == Fence) {
                sourceEnd = j + 1;
                break;
            }
            std::string_view kept = line;
            // Removes the opening fence's indent only where the line has that many leading spaces.
            // With an indent of 2, four spaces before x become two, while a line with one space
            // stays whole. A line of spaces only passes too, since npos exceeds any indent.
            if (line.size() >= indent && line.find_first_not_of(' ') >= indent) kept.remove_prefix(indent);
            code.append(kept);
            code.push_back('\n');
        }
        // Each line added a line feed, so the last one goes: "a" and "b" give "a\nb". With no
        // lines there is nothing to remove.
        if (!code.empty()) code.pop_back();
        out.push_back(std::make_shared<MdCodeBlock>(JoinLines(lines, i, sourceEnd), std::move(language), std::move(code)));
        return sourceEnd;
    }

    int32_t ParseBlockquote(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out) const {
        Lines inner;
        int32_t j = i;
        for (; j < end; ++j) {
            const std::string_view line = lines[j];
            const std::string_view t = T::TrimStart(line);
            if (!t.empty() && t.front() == '>') {
                std::string_view rest = t.substr(1);
                // Takes one space only, so deeper indentation survives for nested lists and code.
                if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                inner.push_back(rest);
            } else if (t.empty()) {
                break;
            } else {
                // A non-blank line without the mark still belongs to the quote; only a blank line
                // or the end of the range closes it.
                inner.push_back(line);
            }
        }
        std::vector<MdBlockPtr> blocks;
        // No starts are collected, because these indexes count the stripped inner lines, not lines
        // of the text.
        BlockParser(m_depth + 1).ParseBlocks(inner, 0, static_cast<int32_t>(inner.size()), blocks, nullptr);
        out.push_back(std::make_shared<MdBlockquote>(JoinLines(lines, i, j), MdBlocks(std::move(blocks))));
        return j;
    }

    int32_t ParseList(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out, bool numbered) const {
        // Dereferenced without a test: the caller must already have found a marker on this line.
        const auto first = *MarkdownParser::ListMarker(lines[i]);
        const int32_t listIndent = first.Indent;
        std::vector<MdListItem> items;
        int32_t d = i;
        while (d < end) {
            const auto m = MarkdownParser::ListMarker(lines[d]);
            // The bullet character is not compared, so "- a" and "* b" at one indent share a list.
            // A switch between bullets and numbers, or another indent, ends it.
            if (!m || m->Numbered != numbered || m->Indent != listIndent) break;
            const auto column = static_cast<size_t>(m->ContentColumn);
            Lines itemLines{lines[d].substr(column)};
            int32_t j = d + 1;
            for (; j < end; ++j) {
                const std::string_view line = lines[j];
                if (T::IsBlank(line)) {
                    // A blank line stays in the item only if the next line reaches the content
                    // column. Otherwise the item ends on the blank line, which has no marker, so
                    // the list ends too. Testing for the last line first protects the read of
                    // lines[j + 1].
                    if (j == end - 1 || static_cast<size_t>(MarkdownParser::LeadingSpaces(lines[j + 1])) < column) break;
                    itemLines.emplace_back();
                    continue;
                }
                const int32_t spaces = MarkdownParser::LeadingSpaces(line);
                const auto mj = MarkdownParser::ListMarker(line);
                // With a list indent of 0, "- b" starts the next item and unindented text ends the
                // item, while "  - b" is kept and becomes a nested list.
                if ((mj && mj->Indent <= listIndent) || (!mj && spaces <= listIndent)) break;
                if (T::Utf16Length(line) < column)
                    itemLines.push_back(T::TrimStart(line));
                else
                    itemLines.push_back(line.substr(std::min(static_cast<size_t>(spaces), column)));
            }
            std::vector<MdBlockPtr> blocks;
            BlockParser(m_depth + 1).ParseBlocks(itemLines, 0, static_cast<int32_t>(itemLines.size()), blocks, nullptr);
            items.push_back(MdListItem{MdBlocks(std::move(blocks))});
            // The line that stopped this item is tested next as a possible item of the same list.
            d = j;
        }
        // Only the first item's number counts: "7. x" starts at 7, while "0. x" and bullets start
        // at 1.
        const int32_t start = numbered && first.Number >= 1 ? first.Number : 1;
        out.push_back(std::make_shared<MdList>(JoinLines(lines, i, d), numbered, start,
                                               vt::ReadOnlyList<MdListItem>(std::move(items))));
        return d;
    }

    // Fits a row to the header's width. With a count of 3, a row of two cells gains an empty one
    // and a row of four loses its last.
    static MdTableRow RowOf(const std::vector<std::string_view>& cells, size_t count) {
        std::vector<MdInlines> row;
        row.reserve(count);
        for (size_t c = 0; c < count; ++c)
            row.push_back(MarkdownParser::ParseInlines(c < cells.size() ? cells[c] : std::string_view()));
        return MdTableRow(std::move(row));
    }

    static int32_t ParseTable(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out) {
        const auto header = MarkdownParser::Cells(lines[i]);
        const auto delimiters = MarkdownParser::Cells(lines[i + 1]);
        std::vector<MdAlign> alignments;
        for (const auto cell : delimiters) {
            const bool left = !cell.empty() && cell.front() == ':';
            const bool right = !cell.empty() && cell.back() == ':';
            // ":-:" is centred, "--:" is right, and both ":--" and "---" are left.
            alignments.push_back(left && right ? MdAlign::Center : right ? MdAlign::Right : MdAlign::Left);
        }
        // Gives one alignment per header cell, whatever the delimiter row's length.
        alignments.resize(header.size(), MdAlign::Left);
        std::vector<MdTableRow> rows;
        int32_t j = i + 2;
        for (; j < end; ++j) {
            const std::string_view line = lines[j];
            // A row needs a bar, so the first line without one ends the table and is parsed as a
            // block of its own.
            if (T::IsBlank(line) || line.find('|') == std::string_view::npos) break;
            rows.push_back(RowOf(MarkdownParser::Cells(line), header.size()));
        }
        out.push_back(std::make_shared<MdTable>(JoinLines(lines, i, j), vt::ReadOnlyList<MdAlign>(std::move(alignments)),
                                                RowOf(header, header.size()),
                                                vt::ReadOnlyList<MdTableRow>(std::move(rows))));
        return j;
    }

    // The first line is taken without a test. That guarantees progress when a line starting with
    // ">" or a list marker arrives here at the nesting limit.
    static int32_t ParseParagraph(const Lines& lines, int32_t i, int32_t end, std::vector<MdBlockPtr>& out) {
        int32_t j = i + 1;
        for (; j < end; ++j) {
            const std::string_view line = lines[j];
            const std::string_view t = T::TrimStart(line);
            // Lines that could open another block end the paragraph, even with no blank line
            // between.
            if (t.empty() || StartsWith(t, Fence) || MarkdownParser::HeadingLevel(t) > 0 || t.front() == '>' ||
                MarkdownParser::IsThematicBreak(t) || MarkdownParser::ListMarker(line))
                break;
        }
        MdInlines inlines;
        if (j == i + 1) {
            inlines = MarkdownParser::ParseInlines(T::Trim(lines[i]));
        } else {
            // Trimmed lines are joined by one space for the inlines, so "a" and "b" read as "a b";
            // the block's source keeps its line breaks.
            std::string text;
            for (int32_t k = i; k < j; ++k) {
                if (k > i) text.push_back(' ');
                text.append(T::Trim(lines[k]));
            }
            inlines = MarkdownParser::ParseInlines(text);
        }
        out.push_back(std::make_shared<MdParagraph>(JoinLines(lines, i, j), std::move(inlines)));
        return j;
    }

    int32_t m_depth;
};

} // namespace

int32_t MarkdownParser::HeadingLevel(std::string_view t) {
    // With nothing but marks the search returns npos, and min turns that into the length, so "##"
    // is a level 2 heading.
    const size_t n = std::min(t.find_first_not_of('#'), t.size());
    if (n < 1 || n > 6) return 0;
    // A space or the end must follow the marks: "#x" is no heading.
    if (n == t.size() || t[n] == ' ') return static_cast<int32_t>(n);
    return 0;
}

bool MarkdownParser::IsThematicBreak(std::string_view t) {
    // Also protects front() from an empty view.
    if (t.size() < 3) return false;
    const char c = t.front();
    if (c != '*' && c != '-' && c != '_') return false;
    size_t marks = 0;
    for (const char ch : t) {
        // Spaces between marks are allowed but not counted: "* * *" has three marks, "- -" too
        // few.
        if (ch == ' ') continue;
        if (ch != c) return false;
        ++marks;
    }
    return marks >= 3;
}

// Counts ASCII spaces only, not tabs. A line of nothing but spaces gives its full length.
int32_t MarkdownParser::LeadingSpaces(std::string_view line) {
    return static_cast<int32_t>(std::min(line.find_first_not_of(' '), line.size()));
}

// Indent and content column are byte offsets. In "  12. x" the indent is 2 and the content starts
// at 6. The space after the marker is required, so "**b**" and a lone "-" are not items.
std::optional<MarkdownParser::Marker> MarkdownParser::ListMarker(std::string_view line) {
    const auto s = static_cast<size_t>(LeadingSpaces(line));
    if (s >= line.size()) return std::nullopt;
    const char c = line[s];
    if ((c == '-' || c == '*' || c == '+') && s + 1 < line.size() && line[s + 1] == ' ')
        return Marker{false, 0, static_cast<int32_t>(s), static_cast<int32_t>(s + 2)};
    if (c >= '0' && c <= '9') {
        size_t e = s;
        int64_t number = 0;
        while (e < line.size() && line[e] >= '0' && line[e] <= '9') {
            // Clamped at every digit, so a long number settles at INT32_MAX and the 64-bit product
            // cannot overflow.
            number = std::min<int64_t>(number * 10 + (line[e] - '0'), INT32_MAX);
            ++e;
        }
        if (e + 1 < line.size() && (line[e] == '.' || line[e] == ')') && line[e + 1] == ' ')
            return Marker{true, static_cast<int32_t>(number), static_cast<int32_t>(s), static_cast<int32_t>(e + 2)};
    }
    return std::nullopt;
}

namespace {

// Outer bars are borders, not separators: without this, "| a |" would yield an empty cell on
// either side.
std::string_view StripPipes(std::string_view t) {
    if (!t.empty() && (t.front() == '|' || t.back() == '|')) {
        while (!t.empty() && t.front() == '|')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == '|')
            t.remove_suffix(1);
    }
    return t;
}

// A text with n bars gives n + 1 trimmed pieces, so an empty text still gives one empty piece.
template <class F> void ForEachPiece(std::string_view t, F&& piece) {
    size_t start = 0;
    while (true) {
        const size_t bar = t.find('|', start);
        piece(Text::Trim(t.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos) return;
        start = bar + 1;
    }
}

} // namespace

bool MarkdownParser::IsTableDelimiter(std::string_view line) {
    std::string_view t = Text::Trim(line);
    if (t.find('-') == std::string_view::npos) return false;
    // A single column needs a bar or a leading colon, so a plain "---" is not a delimiter row. The
    // dash found above means t is not empty.
    if (t.find('|') == std::string_view::npos && t.front() != ':') return false;
    bool ok = true;
    ForEachPiece(StripPipes(t), [&](std::string_view piece) {
        // The walk cannot be stopped early, so later pieces are skipped once one has failed.
        if (!ok) return;
        // Without the dash test, "::" would pass, as nothing is left of it after the colons are
        // removed.
        if (piece.empty() || piece.find('-') == std::string_view::npos) {
            ok = false;
            return;
        }
        while (!piece.empty() && piece.front() == ':')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ':')
            piece.remove_suffix(1);
        ok = piece.find_first_not_of('-') == std::string_view::npos;
    });
    return ok;
}

// The cells are views into row and are valid only as long as its text.
std::vector<std::string_view> MarkdownParser::Cells(std::string_view row) {
    std::vector<std::string_view> cells;
    ForEachPiece(StripPipes(Text::Trim(row)), [&](std::string_view piece) { cells.push_back(piece); });
    return cells;
}

// The result views either text or out, so both must outlive it. Text without a carriage return is
// not copied.
std::string_view MarkdownParser::NormaliseLineEnds(std::string_view text, std::string& out) {
    if (text.find('\r') == std::string_view::npos) return text;
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        // A pair counts as one line end: "a\r\nb\rc" becomes "a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

// Gives one line more than there are line feeds: "a\n" is "a" and an empty line, and empty text is
// one empty line.
std::vector<std::string_view> MarkdownParser::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

std::vector<MdBlockPtr> MarkdownParser::ParseTopLevel(const std::vector<std::string_view>& lines, int32_t first,
                                                      int32_t end, std::vector<int32_t>* lineStarts) {
    std::vector<MdBlockPtr> blocks;
    BlockParser(0).ParseBlocks(lines, first, end, blocks, lineStarts);
    return blocks;
}

MdDocument MarkdownParser::Parse(std::string_view text) {
    // Declared outside the call because the lines may point into it until parsing is done.
    std::string normalised;
    const auto lines = SplitLines(NormaliseLineEnds(text, normalised));
    return MdDocument{MdBlocks(ParseTopLevel(lines, 0, static_cast<int32_t>(lines.size()), nullptr))};
}

// The returned reference is to a member that a later call with changed text overwrites.
const MdDocument& MarkdownStream::Update(std::string_view text) {
    std::string normalised;
    const std::string_view next = MarkdownParser::NormaliseLineEnds(text, normalised);
    // Empty offsets mean nothing has been parsed yet, so a first call with empty text still goes
    // on. Comparing normalised text means "a\r" growing to "a\r\n" counts as no change.
    if (!m_lineOffsets.empty() && next == m_text) return m_document;
    size_t keepBlocks = 0;
    int32_t restartLine = 0;
    // Blocks are reused only for a pure append; any other change leaves both values at 0 and
    // parses everything.
    if (!m_blocks.empty() && next.size() > m_text.size() && next.compare(0, m_text.size(), m_text) == 0) {
        // The last block is parsed again, since new text may extend it.
        keepBlocks = m_blocks.size() - 1;
        const auto lastLine = static_cast<int32_t>(m_lineOffsets.size()) - 1;
        // A block that starts on the last line may rest on an unfinished line, so the one before
        // it is redone as well. "text\n#" is a paragraph and a heading, but appending "x" makes
        // "#x", which continues the paragraph.
        if (keepBlocks > 0 && m_blockLines[keepBlocks] == lastLine) --keepBlocks;
        restartLine = m_blockLines[keepBlocks];
    }
    // Read before the offsets are cut below, which removes this very entry. On a first call there
    // are no offsets, hence the case for 0.
    const size_t restartOffset = restartLine == 0 ? 0 : m_lineOffsets[static_cast<size_t>(restartLine)];
    // The text must be stored before it is split, as the new lines are views into m_text.
    m_text.assign(next);
    m_blocks.resize(keepBlocks);
    m_blockLines.resize(keepBlocks);
    m_lineOffsets.resize(static_cast<size_t>(restartLine));
    // The lines from the restart line on, indexed from 0; block line numbers are shifted back.
    const std::string_view tail = std::string_view(m_text).substr(restartOffset);
    const auto lines = MarkdownParser::SplitLines(tail);
    // The tail is a view of m_text, so the pointer difference gives offsets from the start of the
    // whole text.
    for (const auto line : lines)
        m_lineOffsets.push_back(static_cast<size_t>(line.data() - m_text.data()));
    std::vector<int32_t> starts;
    auto blocks = MarkdownParser::ParseTopLevel(lines, 0, static_cast<int32_t>(lines.size()), &starts);
    for (size_t b = 0; b < blocks.size(); ++b) {
        m_blocks.push_back(std::move(blocks[b]));
        m_blockLines.push_back(starts[b] + restartLine);
    }
    m_restartLine = restartLine;
    // Copies the pointers, not the blocks: kept blocks are shared with the document, and m_blocks
    // stays intact for the next update.
    m_document = MdDocument{MdBlocks(std::vector<MdBlockPtr>(m_blocks))};
    return m_document;
}

} // namespace Vantrel::Markdown

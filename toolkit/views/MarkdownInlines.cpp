/*
 * Turns one piece of Markdown text into styled runs for code, emphasis, strikethrough, links and
 * bare web addresses. ParseInlines returns text without markup characters at once; otherwise an
 * InlineScan appends runs, which are then merged in place. A scan handles the inside of emphasis
 * and link labels by running another scan one level deeper on that part. Buffers are kept per
 * thread and per depth, so two scans of one depth must not be in use at once on a thread. The
 * static searches at the end give the same kinds of answer without remembering anything.
 */
#include "MarkdownText.h"

#include "Toolkit/Views/Markdown/MarkdownParser.h"

#include <algorithm>

namespace Vantrel::Markdown {

namespace {

namespace T = Text;

// A backslash before any other character stays in the text as it is.
constexpr std::string_view Escapable = "\\`*_~[]()#+-.!|";

// The characters at which a rule of the scan can begin.
bool BeginsMarkup(char c) {
    // Built once, on first use. Closing characters such as "]" and ")" are missing on purpose, as
    // they are only looked for from an opener; "h" is there for bare web addresses.
    static const auto table = [] {
        struct Table {
            bool Special[256];
        } t{};
        for (const unsigned char m : std::string_view("`*_~[!\\h"))
            t.Special[m] = true;
        return t;
    }();
    // The cast matters: bytes of non-ASCII text can be negative as char and would index before the
    // table.
    return table.Special[static_cast<unsigned char>(c)];
}

bool Has(RichTextStyle style, RichTextStyle flag) {
    return (static_cast<int32_t>(style) & static_cast<int32_t>(flag)) != 0;
}

// One left-to-right scan of one text. What a scan learns about its text (where a delimiter has no
// closer, which bracket closes which, where the last run of a character ends) it keeps, so that no
// opener makes it read the rest of the text again.
class InlineScan {
public:
    InlineScan(std::string_view s, int32_t depth)
        : m_s(s), m_depth(depth), m_scratch(ScratchAt(depth)) {
        // Remembered failures hold positions in the previous text of this depth and would be wrong
        // for this one. Emit and MatchBracket reset the other buffers themselves.
        m_scratch.NoClosers.clear();
    }

    void Emit(RichTextStyle style, std::vector<RichTextRun>& out) {
        const std::string_view s = m_s;
        const size_t length = s.size();
        std::string& pending = m_scratch.Pending;
        pending.clear();
        // Must run before a rule adds its own run, or the plain text in front of it would come out
        // after it.
        auto flush = [&] {
            if (pending.empty()) return;
            out.push_back(RichTextRun{pending, style, std::nullopt, std::nullopt});
            pending.clear();
        };
        // At the deepest level, emphasis and links stay plain text, so depth never exceeds the
        // buffers that ScratchAt provides. Code spans and bare addresses start no deeper scan and
        // work at any depth.
        const bool nests = m_depth < MarkdownParser::MaxNesting;
        size_t i = 0;
        while (i < length) {
            const char c = s[i];
            if (c == '`') {
                const size_t n = RunLength(i);
                // A code span is tried before the other rules and its content is taken as is, so
                // markup inside it stays literal. Without a closer the backtick falls through to
                // plain text.
                const size_t close = FindDelimiter(i + n, c, n);
                if (close != npos) {
                    flush();
                    std::string_view code = s.substr(i + n, close - i - n);
                    // A space on either side trims both. Code made only of spaces becomes an empty
                    // run, which ParseInlines drops later.
                    if (!code.empty() && (code.front() == ' ' || code.back() == ' ')) {
                        const size_t first = code.find_first_not_of(' ');
                        code = first == npos ? std::string_view() : code.substr(first, code.find_last_not_of(' ') - first + 1);
                    }
                    out.push_back(RichTextRun{std::string(code), style | RichTextStyle::Code, std::nullopt, std::nullopt});
                    i = close + n;
                    continue;
                }
            }
            if ((c == '*' || c == '_' || c == '~') && nests) {
                const size_t r = RunLength(i);
                size_t n = 0;
                RichTextStyle flag = RichTextStyle::None;
                if (c == '~') {
                    if (r >= 2) {
                        n = 2;
                        flag = RichTextStyle::Strikethrough;
                    }
                } else {
                    // Two or more characters open bold with the first two, a single one opens
                    // italic. A lone "~" opens nothing.
                    n = r >= 2 ? 2 : 1;
                    flag = r >= 2 ? RichTextStyle::Bold : RichTextStyle::Italic;
                }
                // An opener must touch the text after it, so the star in "2 * 3" stays plain.
                if (n > 0 && i + n < length && !T::IsWhiteSpaceAt(s, i + n)) {
                    const size_t close = FindDelimiter(i + n, c, n);
                    // An empty inside does not count: in "****" the closer is found right after
                    // the opener, and the stars end up as plain text.
                    if (close != npos && close > i + n) {
                        flush();
                        InlineScan(s.substr(i + n, close - i - n), m_depth + 1).Emit(style | flag, out);
                        i = close + n;
                        continue;
                    }
                }
            }
            // An image is treated like a link on its label, and its "!" is dropped. A "!" without
            // "[" is plain text.
            if ((c == '[' || (c == '!' && i + 1 < length && s[i + 1] == '[')) && nests) {
                const size_t open = c == '[' ? i : i + 1;
                const size_t close = MatchBracket(open);
                if (close != npos && close > 0 && close + 1 < length && s[close + 1] == '(') {
                    // The target ends at the first ")", so an address written this way cannot
                    // contain one.
                    const size_t paren = NextCloseParen(close + 2);
                    if (paren != npos) {
                        flush();
                        const std::string_view label = s.substr(open + 1, close - open - 1);
                        const std::string_view target = s.substr(close + 2, paren - close - 2);
                        // What follows the first space, such as a title, is left out of the
                        // address.
                        const std::string_view url = target.substr(0, target.find(' '));
                        const size_t before = out.size();
                        (void)before;
                        InlineScan(label.empty() ? url : label, m_depth + 1).Emit(style | RichTextStyle::Link, out);
                        // The deeper scan does not know the address, so it is filled in
                        // afterwards, from the end backwards. The walk stops at a run that has an
                        // address already or is not a link, such as the text before this one.
                        for (size_t k = out.size(); k > 0; --k) {
                            auto& run = out[k - 1];
                            if (run.LinkUrl || !Has(run.Style, RichTextStyle::Link)) break;
                            run.LinkUrl = std::string(url);
                        }
                        i = paren + 1;
                        continue;
                    }
                }
            }
            if (c == 'h' && (s.compare(i, 7, "http://") == 0 || s.compare(i, 8, "https://") == 0)) {
                size_t j = i;
                while (j < length) {
                    const char d = s[j];
                    // These characters end an address so that one inside brackets or a table cell
                    // does not swallow what follows.
                    if (d == ')' || d == ']' || d == '|') break;
                    if (T::WhiteSpaceAt(s, j) > 0) break;
                    ++j;
                }
                while (j > i && (s[j - 1] == '.' || s[j - 1] == ',' || s[j - 1] == ':' || s[j - 1] == ';'))
                    --j;
                flush();
                std::string address(s.substr(i, j - i));
                out.push_back(RichTextRun{address, style | RichTextStyle::Link, address, std::nullopt});
                i = j;
                continue;
            }
            // The escaped character goes straight to the plain text and is stepped over, so it
            // cannot open anything.
            if (c == '\\' && i + 1 < length && Escapable.find(s[i + 1]) != npos) {
                pending.push_back(s[i + 1]);
                i += 2;
                continue;
            }
            // Plain text up to the next character that could begin markup.
            size_t next = i + 1;
            // Starting at i + 1 takes in the current character even if it is an opener that led to
            // nothing, which guarantees progress.
            while (next < length && !BeginsMarkup(s[next]))
                ++next;
            pending.append(s, i, next - i);
            i = next;
        }
        flush();
    }

    static constexpr size_t npos = std::string_view::npos;

private:
    // The length of the run of s[at] that starts at `at`; runs already measured are remembered.
    size_t RunLength(size_t at) {
        const char c = m_s[at];
        // A position inside the remembered run is measured to the run's end: a run from 4 up to 9,
        // asked at 6, gives 3. This keeps a long row of stars from being counted again at each
        // star.
        if (!(m_runChar == c && at >= m_runBegin && at < m_runEnd)) {
            size_t end = at;
            while (end < m_s.size() && m_s[end] == c)
                ++end;
            m_runChar = c;
            m_runBegin = at;
            m_runEnd = end;
        }
        return m_runEnd - at;
    }

    // A search for Count characters Ch, started at From, that found no closer.
    struct NoCloser {
        char Ch;
        size_t Count;
        size_t From;
    };

public:
    // The plain search (see MarkdownParser::FindDelimiter), except that a search that found nothing
    // is remembered: from any later start the answer is again "none", but for a start inside a run,
    // whose first part is then measured as a run of its own.
    size_t FindDelimiter(size_t from, char ch, size_t count) {
        const size_t length = m_s.size();
        for (const auto& known : m_scratch.NoClosers) {
            if (known.Ch != ch || known.Count != count || from < known.From) continue;
            // A run after a space cannot close, but its second character has no space before it.
            // In "a ** b" a search for one star from 0 finds nothing, while one from 3 must return
            // 3.
            if (from > known.From && from < length && m_s[from - 1] == ch && m_s[from] == ch) {
                const size_t r = RunLength(from);
                if (r >= count && from + count <= length) return from;
            }
            return npos;
        }
        size_t a = from;
        // The first test keeps the unsigned length - count from wrapping on a text shorter than
        // the delimiter.
        while (count <= length && a <= length - count) {
            if (m_s[a] != ch) {
                const size_t next = m_s.find(ch, a + 1);
                if (next == npos) break;
                a = next;
                continue;
            }
            const size_t r = RunLength(a);
            // A closer is the start of a run of at least count characters that does not follow
            // white space; for backticks the white space does not matter. A run that fails is
            // skipped as a whole.
            if (r >= count && (ch == '`' || a == 0 || !T::IsWhiteSpaceBefore(m_s, a))) return a;
            a += r;
        }
        m_scratch.NoClosers.push_back(NoCloser{ch, count, from});
        return npos;
    }

    // The "]" that closes the "[" at open, from one stack pass over the text.
    size_t MatchBracket(size_t open) {
        // The pass runs on first demand and serves later calls. For "[a[b]]" it stores 4 for the
        // bracket at 2 and 5 for the one at 0. Unclosed brackets keep npos, and a "]" with nothing
        // open is ignored.
        if (!m_bracketsMatched) {
            m_bracketsMatched = true;
            auto& closing = m_scratch.Closing;
            auto& stack = m_scratch.Stack;
            closing.assign(m_s.size(), npos);
            stack.clear();
            for (size_t k = 0; k < m_s.size(); ++k) {
                if (m_s[k] == '[') {
                    stack.push_back(k);
                } else if (m_s[k] == ']' && !stack.empty()) {
                    closing[stack.back()] = k;
                    stack.pop_back();
                }
            }
        }
        return open < m_scratch.Closing.size() ? m_scratch.Closing[open] : npos;
    }

private:
    // The first ")" at or after from; a search that found none is remembered.
    size_t NextCloseParen(size_t from) {
        // m_noParenFrom starts as npos, so the first search runs. After a failure from some
        // position, later starts fail at once, while earlier ones search again.
        if (from >= m_noParenFrom) return npos;
        const size_t found = m_s.find(')', from);
        if (found == npos) m_noParenFrom = from;
        return found;
    }

    std::string_view m_s;
    int32_t m_depth;
    char m_runChar = 0;
    size_t m_runBegin = 0;
    size_t m_runEnd = 0;
    bool m_bracketsMatched = false;
    // Buffers of one nesting depth, kept per thread from one text to the next so that scanning
    // allocates only what it emits.
    struct Scratch {
        std::string Pending;
        std::vector<NoCloser> NoClosers;
        std::vector<size_t> Closing;
        std::vector<size_t> Stack;
    };
    static Scratch& ScratchAt(int32_t depth) {
        // Sized once and never resized, so the reference an outer scan holds stays valid while
        // deeper scans work in their own entries.
        thread_local std::vector<Scratch> scratch(MarkdownParser::MaxNesting + 1);
        return scratch[static_cast<size_t>(depth)];
    }
    Scratch& m_scratch;
    size_t m_noParenFrom = npos;
};

} // namespace

namespace {

// Whether the text holds a character that can begin markup; text without one is a single plain run.
bool MayHoldMarkup(std::string_view text) {
    // An "h" in an ordinary word is enough for true. That only costs a full scan, which gives the
    // same plain run.
    for (const char c : text)
        if (BeginsMarkup(c)) return true;
    return false;
}

} // namespace

MdInlines MarkdownParser::ParseInlines(std::string_view text) {
    std::vector<RichTextRun> runs;
    runs.reserve(MayHoldMarkup(text) ? 8 : 1);
    if (!MayHoldMarkup(text)) {
        if (!text.empty()) runs.push_back(RichTextRun{std::string(text), RichTextStyle::None, std::nullopt, std::nullopt});
        return MdInlines(std::move(runs));
    }
    InlineScan(text, 0).Emit(RichTextStyle::None, runs);
    // Empty runs go; neighbours of one style and link become one, in place.
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Text.empty()) continue;
        // Joins what the scan split: "**a****b**" yields bold "a" and bold "b", which become one
        // bold "ab".
        if (kept > 0 && runs[kept - 1].Style == runs[i].Style && runs[kept - 1].LinkUrl == runs[i].LinkUrl) {
            runs[kept - 1].Text += runs[i].Text;
            continue;
        }
        // Skips moving a run onto itself, which could lose its text.
        if (kept != i) runs[kept] = std::move(runs[i]);
        ++kept;
    }
    runs.resize(kept);
    return MdInlines(std::move(runs));
}

// One scan answers the queries in turn, so failures remembered from earlier queries take part in
// later answers. -1 stands for no closer.
std::vector<int32_t> MarkdownParser::FindDelimitersForTest(
    std::string_view s, const std::vector<std::tuple<int32_t, char, int32_t>>& queries) {
    InlineScan scan(s, 0);
    std::vector<int32_t> results;
    for (const auto& [from, ch, count] : queries) {
        const size_t found = scan.FindDelimiter(static_cast<size_t>(from), ch, static_cast<size_t>(count));
        results.push_back(found == InlineScan::npos ? -1 : static_cast<int32_t>(found));
    }
    return results;
}

// One result for each "[", in text order, with -1 for a bracket that is not closed.
std::vector<int32_t> MarkdownParser::MatchBracketsForTest(std::string_view s) {
    InlineScan scan(s, 0);
    std::vector<int32_t> results;
    for (size_t k = 0; k < s.size(); ++k)
        if (s[k] == '[') {
            const size_t found = scan.MatchBracket(k);
            results.push_back(found == InlineScan::npos ? -1 : static_cast<int32_t>(found));
        }
    return results;
}

// Reads the text afresh on each call. A negative from starts at 0; no closer, or a count longer
// than the text, gives -1.
int32_t MarkdownParser::FindDelimiter(std::string_view s, int32_t from, char ch, int32_t count) {
    const auto length = static_cast<int32_t>(s.size());
    int32_t a = std::max(from, 0);
    while (a <= length - count) {
        if (s[static_cast<size_t>(a)] != ch) {
            ++a;
            continue;
        }
        int32_t r = 0;
        while (a + r < length && s[static_cast<size_t>(a + r)] == ch)
            ++r;
        if (r >= count && (ch == '`' || a == 0 || !Text::IsWhiteSpaceBefore(s, static_cast<size_t>(a)))) return a;
        a += r;
    }
    return -1;
}

// Counts nesting from open, which is expected to be on a "[": from 0 in "[a[b]]" the "]" at 4
// lowers the depth to 1 and the one at 5 is returned. A position outside the text gives -1.
int32_t MarkdownParser::MatchBracket(std::string_view s, int32_t open) {
    if (open < 0 || open >= static_cast<int32_t>(s.size())) return -1;
    int32_t depth = 0;
    for (auto k = static_cast<size_t>(open); k < s.size(); ++k) {
        if (s[k] == '[') {
            ++depth;
        } else if (s[k] == ']') {
            if (depth == 1) return static_cast<int32_t>(k);
            --depth;
        }
    }
    return -1;
}

} // namespace Vantrel::Markdown

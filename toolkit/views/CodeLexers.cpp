/*
 * Turns source text into lines of coloured spans for the code views. Tokenize splits the text,
 * maps the language name to its canonical form and picks a scanner: JSON, YAML and shell have
 * their own, and a name without a dedicated scanner falls to the generic one, with or without a
 * keyword table. Those scanners see one line at a time and append to a caller's list, whereas Xml
 * walks all lines itself because a comment can stay open across them. The split lines are views,
 * so the text and the storage behind them must live until scanning ends.
 */
#include "LexerScan.h"

#include "Toolkit/Views/CodeLexers.h"

#include "vt/culture.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <array>
#include <utility>

namespace Vantrel {

using namespace LexerScan;

namespace {

// The text split into lines: "\r\n" counts as "\n", trailing line breaks are dropped. The views
// point into `storage` or into the text itself.
std::vector<std::string_view> SplitLines(std::string_view text, std::string& storage) {
    // Worked example: "a\r\nb\n" is copied to storage as "a\nb\n", loses its last break and gives
    // "a" and "b". Without a "\r\n" nothing is copied and the views point into the caller's text.
    // A lone "\r" is kept as an ordinary character.
    std::string_view source = text;
    if (text.find("\r\n") != std::string_view::npos) {
        storage.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            storage.push_back(text[i]);
        }
        // Taken only once storage is complete, because growing or changing the string afterwards
        // could leave the view dangling.
        source = storage;
    }
    // Runs after the "\r\n" pass so that trailing Windows line breaks go too. Blank lines inside
    // the text stay; only those at the end are lost.
    while (!source.empty() && source.back() == '\n')
        source.remove_suffix(1);
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The piece after the last break is pushed before leaving, so the result has at least one
    // line: an empty text, or one of line breaks alone, gives a single empty view. Xml relies on
    // this for its last Commit.
    while (true) {
        const size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(source.substr(start));
            break;
        }
        lines.push_back(source.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

template <class Scanner> CodeLines EachLine(const std::vector<std::string_view>& lines, Scanner scan) {
    CodeLines out;
    out.reserve(lines.size());
    // One list serves every line. The scanners only append, so Commit has to leave it empty, or a
    // line's spans would show up again in the next line.
    CodeLine scratch;
    for (const auto line : lines) {
        scan(line, scratch);
        Commit(out, scratch);
    }
    return out;
}

template <class Scan> CodeLine Scanned(Scan scan) {
    CodeLine out;
    scan(out);
    return out;
}

// Classifies a whole YAML value. The keywords match exactly and in lower case, so "True" is a
// String; "12.5" is a Number, and "12 px" holds digits but does not parse, so it is a String.
CodeKind YamlScalar(std::string_view text) {
    if (text == "true" || text == "false" || text == "null" || text == "~") return CodeKind::Keyword;
    // A number holds a digit or spells NaN, Infinity or the infinity sign: anything else is not
    // worth the parser.
    if (text.find_first_of("0123456789nN\xE2") == std::string_view::npos) return CodeKind::String;
    // The invariant culture keeps the decimal point a point: the same file must not change colour
    // with the user's regional settings.
    if (vt::Double::TryParse(text, vt::Double::DefaultStyles, vt::CultureInfo::InvariantCulture()))
        return CodeKind::Number;
    return CodeKind::String;
}

} // namespace

// Both DisplayName and Tokenize compare against the canonical names returned here, so a new alias
// needs an entry in this table only. " PS1 " is trimmed and lowered to "ps1" and becomes
// "powershell"; an unlisted name such as "SQL" comes back as "sql".
std::string CodeLexers::Normalize(std::string_view language) {
    auto name = vt::text::ToLowerInvariant(vt::text::Trim(language));
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 21> aliases{{
        {"cs", "csharp"},
        {"c#", "csharp"},
        {"js", "javascript"},
        {"ts", "typescript"},
        {"py", "python"},
        {"ps", "powershell"},
        {"ps1", "powershell"},
        {"pwsh", "powershell"},
        {"rs", "rust"},
        {"sh", "shell"},
        {"zsh", "shell"},
        {"bash", "shell"},
        {"console", "shell"},
        {"yml", "yaml"},
        {"csharp", "csharp"},
        {"javascript", "javascript"},
        {"typescript", "typescript"},
        {"python", "python"},
        {"powershell", "powershell"},
        {"rust", "rust"},
        {"shell", "shell"},
    }};
    for (const auto& [alias, target] : aliases)
        if (name == alias) return std::string(target);
    return name;
}

// Aliases share a label because the name is normalized first: "yml" gives "YAML". An empty or
// blank language gives "text", and a name without a label is shown in its lowered form, so
// "Kotlin" reads "kotlin".
std::string CodeLexers::DisplayName(std::string_view language) {
    const auto name = Normalize(language);
    if (name.empty()) return "text";
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> labels{{
        {"javascript", "JavaScript"},
        {"powershell", "PowerShell"},
        {"typescript", "TypeScript"},
        {"csharp", "C#"},
        {"python", "Python"},
        {"shell", "Shell"},
        {"rust", "Rust"},
        {"java", "Java"},
        {"yaml", "YAML"},
        {"json", "JSON"},
        {"sql", "SQL"},
        {"xml", "XML"},
        {"go", "Go"},
    }};
    for (const auto& [key, label] : labels)
        if (name == key) return std::string(label);
    return name;
}

CodeLines CodeLexers::Tokenize(std::string_view language, std::string_view text) {
    // Must be declared in this scope: after a "\r\n" text the lines point into it while the
    // scanner runs.
    std::string storage;
    const auto lines = SplitLines(text, storage);
    const auto name = Normalize(language);
    if (name == "csharp") return CSharp(lines);
    if (name == "json") return EachLine(lines, JsonLineInto);
    if (name == "xml") return Xml(lines);
    if (name == "yaml") return EachLine(lines, YamlLineInto);
    if (name == "shell") return EachLine(lines, ShellLineInto);
    const auto& table = LanguageKeywords();
    const auto found = table.find(name);
    // Null means the language has no word list. GenericLineInto then still marks comments and
    // strings but leaves words and numbers uncoloured, instead of calling every word an
    // identifier.
    const WordSet* keywords = found == table.end() ? nullptr : &found->second;
    return EachLine(lines,
                    [keywords](std::string_view l, CodeLine& out) { GenericLineInto(l, keywords, out); });
}

// The one-line forms keep nothing between calls: a fresh list per line.
CodeLine CodeLexers::GenericLine(std::string_view line, const WordSet* keywords) {
    return Scanned([&](CodeLine& out) { GenericLineInto(line, keywords, out); });
}
CodeLine CodeLexers::JsonLine(std::string_view line) {
    return Scanned([&](CodeLine& out) { JsonLineInto(line, out); });
}
CodeLine CodeLexers::YamlLine(std::string_view line) {
    return Scanned([&](CodeLine& out) { YamlLineInto(line, out); });
}
CodeLine CodeLexers::ShellLine(std::string_view line) {
    return Scanned([&](CodeLine& out) { ShellLineInto(line, out); });
}

void CodeLexers::GenericLineInto(std::string_view line, const WordSet* keywords, CodeLine& out) {
    LineSpans spans(line, out);
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        const char n = i + 1 < line.size() ? line[i + 1] : '\0';
        // A double dash opens a comment only at the line start or after a space, so "a -- b" has
        // one while "i--" does not. Markers inside a closed string are not met here, because the
        // string branch below jumps past the closing quote.
        if ((c == '/' && n == '/') || c == '#' || (c == '-' && n == '-' && (i == 0 || line[i - 1] == ' '))) {
            spans.Emit(CodeKind::Comment, i, line.size());
            return;
        }
        if (c == '/' && n == '*') {
            const size_t close = line.find("*/", i + 2);
            const size_t end = close == std::string_view::npos ? line.size() : close + 2;
            spans.Emit(CodeKind::Comment, i, end);
            i = end;
            continue;
        }
        if (c == '"' || c == '\'' || c == '`') {
            size_t j = i + 1;
            size_t end = NotFound;
            while (j < line.size()) {
                if (line[j] == '\\') {
                    // Skips the escaped character, so the quote in \" does not end the string. A
                    // backslash at the very end moves j past the line; the loop stops and the
                    // string counts as unterminated.
                    j += 2;
                    continue;
                }
                if (line[j] == c) {
                    end = j + 1;
                    break;
                }
                ++j;
            }
            // An unmatched quote is often just an apostrophe, as in "don't", so the rest of the
            // line is plain text and not a string.
            if (end == NotFound) {
                spans.Flush(i);
                spans.Emit(CodeKind::Plain, i, line.size());
                return;
            }
            spans.Emit(CodeKind::String, i, end);
            i = end;
            continue;
        }
        size_t next;
        const char32_t ch = At(line, i, next);
        if (keywords != nullptr && IsDigit(ch)) {
            // The dot is accepted so that a decimal number stays in one span.
            const size_t end = RunWhile(line, next, [](char32_t x) { return IsNameChar(x) || x == '.'; });
            spans.Emit(CodeKind::Number, i, end);
            i = end;
            continue;
        }
        if (!(ch == '_' || IsLetter(ch))) {
            i = next;
            continue;
        }
        const size_t end = RunWhile(line, next, NameChar);
        spans.Flush(i);
        if (keywords == nullptr) {
            i = end;
            continue;
        }
        const auto word = line.substr(i, end - i);
        // The order decides: "if(" stays a Keyword although a parenthesis follows. Otherwise the
        // parenthesis must touch the word, so "run(" is a Method and "run (" an Identifier.
        const CodeKind kind = keywords->contains(word)                ? CodeKind::Keyword
                              : end < line.size() && line[end] == '(' ? CodeKind::Method
                                                                      : CodeKind::Identifier;
        spans.Emit(kind, i, end);
        i = end;
    }
    spans.Finish(line.size());
}

void CodeLexers::JsonLineInto(std::string_view line, CodeLine& out) {
    LineSpans spans(line, out);
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            const size_t end = ScanString(line, i, false);
            if (end == NotFound) {
                spans.Flush(i);
                spans.Emit(CodeKind::Plain, i, line.size());
                return;
            }
            // A string is a key when a colon follows on the same line, with spaces allowed
            // between: in "a" : "b" the first is an Identifier and the second a String.
            size_t look = end;
            while (look < line.size() && line[look] == ' ')
                ++look;
            const bool key = look < line.size() && line[look] == ':';
            spans.Emit(key ? CodeKind::Identifier : CodeKind::String, i, end);
            i = end;
            continue;
        }
        size_t next;
        const char32_t ch = At(line, i, next);
        // A minus starts a number only with a digit behind it. The run then takes signs, dots and
        // exponents without checking their order, so "-1.5e+3" is one span.
        if (IsDigit(ch) || (c == '-' && DigitAt(line, i + 1))) {
            const size_t end = RunWhile(line, next, [](char32_t x) {
                return IsDigit(x) || x == '+' || x == '-' || x == '.' || x == 'e' || x == 'E';
            });
            spans.Emit(CodeKind::Number, i, end);
            i = end;
            continue;
        }
        if (!IsLetter(ch)) {
            i = next;
            continue;
        }
        const size_t end = RunWhile(line, next, Letter);
        const auto word = line.substr(i, end - i);
        spans.Emit(word == "true" || word == "false" || word == "null" ? CodeKind::Keyword : CodeKind::Plain,
                   i, end);
        i = end;
    }
    spans.Finish(line.size());
}

// The spans are consecutive pieces of the line, so joined they give it back unchanged. "- name:
// web # x" becomes "- " plain, "name" as Identifier, ": " plain, the value, then "# x" as Comment.
void CodeLexers::YamlLineInto(std::string_view line, CodeLine& out) {
    const size_t hash = IndexOfUnquoted(line, '#');
    if (hash == 0) {
        out.push_back(CodeSpan{CodeKind::Comment, std::string(line)});
        return;
    }
    const auto body = hash == NotFound ? line : line.substr(0, hash);
    size_t indent = 0;
    while (indent < body.size() && (body[indent] == ' ' || body[indent] == '-'))
        ++indent;
    const size_t colon = body.find(':', indent);
    auto push = [&out](CodeKind kind, std::string_view text) {
        if (!text.empty()) out.push_back(CodeSpan{kind, std::string(text)});
    };
    auto scalar = [&](std::string_view text) { push(YamlScalar(text), text); };
    // A colon right at the indent has no key before it, so such a line is treated as a value.
    if (colon != std::string_view::npos && colon > indent) {
        push(CodeKind::Plain, body.substr(0, indent));
        push(CodeKind::Identifier, body.substr(indent, colon - indent));
        size_t after = colon + 1;
        while (after < body.size() && body[after] == ' ')
            ++after;
        push(CodeKind::Plain, body.substr(colon, after - colon));
        if (after < body.size()) scalar(body.substr(after));
    } else if (indent < body.size()) {
        push(CodeKind::Plain, body.substr(0, indent));
        scalar(body.substr(indent));
    } else {
        // Only indentation and dashes are left, as before an indented comment; an empty body adds
        // no span.
        push(CodeKind::Plain, body);
    }
    if (hash != NotFound) push(CodeKind::Comment, line.substr(hash));
}

void CodeLexers::ShellLineInto(std::string_view line, CodeLine& out) {
    const size_t hash = IndexOfUnquoted(line, '#');
    // With nothing but blanks before the hash, the indentation joins the comment span, unlike in
    // YAML, where it stays a plain span.
    if (hash != NotFound && vt::text::IsNullOrWhiteSpace(line.substr(0, hash))) {
        out.push_back(CodeSpan{CodeKind::Comment, std::string(line)});
        return;
    }
    const auto body = hash == NotFound ? line : line.substr(0, hash);
    LineSpans spans(line, out);
    // Cleared by the first unquoted word, which is taken as the command; a quoted string before it
    // does not use it up. In "git add -A src/a" the kinds are Method for "git", none for "add",
    // Identifier for "-A" and String for "src/a".
    bool firstWord = true;
    size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            const size_t close = body.find(c, i + 1);
            if (close == std::string_view::npos) {
                spans.Flush(i);
                spans.Emit(CodeKind::Plain, i, body.size());
                i = body.size();
                // Leaves the loop and not the method, so that Finish and the trailing comment
                // below still run.
                break;
            }
            spans.Emit(CodeKind::String, i, close + 1);
            i = close + 1;
            continue;
        }
        size_t end = body.find(' ', i);
        if (end == std::string_view::npos) end = body.size();
        const auto word = body.substr(i, end - i);
        spans.Flush(i);
        if (firstWord) {
            spans.Emit(CodeKind::Method, i, end);
            firstWord = false;
        } else if (c == '-') {
            spans.Emit(CodeKind::Identifier, i, end);
        } else if (word.find_first_of("/=") != std::string_view::npos) {
            spans.Emit(CodeKind::String, i, end);
        }
        i = end;
    }
    // Ends at the body, not at the line, because the comment is appended separately and must come
    // last.
    spans.Finish(body.size());
    if (hash != NotFound) out.push_back(CodeSpan{CodeKind::Comment, std::string(line.substr(hash))});
}

CodeLines CodeLexers::Xml(const std::vector<std::string_view>& lines) {
    CodeLines result;
    result.reserve(lines.size());
    auto isTagChar = [](char32_t x) {
        return IsLetter(x) || IsDigit(x) || x == '-' || x == '.' || x == ':' || x == '_';
    };
    bool commentOpen = false;
    CodeLine out;
    for (size_t l = 0; l < lines.size(); ++l) {
        // Each line is committed at the start of the next turn, since the open-comment branch
        // leaves the body early with continue; the last line is committed after the loop.
        if (l > 0) Commit(result, out);
        const auto line = lines[l];
        LineSpans spans(line, out);
        size_t i = 0;
        if (commentOpen) {
            const size_t close = line.find("-->");
            if (close == std::string_view::npos) {
                if (!line.empty()) out.push_back(CodeSpan{CodeKind::Comment, std::string(line)});
                continue;
            }
            spans.Emit(CodeKind::Comment, 0, close + 3);
            commentOpen = false;
            i = close + 3;
        }
        // Resets on every line, unlike commentOpen, which carries over.
        bool inTag = false;
        while (i < line.size()) {
            const char c = line[i];
            if (!inTag && line.substr(i, 4) == "<!--") {
                // Starts behind the four opening characters, so the dashes of "<!-->" cannot serve
                // as its close.
                const size_t close = line.find("-->", i + 4);
                if (close == std::string_view::npos) {
                    spans.Emit(CodeKind::Comment, i, line.size());
                    commentOpen = true;
                    i = line.size();
                    break;
                }
                spans.Emit(CodeKind::Comment, i, close + 3);
                i = close + 3;
                continue;
            }
            if (c == '<') {
                ++i;
                if (i < line.size() && line[i] == '/') ++i;
                const size_t end = RunWhile(line, i, isTagChar);
                // A bracket with no name behind it, as in "<?xml", gives an empty run and no span;
                // the mark is stepped over and "xml" is then coloured as an Identifier.
                if (end > i) spans.Emit(CodeKind::Keyword, i, end);
                i = end;
                inTag = true;
                continue;
            }
            if (c == '>') {
                ++i;
                inTag = false;
                continue;
            }
            // Quotes count only inside a tag; in element text they are ordinary characters, so an
            // unpaired one there does no harm to the rest of the line.
            if (inTag && c == '"') {
                const size_t end = ScanString(line, i, false);
                if (end == NotFound) {
                    spans.Flush(i);
                    spans.Emit(CodeKind::Plain, i, line.size());
                    i = line.size();
                    break;
                }
                spans.Emit(CodeKind::String, i, end);
                i = end;
                continue;
            }
            size_t next;
            const char32_t ch = At(line, i, next);
            if (inTag && IsLetter(ch)) {
                const size_t end = RunWhile(line, next, isTagChar);
                spans.Emit(CodeKind::Identifier, i, end);
                i = end;
                continue;
            }
            i = next;
        }
        spans.Finish(line.size());
    }
    Commit(result, out);
    return result;
}

} // namespace Vantrel

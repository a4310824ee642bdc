#include "LexerScan.h"

#include "Toolkit/Views/CodeLexers.h"

namespace Vantrel {

using namespace LexerScan;

namespace {

// The end of a character literal opening at `quote`: its closing quote must come within seven
// characters, and a backslash skips one. NotFound when there is none.
size_t ScanChar(std::string_view line, size_t quote) {
    size_t j = quote + 1;
    for (int chars = 1; j < line.size() && chars <= 7; ++chars) {
        if (line[j] == '\'') return j + 1;
        if (line[j] == '\\') {
            if (j + 1 >= line.size()) break;
            At(line, j + 1, j);
            ++chars;
            continue;
        }
        At(line, j, j);
    }
    return NotFound;
}

// Scans one C# line from `start`, appending to `out`; true when the line ends inside a block comment.
bool LexCSharpLine(std::string_view line, size_t start, CodeLine& out) {
    const auto& keywords = CodeLexers::CSharpKeywords();
    const auto& typeWords = CodeLexers::CSharpTypeWords();
    // The index in `out` of the last Keyword, Type or Identifier span, kept as the line grows so a
    // word's classification does not walk back over the line.
    size_t lastWord = NotFound;
    // Spans already on the line (a comment closed before `start`) are comments, never words.

    LineSpans spans(line, out, start);
    auto emit = [&](CodeKind kind, size_t from, size_t to) {
        spans.Emit(kind, from, to);
        if (kind == CodeKind::Keyword || kind == CodeKind::Type || kind == CodeKind::Identifier)
            lastWord = out.size() - 1;
    };
    auto lastWordSpan = [&]() -> const CodeSpan* {
        if (lastWord == NotFound) return nullptr;
        return &out[lastWord];
    };
    auto finish = [&](size_t end, bool open) {
        spans.Finish(end);
        return open;
    };

    size_t i = start;
    while (i < line.size()) {
        const char c = line[i];
        const char n = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '/' && n == '/') {
            emit(CodeKind::Comment, i, line.size());
            return finish(line.size(), false);
        }
        if (c == '/' && n == '*') {
            const size_t close = line.find("*/", i + 2);
            if (close == std::string_view::npos) {
                emit(CodeKind::Comment, i, line.size());
                return finish(line.size(), true);
            }
            emit(CodeKind::Comment, i, close + 2);
            i = close + 2;
            continue;
        }
        size_t quote = NotFound;
        if (c == '"') {
            quote = i;
        } else if ((c == '$' || c == '@') && n == '"') {
            quote = i + 1;
        } else if ((c == '$' || c == '@') && (n == '$' || n == '@') && i + 2 < line.size() &&
                   line[i + 2] == '"') {
            quote = i + 2;
        }
        if (quote != NotFound || c == '\'') {
            const size_t end =
                quote != NotFound
                    ? ScanString(line, quote, line.substr(i, quote - i).find('@') != std::string_view::npos)
                    : ScanChar(line, i);
            if (end == NotFound) {
                emit(CodeKind::Plain, i, line.size());
                return finish(line.size(), false);
            }
            emit(CodeKind::String, i, end);
            i = end;
            continue;
        }
        size_t next;
        const char32_t ch = At(line, i, next);
        if (IsDigit(ch)) {
            size_t end = next;
            while (end < line.size()) {
                size_t after;
                const char32_t x = At(line, end, after);
                if (IsNameChar(x) || (x == '.' && DigitAt(line, after))) {
                    end = after;
                    continue;
                }
                break;
            }
            emit(CodeKind::Number, i, end);
            i = end;
            continue;
        }
        if (!(ch == '_' || IsLetter(ch))) {
            i = next;
            continue;
        }
        const size_t end = RunWhile(line, next, NameChar);
        const auto word = line.substr(i, end - i);
        CodeKind kind;
        const CodeSpan* previous = lastWordSpan();
        if (keywords.contains(word)) {
            kind = CodeKind::Keyword;
        } else if (previous != nullptr && previous->Kind == CodeKind::Keyword &&
                   typeWords.contains(previous->Text)) {
            kind = CodeKind::Type;
        } else {
            size_t look = end;
            while (look < line.size() && line[look] == ' ')
                ++look;
            kind = look < line.size() && line[look] == '(' ? CodeKind::Method : CodeKind::Identifier;
        }
        emit(kind, i, end);
        i = end;
    }
    return finish(line.size(), false);
}

// A block comment that never closed is not shown as one: its first line keeps the spans before the
// comment and the rest of that line, and every later line, become plain text.
void RepaintOpenComment(const std::vector<std::string_view>& lines, CodeLines& out, size_t begin) {
    auto& first = out[begin];
    for (size_t k = 0; k < first.size(); ++k) {
        if (first[k].Kind == CodeKind::Comment && first[k].Text.starts_with("/*")) {
            std::string rest;
            for (size_t m = k; m < first.size(); ++m)
                rest += first[m].Text;
            first.resize(k);
            first.push_back({CodeKind::Plain, std::move(rest)});
            break;
        }
    }
    for (size_t l = begin + 1; l < lines.size(); ++l) {
        out[l].clear();
        if (!lines[l].empty()) out[l].push_back(CodeSpan{CodeKind::Plain, std::string(lines[l])});
    }
}

} // namespace

CodeLines CodeLexers::CSharp(const std::vector<std::string_view>& lines) {
    CodeLines out;
    out.reserve(lines.size());
    size_t openSince = NotFound;
    CodeLine spans;
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto line = lines[l];
        if (openSince == NotFound) {
            if (LexCSharpLine(line, 0, spans)) openSince = l;
        } else if (const size_t close = line.find("*/"); close == std::string_view::npos) {
            if (!line.empty()) spans.push_back(CodeSpan{CodeKind::Comment, std::string(line)});
        } else {
            spans.push_back(CodeSpan{CodeKind::Comment, std::string(line.substr(0, close + 2))});
            openSince = LexCSharpLine(line, close + 2, spans) ? l : NotFound;
        }
        Commit(out, spans);
    }
    if (openSince != NotFound) RepaintOpenComment(lines, out, openSince);
    return out;
}

} // namespace Vantrel

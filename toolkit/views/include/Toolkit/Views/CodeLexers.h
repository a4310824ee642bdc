#pragma once

// Syntax colouring of source text: one list of coloured spans per line. A light scan per line, not a
// parser. C#, JSON, XML, YAML and shell have scanners of their own; every other language goes
// through one generic scanner that differs only in its keyword set. Only the C# and XML scanners
// carry state from one line to the next (a block comment still open).
//
// Every operation is a pure function of its arguments and the read-only keyword tables, so any thread
// may call it. A line's spans joined give the line back exactly; no span is empty.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel {

VT_DEFINE_ENUM(CodeKind, int32_t, "Vantrel.CodeKind",
               (Plain, Comment, Keyword, Type, Method, String, Number, Identifier))

struct CodeSpan {
    CodeKind Kind = CodeKind::Plain;
    std::string Text;
};
VT_RECORD(CodeSpan, "Vantrel.CodeSpan", (Kind, Text), ())

using CodeLine = std::vector<CodeSpan>;
using CodeLines = std::vector<CodeLine>;

class CodeLexers final {
public:
    CodeLexers() = delete;

    // Keywords are short ASCII words looked up once per word scanned: a plain FNV-1a hash is cheaper
    // than the library's general-purpose one.
    struct WordHash {
        size_t operator()(std::string_view word) const noexcept {
            uint64_t h = 14695981039346656037ull;
            for (const char c : word)
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // A keyword set. Most words scanned are not keywords, so a 256-bit filter over each word's
    // length and end characters turns most of them away; the rest probe a small open-addressed table
    // (a power of two at least four times the word count), cheaper than a node-based hash set.
    class WordSet : public std::unordered_set<std::string_view, WordHash> {
    public:
        WordSet(std::initializer_list<std::string_view> words)
            : std::unordered_set<std::string_view, WordHash>(words) {
            size_t capacity = 16;
            while (capacity < size() * 4)
                capacity *= 2;
            m_slots.assign(capacity, std::string_view());
            for (const auto word : *this) {
                const auto bit = FilterBit(word);
                m_filter[bit >> 6] |= uint64_t(1) << (bit & 63);
                size_t slot = WordHash{}(word) & (capacity - 1);
                while (!m_slots[slot].empty())
                    slot = (slot + 1) & (capacity - 1);
                m_slots[slot] = word;
            }
        }
        bool contains(std::string_view word) const {
            if (word.empty()) return false;
            const auto bit = FilterBit(word);
            if ((m_filter[bit >> 6] & (uint64_t(1) << (bit & 63))) == 0) return false;
            const size_t mask = m_slots.size() - 1;
            for (size_t slot = WordHash{}(word)&mask;; slot = (slot + 1) & mask) {
                if (m_slots[slot].empty()) return false;
                if (m_slots[slot] == word) return true;
            }
        }

    private:
        static unsigned FilterBit(std::string_view word) {
            return (unsigned(static_cast<unsigned char>(word.front())) * 7 +
                    unsigned(static_cast<unsigned char>(word.back())) * 3 + unsigned(word.size())) &
                   255u;
        }
        uint64_t m_filter[4] = {0, 0, 0, 0};
        std::vector<std::string_view> m_slots;
    };

    // One span list per line of the text: "\r\n" becomes "\n", trailing "\n" are dropped, and the
    // rest is split at every "\n" (a lone "\r" stays in its line). Empty text gives one empty line.
    static CodeLines Tokenize(std::string_view language, std::string_view text);
    // Trimmed, lower-cased, with the usual aliases mapped ("cs" to "csharp", "yml" to "yaml", ...).
    static std::string Normalize(std::string_view language);
    // The label shown above a code block: "C#", "JSON", "Shell", ...; "text" for no language.
    static std::string DisplayName(std::string_view language);

    // The keyword sets of the languages that use the generic scanner, by normalised name.
    static const std::unordered_map<std::string_view, WordSet>& LanguageKeywords();
    static const WordSet& CSharpKeywords();
    // After one of these keywords the next word is a type.
    static const WordSet& CSharpTypeWords();

    // The scanners, one line (or, for C# and XML, one document of lines) at a time.
    static CodeLine GenericLine(std::string_view line, const WordSet* keywords);
    static CodeLine JsonLine(std::string_view line);
    static CodeLine YamlLine(std::string_view line);
    static CodeLine ShellLine(std::string_view line);
    // The same, appending to a line the caller keeps (cleared by the caller).
    static void GenericLineInto(std::string_view line, const WordSet* keywords, CodeLine& out);
    static void JsonLineInto(std::string_view line, CodeLine& out);
    static void YamlLineInto(std::string_view line, CodeLine& out);
    static void ShellLineInto(std::string_view line, CodeLine& out);
    static CodeLines Xml(const std::vector<std::string_view>& lines);
    static CodeLines CSharp(const std::vector<std::string_view>& lines);
};

} // namespace Vantrel

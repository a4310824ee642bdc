#pragma once

// Text helpers over UTF-8 std::string. Lengths and positions that the program stores, sends or shows
// are counted in UTF-16 code units, as the rest of the system (and every stored file) counts them;
// byte offsets are only for slicing std::string. Cuts never split a surrogate pair.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class StringSplitOptions : int32_t { None = 0, RemoveEmptyEntries = 1, TrimEntries = 2 };

constexpr StringSplitOptions operator|(StringSplitOptions a, StringSplitOptions b) {
    return static_cast<StringSplitOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr StringSplitOptions operator&(StringSplitOptions a, StringSplitOptions b) {
    return static_cast<StringSplitOptions>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

namespace text {

// ---- UTF-16 lengths and positions ----

int32_t Utf16Length(std::string_view s);
// The units [start, start + length). Out of range throws ArgumentOutOfRangeException. An end that
// falls inside a surrogate pair moves before the pair; so does a start.
std::string Utf16Substring(std::string_view s, int32_t start, int32_t length);
std::string Utf16Substring(std::string_view s, int32_t start);
// The first n units (the whole text when it is shorter), never ending inside a surrogate pair.
std::string Utf16Left(std::string_view s, int32_t n);
// The UTF-16 position of a byte offset; an offset inside a sequence counts from its start.
int32_t Utf8ToUtf16Index(std::string_view s, size_t byteIndex);
// The byte offset of a UTF-16 position; a position inside a surrogate pair maps to the pair's start.
size_t Utf16ToUtf8Index(std::string_view s, int32_t unitIndex);

// Extended grapheme clusters ("text elements"), in order.
std::vector<std::string> TextElements(std::string_view s);

// ---- Comparison ----

// Ordinal order by UTF-16 code units: negative, zero or positive.
int CompareOrdinal(std::string_view a, std::string_view b);

// Ordinal comparisons after the simple upper-case mapping of each code point ("ß" stays unequal to "SS").
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool ContainsIgnoreCase(std::string_view s, std::string_view value);
bool StartsWithIgnoreCase(std::string_view s, std::string_view value);
bool EndsWithIgnoreCase(std::string_view s, std::string_view value);
// The byte offset of the first match, or std::string_view::npos.
size_t IndexOfIgnoreCase(std::string_view s, std::string_view value);

struct OrdinalIgnoreCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
};
struct OrdinalIgnoreCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};

// The user's culture order (en-US collation): negative, zero or positive.
int CompareCulture(std::string_view a, std::string_view b, bool ignoreCase = false);

// The collation key of a text under the culture order, written into key (its old content is replaced,
// its capacity reused): comparing two keys byte by byte orders their texts as CompareCulture does.
// For sorting many texts, where one key per text is much cheaper than a comparison per pair.
void CultureSortKey(std::string_view s, bool ignoreCase, std::string& key);

// A less-than for sorted containers and sorts under the culture order.
struct CultureComparer {
    bool IgnoreCase = false;
    int Compare(std::string_view a, std::string_view b) const { return CompareCulture(a, b, IgnoreCase); }
    bool operator()(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
};

// Finds a text inside others under the user's culture (en-US collation), as a culture-aware
// "contains" does: with ignoreCase letter case is set aside but accents still count ("resume" does not
// find "résumé"). Build one per query and ask it about as many texts as needed; a query made only of
// characters that collation ignores (a soft hyphen, say) is found in every text, the empty one included.
// Not shared between threads.
class CultureSearch {
public:
    explicit CultureSearch(std::string_view query, bool ignoreCase = false);
    ~CultureSearch();
    CultureSearch(const CultureSearch&) = delete;
    CultureSearch& operator=(const CultureSearch&) = delete;

    bool In(std::string_view text);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// One culture-aware "contains"; a CultureSearch serves a query asked of many texts.
bool ContainsCulture(std::string_view text, std::string_view value, bool ignoreCase = false);

// ---- Case ----

// Simple per-code-point mappings, the same on every machine.
std::string ToUpperInvariant(std::string_view s);
std::string ToLowerInvariant(std::string_view s);

// ---- Character classes (Unicode general categories) ----

bool IsWhiteSpace(char32_t c);
bool IsLetter(char32_t c);        // Lu, Ll, Lt, Lm, Lo
bool IsDigit(char32_t c);         // Nd
bool IsLetterOrDigit(char32_t c); // L or Nd
bool IsUpper(char32_t c);         // Lu
bool IsLower(char32_t c);         // Ll
bool IsPunctuation(char32_t c);   // Pc, Pd, Ps, Pe, Pi, Pf, Po

// ---- Trimming ----

std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);
// Trims the code points listed in trimChars (UTF-8).
std::string Trim(std::string_view s, std::string_view trimChars);
std::string TrimStart(std::string_view s, std::string_view trimChars);
std::string TrimEnd(std::string_view s, std::string_view trimChars);
bool IsNullOrWhiteSpace(std::string_view s);

// ---- Splitting and joining ----

// An empty separator leaves the text whole. TrimEntries trims each part before RemoveEmptyEntries
// drops the empty ones.
std::vector<std::string> Split(std::string_view s, std::string_view separator,
                               StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view s, char separator,
                               StringSplitOptions options = StringSplitOptions::None);
// Splits at any code point of `separators` (UTF-8).
std::vector<std::string> SplitAny(std::string_view s, std::string_view separators,
                                  StringSplitOptions options = StringSplitOptions::None);
// Splits at every white-space character.
std::vector<std::string> SplitWhiteSpace(std::string_view s,
                                         StringSplitOptions options = StringSplitOptions::None);

template <std::ranges::input_range R> std::string Join(std::string_view separator, const R& parts) {
    std::string out;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) out.append(separator);
        first = false;
        out.append(std::string_view(part));
    }
    return out;
}

// ---- Editing ----

// Every occurrence, ordinal; an empty oldValue throws ArgumentException.
std::string Replace(std::string_view s, std::string_view oldValue, std::string_view newValue);
bool Contains(std::string_view s, std::string_view value);
// Pads to totalWidth UTF-16 units; a negative width throws ArgumentOutOfRangeException.
std::string PadLeft(std::string_view s, int32_t totalWidth, char32_t paddingChar = U' ');
std::string PadRight(std::string_view s, int32_t totalWidth, char32_t paddingChar = U' ');
// The text with & < > " and ' written as character references, to be shown as text inside HTML.
std::string HtmlEncode(std::string_view s);

} // namespace text
} // namespace vt

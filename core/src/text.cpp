/*
 * Text helpers over UTF-8 strings that measure lengths, positions and widths in UTF-16 code units.
 * Most of them step through the text with DecodeUtf8, which moves a byte position past one code
 * point per call. Case-insensitive matching, ordering and hashing share Upper, so they agree on
 * which texts are equal. The culture functions use ICU collators instead, cloned once per thread
 * and strength. Splitting collects views into the input first and copies them into strings at the
 * end. Searches return byte offsets, which Utf8ToUtf16Index and Utf16ToUtf8Index convert from and
 * to UTF-16 positions.
 */
#include "vt/text.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <fmt/format.h>

#include <memory>
#include <mutex>

namespace vt::text {

namespace {

using encoding::DecodeUtf8;

// Code points from U+10000 up take a surrogate pair in UTF-16.
int32_t UnitsOf(char32_t codePoint) {
    return codePoint >= 0x10000 ? 2 : 1;
}

// Supplementary code points start with a high surrogate (D800-DBFF), so in UTF-16 order they sort
// after U+D7FF and before U+E000; lifting E000-FFFF above them gives that order on code points.
uint32_t Utf16OrderKey(char32_t codePoint) {
    // U+FFFD becomes 0x20FFFD, above the highest code point 0x10FFFF, so it sorts after U+1F600
    // just as its unit FFFD sorts after the surrogate D83D.
    return codePoint >= 0xE000 && codePoint <= 0xFFFF ? codePoint + 0x200000 : codePoint;
}

// The simple mapping, one code point to one and independent of locale. The ASCII branch spares the
// ICU lookup for common text.
char32_t Upper(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint >= 'a' && codePoint <= 'z' ? codePoint - 0x20 : codePoint;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(codePoint)));
}

int Sign(int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The byte offset of a UTF-16 position, landing before a surrogate pair that the position would split.
// Returns npos when the position lies past the end.
size_t ByteOffsetOfUnit(std::string_view s, int64_t unitIndex) {
    // With "a", U+1F600 and "b", position 2 falls inside the pair: after "a" units is 1, and 1 + 2
    // exceeds 2, so byte 1 is returned. Position 3 gives byte 5. A negative position gives 0, so
    // callers must reject it themselves.
    size_t pos = 0;
    int64_t units = 0;
    while (units < unitIndex) {
        if (pos >= s.size()) return std::string_view::npos;
        const size_t start = pos;
        const int32_t width = UnitsOf(DecodeUtf8(s, pos));
        if (units + width > unitIndex) return start;
        units += width;
    }
    return pos;
}

// The code point ending at `end`, and where it starts. Bytes that do not end a well-formed sequence
// count one at a time, as forward decoding would see them.
char32_t PreviousCodePoint(std::string_view s, size_t end, size_t& start) {
    // Needs end > 0. Steps back over at most three continuation bytes, since a sequence has at
    // most four bytes, then decodes forward to check the guess. For the bytes C3 A9 and end 2,
    // back becomes 0, decoding stops at 2, and start is 0.
    size_t back = end - 1;
    while (back > 0 && end - back < 4 && (static_cast<unsigned char>(s[back]) & 0xC0) == 0x80)
        --back;
    size_t pos = back;
    const char32_t codePoint = DecodeUtf8(s, pos);
    // Stopping anywhere but at end means the bytes in between are not one sequence, so the last
    // byte alone counts as U+FFFD.
    if (pos == end) {
        start = back;
        return codePoint;
    }
    start = end - 1;
    return 0xFFFD;
}

// Returns the byte offset of the first code point that fails pred, or s.size() when none does.
template <class Pred> size_t SkipStart(std::string_view s, Pred pred) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t next = pos;
        if (!pred(DecodeUtf8(s, next))) break;
        pos = next;
    }
    return pos;
}

// Never goes below begin. If SkipStart already consumed the whole text, begin equals the size and
// the result is an empty range.
template <class Pred> size_t SkipEnd(std::string_view s, size_t begin, Pred pred) {
    size_t end = s.size();
    while (end > begin) {
        size_t start = 0;
        if (!pred(PreviousCodePoint(s, end, start)) || start < begin) break;
        end = start;
    }
    return end;
}

bool InSet(std::string_view set, char32_t codePoint) {
    size_t pos = 0;
    while (pos < set.size())
        if (DecodeUtf8(set, pos) == codePoint) return true;
    return false;
}

// Matches `value` at `pos` of `s` code point by code point under the upper-case mapping; on success
// returns true and sets `end` to the byte after the match.
bool MatchIgnoreCaseAt(std::string_view s, size_t pos, std::string_view value, size_t& end) {
    // An empty value matches at once with end equal to pos. On failure end is left untouched.
    size_t valuePos = 0;
    while (valuePos < value.size()) {
        if (pos >= s.size()) return false;
        const auto a = static_cast<unsigned char>(s[pos]);
        const auto b = static_cast<unsigned char>(value[valuePos]);
        // Two ASCII bytes compare without decoding. If only one is ASCII the full decode is still
        // needed: U+0131 upper-cases to "I", so it matches a plain "i". That match covers two
        // bytes against one, which is why end is reported rather than computed from value.size().
        if (a < 0x80 && b < 0x80) {
            if (Upper(a) != Upper(b)) return false;
            ++pos;
            ++valuePos;
            continue;
        }
        if (Upper(DecodeUtf8(s, pos)) != Upper(DecodeUtf8(value, valuePos))) return false;
    }
    end = pos;
    return true;
}

size_t CodePointCount(std::string_view s) {
    size_t count = 0;
    for (size_t pos = 0; pos < s.size(); ++count)
        DecodeUtf8(s, pos);
    return count;
}

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// The en-US collators are opened once; each thread compares with its own clone, because ICU does not
// promise that one collator may be used from several threads at once.
const UCollator* PrototypeCollator(bool ignoreCase) {
    // Runs once, under the language's thread-safe static initialization. A failure is kept as a
    // null pointer, so later calls report it without trying again.
    static const auto prototypes = [] {
        std::pair<CollatorPtr, CollatorPtr> result;
        UErrorCode status = U_ZERO_ERROR;
        result.first.reset(ucol_open("en_US", &status));
        if (U_FAILURE(status)) result.first.reset();
        status = U_ZERO_ERROR;
        if (result.first) {
            // Secondary strength ignores case but still tells accents apart: "a" equals "A" but
            // not "á". It is set on a clone so the case-sensitive collator keeps its default
            // strength.
            result.second.reset(ucol_clone(result.first.get(), &status));
            if (U_SUCCESS(status)) ucol_setStrength(result.second.get(), UCOL_SECONDARY);
            if (U_FAILURE(status)) result.second.reset();
        }
        return result;
    }();
    return ignoreCase ? prototypes.second.get() : prototypes.first.get();
}

// The thread owns the returned collator: callers must not close it, hand it to another thread or
// keep it after this one ends. A failed clone leaves the slot empty, so the next call tries again.
UCollator* ThreadCollator(bool ignoreCase) {
    thread_local CollatorPtr caseSensitive;
    thread_local CollatorPtr caseInsensitive;
    CollatorPtr& slot = ignoreCase ? caseInsensitive : caseSensitive;
    if (!slot) {
        const UCollator* prototype = PrototypeCollator(ignoreCase);
        if (prototype == nullptr) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(ucol_clone(prototype, &status));
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

std::vector<std::string> FinishSplit(std::vector<std::string_view> parts, StringSplitOptions options) {
    const bool trim = (options & StringSplitOptions::TrimEntries) == StringSplitOptions::TrimEntries;
    const bool removeEmpty =
        (options & StringSplitOptions::RemoveEmptyEntries) == StringSplitOptions::RemoveEmptyEntries;
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const auto part : parts) {
        // Trimming comes before the empty check, so with both options set an entry of nothing but
        // spaces is dropped.
        std::string entry = trim ? Trim(part) : std::string(part);
        if (removeEmpty && entry.empty()) continue;
        out.push_back(std::move(entry));
    }
    return out;
}

// Cuts at each code point that satisfies pred, so n separators give n + 1 parts before the options
// apply: ",a," cut at commas gives "", "a" and "". An empty text gives one empty part.
template <class Pred>
std::vector<std::string> SplitWhere(std::string_view s, StringSplitOptions options, Pred pred) {
    std::vector<std::string_view> parts;
    size_t partStart = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t start = pos;
        if (pred(DecodeUtf8(s, pos))) {
            parts.push_back(s.substr(partStart, start - partStart));
            partStart = pos;
        }
    }
    parts.push_back(s.substr(partStart));
    return FinishSplit(std::move(parts), options);
}

std::string Pad(std::string_view s, int32_t totalWidth, char32_t paddingChar, bool left) {
    if (totalWidth < 0) throw ArgumentOutOfRangeException("totalWidth", "Non-negative number required.");
    const int32_t length = Utf16Length(s);
    std::string padding;
    const int32_t width = UnitsOf(paddingChar);
    // Stops before overshooting, so a padding character of two units can leave the result one
    // short: length 3 and totalWidth 6 add a single one and end at 5. A text already wide enough
    // comes back unchanged.
    for (int32_t units = length; units + width <= totalWidth; units += width)
        encoding::AppendUtf8(padding, paddingChar);
    return left ? padding + std::string(s) : std::string(s) + padding;
}

} // namespace

// ---- UTF-16 lengths and positions ----

int32_t Utf16Length(std::string_view s) {
    int64_t units = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        const auto byte = static_cast<unsigned char>(s[pos]);
        if (byte < 0x80) {
            ++pos;
            ++units;
        } else {
            units += UnitsOf(DecodeUtf8(s, pos));
        }
    }
    return static_cast<int32_t>(units);
}

// An end that falls inside a surrogate pair moves to before the pair. In "a", U+1F600, "b", start
// 2 and length 2 begin at byte 1, so the whole pair comes back with "b"; start 1 and length 1 give
// an empty string.
std::string Utf16Substring(std::string_view s, int32_t start, int32_t length) {
    const int32_t total = Utf16Length(s);
    if (start < 0 || start > total)
        throw ArgumentOutOfRangeException(
            "startIndex", std::to_string(start),
            fmt::format("Start position {} lies outside the text of {} characters.", start, total));
    // Added in 64 bits, because start + length could overflow int32_t.
    if (length < 0 || int64_t{start} + length > total)
        throw ArgumentOutOfRangeException(
            "length", std::to_string(length),
            fmt::format("Length {} from position {} runs past the end of the text of {} characters.", length,
                        start, total));
    // Both positions are within the total by now, so neither lookup can return npos.
    const size_t begin = ByteOffsetOfUnit(s, start);
    const size_t end = ByteOffsetOfUnit(s, int64_t{start} + length);
    return std::string(s.substr(begin, end - begin));
}

std::string Utf16Substring(std::string_view s, int32_t start) {
    const int32_t total = Utf16Length(s);
    // A start out of range passes length 0, which lets the other overload raise the error about
    // startIndex.
    return Utf16Substring(s, start, start >= 0 && start <= total ? total - start : 0);
}

// Unlike Utf16Substring this never rejects n: zero or less gives an empty string, and n past the
// end gives the whole text. A pair that would be split is left out.
std::string Utf16Left(std::string_view s, int32_t n) {
    if (n <= 0) return {};
    const size_t end = ByteOffsetOfUnit(s, n);
    return std::string(end == std::string_view::npos ? s : s.substr(0, end));
}

int32_t Utf8ToUtf16Index(std::string_view s, size_t byteIndex) {
    if (byteIndex > s.size())
        throw ArgumentOutOfRangeException(
            "byteIndex", std::to_string(byteIndex),
            fmt::format("Byte offset {} lies outside the text of {} bytes.", byteIndex, s.size()));
    int64_t units = 0;
    size_t pos = 0;
    while (pos < byteIndex) {
        const char32_t codePoint = DecodeUtf8(s, pos);
        // The byte index lies inside this code point, so it is not counted and the result is the
        // position where it starts: byte 1 of a two-byte "é" gives 0.
        if (pos > byteIndex) break;
        units += UnitsOf(codePoint);
    }
    return static_cast<int32_t>(units);
}

size_t Utf16ToUtf8Index(std::string_view s, int32_t unitIndex) {
    // Negative positions are turned into npos here, because ByteOffsetOfUnit would answer 0 for
    // them.
    const size_t offset = unitIndex < 0 ? std::string_view::npos : ByteOffsetOfUnit(s, unitIndex);
    if (offset == std::string_view::npos)
        throw ArgumentOutOfRangeException(
            "unitIndex", std::to_string(unitIndex),
            fmt::format("Position {} lies outside the text of {} characters.", unitIndex, Utf16Length(s)));
    return offset;
}

// Splits into user-perceived characters, so "e" followed by a combining accent is one element, as
// is a carriage return with its line feed.
std::vector<std::string> TextElements(std::string_view input) {
    std::vector<std::string> out;
    if (input.empty()) return out;
    // ICU's UTF-8 text reports boundaries as byte offsets only for well-formed input.
    std::string repaired;
    // Views either the input or repaired, which is declared outside the block so that it lives
    // until the elements are copied.
    std::string_view s = input;
    if (!encoding::IsValidUtf8(s)) {
        repaired = encoding::Utf8Sanitize(s);
        s = repaired;
    }
    // Opened once per thread and reused with new text on each call. If opening fails it is reset
    // to null, so the next call opens it again.
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        iterator.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status)) {
            iterator.reset();
            throw InvalidOperationException(
                fmt::format("The grapheme break iterator could not be opened: {}.", u_errorName(status)));
        }
    }
    UText* utext = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    // ICU functions do nothing when status already holds a failure, so one check after this covers
    // both calls.
    ubrk_setUText(iterator.get(), utext, &status);
    if (U_FAILURE(status)) {
        utext_close(utext);
        throw InvalidOperationException(
            fmt::format("The text could not be split into text elements: {}.", u_errorName(status)));
    }
    int32_t previous = ubrk_first(iterator.get());
    // Each boundary closes the element begun at the previous one, and the offsets are bytes
    // because the text was opened as UTF-8.
    for (int32_t next = ubrk_next(iterator.get()); next != UBRK_DONE; next = ubrk_next(iterator.get())) {
        out.emplace_back(s.substr(static_cast<size_t>(previous), static_cast<size_t>(next - previous)));
        previous = next;
    }
    // Leave the iterator pointing at nothing so it does not refer to this call's text.
    ubrk_setText(iterator.get(), nullptr, 0, &status);
    utext_close(utext);
    return out;
}

// ---- Comparison ----

int CompareOrdinal(std::string_view a, std::string_view b) {
    // Orders texts as their UTF-16 units would order, without converting them. The common prefix
    // is skipped bytewise, and only the code point around the first difference is decoded. A text
    // that is a prefix of the other sorts first.
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common && a[i] == b[i])
        ++i;
    if (i == common) return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
    // Back up to the start of the code point that differs; both texts agree up to there.
    const size_t diff = i;
    auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // The differing byte may sit in the middle of a sequence; up to three steps back reach the
    // lead byte of even a four-byte one.
    while (i > 0 && diff - i < 3 && (isContinuation(a[i]) || isContinuation(b[i])))
        --i;
    size_t posA = i;
    size_t posB = i;
    while (true) {
        const char32_t x = DecodeUtf8(a, posA);
        const char32_t y = DecodeUtf8(b, posB);
        if (x != y) return Utf16OrderKey(x) < Utf16OrderKey(y) ? -1 : 1;
        // Malformed bytes that both read as U+FFFD: the bytes decide, so the order stays total.
        if (posA > diff || posB > diff || posA != posB)
            return static_cast<unsigned char>(a[diff]) < static_cast<unsigned char>(b[diff]) ? -1 : 1;
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t end = 0;
    // Checking end rejects a match that covers only the beginning of a.
    return MatchIgnoreCaseAt(a, 0, b, end) && end == a.size();
}

// Compares upper-cased code points, which can order differently from CompareOrdinal: "_" (5F)
// comes after "a", read as "A" (41), but before "a" (61) there. Malformed bytes that decode to
// U+FFFD compare equal here.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    size_t posA = 0;
    size_t posB = 0;
    while (posA < a.size() && posB < b.size()) {
        const uint32_t x = Utf16OrderKey(Upper(DecodeUtf8(a, posA)));
        const uint32_t y = Utf16OrderKey(Upper(DecodeUtf8(b, posB)));
        if (x != y) return x < y ? -1 : 1;
    }
    if (posA < a.size()) return 1;
    if (posB < b.size()) return -1;
    return 0;
}

size_t IndexOfIgnoreCase(std::string_view s, std::string_view value) {
    // An empty value is found at 0, even in an empty text.
    if (value.empty()) return 0;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = 0;
        if (MatchIgnoreCaseAt(s, pos, value, end)) return pos;
        // Advances by a whole code point, so no attempt begins in the middle of a sequence.
        DecodeUtf8(s, pos);
    }
    return std::string_view::npos;
}

bool ContainsIgnoreCase(std::string_view s, std::string_view value) {
    return IndexOfIgnoreCase(s, value) != std::string_view::npos;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view value) {
    size_t end = 0;
    return MatchIgnoreCaseAt(s, 0, value, end);
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view value) {
    // The mapping is one code point to one, so a match covers as many code points as `value`.
    const size_t wanted = CodePointCount(value);
    const size_t have = CodePointCount(s);
    if (have < wanted) return false;
    size_t pos = 0;
    for (size_t skipped = 0; skipped < have - wanted; ++skipped)
        DecodeUtf8(s, pos);
    return EqualsIgnoreCase(s.substr(pos), value);
}

size_t OrdinalIgnoreCaseHash::operator()(std::string_view s) const {
    // FNV-1a over the upper-cased code points, so equal-ignoring-case texts hash alike.
    uint64_t hash = 14695981039346656037ull;
    size_t pos = 0;
    while (pos < s.size()) {
        const char32_t codePoint = Upper(DecodeUtf8(s, pos));
        // Feeds all four bytes of the code point, lowest first, so the hash does not depend on how
        // many UTF-8 bytes either spelling took.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (codePoint >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    return static_cast<size_t>(hash);
}

int CompareCulture(std::string_view a, std::string_view b, bool ignoreCase) {
    UCollator* collator = ThreadCollator(ignoreCase);
    if (collator == nullptr) throw InvalidOperationException("The en-US collation data could not be loaded.");
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()),
                                                     b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status))
        throw InvalidOperationException(fmt::format("Culture comparison failed: {}.", u_errorName(status)));
    // Maps ICU's result to -1, 0 or 1, the same values the ordinal comparisons return.
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

// Writes a byte key whose plain byte order matches the collation order. Only keys made with the
// same ignoreCase can be compared with each other.
void CultureSortKey(std::string_view s, bool ignoreCase, std::string& key) {
    UCollator* collator = ThreadCollator(ignoreCase);
    if (collator == nullptr) throw InvalidOperationException("The en-US collation data could not be loaded.");
    thread_local std::u16string units;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // UTF-16 never needs more units than UTF-8 needs bytes, and the extra one leaves room for the
    // terminator. The buffer only grows, so length, not its size, says how much is text.
    units.resize(std::max<size_t>(units.size(), s.size() + 1));
    u_strFromUTF8Lenient(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                         s.data(), static_cast<int32_t>(s.size()), &status);
    if (U_FAILURE(status))
        throw InvalidOperationException(fmt::format("Culture comparison failed: {}.", u_errorName(status)));
    const auto* text = reinterpret_cast<const UChar*>(units.data());
    // Offers ICU all the capacity the caller's string already has, so reusing one string for many
    // keys usually avoids a second pass.
    key.resize(key.capacity() > 0 ? key.capacity() : 32);
    int32_t needed = ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t*>(key.data()),
                                     static_cast<int32_t>(key.size()));
    // ICU returns the size it needs even when the buffer is too small. With 32 bytes offered and
    // 40 needed, the key grows to 40, is written again and ends as 39.
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(needed));
        needed = ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t*>(key.data()),
                                 static_cast<int32_t>(key.size()));
    }
    // The key ends with a zero byte that ICU counts; it sorts the same with or without it.
    key.resize(static_cast<size_t>(std::max(0, needed - 1)));
}

// ---- Culture-aware search ----

namespace {

struct SearchCloser {
    void operator()(UStringSearch* search) const { usearch_close(search); }
};

[[noreturn]] void CultureSearchFailed(UErrorCode status) {
    throw InvalidOperationException(fmt::format("Culture search failed: {}.", u_errorName(status)));
}

} // namespace

// Search points into Pattern and Text without copying them. Members are destroyed in reverse
// order, so declaring it after both strings closes it while they still exist.
struct CultureSearch::State {
    // Borrowed from the constructing thread's collators, so the search belongs on that thread.
    UCollator* Collator = nullptr;
    std::u16string Pattern;
    std::u16string Text;
    std::unique_ptr<UStringSearch, SearchCloser> Search;
    bool Ignorable = false;
};

CultureSearch::CultureSearch(std::string_view query, bool ignoreCase) : m_state(std::make_unique<State>()) {
    m_state->Collator = ThreadCollator(ignoreCase);
    if (m_state->Collator == nullptr)
        throw InvalidOperationException("The en-US collation data could not be loaded.");
    m_state->Pattern = encoding::Utf8ToUtf16(query);
    // True when the query collates equal to the empty string, as an empty query does. In then
    // answers true for any text, the empty one included.
    m_state->Ignorable =
        ucol_strcoll(m_state->Collator, reinterpret_cast<const UChar*>(m_state->Pattern.data()),
                     static_cast<int32_t>(m_state->Pattern.size()), u"", 0) == UCOL_EQUAL;
}

CultureSearch::~CultureSearch() = default;

bool CultureSearch::In(std::string_view text) {
    State& state = *m_state;
    if (state.Ignorable) return true;
    if (text.empty()) return false;
    // Kept in the state rather than a local, because the search object goes on pointing at this
    // buffer after the call.
    state.Text = encoding::Utf8ToUtf16(text);
    const auto* units = reinterpret_cast<const UChar*>(state.Text.data());
    const auto length = static_cast<int32_t>(state.Text.size());
    UErrorCode status = U_ZERO_ERROR;
    // Opened on the first text, since ICU needs one to open a search; later texts are only swapped
    // in, which makes one CultureSearch cheaper for many texts than repeated ContainsCulture
    // calls.
    if (!state.Search) {
        state.Search.reset(usearch_openFromCollator(reinterpret_cast<const UChar*>(state.Pattern.data()),
                                                    static_cast<int32_t>(state.Pattern.size()), units, length,
                                                    state.Collator, nullptr, &status));
    } else {
        usearch_setText(state.Search.get(), units, length, &status);
    }
    if (U_FAILURE(status)) CultureSearchFailed(status);
    const int32_t found = usearch_first(state.Search.get(), &status);
    if (U_FAILURE(status)) CultureSearchFailed(status);
    return found != USEARCH_DONE;
}

// Sets up a new search on each call.
bool ContainsCulture(std::string_view text, std::string_view value, bool ignoreCase) {
    return CultureSearch(value, ignoreCase).In(text);
}

// ---- Case ----

std::string ToUpperInvariant(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    // One code point maps to one, so "ß" stays as it is instead of becoming "SS". Bytes that
    // decode to U+FFFD are written out as that character, so the output can be longer than the
    // input.
    while (pos < s.size())
        encoding::AppendUtf8(out, Upper(DecodeUtf8(s, pos)));
    return out;
}

std::string ToLowerInvariant(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        const char32_t codePoint = DecodeUtf8(s, pos);
        encoding::AppendUtf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(codePoint))));
    }
    return out;
}

// ---- Character classes ----

bool IsWhiteSpace(char32_t c) {
    // Of the control characters only tab to carriage return and U+0085 count. The zero-width space
    // U+200B lies just past the 2000-200A range and does not.
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Covers all the letter categories, so titlecase, modifier and caseless letters count as well.
bool IsLetter(char32_t c) {
    const int32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & U_GC_L_MASK) != 0;
}

// Decimal digits of any script count, but a superscript two does not.
bool IsDigit(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool IsLetterOrDigit(char32_t c) {
    return IsLetter(c) || IsDigit(c);
}

// Exact category test: a titlecase letter such as U+01C5 is neither upper nor lower.
bool IsUpper(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER;
}

bool IsLower(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER;
}

// Symbols are separate categories in Unicode, so "$" and "+" are not punctuation here.
bool IsPunctuation(char32_t c) {
    const int32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & U_GC_P_MASK) != 0;
}

// ---- Trimming ----

std::string Trim(std::string_view s) {
    // The end is searched only down to begin, so a text of nothing but white space gives an empty
    // string.
    const size_t begin = SkipStart(s, IsWhiteSpace);
    return std::string(s.substr(begin, SkipEnd(s, begin, IsWhiteSpace) - begin));
}

std::string TrimStart(std::string_view s) {
    return std::string(s.substr(SkipStart(s, IsWhiteSpace)));
}

std::string TrimEnd(std::string_view s) {
    return std::string(s.substr(0, SkipEnd(s, 0, IsWhiteSpace)));
}

// trimChars is a set of code points, not a prefix or suffix; an empty set trims nothing.
std::string Trim(std::string_view s, std::string_view trimChars) {
    auto inSet = [trimChars](char32_t c) { return InSet(trimChars, c); };
    const size_t begin = SkipStart(s, inSet);
    return std::string(s.substr(begin, SkipEnd(s, begin, inSet) - begin));
}

std::string TrimStart(std::string_view s, std::string_view trimChars) {
    return std::string(s.substr(SkipStart(s, [trimChars](char32_t c) { return InSet(trimChars, c); })));
}

std::string TrimEnd(std::string_view s, std::string_view trimChars) {
    return std::string(s.substr(0, SkipEnd(s, 0, [trimChars](char32_t c) { return InSet(trimChars, c); })));
}

// An empty text counts too, because nothing has to be skipped.
bool IsNullOrWhiteSpace(std::string_view s) {
    return SkipStart(s, IsWhiteSpace) == s.size();
}

// ---- Splitting ----

std::vector<std::string> Split(std::string_view s, std::string_view separator, StringSplitOptions options) {
    std::vector<std::string_view> parts;
    // An empty separator would be found at every position without moving start, so the text stays
    // one part, to which the options still apply.
    if (separator.empty()) {
        parts.push_back(s);
    } else {
        size_t start = 0;
        for (size_t found = s.find(separator); found != std::string_view::npos;
             found = s.find(separator, start)) {
            parts.push_back(s.substr(start, found - start));
            // Matches do not overlap: "aaa" split by "aa" gives "" and "a".
            start = found + separator.size();
        }
        parts.push_back(s.substr(start));
    }
    return FinishSplit(std::move(parts), options);
}

std::vector<std::string> Split(std::string_view s, char separator, StringSplitOptions options) {
    // The view points at this function's own parameter, which is enough because the other overload
    // returns copies.
    return Split(s, std::string_view(&separator, 1), options);
}

std::vector<std::string> SplitAny(std::string_view s, std::string_view separators,
                                  StringSplitOptions options) {
    // No separators means white space here, while Split keeps the text whole for an empty
    // separator.
    if (separators.empty()) return SplitWhiteSpace(s, options);
    return SplitWhere(s, options, [separators](char32_t c) { return InSet(separators, c); });
}

std::vector<std::string> SplitWhiteSpace(std::string_view s, StringSplitOptions options) {
    return SplitWhere(s, options, IsWhiteSpace);
}

// ---- Editing ----

std::string HtmlEncode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Going byte by byte works because the five characters are ASCII and never occur inside a
    // multi-byte sequence. Text that is already encoded gets encoded again.
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Replace(std::string_view s, std::string_view oldValue, std::string_view newValue) {
    // An empty oldValue would match at the same place for ever.
    if (oldValue.empty()) throw ArgumentException("String cannot be of zero length.", "oldValue");
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (size_t found = s.find(oldValue); found != std::string_view::npos; found = s.find(oldValue, start)) {
        out.append(s.substr(start, found - start));
        out.append(newValue);
        // Continues after the match in the input, so inserted text is not searched: replacing "a"
        // by "aa" ends, and "aaa" with "aa" replaced by "b" gives "ba".
        start = found + oldValue.size();
    }
    out.append(s.substr(start));
    return out;
}

// Compares bytes exactly, and an empty value is contained in every text.
bool Contains(std::string_view s, std::string_view value) {
    return s.find(value) != std::string_view::npos;
}

std::string PadLeft(std::string_view s, int32_t totalWidth, char32_t paddingChar) {
    return Pad(s, totalWidth, paddingChar, true);
}

std::string PadRight(std::string_view s, int32_t totalWidth, char32_t paddingChar) {
    return Pad(s, totalWidth, paddingChar, false);
}

} // namespace vt::text

/*
 * Remembers the widths of recently measured texts, so that the same text in the same typeface and
 * size is not measured again. A list owns the entries in order of use and a hash index finds them.
 * The index keys are views into the list's strings, so an entry has to leave the index before it
 * leaves the list. Nothing here takes a lock, and even a hit can reorder the list.
 */
#include "Gfx/TextMeasureCache.h"

#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace Vantrel::Gfx {

namespace {

// The map's key views the text owned by its list entry, and lookups view the caller's text: a hit
// costs a hash and a compare, no allocation.
struct KeyView {
    std::string_view text;
    std::uint32_t typeface;
    float size;

    bool operator==(const KeyView& other) const {
        return typeface == other.typeface && size == other.size && text == other.text;
    }
};

struct KeyHash {
    std::size_t operator()(const KeyView& key) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(key.text);
        std::uint32_t sizeBits = 0;
        std::memcpy(&sizeBits, &key.size, sizeof sizeBits);
        h ^= (std::size_t(key.typeface) * 0x9E3779B97F4A7C15ull) + (std::size_t(sizeBits) << 7) + (h >> 3);
        return h;
    }
};

struct Entry {
    std::string text;
    std::uint32_t typeface;
    float size;
    float width;
};

} // namespace

struct TextMeasureCache::State {
    std::size_t capacity;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash> index;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};

TextMeasureCache::TextMeasureCache(std::size_t capacity) : m_state(std::make_unique<State>()) {
    // A capacity of 0 becomes 1, because eviction takes the last entry and needs one to exist.
    m_state->capacity = capacity == 0 ? 1 : capacity;
    m_state->index.reserve(std::min<std::size_t>(m_state->capacity, 1u << 16));
}

TextMeasureCache::~TextMeasureCache() = default;
TextMeasureCache::TextMeasureCache(TextMeasureCache&&) noexcept = default;
TextMeasureCache& TextMeasureCache::operator=(TextMeasureCache&&) noexcept = default;

float TextMeasureCache::Measure(const Font& font, std::string_view utf8) {
    State& s = *m_state;
    KeyView key{utf8, font.GetTypeface()->UniqueId(), font.Size()};
    auto found = s.index.find(key);
    if (found != s.index.end()) {
        ++s.hits;
        // Splicing relinks the node without copying it, so the iterator and the text view in the
        // index stay valid.
        if (found->second != s.entries.begin()) s.entries.splice(s.entries.begin(), s.entries, found->second);
        return found->second->width;
    }
    ++s.misses;
    float width = font.MeasureText(utf8);
    if (s.entries.size() >= s.capacity) {
        const Entry& last = s.entries.back();
        s.index.erase(KeyView{last.text, last.typeface, last.size});
        s.entries.pop_back();
    }
    s.entries.push_front(Entry{std::string(utf8), key.typeface, key.size, width});
    // The key has to view the string inside the list: the caller's text may be gone after the
    // call, and a short string's characters can move with the string object.
    const Entry& added = s.entries.front();
    s.index.emplace(KeyView{added.text, added.typeface, added.size}, s.entries.begin());
    return width;
}

std::size_t TextMeasureCache::Count() const {
    return m_state->entries.size();
}
std::size_t TextMeasureCache::Capacity() const {
    return m_state->capacity;
}
std::uint64_t TextMeasureCache::Hits() const {
    return m_state->hits;
}
std::uint64_t TextMeasureCache::Misses() const {
    return m_state->misses;
}

// The hit and miss counts carry on across a clear.
void TextMeasureCache::Clear() {
    m_state->index.clear();
    m_state->entries.clear();
}

} // namespace Vantrel::Gfx

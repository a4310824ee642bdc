/*
 * Draws and measures text whose characters the given font may lack, borrowing other faces for
 * those. Segment cuts the text into runs by face, asking Resolve for each character, and Resolve
 * keeps the font manager's answers in a cache shared by all threads. Measure and Draw first go
 * through Lookup, which remembers per thread how wide a text is and whether it needs fallback at
 * all, so text the font covers is drawn in one call without being segmented.
 */
#include "Toolkit/Core/GlyphFallback.h"

#include "Gfx/FontManager.h"

#include "vt/concurrent_map.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Vantrel {

namespace {

// One step of UTF-8: the code point and how many bytes it took. A byte that does not start a valid
// sequence is one unit of its own with no code point (-1); it draws as the font's missing glyph.
struct Step {
    int32_t Codepoint;
    std::size_t Length;
};

// Decodes strictly: a sequence that is cut off, has a wrong continuation byte, or encodes an
// invalid value yields -1 and a length of one byte. The caller then goes on at the very next byte,
// so a valid character after a broken one is still found.
Step DecodeAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    int32_t cp = 0;
    int32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {-1, 1};
    }
    if (i + length > text.size()) return {-1, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: the bytes C0 80 decode to 0, which is below 0x80, so
    // they don't pass for a character. Surrogates and values above 0x10FFFF fail here too.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, length};
}

bool IsScalarValue(int32_t codepoint) {
    return codepoint >= 0 && codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF);
}

struct KeyHash {
    std::size_t operator()(const GlyphFallback::Key& key) const { return key.GetHashCode(); }
};

// Process-wide and never evicted: the font manager's character match is slow, and the faces it hands
// out must stay alive for as long as runs may refer to them.
vt::ConcurrentDictionary<GlyphFallback::Key, std::shared_ptr<Gfx::Typeface>, KeyHash>& FallbackCache() {
    static vt::ConcurrentDictionary<GlyphFallback::Key, std::shared_ptr<Gfx::Typeface>, KeyHash> cache;
    return cache;
}

// A fallback face at the caller's size, rendered as the caller's font is (the theme configured that).
Gfx::Font FallbackFont(const std::shared_ptr<Gfx::Typeface>& face, const Gfx::Font& font) {
    Gfx::Font fallback(face, font.Size());
    fallback.SetSubpixel(font.Subpixel());
    fallback.SetEdging(font.Edging());
    fallback.SetHinting(font.Hinting());
    return fallback;
}

// --- widths remembered per thread ------------------------------------------------------------------

struct FontIdentity {
    std::uint64_t FaceAndSize = 0;
    std::uint32_t Settings = 0;

    friend bool operator==(const FontIdentity&, const FontIdentity&) = default;
};

FontIdentity IdentityOf(const Gfx::Font& font) {
    FontIdentity id;
    // The face id fills the upper 32 bits and the bit pattern of the float size the lower 32, so
    // sizes that differ by the smallest step still get separate entries.
    id.FaceAndSize =
        (std::uint64_t(font.GetTypeface()->UniqueId()) << 32) | std::bit_cast<std::uint32_t>(font.Size());
    // Edging starts at bit 0, hinting at bit 4 and subpixel at bit 8; they stay apart as long as
    // edging and hinting are below 16.
    id.Settings = std::uint32_t(font.Edging()) | (std::uint32_t(font.Hinting()) << 4) |
                  (std::uint32_t(font.Subpixel()) << 8);
    return id;
}

struct MeasureKey {
    FontIdentity Font;
    std::string Text;
};
// The lookup form of MeasureKey. It borrows the text, so it must not outlive the caller's string;
// Insert makes the owning copy.
struct MeasureKeyView {
    FontIdentity Font;
    std::string_view Text;
};

// Hashes both key forms through Combine, so that a view finds the entry stored under the equal
// owning key. With is_transparent here and in MeasureKeyEqual, the map accepts the view directly
// and no string is built for a lookup.
struct MeasureKeyHash {
    using is_transparent = void;
    static std::size_t Combine(const FontIdentity& font, std::string_view text) {
        std::size_t seed = std::hash<std::string_view>{}(text);
        seed ^=
            std::hash<std::uint64_t>{}(font.FaceAndSize) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= std::size_t(font.Settings) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
    std::size_t operator()(const MeasureKey& key) const { return Combine(key.Font, key.Text); }
    std::size_t operator()(const MeasureKeyView& key) const { return Combine(key.Font, key.Text); }
};

struct MeasureKeyEqual {
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const {
        return a.Font == b.Font && std::string_view(a.Text) == std::string_view(b.Text);
    }
};

struct Measured {
    float Width = 0;
    bool NeedsFallback = false;
};

// Two generations instead of a strict LRU list: a hit in the older one moves the entry forward, and
// when the young one fills up the old one is dropped. Text on screen every frame therefore stays, and
// a hit costs one or two hash lookups without allocating.
class MeasureCache {
public:
    // Counts entries in one generation; the two together hold at most twice this, 32768.
    static constexpr std::size_t GenerationCapacity = 16384;

    // The returned pointer stays good until its entry's generation is dropped or the cache is
    // cleared, so use it before looking up more text.
    const Measured* Find(const MeasureKeyView& key) {
        if (auto it = m_young.find(key); it != m_young.end()) return &it->second;
        if (auto it = m_old.find(key); it != m_old.end()) {
            // Copied before the insert, because Insert may replace m_old and destroy the entry
            // that it points to.
            Measured value = it->second;
            return &Insert(key, value);
        }
        return nullptr;
    }

    const Measured& Insert(const MeasureKeyView& key, Measured value) {
        // The full generation becomes the old one, and the previous old one goes with everything
        // that was not asked for since.
        if (m_young.size() >= GenerationCapacity) {
            m_old = std::move(m_young);
            m_young = {};
        }
        return m_young.emplace(MeasureKey{key.Font, std::string(key.Text)}, value).first->second;
    }

    // An entry moved forward also stays in the old generation until that is dropped, so it is
    // counted twice meanwhile.
    std::size_t Count() const { return m_young.size() + m_old.size(); }
    void Clear() {
        m_young.clear();
        m_old.clear();
    }

    std::uint64_t Hits = 0;
    std::uint64_t Misses = 0;

private:
    using Map = std::unordered_map<MeasureKey, Measured, MeasureKeyHash, MeasureKeyEqual>;
    Map m_young;
    Map m_old;
};

MeasureCache& ThreadMeasureCache() {
    thread_local MeasureCache cache;
    return cache;
}

// Adds up the runs, each measured with the font that Draw uses for it. The two must pick the same
// font, or centred and right-aligned text would shift.
float MeasureRuns(std::string_view text, const Gfx::Font& font) {
    float width = 0;
    for (const auto& run : GlyphFallback::Segment(text, font)) {
        if (!run.Fallback)
            width += font.MeasureText(run.Text);
        else
            width += FallbackFont(run.Fallback, font).MeasureText(run.Text);
    }
    return width;
}

const Measured& Lookup(std::string_view text, const Gfx::Font& font) {
    auto& cache = ThreadMeasureCache();
    const MeasureKeyView key{IdentityOf(font), text};
    if (const Measured* found = cache.Find(key)) {
        ++cache.Hits;
        return *found;
    }
    ++cache.Misses;
    // The cheap check comes first: text that the font covers completely is measured in one piece,
    // without resolving faces or building runs.
    Measured value;
    value.NeedsFallback = GlyphFallback::NeedsFallback(text, font);
    value.Width = value.NeedsFallback ? MeasureRuns(text, font) : font.MeasureText(text);
    return cache.Insert(key, value);
}

std::string_view SlantName(Gfx::FontSlant slant) {
    switch (slant) {
    case Gfx::FontSlant::Italic:
        return "Italic";
    case Gfx::FontSlant::Oblique:
        return "Oblique";
    default:
        return "Upright";
    }
}

} // namespace

// --- Key and Run ------------------------------------------------------------------------------------

std::size_t GlyphFallback::Key::GetHashCode() const {
    std::size_t seed = std::hash<std::string>{}(Family);
    for (std::size_t part :
         {std::size_t(Weight), std::size_t(Width), std::size_t(Slant), std::size_t(Codepoint)})
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::string GlyphFallback::Key::ToString() const {
    return fmt::format("Key {{ Family = {}, Weight = {}, Width = {}, Slant = {}, Codepoint = {} }}", Family,
                       Weight, Width, SlantName(Slant), Codepoint);
}

std::string GlyphFallback::Run::ToString() const {
    // A face prints as its type's name, as any object without a text form of its own does.
    return fmt::format("Run {{ Text = {}, Fallback = {} }}", Text, Fallback ? "Vantrel.Gfx.Typeface" : "");
}

std::ostream& operator<<(std::ostream& stream, const GlyphFallback::Key& key) {
    return stream << key.ToString();
}
std::ostream& operator<<(std::ostream& stream, const GlyphFallback::Run& run) {
    return stream << run.ToString();
}

// --- lookups ------------------------------------------------------------------------------------------

bool GlyphFallback::CanRender(const Gfx::Font& font, int32_t codepoint) {
    if (!IsScalarValue(codepoint)) return false;
    // Glyph 0 is the font's missing glyph, so any other id means that the font has the character.
    return font.GlyphId(static_cast<char32_t>(codepoint)) != 0;
}

// Returns the face to borrow for the character; nullptr means that the caller's own font draws it.
// The size is not part of the key, so one answer serves all sizes of a family and style, and
// FallbackFont applies the size later.
std::shared_ptr<Gfx::Typeface> GlyphFallback::Resolve(const Gfx::Font& font, int32_t codepoint) {
    if (CanRender(font, codepoint)) return nullptr;
    // Something that is not a character cannot be matched; the caller's font draws its missing glyph.
    if (!IsScalarValue(codepoint)) return nullptr;
    const auto& face = *font.GetTypeface();
    const Gfx::FontStyle style = face.Style();
    Key key{face.FamilyName(), style.Weight, style.Width, style.Slant, codepoint};
    auto& cache = FallbackCache();
    if (auto known = cache.TryGetValue(key)) return *known;
    auto match = Gfx::FontManager::Default().MatchFamilyStyleCharacter(
        key.Family, Gfx::FontStyle{key.Weight, key.Width, key.Slant}, static_cast<char32_t>(codepoint));
    // A racing miss may have stored an answer meanwhile; keep the first so identity stays stable.
    return cache.GetOrAdd(key, std::move(match));
}

// Consecutive characters with the same face share a run, and the runs joined together give the
// text again. With a font that has Latin letters only, "a漢b" becomes three runs, "a", "漢" and "b",
// where the first and last carry no fallback. Faces are compared by pointer, which works because
// Resolve hands out the cached object for a repeated key.
std::vector<GlyphFallback::Run> GlyphFallback::Segment(std::string_view text, const Gfx::Font& font) {
    std::vector<Run> runs;
    if (text.empty()) return runs;
    std::size_t runStart = 0;
    std::shared_ptr<Gfx::Typeface> current;
    for (std::size_t i = 0; i < text.size();) {
        const Step step = DecodeAt(text, i);
        auto face = step.Codepoint < 0 ? nullptr : Resolve(font, step.Codepoint);
        // The first character only sets the current face; comparing it as well could push an empty
        // run in front.
        if (i == 0) {
            current = std::move(face);
        } else if (face != current) {
            runs.push_back({std::string(text.substr(runStart, i - runStart)), current});
            runStart = i;
            current = std::move(face);
        }
        i += step.Length;
    }
    // The loop closes a run when the face changes, so the last one is still open here.
    runs.push_back({std::string(text.substr(runStart)), current});
    return runs;
}

// Stops at the first character that the font lacks and doesn't look for a face. True therefore
// says that segmenting is needed, not that a replacement exists.
bool GlyphFallback::NeedsFallback(std::string_view text, const Gfx::Font& font) {
    for (std::size_t i = 0; i < text.size();) {
        const Step step = DecodeAt(text, i);
        // A byte that is no character has nothing to fall back to.
        if (step.Codepoint >= 0 && !CanRender(font, step.Codepoint)) return true;
        i += step.Length;
    }
    return false;
}

float GlyphFallback::Measure(std::string_view text, const Gfx::Font& font) {
    if (text.empty()) return 0;
    return Lookup(text, font).Width;
}

void GlyphFallback::Draw(Gfx::Canvas& canvas, std::string_view text, float x, float y,
                         Gfx::TextAlign alignment, const Gfx::Font& font, const Gfx::Paint& paint) {
    if (text.empty()) return;
    // The reference stays valid through the method, since nothing below it looks up or inserts
    // another width.
    const Measured& measured = Lookup(text, font);
    if (!measured.NeedsFallback) {
        canvas.DrawSimpleText(text, x, y, font, paint, alignment);
        return;
    }
    // The runs are drawn one after another from the left, so the alignment is applied here to the
    // whole width: with a width of 80 and x at 100, centred text starts at 60 and right-aligned
    // text at 20.
    if (alignment == Gfx::TextAlign::Center)
        x -= measured.Width * 0.5f;
    else if (alignment == Gfx::TextAlign::Right)
        x -= measured.Width;
    for (const auto& run : Segment(text, font)) {
        if (!run.Fallback) {
            canvas.DrawSimpleText(run.Text, x, y, font, paint);
            x += font.MeasureText(run.Text);
        } else {
            const Gfx::Font fallback = FallbackFont(run.Fallback, font);
            canvas.DrawSimpleText(run.Text, x, y, fallback, paint);
            x += fallback.MeasureText(run.Text);
        }
    }
}

void GlyphFallback::DrawTracked(Gfx::Canvas& canvas, std::string_view text, float x, float y, float tracking,
                                const Gfx::Font& font, const Gfx::Paint& paint) {
    if (tracking <= 0) {
        Draw(canvas, text, x, y, Gfx::TextAlign::Left, font, paint);
        return;
    }
    // Steps by text element rather than code point, so a combining mark stays with its base
    // letter. The spacing is added after each one: widths of 10 and 12 with a tracking of 2 put
    // the clusters at 0 and 12, and x ends at 26.
    for (const auto& cluster : vt::text::TextElements(text)) {
        Draw(canvas, cluster, x, y, Gfx::TextAlign::Left, font, paint);
        x += Measure(cluster, font) + tracking;
    }
}

// Reports on the calling thread's cache; what other threads measured does not show up here.
GlyphFallback::CacheStatistics GlyphFallback::MeasureCacheStatistics() {
    auto& cache = ThreadMeasureCache();
    return {cache.Hits, cache.Misses, cache.Count()};
}

void GlyphFallback::ClearMeasureCache() {
    auto& cache = ThreadMeasureCache();
    // Drops this thread's widths but leaves the hit and miss counters running, and the shared face
    // cache is not touched.
    cache.Clear();
}

} // namespace Vantrel

#include "GfxInternal.h"

#include "Gfx/FontManager.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace Vantrel::Gfx {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsGenericFamily(std::string_view family) {
    for (std::string_view generic : {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui",
                                     "cursive", "fantasy", "emoji", "math"})
        if (EqualsIgnoreCase(family, generic)) return true;
    return false;
}

int FcWidth(int widthClass) {
    static constexpr int widths[10] = {100, 50, 63, 75, 87, 100, 113, 125, 150, 200};
    return widths[std::clamp(widthClass, 1, 9)];
}

int FcSlant(FontSlant slant) {
    switch (slant) {
    case FontSlant::Italic:
        return FC_SLANT_ITALIC;
    case FontSlant::Oblique:
        return FC_SLANT_OBLIQUE;
    default:
        return FC_SLANT_ROMAN;
    }
}

// A pattern for the family and style, completed by the configuration as fontconfig expects.
struct PatternHolder {
    FcPattern* pattern = nullptr;
    ~PatternHolder() {
        if (pattern) FcPatternDestroy(pattern);
    }
};

// Fontconfig loads its configuration and caches on first use, and two threads that first use it at once
// each load them (one copy is then thrown away): the start matches faces on two threads at once. It is
// loaded here once; a thread that comes meanwhile waits for it.
void LoadFontconfigOnce() {
    static std::once_flag loaded;
    std::call_once(loaded, [] { FcInit(); });
}

FcPattern* MakePattern(std::string_view family, FontStyle style, FcCharSet* charset, bool fallBackToSans) {
    LoadFontconfigOnce();
    FcPattern* pattern = FcPatternCreate();
    std::string familyText(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    // A family that is not installed should land on the sans-serif default, not on whatever face
    // happens to score best on style alone; the distribution's configuration does the same.
    if (fallBackToSans && !IsGenericFamily(family))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(style.Weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_WIDTH, FcWidth(style.Width));
    FcPatternAddInteger(pattern, FC_SLANT, FcSlant(style.Slant));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (charset) FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

bool FileOf(FcPattern* font, std::string& path, int& index) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    path = reinterpret_cast<const char*>(file);
    index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return true;
}

bool HasFamily(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && EqualsIgnoreCase(reinterpret_cast<const char*>(name), family)) return true;
    return false;
}

using CharacterKey = std::tuple<std::string, int, int, int, char32_t>;

} // namespace

struct FontManager::State {
    std::mutex lock;
    std::map<std::pair<std::string, int>, std::shared_ptr<Typeface>> byFile;
    std::map<CharacterKey, std::shared_ptr<Typeface>> byCharacter;
    // The default typeface per style: every default-constructed font asks for it, so it is matched once.
    std::map<std::tuple<int, int, int>, std::shared_ptr<Typeface>> byDefaultStyle;
    std::size_t characterMatches = 0;
};

FontManager::FontManager() : m_state(std::make_unique<State>()) {}
FontManager::~FontManager() = default;

FontManager& FontManager::Default() {
    // Never destroyed: typefaces handed out may be used during static destruction.
    static FontManager* instance = new FontManager();
    return *instance;
}

std::shared_ptr<Typeface> FontManager::TypefaceForFile(const std::string& path, int faceIndex) {
    std::lock_guard lock(m_state->lock);
    auto key = std::make_pair(path, faceIndex);
    auto found = m_state->byFile.find(key);
    if (found != m_state->byFile.end()) return found->second;
    FT_Face face = OpenFace(path, faceIndex, nullptr);
    std::shared_ptr<Typeface> typeface = face ? MakeTypeface(face, path, faceIndex, nullptr) : nullptr;
    m_state->byFile.emplace(std::move(key), typeface);
    return typeface;
}

std::shared_ptr<Typeface> FontManager::MatchFamilyStyle(std::string_view family, FontStyle style) {
    PatternHolder pattern{MakePattern(family, style, nullptr, false)};
    FcResult result = FcResultNoMatch;
    PatternHolder match{FcFontMatch(nullptr, pattern.pattern, &result)};
    if (!match.pattern) return nullptr;
    if (!IsGenericFamily(family) && !HasFamily(match.pattern, family)) return nullptr;
    std::string path;
    int index = 0;
    if (!FileOf(match.pattern, path, index)) return nullptr;
    return TypefaceForFile(path, index);
}

std::shared_ptr<Typeface> FontManager::MatchFamilyStyleOrFallback(std::string_view family, FontStyle style) {
    PatternHolder pattern{MakePattern(family, style, nullptr, true)};
    FcResult result = FcResultNoMatch;
    PatternHolder match{FcFontMatch(nullptr, pattern.pattern, &result)};
    std::string path;
    int index = 0;
    if (match.pattern && FileOf(match.pattern, path, index))
        if (auto typeface = TypefaceForFile(path, index)) return typeface;
    throw vt::InvalidOperationException(fmt::format(
        "No installed font can stand in for the family '{}': fontconfig found no usable font.", family));
}

std::shared_ptr<Typeface> FontManager::DefaultTypeface(FontStyle style) {
    const std::tuple<int, int, int> key{style.Weight, style.Width, int(style.Slant)};
    {
        std::lock_guard lock(m_state->lock);
        if (auto found = m_state->byDefaultStyle.find(key); found != m_state->byDefaultStyle.end())
            return found->second;
    }
    // Matched outside the lock; two threads missing at once both ask and keep the first answer.
    auto typeface = MatchFamilyStyleOrFallback("sans-serif", style);
    std::lock_guard lock(m_state->lock);
    return m_state->byDefaultStyle.emplace(key, std::move(typeface)).first->second;
}

std::shared_ptr<Typeface> FontManager::MatchFamilyStyleCharacter(std::string_view family, FontStyle style,
                                                                 char32_t codepoint) {
    CharacterKey key{std::string(family), style.Weight, style.Width, int(style.Slant), codepoint};
    {
        std::lock_guard lock(m_state->lock);
        auto found = m_state->byCharacter.find(key);
        if (found != m_state->byCharacter.end()) return found->second;
    }
    // The slow path runs outside the lock; two threads missing the same key at once both ask, and
    // the first answer stored is kept.
    std::shared_ptr<Typeface> answer;
    if (codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, FcChar32(codepoint));
        PatternHolder pattern{MakePattern(family, style, charset, true)};
        FcCharSetDestroy(charset);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern.pattern, FcFalse, nullptr, &result);
        for (int i = 0; sorted && i < sorted->nfont && !answer; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* fontChars = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &fontChars) != FcResultMatch ||
                !FcCharSetHasChar(fontChars, FcChar32(codepoint)))
                continue;
            std::string path;
            int index = 0;
            if (!FileOf(font, path, index)) continue;
            auto typeface = TypefaceForFile(path, index);
            if (typeface && typeface->HasGlyph(codepoint)) answer = typeface;
        }
        if (sorted) FcFontSetDestroy(sorted);
    }
    std::lock_guard lock(m_state->lock);
    ++m_state->characterMatches;
    return m_state->byCharacter.emplace(std::move(key), answer).first->second;
}

std::size_t FontManager::CharacterMatchCount() const {
    std::lock_guard lock(m_state->lock);
    return m_state->characterMatches;
}

} // namespace Vantrel::Gfx

/*
 * Opens fonts from files or bytes through FreeType and answers for them in unscaled font units:
 * glyph numbers, advances, ink bounds and vertical metrics. FromFile and FromData go through
 * OpenFace to MakeTypeface, which reads the fixed values at once; advances, bounds and glyphs past
 * the first 256 code points are looked up on first use and kept. Cairo draws from a second
 * FreeType face, opened on demand and closed with Cairo's font face. A process-wide lock guards
 * opening and closing faces, and a lock in each typeface guards its lookups.
 */
#include "GfxInternal.h"

#include "Gfx/FontManager.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <filesystem>
#include <limits>

namespace Vantrel::Gfx {

namespace {

// Two typefaces made from the same file still get different numbers, so the text measure cache
// keeps their widths apart.
std::atomic<std::uint32_t> g_nextTypefaceId{1};

// Owns Cairo's FT_Face (and the memory it reads) until Cairo drops its font face.
struct CairoFaceOwner {
    FT_Face face;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
};
cairo_user_data_key_t g_cairoFaceOwnerKey;

// Runs when Cairo destroys its font face, which can be after the Typeface is gone. The face is
// closed before the owner lets go of the bytes it reads.
void DestroyCairoFaceOwner(void* p) {
    auto* owner = static_cast<CairoFaceOwner*>(p);
    {
        std::lock_guard lock(FreeTypeLibraryLock());
        FT_Done_Face(owner->face);
    }
    delete owner;
}

// Falls back to 5, the normal width, when the table is missing or its value is outside 1 to 9.
int WidthClass(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 && os2->usWidthClass >= 1 && os2->usWidthClass <= 9 ? os2->usWidthClass : 5;
}

} // namespace

std::mutex& FreeTypeLibraryLock() {
    static std::mutex lock;
    return lock;
}

FT_Library FreeTypeLibrary() {
    // Made once and kept for the process: faces handed to Cairo may be dropped at any later time.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw vt::InvalidOperationException("The FreeType library could not be initialised.");
        return lib;
    }();
    return library;
}

// Returns null when FreeType cannot read the font or it has no outlines. Given data, the path is
// ignored, and the bytes must outlive the face because FreeType reads them in place. Takes the
// library lock itself, so it must not be called with that held.
FT_Face OpenFace(const std::string& filePath, int faceIndex, const std::vector<std::uint8_t>* data) {
    FT_Library library = FreeTypeLibrary();
    std::lock_guard lock(FreeTypeLibraryLock());
    FT_Face face = nullptr;
    FT_Error error = data ? FT_New_Memory_Face(library, data->data(), FT_Long(data->size()), faceIndex, &face)
                          : FT_New_Face(library, filePath.c_str(), faceIndex, &face);
    if (error != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        // Bitmap-only faces have no outlines to measure ink or scale smoothly; they are not used.
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

std::shared_ptr<Typeface> MakeTypeface(FT_Face face, std::string filePath, int faceIndex,
                                       std::shared_ptr<const std::vector<std::uint8_t>> data) {
    auto impl = std::make_unique<Typeface::Impl>();
    impl->uniqueId = g_nextTypefaceId.fetch_add(1);
    impl->face = face;
    impl->filePath = std::move(filePath);
    impl->faceIndex = faceIndex;
    impl->data = std::move(data);
    impl->family = face->family_name ? face->family_name : "";
    impl->fixedPitch = FT_IS_FIXED_WIDTH(face);
    impl->unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    impl->glyphCount = int(face->num_glyphs);

    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int weight = os2 && os2->usWeightClass > 0 ? os2->usWeightClass
                                               : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    FontSlant slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? FontSlant::Italic : FontSlant::Upright;
    impl->style = FontStyle{weight, WidthClass(face), slant};

    // Vertical metrics as browsers and Skia read them: the typographic values when the font asks for
    // them (USE_TYPO_METRICS), otherwise the horizontal header.
    float ascender = face->ascender, descender = face->descender;
    // The gap is what the line height has beyond ascender and descender, the latter usually
    // negative: a height of 2500 with 1900 and -500 leaves 100.
    float lineGap = float(face->height) - (float(face->ascender) - float(face->descender));
    if (os2 && os2->version != 0xFFFF && (os2->fsSelection & (1 << 7))) {
        ascender = os2->sTypoAscender;
        descender = os2->sTypoDescender;
        lineGap = os2->sTypoLineGap;
    }
    impl->ascender = ascender;
    impl->descender = descender;
    impl->lineGap = std::max(0.0f, lineGap);
    impl->yMax = float(face->bbox.yMax);
    impl->yMin = float(face->bbox.yMin);
    impl->underlinePosition = face->underline_position;
    impl->underlineThickness = face->underline_thickness;
    // The table has these two heights from version 2 on; for other fonts the fields keep their
    // initial values.
    if (os2 && os2->version >= 2 && os2->version != 0xFFFF) {
        impl->xHeight = os2->sxHeight;
        impl->capHeight = os2->sCapHeight;
    }

    // NaN marks an advance not asked for yet, since 0 is a real advance.
    impl->advanceUnits.assign(std::size_t(std::max(0, impl->glyphCount)),
                              std::numeric_limits<float>::quiet_NaN());
    // Filled before the typeface is handed out, so GlyphForCodepoint can read this part without
    // the lock.
    for (char32_t cp = 0; cp < 256; ++cp)
        impl->latinGlyphs[cp] = std::uint16_t(FT_Get_Char_Index(face, cp));
    return std::make_shared<Typeface>(std::move(impl));
}

// The Cairo reference is dropped outside the lock: if it is the last one, DestroyCairoFaceOwner
// runs at once and takes the same lock, which is not recursive.
Typeface::Impl::~Impl() {
    if (cairoFace) cairo_font_face_destroy(cairoFace);
    if (face) {
        std::lock_guard guard(FreeTypeLibraryLock());
        FT_Done_Face(face);
    }
}

// Makes Cairo's face on the first call; the reference stays with this object. If making it throws,
// call_once does not count as done and a later call tries again.
cairo_font_face_t* Typeface::Impl::CairoFace() {
    std::call_once(cairoOnce, [this] {
        // Cairo sets sizes on the face it is given, so it gets one of its own and the lookups on
        // the first face are undisturbed.
        FT_Face second = OpenFace(filePath, faceIndex, data.get());
        if (!second)
            throw vt::InvalidOperationException(
                fmt::format("The font '{}' could not be opened a second time for drawing.", family));
        cairo_font_face_t* created = cairo_ft_font_face_create_for_ft_face(second, 0);
        auto* owner = new CairoFaceOwner{second, data};
        if (cairo_font_face_set_user_data(created, &g_cairoFaceOwnerKey, owner, DestroyCairoFaceOwner) !=
            CAIRO_STATUS_SUCCESS) {
            // The owner was not attached, so destroying Cairo's face does not free it. It is
            // released by hand, after the Cairo face that uses it.
            cairo_font_face_destroy(created);
            DestroyCairoFaceOwner(owner);
            throw vt::InvalidOperationException(
                fmt::format("The font '{}' could not be prepared for drawing.", family));
        }
        cairoFace = created;
    });
    return cairoFace;
}

Typeface::Typeface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Typeface::~Typeface() = default;

std::shared_ptr<Typeface> Typeface::FromFamily(std::string_view family, FontStyle style) {
    return FontManager::Default().MatchFamilyStyleOrFallback(family, style);
}

std::shared_ptr<Typeface> Typeface::Default(FontStyle style) {
    return FontManager::Default().DefaultTypeface(style);
}

std::shared_ptr<Typeface> Typeface::FromData(std::vector<std::uint8_t> bytes, int faceIndex) {
    if (bytes.empty()) throw vt::ArgumentException("The font data is empty.", "bytes");
    if (faceIndex < 0)
        throw vt::ArgumentOutOfRangeException("faceIndex", "The face index must not be negative.");
    auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    FT_Face face = OpenFace({}, faceIndex, data.get());
    if (!face)
        throw vt::ArgumentException(
            fmt::format("The {} bytes given are not a scalable font that FreeType can read (face {}).",
                        data->size(), faceIndex),
            "bytes");
    return MakeTypeface(face, {}, faceIndex, std::move(data));
}

std::shared_ptr<Typeface> Typeface::FromFile(const std::string& path, int faceIndex) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw vt::FileNotFoundException(fmt::format("Could not find the font file '{}'.", path));
    FT_Face face = OpenFace(path, faceIndex, nullptr);
    if (!face)
        throw vt::IOException(
            fmt::format("The file '{}' is not a scalable font that FreeType can read.", path));
    return MakeTypeface(face, path, faceIndex, nullptr);
}

const std::string& Typeface::FamilyName() const {
    return m_impl->family;
}
FontStyle Typeface::Style() const {
    return m_impl->style;
}
bool Typeface::IsFixedPitch() const {
    return m_impl->fixedPitch;
}
std::uint32_t Typeface::UniqueId() const {
    return m_impl->uniqueId;
}
int Typeface::UnitsPerEm() const {
    return m_impl->unitsPerEm;
}
int Typeface::GlyphCount() const {
    return m_impl->glyphCount;
}
const std::string& Typeface::FilePath() const {
    return m_impl->filePath;
}

std::uint16_t Typeface::GlyphForCodepoint(char32_t codepoint) const {
    if (codepoint < 256) return m_impl->latinGlyphs[codepoint];
    // Surrogates and values past the end of Unicode are not characters; 0 is the font's missing
    // glyph.
    if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) return 0;
    // A FreeType face must not be used by several threads at once, so the lock covers the call
    // into the face as well as the map.
    std::lock_guard lock(m_impl->lock);
    auto found = m_impl->otherGlyphs.find(codepoint);
    if (found != m_impl->otherGlyphs.end()) return found->second;
    auto glyph = std::uint16_t(FT_Get_Char_Index(m_impl->face, codepoint));
    m_impl->otherGlyphs.emplace(codepoint, glyph);
    return glyph;
}

void Typeface::GetAdvanceUnits(std::span<const std::uint16_t> glyphs, std::span<float> unitsOut) const {
    std::lock_guard lock(m_impl->lock);
    auto& table = m_impl->advanceUnits;
    for (std::size_t i = 0; i < glyphs.size() && i < unitsOut.size(); ++i) {
        std::uint16_t g = glyphs[i];
        // Glyph numbers the font does not have get an advance of 0 and never reach FreeType.
        if (g >= table.size()) {
            unitsOut[i] = 0;
            continue;
        }
        float& slot = table[g];
        if (std::isnan(slot)) {
            FT_Fixed advance = 0;
            // A failed load is stored as 0, so it is not tried again.
            slot = FT_Get_Advance(m_impl->face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) == 0
                       ? float(advance)
                       : 0.0f;
        }
        unitsOut[i] = slot;
    }
}

Rect Typeface::GlyphBoundsUnits(std::uint16_t glyph) const {
    std::lock_guard lock(m_impl->lock);
    auto found = m_impl->boundsUnits.find(glyph);
    if (found != m_impl->boundsUnits.end()) return found->second;
    Rect bounds;
    FT_Face face = m_impl->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        // FreeType's y points up and is flipped here to point down, which swaps the two ends: yMin
        // -200 and yMax 700 become -700 and 200.
        bounds = Rect{float(box.xMin), float(-box.yMax), float(box.xMax), float(-box.yMin)};
    }
    // Glyphs without ink, such as a space, and glyphs that fail to load are kept too, with the
    // default Rect.
    m_impl->boundsUnits.emplace(glyph, bounds);
    return bounds;
}

} // namespace Vantrel::Gfx

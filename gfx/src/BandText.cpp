// Text on a band's own thread. Cairo draws glyphs on image surfaces under one process-wide lock, so
// bands drawing text through it take turns. A band draws plain runs (greyscale or subpixel) itself
// instead: each thread keeps its own FreeType library, faces and glyph cache, renders glyphs the way
// Cairo's FreeType backend does (same load flags for the font options, same size, same renderer and
// filter, glyph origins rounded to whole pixels, runs bounded and clipped as Cairo bounds them) and
// composites them with pixman, so the pixels are Cairo's own. Anything else (a shader, another blend
// mode, a transform beyond scale and translation, a layer, a clip that is not a set of pixel
// rectangles, aliased text, bitmap or colour glyphs) is left to Cairo.

#include "GfxInternal.h"
#include "Recording.h"

#include <pixman.h>

#include FT_LCD_FILTER_H

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace Vantrel::Gfx {

namespace {

// Cairo's FreeType backend caps the size it asks FreeType for and scales beyond it.
constexpr double MaxFontSize = 1000;

struct FontKey {
    std::uint32_t typeface;
    FT_F26Dot6 size;
    FT_Int32 loadFlags;
    bool subpixel;
    // Subpixel glyphs kept as their coverage alone (the green channel, which stands in for alpha):
    // what Cairo adds up in the greyscale mask it draws through under a curved clip.
    bool coverageOnly = false;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const {
        return (std::size_t(k.typeface) * 0x9E3779B97F4A7C15ull) ^ (std::size_t(k.size) << 20) ^
               std::size_t(k.loadFlags) ^ (k.subpixel ? 1u : 0u) ^ (k.coverageOnly ? 2u : 0u);
    }
};

// Cairo's conversion of a colour channel to 16 bits, as its solid sources hand it to pixman.
std::uint16_t ColorShort(double d) {
    return std::uint16_t(d * 65535.0 + 0.5);
}

// The load flags Cairo's FreeType backend uses for greyscale or subpixel antialiasing at a hint style
// (its face made from our own FT_Face carries no options of its own).
FT_Int32 LoadFlags(FontHinting hinting, bool subpixel) {
    FT_Int32 flags = FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_COLOR;
    switch (hinting) {
    case FontHinting::None:
        return flags | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL;
    case FontHinting::Slight:
        return flags | FT_LOAD_TARGET_LIGHT;
    case FontHinting::Full:
        return flags | (subpixel ? FT_LOAD_TARGET_LCD : FT_LOAD_TARGET_NORMAL);
    default:
        return flags | FT_LOAD_TARGET_NORMAL;
    }
}

class BandGlyphs {
public:
    // A FreeType library of the thread's own: subpixel rendering sets its filter (the legacy one, which
    // is what Cairo's subpixel glyphs come out as), and nothing else uses it.
    BandGlyphs() : m_cache(pixman_glyph_cache_create()) {
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
        if (m_library) FT_Library_SetLcdFilter(m_library, FT_LCD_FILTER_LEGACY);
    }
    ~BandGlyphs() {
        if (m_cache) pixman_glyph_cache_destroy(m_cache);
        for (auto& [id, face] : m_faces)
            if (face.face) FT_Done_Face(face.face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    BandGlyphs(const BandGlyphs&) = delete;
    BandGlyphs& operator=(const BandGlyphs&) = delete;

    bool Draw(cairo_t* cr, cairo_surface_t* band, const GlyphRun& run, float x, float y, Color color,
              const ClipInterior& interior);

private:
    struct Face {
        FT_Face face = nullptr;
        FT_F26Dot6 size = 0;
        // Keeps a font read from memory alive while the face reads it.
        std::shared_ptr<const std::vector<std::uint8_t>> data;
    };

    // Every pool thread that draws a band keeps glyphs of its own, so what one keeps is bounded: past
    // GlyphBudget bytes of glyphs (or FaceBudget faces) the thread starts again from nothing and renders
    // what the next runs need anew. Unbounded, each thread came to hold every glyph of every size any
    // page had shown, and a long session's memory grew with the threads' share of the pages' text.
    static constexpr std::size_t GlyphBudget = 256 * 1024;
    static constexpr std::size_t FaceBudget = 24;
    // An estimate of what pixman keeps for one glyph beyond its pixels (its image and cache entry).
    static constexpr std::size_t GlyphOverhead = 256;
    void KeepWithinBudget();

    Face* FaceOf(const Typeface::Impl& typeface);
    // Renders one glyph as Cairo would and puts it in the cache; null when Cairo must draw it.
    const void* Render(Face& face, const FontKey& key, void* fontKey, double scale, std::uint16_t glyph);

    FT_Library m_library = nullptr;
    pixman_glyph_cache_t* m_cache;
    std::unordered_map<std::uint32_t, Face> m_faces;
    // The address of a font's entry is its key in pixman's cache.
    std::unordered_map<FontKey, char, FontKeyHash> m_fonts;
    // Each cached glyph's box from its metrics in 1/256 device pixels, relative to the pen, as Cairo
    // keeps it: Cairo bounds a run by these boxes, not by the glyphs' pixels.
    struct Box {
        std::int64_t x1, y1, x2, y2;
    };
    std::unordered_map<const void*, Box> m_boxes;
    // The bytes of glyphs put in the cache since it was made.
    std::size_t m_glyphBytes = 0;
    std::vector<pixman_glyph_t> m_placed;
    std::vector<std::uint8_t> m_bitmap;
    std::vector<pixman_box32_t> m_clip;
};

void BandGlyphs::KeepWithinBudget() {
    if (m_glyphBytes > GlyphBudget || m_faces.size() > FaceBudget) {
        if (m_cache) pixman_glyph_cache_destroy(m_cache);
        m_cache = pixman_glyph_cache_create();
        m_fonts.clear();
        m_boxes.clear();
        m_glyphBytes = 0;
    }
    if (m_faces.size() > FaceBudget) {
        for (auto& [id, face] : m_faces)
            if (face.face) FT_Done_Face(face.face);
        m_faces.clear();
    }
}

BandGlyphs::Face* BandGlyphs::FaceOf(const Typeface::Impl& typeface) {
    auto found = m_faces.find(typeface.uniqueId);
    if (found != m_faces.end()) return found->second.face ? &found->second : nullptr;
    Face face;
    face.data = typeface.data;
    const FT_Error error =
        typeface.data ? FT_New_Memory_Face(m_library, typeface.data->data(), FT_Long(typeface.data->size()),
                                           typeface.faceIndex, &face.face)
                      : FT_New_Face(m_library, typeface.filePath.c_str(), typeface.faceIndex, &face.face);
    if (error != 0) face.face = nullptr;
    auto& stored = m_faces[typeface.uniqueId] = std::move(face);
    // Colour fonts and bitmap faces are Cairo's to draw.
    if (stored.face && (FT_HAS_COLOR(stored.face) || !FT_IS_SCALABLE(stored.face))) {
        FT_Done_Face(stored.face);
        stored.face = nullptr;
    }
    return stored.face ? &stored : nullptr;
}

// Cairo's conversion to its 24.8 fixed point (to the nearest).
std::int64_t Fixed(double d) {
    return std::int64_t(std::nearbyint(d * 256));
}

const void* BandGlyphs::Render(Face& face, const FontKey& key, void* fontKey, double scale,
                               std::uint16_t glyph) {
    const FT_Int32 loadFlags = key.loadFlags;
    // The box of the glyph's metrics: Cairo reads them unhinted (its metrics are not hinted) and takes
    // them to font space and back to device space.
    if (FT_Load_Glyph(face.face, glyph, loadFlags | FT_LOAD_NO_HINTING) != 0) return nullptr;
    const FT_Glyph_Metrics metrics = face.face->glyph->metrics;
    const double factor = 1 / scale;
    const double bearingX = double(metrics.horiBearingX) / 64 * factor,
                 bearingY = -double(metrics.horiBearingY) / 64 * factor;
    const double boxWidth = double(metrics.width) / 64 * factor,
                 boxHeight = double(metrics.height) / 64 * factor;
    const Box metricBox{Fixed(bearingX * scale), Fixed(bearingY * scale),
                        Fixed((bearingX + boxWidth) * scale), Fixed((bearingY + boxHeight) * scale)};
    if (FT_Load_Glyph(face.face, glyph, loadFlags) != 0) return nullptr;
    FT_GlyphSlot slot = face.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    // FreeType's own renderer, as Cairo uses it (it treats overlapping contours with care, which
    // rendering the outline straight to a bitmap does not).
    if (FT_Render_Glyph(slot, key.subpixel ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& rendered = slot->bitmap;
    if (rendered.pixel_mode != (key.subpixel ? FT_PIXEL_MODE_LCD : FT_PIXEL_MODE_GRAY)) return nullptr;
    const int width = int(rendered.width) / (key.subpixel ? 3 : 1), height = int(rendered.rows);
    int originX = -slot->bitmap_left, originY = slot->bitmap_top;
    pixman_image_t* image = nullptr;
    if (width > 0 && height > 0 && key.subpixel && key.coverageOnly) {
        const int stride = (width + 3) & -4;
        m_bitmap.assign(std::size_t(stride) * std::size_t(height), 0);
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* src = rendered.buffer + std::ptrdiff_t(row) * rendered.pitch;
            std::uint8_t* dst = m_bitmap.data() + std::size_t(row) * std::size_t(stride);
            for (int column = 0; column < width; ++column, src += 3)
                dst[column] = src[1];
        }
        image = pixman_image_create_bits(PIXMAN_a8, width, height,
                                         reinterpret_cast<std::uint32_t*>(m_bitmap.data()), stride);
    } else if (width > 0 && height > 0 && key.subpixel) {
        // Red, green and blue coverage per pixel, green standing in for alpha, as Cairo packs them.
        m_bitmap.assign(std::size_t(width) * 4 * std::size_t(height), 0);
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* src = rendered.buffer + std::ptrdiff_t(row) * rendered.pitch;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(m_bitmap.data() + std::size_t(row) * std::size_t(width) * 4);
            for (int column = 0; column < width; ++column, src += 3)
                dst[column] = (std::uint32_t(src[1]) << 24) | (std::uint32_t(src[0]) << 16) |
                              (std::uint32_t(src[1]) << 8) | std::uint32_t(src[2]);
        }
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                         reinterpret_cast<std::uint32_t*>(m_bitmap.data()), width * 4);
        if (image) pixman_image_set_component_alpha(image, 1);
    } else if (width > 0 && height > 0) {
        // pixman wants rows on four-byte boundaries.
        const int stride = (width + 3) & -4;
        m_bitmap.assign(std::size_t(stride) * std::size_t(height), 0);
        for (int row = 0; row < height; ++row)
            std::memcpy(m_bitmap.data() + std::size_t(row) * std::size_t(stride),
                        rendered.buffer + std::ptrdiff_t(row) * rendered.pitch, std::size_t(width));
        image = pixman_image_create_bits(PIXMAN_a8, width, height,
                                         reinterpret_cast<std::uint32_t*>(m_bitmap.data()), stride);
    } else {
        // Nothing to draw (a space): a single clear pixel keeps the lookup cheap next time.
        m_bitmap.assign(4, 0);
        image =
            pixman_image_create_bits(PIXMAN_a8, 1, 1, reinterpret_cast<std::uint32_t*>(m_bitmap.data()), 4);
        originX = originY = 0;
    }
    if (!image) return nullptr;
    // The cache copies the pixels; the origin is where the pen sits in the glyph's image.
    const void* cached = pixman_glyph_cache_insert(
        m_cache, fontKey, reinterpret_cast<void*>(std::uintptr_t(glyph)), originX, originY, image);
    pixman_image_unref(image);
    if (cached) {
        m_boxes[cached] = metricBox;
        m_glyphBytes += m_bitmap.size() + GlyphOverhead;
    }
    return cached;
}

bool BandGlyphs::Draw(cairo_t* cr, cairo_surface_t* band, const GlyphRun& run, float x, float y,
                      Color color, const ClipInterior& interior) {
    if (!m_library || run.Edging == FontEdging::Alias) return false;
    KeepWithinBudget();
    if (!m_cache) return false;
    const bool subpixel = run.Edging == FontEdging::SubpixelAntialias;
    // Drawing into a layer goes through Cairo.
    if (cairo_get_group_target(cr) != band) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return false;
    const double scale = double(run.Size) * m.xx;
    if (!(scale > 0) || scale > MaxFontSize) return false;

    // The clip as whole device pixels, or Cairo's to handle.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> clipOwner(
        clip, cairo_rectangle_list_destroy);
    // A clip Cairo cannot list (an edge between pixels, a round corner) still holds a run that lies
    // wholly in its interior, where it covers every pixel. Cairo leaves such a run unclipped under
    // rectangles; under a curved clip it adds the glyphs' coverage up in a greyscale mask (subpixel
    // text comes out greyscale), cuts it to the run's bounds and draws through it.
    const bool listed = clip->status == CAIRO_STATUS_SUCCESS;
    if (!listed && (clip->status != CAIRO_STATUS_CLIP_NOT_REPRESENTABLE || !interior.Inside)) return false;
    const bool masked = !listed && interior.Curved;
    if (listed && clip->num_rectangles == 0) return true;

    Face* face = FaceOf(run.Typeface->GetImpl());
    if (!face) return false;
    const FontKey key{run.Typeface->GetImpl().uniqueId, FT_F26Dot6(scale * 64.0 + .5),
                      LoadFlags(run.Hinting, subpixel), subpixel, subpixel && masked};
    if (face->size != key.size) {
        FT_Set_Transform(face->face, nullptr, nullptr);
        if (FT_Set_Char_Size(face->face, key.size, key.size, 0, 0) != 0) return false;
        face->size = key.size;
    }
    void* fontKey = &m_fonts[key];

    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(band, &offsetX, &offsetY);
    pixman_glyph_cache_freeze(m_cache);
    struct Thaw {
        pixman_glyph_cache_t* cache;
        ~Thaw() { pixman_glyph_cache_thaw(cache); }
    } thaw{m_cache};
    m_placed.clear();
    Box bounds{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    bool overlap = false;
    for (std::size_t i = 0; i < run.Glyphs.size(); ++i) {
        const std::uint16_t glyph = run.Glyphs[i];
        const void* cached =
            pixman_glyph_cache_lookup(m_cache, fontKey, reinterpret_cast<void*>(std::uintptr_t(glyph)));
        if (!cached) cached = Render(*face, key, fontKey, scale, glyph);
        if (!cached) return false;
        // Pen positions in device space, rounded as Cairo rounds them (halves upward).
        const double px = double(x) + (i < run.Positions.size() ? double(run.Positions[i]) : 0.0);
        const double dx = m.xx * px + m.x0 + offsetX, dy = m.yy * double(y) + m.y0 + offsetY;
        const pixman_glyph_t placed{int(std::floor(dx + 0.5)), int(std::floor(dy + 0.5)), cached};
        m_placed.push_back(placed);
        // The run's bounds and whether a glyph's box meets the boxes before it, as Cairo finds them:
        // overlapping glyphs are added up in a mask cut to the bounds, others drawn one by one.
        const Box& b = m_boxes[cached];
        const std::int64_t x1 = std::int64_t(placed.x) * 256 + b.x1, y1 = std::int64_t(placed.y) * 256 + b.y1;
        const std::int64_t x2 = std::int64_t(placed.x) * 256 + b.x2, y2 = std::int64_t(placed.y) * 256 + b.y2;
        if (!overlap && x1 != x2 && y1 != y2)
            overlap = x2 > bounds.x1 && x1 < bounds.x2 && y2 > bounds.y1 && y1 < bounds.y2;
        bounds = {std::min(bounds.x1, x1), std::min(bounds.y1, y1), std::max(bounds.x2, x2),
                  std::max(bounds.y2, y2)};
    }
    // Whole pixels around the bounds (an arithmetic shift floors).
    const int boundsLeft = int(bounds.x1 >> 8), boundsTop = int(bounds.y1 >> 8);
    const int boundsRight = int((bounds.x2 + 255) >> 8), boundsBottom = int((bounds.y2 + 255) >> 8);
    if (boundsLeft >= boundsRight || boundsTop >= boundsBottom) return true;
    const int width = cairo_image_surface_get_width(band), height = cairo_image_surface_get_height(band);
    m_clip.clear();
    const auto keep = [&](double left, double top, double right, double bottom) {
        const pixman_box32_t part{std::max(int(left + offsetX), 0), std::max(int(top + offsetY), 0),
                                  std::min(int(right + offsetX), width), std::min(int(bottom + offsetY), height)};
        if (part.x1 < part.x2 && part.y1 < part.y2) m_clip.push_back(part);
    };
    if (listed) {
        for (int r = 0; r < clip->num_rectangles; ++r) {
            const cairo_rectangle_t& c = clip->rectangles[r];
            keep(c.x, c.y, c.x + c.width, c.y + c.height);
        }
    } else {
        const Rect& inside = *interior.Inside;
        keep(inside.Left, inside.Top, inside.Right, inside.Bottom);
        // Past the interior the clip's edge is partly covered: Cairo's to draw.
        const pixman_box32_t run{boundsLeft, std::max(boundsTop, 0), boundsRight, std::min(boundsBottom, height)};
        if (run.y1 < run.y2 && (m_clip.empty() || run.x1 < m_clip[0].x1 || run.x2 > m_clip[0].x2 ||
                                run.y1 < m_clip[0].y1 || run.y2 > m_clip[0].y2))
            return false;
    }
    if (m_clip.empty()) return true;
    cairo_surface_flush(band);
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, width, height, reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(band)),
        cairo_image_surface_get_stride(band));
    const double alpha = color.Alpha() / 255.0;
    const pixman_color_t solid{ColorShort(color.Red() / 255.0 * alpha),
                               ColorShort(color.Green() / 255.0 * alpha),
                               ColorShort(color.Blue() / 255.0 * alpha), ColorShort(alpha)};
    pixman_image_t* source = pixman_image_create_solid_fill(&solid);
    pixman_region32_t region;
    pixman_region32_init_rects(&region, m_clip.data(), int(m_clip.size()));
    // Cairo clips a run only when the clip does not hold the run's bounds, and then to the bounds as
    // well (ink beyond a glyph's metrics shows only when nothing clips the run).
    pixman_box32_t inBand{boundsLeft, std::max(boundsTop, 0), boundsRight, std::min(boundsBottom, height)};
    bool clipped = masked || (inBand.y1 < inBand.y2 &&
                              pixman_region32_contains_rectangle(&region, &inBand) != PIXMAN_REGION_IN);
    if (clipped) {
        pixman_region32_t bounds;
        pixman_region32_init_rect(&bounds, boundsLeft, boundsTop, unsigned(boundsRight - boundsLeft),
                                  unsigned(boundsBottom - boundsTop));
        pixman_region32_intersect(&region, &region, &bounds);
        pixman_region32_fini(&bounds);
    }
    bool drawn = target && source && (!clipped || pixman_image_set_clip_region32(target, &region));
    if (drawn && (overlap || masked)) {
        const int left = std::max(boundsLeft, 0), top = std::max(boundsTop, 0);
        const int right = std::min(boundsRight, width), bottom = std::min(boundsBottom, height);
        if (left < right && top < bottom)
            pixman_composite_glyphs(
                PIXMAN_OP_OVER, source, target,
                pixman_glyph_get_mask_format(m_cache, int(m_placed.size()), m_placed.data()), 0, 0, left, top,
                left, top, right - left, bottom - top, m_cache, int(m_placed.size()), m_placed.data());
    } else if (drawn) {
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, source, target, 0, 0, 0, 0, m_cache,
                                        int(m_placed.size()), m_placed.data());
    }
    pixman_region32_fini(&region);
    if (source) pixman_image_unref(source);
    if (target) pixman_image_unref(target);
    cairo_surface_mark_dirty(band);
    return drawn;
}

} // namespace

bool DrawBandGlyphs(cairo_t* cr, cairo_surface_t* band, const GlyphRun& run, float x, float y, Color color,
                    const ClipInterior& interior) {
    thread_local BandGlyphs glyphs;
    return glyphs.Draw(cr, band, run, x, y, color, interior);
}

} // namespace Vantrel::Gfx

#pragma once

// What the gfx sources share behind the public headers: the Cairo, FreeType and fontconfig objects
// that the public types wrap. Nothing outside gfx/src includes this.

#include <Vantrel/Gfx/Canvas.h>
#include <Vantrel/Gfx/Image.h>
#include <Vantrel/Gfx/Shader.h>
#include <Vantrel/Gfx/Surface.h>
#include <Vantrel/Gfx/Typeface.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Vantrel::Gfx {

// FreeType's library object is not thread-safe for making and dropping faces; everything that does
// goes through this lock. Faces themselves are used under their owner's lock.
std::mutex& FreeTypeLibraryLock();
FT_Library FreeTypeLibrary();

struct Typeface::Impl {
    std::uint32_t uniqueId = 0;
    std::string family;
    std::string filePath;
    FontStyle style;
    bool fixedPitch = false;
    int unitsPerEm = 1000;
    int glyphCount = 0;
    // Font-unit metrics of the face (y up, as in the font).
    float ascender = 0, descender = 0, lineGap = 0, xHeight = 0, capHeight = 0;
    float underlinePosition = 0, underlineThickness = 0, yMax = 0, yMin = 0;
    int faceIndex = 0;
    // Keeps memory fonts alive for both faces (Cairo may outlive us with its own reference).
    std::shared_ptr<const std::vector<std::uint8_t>> data;

    // Our face, for character maps, advances and outlines; used under `lock`.
    FT_Face face = nullptr;
    mutable std::mutex lock;
    // Latin-1 glyphs resolved up front: the common case costs one array read.
    std::array<std::uint16_t, 256> latinGlyphs{};
    mutable std::unordered_map<char32_t, std::uint16_t> otherGlyphs;
    mutable std::vector<float> advanceUnits; // NaN = not yet read
    mutable std::unordered_map<std::uint16_t, Rect> boundsUnits;

    // Cairo's own face over a second FT_Face, so drawing never contends with measuring.
    cairo_font_face_t* cairoFace = nullptr;
    std::once_flag cairoOnce;
    cairo_font_face_t* CairoFace();

    ~Impl();
};

// Makes the typeface of an already opened face (taking ownership of it).
std::shared_ptr<Typeface> MakeTypeface(FT_Face face, std::string filePath, int faceIndex,
                                       std::shared_ptr<const std::vector<std::uint8_t>> data);
// Opens a face from a file or from memory; null when FreeType cannot read it.
FT_Face OpenFace(const std::string& filePath, int faceIndex, const std::vector<std::uint8_t>* data);

struct Image::Impl {
    cairo_surface_t* surface = nullptr; // CAIRO_FORMAT_ARGB32
    // Halvings of the image for strong shrinking, made on first need.
    mutable std::mutex mipLock;
    mutable std::vector<cairo_surface_t*> mips;
    // The level whose size is the nearest at or above scale (1 = the image itself) and its factor.
    cairo_surface_t* Level(double scale, double& levelFactor) const;
    ~Impl();
};

std::shared_ptr<Image> ImageFromCairo(cairo_surface_t* surface);
std::vector<std::uint8_t> EncodeCairoPng(cairo_surface_t* surface);
Color CairoPixelAt(cairo_surface_t* surface, int x, int y);

struct Shader::Impl {
    cairo_pattern_t* pattern = nullptr;
    ~Impl();
};

struct Surface::Impl {
    cairo_surface_t* surface = nullptr;
    float density = 1;
    std::unique_ptr<Canvas> canvas;
    ~Impl();
};

cairo_font_options_t* FontOptionsFor(FontEdging edging, FontHinting hinting);

// Blurs an 8-bit coverage image in place (three box passes each way, close to a Gaussian).
void BlurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace Vantrel::Gfx

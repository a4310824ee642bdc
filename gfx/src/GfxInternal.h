#pragma once

// What the gfx sources share behind the public headers: the Cairo, FreeType and fontconfig objects
// that the public types wrap. Nothing outside gfx/src includes this.

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Shader.h"
#include "Gfx/Surface.h"
#include "Gfx/Typeface.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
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

struct Recording;
class BandPainter;

struct Surface::Impl {
    cairo_surface_t* surface = nullptr;
    float density = 1;
    std::unique_ptr<Canvas> canvas;
    // The references to the pixels the surface holds itself (its own and its canvas's).
    unsigned int ownReferences = 1;
    // While drawing in bands: what the canvas has recorded since the bands last drew, and the bands.
    std::unique_ptr<Recording> recording;
    std::unique_ptr<BandPainter> bands;
    ~Impl();
};

// A canvas over one band of a surface: its clip is the band, coordinates stay the surface's own.
std::unique_ptr<Canvas> MakeBandCanvas(cairo_surface_t* band, const Rect& bandRect,
                                       const Rect& surfaceBounds);
// Makes the canvas record its drawing calls into the recording (null: draw directly again).
void SetRecording(Canvas& canvas, Recording* recording);
// What a band's canvas knows of its clip where Cairo cannot list it as whole pixels (an antialiased
// edge between pixels): whole device pixels, in the surface's coordinates, that every clip since the
// band began covers fully (none: not known, as under a clip path or a turned transform), and whether
// a curved clip (a round rectangle) is among them.
struct ClipInterior {
    std::optional<Rect> Inside;
    bool Curved = false;
};

// Draws a plain run of glyphs (filled with one colour, blended over) on a band's canvas without
// Cairo's process-wide glyph lock; false when the run needs Cairo, and then nothing was drawn. A run
// under a clip Cairo cannot list is drawn only when it lies wholly in the clip's interior.
bool DrawBandGlyphs(cairo_t* cr, cairo_surface_t* band, const GlyphRun& run, float x, float y, Color color,
                    const ClipInterior& interior);
// Gives a fresh canvas the transform and the clip (as its device bounds) of another.
void CopyMatrixAndClip(const Canvas& from, Canvas& to);

// Gives a fresh canvas a clip of whole device pixels (the union of the rectangles) and a transform.
void SetClipAndMatrix(Canvas& canvas, const std::vector<Rect>& clip, const cairo_matrix_t& matrix);

// Draws a recording once onto the rows top..bottom of an image surface, in count horizontal bands side by
// side on the thread pool: the calling thread draws the first band and every band no worker has begun
// by then, so it never waits on a busy pool. Each band starts with the clip (whole-pixel rectangles in
// device pixels) and the transform given. Rethrows a band's failure once all have ended.
void ReplayInBands(const Recording& recording, cairo_surface_t* target, const std::vector<Rect>& clip,
                   const cairo_matrix_t& matrix, int top, int bottom, int count);

// Draws recordings on a surface in horizontal bands, one thread per band (the calling thread draws the
// first). Each band keeps its canvas from one recording to the next, so state carries on.
class BandPainter {
public:
    BandPainter(cairo_surface_t* target, int count, const Canvas& state);
    ~BandPainter();
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;

    int Count() const { return int(m_bands.size()); }
    // Draws the recording on every band and returns when all are done; rethrows a band's failure.
    void Draw(const Recording& recording);

private:
    struct Band;
    void Work(std::size_t index);
    void DrawBand(std::size_t index);

    cairo_surface_t* m_target;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const Recording* m_recording = nullptr;
    std::uint64_t m_generation = 0;
    std::size_t m_pending = 0;
    std::exception_ptr m_failure;
    bool m_stopping = false;
};

// Bands thinner than this cost more in per-band work than they gain.
constexpr int MinBandRows = 64;

// The number of bands worth drawing a surface of this height in (1 = draw directly): from the cores,
// at most 8, bands of at least minRows rows; CARROWEN_BANDS in the environment sets the number ("0" or
// "1" draws directly).
int ChooseBandCount(int height, int minRows);

cairo_font_options_t* FontOptionsFor(FontEdging edging, FontHinting hinting);

// Blurs an 8-bit coverage image in place (three box passes each way, close to a Gaussian).
void BlurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace Vantrel::Gfx

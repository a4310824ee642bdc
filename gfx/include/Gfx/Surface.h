#pragma once

// A raster surface: premultiplied BGRA pixels in memory that a Canvas draws into.

#include "Gfx/Color.h"
#include "Gfx/Image.h"
#include "Gfx/Size.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vantrel::Gfx {

class Canvas;

class Surface {
public:
    // widthPixels × heightPixels device pixels (each 1..32767; otherwise a vt::ArgumentOutOfRangeException)
    // at a display density (device pixels per logical pixel, > 0). The surface does not apply the
    // density: whoever draws a frame scales the canvas once (the host does it per frame), so a canvas
    // always starts in device pixels. The surface starts transparent.
    static std::unique_ptr<Surface> MakeRaster(int widthPixels, int heightPixels, float density = 1);

    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const;
    int Height() const;
    float Density() const;
    // The size in logical pixels: the pixel size divided by the density.
    Size LogicalSize() const;

    // The canvas that draws into this surface; it lives as long as the surface.
    Canvas& GetCanvas();

    // Draws from now on in horizontal bands, each on a thread of its own: the canvas records what is
    // drawn, and the bands draw the recording when the pixels are next read (Pixels, Snapshot, PixelAt,
    // ReadPixels, EncodePng) or at Flush. The canvas answers its queries (transform, clip bounds, save
    // count) as when drawing directly, and the pixels are the same. bands = 0 picks the number from the
    // cores and the height (CARROWEN_BANDS=n in the environment sets it; 0 or 1 draws directly);
    // 1 draws directly again. Only between frames (the canvas's save count at 1), otherwise a
    // vt::InvalidOperationException. Returns the number of bands now in use.
    int DrawInBands(int bands = 0);
    int BandCount() const;
    // Draws what the canvas has recorded for the bands (nothing when drawing directly).
    void Flush();

    // A copy of the current pixels.
    std::shared_ptr<Image> Snapshot();
    // The pixels as an image without a copy: the image shows whatever the surface holds when it is
    // drawn, so the owner draws on the surface again only while PixelHolders says that nothing but its
    // own image holds them, as with a picture kept from frame to frame. For drawing at its own size:
    // halvings made for a shrunk drawing are not made again when the pixels change.
    std::shared_ptr<Image> ShareAsImage();
    // What holds the pixels besides the surface: the images ShareAsImage gave that are still alive,
    // and the drawings of them recorded on a banded canvas and not yet done.
    int PixelHolders() const;
    // The colour of one pixel, not premultiplied.
    Color PixelAt(int x, int y);
    // The pixels in place (premultiplied BGRA, RowBytes() apart), after pending drawing is finished;
    // for uploading a frame.
    std::span<const std::uint8_t> Pixels();
    std::size_t RowBytes() const;
    void ReadPixels(std::span<std::uint8_t> dst, std::size_t dstRowBytes);
    std::vector<std::uint8_t> EncodePng();

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    explicit Surface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Gfx

#pragma once

// An immutable raster image: premultiplied BGRA pixels. Images are shared (std::shared_ptr) and may be
// drawn from any thread.

#include "Gfx/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vantrel::Gfx {

struct ImageDecodeLimits {
    std::size_t MaxBytes = 64u << 20;
    int MaxDimension = 16384;
    std::size_t MaxPixels = std::size_t(64) << 20;
    // The scans a progressive JPEG may hold: encoders write about ten, and each scan is a pass over the
    // whole image, so a file of many empty scans costs far more to decode than its size says.
    int MaxJpegScans = 100;
};

class Image {
public:
    // Decodes PNG or JPEG bytes. Empty, oversized, truncated or corrupt data, a format other than
    // those two, or an image beyond the limits is a vt::InvalidDataException naming the problem.
    static std::shared_ptr<Image> Decode(std::span<const std::uint8_t> bytes,
                                         const ImageDecodeLimits& limits = {});
    // Copies pixels: premultiplied BGRA (byte order B, G, R, A), rowBytes ≥ width × 4.
    static std::shared_ptr<Image>
    FromPixels(int width, int height, std::span<const std::uint8_t> bgraPremultiplied, std::size_t rowBytes);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const;
    int Height() const;
    // The colour of one pixel, not premultiplied; outside the image is a vt::ArgumentOutOfRangeException.
    Color PixelAt(int x, int y) const;
    // Copies the pixels (premultiplied BGRA) into dst, rowBytes apart.
    void ReadPixels(std::span<std::uint8_t> dst, std::size_t dstRowBytes) const;
    // A copy with a 4 × 5 row-major colour matrix applied to every pixel: each output channel (red,
    // green, blue, alpha, in 0 … 1 and not premultiplied) is the row's dot product with (r, g, b, a)
    // plus the row's fifth entry, clamped to 0 … 1.
    std::shared_ptr<Image> WithColorMatrix(const std::array<float, 20>& matrix) const;
    // A PNG file of the image (lossless, 8-bit RGBA).
    std::vector<std::uint8_t> EncodePng() const;

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }
    explicit Image(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Gfx

/*
 * Turns PNG, JPEG or raw BGRA bytes into cairo image surfaces, and reads, recolours and re-encodes
 * them. Image::Decode checks the length and picks a decoder by the leading bytes; both decoders
 * and FromPixels end in ImageFromCairo, which gives the surface to an Image::Impl that destroys it
 * later. Pixels are held as premultiplied colour, so code that wants straight colour divides by
 * alpha. Writes to a surface's bytes sit between cairo_surface_flush and cairo_surface_mark_dirty.
 */
#include "GfxInternal.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace Vantrel::Gfx {

namespace {

// cairo reports failure through the status of a non-null error surface, not a null pointer, and
// that surface is released as well. The caller owns the result.
cairo_surface_t* NewSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw vt::OutOfMemoryException(
            fmt::format("An image of {} × {} pixels could not be allocated.", width, height));
    }
    return surface;
}

void CheckSize(int width, int height, const ImageDecodeLimits& limits, const char* format) {
    if (width <= 0 || height <= 0)
        throw vt::InvalidDataException(
            fmt::format("The {} image has no pixels ({} × {}).", format, width, height));
    // The product is formed in std::size_t because int can overflow: 50000 × 50000 is
    // 2,500,000,000. Negative sides are already refused, as the cast would make them huge.
    if (width > limits.MaxDimension || height > limits.MaxDimension ||
        std::size_t(width) * std::size_t(height) > limits.MaxPixels)
        throw vt::InvalidDataException(fmt::format(
            "The {} image is {} × {} pixels, more than the limit of {} pixels a side and {} pixels in all.",
            format, width, height, limits.MaxDimension, limits.MaxPixels));
}

// The first libpng call reads only the header, so an oversized image is refused before memory for
// its pixels is taken; the second writes the rows straight into the surface.
std::shared_ptr<Image> DecodePng(std::span<const std::uint8_t> bytes, const ImageDecodeLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw vt::InvalidDataException(fmt::format("The PNG image could not be read: {}.", image.message));
    try {
        CheckSize(int(image.width), int(image.height), limits, "PNG");
    } catch (...) {
        // A refused size never reaches png_image_finish_read, which would release libpng's read
        // state, so it is freed here.
        png_image_free(&image);
        throw;
    }
    // libpng converts grey, palette and 16-bit files to 8-bit B, G, R, A, which is how
    // CAIRO_FORMAT_ARGB32 lies in memory on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    cairo_surface_t* surface = NewSurface(int(image.width), int(image.height));
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The stride is cairo's, since rows may be padded. libpng frees its read state on success and
    // on failure, leaving only the surface to release.
    if (!png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
        cairo_surface_destroy(surface);
        throw vt::InvalidDataException(fmt::format("The PNG image is damaged: {}.", image.message));
    }
    // libpng gives straight alpha; the surfaces hold premultiplied colour.
    for (unsigned y = 0; y < image.height; ++y) {
        unsigned char* row = pixels + std::size_t(y) * std::size_t(stride);
        for (unsigned x = 0; x < image.width; ++x) {
            unsigned char* p = row + x * 4;
            unsigned a = p[3];
            // Alpha 255 would change nothing. Adding 127 rounds to nearest: colour 200 at alpha
            // 128 becomes (25600 + 127) / 255 = 100.
            if (a != 255) {
                p[0] = std::uint8_t((p[0] * a + 127) / 255);
                p[1] = std::uint8_t((p[1] * a + 127) / 255);
                p[2] = std::uint8_t((p[2] * a + 127) / 255);
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return ImageFromCairo(surface);
}

// libjpeg reports errors through a longjmp; the decoding function below holds no C++ object that
// needs destroying, so jumping out of it is safe.
struct JpegError {
    // Must stay the first member: libjpeg passes back a pointer to the manager, and the handlers
    // cast it to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The text goes into the caller's JpegError,
// so it outlives the decoder, which is destroyed after the jump.
void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default handler, which counts warnings and can print to stderr. Warnings about
// corrupt data arrive here too and do not stop the decode.
void JpegIgnoreMessage(j_common_ptr, int) {}

// Counts a progressive image's scans as libjpeg reads them in; past the bound the decode stops with an
// error, before the rest of the file is read.
struct JpegProgress {
    // First member for the same reason as in JpegError.
    jpeg_progress_mgr manager;
    int maxScans;
};

void JpegCountScans(j_common_ptr info) {
    if (!info->is_decompressor) return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    // input_scan_number counts the scans begun so far, so with maxScans at 5 the jump comes once
    // the sixth has begun.
    if (decompress->input_scan_number <= progress->maxScans) return;
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::snprintf(error->message, sizeof error->message, "it holds more than %d scans", progress->maxScans);
    std::longjmp(error->jump, 1);
}

enum class JpegStatus { Ok, Error, TooLarge, NoMemory };

// Sets *out only with Ok, and the caller then owns that surface. *width and *height are filled in
// once the header is read, so TooLarge and NoMemory can name the size.
JpegStatus DecodeJpegRaw(const std::uint8_t* data, std::size_t size, int maxDimension, std::size_t maxPixels,
                         int maxScans, cairo_surface_t** out, JpegError* error, int* width, int* height) {
    jpeg_decompress_struct info;
    // volatile because it is assigned after setjmp and read after a longjmp; otherwise its value
    // in the error branch would be indeterminate.
    cairo_surface_t* volatile surface = nullptr;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = JpegErrorExit;
    error->manager.emit_message = JpegIgnoreMessage;
    JpegProgress progress{};
    progress.manager.progress_monitor = JpegCountScans;
    progress.maxScans = maxScans;
    // Returns 0 on the direct call and 1 when a handler jumps here. surface is still null if the
    // failure came before it was created.
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        return JpegStatus::Error;
    }
    jpeg_create_decompress(&info);
    // Comes after jpeg_create_decompress, which clears the struct apart from fields such as err.
    info.progress = &progress.manager;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = int(info.image_width);
    *height = int(info.image_height);
    if (*width <= 0 || *height <= 0 || *width > maxDimension || *height > maxDimension ||
        std::size_t(*width) * std::size_t(*height) > maxPixels) {
        jpeg_destroy_decompress(&info);
        return JpegStatus::TooLarge;
    }
    // jpeg_read_header sets a default output format, so the override must follow it and precede
    // jpeg_start_decompress. This libjpeg-turbo format writes alpha as 255, so no premultiplying
    // is needed.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(info.output_width), int(info.output_height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&info);
        cairo_surface_destroy(surface);
        return JpegStatus::NoMemory;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + std::size_t(info.output_scanline) * std::size_t(stride);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    *out = surface;
    return JpegStatus::Ok;
}

std::shared_ptr<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageDecodeLimits& limits) {
    JpegError error{};
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    // The scan limit is raised to at least 1, because with 0 even a one-scan image would exceed
    // it.
    switch (DecodeJpegRaw(bytes.data(), bytes.size(), limits.MaxDimension, limits.MaxPixels,
                          std::max(1, limits.MaxJpegScans), &surface, &error, &width, &height)) {
    case JpegStatus::Ok:
        return ImageFromCairo(surface);
    case JpegStatus::TooLarge:
        CheckSize(width, height, limits, "JPEG");
        throw vt::InvalidDataException("The JPEG image is larger than allowed.");
    case JpegStatus::NoMemory:
        throw vt::OutOfMemoryException(
            fmt::format("A JPEG image of {} × {} pixels could not be allocated.", width, height));
    case JpegStatus::Error:
        break;
    }
    throw vt::InvalidDataException(fmt::format("The JPEG image could not be read: {}.", error.message));
}

cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A half-size copy: each pixel the average of a 2 × 2 block (premultiplied, so colours stay right).
cairo_surface_t* Halve(cairo_surface_t* source) {
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    // A 1-pixel side would halve to 0, so it is held at 1; the clamps below then read that row or
    // column twice.
    int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    cairo_surface_t* out = NewSurface(hw, hh);
    cairo_surface_flush(source);
    cairo_surface_flush(out);
    const unsigned char* src = cairo_image_surface_get_data(source);
    unsigned char* dst = cairo_image_surface_get_data(out);
    int ss = cairo_image_surface_get_stride(source), ds = cairo_image_surface_get_stride(out);
    for (int y = 0; y < hh; ++y) {
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < hw; ++x) {
            int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                unsigned sum = src[y0 * ss + x0 * 4 + c] + src[y0 * ss + x1 * 4 + c] +
                               src[y1 * ss + x0 * 4 + c] + src[y1 * ss + x1 * 4 + c];
                dst[y * ds + x * 4 + c] = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

} // namespace

Image::Impl::~Impl() {
    for (cairo_surface_t* mip : mips)
        cairo_surface_destroy(mip);
    if (surface) cairo_surface_destroy(surface);
}

// Picks the reduced copy to draw from; scale * levelFactor is the scaling still to be applied. For
// scale 0.2 the loop tests 0.2, 0.4 and 0.8, so it returns the quarter-size copy with levelFactor
// 4. After a reduction the remainder is below 1.5, and at least 0.75 unless a side reached 1
// pixel.
cairo_surface_t* Image::Impl::Level(double scale, double& levelFactor) const {
    levelFactor = 1;
    if (!(scale < 0.75)) return surface;
    // mips grows inside a const method, so the lock keeps two threads from appending at once. The
    // returned pointer outlives the lock, because the surfaces stay until the Impl is destroyed.
    std::lock_guard lock(mipLock);
    cairo_surface_t* current = surface;
    std::size_t level = 0;
    // Go down while the next level would still be at least as large as the drawn size.
    while (scale * levelFactor < 0.75 && cairo_image_surface_get_width(current) > 1 &&
           cairo_image_surface_get_height(current) > 1) {
        if (level == mips.size()) mips.push_back(Halve(current));
        current = mips[level++];
        levelFactor *= 2;
    }
    return current;
}

Image::Image(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Image::~Image() = default;

// Takes over the caller's reference to the surface; the caller must not destroy it afterwards.
std::shared_ptr<Image> ImageFromCairo(cairo_surface_t* surface) {
    auto impl = std::make_unique<Image::Impl>();
    impl->surface = surface;
    return std::make_shared<Image>(std::move(impl));
}

std::vector<std::uint8_t> EncodeCairoPng(cairo_surface_t* surface) {
    std::vector<std::uint8_t> out;
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendToVector, &out);
    if (status != CAIRO_STATUS_SUCCESS)
        throw vt::InvalidOperationException(
            fmt::format("The image could not be encoded as PNG: {}.", cairo_status_to_string(status)));
    return out;
}

Color CairoPixelAt(cairo_surface_t* surface, int x, int y) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (x < 0 || y < 0 || x >= w || y >= h)
        throw vt::ArgumentOutOfRangeException(
            "x", fmt::format("({}, {})", x, y),
            fmt::format("The pixel ({}, {}) lies outside the {} × {} pixels.", x, y, w, h));
    cairo_surface_flush(surface);
    const unsigned char* p = cairo_image_surface_get_data(surface) +
                             std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface)) +
                             std::size_t(x) * 4;
    unsigned a = p[3];
    if (a == 0) return Colors::Transparent;
    // Undoes the premultiplication with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199.
    // The cap covers colour bytes above alpha, which FromPixels does not refuse: 130 at alpha 128
    // would give 259.
    auto straight = [a](unsigned c) { return std::uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
    return Color::FromArgb(std::uint8_t(a), straight(p[2]), straight(p[1]), straight(p[0]));
}

std::shared_ptr<Image> Image::Decode(std::span<const std::uint8_t> bytes, const ImageDecodeLimits& limits) {
    if (bytes.empty()) throw vt::InvalidDataException("The image data is empty.");
    if (bytes.size() > limits.MaxBytes)
        throw vt::InvalidDataException(
            fmt::format("The image data is {} bytes long, more than the limit of {} bytes.", bytes.size(),
                        limits.MaxBytes));
    static constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) return DecodePng(bytes, limits);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpeg(bytes, limits);
    std::string start;
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 4); ++i)
        start += fmt::format("{}{:02X}", i ? " " : "", bytes[i]);
    throw vt::InvalidDataException(
        fmt::format("The image data is neither PNG nor JPEG: it starts with the bytes {}.", start));
}

// Copies B, G, R, A rows that must already be premultiplied; they are not converted, and the
// caller's buffer is not kept.
std::shared_ptr<Image> Image::FromPixels(int width, int height, std::span<const std::uint8_t> pixels,
                                         std::size_t rowBytes) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        throw vt::ArgumentOutOfRangeException("width", fmt::format("{} × {}", width, height),
                                              "An image must be 1 to 32767 pixels in each direction.");
    if (rowBytes < std::size_t(width) * 4)
        throw vt::ArgumentException(
            fmt::format("The row length of {} bytes is too short for {} pixels.", rowBytes, width),
            "rowBytes");
    // The last row needs no padding: 10 × 3 pixels with rowBytes 64 take 64 * 2 + 40 = 168 bytes,
    // not 192.
    if (pixels.size() < rowBytes * std::size_t(height - 1) + std::size_t(width) * 4)
        throw vt::ArgumentException(fmt::format("The {} pixel bytes given are too few for {} × {} pixels.",
                                                pixels.size(), width, height),
                                    "bgraPremultiplied");
    cairo_surface_t* surface = NewSurface(width, height);
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + std::size_t(y) * std::size_t(stride), pixels.data() + std::size_t(y) * rowBytes,
                    std::size_t(width) * 4);
    cairo_surface_mark_dirty(surface);
    return ImageFromCairo(surface);
}

int Image::Width() const {
    return cairo_image_surface_get_width(m_impl->surface);
}
int Image::Height() const {
    return cairo_image_surface_get_height(m_impl->surface);
}
Color Image::PixelAt(int x, int y) const {
    return CairoPixelAt(m_impl->surface, x, y);
}
std::vector<std::uint8_t> Image::EncodePng() const {
    return EncodeCairoPng(m_impl->surface);
}

// Counterpart of FromPixels with the same layout, still premultiplied. Padding bytes between the
// destination rows are left untouched.
void Image::ReadPixels(std::span<std::uint8_t> dst, std::size_t dstRowBytes) const {
    int w = Width(), h = Height();
    if (dstRowBytes < std::size_t(w) * 4 ||
        dst.size() < dstRowBytes * std::size_t(h - 1) + std::size_t(w) * 4)
        throw vt::ArgumentException(fmt::format("The destination is too small for {} × {} pixels.", w, h),
                                    "dst");
    cairo_surface_flush(m_impl->surface);
    const unsigned char* src = cairo_image_surface_get_data(m_impl->surface);
    int stride = cairo_image_surface_get_stride(m_impl->surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.data() + std::size_t(y) * dstRowBytes, src + std::size_t(y) * std::size_t(stride),
                    std::size_t(w) * 4);
}

} // namespace Vantrel::Gfx

namespace Vantrel::Gfx {

// m holds four rows of five, for red, green, blue and alpha: factors for r, g, b and a, then a
// constant on the 0 to 1 scale. The result is a new image.
std::shared_ptr<Image> Image::WithColorMatrix(const std::array<float, 20>& m) const {
    const int w = Width();
    const int h = Height();
    const std::size_t rowBytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * std::size_t(h));
    ReadPixels(pixels, rowBytes);
    const auto channel = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const float a = pixels[i + 3] / 255.0f;
        // With alpha 0 the colours are 0 too, so the new alpha is just m[19]; if that is not
        // positive the pixel stays transparent.
        if (a <= 0 && m[18] <= 0 && m[19] <= 0) continue;
        // Premultiplied BGRA in, straight colour through the matrix, premultiplied out.
        const float inv = a > 0 ? 1.0f / a : 0.0f;
        const float r = pixels[i + 2] / 255.0f * inv;
        const float g = pixels[i + 1] / 255.0f * inv;
        const float b = pixels[i] / 255.0f * inv;
        const float nr = channel(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
        const float ng = channel(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
        const float nb = channel(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
        const float na = channel(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
        // Multiplying by the new alpha keeps colour bytes from exceeding it. Red 64 at alpha 128
        // is straight 0.5; with m[0] = 2, m[18] = 1 and the rest 0, both bytes become 128.
        pixels[i + 3] = std::uint8_t(std::lround(na * 255));
        pixels[i + 2] = std::uint8_t(std::lround(nr * na * 255));
        pixels[i + 1] = std::uint8_t(std::lround(ng * na * 255));
        pixels[i] = std::uint8_t(std::lround(nb * na * 255));
    }
    return FromPixels(w, h, pixels, rowBytes);
}

} // namespace Vantrel::Gfx

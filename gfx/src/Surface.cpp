#include "GfxInternal.h"
#include "Recording.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Vantrel::Gfx {

namespace {

// Pixel buffers of 128 KiB and more (masks, kept shadows, snapshots) are mapped apart
// from the heap and given back when freed. The allocator's default moves that line up to the largest
// block freed so far, after which such buffers come from the heap, and as kept shadows and masks of
// every size come and go the heap fills with free pieces between live blocks that a trim cannot give
// back (tens of MiB over a long session of resizes and dialogs). Set once, for the process, when its
// first raster surface is made.
void MapLargeBuffersApart() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { ::mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
#endif
}

// CARROWEN_BANDS_ALL=1 draws every raster surface in bands of at least this many rows, so whole test
// suites (their golden images included) can run through the banded path.
constexpr int MinCheckedBandRows = 16;

bool EveryRasterInBands() {
    const char* value = std::getenv("CARROWEN_BANDS_ALL");
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

Surface::Impl::~Impl() {
    bands.reset();  // its threads and band surfaces use the pixels
    canvas.reset(); // drops its Cairo context before the surface
    if (surface) cairo_surface_destroy(surface);
}

Surface::Surface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Surface::~Surface() = default;

std::unique_ptr<Surface> Surface::MakeRaster(int widthPixels, int heightPixels, float density) {
    MapLargeBuffersApart();
    if (widthPixels < 1 || heightPixels < 1 || widthPixels > 32767 || heightPixels > 32767)
        throw vt::ArgumentOutOfRangeException("widthPixels",
                                              fmt::format("{} × {}", widthPixels, heightPixels),
                                              "A surface must be 1 to 32767 pixels in each direction.");
    if (!(density > 0) || !std::isfinite(density))
        throw vt::ArgumentOutOfRangeException("density", fmt::format("{}", density),
                                              "The density must be a finite number above 0.");
    auto impl = std::make_unique<Impl>();
    impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPixels, heightPixels);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS)
        throw vt::OutOfMemoryException(
            fmt::format("A surface of {} × {} pixels could not be allocated.", widthPixels, heightPixels));
    impl->density = density;
    std::unique_ptr<Surface> surface(new Surface(std::move(impl)));
    surface->m_impl->canvas = std::make_unique<Canvas>(*surface);
    surface->m_impl->ownReferences = cairo_surface_get_reference_count(surface->m_impl->surface);
    if (EveryRasterInBands())
        surface->DrawInBands(std::max(2, ChooseBandCount(heightPixels, MinCheckedBandRows)));
    return surface;
}

int Surface::DrawInBands(int bands) {
    Impl& impl = *m_impl;
    if (impl.canvas->SaveCount() != 1)
        throw vt::InvalidOperationException(
            "Drawing in bands can only be switched between frames, with nothing saved on the canvas.");
    if (bands <= 0) bands = ChooseBandCount(Height(), MinBandRows);
    bands = std::clamp(bands, 1, Height());
    Flush();
    impl.bands.reset();
    SetRecording(*impl.canvas, nullptr);
    impl.recording.reset();
    if (bands > 1) {
        impl.bands = std::make_unique<BandPainter>(impl.surface, bands, *impl.canvas);
        impl.recording = std::make_unique<Recording>();
        SetRecording(*impl.canvas, impl.recording.get());
    }
    return bands;
}

int Surface::BandCount() const {
    return m_impl->bands ? m_impl->bands->Count() : 1;
}

void Surface::Flush() {
    Impl& impl = *m_impl;
    if (!impl.recording || impl.recording->Entries.empty()) return;
    // The recording is emptied even when a band fails, so a bad call is not drawn again.
    struct Emptied {
        Recording& recording;
        ~Emptied() { recording.Empty(); }
    } emptied{*impl.recording};
    impl.bands->Draw(*impl.recording);
}

int Surface::Width() const {
    return cairo_image_surface_get_width(m_impl->surface);
}
int Surface::Height() const {
    return cairo_image_surface_get_height(m_impl->surface);
}
float Surface::Density() const {
    return m_impl->density;
}
Size Surface::LogicalSize() const {
    return {float(Width()) / m_impl->density, float(Height()) / m_impl->density};
}
Canvas& Surface::GetCanvas() {
    return *m_impl->canvas;
}

std::shared_ptr<Image> Surface::Snapshot() {
    cairo_surface_flush(m_impl->surface);
    std::size_t rowBytes = RowBytes();
    auto bytes = Pixels();
    return Image::FromPixels(Width(), Height(), bytes, rowBytes);
}

std::shared_ptr<Image> Surface::ShareAsImage() {
    Flush();
    cairo_surface_flush(m_impl->surface);
    return ImageFromCairo(cairo_surface_reference(m_impl->surface));
}

int Surface::PixelHolders() const {
    return int(cairo_surface_get_reference_count(m_impl->surface) - m_impl->ownReferences);
}

Color Surface::PixelAt(int x, int y) {
    Flush();
    return CairoPixelAt(m_impl->surface, x, y);
}

std::span<const std::uint8_t> Surface::Pixels() {
    Flush();
    cairo_surface_flush(m_impl->surface);
    return {cairo_image_surface_get_data(m_impl->surface), RowBytes() * std::size_t(Height())};
}

std::size_t Surface::RowBytes() const {
    return std::size_t(cairo_image_surface_get_stride(m_impl->surface));
}

void Surface::ReadPixels(std::span<std::uint8_t> dst, std::size_t dstRowBytes) {
    int w = Width(), h = Height();
    if (dstRowBytes < std::size_t(w) * 4 ||
        dst.size() < dstRowBytes * std::size_t(h - 1) + std::size_t(w) * 4)
        throw vt::ArgumentException(fmt::format("The destination is too small for {} × {} pixels.", w, h),
                                    "dst");
    auto src = Pixels();
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.data() + std::size_t(y) * dstRowBytes, src.data() + std::size_t(y) * RowBytes(),
                    std::size_t(w) * 4);
}

std::vector<std::uint8_t> Surface::EncodePng() {
    Flush();
    return EncodeCairoPng(m_impl->surface);
}

} // namespace Vantrel::Gfx

#include "GfxInternal.h"
#include "Recording.h"

#include "vt/exception.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Vantrel::Gfx {

struct BandPainter::Band {
    Rect rows;
    // A surface over the band's rows of the target's pixels (device offset so coordinates stay the
    // target's), and the canvas that draws on it.
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<Canvas> canvas;

    ~Band() {
        canvas.reset();
        if (surface) cairo_surface_destroy(surface);
    }
};

int ChooseBandCount(int height, int minRows) {
    int wanted = std::min(8, int(std::max(1u, std::thread::hardware_concurrency())));
    if (const char* setting = std::getenv("CARROWEN_BANDS"); setting && *setting) {
        char* end = nullptr;
        long value = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0') wanted = int(std::clamp(value, 1L, 64L));
    }
    return std::clamp(height / std::max(1, minRows), 1, wanted);
}

BandPainter::BandPainter(cairo_surface_t* target, int count, const Canvas& state) : m_target(target) {
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    const Rect whole = Rect::FromXYWH(0, 0, float(width), float(height));
    cairo_surface_flush(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    count = std::clamp(count, 1, height);
    for (int i = 0; i < count; ++i) {
        auto band = std::make_unique<Band>();
        const int top = int(std::int64_t(height) * i / count),
                  bottom = int(std::int64_t(height) * (i + 1) / count);
        band->rows = Rect::FromLTRB(0, float(top), float(width), float(bottom));
        band->surface = cairo_image_surface_create_for_data(pixels + std::size_t(top) * std::size_t(stride),
                                                            CAIRO_FORMAT_ARGB32, width, bottom - top, stride);
        if (cairo_surface_status(band->surface) != CAIRO_STATUS_SUCCESS)
            throw vt::OutOfMemoryException("A band of the surface could not be made.");
        cairo_surface_set_device_offset(band->surface, 0, -top);
        band->canvas = MakeBandCanvas(band->surface, band->rows, whole);
        CopyMatrixAndClip(state, *band->canvas);
        m_bands.push_back(std::move(band));
    }
    for (std::size_t i = 1; i < m_bands.size(); ++i)
        m_workers.emplace_back([this, i] { Work(i); });
}

BandPainter::~BandPainter() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void BandPainter::DrawBand(std::size_t index) {
    Band& band = *m_bands[index];
    Replay(*m_recording, *band.canvas, band.rows);
    cairo_surface_flush(band.surface);
}

void BandPainter::Work(std::size_t index) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping) return;
            seen = m_generation;
        }
        std::exception_ptr failure;
        try {
            DrawBand(index);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m_lock);
        if (failure && !m_failure) m_failure = failure;
        if (--m_pending == 0) m_done.notify_one();
    }
}

void BandPainter::Draw(const Recording& recording) {
    {
        std::lock_guard lock(m_lock);
        m_recording = &recording;
        m_pending = m_bands.size() - 1;
        m_failure = nullptr;
        ++m_generation;
    }
    m_wake.notify_all();
    std::exception_ptr failure;
    try {
        DrawBand(0);
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [&] { return m_pending == 0; });
    m_recording = nullptr;
    if (!failure) failure = m_failure;
    lock.unlock();
    cairo_surface_mark_dirty(m_target);
    if (failure) std::rethrow_exception(failure);
}

} // namespace Vantrel::Gfx

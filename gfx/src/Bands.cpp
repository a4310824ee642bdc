#include "GfxInternal.h"
#include "Recording.h"

#include "vt/exception.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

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

namespace {

// One recording drawn once in bands. Bands are claimed under the lock, by a band worker or by the
// calling thread, whichever comes first; the caller returns when no claimed band is still drawing, and
// a worker that comes late finds every band taken and touches nothing else.
struct BandJob {
    const Recording* recording = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int stride = 0;
    Rect whole;
    std::vector<Rect> clip;
    cairo_matrix_t matrix{};
    std::vector<std::pair<int, int>> rows;

    std::mutex lock;
    std::condition_variable done;
    std::size_t next = 0;
    std::size_t running = 0;
    std::exception_ptr failure;

    // The next band nobody has begun, or none.
    std::optional<std::size_t> Claim() {
        std::lock_guard guard(lock);
        if (next >= rows.size()) return std::nullopt;
        ++running;
        return next++;
    }

    void DrawClaimed() {
        while (const auto index = Claim()) {
            std::exception_ptr error;
            try {
                DrawRows(rows[*index].first, rows[*index].second);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard guard(lock);
            if (error && !failure) failure = error;
            if (--running == 0 && next >= rows.size()) done.notify_all();
        }
    }

    void DrawRows(int top, int bottom) {
        cairo_surface_t* band =
            cairo_image_surface_create_for_data(pixels + std::size_t(top) * std::size_t(stride),
                                                CAIRO_FORMAT_ARGB32, width, bottom - top, stride);
        struct Owned {
            cairo_surface_t* surface;
            ~Owned() { cairo_surface_destroy(surface); }
        } owned{band};
        if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS)
            throw vt::OutOfMemoryException("A band of the surface could not be made.");
        cairo_surface_set_device_offset(band, 0, -top);
        const Rect bandRows = Rect::FromLTRB(0, float(top), float(width), float(bottom));
        auto canvas = MakeBandCanvas(band, bandRows, whole);
        SetClipAndMatrix(*canvas, clip, matrix);
        Replay(*recording, *canvas, bandRows);
        canvas.reset();
        cairo_surface_flush(band);
    }
};

// Threads kept for drawing jobs in bands, all woken at once when a job starts (the thread pool wakes its
// sleeping workers one after another, which costs a frame milliseconds). One job at a time: a caller
// that finds them busy draws its bands itself. Never destroyed, like the pool: a worker may still be
// leaving a job while static objects are torn down at exit.
class BandCrew {
public:
    static BandCrew& The() {
        static BandCrew* crew = new BandCrew();
        return *crew;
    }

    // Hands the job to the crew; false when it is busy with another.
    bool Start(const std::shared_ptr<BandJob>& job) {
        {
            std::lock_guard guard(m_lock);
            if (m_job || m_workers.empty()) return false;
            m_job = job;
            ++m_generation;
        }
        m_wake.notify_all();
        return true;
    }

    // Called by the job's owner once every band has ended.
    void End() {
        std::lock_guard guard(m_lock);
        m_job.reset();
    }

private:
    BandCrew() {
        const int count = std::min(8, int(std::max(1u, std::thread::hardware_concurrency()))) - 1;
        try {
            for (int i = 0; i < count; ++i)
                m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than wanted: the callers draw what the crew cannot.
        }
    }

    void Work() {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<BandJob> job;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [&] { return m_generation != seen; });
                seen = m_generation;
                job = m_job;
            }
            if (job) job->DrawClaimed();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::shared_ptr<BandJob> m_job;
    std::uint64_t m_generation = 0;
    std::vector<std::thread> m_workers;
};

} // namespace

void ReplayInBands(const Recording& recording, cairo_surface_t* target, const std::vector<Rect>& clip,
                   const cairo_matrix_t& matrix, int top, int bottom, int count) {
    auto job = std::make_shared<BandJob>();
    job->recording = &recording;
    cairo_surface_flush(target);
    job->pixels = cairo_image_surface_get_data(target);
    job->width = cairo_image_surface_get_width(target);
    job->stride = cairo_image_surface_get_stride(target);
    job->whole = Rect::FromXYWH(0, 0, float(job->width), float(cairo_image_surface_get_height(target)));
    job->clip = clip;
    job->matrix = matrix;
    count = std::clamp(count, 1, std::max(1, bottom - top));
    for (int i = 0; i < count; ++i)
        job->rows.emplace_back(top + int(std::int64_t(bottom - top) * i / count),
                               top + int(std::int64_t(bottom - top) * (i + 1) / count));
    auto& crew = BandCrew::The();
    const bool shared = crew.Start(job);
    job->DrawClaimed();
    std::exception_ptr failure;
    {
        std::unique_lock wait(job->lock);
        job->done.wait(wait, [&] { return job->running == 0; });
        failure = job->failure;
    }
    if (shared) crew.End();
    cairo_surface_mark_dirty(target);
    if (failure) std::rethrow_exception(failure);
}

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

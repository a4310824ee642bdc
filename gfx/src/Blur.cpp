#include "GfxInternal.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vantrel::Gfx {

namespace {

// Division by the window as a multiplication: exact for the sums a box of 8-bit samples can reach.
struct Averager {
    explicit Averager(std::uint32_t window)
        : m_half(window / 2), m_reciprocal(((std::uint64_t(1) << 32) + window - 1) / window) {}
    std::uint8_t operator()(std::uint32_t sum) const {
        return std::uint8_t((std::uint64_t(sum + m_half) * m_reciprocal) >> 32);
    }

private:
    std::uint32_t m_half;
    std::uint64_t m_reciprocal;
};

// One running-sum box blur of radius r along each row.
void BoxRows(std::uint8_t* pixels, int width, int height, int stride, int r, const Averager& average,
             std::vector<std::uint8_t>& line) {
    line.resize(std::size_t(width));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + std::size_t(y) * std::size_t(stride);
        std::copy(row, row + width, line.begin());
        std::uint32_t sum = 0;
        for (int i = 0; i <= r && i < width; ++i)
            sum += line[std::size_t(i)];
        for (int i = 0; i < width; ++i) {
            row[i] = average(sum);
            if (i - r >= 0) sum -= line[std::size_t(i - r)];
            if (i + r + 1 < width) sum += line[std::size_t(i + r + 1)];
        }
    }
}

// The same down each column, walking rows so that memory is read in order: one running sum per
// column over a copy of the image.
void BoxColumns(std::uint8_t* pixels, int width, int height, int stride, int r, const Averager& average,
                std::vector<std::uint8_t>& copy, std::vector<std::uint32_t>& sums) {
    const std::size_t w = std::size_t(width);
    copy.resize(w * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy(pixels + std::size_t(y) * std::size_t(stride), pixels + std::size_t(y) * std::size_t(stride) + w,
                  copy.begin() + std::ptrdiff_t(std::size_t(y) * w));
    sums.assign(w, 0);
    for (int y = 0; y <= r && y < height; ++y) {
        const std::uint8_t* in = copy.data() + std::size_t(y) * w;
        for (std::size_t x = 0; x < w; ++x)
            sums[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = pixels + std::size_t(y) * std::size_t(stride);
        for (std::size_t x = 0; x < w; ++x)
            out[x] = average(sums[x]);
        if (y - r >= 0) {
            const std::uint8_t* leaving = copy.data() + std::size_t(y - r) * w;
            for (std::size_t x = 0; x < w; ++x)
                sums[x] -= leaving[x];
        }
        if (y + r + 1 < height) {
            const std::uint8_t* entering = copy.data() + std::size_t(y + r + 1) * w;
            for (std::size_t x = 0; x < w; ++x)
                sums[x] += entering[x];
        }
    }
}

} // namespace

void BlurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0) return;
    // Three box passes approximate a Gaussian: box width from sigma as in the W3C filter effects note.
    int d = int(std::floor(sigma * 3 * std::sqrt(2 * 3.14159265358979) / 4 + 0.5));
    int r = std::max(1, d / 2);
    const Averager average(std::uint32_t(2 * r + 1));
    // Blurring runs every frame for shadows: reuse the buffers.
    thread_local std::vector<std::uint8_t> line;
    thread_local std::vector<std::uint8_t> copy;
    thread_local std::vector<std::uint32_t> sums;
    for (int pass = 0; pass < 3; ++pass) {
        BoxRows(pixels, width, height, stride, r, average, line);
        BoxColumns(pixels, width, height, stride, r, average, copy, sums);
    }
}

} // namespace Vantrel::Gfx

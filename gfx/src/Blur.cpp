#include "GfxInternal.h"

#include <cmath>
#include <vector>

namespace Vantrel::Gfx {

namespace {

// One running-sum box blur of radius r along a line of n samples spaced `step` apart.
void BoxLine(std::uint8_t* line, int n, int step, int r, std::vector<std::uint8_t>& scratch) {
    if (r <= 0 || n <= 0) return;
    scratch.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        scratch[std::size_t(i)] = line[i * step];
    int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += (i >= 0 && i < n) ? scratch[std::size_t(i)] : 0;
    for (int i = 0; i < n; ++i) {
        line[i * step] = std::uint8_t((sum + window / 2) / window);
        int out = i - r, in = i + r + 1;
        sum -= (out >= 0 && out < n) ? scratch[std::size_t(out)] : 0;
        sum += (in >= 0 && in < n) ? scratch[std::size_t(in)] : 0;
    }
}

} // namespace

void BlurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma) {
    if (!(sigma > 0)) return;
    // Three box passes approximate a Gaussian: box width from sigma as in the W3C filter effects note.
    int d = int(std::floor(sigma * 3 * std::sqrt(2 * 3.14159265358979) / 4 + 0.5));
    int r = std::max(1, d / 2);
    std::vector<std::uint8_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            BoxLine(pixels + std::size_t(y) * std::size_t(stride), width, 1, r, scratch);
        for (int x = 0; x < width; ++x)
            BoxLine(pixels + x, height, stride, r, scratch);
    }
}

} // namespace Vantrel::Gfx

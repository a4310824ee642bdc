/*
 * Turns a tile style's grayscale, brightness and contrast into a 4 × 5 colour matrix and supplies
 * two ready-made styles.
 */
#include "Toolkit/Maps/RasterTileStyle.h"

#include <algorithm>

namespace Vantrel::Maps {

std::array<float, 20> RasterTileStyle::ColorMatrix() const {
    constexpr float lr = 0.2126f, lg = 0.7152f, lb = 0.0722f;
    // At s = 1 the colours stay apart; at s = 0 all three rows hold the same luma weights, giving
    // grey.
    const float s = 1 - std::clamp(Grayscale, 0.0f, 1.0f);
    const float c = Brightness * Contrast;
    // The offset makes contrast pivot on mid-grey: at contrast 0.5 and brightness 1, 0.5 maps to
    // 0.25 + 0.25.
    const float t = (1 - Contrast) * 0.5f;
    return {c * (lr + (1 - lr) * s),
            c * (lg - lg * s),
            c * (lb - lb * s),
            0,
            t,
            c * (lr - lr * s),
            c * (lg + (1 - lg) * s),
            c * (lb - lb * s),
            0,
            t,
            c * (lr - lr * s),
            c * (lg - lg * s),
            c * (lb + (1 - lb) * s),
            0,
            t,
            0,
            0,
            0,
            1,
            0};
}

const RasterTileStyle& RasterTileStyle::Streets() {
    static const RasterTileStyle style{0.6f, 0.7f, 0.75f, 0.9f, 0.35f, 1};
    return style;
}

const RasterTileStyle& RasterTileStyle::Aerials() {
    static const RasterTileStyle style{0.9f, 0, 1, 1, 0, 0};
    return style;
}

} // namespace Vantrel::Maps

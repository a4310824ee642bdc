/*
 * Finds an image's bitmap, places it in the element's bounds and draws it clipped. OnDraw asks
 * Resolved for the picture, with a directly set bitmap winning over a named source, then
 * Destination for the rectangle; if either gives nothing, nothing is drawn.
 */
#include "Toolkit/Controls/Image.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>

namespace Vantrel {

std::shared_ptr<Gfx::Image> Image::Resolved() {
    if (m_bitmap) return m_bitmap;
    if (!m_source || m_source->empty()) {
        // Forgetting the cached source means the same name set again later is loaded afresh.
        m_resolvedSource.reset();
        m_resolvedImage.reset();
        return nullptr;
    }
    // An empty result is remembered too, so a missing asset does not ask the loader every frame.
    if (m_resolvedSource == m_source) return m_resolvedImage;
    m_resolvedSource = m_source;
    m_resolvedImage = nullptr;
    if (auto scene = Scene()) {
        if (const auto& loader = scene->AssetLoader()) m_resolvedImage = loader(*m_source);
    }
    return m_resolvedImage;
}

std::optional<Gfx::Rect> Image::Destination(int imageWidth, int imageHeight) const {
    const auto& bounds = Bounds();
    const float boundsWidth = bounds.Width(), boundsHeight = bounds.Height();
    // Writing the test as !(x > 0) also rejects NaN, and the check keeps the divisions below from
    // dividing by zero.
    if (imageWidth <= 0 || imageHeight <= 0 || !(boundsWidth > 0) || !(boundsHeight > 0)) return std::nullopt;
    if (m_stretch == Vantrel::Stretch::Fill) return bounds;
    const float w = static_cast<float>(imageWidth), h = static_cast<float>(imageHeight);
    const float sx = boundsWidth / w, sy = boundsHeight / h;
    float scale = 1;
    if (m_stretch == Vantrel::Stretch::Uniform)
        scale = std::min(sx, sy);
    else if (m_stretch == Vantrel::Stretch::UniformToFill)
        scale = std::max(sx, sy);
    // Centres the scaled image. A 200x100 image in 100x100 bounds gets scale .5 and a 25-unit band
    // above and below with Uniform; with UniformToFill it keeps scale 1 and sticks out 50 units at
    // either side, which OnDraw clips.
    const float left = bounds.Left + boundsWidth / 2 - w * scale / 2;
    const float top = bounds.Top + boundsHeight / 2 - h * scale / 2;
    return Gfx::Rect::FromXYWH(left, top, w * scale, h * scale);
}

void Image::OnDraw(Gfx::Canvas& canvas) {
    auto image = Resolved();
    if (!image) return;
    auto destination = Destination(image->Width(), image->Height());
    if (!destination) return;
    canvas.Save();
    if (m_cornerRadius > 0) {
        // The corners belong to the picture as placed, so a letter-boxed image has its own round corners.
        canvas.ClipRoundRect(Gfx::RoundRect(destination->Intersect(Bounds()), m_cornerRadius), true);
    } else {
        canvas.ClipRect(Bounds(), false);
    }
    canvas.DrawImageRect(*image, *destination, Gfx::SamplingOptions::LinearMipmapLinear());
    canvas.Restore();
}

} // namespace Vantrel

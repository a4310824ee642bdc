/*
 * Shows one content element at a fixed size of its own, stretched to the viewbox only while
 * drawing. Layout places the content unscaled at the top-left corner, and Draw wraps the content's
 * drawing in a clip, a translation and the factors from Scale. Since the content's bounds know
 * nothing of that scaling, a hit is answered with the viewbox itself.
 */
#include "Toolkit/Controls/Viewbox.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel {

void Viewbox::SetContent(std::shared_ptr<UiElement> value) {
    m_content = std::move(value);
    Children().Clear();
    if (m_content) Children().Add(m_content);
}

void Viewbox::SetContentSize(Gfx::Size value) {
    // Only NaN is refused. A zero or negative size is stored, and then Scale gives 1 by 1 and Draw
    // shows nothing.
    if (std::isnan(value.Width) || std::isnan(value.Height))
        throw vt::ArgumentOutOfRangeException(
            "ContentSize",
            fmt::format("The viewbox's ContentSize must be a number each way; {} x {} was given.",
                        value.Width, value.Height));
    m_contentSize = value;
}

Gfx::Size Viewbox::Scale() const {
    const auto& b = Bounds();
    if (m_contentSize.Width <= 0 || m_contentSize.Height <= 0) return {1, 1};
    const float sx = b.Width() / m_contentSize.Width;
    const float sy = b.Height() / m_contentSize.Height;
    // Content of 100 x 50 in a box of 200 x 200 has factors 2 and 4: Uniform takes 2 and leaves
    // bands above and below, UniformToFill takes 4 and the clip in Draw cuts the sides.
    switch (m_stretch) {
    case Vantrel::Stretch::Fill:
        return {sx, sy};
    case Vantrel::Stretch::Uniform:
        return {std::min(sx, sy), std::min(sx, sy)};
    case Vantrel::Stretch::UniformToFill:
        return {std::max(sx, sy), std::max(sx, sy)};
    default:
        return {1, 1};
    }
}

void Viewbox::Layout() {
    if (m_content) {
        const auto& b = Bounds();
        m_content->Place({b.Left, b.Top, b.Left + m_contentSize.Width, b.Top + m_contentSize.Height});
        m_content->SetIsArranged(true);
    }
    UiElement::Layout();
}

void Viewbox::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible()) return;
    if (!m_content || m_contentSize.Width <= 0 || m_contentSize.Height <= 0) return;
    const auto scale = Scale();
    const int saved = canvas.Save();
    canvas.ClipRect(b);
    // The content sits at the viewbox's top-left; scaling about the origin would move it, so the
    // translation takes the scaled corner back and then centres the scaled content.
    canvas.Translate(b.Left + (b.Width() - m_contentSize.Width * scale.Width) * 0.5f - b.Left * scale.Width,
                     b.Top + (b.Height() - m_contentSize.Height * scale.Height) * 0.5f -
                         b.Top * scale.Height);
    // Points are scaled first and then shifted: with the box's left at 10, its width 200, content
    // 100 wide and a factor of 2, the shift is -10 and the left edge lands at 10 * 2 - 10 = 10.
    canvas.Scale(scale.Width, scale.Height);
    m_content->Draw(canvas);
    canvas.RestoreToCount(saved);
}

std::shared_ptr<UiElement> Viewbox::FindElementAt(Gfx::Point point) {
    return HitTest(point) ? shared_from_this() : nullptr;
}

std::shared_ptr<UiElement> Viewbox::FindFocusableAt(Gfx::Point) {
    return nullptr;
}

} // namespace Vantrel

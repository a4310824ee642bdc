/*
 * Draws a picture as a small bordered card and, when clicked, raises Opened with its bitmap.
 */
#include "Chat/Workspace/Presentation/Thumbnail.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel::Chat::Presentation {

Thumbnail::Thumbnail(std::shared_ptr<Gfx::Image> picture) {
    // The ratio is read before the picture is moved away below. A 640 by 480 picture gives about
    // 1.33; a null or zero-height one leaves m_aspect at its initial value and avoids a division
    // by zero.
    if (picture && picture->Height() > 0)
        m_aspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
    SetBitmap(std::move(picture));
    SetStretch(Vantrel::Stretch::Uniform);
    SetCornerRadius(10);
    SetTooltip("Open");
}

void Thumbnail::OnClick() {
    Opened.Raise(Bitmap());
}

void Thumbnail::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    canvas.DrawRoundRect(Bounds(), 10, 10, Gfx::Paint(colors.Surface));
    // The surface goes under the picture and the border over it, so areas the uniform fit leaves
    // empty still look like part of the card.
    Image::OnDraw(canvas);
    canvas.DrawRoundRect(Bounds(), 10, 10, Gfx::Paint::MakeStroke(colors.Border, 1));
}

} // namespace Vantrel::Chat::Presentation

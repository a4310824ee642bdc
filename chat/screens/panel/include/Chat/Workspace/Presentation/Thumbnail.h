#pragma once

// An attached or produced picture in the transcript: drawn on a rounded surface with an outline;
// clicking it opens it enlarged.

#include "Toolkit/Controls/Image.h"

#include "vt/event.h"

#include <memory>

namespace Vantrel::Chat::Presentation {

class Thumbnail : public Image {
public:
    // The picture (none when it did not decode); the aspect ratio is 4/3 without a usable height.
    explicit Thumbnail(std::shared_ptr<Gfx::Image> picture);

    float AspectRatio() const { return m_aspect; }
    vt::Event<std::shared_ptr<Gfx::Image>> Opened;

    void OnClick() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_aspect = 4.0f / 3.0f;
};

} // namespace Vantrel::Chat::Presentation
